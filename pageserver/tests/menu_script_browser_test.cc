// The "/mm" scripts running in headless Chromium: the cascading menus built
// from a page's menu data, and the rollover functions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "testing/headless_browser.h"
#include "pageserver/request/menu_scripts.h"

namespace lumen {
namespace {

using testing::BrowserInstalled;
using testing::DumpDom;
using testing::Results;
using testing::ScratchDir;

#define SKIP_WITHOUT_BROWSER()                                                          \
  if (!BrowserInstalled())                                                              \
  GTEST_SKIP() << "chromium is not installed (Debian package chromium); the menu "      \
                  "scripts cannot run without a browser"

// The menu template's variables as the editor publishes them, one line each.
const std::vector<std::pair<std::string, std::string>> kTemplate = {
    {"LowBgColor", "'#FFFFFF'"},       {"LowSubBgColor", "'#EEEEEE'"},
    {"HighBgColor", "'#336699'"},      {"HighSubBgColor", "'#6699CC'"},
    {"FontLowColor", "'#000000'"},     {"FontSubLowColor", "'#000000'"},
    {"FontHighColor", "'#FFFFFF'"},    {"FontSubHighColor", "'#FFFFFF'"},
    {"BorderColor", "'#000080'"},      {"BorderSubColor", "'#000080'"},
    {"BorderWidth", "1"},              {"BorderBtwnElmnts", "1"},
    {"FontFamily", "\"Arial, Verdana\""},
    {"FontSize", "10"},                {"FontBold", "0"},
    {"FontItalic", "0"},               {"MenuTextCentered", "'left'"},
    {"MenuCentered", "'left'"},        {"MenuVerticalCentered", "'top'"},
    {"ChildOverlap", "0.2"},           {"ChildVerticalOverlap", "0.2"},
    {"StartTop", "20"},                {"StartLeft", "10"},
    {"VerCorrect", "0"},               {"HorCorrect", "0"},
    {"LeftPaddng", "3"},               {"TopPaddng", "2"},
    {"FirstLineHorizontal", "1"},      {"MenuFramesVertical", "0"},
    {"DissapearDelay", "500"},         {"TakeOverBgColor", "0"},
    {"FirstLineFrame", "''"},          {"SecLineFrame", "''"},
    {"DocTargetFrame", "''"},          {"TargetLoc", "''"},
    {"HideTop", "0"},                  {"MenuWrap", "0"},
    {"RightToLeft", "0"},              {"UnfoldsOnClick", "0"},
    {"WebMasterCheck", "0"},           {"ShowArrow", "1"},
    {"KeepHilite", "1"},
    {"Arrws", "['img?n=-1',1,1,'img?n=-1',1,1,'img?n=-1',1,1,]"},
};

const char kHookLines[] =
    "function BeforeStart(){return}\r\n"
    "function AfterBuild(){return}\r\n"
    "function BeforeFirstOpen(){return}\r\n"
    "function AfterCloseAll(){return}\r\n";

// Two first-line items; the first has two children, its second child one
// grandchild. Widths and heights left 0 take the level's first item's.
const char kItems[] =
    "Menu1=new Array(\"Home\",\"#went-1\",\"\",2,20,80);\r\n"
    "Menu1_1=new Array(\"Alpha\",\"#went-1_1\",\"\",0,18,120);\r\n"
    "Menu1_2=new Array(\"<b>Beta</b>\",\"#went-1_2\",\"\",1,18,0);\r\n"
    "Menu1_2_1=new Array(\"Deep\",\"#went-1_2_1\",\"\",0,18,100);\r\n"
    "Menu2=new Array(\"News\",\"#went-2\",\"\",1,0,100);\r\n"
    "Menu2_1=new Array(\"Latest\",\"#went-2_1\",\"\",0,18,90);\r\n";

// The "/jsmt" script of a page: first-line count, template, blank line, items.
std::string MenuData(int first_line, const std::map<std::string, std::string>& overrides,
                     bool hooks = true, const std::string& items = kItems) {
  std::string out = "var NoOffFirstLineMenus=" + std::to_string(first_line) + ";\r\n";
  for (const auto& [name, value] : kTemplate) {
    auto it = overrides.find(name);
    out += "var " + name + "=" + (it == overrides.end() ? value : it->second) + ";\r\n";
  }
  if (hooks) out += kHookLines;
  return out + "\r\n\r\n" + items;
}

// Helpers every driver uses: event dispatch, visibility and geometry.
const char kDriverHelpers[] = R"js(
function el(id) { return document.getElementById(id); }
function fire(id, type) {
  el(id).dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window }));
}
function shown(id) {
  var e = el(id);
  if (!e) return 'absent';
  var s = getComputedStyle(e);
  return s.visibility === 'visible' && s.display !== 'none' ? 'visible' : 'hidden';
}
function rect(id) {
  var r = el(id).getBoundingClientRect();
  return [Math.round(r.left + pageXOffset), Math.round(r.top + pageYOffset),
          Math.round(r.width), Math.round(r.height)].join(',');
}
function bg(id) { return getComputedStyle(el(id)).backgroundColor; }
)js";

