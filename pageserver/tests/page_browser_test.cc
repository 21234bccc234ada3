// Pages of lumgate in headless Chromium, served by a real lighttpd: a menu
// built from "/jsmt" data, and the demo site's home page.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/field_language.h"
#include "testing/gate_db.h"
#include "testing/headless_browser.h"
#include "testing/site_rows.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on. Use it as the first statement of a test.
#define SKIP_WITHOUT_BROWSER()                                                       \
  if (!testing::BrowserInstalled())                                                  \
  GTEST_SKIP() << "chromium is not installed (Debian package chromium); pages cannot " \
                  "be rendered without a browser"

// The DOM of `url` after load and `budget_ms` of virtual time.
std::string DumpUrl(const std::string& url, int budget_ms = 3000) {
  // Starting at -1 makes a status that was not filled in count as a failure.
  int status = -1;
  // The single quotes keep the shell from acting on the & in a query such as "?id=1&lg=en". The
  // url itself must therefore contain no single quote.
  std::string dom = testing::RunCommand(
      "'" + testing::BrowserScript() + "' dump '" + url + "' " + std::to_string(budget_ms), &status);
  // Throwing ends the test with the url in the message, instead of letting later checks fail on an
  // incomplete dump.
  if (status != 0) throw std::runtime_error("browser.sh dump failed for " + url);
  return dom;
}

// Writes a PNG of `url` to `png`; false when the browser failed.
bool ScreenshotUrl(const std::string& url, const std::string& png, int width, int height) {
  int status = -1;
  testing::RunCommand("'" + testing::BrowserScript() + "' screenshot '" + url + "' '" + png + "' " +
                          std::to_string(width) + "x" + std::to_string(height) + " 3000 >/dev/null",
                      &status);
  return status == 0;
}

// Adds a scratch database to the server that WebTestBase provides. A test fills the tables first,
// then sets the ini, and only then opens a page.
class PageBrowserTest : public WebTestBase {
 protected:
  // The browser sends Host "127.0.0.1:PORT"; that host gets `suffix`.
  void ServeSuffix(const std::string& suffix) {
    // The port is part of the host name the browser sends, so it has to be in the key too. The ini
    // also repeats the database parameters, since this text is handed over as a whole.
    server_->SetIni((GateIniParams(db_) + "[segment]\r\n127.0.0.1:" + std::to_string(server_->port()) + "=" +
                     suffix + "\r\n")
                        .c_str());
  }

  testing::ScratchDatabase db_;
};


// The text stored as menu template 42: plain script assignments, with the placeholder <#img=9> in
// the last one.
const char kMenuTemplate[] =
    "var LowBgColor='#FFFFFF';\r\nvar LowSubBgColor='#EEEEEE';\r\nvar HighBgColor='#336699';\r\n"
    "var HighSubBgColor='#6699CC';\r\nvar FontLowColor='#000000';\r\nvar FontSubLowColor='#000000';\r\n"
    "var FontHighColor='#FFFFFF';\r\nvar FontSubHighColor='#FFFFFF';\r\nvar BorderColor='#000080';\r\n"
    "var BorderSubColor='#000080';\r\nvar BorderWidth=1;\r\nvar BorderBtwnElmnts=1;\r\n"
    "var FontFamily=\"Arial\";\r\nvar FontSize=10;\r\nvar FontBold=0;\r\nvar FontItalic=0;\r\n"
    "var MenuTextCentered='left';\r\nvar MenuCentered='left';\r\nvar MenuVerticalCentered='top';\r\n"
    "var ChildOverlap=0;\r\nvar ChildVerticalOverlap=0;\r\nvar StartTop=10;\r\nvar StartLeft=10;\r\n"
    "var VerCorrect=0;\r\nvar HorCorrect=0;\r\nvar LeftPaddng=3;\r\nvar TopPaddng=2;\r\n"
    "var FirstLineHorizontal=1;\r\nvar MenuFramesVertical=0;\r\nvar DissapearDelay=500;\r\n"
    "var TakeOverBgColor=0;\r\nvar FirstLineFrame='';\r\nvar SecLineFrame='';\r\nvar DocTargetFrame='';\r\n"
    "var TargetLoc='';\r\nvar HideTop=0;\r\nvar MenuWrap=0;\r\nvar RightToLeft=0;\r\nvar UnfoldsOnClick=0;\r\n"
    "var WebMasterCheck=0;\r\nvar ShowArrow=1;\r\nvar KeepHilite=1;\r\nvar Arrws=['<#img=9>',5,10,'',10,5,'',5,10];\r\n";

