// Exported documents published as page texts of a site and served by
// lumgate: the page server expands every placeholder the export writes, and
// a browser shows every author-typed value as it was typed.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <utility>
#include <vector>
#include <string>

#include "foundation/http_coder.h"
#include "richtext/model/testing/export_fixture.h"
#include "testing/gate_db.h"
#include "testing/headless_browser.h"
#include "testing/schema_fixture.h"
#include "testing/site_rows.h"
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

// A name or value as the saved form record writes it: HTML text. The
// controls of this form hold no "<", ">" or quote; "&" is written "&amp;".
std::string RecordText(const std::string& text) {
  EXPECT_EQ(text.find_first_of("<>\"'"), std::string::npos) << text;
  std::string out;
  for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}

// The named controls of the served form, with the value each one posts
// (its own value, or one the test makes up for a field the visitor fills).
std::vector<std::pair<std::string, std::string>> FormControls(const std::string& page) {
  auto unescape = [](std::string text) {
    for (const auto& [entity, c] : {std::pair<const char*, const char*>{"&quot;", "\""}, {"&lt;", "<"},
                                    {"&gt;", ">"}, {"&amp;", "&"}}) {
      for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, strlen(entity), c);
    }
    return text;
  };
  std::vector<std::pair<std::string, std::string>> controls;
  const std::regex control(R"re(<(input|textarea|select)\b[^>]*?\bname="([^"]*)"[^>]*>)re");
  const std::regex value(R"re(\bvalue="([^"]*)")re");
  for (std::sregex_iterator it(page.begin(), page.end(), control), end; it != end; ++it) {
    const std::string tag = (*it)[0];
    if (tag.find("type=\"submit\"") != std::string::npos) continue;  // posts only when clicked
    std::smatch v;
    std::string posted = "typed " + std::to_string(controls.size());
    if ((*it)[1] == "input" && std::regex_search(tag, v, value)) posted = unescape(v[1]);
    controls.emplace_back(unescape((*it)[2]), posted);
  }
  return controls;
}

// A form page: the fields the export writes, in the form lumgate wraps
// around a text with a form area; what it posts, by GET and by POST, is
// recorded by "/action" under the names the export gave the fields.
TEST_F(PublishedPageTest, EveryFormFieldPostsTheNameActionReads) {
  Doc d;
  TXnFieldList options;
  TXnFieldListItem& red = options.FFieldListItems.Add();
  red.ItemLabel = "Red";
  red.ItemValue = "red";
  auto* data = &d.data;
  Add(d, TXNDBFieldHidden::CreateEx(data, "origin", "home & away"), At::Start);
  Add(d, TXNDBFieldText::CreateEx(data, "full name", "", nullptr, nullptr, nullptr, 0, 0, false, false, false),
      At::Middle);
  Add(d, TXNDBFieldTextarea::CreateEx(data, "about", "", nullptr, nullptr, nullptr, 20, 2, false, false,
                                      xntawDefault),
      At::Middle);
  Add(d, TXnDBFieldCheckBox::CreateEx(data, "agree", "yes", nullptr, nullptr, nullptr, false, true), At::Middle);
  Add(d, TXNDBFieldRadio::CreateEx(data, "size", "big", nullptr, nullptr, nullptr, false, true), At::Middle);
  Add(d, TXNDBFieldMenu::CreateEx(data, "colour", "", nullptr, nullptr, nullptr, false, &options), At::Middle);
  Add(d, TXNDBFieldButton::CreateEx(data, "", "Send", nullptr, nullptr, nullptr, false, xnfbpSubmit), At::Middle);
  const std::string path = Publish("<formarea actionid=\"7\" method=\"post\"></formarea>" + Export(d));
  testing::SiteRows(db_, "_x").Exec("insert into formaction_x (id,name,formaction,queue,v) values (7,'f','b;',1,1)");

  const std::string host = "Host: 127.0.0.1:" + std::to_string(server_->port());
  const testing::HttpReply page = server_->Get(path, {host});
  ASSERT_EQ(page.status, 200) << page.body;
  const auto controls = FormControls(page.body);
  std::map<std::string, std::string> posted(controls.begin(), controls.end());
  EXPECT_EQ(posted["a"], "7") << page.body;
  EXPECT_EQ(posted["lg"], "en") << page.body;
  for (const char* name : {"origin", "full name", "about", "agree", "size", "colour"}) {
    EXPECT_TRUE(posted.count(name)) << name << " is not a control of the form:\n" << page.body;
  }
  EXPECT_EQ(posted["origin"], "home & away");

  TXnHttpCoder coder;
  std::string query;
  for (const auto& [name, value] : controls) {
    query += (query.empty() ? "" : "&") + coder.HttpEncoder(name) + "=" + coder.HttpEncoder(value);
  }
  const testing::HttpReply by_get = server_->Get("/action?" + query, {host});
  EXPECT_EQ(by_get.status, 200) << by_get.body;
  const testing::HttpReply by_post =
      server_->Post("/action", query, {host, "Content-Type: application/x-www-form-urlencoded"});
  EXPECT_EQ(by_post.status, 200) << by_post.body;

  const auto saved = db_.Query("select forms from savedforms_x where idf = 7 order by id");
  ASSERT_EQ(saved.size(), 2u) << "one saved form per post";
  for (const auto& row : saved) {
    EXPECT_NE(row[0].find("<td>origin</td><td>home &amp; away</td>"), std::string::npos) << row[0];
    for (const auto& [name, value] : controls) {
      if (name == "lg") continue;  // the language is not part of the record
      EXPECT_NE(row[0].find("<td>" + RecordText(name) + "</td><td>" + RecordText(value) + "</td>"),
                std::string::npos)
          << name << " in " << row[0];
    }
  }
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
