/* Cascading menus of a page.
 *
 * The page declares, before this script runs:
 *   NoOffFirstLineMenus  number of first-line items;
 *   Menu1, Menu2, ...    one array per first-line item, and Menu1_1, Menu1_1_2, ...
 *                        for sub-items: [text, link, background picture,
 *                        number of sub-items, height, width]; height and width
 *                        are required on the first item of each level and
 *                        default to it on the others;
 *   the look and behaviour variables of the menu template (colours, border,
 *   font, alignment, offsets, delays, flags, Arrws) and the hooks
 *   BeforeStart, AfterBuild, BeforeFirstOpen and AfterCloseAll.
 * Everything is optional: a missing variable takes its default, a missing hook
 * is skipped. The frame variables (FirstLineFrame, SecLineFrame,
 * MenuFramesVertical, TakeOverBgColor, HideTop) are accepted and the menus are
 * drawn in this document; links go to the frame named by DocTargetFrame when
 * the window has one, else to this window.
 * Plain ES5 so that old browsers still run it.
 */
(function (win, doc) {
  'use strict';

  var cfg = null;          // look and behaviour, read once at start
  var root = null;         // container of all menu panels
  var firstPanel = null;   // the first line
  var openItems = [];      // openItems[d]: item at depth d whose submenu is shown
  var closeTimer = null;
  var anyOpen = false;     // a submenu was opened since all last closed
  var openedOnce = false;  // BeforeFirstOpen ran
  var started = false;

  // ---- Reading the page's variables -------------------------------------

  function value(name, def) {
    var v = win[name];
    return (typeof v === 'undefined' || v === null) ? def : v;
  }
  function number(name, def) {
    var v = parseFloat(value(name, def));
    return isNaN(v) ? def : v;
  }
  function flag(name, def) {
    var v = value(name, def);
    return v === true || v === 1 || v === '1' || v === 'true';
  }
  function text(name, def) {
    return String(value(name, def));
  }
  function word(name, allowed, def) {
    var v = text(name, def).toLowerCase();
    for (var i = 0; i < allowed.length; i++) {
      if (allowed[i] === v) return v;
    }
    return def;
  }
  function isArray(a) {
    return Object.prototype.toString.call(a) === '[object Array]';
  }

  // A template without an arrow picture writes the address of picture -1.
  function arrow(list, at, glyph) {
    var src = list.length > at ? String(list[at] || '') : '';
    if (src === '' || /=-1$/.test(src)) return { glyph: glyph };
    return {
      src: src,
      w: parseInt(list[at + 1], 10) || 0,
      h: parseInt(list[at + 2], 10) || 0
    };
  }

  function readConfig() {
    var arrows = isArray(win.Arrws) ? win.Arrws : [];
    var vAlign = word('MenuVerticalCentered', ['top', 'middle', 'bottom', 'static'], 'top');
    var targetLoc = text('TargetLoc', '');
    return {
      lowBg: text('LowBgColor', '#FFFFFF'),
      lowSubBg: text('LowSubBgColor', '#FFFFFF'),
      highBg: text('HighBgColor', '#FFFFFF'),
      highSubBg: text('HighSubBgColor', '#FFFFFF'),
      fontLow: text('FontLowColor', '#000000'),
      fontSubLow: text('FontSubLowColor', '#000000'),
      fontHigh: text('FontHighColor', '#000000'),
      fontSubHigh: text('FontSubHighColor', '#000000'),
      border: text('BorderColor', '#000000'),
      borderSub: text('BorderSubColor', '#000000'),
      borderWidth: Math.max(0, number('BorderWidth', 1)),
      between: flag('BorderBtwnElmnts', false),
      fontFamily: text('FontFamily', ''),
      fontSize: number('FontSize', 8),
      bold: flag('FontBold', false),
      italic: flag('FontItalic', false),
      textAlign: word('MenuTextCentered', ['left', 'center', 'right'], 'left'),
      menuAlign: word('MenuCentered', ['left', 'center', 'right'], 'left'),
      vAlign: vAlign,
      overlap: number('ChildOverlap', 0),
      vOverlap: number('ChildVerticalOverlap', 0),
      startTop: number('StartTop', 0),
      startLeft: number('StartLeft', 0),
      verCorrect: number('VerCorrect', 0),
      horCorrect: number('HorCorrect', 0),
      leftPad: Math.max(0, number('LeftPaddng', 0)),
      topPad: Math.max(0, number('TopPaddng', 0)),
      horizontal: flag('FirstLineHorizontal', true),
      delay: Math.max(0, number('DissapearDelay', 1000)),
      docTarget: text('DocTargetFrame', ''),
      targetLoc: targetLoc,
      // "static" keeps the menus in place while the page scrolls; a menu
      // anchored to an element scrolls with that element.
      fixed: vAlign === 'static' && targetLoc === '',
      wrap: flag('MenuWrap', false),
      rtl: flag('RightToLeft', false),
      onClick: flag('UnfoldsOnClick', false),
      check: flag('WebMasterCheck', false),
      showArrow: flag('ShowArrow', false),
      keepHilite: flag('KeepHilite', true),
      arrowRight: arrow(arrows, 0, '\u25BA'),
      arrowDown: arrow(arrows, 3, '\u25BC'),
      arrowLeft: arrow(arrows, 6, '\u25C4')
    };
  }

  // Faults in the menu data reach the webmaster only when asked for; visitors
  // get the menus that could be built.
  function report(message) {
    if (cfg.check) win.alert('Menu: ' + message);
  }

  function hook(name) {
    if (typeof win[name] !== 'function') return;
    try {
      win[name]();
    } catch (e) {
      report(name + ' failed: ' + e);
    }
  }

  // ---- The item tree ----------------------------------------------------

  // Reads `count` items below `prefix` ("" for the first line). A missing
  // array ends its level; a level whose first item has no size is left out.
  function readLevel(prefix, count, depth) {
    var items = [];
    for (var i = 1; i <= count; i++) {
      var key = prefix === '' ? String(i) : prefix + '_' + i;
      var a = win['Menu' + key];
      if (!isArray(a)) {
        report('Menu' + key + ' is missing');
        break;
      }
      var item = {
        key: key,
        depth: depth,
        text: a[0] == null ? '' : String(a[0]),
        link: a[1] == null ? '' : String(a[1]),
        bg: a[2] == null ? '' : String(a[2]),
        subCount: parseInt(a[3], 10) || 0,
        h: parseInt(a[4], 10) || 0,
        w: parseInt(a[5], 10) || 0,
        children: []
      };
      if (i === 1 && (item.h <= 0 || item.w <= 0)) {
        report('Menu' + key + ' needs a height and a width');
        return [];
      }
      if (item.subCount > 0) item.children = readLevel(key, item.subCount, depth + 1);
      items.push(item);
    }
    return items;
  }

  // ---- Building ---------------------------------------------------------

  function px(n) {
    return Math.round(n) + 'px';
  }

  function cssUrl(address) {
    return 'url("' + address.replace(/[\\"]/g, '\\$&') + '")';
  }

  // A rollover caption is "rollover:" + normal picture + ":" + lit picture.
  function rollover(caption) {
    if (caption.indexOf('rollover:') !== 0) return null;
    var rest = caption.substring(9);
    var cut = rest.search(/:(?!\/\/)/);
    if (cut < 0) return null;
    return { out: rest.substring(0, cut), over: rest.substring(cut + 1) };
  }

  function arrowElement(item, horizontal) {
    var a = horizontal ? cfg.arrowDown : (cfg.rtl ? cfg.arrowLeft : cfg.arrowRight);
    var el;
    if (a.src) {
      el = doc.createElement('img');
      el.src = a.src;
      el.alt = '';
      if (a.w > 0) el.style.width = px(a.w);
      if (a.h > 0) el.style.height = px(a.h);
    } else {
      el = doc.createElement('span');
      el.appendChild(doc.createTextNode(a.glyph));
      el.style.fontSize = '70%';
      el.style.lineHeight = '1';
    }
    el.style.position = 'absolute';
    el.style.top = '50%';
    el.style.transform = 'translateY(-50%)';
    el.style[cfg.rtl && !horizontal ? 'left' : 'right'] = '2px';
    el.className = 'XN_mmArrow';
    item.el.appendChild(el);
  }

  function fillItem(item, horizontal) {
    var el = item.el;
    var roll = rollover(item.text);
    var content = doc.createElement('div');
    content.style.paddingLeft = px(cfg.leftPad);
    content.style.paddingTop = px(cfg.topPad);
    content.style.whiteSpace = 'nowrap';
    content.style.textAlign = cfg.textAlign;
    if (roll) {
      item.roll = doc.createElement('img');
      item.roll.src = roll.out;
      item.roll.alt = '';
      item.roll.style.border = '0';
      item.rollOut = roll.out;
      item.rollOver = roll.over;
      content.appendChild(item.roll);
    } else {
      // Captions are HTML written by the site's editor (pictures, markup).
      content.innerHTML = item.text;
    }
    el.appendChild(content);
    if (item.bg !== '') {
      el.style.backgroundImage = cssUrl(item.bg);
      el.style.backgroundRepeat = 'no-repeat';
    }
    if (cfg.showArrow && item.panel) arrowElement(item, horizontal);
  }

  function paint(item, lit) {
    var sub = item.depth > 0;
    var s = item.el.style;
    s.backgroundColor = lit ? (sub ? cfg.highSubBg : cfg.highBg) : (sub ? cfg.lowSubBg : cfg.lowBg);
    s.color = lit ? (sub ? cfg.fontSubHigh : cfg.fontHigh) : (sub ? cfg.fontSubLow : cfg.fontLow);
    if (item.roll) item.roll.src = lit ? item.rollOver : item.rollOut;
    item.lit = lit;
  }

  // One panel per level: the panel's colour shows as the border around and,
  // when asked for, between its items. Item sizes follow the first item of
  // the level across the line (height of a row, width of a column).
  function buildPanel(items, depth, horizontal, owner) {
    var bw = cfg.borderWidth;
    var gap = cfg.between ? bw : 0;
    var first = items[0];
    var panel = {
      el: doc.createElement('div'),
      items: items,
      depth: depth,
      horizontal: horizontal,
      owner: owner,
      x: 0,
      y: 0,
      w: 0,
      h: 0
    };
    var s = panel.el.style;
    panel.el.id = 'XN_mmPanel' + (owner ? owner.key : '');
    panel.el.className = 'XN_mmPanel';
    s.position = 'absolute';
    s.backgroundColor = depth === 0 ? cfg.border : cfg.borderSub;
    s.visibility = depth === 0 ? 'visible' : 'hidden';
    // Deeper levels lie over the levels they open from.
    s.zIndex = String(depth + 1);
    s.margin = '0';
    s.padding = '0';

    var pos = bw;
    for (var i = 0; i < items.length; i++) {
      var item = items[i];
      item.w = horizontal ? (item.w || first.w) : first.w;
      item.h = horizontal ? first.h : (item.h || first.h);
      item.x = horizontal ? pos : bw;
      item.y = horizontal ? bw : pos;
      pos += (horizontal ? item.w : item.h) + gap;
      item.parent = panel;
      item.el = doc.createElement('div');
      item.el.id = 'XN_mmItem' + item.key;
      item.el.className = 'XN_mmItem';
      var st = item.el.style;
      st.position = 'absolute';
      st.left = px(item.x);
      st.top = px(item.y);
      st.width = px(item.w);
      st.height = px(item.h);
      st.overflow = 'hidden';
      st.boxSizing = 'border-box';
      st.fontSize = cfg.fontSize + 'pt';
      if (cfg.fontFamily !== '') st.fontFamily = cfg.fontFamily;
      st.fontWeight = cfg.bold ? 'bold' : 'normal';
      st.fontStyle = cfg.italic ? 'italic' : 'normal';
      if (item.children.length > 0) {
        item.panel = buildPanel(item.children, depth + 1, false, item);
      }
      if (item.link !== '' || item.panel) st.cursor = 'pointer';
      fillItem(item, horizontal);
      paint(item, false);
      listen(item);
      panel.el.appendChild(item.el);
    }
    panel.w = horizontal ? pos - gap + bw : first.w + 2 * bw;
    panel.h = horizontal ? first.h + 2 * bw : pos - gap + bw;
    s.width = px(panel.w);
    s.height = px(panel.h);
    s.left = '0px';
    s.top = '0px';
    panel.el.onmouseover = cancelClose;
    panel.el.onmouseout = scheduleClose;
    root.appendChild(panel.el);
    return panel;
  }

  // ---- Placement --------------------------------------------------------

  function viewport() {
    var e = doc.documentElement;
    return { w: e.clientWidth || win.innerWidth || 0, h: e.clientHeight || win.innerHeight || 0 };
  }

  // The root's top-left corner in the space its panels are placed in:
  // the viewport for fixed menus, the document otherwise.
  function rootOrigin() {
    var r = root.getBoundingClientRect();
    if (cfg.fixed) return { x: r.left, y: r.top };
    return { x: r.left + (win.pageXOffset || 0), y: r.top + (win.pageYOffset || 0) };
  }

  function move(panel, x, y) {
    panel.x = Math.round(x);
    panel.y = Math.round(y);
    panel.el.style.left = px(panel.x);
    panel.el.style.top = px(panel.y);
  }

  // StartLeft and StartTop shift the first line from its aligned place, or
  // from the element named by TargetLoc.
  function placeFirstLine() {
    var p = firstPanel;
    var o = rootOrigin();
    var v = viewport();
    var target = cfg.targetLoc !== '' ? doc.getElementById(cfg.targetLoc) : null;
    var x, y;
    if (target) {
      var t = target.getBoundingClientRect();
      x = t.left + (win.pageXOffset || 0);
      y = t.top + (win.pageYOffset || 0);
    } else {
      x = cfg.menuAlign === 'center' ? (v.w - p.w) / 2 : cfg.menuAlign === 'right' ? v.w - p.w : 0;
      y = cfg.vAlign === 'middle' ? (v.h - p.h) / 2 : cfg.vAlign === 'bottom' ? v.h - p.h : 0;
    }
    move(p, x + cfg.startLeft - o.x, y + cfg.startTop - o.y);
  }

  // A submenu opens below an item of a horizontal line and beside an item of
  // a vertical one, overlapping it by the template's fractions.
  function placeChild(item) {
    var parent = item.parent;
    var child = item.panel;
    var bw = cfg.borderWidth;
    var x, y;
    if (parent.horizontal) {
      x = cfg.rtl ? parent.x + item.x + item.w + bw - child.w : parent.x + item.x - bw;
      y = parent.y + parent.h;
    } else {
      var overlap = cfg.overlap * parent.w;
      x = cfg.rtl ? parent.x - child.w + overlap : parent.x + parent.w - overlap;
      y = parent.y + item.y - bw + cfg.vOverlap * item.h;
    }
    if (item.depth === 0) {
      x += cfg.horCorrect;
      y += cfg.verCorrect;
    }
    if (cfg.wrap) {
      var r = root.getBoundingClientRect();
      var v = viewport();
      var left = -r.left, top = -r.top, right = left + v.w, bottom = top + v.h;
      if (x + child.w > right) {
        x = parent.horizontal ? right - child.w : parent.x - child.w + cfg.overlap * parent.w;
      }
      if (x < left) x = left;
      if (y + child.h > bottom) y = bottom - child.h;
      if (y < top) y = top;
    }
    move(child, x, y);
  }

  // ---- Opening and closing ----------------------------------------------

  function isOpen(item) {
    return openItems[item.depth] === item;
  }

  function hidePanel(panel) {
    panel.el.style.visibility = 'hidden';
  }

  // Closes the submenus opened from depth `depth` on, deepest first.
  function closeFrom(depth) {
    for (var d = openItems.length - 1; d >= depth; d--) {
      var item = openItems[d];
      if (item) {
        hidePanel(item.panel);
        paint(item, false);
      }
    }
    if (openItems.length > depth) openItems.length = depth;
  }

  function open(item) {
    if (!openedOnce) {
      openedOnce = true;
      hook('BeforeFirstOpen');
    }
    closeFrom(item.depth);
    placeChild(item);
    item.panel.el.style.visibility = 'visible';
    openItems[item.depth] = item;
    anyOpen = true;
    paint(item, true);
  }

  function closeAll() {
    closeTimer = null;
    closeFrom(0);
    if (anyOpen) {
      anyOpen = false;
      hook('AfterCloseAll');
    }
  }

  function cancelClose() {
    if (closeTimer !== null) {
      win.clearTimeout(closeTimer);
      closeTimer = null;
    }
  }

  function scheduleClose() {
    cancelClose();
    closeTimer = win.setTimeout(closeAll, cfg.delay);
  }

  function itemOver(item) {
    cancelClose();
    // On a first line that unfolds on click, hovering only switches between
    // submenus once one is open.
    var switching = openItems.length > 0;
    // Leaving a branch for a sibling closes that branch.
    var shown = openItems[item.depth];
    if (shown && shown !== item) closeFrom(item.depth);
    else if (shown === item) closeFrom(item.depth + 1);
    paint(item, true);
    if (item.panel && !isOpen(item) && (switching || !(item.depth === 0 && cfg.onClick))) {
      open(item);
    }
  }

  function itemOut(item) {
    if (!(cfg.keepHilite && item.panel && isOpen(item))) paint(item, false);
  }

  function follow(link) {
    var target = win;
    if (cfg.docTarget !== '') {
      try {
        var frame = win.top.frames[cfg.docTarget];
        if (frame) target = frame;
      } catch (e) {
        target = win;
      }
    }
    target.location.href = link;
  }

  function itemClick(item) {
    if (item.panel && item.depth === 0 && cfg.onClick) {
      if (!isOpen(item)) open(item);
      return;
    }
    if (item.link !== '' && item.link !== '#') {
      closeAll();
      follow(item.link);
    }
  }

  function listen(item) {
    item.el.onmouseover = function () { itemOver(item); };
    item.el.onmouseout = function () { itemOut(item); };
    item.el.onclick = function () { itemClick(item); };
  }

  // ---- Start ------------------------------------------------------------

  function build() {
    var count = parseInt(value('NoOffFirstLineMenus', 0), 10) || 0;
    var items = readLevel('', count, 0);
    if (items.length === 0) return;
    root = doc.createElement('div');
    root.id = 'XN_mmRoot';
    var s = root.style;
    s.position = cfg.fixed ? 'fixed' : 'absolute';
    s.left = '0px';
    s.top = '0px';
    s.width = '0px';
    s.height = '0px';
    s.zIndex = '1000';
    s.direction = 'ltr';
    doc.body.appendChild(root);
    firstPanel = buildPanel(items, 0, cfg.horizontal, null);
    placeFirstLine();
    // Open submenus stay where they are unless the first line moved.
    var onResize = function () {
      var x = firstPanel.x, y = firstPanel.y;
      placeFirstLine();
      if (firstPanel.x !== x || firstPanel.y !== y) closeAll();
    };
    if (win.addEventListener) win.addEventListener('resize', onResize, false);
    else if (win.attachEvent) win.attachEvent('onresize', onResize);
  }

  function start() {
    if (started) return;
    started = true;
    cfg = readConfig();
    hook('BeforeStart');
    if (doc.body) build();
    hook('AfterBuild');
  }

  if (doc.readyState === 'complete') start();
  else if (win.addEventListener) win.addEventListener('load', start, false);
  else if (win.attachEvent) win.attachEvent('onload', start);
})(window, document);