// Records, once the page has loaded, what the menu built and what a hover
// over the second item shows.
const char kDriver[] = R"js(<script>
function el(id) { return document.getElementById(id); }
function shown(id) {
  var e = el(id);
  if (!e) return 'absent';
  var s = getComputedStyle(e);
  return s.visibility === 'visible' && s.display !== 'none' ? 'visible' : 'hidden';
}
window.addEventListener('load', function () {
  record('items', document.querySelectorAll('.XN_mmItem').length);
  record('first', el('XN_mmItem1') ? el('XN_mmItem1').textContent : 'absent');
  record('before', shown('XN_mmPanel2'));
  el('XN_mmItem2').dispatchEvent(new MouseEvent('mouseover', { bubbles: true, view: window }));
  record('after', shown('XN_mmPanel2'));
  record('child', el('XN_mmItem2_1') ? el('XN_mmItem2_1').textContent : 'absent');
  record('done', 1);
});
</script>)js";

// The page carries its own probe: kDriver waits for load, records what the menu built, sends a
// mouseover to the second item and records again. The results are then read out of the dumped DOM.
// It records "done" last, so a script error on the way leaves that entry out.
TEST_F(PageBrowserTest, MenuFromTheMenuDataOpensASubmenuOnHover) {
  SKIP_WITHOUT_BROWSER();
  testing::LoadServerSchema(db_, "_m");
  testing::SiteRows site(db_, "_m");
  site.Page(1, "en");
  site.Link("textpage", 10, 1, "en");
  site.Link("menujpage", 41, 1, "en");
  site.Link("menutpage", 42, 1, "en");
  // ResultsScript must come before kDriver, which calls record without defining it. The top margin
  // of 80px keeps the paragraph below the menu, which starts at 10.
  site.Text(10, std::string(testing::ResultsScript()) + "<p style=\"margin-top:80px\">Text</p>" + kDriver);
  // Two top entries, matching the 2 passed here. Menu2 carries a 1 and has one child, Menu2_1,
  // while the entries without children carry a 0.
  site.MenuStructure(41, 2,
                     {"Menu1=new Array(\"Start\",\"<#pid=1>\",\"\",0,20,90);\r\n",
                      "Menu2=new Array(\"More\",\"<#pid=2>\",\"\",1,20,90);\r\n"
                      "Menu2_1=new Array(\"Deeper\",\"<#pid=3>\",\"\",0,20,120);\r\n"});
  site.MenuTemplate(42, kMenuTemplate);
  ServeSuffix("_m");

  auto r = testing::Results(DumpUrl(server_->BaseUrl() + "/page?id=1&lg=en"));
  // Stops here on failure, as the values below mean nothing if the driver did not get to its end.
  ASSERT_EQ(r["done"], "1") << "the driver did not finish; error: " << r["error"];
  // The message of a passing assertion is not evaluated, so the r["error"] above has not added an
  // empty entry that count would find.
  EXPECT_EQ(r.count("error"), 0u) << r["error"];
  // Start, More and Deeper: the submenu's item exists in the document before it is shown.
  EXPECT_EQ(r["items"], "3");
  EXPECT_EQ(r["first"], "Start");
  // Hidden before and visible after, taken together, show that the hover opened the panel.
  EXPECT_EQ(r["before"], "hidden");
  EXPECT_EQ(r["after"], "visible");
  EXPECT_EQ(r["child"], "Deeper");
}

TEST_F(PageBrowserTest, DemoHomePage) {
  SKIP_WITHOUT_BROWSER();
  testing::LoadServerSchema(db_, "");
  std::ifstream sql(testing::RepoRoot() + "/demo/site.sql", std::ios::binary);
  ASSERT_TRUE(sql) << "demo/site.sql";
  std::stringstream text;
  text << sql.rdbuf();
  testing::RunSchemaScript(db_, text.str());
  // No [segment] entry is given, so the site uses the tables without a suffix, the ones the schema
  // call above made with "".
  server_->SetIni(GateIniParams(db_).c_str());

  const std::string home = server_->BaseUrl() + "/";
  std::string dom = DumpUrl(home);
  EXPECT_NE(dom.find("Welcome to the Lumenforge demo"), std::string::npos) << dom;
  EXPECT_NE(dom.find("id=\"XN_mmItem2_1\""), std::string::npos) << "the menu was not built";
  // A browser treats "<#" as text, not as a tag, and writes it back as "&lt;#". An unexpanded
  // placeholder in the page text would show up in that form.
  EXPECT_EQ(dom.find("&lt;#"), std::string::npos) << "a placeholder was left";

  std::string png = testing::TestOutputDir() + "/demo_home_page.png";
  // Clears a picture left by an earlier run, so the size checks cannot pass on an old file. Its
  // absence is no error, so the result is ignored.
  std::remove(png.c_str());
  ASSERT_TRUE(ScreenshotUrl(home, png, 1000, 600)) << png;
  const testing::PngPixels shot = testing::ReadPng(png);
  EXPECT_EQ(shot.width, 1000u) << png;
  EXPECT_EQ(shot.height, 600u) << png;
  // The dump and the screenshot both load the page, so the query asks for more than zero visits
  // instead of an exact number.
  EXPECT_EQ(db_.Scalar("select count(*) > 0 from stat where idpage = 1"), "1") << "the home page records visits";
}

}  // namespace
}  // namespace lumen