// A page laid out as the page server writes it: the service script in the
// head, the menu data and the menu script at the top of the body, then the
// page's own text and the test's driver.
std::string MenuPageHtml(const std::string& driver) {
  return std::string(
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
             "<html lang=\"en\">\n<head>\n<title>Menu test</title>\n") +
         testing::ResultsScript() +
         "<script language=\"JavaScript\" type=\"text/JavaScript\" src=\"mm_service.js\"></script>\n"
         "</head>\n<body>\n"
         "<script language=\"JavaScript\" type=\"text/JavaScript\" src=\"jsmt.js\"></script>\n"
         "<script language=\"JavaScript\" type=\"text/JavaScript\" src=\"mm_command.js\"></script>\n"
         "<p id=\"anchor\" style=\"margin-top:300px\">Page text</p>\n"
         "<script>\n" +
         kDriverHelpers + driver +
         "\n</script>\n</body>\n</html>\n";
}

// Writes the page with its scripts into `dir` and returns the page's path.
std::string WriteMenuPage(const ScratchDir& dir, const std::string& data, const std::string& driver) {
  dir.Write("mm_service.js", MenuServiceScript());
  dir.Write("mm_command.js", MenuCommandScript());
  dir.Write("jsmt.js", data);
  return dir.Write("page.html", MenuPageHtml(driver));
}

std::map<std::string, std::string> RunMenuPage(const std::string& data, const std::string& driver) {
  ScratchDir dir;
  std::string dom = DumpDom(WriteMenuPage(dir, data, driver));
  return Results(dom);
}

