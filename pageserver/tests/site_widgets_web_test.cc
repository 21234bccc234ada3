// Galleries, site structures and HTML menus as a visitor gets them: a site
// published through "/in" to the built lumgate behind lighttpd, then pages
// fetched from it.
#include <gtest/gtest.h>

#include <string>

#include "foundation/http_coder.h"
#include "foundation/scrambler.h"
#include "testing/gate_db.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

constexpr const char* kHost = "Host: w.example";

class SiteWidgetsWebTest : public WebTestBase {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_w");
    server_->SetIni((GateIniParams(db_) + "[segment]\r\nw.example=_w\r\n[sitepass]\r\nw.example=secret\r\n"
                                          "[servpath]\r\nservpath=/site\r\n")
                        .c_str());
  }

  static std::string Enc(const std::string& value) { return TXnHttpCoder().HttpEncoder(value); }

  // One single-part upload as the editor sends it.
  void Upload(const std::string& fields, const std::string& data) {
    TXnSCoder coder;
    coder.SetCoder(xnctCosCode);
    const testing::HttpReply r = server_->Post(
        "/in", "count=1&" + fields + "&queue=1&v=1&name=N&data=" + Enc(data) + "&ps=" + Enc(coder.Encrypt("secret")),
        {kHost});
    ASSERT_EQ(r.status, 200) << fields;
    EXPECT_EQ(r.body, "") << fields;
  }
  void Text(int id, const std::string& html) { Upload("t=text&id=" + std::to_string(id) + "&tmpl=0", html); }
  void Template(int id, const std::string& data) {
    Upload("t=tmpl&id=" + std::to_string(id) + "&type=t", "<data " + data + "></data>");
  }

  // Publishes the shop: page 30 (text 20) in structure 7 (Home > Tools),
  // with a breadcrumb, HTML menu 9 and gallery 5 of three texts, two a page.
  void PublishShop() {
    Template(1, R"(19="1")");
    Template(2, R"(1="0")");
    Template(3, R"(1="1" 2="2" 12="10" 19="1")");
    Text(20, "<div id=path><#virt=7;1;></div><div id=menu><#htmlmenu=9;2;></div><div id=gallery><#gallery=5;3;></div>");
    Text(11, "<a href=\"/page?id=30&lg=<#currentlang>\">Tools entry</a>");
    Text(12, "<b>Tools here</b>");
    Text(13, "<a href=\"/page?id=10\">Home</a>");
    Text(14, "<a href=\"/page?id=40\">Sub</a>");
    Text(101, "Item one");
    Text(102, "Item two");
    Text(103, "Item three");
    Upload("t=sitestruc&id=7&type=sitestruc",
           "<d t=\"Home\" a=\"10\" c=\"-1\"></d>\r\n<d t=\"Tools\" a=\"30\" c=\"1\"></d>\r\n"
           "<s site=\"Shop\" delim=\"::\" space=\"true\"></s>\r\n");
    Upload("t=sitestruc&id=9&type=htmlmenu",
           "<d t=\"Tools\" a=\"11\" b=\"12\" c=\"-1\"></d>\r\n<d t=\"Home\" a=\"13\" c=\"-1\"></d>\r\n"
           "<d t=\"Sub\" a=\"14\" c=\"2\"></d>\r\n<s></s>\r\n");
    Upload("t=gallerydetail&id=5", "101;102;103;");
    Upload("t=page&lg=en&id=30&st=n", "<data 1=\"7\" 6=\"20\"></data>");
  }

  std::string Page(const std::string& query) {
    const testing::HttpReply r = server_->Get("/page?id=30&lg=en" + query, {kHost});
    EXPECT_EQ(r.status, 200);
    return r.body;
  }

  // The text between `open` and the next "</div>" of `page`.
  static std::string Block(const std::string& page, const std::string& open) {
    const size_t at = page.find(open);
    if (at == std::string::npos) return "(no " + open + ")";
    const size_t from = at + open.size();
    return page.substr(from, page.find("</div>", from) - from);
  }

  testing::ScratchDatabase db_;
};


TEST_F(SiteWidgetsWebTest, PublishedShopPage) {
  PublishShop();
  const std::string page = Page("");
  EXPECT_NE(page.find("<title>Shop :: Home :: Tools</title>"), std::string::npos) << page;
  EXPECT_EQ(Block(page, "<div id=path>"), "Home&nbsp;<a href=\"/site/page?id=30&lg=en\">Tools</a>");
  EXPECT_EQ(Block(page, "<div id=menu>"),
            "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"><tr><td><b>Tools here</b></td></tr>"
            "<tr><td><a href=\"/page?vs=9&pm=2&id=10\">Home</a></td></tr></table>")
      << "the entry of the page shown takes its active look";

  const std::string next = "<a href=\"/site/page?id=30&gid=5&gtmpl=3&gskip=2&lg=en\">";
  EXPECT_EQ(Block(page, "<div id=gallery>"),
            "<table width=\"100%\" border=\"0\"><tr><td valign=\"top\">Item one</td>\r\n"
            "<td valign=\"top\">Item two</td>\r\n</tr>\r\n<tr><td colspan=\"2\">&nbsp;1&nbsp;" +
                next + "2</a>&nbsp;" + next + "Next</a></td>\r\n</tr>\r\n</table>");
}

