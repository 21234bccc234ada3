/*
 * Runs a gallery against a scratch database and compares the HTML it produces. A template row
 * holds numbered attributes that set rows, columns, colours and navigation; the gallery picks the
 * items of one page and the template lays them out as a table. The table contains only navigation
 * tags, while the page links arrive through a callback and are kept in a map. Further tests cover
 * rotation, whose start is stored in the gallery's row and shared by all views, the upload of item
 * lists and the search for the page that shows an item.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/http_coder.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"
#include "foundation/web_color.h"
#include "testing/gate_db.h"
#include "pageserver/widgets/gallery.h"
#include "pageserver/widgets/gallery_tmpl.h"
#include "pageserver/widgets/navigation.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

constexpr const char* kCrLf = "\r\n";

// A gallery with its template and navigation wired as the web module wires
// them, over the tables of suffix "_s" in a scratch database.
class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_s");
    testing::ConnectParamsTo(params_, db_);
    run_.SetConnectParams(&params_);
    used_.SetXnRun(&run_);
    used_.SetTable("used_s");

    tmpl_.SetXnRun(&run_);
    tmpl_.SetXnTagUtils(&tag_utils_);
    tmpl_.SetXnWebColor(&web_color_);
    tmpl_.SetTemplateTable("tmpl_s");
    tmpl_.SetMaxNavPageView(0);
    // Stands in for the real page content: item 101 is drawn as "[101]", so the expected HTML
    // shows which item sits in which cell.
    tmpl_.OnGetPage = [](TXnGalleryTmpl&, std::string& s, int64_t id) { s = "[" + std::to_string(id) + "]"; };
    // The suffix is read through the fixture at the time of the call, so a test may set it after
    // SetUp and before Render.
    tmpl_.OnLocalReplace = [this](TXnGalleryTmpl&, std::string& s) { s += local_suffix_; };

    nav_.SetXnTagUtils(&tag_utils_);
    nav_.SetXnHttpCoder(&coder_);
    nav_.SetMaxNavPageView(0);
    // Keeps the middle part of the navigation by gallery id, because the rendered HTML holds only
    // a tag in its place.
    nav_.OnNavigateMiddle = [this](TXnNavigation&, int64_t id, const std::string& s) {
      middle_[id] = s;
    };

    gallery_.SetXnRun(&run_);
    gallery_.SetXnTagUtils(&tag_utils_);
    gallery_.SetXnGalleryTmpl(&tmpl_);
    gallery_.SetXnUsed(&used_);
    gallery_.SetXnNavigation(&nav_);
    gallery_.SetTableName("galleryname_s");
    gallery_.SetTableDetail("gallerydetail_s");
    gallery_.SetTableText("text_s");
    gallery_.SetCgiPath("/gate");
  }

  // Gallery `id` holding the item pages `first`, `first` + 1, ... (n items).
  void AddGallery(int64_t id, int n, int64_t first) {
    // The last column, r, is the stored start of rotation, so a new gallery begins with its first
    // item.
    db_.Exec("insert into galleryname_s (id,name,v,r) values (" + std::to_string(id) + ",'g',1,1)");
    for (int i = 1; i <= n; ++i) {
      // Positions sn run from 1. AddGallery(5, 7, 101) gives positions 1 to 7 for the pages 101 to
      // 107.
      db_.Exec("insert into gallerydetail_s (idf,sn,di) values (" + std::to_string(id) + "," +
               std::to_string(i) + "," + std::to_string(first + i - 1) + ")");
    }
  }

  // The attributes go into the statement as they are, so they must not contain a single quote.
  void AddTemplate(int64_t id, const std::string& attrs) {
    db_.Exec("insert into tmpl_s (id,name,tmpl,queue) values (" + std::to_string(id) + ",'t','<data " + attrs +
             "></data>',1)");
  }

  // The ids and the number of items to skip are set and the template is loaded before rendering,
  // since the layout comes from the loaded template. The returned count goes to count_ for the
  // test to check.
  std::string Render(int64_t gallery, int64_t tmpl, int64_t skip) {
    gallery_.SetGalleryId(gallery);
    gallery_.SetTemplateId(tmpl);
    gallery_.SetLimStart(skip);
    tmpl_.LoadTemplate(tmpl);
    std::string html;
    count_ = gallery_.Render(html);
    return html;
  }

  static std::string Cell(const std::string& content) { return "<td valign=\"top\">" + content + "</td>" + kCrLf; }
  static std::string Row(const std::string& cells) { return "<tr>" + cells + "</tr>" + kCrLf; }
  static std::string Item(int64_t id) { return Cell("[" + std::to_string(id) + "]"); }
  // The attributes bring their own leading space, so an empty string gives a plain cell. The tags
  // are expected unreplaced in the gallery's output.
  static std::string NavRow(const std::string& attrs, int64_t g) {
    const std::string n = std::to_string(g);
    return Row("<td" + attrs + "><#navprev=" + n + ">&nbsp;<#navmiddle=" + n + ">&nbsp;<#navnext=" + n + "></td>" +
               kCrLf);
  }

  // Members are destroyed in reverse order, so the gallery goes first and the objects it points to
  // outlive it.
  testing::ScratchDatabase db_;
  TConnectParams params_;
  TXnRun run_{TXnRunBuild::kPageServer};
  TXnUsed used_;
  TXnTagUtils tag_utils_;
  TXnWebColor web_color_;
  TXnHttpCoder coder_;
  TXnGalleryTmpl tmpl_;
  TXnNavigation nav_;
  TXnGallery gallery_;
  std::string local_suffix_;
  std::map<int64_t, std::string> middle_;
  // No count yet; the value differs from the 0 that an empty gallery returns.
  int64_t count_ = -1;
};

TEST_F(GalleryTest, SevenItemsInTwoByThree) {
  AddGallery(5, 7, 101);
  AddTemplate(3, R"(1="2" 2="3" 12="10" 19="1")");

  // Two rows of three give six cells, so the seventh item needs a second page. The navigation row
  // spans all three columns.
  EXPECT_EQ(Render(5, 3, 0), "<table width=\"100%\" border=\"0\">" + Row(Item(101) + Item(102) + Item(103)) +
                                 Row(Item(104) + Item(105) + Item(106)) + NavRow(" colspan=\"3\"", 5) + "</table>");
  // The count covers the whole gallery, not the six items drawn.
  EXPECT_EQ(count_, 7);
  EXPECT_EQ(gallery_.Limit(), 6);
  // Page 1 is the current one and plain text; the link to page 2 skips the 6 items already shown.
  EXPECT_EQ(middle_[5], "1&nbsp;<a href=\"/gate/page?id=0&gid=5&gtmpl=3&gskip=6\">2</a>")
      << "the gallery's navigation links carry gid, gtmpl and gskip";

  // The second page holds item 7 alone: one column, so no colspan.
  EXPECT_EQ(Render(5, 3, 6), "<table width=\"100%\" border=\"0\">" + Row(Item(107)) + NavRow("", 5) + "</table>");
  EXPECT_EQ(count_, 7);
}

TEST_F(GalleryTest, UpToDownFillsColumnsFirst) {
  AddGallery(5, 5, 1);
  AddTemplate(3, R"(1="2" 2="3" 3="1")");
  // Attribute 3 turns the filling order: 1 and 2 go down the first column, 3 and 4 down the
  // second, and 5 starts the third. The cell left over is filled with &nbsp; to complete the row.
  EXPECT_EQ(Render(5, 3, 0), "<table width=\"100%\" border=\"0\">" + Row(Item(1) + Item(3) + Item(5)) +
                                 Row(Item(2) + Item(4) + Cell("&nbsp;")) + "</table>")
      << "5 items fit on the page: no navigation";
}

TEST_F(GalleryTest, NavigationRowsFollowTheTemplate) {
  AddGallery(5, 3, 1);
  // Two cells a page; top and bottom rows, class, centre, bottom, colours.
  AddTemplate(3, R"(1="1" 2="2" 4="2" 5="255" 6="0" 7="4" 8="65280" 9="16711680" 11="nav" 13="65535" )"
                 R"(17="2" 18="1" 19="1" 30="4")");
  // Colours are numbers with red in the lowest byte. 65535 is 0x00FFFF, so red and green are full
  // and the result is #FFFF00; 16711680 is 0xFF0000 and gives the blue #0000FF.
  const std::string nav = NavRow(" colspan=\"2\" class=\"nav\" align=\"center\" valign=\"bottom\" bgcolor=\"#FFFF00\"", 5);
  EXPECT_EQ(Render(5, 3, 0),
            "<table width=\"100%\" cellpadding=\"4\" cellspacing=\"0\" bordercolor=\"#FF0000\">" + nav +
                Row("<td valign=\"top\" bgcolor=\"#00FF00\">[1]</td>\r\n<td valign=\"top\" bgcolor=\"#0000FF\">[2]</td>\r\n") +
                nav + "</table>");
}

TEST_F(GalleryTest, CellColoursFormACheckerboard) {
  std::vector<TXnGalleryItem> items;
  for (int64_t i = 1; i <= 4; ++i) items.push_back({i, i});
  tmpl_.SetRowsNum(2);
  tmpl_.SetColumnsNum(2);
  tmpl_.SetColorOdd(0xFF);
  tmpl_.SetColorEven(0xFF00);
  std::string html;
  // The template is used directly here, with its settings made by hand and no row loaded.
  tmpl_.BuildTable(0, items, html, 4);
  const std::string odd = "<td valign=\"top\" bgcolor=\"#FF0000\">";
  const std::string even = "<td valign=\"top\" bgcolor=\"#00FF00\">";
  // The colour follows row and column together: the second row starts with the even colour, so
  // cells 2 and 3 match and cells 1 and 4 match.
  EXPECT_EQ(html, "<table width=\"100%\" border=\"0\"><tr>" + odd + "[1]</td>\r\n" + even + "[2]</td>\r\n</tr>\r\n<tr>" +
                      even + "[3]</td>\r\n" + odd + "[4]</td>\r\n</tr>\r\n</table>");
}

TEST_F(GalleryTest, PageIsNotItsOwnItem) {
  AddGallery(5, 6, 101);
  AddTemplate(3, R"(1="2" 2="3" 19="1")");
  // Item 102 is the page being shown and must be left out of its own gallery.
  gallery_.SetCurrentPage(102);
  EXPECT_EQ(Render(5, 3, 0), "<table width=\"100%\" border=\"0\">" + Row(Item(101) + Item(103) + Item(104)) +
                                 Row(Item(105) + Item(106) + Cell("&nbsp;")) + "</table>")
      << "one item less, and 6 items still fit one page";
  // The count still includes the left-out page, although only five items are drawn.
  EXPECT_EQ(count_, 6);
}

TEST_F(GalleryTest, MissingTemplateShowsOneItemPerPage) {
  AddGallery(5, 3, 101);
  // Template 99 has no row, so the layout falls back to a single cell with navigation above and
  // below. Skipping 1 item then shows the second, 102.
  EXPECT_EQ(Render(5, 99, 1), "<table width=\"100%\" border=\"0\">" + NavRow("", 5) + Row(Item(102)) +
                                  NavRow("", 5) + "</table>");
  EXPECT_EQ(tmpl_.RowsNum(), 1);
  EXPECT_EQ(tmpl_.ColumnsNum(), 1);
}

TEST_F(GalleryTest, ItemLinksCarryTheItemsPosition) {
  AddGallery(5, 14, 101);
  AddTemplate(3, R"(1="2" 2="2" 3="1" 21="40" 22="7" 23="8")");
  // The callback appends this tag to the cells, and the template must replace it with a link built
  // from attributes 21, 22 and 23 and the item's position.
  local_suffix_ = "<a href=\"<#SPE=-1000>\">";
  // Skipping 10 of 14 items leaves positions 11 to 14, just enough for the four cells.
  const std::string html = Render(5, 3, 10);
  auto link = [](int n) {
    return "<a href=\"/page?id=40&cgal=7&cgalt=8&idfn=" + std::to_string(n) + "&lg=<#currentlang>\">";
  };
  // Up to down: the cells hold positions 11, 13 / 12, 14 and each links to
  // its own item.
  EXPECT_EQ(html, "<table width=\"100%\" border=\"0\">" + Row(Cell("[111]" + link(11)) + Cell("[113]" + link(13))) +
                      Row(Cell("[112]" + link(12)) + Cell("[114]" + link(14))) + "</table>")
      << "navigation rows only where the template asks for them";

  // Items without a position are numbered by cell from the start.
  std::string direct;
  // The loaded template left the direction at up to down, so it is set back before cells are
  // numbered from left to right.
  tmpl_.SetDirection(xngtdLeftToRight);
  // A position of 0 counts as none. The number is then the start plus the cell: 10 + 1 = 11 for
  // the first and 10 + 3 = 13 for the last.
  tmpl_.BuildTable(10, {{111, 0}, {112, 0}, {113, 0}}, direct, 3);
  EXPECT_NE(direct.find(link(11)), std::string::npos);
  EXPECT_NE(direct.find(link(12)), std::string::npos);
  EXPECT_NE(direct.find(link(13)), std::string::npos);
}

TEST_F(GalleryTest, RotationAdvancesOnEveryView) {
  AddGallery(5, 10, 1);
  AddTemplate(3, R"(1="1" 2="4" 16="1" 19="1")");
  const std::vector<std::vector<int>> views = {
      {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10}, {1, 2, 3, 4}};
  // Each view moves the stored start on by its four cells and wraps after item 10: 9 + 4 = 13
  // becomes 3. Five views show 20 items, two full rounds, so the sixth repeats the first.
  const std::vector<std::string> next_start = {"5", "9", "3", "7", "1", "5"};
  for (size_t v = 0; v < views.size(); ++v) {
    SCOPED_TRACE("view " + std::to_string(v + 1));
    std::string cells;
    for (int id : views[v]) cells += Item(id);
    EXPECT_EQ(Render(5, 3, 0), "<table width=\"100%\" border=\"0\">" + Row(cells) + "</table>")
        << "no navigation when rotating";
    // When rotating, the count is that of the items shown, not the ten in the gallery.
    EXPECT_EQ(count_, 4);
    EXPECT_EQ(db_.Scalar("select r from galleryname_s where id = 5"), next_start[v]);
  }
}

TEST_F(GalleryTest, RotationWithoutAGalleryRowShowsNothing) {
  // Only the items are stored; the gallery row that would hold the rotation start is absent.
  db_.Exec("insert into gallerydetail_s (idf,sn,di) values (6,1,1),(6,2,2)");
  AddTemplate(3, R"(1="1" 2="4" 16="1")");
  // The table is still written, just without rows, unlike the empty string that a template without
  // cells gives.
  EXPECT_EQ(Render(6, 3, 0), "<table width=\"100%\" border=\"0\"></table>");
  EXPECT_EQ(count_, 0);
}

TEST_F(GalleryTest, ConcurrentViewsLoseNoRotationStep) {
  AddGallery(5, 10, 1);
  AddTemplate(3, R"(1="1" 2="1" 16="1")");
  // Ten views of one item each, from ten processes at once: each start 1..10
  // is shown exactly once and the stored start comes round to 1 again.
  constexpr int kViews = 10;
  // Sized in advance so that each thread writes to its own element and the vector never moves.
  std::vector<std::string> shown(kViews);
  std::vector<std::thread> threads;
  for (int t = 0; t < kViews; ++t) {
    // The index is captured by value because the loop changes it while the threads run.
    threads.emplace_back([this, t, &shown] {
      // Each thread has its own connection settings, runner and widgets; what they share is the
      // rotation start in the database.
      TConnectParams params;
      testing::ConnectParamsTo(params, db_);
      TXnRun run(TXnRunBuild::kPageServer);
      run.SetConnectParams(&params);
      TXnUsed used;
      used.SetXnRun(&run);
      TXnTagUtils tag_utils;
      TXnWebColor color;
      TXnGalleryTmpl tmpl;
      tmpl.SetXnRun(&run);
      tmpl.SetXnTagUtils(&tag_utils);
      tmpl.SetXnWebColor(&color);
      tmpl.SetTemplateTable("tmpl_s");
      tmpl.OnGetPage = [](TXnGalleryTmpl&, std::string& s, int64_t id) { s = std::to_string(id); };
      TXnNavigation nav;
      TXnGallery gallery;
      gallery.SetXnRun(&run);
      gallery.SetXnTagUtils(&tag_utils);
      gallery.SetXnGalleryTmpl(&tmpl);
      gallery.SetXnUsed(&used);
      // Rotation draws no navigation, but the object is linked in all the same, since a gallery
      // without one renders nothing.
      gallery.SetXnNavigation(&nav);
      gallery.SetTableName("galleryname_s");
      gallery.SetTableDetail("gallerydetail_s");
      gallery.SetGalleryId(5);
      tmpl.LoadTemplate(3);
      std::string html;
      gallery.Render(html);
      shown[t] = gallery.Items().empty() ? "none" : std::to_string(gallery.Items()[0].id);
    });
  }
  for (std::thread& t : threads) t.join();
  std::map<std::string, int> seen;
  for (const std::string& s : shown) ++seen[s];
  std::map<std::string, int> once;
  for (int i = 1; i <= kViews; ++i) once[std::to_string(i)] = 1;
  // Two views reading the same start would show as a 2 for one item and a missing entry for
  // another.
  EXPECT_EQ(seen, once);
  EXPECT_EQ(db_.Scalar("select r from galleryname_s where id = 5"), "1");
}

TEST_F(GalleryTest, DegenerateTemplatesGiveAnEmptyBlock) {
  AddGallery(5, 7, 101);
  const struct {
    const char* name;
    const char* attrs;
  } cases[] = {
      {"no rows", R"(2="3" 19="1")"},
      {"no columns", R"(1="2" 19="1")"},
      {"neither", R"(19="1")"},
      {"negative rows", R"(1="-2" 2="3")"},
      {"rotating without columns", R"(1="2" 16="1")"},
  };
  int64_t id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a template id of its own, starting at 11, because rows added for earlier
    // cases stay in the table.
    AddTemplate(++id, c.attrs);
    // Emptied for each case so that the check below speaks for this render alone.
    middle_.clear();
    // A template that exists but lacks rows or columns does not get the one-cell layout of a
    // missing template; nothing is written, not even the table tag.
    EXPECT_EQ(Render(5, id, 0), "");
    EXPECT_EQ(count_, 0);
    EXPECT_TRUE(middle_.empty()) << "no navigation built";
  }
  EXPECT_EQ(db_.Scalar("select r from galleryname_s where id = 5"), "1") << "a rotation without cells stays";

  std::string html = "old";
  tmpl_.SetRowsNum(0);
  tmpl_.SetColumnsNum(3);
  // Without cells the template clears the output it was given instead of leaving the old text.
  tmpl_.BuildTable(0, {{1, 1}, {2, 2}}, html, 2);
  EXPECT_EQ(html, "");
}

TEST_F(GalleryTest, NothingWithoutLinks) {
  AddGallery(5, 3, 1);
  // With a link missing, Render returns 0 and does not touch the output, whereas a layout without
  // cells empties it.
  gallery_.SetXnNavigation(nullptr);
  std::string html = "kept";
  EXPECT_EQ(gallery_.Render(html), 0);
  EXPECT_EQ(html, "kept");
}

TEST_F(GalleryTest, TemplateSettingsAndPictureOrder) {
  AddTemplate(3, R"(1="3" 2="4" 3="1" 12="7" 14="Back" 15="On" 16="1" 18="1" 20="1" 24="0" 25="5" 26="6" )"
                 R"(27="8" 28="9" 29="10" 31="3" 32="20" 33="10" 34="cur")");
  tmpl_.LoadTemplate(3);
  EXPECT_EQ(tmpl_.RowsNum(), 3);
  EXPECT_EQ(tmpl_.ColumnsNum(), 4);
  EXPECT_EQ(tmpl_.Direction(), xngtdUpToDown);
  EXPECT_EQ(tmpl_.Spacing(), 2) << "missing attributes take their reader's default";
  EXPECT_EQ(tmpl_.BorderColor(), TXnGalleryTmpl::kNoColor);
  EXPECT_EQ(tmpl_.MaxNavPageView(), 7);
  EXPECT_EQ(tmpl_.StrPrevios(), "Back");
  EXPECT_EQ(tmpl_.StrNext(), "On");
  EXPECT_TRUE(tmpl_.AutoRotation());
  EXPECT_TRUE(tmpl_.LinkNavTop());
  // Attribute 19 is absent, so the bottom row is off; the layout for a missing template has both
  // rows on.
  EXPECT_FALSE(tmpl_.LinkNavDown());
  EXPECT_TRUE(tmpl_.AnnOnly());
  EXPECT_EQ(tmpl_.ImgPrevs(), 0) << "no normal picture clears the others";
  EXPECT_EQ(tmpl_.ImgPrevd(), 0);
  // Attribute 27 is not 0, so the pictures 9 and 10 of this group stay, while the 0 in attribute
  // 24 drops the 5 and 6 of the other.
  EXPECT_EQ(tmpl_.ImgNextn(), 8);
  EXPECT_EQ(tmpl_.ImgNexts(), 9);
  EXPECT_EQ(tmpl_.ImgNextd(), 10);
  EXPECT_EQ(tmpl_.ImgIndent(), 3);
  EXPECT_EQ(tmpl_.NonLinkStyle(), "cur");

  // A template in two parts is read as one text.
  db_.Exec("insert into tmpl_s (id,name,tmpl,queue) values (4,'t','<data 1=\"5\" 2',1),(4,'t','=\"6\"></data>',2)");
  tmpl_.LoadTemplate(4);
  EXPECT_EQ(tmpl_.RowsNum(), 5);
  EXPECT_EQ(tmpl_.ColumnsNum(), 6);
  // Template 3 had switched this on. Loading another template resets what the new one does not
  // mention.
  EXPECT_FALSE(tmpl_.LinkNavTop());
}

TEST_F(GalleryTest, UploadStoresTheItemsInOrder) {
  AddGallery(5, 2, 900);
  db_.Exec("insert into gallerydetail_s (idf,sn,di) values (6,1,77)");
  gallery_.SetGalleryId(5);
  // Less than the five items to be stored, so the numbering has to run on from 1 to 5 past this
  // limit.
  gallery_.SetInsertIteration(2);
  // Removes the stored rows of gallery 5, which would otherwise remain beside the new ones; the
  // pending list is separate and is emptied by the next call.
  gallery_.DeleteItems();
  gallery_.ClearItems();
  gallery_.AddItems("12;15;9;");
  gallery_.AddItems("4; x;7;1 or 1=1;3");
  // Calls add up in order. Pieces that are not plain numbers are passed over without ending the
  // list, so 7 is still taken after "x"; the last 3 has no semicolon after it and is not taken.
  EXPECT_EQ(gallery_.PendingItems(), (std::vector<int64_t>{12, 15, 9, 4, 7}));
  gallery_.SaveItems();
  EXPECT_EQ(db_.Query("select sn, di from gallerydetail_s where idf = 5 order by sn"),
            (std::vector<std::vector<std::string>>{{"1", "12"}, {"2", "15"}, {"3", "9"}, {"4", "4"}, {"5", "7"}}));
  EXPECT_EQ(db_.Scalar("select count(*) from gallerydetail_s where idf = 6"), "1") << "other galleries stay";

  gallery_.ClearItems();
  EXPECT_TRUE(gallery_.PendingItems().empty());

  // Values are held between 1 and 100: -3 becomes 1 and 500 becomes 100.
  const struct {
    int set, expect;
  } limits[] = {{0, 1}, {-3, 1}, {1, 1}, {50, 50}, {100, 100}, {500, 100}};
  for (const auto& l : limits) {
    gallery_.SetInsertIteration(l.set);
    EXPECT_EQ(gallery_.InsertIteration(), l.expect) << l.set;
  }
}

TEST_F(GalleryTest, FindItemForTheSearch) {
  AddGallery(5, 7, 101);
  AddGallery(3, 2, 201);
  AddTemplate(9, R"(1="2" 2="3")");
  // Text 40 shows gallery 3 first and gallery 5 with template 9; page 100
  // uses the text.
  db_.Exec("insert into text_s (id,name,page,queue) values (40,'t','a <#gallery=3;1;> b ',1),"
           "(40,'t','<#gallery=5;9;> c',2)");
  // An empty last part of the text must not disturb the search.
  db_.Exec("insert into text_s (id,name,page,queue) values (40,'t','',3)");
  // Ties text 40 (uid) to the page that uses it (did), which is how the search gets from a text to
  // page 100.
  db_.Exec("insert into used_s (id,label,uid,did,lang) values (1,'textpage',40,100,'en')");

  std::string gid, tmpl, page, skip;
  ASSERT_TRUE(gallery_.FindItem(gid, tmpl, 107, page, skip));
  EXPECT_EQ(gid, "5");
  EXPECT_EQ(tmpl, "9");
  EXPECT_EQ(page, "100");
  // Item 107 is at position 7 and template 9 has six cells, so six items come before its page.
  // Item 106, at position 6, is still on the first page and gives 0 below.
  EXPECT_EQ(skip, "6");

  ASSERT_TRUE(gallery_.FindItem(gid, tmpl, 106, page, skip));
  EXPECT_EQ(skip, "0");

  EXPECT_FALSE(gallery_.FindItem(gid, tmpl, 555, page, skip));
  // A failed search empties all four results, so values from the call before cannot be taken for
  // an answer.
  EXPECT_EQ(gid + tmpl + page + skip, "");

  std::vector<std::string> galleries, positions;
  // Page 104 is now in two galleries, at position 3 in gallery 3 and position 4 in gallery 5. The
  // two result lists run in parallel, one entry for each place.
  db_.Exec("insert into gallerydetail_s (idf,sn,di) values (3,3,104)");
  EXPECT_TRUE(gallery_.GetItemPlaces(galleries, positions, 104));
  EXPECT_EQ(galleries, (std::vector<std::string>{"3", "5"}));
  EXPECT_EQ(positions, (std::vector<std::string>{"3", "4"}));

  int64_t found_tmpl = -5;
  // No text shows gallery 8, so the result is -1 and the template id is overwritten with 0,
  // whatever it held before.
  EXPECT_EQ(gallery_.FindGalleryText(8, found_tmpl), -1);
  EXPECT_EQ(found_tmpl, 0);
}

}  // namespace
}  // namespace lumen