// Hover, switch, close after the delay and follow a link, with the hooks of
// the page recording when they ran.
const char kHoverDriver[] = R"js(
var hookLog = [], closes = 0, firstOpens = 0;
function BeforeStart() { hookLog.push('BeforeStart:' + (el('XN_mmRoot') ? 'built' : 'unbuilt')); }
function BeforeFirstOpen() { firstOpens++; }
function AfterCloseAll() { closes++; }
function AfterBuild() {
  hookLog.push('AfterBuild:' + (el('XN_mmItem1') ? 'built' : 'unbuilt'));
  setTimeout(drive, 0);
}
function drive() {
  record('hooks', hookLog.join(','));
  record('first_line', shown('XN_mmPanel') + ' ' + rect('XN_mmPanel'));
  record('items', document.querySelectorAll('.XN_mmItem').length);
  record('arrows', document.querySelectorAll('.XN_mmArrow').length);
  record('item3', shown('XN_mmItem3'));
  record('caption', el('XN_mmItem1_2').innerHTML.indexOf('<b>Beta</b>') >= 0);
  record('before_hover', shown('XN_mmPanel1'));
  fire('XN_mmItem1', 'mouseover');
  record('hover1', shown('XN_mmPanel1') + ' ' + shown('XN_mmPanel2') + ' ' + rect('XN_mmPanel1'));
  record('hover1_bg', bg('XN_mmItem1'));
  fire('XN_mmItem1', 'mouseout');
  fire('XN_mmItem1_2', 'mouseover');
  record('kept_lit', bg('XN_mmItem1'));
  record('hover1_2', shown('XN_mmPanel1_2') + ' ' + rect('XN_mmPanel1_2'));
  fire('XN_mmItem1_2', 'mouseout');
  fire('XN_mmItem2', 'mouseover');
  record('hover2', [shown('XN_mmPanel1'), shown('XN_mmPanel1_2'), shown('XN_mmPanel2'),
                    rect('XN_mmPanel2'), bg('XN_mmItem1')].join(' '));
  fire('XN_mmItem2', 'mouseout');
  setTimeout(function () { record('before_delay', shown('XN_mmPanel2') + ' ' + closes); }, 300);
  setTimeout(function () {
    record('after_delay', shown('XN_mmPanel2') + ' ' + closes + ' ' + bg('XN_mmItem2'));
    record('first_opens', firstOpens);
    fire('XN_mmItem1', 'mouseover');
    fire('XN_mmItem1_1', 'mouseover');
    fire('XN_mmItem1_1', 'click');
    setTimeout(function () {
      record('followed', location.hash + ' ' + shown('XN_mmPanel1') + ' ' + closes);
      record('done', 1);
    }, 50);
  }, 700);
}
)js";

TEST(MenuCommandInBrowser, HoverOpensSubmenusThatCloseAfterTheDelay) {
  SKIP_WITHOUT_BROWSER();
  auto r = RunMenuPage(MenuData(2, {}), kHoverDriver);
  ASSERT_EQ(r["done"], "1") << "driver did not finish; error: " << r["error"];
  EXPECT_EQ(r.count("error"), 0u) << r["error"];
  EXPECT_EQ(r["hooks"], "BeforeStart:unbuilt,AfterBuild:built");
  // StartLeft 10, StartTop 20; items 80 and 100 wide with 1px borders around
  // and between, 20 high.
  EXPECT_EQ(r["first_line"], "visible 10,20,183,22");
  EXPECT_EQ(r["items"], "6");
  EXPECT_EQ(r["arrows"], "3");  // the items that have children
  EXPECT_EQ(r["item3"], "absent");
  EXPECT_EQ(r["caption"], "true");
  EXPECT_EQ(r["before_hover"], "hidden");
  // Below the horizontal line, aligned with the item's border.
  EXPECT_EQ(r["hover1"], "visible hidden 10,42,122,39");
  EXPECT_EQ(r["hover1_bg"], "rgb(51, 102, 153)");
  EXPECT_EQ(r["kept_lit"], "rgb(51, 102, 153)");
  // Beside the vertical panel: overlapping it by 0.2 of its width, 0.2 of
  // the item height below the item's top.
  EXPECT_EQ(r["hover1_2"], "visible 108,65,102,20");
  EXPECT_EQ(r["hover2"], "hidden hidden visible 91,42,92,20 rgb(255, 255, 255)");
  EXPECT_EQ(r["before_delay"], "visible 0");
  EXPECT_EQ(r["after_delay"], "hidden 1 rgb(255, 255, 255)");
  EXPECT_EQ(r["first_opens"], "1");
  EXPECT_EQ(r["followed"], "#went-1_1 hidden 2");
}

// A first line that unfolds on click: hovering does not open it until a
// click did; a click on an item with children opens instead of following.
const char kClickDriver[] = R"js(
window.addEventListener('load', function () {
  fire('XN_mmItem1', 'mouseover');
  record('hover', shown('XN_mmPanel1'));
  fire('XN_mmItem1', 'click');
  record('click', shown('XN_mmPanel1') + ' [' + location.hash + ']');
  fire('XN_mmItem2', 'mouseover');
  record('switch', shown('XN_mmPanel1') + ' ' + shown('XN_mmPanel2'));
  record('done', 1);
});
)js";