TEST_F(SiteWidgetsWebTest, FollowingTheLinks) {
  PublishShop();
  // The gallery's second page, reached with the menu entry "Home" open.
  const std::string page = Page("&gid=5&gtmpl=3&gskip=2&vs=9&pm=2");
  const std::string first = "<a href=\"/site/page?id=30&gid=5&gtmpl=3&gskip=0&lg=en&vs=9&pm=2\">";
  EXPECT_EQ(Block(page, "<div id=gallery>"),
            "<table width=\"100%\" border=\"0\"><tr><td valign=\"top\">Item three</td>\r\n</tr>\r\n"
            "<tr><td>" + first + "Previous</a>&nbsp;" + first + "1</a>&nbsp;2&nbsp;</td>\r\n</tr>\r\n</table>");
  EXPECT_EQ(Block(page, "<div id=menu>"),
            "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"><tr><td><b>Tools here</b></td></tr>"
            "<tr><td><a href=\"/page?vs=9&pm=2&id=10\">Home</a></td></tr>"
            "<tr><td><a href=\"/page?vs=9&pm=3&id=40\">Sub</a></td></tr></table>")
      << "the entry clicked opens";

  // Another gallery's skip leaves this one at its start.
  EXPECT_NE(Page("&gid=6&gtmpl=3&gskip=2").find("Item one"), std::string::npos);
}

TEST_F(SiteWidgetsWebTest, TheMenuTemplatesBehaviourDecidesWhichBranchesStayOpen) {
  PublishShop();
  // Home > (A > A1, B > B1), each entry showing a text of its name.
  const char* const names[] = {"Home", "A", "B", "A1", "B1"};
  for (int i = 0; i < 5; ++i) Text(201 + i, std::string("[") + names[i] + "]");
  Upload("t=sitestruc&id=8&type=htmlmenu",
         "<d t=\"Home\" a=\"201\" c=\"-1\"></d>\r\n<d t=\"A\" a=\"202\" c=\"1\"></d>\r\n"
         "<d t=\"B\" a=\"203\" c=\"1\"></d>\r\n<d t=\"A1\" a=\"204\" c=\"2\"></d>\r\n"
         "<d t=\"B1\" a=\"205\" c=\"3\"></d>\r\n<s></s>\r\n");
  // The editor sends its template as it stores it; the behaviour is read
  // from attribute 1 of a "data" element only, so this one keeps the default.
  Upload("t=tmpl&id=4&type=htmlmenutmpl", "<preload>true</preload>");
  Template(5, R"(1="1")");
  Text(20, "<div id=open><#htmlmenu=8;4;></div><div id=hide><#htmlmenu=8;5;></div>");
  const std::string page = Page("&vs=8&pm=4");
  struct Case {
    const char* block;
    const char* shown;
    const char* hidden;
  };
  const Case cases[] = {
      {"<div id=open>", "[Home][A][B][A1]", "[B1]"},  // the siblings of the open branch stay open
      {"<div id=hide>", "[Home][A][A1]", "[B]"},      // only the clicked branch
  };
  for (const Case& c : cases) {
    const std::string menu = Block(page, c.block);
    std::string shown;
    for (size_t at = menu.find('['); at != std::string::npos; at = menu.find('[', at + 1)) {
      shown += menu.substr(at, menu.find(']', at) - at + 1);
    }
    EXPECT_EQ(shown, c.shown) << c.block << menu;
    EXPECT_EQ(menu.find(c.hidden), std::string::npos) << c.block;
  }
}

TEST_F(SiteWidgetsWebTest, BrokenPlaceholdersGiveEmptyBlocks) {
  PublishShop();
  Text(20, "<div id=a><#virt=x;1;></div><div id=b><#gallery=5;404;></div><div id=c><#htmlmenu=77;2;></div>"
           "<div id=d><#virt=7;404;></div>");
  const std::string page = Page("");
  EXPECT_EQ(Block(page, "<div id=a>"), "");
  EXPECT_NE(Block(page, "<div id=b>").find("Item one"), std::string::npos) << "a missing template shows 1 × 1";
  EXPECT_EQ(Block(page, "<div id=c>"), "");
  EXPECT_EQ(Block(page, "<div id=d>"), "Home&nbsp;<a href=\"/site/page?id=30&lg=en\">Tools</a>")
      << "no template: the settings as they stand";
}

}  // namespace
}  // namespace lumen
