/*
 * Tests three cooperating parts of the object trees: the drag state, the loader that fills a tree
 * from rtree rows, and the service that creates and deletes objects. The drag object holds the
 * cursor position, and the service finds the node under it to decide where a new object goes or
 * what is deleted. The loader has to run first for that, since a node needs a visible row to be
 * pointed at. Both database and tree are compared after a change, because the service must keep
 * the two in step.
 */
#include <gtest/gtest.h>

#include "editor/core/trees/db_object_service.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view_expand.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/tree_view_fake.h"
#include "foundation/authorization.h"

namespace lumen {
namespace {

using testing::DmDatabase;

// ---- TXnDragObject ---------------------------------------------------------

TEST(DragObjectTest, DestinationFollowsStartAndEnd) {
  // -1 stands for an unset index. With both set, the order decides: from 4 to 2 is upward, from 4
  // to 9 downward, and equal indexes mean a drop onto itself.
  struct Case {
    const char* name;
    int start, end;
    TXnDestPosition want;
  } cases[] = {
      {"both unset", -1, -1, TXnDestPosition::xndpNoAll},
      {"onto itself", 4, 4, TXnDestPosition::xndpConcur},
      {"no target", 4, -1, TXnDestPosition::xndpNoEnd},
      {"upward", 4, 2, TXnDestPosition::xndpStartEnd},
      {"downward", 4, 9, TXnDestPosition::xndpEndStart},
      {"no start", -1, 3, TXnDestPosition::xndpNoStart},
  };
  for (const Case& c : cases) {
    // A fresh object per case, so that an index from the case before cannot leak in.
    TXnDragObject drag;
    drag.SetStartIndex(c.start);
    drag.SetEndIndex(c.end);
    EXPECT_EQ(drag.DestPosition(), c.want) << c.name;
  }
}

TEST(DragObjectTest, SenderAndFrozenCursor) {
  TXnDragObject drag;
  EXPECT_EQ(drag.SenderIsSource(), TXnSourceIsSender::xnsisNostat);
  drag.SetSourceName("TVLinks");
  // One name is not enough for a verdict; the comparison starts once source and sender are both
  // set.
  EXPECT_EQ(drag.SenderIsSource(), TXnSourceIsSender::xnsisNostat);
  drag.SetSenderName("TVLinks");
  EXPECT_EQ(drag.SenderIsSource(), TXnSourceIsSender::xnsisTrue);
  drag.SetSenderName("TVPages");
  EXPECT_EQ(drag.SenderIsSource(), TXnSourceIsSender::xnsisFalse);

  drag.SetCursor(3, 40);
  drag.DataCursorFix = true;
  // While DataCursorFix is on, new positions are dropped, not queued: after it is switched off the
  // old 3, 40 would stay until the next SetCursor.
  drag.SetCursor(9, 90);
  EXPECT_EQ(drag.CursorX(), 3);
  EXPECT_EQ(drag.CursorY(), 40);
  drag.DataCursorFix = false;
  drag.SetCursor(9, 90);
  EXPECT_EQ(drag.CursorY(), 90);
}

// ---- TXnDBTreeViewExpand -----------------------------------------------------

class TreeExpandTest : public ::testing::Test {
 protected:
  TreeExpandTest() {
    expand_.TreeView = &tree_;
    expand_.XnRun = &d_.run;
    expand_.SetXnRunAlter(&d_.run_alt);
    // With the smart check on, a folder gets its placeholder child only if there is something
    // below it to load.
    expand_.SetSmartPseudo(true);
    adml_.SetXnRun(&d_.run);
    expand_.XnAdml = &adml_;
    site_ = d_.AddSite();
  }
  DmDatabase d_;
  TXnFakeTreeView tree_{"TVLinks"};
  TXnDBTreeViewExpand expand_;
  TXnAdml adml_;
  int site_ = 0;
};

TEST_F(TreeExpandTest, RootLevelShowsTheKindsRootFoldersWithExpandMarksWhereThereIsContent) {
  const int http = d_.AddRoot(site_, "HTTP", "weblinkhttp");
  const int ftp = d_.AddRoot(site_, "FTP", "weblinkftp");
  d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
  d_.AddRow("item", http, "http 1", "weblinkhttp", 1, 1);

  expand_.Expand(nullptr, site_, "weblink%", "", "");
  // The line with #0 is the placeholder, a child with empty text and id 0. HTTP has one because of
  // its item, FTP is empty and has none, and HTMLPAGES falls outside the weblink% pattern.
  EXPECT_EQ(tree_.Dump(), "HTTP #" + std::to_string(http) + "\n   #0\nFTP #" + std::to_string(ftp) + "\n");
  EXPECT_EQ(tree_.ImageIndex(tree_.TopLevel(0)), 0);
  EXPECT_EQ(tree_.UpdateDepth(), 0);

  TXnFakeTreeView inverted;
  expand_.TreeView = &inverted;
  expand_.InvertRootId = true;
  expand_.Expand(nullptr, site_, "weblinkftp", "", "");
  ASSERT_EQ(inverted.TopLevelCount(), 1);
  // With InvertRootId the node carries the negated row id, so code that looks the row up from the
  // node has to undo the sign.
  EXPECT_EQ(inverted.Data(inverted.TopLevel(0)), -ftp);
}

TEST_F(TreeExpandTest, NodeShowsFoldersThenItemsInQueueOrder) {
  const int root = d_.AddRoot(site_, "TEXT", "htmobjtext");
  const int item2 = d_.AddRow("item", root, "Text 2", "htmobjtext", 2, 2);
  const int items_only = d_.AddRow("folder", root, "Folder 3", "htmobjtext", 3, 3);
  const int empty = d_.AddRow("folder", root, "Folder 1", "htmobjtext", 1, 1);
  const int sub = d_.AddRow("item", items_only, "Text 1", "htmobjtext", 1, 1);
  // Same parent but another kind: the type filter must keep this row out.
  d_.AddRow("item", root, "Other kind", "htmobjimg", 4, 4);

  TXnTreeNode* node = tree_.AddChild(nullptr, "TEXT", root);
  adml_.GetAdmls(1);  // the administrator sees every context folder
  expand_.Expand(node, site_, "htmobjtext", "", "");
  // By position the rows run Folder 1, Text 2, Folder 3. Folders are listed before items, so Text
  // 2 moves to the end. Folder 3 carries a placeholder for its Text 1, while Folder 1 is empty.
  EXPECT_EQ(tree_.Dump(), "TEXT #" + std::to_string(root) + "\n  Folder 1 #" + std::to_string(empty) +
                              "\n  Folder 3 #" + std::to_string(items_only) + "\n     #0\n  Text 2 #" +
                              std::to_string(item2) + "\n");
  // Items are drawn with image 2, folders with image 0.
  EXPECT_EQ(tree_.ImageIndex(tree_.Find({"TEXT", "Text 2"})), 2);

  // Without the smart check every folder gets its mark.
  tree_.Clear();
  expand_.SetSmartPseudo(false);
  node = tree_.AddChild(nullptr, "TEXT", root);
  expand_.Expand(node, site_, "htmobjtext", "", "");
  EXPECT_TRUE(tree_.HasPlaceholder(tree_.Find({"TEXT", "Folder 1"})));
  (void)sub;
}

TEST_F(TreeExpandTest, ContextFoldersShowOnlyForUsersWhoHoldTheContext) {
  const int root = d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
  const int open = d_.AddRow("folder", root, "Open", "htmlpage", 1, 1);
  const int bound = d_.AddRow("folder", root, "Bound", "htmlpage", 2, 2);
  // Ties the folder to context 7. The user gets a link to the same context further down, and the
  // match of the two opens the folder.
  d_.AddLink("itemcontx", 7, bound);
  d_.db.Exec("INSERT INTO adml (label,fkr,fke,priv,stat) VALUES ('Connection',0,2,'authent','y')");
  adml_.GetAdmls(2);

  // Rebuilds the tree from nothing on each call, so node pointers from an earlier call must not be
  // kept.
  auto shown = [&] {
    tree_.Clear();
    TXnTreeNode* node = tree_.AddChild(nullptr, "HTMLPAGES", root);
    expand_.Expand(node, site_, "htmlpage", "", "");
    std::vector<std::string> names;
    for (int i = 0; i < tree_.ChildCount(node); ++i) names.push_back(tree_.Text(tree_.Child(node, i)));
    return names;
  };
  // A folder bound to no context is as closed as one bound to a context the
  // user does not hold.
  EXPECT_EQ(shown(), std::vector<std::string>{});
  // A one-time pass: the next expansion shows both folders and switches the flag off again, so it
  // has to be set before each use.
  expand_.TempAllow = true;
  EXPECT_EQ(shown(), (std::vector<std::string>{"Open", "Bound"}));
  EXPECT_FALSE(expand_.TempAllow);
  // This takes effect without another GetAdmls, so the user's contexts are looked up during the
  // expansion. The right added below is followed by a reload.
  d_.AddLink("usercontx", 7, 2);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Bound"}));
  d_.db.Exec("INSERT INTO adml (label,fkr,fke,priv,stat) VALUES ('Contexts',0,2,'sitecontx','y')");
  adml_.GetAdmls(2);
  // The sitecontx right opens folders regardless of context links, even Open, which has none.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Open", "Bound"}));
  (void)open;
}

// ---- TXnDbObjectService ------------------------------------------------------

class ObjectServiceTest : public ::testing::Test {
 protected:
  ObjectServiceTest() {
    service_.XnRun = &d_.run;
    service_.XnUsed = &d_.used;
    service_.XnDragObject = &drag_;
    // Each entry names a table and the column holding the id of the deleted object, here
    // blb.id_fk_rtree and used.uid.
    service_.DeleteTables = {"blb=id_fk_rtree", "used=uid"};
    site_ = d_.AddSite();
    service_.SetRootIndex(site_);
    expand_.TreeView = &tree_;
    // No XnAdml is set on this loader, and the tests below expect htmlpage folders to show without
    // any context link.
    expand_.XnRun = &d_.run;
    expand_.SetXnRunAlter(&d_.run_alt);
    expand_.SetSmartPseudo(true);
  }
  // For a null node the cursor goes to y = 10000, far below the few rows of these trees, which
  // counts as empty space.
  void PointAt(TXnTreeNode* node) { drag_.SetCursor(5, node ? tree_.RowY(node) : 10000); }
  void Fill(const std::string& type) {
    tree_.Clear();
    expand_.Expand(nullptr, site_, type, "", "");
  }
  void Open(TXnTreeNode* node, const std::string& type) {
    // The placeholder goes before the real rows are loaded. Expanding afterwards gives the
    // children rows, without which PointAt could not aim at them.
    tree_.DeleteChildren(node);
    expand_.Expand(node, site_, type, "", "");
    tree_.SetExpanded(node, true);
  }