// Without hooks and with an array missing, the menus that exist still work;
// the webmaster check reports the gap.
const char kNoHooksDriver[] = R"js(
var alerts = [];
window.alert = function (m) { alerts.push(m); };
window.addEventListener('load', function () {
  record('items', document.querySelectorAll('.XN_mmItem').length);
  fire('XN_mmItem1', 'mouseover');
  record('hover', shown('XN_mmPanel1'));
  record('alerts', alerts.join('|'));
  record('done', 1);
});
)js";

// The vertical first line opening to the left.
const char kGeometryDriver[] = R"js(
window.addEventListener('load', function () {
  fire('XN_mmItem1', 'mouseover');
  record('first_line', rect('XN_mmPanel'));
  record('child', rect('XN_mmPanel1'));
  record('view', document.documentElement.clientWidth + ',' + document.documentElement.clientHeight);
  record('anchor', rect('anchor'));
  record('done', 1);
});
)js";

using Checks = void (*)(std::map<std::string, std::string>& r);

// One page per row: template variables, the driver, and what it must show.
struct TemplateCase {
  const char* name;
  int first_line;
  std::map<std::string, std::string> overrides;
  bool hooks;
  const char* driver;
  Checks checks;
};

const TemplateCase kTemplateCases[] = {
    {"UnfoldsOnClick", 2, {{"UnfoldsOnClick", "1"}}, true, kClickDriver,
     [](std::map<std::string, std::string>& r) {
       EXPECT_EQ(r["hover"], "hidden");
       EXPECT_EQ(r["click"], "visible []");
       EXPECT_EQ(r["switch"], "hidden visible");
     }},
    {"NoHooksQuietCheck", 3, {{"WebMasterCheck", "0"}}, false, kNoHooksDriver,
     [](std::map<std::string, std::string>& r) {
       EXPECT_EQ(r["items"], "6");
       EXPECT_EQ(r["hover"], "visible");
       EXPECT_EQ(r["alerts"], "");
     }},
    {"NoHooksWebMasterCheck", 3, {{"WebMasterCheck", "1"}}, false, kNoHooksDriver,
     [](std::map<std::string, std::string>& r) {
       EXPECT_EQ(r["items"], "6");
       EXPECT_EQ(r["hover"], "visible");
       EXPECT_EQ(r["alerts"], "Menu: Menu3 is missing");
     }},
    {"VerticalRightToLeft", 2,
     {{"FirstLineHorizontal", "0"}, {"RightToLeft", "1"}, {"StartLeft", "400"}}, true,
     kGeometryDriver,
     [](std::map<std::string, std::string>& r) {
       // One column as wide as the first item; the second item's height is
       // the first's.
       EXPECT_EQ(r["first_line"], "400,20,82,43");
       // Left of the line, overlapping it by 0.2 of its width.
       EXPECT_EQ(r["child"], "294,24,122,39");
     }},
    {"CentredAtTheBottom", 2,
     {{"MenuCentered", "'center'"},
      {"MenuVerticalCentered", "'bottom'"},
      {"StartLeft", "0"},
      {"StartTop", "-5"}},
     true, kGeometryDriver,
     [](std::map<std::string, std::string>& r) {
       int vw = 0, vh = 0;
       ASSERT_EQ(std::sscanf(r["view"].c_str(), "%d,%d", &vw, &vh), 2) << r["view"];
       const long x = std::lround((vw - 183) / 2.0);
       EXPECT_EQ(r["first_line"], std::to_string(x) + "," + std::to_string(vh - 22 - 5) + ",183,22");
     }},
    {"AnchoredToAnElement", 2, {{"TargetLoc", "'anchor'"}, {"StartLeft", "3"}, {"StartTop", "4"}},
     true, kGeometryDriver,
     [](std::map<std::string, std::string>& r) {
       int ax = 0, ay = 0;
       ASSERT_EQ(std::sscanf(r["anchor"].c_str(), "%d,%d", &ax, &ay), 2) << r["anchor"];
       EXPECT_GE(ay, 300);
       EXPECT_EQ(r["first_line"], std::to_string(ax + 3) + "," + std::to_string(ay + 4) + ",183,22");
     }},
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class TemplateVariables : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateVariables, ChangeBehaviourAndPlace) {
  SKIP_WITHOUT_BROWSER();
  const TemplateCase& c = GetParam();
  auto r = RunMenuPage(MenuData(c.first_line, c.overrides, c.hooks), c.driver);
  ASSERT_EQ(r["done"], "1") << "driver did not finish; error: " << r["error"];
  EXPECT_EQ(r.count("error"), 0u) << r["error"];
  c.checks(r);
}

