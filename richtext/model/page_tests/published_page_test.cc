// Exported documents published as page texts of a site and served by
// lumgate: the page server expands every placeholder the export writes, and
// a browser shows every author-typed value as it was typed.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pageserver/tests/gate_db.h"
#include "pageserver/tests/headless_browser.h"
#include "pageserver/tests/site_rows.h"
#include "richtext/model/tests/export_fixture.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

using namespace export_testing;

// A value that breaks an unescaped attribute and that the page server would
// expand if it reached it as a placeholder.
const char kHostile[] = "say \"hi\" <b> & <#queryvalue=x>";
// The current user's guest name: the same with a ';' (the page server splits
// that placeholder's parameter at ';').
const char kHostileGuest[] = "say \"hi\" <b> & <#queryvalue=x>; ok";

class PublishedPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new testing::LighttpdServer(LUMEN_LUMGATE_BINARY, nullptr); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void TearDown() override { EXPECT_EQ(server_->SanitizerReports(), "") << "lumgate reported a fault"; }

  // Publishes `html` as the text of page 1 of site "_x"; answers its URL.
  std::string Publish(const std::string& html) {
    testing::LoadServerSchema(db_, "_x");
    testing::SiteRows site(db_, "_x");
    site.Page(1, "en");
    site.Link("textpage", 10, 1, "en");
    site.Text(10, html);
    server_->SetIni((GateIniParams(db_) + "[segment]\r\n127.0.0.1:" + std::to_string(server_->port()) +
                     "=_x\r\n")
                        .c_str());
    return "/page?id=1&lg=en";
  }

  static testing::LighttpdServer* server_;
  testing::ScratchDatabase db_;
};

testing::LighttpdServer* PublishedPageTest::server_ = nullptr;

TEST_F(PublishedPageTest, EveryPlaceholderOfTheFixtureIsExpanded) {
  Doc d;
  BuildFixture(d);
  const std::string path = Publish(Export(d));
  const testing::HttpReply reply = server_->Get(path, {"Host: 127.0.0.1:" + std::to_string(server_->port())});
  ASSERT_EQ(reply.status, 200) << reply.body;
  // Validation tokens become click handlers only on form pages; on this
  // plain page lumgate passes them through.
  std::string body = reply.body;
  for (size_t at; (at = body.find("<#restr")) != std::string::npos;) body.erase(at, body.find('>', at) - at + 1);
  EXPECT_EQ(body.find("<#"), std::string::npos) << reply.body;
  // What the export wrote around the placeholders is served unchanged.
  EXPECT_NE(reply.body.find("<h1>Title</h1>"), std::string::npos);
  EXPECT_NE(reply.body.find("<input type=\"text\" name=\"mail\" />"), std::string::npos);
  EXPECT_NE(reply.body.find("<textarea name=\"about\" cols=\"20\" rows=\"2\">"), std::string::npos);
}

// The current-user link: its template carries escaped attributes (each
// entity ends in ';') and the guest name may hold ';' itself.
TEST_F(PublishedPageTest, CurrentUserLinkKeepsEscapedTextWhole) {
  Doc d;
  TXnFieldStyle style;
  style.FTitle = "a;b \"c\"";
  Add(d, TXnCurrentUser::CreateEx(&d.data, &style, nullptr, nullptr, xncufFirst, "A&B <x> \"q\" ;z", 7, 40),
      At::Start);
  const std::string path = Publish(Export(d));
  const testing::HttpReply reply = server_->Get(path, {"Host: 127.0.0.1:" + std::to_string(server_->port())});
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_NE(reply.body.find(">A&amp;B &lt;x&gt; &quot;q&quot; &#59;z</a>"), std::string::npos) << reply.body;
  EXPECT_NE(reply.body.find("title=\"a;b &quot;c&quot;\""), std::string::npos) << reply.body;
  EXPECT_NE(reply.body.find("/page?id=40&lg=en\""), std::string::npos) << reply.body;
}