  DmDatabase d_;
  TXnFakeTreeView tree_{"TVPages"};
  TXnDragObject drag_;
  TXnDbObjectService service_;
  TXnDBTreeViewExpand expand_;
  int site_ = 0;
};

TEST_F(ObjectServiceTest, FirstObjectOfAKindCreatesItsRootFolder) {
  PointAt(nullptr);
  const int id = service_.NewObject(TXnObjectKind::xnokItem, "htmlpage", "HTMLPAGES", "Page ", tree_);
  ASSERT_GT(id, 0);
  // One call stores two rows, the item and the root folder that was lacking.
  EXPECT_EQ(d_.Count("rtree", "type = 'htmlpage'"), 2);
  const auto row = d_.Row(id);
  // The parent id is not known beforehand, so row[1] is compared with itself here and checked by
  // reading that parent next.
  EXPECT_EQ(row, (std::vector<std::string>{"item", row[1], "Page 1", "htmlpage", "1", "1", "1"}));
  EXPECT_EQ(d_.Row(std::stoi(row[1])),
            (std::vector<std::string>{"folder", std::to_string(site_), "HTMLPAGES", "htmlpage", "0", "1", "1"}));
  EXPECT_EQ(tree_.Dump(), "HTMLPAGES #" + row[1] + "\n  Page 1 #" + std::to_string(id) + "\n");

  // The second one, with the cursor on empty space, joins the same root.
  const int second = service_.NewObject(TXnObjectKind::xnokItem, "htmlpage", "HTMLPAGES", "Page ", tree_);
  EXPECT_EQ(d_.Row(second)[2], "Page 2");
  // Page 2 reused the root: a second row at level 0 would mean a duplicate root folder.
  EXPECT_EQ(d_.Count("rtree", "type = 'htmlpage' and level = 0"), 1);
}

TEST_F(ObjectServiceTest, ItemUnderTheCursorGetsItsNewSiblingAndFolderGetsAChild) {
  const int root = d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
  const int folder = d_.AddRow("folder", root, "Folder 1", "htmlpage", 1, 1);
  d_.AddRow("item", root, "Page 5", "htmlpage", 2, 5);
  Fill("htmlpage");
  Open(tree_.TopLevel(0), "htmlpage");

  PointAt(tree_.Find({"HTMLPAGES", "Page 5"}));
  const int next = service_.NewObject(TXnObjectKind::xnokItem, "htmlpage", "HTMLPAGES", "Page ", tree_);
  // The sibling hangs on Page 5's parent, not on Page 5. Both counters go one past its 2 and 5,
  // giving 3 and 6, and the name takes the second: Page 6.
  EXPECT_EQ(d_.Row(next), (std::vector<std::string>{"item", std::to_string(root), "Page 6", "htmlpage", "3", "6", "1"}));
  EXPECT_NE(tree_.Find({"HTMLPAGES", "Page 6"}), nullptr);

  PointAt(tree_.Find({"HTMLPAGES", "Folder 1"}));
  const int sub = service_.NewObject(TXnObjectKind::xnokFolder, "htmlpage", "", "Folder ", tree_);
  // Numbering starts anew below each parent, so the first folder inside Folder 1 is again called
  // Folder 1.
  EXPECT_EQ(d_.Row(sub), (std::vector<std::string>{"folder", std::to_string(folder), "Folder 1", "htmlpage", "1", "1", "1"}));
  TXnTreeNode* node = tree_.Find({"HTMLPAGES", "Folder 1", "Folder 1"});
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(tree_.ImageIndex(node), 0);
}

TEST_F(ObjectServiceTest, NamesWithQuotesAreStoredAsGiven) {
  PointAt(nullptr);
  const int id = service_.NewObject(TXnObjectKind::xnokItem, "htmobjtext", "TEXT's", "O'Brien ", tree_);
  // The apostrophes must survive the SQL statement unchanged and undoubled, in the item's name and
  // in that of the root folder made along with it.
  EXPECT_EQ(d_.Row(id)[2], "O'Brien 1");
  EXPECT_EQ(d_.Row(std::stoi(d_.Row(id)[1]))[2], "TEXT's");
}

TEST_F(ObjectServiceTest, DeletingACollapsedFolderRemovesItsWholeSubtree) {
  const int root = d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
  const int keep = d_.AddRow("item", root, "Keep", "htmlpage", 1, 1);
  const int folder = d_.AddRow("folder", root, "Folder 2", "htmlpage", 2, 2);
  const int inner = d_.AddRow("folder", folder, "Folder 1", "htmlpage", 1, 1);
  const int page = d_.AddRow("item", inner, "Page 1", "htmlpage", 1, 1);
  d_.AddPart(page, "htmlpage", "<name>x</name>");
  d_.AddPart(folder, "htmlpage", "y");
  // These links hold the page once as the last and once as the middle argument, so both sides of a
  // link are covered by the deletion.
  d_.AddLink("textpage", 99, page);  // the page uses a text
  d_.AddLink("menujpage", page, 98);  // a menu uses the page
  d_.AddLink("textpage", 99, keep);
  Fill("htmlpage");
  Open(tree_.TopLevel(0), "htmlpage");  // Folder 2 stays collapsed

  // -1 cannot be a real count, so a handler that was not called would show.
  int asked_count = -1;
  std::vector<std::string> asked_ids;
  // The stop flag is left as it came, which lets the deletion go on.
  service_.OnEmptyFolder = [&](TXnDbObjectService&, int count, bool&) { asked_count = count; };
  service_.OnObjectUse = [&](TXnDbObjectService&, const std::vector<std::string>& ids, bool&) { asked_ids = ids; };
  PointAt(tree_.Find({"HTMLPAGES", "Folder 2"}));
  ASSERT_TRUE(service_.DeleteObject(tree_));

  // The folder question counts 1, although two rows lie beneath Folder 2: its direct child Folder
  // 1 and the page inside that.
  EXPECT_EQ(asked_count, 1);
  // The ids start with the folder itself and go down. Inner rows were not loaded into the tree, so
  // they must come from the database.
  EXPECT_EQ(asked_ids, (std::vector<std::string>{std::to_string(folder), std::to_string(inner), std::to_string(page)}));
  // No orphan is left: every remaining row hangs on a row that exists.
  EXPECT_EQ(d_.Count("rtree", "id_fk_rtree <> 0 and type <> 'site' and id_fk_rtree not in (select id from rtree)"), 0);
  EXPECT_EQ(d_.Count("rtree", "id in (" + std::to_string(folder) + "," + std::to_string(inner) + "," +
                                  std::to_string(page) + ")"),
            0);
  EXPECT_EQ(d_.Count("blb"), 0);
  // Of the three links, the one to Keep stays; both links of the deleted page are gone.
  EXPECT_EQ(d_.Count("used"), 1);
  EXPECT_EQ(d_.Count("rtree", "id = " + std::to_string(root)), 1);
  EXPECT_EQ(tree_.Dump(), "HTMLPAGES #" + std::to_string(root) + "\n  Keep #" + std::to_string(keep) + "\n");
}

TEST_F(ObjectServiceTest, DeletingTheOnlyObjectRemovesTheRootFolder) {
  const int root = d_.AddRoot(site_, "IMAGE", "htmobjimg");
  d_.AddRow("item", root, "Image 1", "htmobjimg", 1, 1);
  Fill("htmobjimg");
  Open(tree_.TopLevel(0), "htmobjimg");
  PointAt(tree_.Find({"IMAGE", "Image 1"}));
  ASSERT_TRUE(service_.DeleteObject(tree_));
  // With its last object gone the root folder is removed too, from the table and from the tree.
  EXPECT_EQ(d_.Count("rtree", "type = 'htmobjimg'"), 0);
  EXPECT_EQ(tree_.Count(), 0);
}

TEST_F(ObjectServiceTest, StoppedOrImpossibleDeletionsChangeNothing) {
  const int root = d_.AddRoot(site_, "TEXT", "htmobjtext");
  const int folder = d_.AddRow("folder", root, "Folder 1", "htmobjtext", 1, 1);
  d_.AddRow("item", folder, "Text 1", "htmobjtext", 1, 1);
  // Without a link there would be no use to ask about, and the second case could not stop the
  // deletion.
  d_.AddLink("textpage", folder, 50);
  Fill("htmobjtext");
  Open(tree_.TopLevel(0), "htmobjtext");
  const std::string before = tree_.Dump();

  // The node pointers are taken once and used across the cases. That works only because a refused
  // deletion leaves the tree as it is.
  struct Case {
    const char* name;
    bool stop_empty, stop_use;
    TXnTreeNode* at;
  } cases[] = {
      {"no to the folder question", true, false, tree_.Find({"TEXT", "Folder 1"})},
      {"no to the use question", false, true, tree_.Find({"TEXT", "Folder 1"})},
      {"a root folder", false, false, tree_.TopLevel(0)},
      {"empty space", false, false, nullptr},
  };
  for (const Case& c : cases) {
    service_.OnEmptyFolder = [&](TXnDbObjectService&, int, bool& stop) { stop = c.stop_empty; };
    service_.OnObjectUse = [&](TXnDbObjectService&, const std::vector<std::string>&, bool& stop) {
      stop = c.stop_use;
    };
    PointAt(c.at);
    EXPECT_FALSE(service_.DeleteObject(tree_)) << c.name;
    // The four rows are the site, the root folder, Folder 1 and Text 1.
    EXPECT_EQ(d_.Count("rtree"), 4) << c.name;
    EXPECT_EQ(d_.Count("used"), 1) << c.name;
    EXPECT_EQ(tree_.Dump(), before) << c.name;
  }
}

TEST(ObjectServiceSettingsTest, LabelsAndRootIndexKeepTheirRules) {
  TXnDbObjectService s;
  // The service has no database attached, so NewObject answers -1 instead of an id. The temporary
  // tree lives until the end of the statement.
  EXPECT_EQ(s.NewObject(TXnObjectKind::xnokItem, "htmlpage", "X", "Y", *std::make_unique<TXnFakeTreeView>()), -1);
  s.SetDBIdentFolder("item");
  // Folder and item labels must differ, or the two kinds of rows could not be told apart, so the
  // item's label is refused and the old one stays. An empty label is refused likewise.
  EXPECT_EQ(s.DBIdentFolder(), "folder");
  s.SetDBIdentItem("");
  EXPECT_EQ(s.DBIdentItem(), "item");
  s.SetDBIdentItem("leaf");
  EXPECT_EQ(s.DBIdentItem(), "leaf");
  s.SetRootIndex(-7);
  // Negative values other than -1 collapse to -1.
  EXPECT_EQ(s.RootIndex(), -1);
}

}  // namespace
}  // namespace lumen