INSTANTIATE_TEST_SUITE_P(MenuCommandInBrowser, TemplateVariables, ::testing::ValuesIn(kTemplateCases),
                         [](const ::testing::TestParamInfo<TemplateCase>& test_case) {
                           return std::string(test_case.param.name);
                         });

TEST(MenuCommandInBrowser, ScreenshotWithAnOpenSubmenu) {
  SKIP_WITHOUT_BROWSER();
  // The same page twice: once to read where the open submenus lie and how
  // their items are painted, once for the picture.
  const std::string open = R"js(
window.addEventListener('load', function () {
  fire('XN_mmItem1', 'mouseover');
  fire('XN_mmItem1_2', 'mouseover');
  record('child', shown('XN_mmPanel1') + ' ' + rect('XN_mmItem1_1') + ' ' + bg('XN_mmItem1_1'));
  record('grandchild', shown('XN_mmPanel1_2') + ' ' + rect('XN_mmItem1_2_1') + ' ' + bg('XN_mmItem1_2_1'));
  record('page', bg('anchor') + ' ' + getComputedStyle(document.body).backgroundColor);
  record('done', 1);
});
)js";
  auto r = RunMenuPage(MenuData(2, {}), open);
  ASSERT_EQ(r["done"], "1") << r["error"];
  ScratchDir dir;
  std::string page = WriteMenuPage(dir, MenuData(2, {}), open);
  std::string png = testing::TestOutputDir() + "/menu_script_open_submenu.png";
  std::remove(png.c_str());
  ASSERT_TRUE(testing::Screenshot(page, png, 480, 320));
  const testing::PngPixels shot = testing::ReadPng(png);
  ASSERT_EQ(shot.width, 480u) << png;
  ASSERT_EQ(shot.height, 320u) << png;

  // Each open level shows in the picture: near the right end of its item,
  // past the caption, the pixels have the item's colour, which the page
  // around it has not.
  for (const char* level : {"child", "grandchild"}) {
    char state[16] = {};
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(r[level].c_str(), "%15s %d,%d,%d,%d", state, &x, &y, &w, &h), 5) << r[level];
    EXPECT_STREQ(state, "visible") << level;
    const std::string colour = r[level].substr(r[level].find("rgb"));
    ASSERT_GT(w, 8) << level;
    ASSERT_LT(static_cast<uint32_t>(x + w), shot.width) << level;
    ASSERT_LT(static_cast<uint32_t>(y + h), shot.height) << level;
    EXPECT_EQ(r["page"].find(colour), std::string::npos) << level << ": the item must differ from the page";
    for (int dy : {3, h / 2, h - 4}) {
      EXPECT_EQ(shot.Css(static_cast<uint32_t>(x + w - 4), static_cast<uint32_t>(y + dy)), colour)
          << level << " at " << x + w - 4 << "," << y + dy << " in " << png;
    }
  }
}