// Every kind that carries a typed value, each value the hostile one.
std::string HostileDocumentHtml() {
  Doc d;
  TXnFieldStyle style;
  style.FTitle = kHostile;
  style.FId = kHostile;
  TXnFieldList options;
  TXnFieldListItem& option = options.FFieldListItems.Add();
  option.ItemLabel = kHostile;
  option.ItemValue = kHostile;
  auto* data = &d.data;
  Add(d, TXNDBFieldHidden::CreateEx(data, kHostile, kHostile), At::Start);
  Add(d, TXNDBFieldText::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, 0, 0, false, false, false),
      At::Middle);
  Add(d, TXNDBFieldTextarea::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, 0, 0, false, false,
                                      xntawDefault),
      At::Middle);
  Add(d, TXnDBFieldCheckBox::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, false, true), At::Middle);
  Add(d, TXNDBFieldRadio::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, false, true), At::Middle);
  Add(d, TXNDBFieldList::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, false, &options, false, 3),
      At::Middle);
  Add(d, TXNDBFieldMenu::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, false, &options), At::Middle);
  Add(d, TXNDBFieldImage::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, false, 3, kHostile, 0, 0, 0,
                                   0, 0, 0, xnvaDefault),
      At::Middle);
  Add(d, TXNDBFieldFile::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, false, 0, 0), At::Middle);
  Add(d, TXNDBFieldButton::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, false, xnfbpNone),
      At::Middle);
  Add(d, TXnDBImageInfo::CreateEx(data, &style, nullptr, nullptr, nullptr, false, 3, 10, 10, kHostile, kHostile, 0,
                                  0, 0, 0, 0, xnhltNone, "", "", xnhltrNone, xnvaDefault),
      At::Middle);
  Add(d, TXNShockwaveFlashInfo::CreateEx(data, kHostile, kHostile, &style, nullptr, nullptr, "", 10, 10, 3, true,
                                         true, 0, 0, xnflqAutoHight, xnfsScaleDefault, xnvaDefault, clNone, "",
                                         nullptr),
      At::Middle);
  Add(d, TXNDBAnchorInfo::CreateEx(data, kHostile), At::Middle);
  Add(d, TXnLogOut::CreateEx(data, kHostile, &style, nullptr, nullptr, 0, 0, 0, 0, 0, 0, xnvaDefault), At::Middle);
  Add(d, TXnLogOut::CreateEx(data, kHostile, &style, nullptr, nullptr, 3, 0, 10, 10, 0, 0, xnvaDefault), At::Middle);
  Add(d, TXnCounterItemInfo::CreateEx(data, &style, nullptr, nullptr, xnctTotal), At::Middle);
  Add(d, TXnCurrentUser::CreateEx(data, &style, nullptr, nullptr, xncufFirst, kHostileGuest, 7, 40), At::Middle);
  Link(Text(d, kHostile, At::Middle, xnprfP, "", ""), 1);
  d.data.GetItem(d.data.GetItemCount() - 1)->FFieldStyle.FTitle = kHostile;
  return Export(d);
}

// Records every typed attribute and text of the page's elements.
const char kDriver[] = R"js(<script>
window.addEventListener('load', function () {
  var n = 0;
  var els = document.querySelectorAll('input,select,textarea,option,img,a,object,embed,span');
  for (var i = 0; i < els.length; i++) {
    var e = els[i];
    var tag = e.tagName.toLowerCase();
    ['name', 'value', 'alt', 'title', 'id'].forEach(function (a) {
      if (!e.hasAttribute(a)) return;
      if (tag == 'a' && a == 'value') return;
      record(tag + (n++) + '.' + a, e.getAttribute(a));
    });
    if (tag == 'textarea' || tag == 'option') record(tag + (n++) + '.text', e.textContent);
    if (tag == 'a' && /[?]id=40&/.test(e.getAttribute('href') || '')) record('guest', e.textContent);
  }
  record('count', n);
});
</script>)js";

TEST_F(PublishedPageTest, TypedValuesReachTheBrowserAsTyped) {
  if (!testing::BrowserInstalled()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  const std::string html = HostileDocumentHtml();
  EXPECT_EQ(html.find(kHostile), std::string::npos) << "no typed value is exported unescaped";
  const std::string path = Publish(std::string(testing::ResultsScript()) + html + kDriver);
  int status = -1;
  const std::string dom = testing::RunCommand(
      "'" + testing::BrowserScript() + "' dump '" + server_->BaseUrl() + path + "' 3000", &status);
  ASSERT_EQ(status, 0);
  std::map<std::string, std::string> results = testing::Results(dom);
  ASSERT_TRUE(results.count("count")) << dom;
  const int count = std::stoi(results["count"]);
  // hidden to button 10 fields with name, value, title and id; options;
  // pictures; the movie; the anchor; the links; the counter's span.
  EXPECT_GE(count, 40) << dom;
  int checked = 0;
  for (const auto& [key, value] : results) {
    if (key == "count" || key == "guest") continue;
    EXPECT_EQ(value, kHostile) << key;
    ++checked;
  }
  EXPECT_EQ(checked, count);
  EXPECT_EQ(results["guest"], kHostileGuest) << "the current user's guest name";
}

}  // namespace
}  // namespace lumen
