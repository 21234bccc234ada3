/*
 * Stores small site structures in a scratch database and compares what TXnVirtualStructure makes
 * of them: title paths, link paths, line menus, site maps and HTML menus. The rows of sitestrucd_s
 * form trees, each naming its parent entry, and the numbered attributes of a template choose the
 * look. Paths take the structure id as an argument, while line menus and maps need the structure
 * and template ids set and the template loaded first. Rows that form a circle must not keep a call
 * from returning. The menu helper functions are also tested without a database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "testing/gate_db.h"
#include "pageserver/widgets/html_menus.h"
#include "pageserver/widgets/virtual_structure.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// The expected link still holds the <#serverpath> and <#currentlang> tags, since the output is
// compared before anything replaces them. An empty class leaves the attribute out.
std::string Link(int64_t page, const std::string& title, const std::string& cls = "") {
  return "<a href=\"<#serverpath>/page?id=" + std::to_string(page) + "&lg=<#currentlang>\"" +
         (cls.empty() ? "" : " class=\"" + cls + "\"") + ">" + title + "</a>";
}

// Structure 7 of "Shop": Home (1, page 10) > Products (2, page 20, active
// look page 21) > Tools (3, page 30); Home > Services (5, page 50); About (4,
// page 40) at the top; Tools stands a second time as entry 6 under About.
class VirtualStructureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_s");
    testing::ConnectParamsTo(params_, db_);
    run_.SetConnectParams(&params_);
    db_.Exec("insert into sitestruc_s (id,name,sitestruc,queue) values "
             "(7,'s','<s site=\"Shop\" delim=\"::\" space=\"true\"></s>',1),"
             "(8,'s','<s delim=\"/\"></s>',1), (9,'s','<s site=\"Loop\"></s>',1)");
    // Column a is the linked page, b the active look page and c the parent entry, with -1 for
    // none.
    db_.Exec("insert into sitestrucd_s (id,idf,a,b,c,t) values "
             "(1,7,10,-1,-1,'Home'),(2,7,20,21,1,'Products'),(3,7,30,-1,2,'Tools'),"
             "(4,7,40,-1,-1,'About'),(5,7,50,-1,1,'Services'),(6,7,30,-1,4,'Tools again')");
    // Structure 8 without a site name; structure 9 whose rows form a circle.
    db_.Exec("insert into sitestrucd_s (id,idf,a,b,c,t) values (1,8,10,-1,-1,'Home'),(2,8,30,-1,1,'Tools'),"
             "(1,9,10,-1,2,'A'),(2,9,30,-1,3,'B'),(3,9,40,-1,1,'C')");
    // Page 30 has a name of its own, "Tools page", that differs from its entry titles, so a test
    // can tell which one was used. Page 99 exists but stands in no structure.
    db_.Exec("insert into page_s (id,name,queue,lang) values (30,'Tools page',1,'en'),(99,'Lonely',1,'en')");
  }

  // Sets what every use needs, but no structure or template id. The segment must be the suffix the
  // schema was loaded with.
  void Wire(TXnVirtualStructure& v, int64_t page) {
    v.SetXnRun(&run_);
    v.SetXnTagUtils(&tag_utils_);
    v.SetSegment("_s");
    v.SetPageId(page);
    v.SetDomainName("http://shop.example");
  }

  // The attributes go into a single-quoted SQL literal as they are, so they must not contain a
  // single quote.
  void AddTemplate(int64_t id, const std::string& attrs) {
    db_.Exec("insert into tmpl_s (id,name,tmpl,queue) values (" + std::to_string(id) + ",'t','<data " + attrs +
             "></data>',1)");
  }

  // The output starts as "unset", so a call that leaves it alone cannot pass as one that gives an
  // empty path.
  std::string TitlePath(int64_t structure, int64_t page, int limit = 95) {
    TXnVirtualStructure v;
    Wire(v, page);
    v.SetPathLimit(limit);
    std::string out = "unset";
    v.GetTitlePath(structure, out);
    return out;
  }

  // Stores a new template for each call, so a loop can try many attribute sets in one test.
  std::string Path(int64_t structure, int64_t page, const std::string& attrs) {
    AddTemplate(++tmpl_id_, attrs);
    TXnVirtualStructure v;
    Wire(v, page);
    std::string out = "unset";
    v.GetPath(structure, tmpl_id_, out);
    return out;
  }

  // Members are destroyed in reverse order: run_ goes before the params_ it points to, and the
  // database goes last.
  testing::ScratchDatabase db_;
  TConnectParams params_;
  TXnRun run_{TXnRunBuild::kPageServer};
  TXnTagUtils tag_utils_;
  // Path and Menu count up before use, so their first template is 101 and stays clear of the small
  // ids that tests store themselves.
  int64_t tmpl_id_ = 100;
};

TEST_F(VirtualStructureTest, TitlePath) {
  EXPECT_EQ(TitlePath(7, 30), "Shop :: Home :: Products :: Tools");
  // 20 - 10 - 4 leaves 6, the 4 being the length of "Shop". The last 6 characters of the path are
  // " Tools" with its space, which follow "Shop // ...".
  EXPECT_EQ(TitlePath(7, 30, 20), "Shop // ... Tools") << "the last 20 - 10 - 4 characters";
  // 5 - 10 - 4 is negative, so no part of the path is kept after the dots.
  EXPECT_EQ(TitlePath(7, 30, 5), "Shop // ...");
  EXPECT_EQ(TitlePath(7, 10), "Shop :: Home");
  EXPECT_EQ(TitlePath(7, 99), "Shop") << "a page outside the structure";
  EXPECT_EQ(TitlePath(8, 30), "Home/Tools") << "no site name, no spaces";
  EXPECT_EQ(TitlePath(55, 30), "Tools page") << "no structure: the page's name";
  EXPECT_EQ(TitlePath(55, 12345), "");
  // In structure 9 the parents run 2, 3, 1 and back to 2, so the way up from page 30 never meets a
  // -1.
  EXPECT_EQ(TitlePath(9, 30), "Loop") << "a circle has no top: no path";
}

// Home stands first in these paths and is plain text although it has a page. With a root link in
// front of it, Home is no longer first and becomes a link. When both the first and the last item
// are asked for, the last one wins. Page 30 is in the structure twice, and the path follows entry
// 3, not entry 6 under About.
TEST_F(VirtualStructureTest, VirtualPath) {
  const std::string products = Link(20, "Products"), tools = Link(30, "Tools");
  const struct {
    const char* name;
    int64_t page;
    const char* attrs;
    std::string expect;
  } cases[] = {
      {"plain", 30, R"(19="1")", "Home&nbsp;" + products + "&nbsp;" + tools},
      {"two spaces", 30, R"(19="2")", "Home&nbsp;&nbsp;" + products + "&nbsp;&nbsp;" + tools},
      {"last not linked", 30, R"(17="1" 19="1")", "Home&nbsp;" + products + "&nbsp;Tools"},
      {"last not linked, styled", 30, R"(2="lk" 15="nl" 17="1" 19="1")",
       "Home&nbsp;" + Link(20, "Products", "lk") + "&nbsp;<span class=\"nl\">Tools</span>"},
      {"last item only", 30, R"(16="1")", "Tools"},
      {"first item only", 30, R"(14="1")", "Home"},
      {"first and last", 30, R"(14="1" 16="1")", "Tools"},
      {"last item styled", 30, R"(15="nl" 16="1")", "<span class=\"nl\">Tools</span>"},
      {"root link", 30, R"(2="lk" 8="Start" 19="1")",
       "<a href=\"http://shop.example\" class=\"lk\">Start</a>&nbsp;" + Link(10, "Home", "lk") + "&nbsp;" +
           Link(20, "Products", "lk") + "&nbsp;" + Link(30, "Tools", "lk")},
      {"text delimiter", 20, R"(9="&gt;" 11="1" 19="1")", "Home&nbsp;&gt;&nbsp;" + products},
      {"picture delimiter", 20, R"(3="5" 4="8" 5="9" 6="2" 9="to" 19="0")",
       "Home<img src=\"img?n=5\" width=\"8\" height=\"9\" alt=\"to\" title=\"to\" hspace=\"2\" align=\"absmiddle\" />" +
           products},
      {"page twice: first row", 30, R"(19="1")", "Home&nbsp;" + products + "&nbsp;" + tools},
      {"page outside", 99, R"(19="1")", ""},
      {"page outside, root", 99, R"(8="Start")", "<a href=\"http://shop.example\">Start</a>"},
      {"last item, page outside", 99, R"(16="1")", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For a page outside the structure only the root link can remain, and no delimiter follows it.
    EXPECT_EQ(Path(7, c.page, c.attrs), c.expect);
  }
  // Without a structure record even the root link is left out. The circle has a record, so it
  // keeps the root link and loses only its entries.
  EXPECT_EQ(Path(55, 30, R"(8="Start")"), "") << "no structure record";
  EXPECT_EQ(Path(9, 30, R"(8="Start" 19="1")"), "<a href=\"http://shop.example\">Start</a>") << "a circle";
}

TEST_F(VirtualStructureTest, EntryWithoutPageIsText) {
  // Products stands in the middle of the path and loses its page, so it turns into text with the
  // class for unlinked items. Tools after it keeps its link.
  db_.Exec("update sitestrucd_s set a = -1 where idf = 7 and id = 2");
  EXPECT_EQ(Path(7, 30, R"(15="nl" 19="1")"), "Home&nbsp;<span class=\"nl\">Products</span>&nbsp;" + Link(30, "Tools"));
}

// Only entries whose parent is -1 appear, Home (1) and About (4), whatever page is being built.
// Unlike in a path, the first item is a link here.
TEST_F(VirtualStructureTest, LineMenuShowsTheTopLevel) {
  AddTemplate(1, R"(2="lk" 18="1" 19="1")");
  // This template has both a picture and a "|" as delimiter, and the picture wins.
  AddTemplate(2, R"(3="4" 4="5" 5="6" 6="1" 7="2" 9="|" 11="1" 18="1")");
  AddTemplate(3, R"(9="|" 11="1" 18="1" 19="1")");
  const struct {
    int64_t tmpl;
    std::string expect;
  } cases[] = {
      {1, Link(10, "Home", "lk") + "&nbsp;" + Link(40, "About", "lk")},
      {2, Link(10, "Home") + "<img src=\"img?n=4\" width=\"5\" height=\"6\" vspace=\"2\" hspace=\"1\" align=\"absmiddle\" />" +
              Link(40, "About")},
      {3, Link(10, "Home") + "&nbsp;|&nbsp;" + Link(40, "About")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpl);
    // A new object for each template keeps settings of the one before from showing up in the next.
    TXnVirtualStructure v;
    Wire(v, 30);
    v.SetStrucId(7);
    v.SetTmplId(c.tmpl);
    // Must follow SetTmplId and come before LineMenu(), whose answer is taken from the loaded
    // template.
    v.LoadPathTemplate();
    ASSERT_TRUE(v.LineMenu());
    std::string out;
    v.GetLineMenu(out);
    EXPECT_EQ(out, c.expect);
  }
}

TEST_F(VirtualStructureTest, SiteMap) {
  AddTemplate(1, R"(2="lk" 3="4" 4="5" 5="6" 10="1" 12="3" 13="12")");
  // About loses its page, so the map has to show it as text. It then gets the link class "lk" on a
  // span.
  db_.Exec("update sitestrucd_s set a = -1 where idf = 7 and id = 4");
  TXnVirtualStructure v;
  Wire(v, 30);
  v.SetStrucId(7);
  v.SetTmplId(1);
  v.LoadPathTemplate();
  ASSERT_TRUE(v.UseAsMap());
  std::string out;
  v.GetSiteMap(out);
  const std::string bullet = "<img src=\"img?n=4\" width=\"5\" height=\"6\" vspace=\"0\" hspace=\"0\" align=\"absmiddle\" />";
  // The spacer row stands between entries, so the first entry has none before it.
  const std::string spacer = "<tr><td><img src=\"img?n=0\" width=\"1\" height=\"3\" /></td></tr>";
  // The width is the depth times the 12 of the template: Products at depth 1 gets 12, Tools at
  // depth 2 gets 24. Top entries have no indent picture.
  auto indent = [](int w) { return "<img src=\"img?n=0\" height=\"1\" width=\"" + std::to_string(w) + "\" />"; };
  // The rows come in the order of their ids, not grouped below their parents: Services (5) belongs
  // to Home but stands after About (4). Only the indent shows the depth.
  EXPECT_EQ(out, "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"
                 "<tr><td>" + bullet + Link(10, "Home", "lk") + "</td></tr>" +
                 spacer + "<tr><td>" + indent(12) + bullet + Link(20, "Products", "lk") + "</td></tr>" +
                 spacer + "<tr><td>" + indent(24) + bullet + Link(30, "Tools", "lk") + "</td></tr>" +
                 spacer + "<tr><td>" + bullet + "<span class=\"lk\">About</span></td></tr>" +
                 spacer + "<tr><td>" + indent(12) + bullet + Link(50, "Services", "lk") + "</td></tr>" +
                 spacer + "<tr><td>" + indent(12) + bullet + Link(30, "Tools again", "lk") + "</td></tr>" +
                 "</table>");

  const TXnMapSiteCollection& map = v.MapSite();
  ASSERT_EQ(map.size(), 6u);
  // Index 2 is entry 3, Tools, below Products and Home; index 5 is entry 6, directly below About.
  EXPECT_EQ(map[2].ItemIndent, 2);
  EXPECT_EQ(map[5].ItemIndent, 1);
}

TEST_F(VirtualStructureTest, SiteMapWithoutPicturesOrSpacer) {
  AddTemplate(1, R"(10="1")");
  TXnVirtualStructure v;
  Wire(v, 30);
  // Structure 8 has only Home and its child Tools, so the second row is the one that shows what
  // happens to the indent.
  v.SetStrucId(8);
  v.SetTmplId(1);
  v.LoadPathTemplate();
  std::string out;
  v.GetSiteMap(out);
  EXPECT_EQ(out, "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>" + Link(10, "Home") +
                     "</td></tr><tr><td><img src=\"img?n=0\" height=\"1\" width=\"1\" />" + Link(30, "Tools") +
                     "</td></tr></table>")
      << "no indent per level: the indent picture is 1 wide";
}

class HtmlMenuTest : public VirtualStructureTest {
 protected:
  // Stores a template that sets only the menu behaviour and returns the finished menu.
  // LoadPathTemplate is not called, since HtmlMenu reads the behaviour through the template id
  // itself.
  std::string Menu(int64_t trigger, int behaviour, int64_t page = 30) {
    AddTemplate(++tmpl_id_, "1=\"" + std::to_string(behaviour) + "\"");
    TXnVirtualStructure v;
    Wire(v, page);
    v.SetStrucId(7);
    v.SetTmplId(tmpl_id_);
    v.SetMenuTrigger(trigger);
    // Stands in for the page that draws a menu row. Its link is written as "/Page?id=", while Row
    // expects "/page?vs=7&pm=...", so the tests also show that HtmlMenu rewrites the link.
    v.OnHtmlMenuReturnPage = [](TXnVirtualStructure&, std::string& s, int64_t menu_page) {
      s = "<A HREF=\"/Page?id=" + std::to_string(menu_page) + "&lg=en\">p" + std::to_string(menu_page) +
          "</a>";
    };
    // The star marks each row that went through this callback; Row expects exactly one, after the
    // link.
    v.OnHtmlMenuTagReplace = [](TXnVirtualStructure&, std::string& s) { s += "*"; };
    std::string out = "unset";
    v.HtmlMenu(out);
    return out;
  }

  // The row of entry `entry` showing page `page`.
  static std::string Row(int entry, int page) {
    return "<tr><td><A HREF=\"/page?vs=7&pm=" + std::to_string(entry) + "&id=" + std::to_string(page) + "&lg=en\">p" +
           std::to_string(page) + "</a>*</td></tr>";
  }
  static std::string Table(const std::string& rows) {
    return "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\">" + rows + "</table>";
  }
};

TEST_F(HtmlMenuTest, OpensAtTheEntryClicked) {
  EXPECT_EQ(Menu(-1, 0), Table(Row(1, 10) + Row(4, 40))) << "nothing clicked: the top level";
  EXPECT_EQ(Menu(1, 0), Table(Row(1, 10) + Row(2, 20) + Row(4, 40) + Row(5, 50)));
  EXPECT_EQ(Menu(3, 0), Table(Row(1, 10) + Row(2, 20) + Row(3, 30) + Row(4, 40) + Row(5, 50)))
      << "open-used: the siblings of every ancestor";
  EXPECT_EQ(Menu(3, 1), Table(Row(1, 10) + Row(2, 20) + Row(3, 30) + Row(4, 40)))
      << "hide-unused: a leaf shows its siblings and its ancestors only";
  // Products has a child, so Tools (3) is opened below it, while its sibling Services (5) stays
  // hidden.
  EXPECT_EQ(Menu(2, 1), Table(Row(1, 10) + Row(2, 20) + Row(3, 30) + Row(4, 40)));
  EXPECT_EQ(Menu(77, 0), Table(Row(1, 10) + Row(4, 40))) << "an entry that does not exist";
}

TEST_F(HtmlMenuTest, ActiveLookAndEntriesWithoutPage) {
  // Entry 2 links to page 20, the page being built: it shows page 21.
  EXPECT_EQ(Menu(1, 0, 20), Table(Row(1, 10) + Row(2, 21) + Row(4, 40) + Row(5, 50)));
  // An entry without a page gets no row at all in this menu, whereas the site map shows it as
  // text.
  db_.Exec("update sitestrucd_s set a = -1 where idf = 7 and id = 5");
  EXPECT_EQ(Menu(1, 0), Table(Row(1, 10) + Row(2, 20) + Row(4, 40)));
}

TEST(HtmlMenuParts, OpenEntries) {
  auto item = [](int64_t id, int64_t parent) {
    TXnMapSiteItem i;
    i.ItemId = id;
    i.Itemc = parent;
    return i;
  };
  // The same shape as structure 7, except that entry 6 stands below 3 instead of 4, so that 3 is
  // an inner entry here.
  const TXnMapSiteCollection tree = {item(1, -1), item(2, 1), item(3, 2), item(4, -1), item(5, 1), item(6, 3)};
  // Each entry is an ancestor of itself here, so the walk up has to stop at an entry it has
  // already seen.
  const TXnMapSiteCollection circle = {item(1, 3), item(2, 1), item(3, 2)};
  const TXnMapSiteCollection self = {item(1, 1), item(2, -1)};
  const struct {
    const char* name;
    const TXnMapSiteCollection& map;
    int64_t trigger;
    TXnMenuBehavior behaviour;
    std::set<int64_t> expect;
  } cases[] = {
      {"none clicked", tree, -1, xnmbhvOPENUNUESD, {1, 4}},
      {"inner, open", tree, 3, xnmbhvOPENUNUESD, {2, 3, 5, 6}},
      {"inner, hide", tree, 3, xnmbhvHIDEUNUSED, {2, 3, 6}},
      {"leaf, hide", tree, 6, xnmbhvHIDEUNUSED, {2, 3, 6}},
      {"top leaf, hide", tree, 4, xnmbhvHIDEUNUSED, {1, 4}},
      {"circle, open", circle, 2, xnmbhvOPENUNUESD, {1, 2, 3}},
      {"circle, hide", circle, 2, xnmbhvHIDEUNUSED, {1, 2, 3}},
      {"own parent", self, 1, xnmbhvOPENUNUESD, {1}},
      {"empty map", {}, 3, xnmbhvHIDEUNUSED, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The walk up leaves out a top-level ancestor: clicking 3 in the open tree gives 2, 3, 5 and
    // 6, but not 1. HtmlMenu shows the top rows all the same, as the menu tests above expect.
    EXPECT_EQ(HtmlMenuOpenEntries(c.map, c.trigger, c.behaviour), c.expect);
  }
}

TEST(HtmlMenuParts, Links) {
  EXPECT_EQ(FirstPageLink("<a href=\"/page?id=20&lg=en\">"), 20);
  // The match ignores case and takes the first link, so 7 is returned and not the 9 further on.
  EXPECT_EQ(FirstPageLink("<a href=\"/PAGE?ID=7\">x</a> /page?id=9&"), 7) << "no \"&\": the digits";
  // -1 is a number like any other; a link without digits gives nullopt instead.
  EXPECT_EQ(FirstPageLink("/page?id=-1&"), -1);
  EXPECT_EQ(FirstPageLink("/page?id=&x"), std::nullopt);
  EXPECT_EQ(FirstPageLink("/page?id="), std::nullopt);
  EXPECT_EQ(FirstPageLink("no link"), std::nullopt);

  std::string html = "<a href=\"/page?id=1\">a</a><a href=\"/Page?Id=2&lg=x\">b</a>";
  // Both links get vs and pm in front of their id, and "/Page?Id=" comes out in lower case. What
  // follows the id stays as it was.
  CarryMenuEntry(html, 7, 3);
  EXPECT_EQ(html, "<a href=\"/page?vs=7&pm=3&id=1\">a</a><a href=\"/page?vs=7&pm=3&id=2&lg=x\">b</a>");
}

TEST_F(VirtualStructureTest, EmptyAndCircularStructures) {
  db_.Exec("insert into sitestruc_s (id,name,sitestruc,queue) values (10,'s','<s site=\"Empty\"></s>',1)");
  AddTemplate(1, R"(8="Start" 19="1")");
  // Structure 10 has a record but no entries, 9 is a circle, and 55 has no record.
  for (int64_t structure : {10, 9, 55}) {
    SCOPED_TRACE(structure);
    TXnVirtualStructure v;
    Wire(v, 30);
    v.SetStrucId(structure);
    v.SetTmplId(1);
    v.LoadPathTemplate();
    std::string out = "unset";
    v.GetLineMenu(out);
    // For the circle the text is not compared; the point is that the call returns.
    if (structure != 9) {
      EXPECT_EQ(out, "");
    }
    v.GetSiteMap(out);
    if (structure != 9) {
      EXPECT_EQ(out, "");
    }
    v.SetMenuTrigger(-1);
    v.HtmlMenu(out);
    EXPECT_EQ(out, "") << "no top level and nothing clicked";
    // Entry 2 exists only in the circle, so the other two structures must still give an empty
    // menu.
    v.SetMenuTrigger(2);
    v.OnHtmlMenuReturnPage = [](TXnVirtualStructure&, std::string& s, int64_t p) { s = std::to_string(p); };
    v.HtmlMenu(out);
    if (structure != 9) {
      EXPECT_EQ(out, "");
    }
    v.GetPath(structure, 1, out);
    EXPECT_EQ(out, structure == 55 ? "" : "<a href=\"http://shop.example\">Start</a>");
  }
  EXPECT_EQ(TitlePath(10, 30), "Empty");
}

TEST_F(VirtualStructureTest, MissingTemplateChangesNothing) {
  TXnVirtualStructure v;
  Wire(v, 30);
  v.SetTmplId(404);
  v.SetSpaceItem(3);
  v.SetRootName("Start");
  v.LoadPathTemplate();
  EXPECT_EQ(v.SpaceItem(), 3);
  EXPECT_EQ(v.RootName(), "Start");
  v.SetMenuBehavior(xnmbhvHIDEUNUSED);
  // This test stores no templates, so id 1 is as unknown as 404, and the behaviour set before must
  // stay.
  v.ReadTemplate(1);
  EXPECT_EQ(v.MenuBehavior(), xnmbhvHIDEUNUSED);
}

}  // namespace
}  // namespace lumen