// XN_preloadImages, XN_swapImage, XN_swapImgRestore and XN_findObj.
const char kServicePage[] = R"html(<!DOCTYPE html>
<html><head>
%RESULTS%<script src="mm_service.js"></script>
</head><body>
<img name="Image1" id="Image1" src="one.gif">
<img name="Image2" src="two.gif">
<div id="onlyid">x</div>
<form name="f"><input name="field" value="v"></form>
<iframe name="side" srcdoc="<img name='framed' src='framed.gif'>"></iframe>
<script>
function tail(s) { return String(s).replace(/^.*\//, ''); }
window.addEventListener('load', function () {
  XN_preloadImages('a.gif', '#skip', 'b.gif');
  XN_preloadImages('c.gif');
  record('preload', document.XN_p.length + ' ' +
         document.XN_p.map(function (i) { return tail(i.src); }).join(','));

  XN_swapImage('Image1', '', 'three.gif', 1);
  XN_swapImage('Image1', '', 'four.gif', 1);
  var i1 = XN_findObj('Image1'), i2 = XN_findObj('Image2');
  record('swap1', tail(i1.src) + ' ' + tail(i1.oSrc) + ' ' + document.XN_sr.length);
  XN_swapImage('Image2', '', 'x.gif', 'nothing', '', 'y.gif', 'Image1', '', 'z.gif');
  record('swap2', tail(i1.src) + ' ' + tail(i2.src) + ' ' + document.XN_sr.length);
  XN_swapImgRestore();
  record('restore', tail(i1.src) + ' ' + tail(i2.src));

  record('by_name', XN_findObj('Image2') === document.images[1]);
  record('by_id', XN_findObj('onlyid') === document.getElementById('onlyid'));
  record('in_form', XN_findObj('field') === document.forms[0].elements[0]);
  var framed = XN_findObj('framed?side');
  record('in_frame', framed ? tail(framed.src) : 'none');
  record('missing', XN_findObj('nothing') === null);
  record('done', 1);
});
</script>
</body></html>
)html";

TEST(MenuServiceInBrowser, PreloadSwapRestoreAndFind) {
  SKIP_WITHOUT_BROWSER();
  ScratchDir dir;
  dir.Write("mm_service.js", MenuServiceScript());
  std::string html = kServicePage;
  html.replace(html.find("%RESULTS%"), 9, testing::ResultsScript());
  auto r = Results(DumpDom(dir.Write("page.html", html)));
  ASSERT_EQ(r["done"], "1") << r["error"];
  EXPECT_EQ(r.count("error"), 0u) << r["error"];
  EXPECT_EQ(r["preload"], "3 a.gif,b.gif,c.gif");
  // The first source is kept once; an image is remembered once.
  EXPECT_EQ(r["swap1"], "four.gif one.gif 1");
  EXPECT_EQ(r["swap2"], "z.gif x.gif 2");
  EXPECT_EQ(r["restore"], "one.gif two.gif");
  EXPECT_EQ(r["by_name"], "true");
  EXPECT_EQ(r["by_id"], "true");
  EXPECT_EQ(r["in_form"], "true");
  EXPECT_EQ(r["in_frame"], "framed.gif");
  EXPECT_EQ(r["missing"], "true");
}

// Pages are sent in single-byte charsets: the scripts must be plain ASCII.
TEST(MenuScripts, AreAsciiAndDefineTheirEntryPoints) {
  for (const std::string* script : {&MenuCommandScript(), &MenuServiceScript()}) {
    for (unsigned char c : *script) {
      ASSERT_TRUE(c < 0x80 && (c >= 0x20 || c == '\n')) << "byte " << int(c);
    }
  }
  for (const char* name : {"function XN_preloadImages(", "function XN_swapImage(",
                           "function XN_swapImgRestore(", "function XN_findObj("}) {
    EXPECT_NE(MenuServiceScript().find(name), std::string::npos) << name;
  }
  EXPECT_NE(MenuCommandScript().find("NoOffFirstLineMenus"), std::string::npos);
}

}  // namespace
}  // namespace lumen
