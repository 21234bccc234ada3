/* Picture rollovers and element lookup for generated pages. */

// Loads every address not beginning with "#" into an image kept in
// document.XN_p, so that rollover pictures are cached before they are shown.
function XN_preloadImages() {
  var d = document;
  if (!d.XN_p) d.XN_p = [];
  for (var i = 0; i < arguments.length; i++) {
    var address = String(arguments[i]);
    if (address.indexOf('#') !== 0) {
      var img = new Image();
      img.src = address;
      d.XN_p[d.XN_p.length] = img;
    }
  }
}

// Gives every image remembered by XN_swapImage its original source back.
function XN_swapImgRestore() {
  var list = document.XN_sr;
  if (!list) return;
  for (var i = 0; i < list.length; i++) {
    if (list[i] && list[i].oSrc) list[i].src = list[i].oSrc;
  }
}

// Finds an element by name: in the document (name?frame looks in that
// frame), its all collection, its forms, its layers, and last by id.
function XN_findObj(n, d) {
  var x = null, i, p;
  if (!d) d = document;
  n = String(n);
  p = n.indexOf('?');
  if (p > 0 && parent.frames.length) {
    try {
      d = parent.frames[n.substring(p + 1)].document;
    } catch (e) {
      return null;
    }
    n = n.substring(0, p);
  }
  if (!d) return null;
  if (typeof d[n] === 'object') x = d[n];
  if (!x && d.all !== undefined && d.all !== null) x = d.all[n];
  for (i = 0; !x && d.forms && i < d.forms.length; i++) x = d.forms[i][n];
  for (i = 0; !x && d.layers && i < d.layers.length; i++) x = XN_findObj(n, d.layers[i].document);
  if (!x && d.getElementById) x = d.getElementById(n);
  return x || null;
}

// Arguments in triples (image name, ignored, address): shows each address in
// the named image, keeping the image's first source as oSrc for the restore.
function XN_swapImage() {
  var a = arguments;
  if (!document.XN_sr) document.XN_sr = [];
  var list = document.XN_sr;
  for (var i = 0; i + 2 < a.length; i += 3) {
    var img = XN_findObj(a[i]);
    if (!img) continue;
    var known = false;
    for (var k = 0; k < list.length; k++) {
      if (list[k] === img) known = true;
    }
    if (!known) list[list.length] = img;
    if (!img.oSrc) img.oSrc = img.src;
    img.src = a[i + 2];
  }
}
