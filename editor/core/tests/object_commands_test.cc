/*
 * Tests the commands that create, delete and drag objects: a mouse press on a fake tree chooses
 * the node, an action or drag call runs the command, and the result is read back from the database
 * and the tree. The fixture wires commands, object service and tree expander to one database and
 * one drag object, so a command works on the node of the last press. Service callbacks lead back
 * into the commands, where a question answered with No stops the deletion. A second fixture adds a
 * folder tree for the drag rules.
 */
#include "editor/core/module/object_commands.h"

#include <gtest/gtest.h>

#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/trees/db_object_service.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view_expand.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/scripted_prompt.h"
#include "editor/testing/tree_view_fake.h"
#include "foundation/authorization.h"

namespace lumen {
namespace {

// The database, context, prompts, warnings, rights and actions come from the DmModule base. Bases
// are constructed before members, which cmds_{ctx_} depends on.
class ObjectCommandsTest : public ::testing::Test, protected testing::DmModule {
 protected:
  ObjectCommandsTest() {
    service_.XnRun = &d_.run;
    service_.XnUsed = &d_.used;
    service_.XnDragObject = &drag_;
    // Each entry pairs a table with the column that refers to the deleted object. The delete test
    // relies on the second one to empty used.
    service_.DeleteTables = {"blb=id_fk_rtree", "used=uid"};
    service_.OnEmptyFolder = [this](TXnDbObjectService&, int count, bool& stop) { cmds_.OnEmptyFolder(count, stop); };
    service_.OnObjectUse = [this](TXnDbObjectService&, const std::vector<std::string>& ids, bool& stop) {
      cmds_.OnObjectUse(ids, stop);
    };
    expand_.TreeView = &tree_;
    expand_.XnRun = &d_.run;
    expand_.SetXnRunAlter(&d_.run_alt);
    expand_.SetSmartPseudo(true);
    expand_.XnAdml = &adml_;
    ctx_.XnDbObjectService = &service_;
    ctx_.XnDragObject = &drag_;
    ctx_.Trees["TVPages"] = &tree_;
    // Counts the closings of the shown frame. A false result means that the frame cannot be left,
    // and the deletion must then stop before it touches a row.
    ctx_.DeleteCurrentFrame = [this] {
      ++frames_closed_;
      return frame_leaves_;
    };
    cmds_.BindActions();
    am_.SetHandler("AMPref", [this] { ++preferences_; });
  }
  void Fill(const std::string& type) {
    tree_.Clear();
    expand_.Expand(nullptr, ctx_.currentSiteNum, type, "", "");
  }
  void Open(TXnTreeNode* node, const std::string& type) {
    // Clears what is below the node first, a placeholder or earlier children, so that Expand does
    // not add to it.
    tree_.DeleteChildren(node);
    expand_.Expand(node, ctx_.currentSiteNum, type, "", "");
    tree_.SetExpanded(node, true);
  }
  void Click(TXnTreeNode* node, bool alt = false) {
    // A null node means a press far below the rows, on empty space. DragTo does the same, so a
    // path that Find does not know becomes a drop on nothing.
    cmds_.MouseDown(tree_, true, alt, 5, node ? tree_.RowY(node) : 10000);
  }
  bool DragTo(TXnTreeNode* node) { return cmds_.DragOver(tree_, tree_, 5, node ? tree_.RowY(node) : 10000); }

  TXnFakeTreeView tree_{"TVPages"};
  TXnDragObject drag_;
  TXnDbObjectService service_;
  TXnDBTreeViewExpand expand_;
  TDmObjectCommands cmds_{ctx_};
  int frames_closed_ = 0;
  bool frame_leaves_ = true;  // false: the frame's save on leaving did not complete
  int preferences_ = 0;
};

TEST_F(ObjectCommandsTest, NewObjectWithoutASiteOffersToCreateIt) {
  prompt_.Answer(kIdYes);
  prompt_.Answer(kIdNo);
  EXPECT_TRUE(am_.Execute("ANewHtmlPage"));
  EXPECT_TRUE(am_.Execute("ANewHtmlPage"));
  ASSERT_EQ(prompt_.Asked().size(), 2u);
  EXPECT_EQ(prompt_.Asked()[0].text, "Site does not exist!\nCreate?");
  EXPECT_EQ(prompt_.Asked()[0].caption, "Warning");
  // The Yes alone leads to the preferences. Execute returned true both times: it tells that the
  // command ran, not that an object was made.
  EXPECT_EQ(preferences_, 1);
  EXPECT_EQ(d_.Count("rtree"), 0);
}

TEST_F(ObjectCommandsTest, NewCommandsNameObjectsByTheirKind) {
  ctx_.currentSiteNum = d_.AddSite();
  Click(nullptr);
  EXPECT_TRUE(am_.Execute("ANewHtmlPage"));
  EXPECT_EQ(tree_.Dump().substr(0, 10), "HTMLPAGES ");
  EXPECT_EQ(d_.Count("rtree", "name = 'Page 1' and type = 'htmlpage' and label = 'item'"), 1);

  // "New Folder" needs a folder under the mouse.
  EXPECT_TRUE(am_.Execute("ANewHtmlPageFolder"));
  Click(tree_.Find({"HTMLPAGES", "Page 1"}));
  EXPECT_TRUE(am_.Execute("ANewHtmlPageFolder"));
  // This one folder row is the root HTMLPAGES; the attempts over empty space and over a page added
  // none.
  EXPECT_EQ(d_.Count("rtree", "label = 'folder'"), 1);
  Click(tree_.Find({"HTMLPAGES"}));
  EXPECT_TRUE(am_.Execute("ANewHtmlPageFolder"));
  // The number follows the position, not the count of folders: Page 1 holds level 1, so the first
  // folder inside the root is Folder 2.
  EXPECT_EQ(d_.Count("rtree", "label = 'folder' and name = 'Folder 2' and level = 2"), 1);
}

TEST_F(ObjectCommandsTest, DeleteAsksAboutContentAndUseThenClosesTheFrame) {
  ctx_.currentSiteNum = d_.AddSite();
  const int root = d_.AddRoot(ctx_.currentSiteNum, "HTMLPAGES", "htmlpage");
  const int folder = d_.AddRow("folder", root, "Folder 1", "htmlpage", 1, 1);
  const int page = d_.AddRow("item", folder, "Page 1", "htmlpage", 1, 1);
  d_.AddRow("item", root, "Page 2", "htmlpage", 2, 2);
  // The link is on the page, not on the folder to be deleted, so the use question has to take in
  // the folder's content.
  d_.AddLink("menujpage", page, 77);
  Fill("htmlpage");
  Open(tree_.TopLevel(0), "htmlpage");
  warn_.SetModif(xnmiHtmlPage, true);

  // No to the content question: nothing happens.
  prompt_.Answer(kIdNo);  // the unsaved page, asked on the mouse-down
  Click(tree_.Find({"HTMLPAGES", "Folder 1"}));
  prompt_.Answer(kIdNo);
  EXPECT_TRUE(am_.Execute("ADeleteHtmlPage"));
  // Five rows: the site, the root, the folder and two pages. Deleting the folder takes its page
  // along and leaves three.
  EXPECT_EQ(d_.Count("rtree"), 5);
  EXPECT_EQ(frames_closed_, 0);

  // Yes to the content, No to the use question: still nothing.
  prompt_.Answer(kIdYes);
  prompt_.Answer(kIdNo);
  EXPECT_TRUE(am_.Execute("ADeleteHtmlPage"));
  EXPECT_EQ(d_.Count("rtree"), 5);
  EXPECT_EQ(prompt_.Asked().back().text, "Deleted objects are used\nothers objects\nContinue removing?");

  // Yes to the content while the frame shown can not be left (its save did
  // not complete): nothing is deleted either.
  frame_leaves_ = false;
  prompt_.Answer(kIdYes);
  EXPECT_TRUE(am_.Execute("ADeleteHtmlPage"));
  EXPECT_EQ(d_.Count("rtree"), 5);
  frame_leaves_ = true;

  prompt_.Answer(kIdYes);
  prompt_.Answer(kIdYes);
  EXPECT_TRUE(am_.Execute("ADeleteHtmlPage"));
  EXPECT_EQ(d_.Count("rtree"), 3);
  EXPECT_EQ(d_.Count("used"), 0);
  // Yes to the content question closes the frame at once (three times so
  // far), and the deletion closes it again.
  EXPECT_EQ(frames_closed_, 4);
  EXPECT_FALSE(warn_.ModifItems().GetItem(xnmiHtmlPage).Modif);
  EXPECT_EQ(prompt_.Unused(), 0u);

  // A disabled delete command refuses to run.
  am_.Get("ADeleteHtmlPage").SetEnabled(false);
  Click(tree_.Find({"HTMLPAGES", "Page 2"}));
  // False, unlike the cancelled deletions above, because here the command does not run at all.
  EXPECT_FALSE(am_.Execute("ADeleteHtmlPage"));
  EXPECT_EQ(d_.Count("rtree"), 3);
}

class DragTest : public ObjectCommandsTest {
 protected:
  DragTest() {
    ctx_.currentSiteNum = d_.AddSite();
    // HTMLPAGES: A (holding x, y, z), B (holding b1), page p; TEXT: T.
    root_ = d_.AddRoot(ctx_.currentSiteNum, "HTMLPAGES", "htmlpage");
    a_ = d_.AddRow("folder", root_, "A", "htmlpage", 1, 1);
    for (int i = 1; i <= 3; ++i) d_.AddRow("item", a_, "p" + std::to_string(i), "htmlpage", i, i);
    b_ = d_.AddRow("folder", root_, "B", "htmlpage", 2, 2);
    b1_ = d_.AddRow("folder", b_, "b1", "htmlpage", 1, 1);
    d_.AddRow("item", b1_, "deep", "htmlpage", 1, 1);
    page_ = d_.AddRow("item", root_, "p", "htmlpage", 3, 3);
    other_root_ = d_.AddRoot(ctx_.currentSiteNum, "TEXT", "htmlpage");
    d_.AddRow("folder", other_root_, "T", "htmlpage", 1, 1);
    Fill("htmlpage");
    // A parent has to be opened before its child, since the child's node exists only once the
    // parent is filled. A stays closed, so its three items are not in the tree.
    Open(tree_.Find({"HTMLPAGES"}), "htmlpage");
    Open(tree_.Find({"HTMLPAGES", "B"}), "htmlpage");
    Open(tree_.Find({"TEXT"}), "htmlpage");
  }
  int root_ = 0, a_ = 0, b_ = 0, b1_ = 0, page_ = 0, other_root_ = 0;
};

TEST_F(DragTest, DropRules) {
  struct Case {
    const char* name;
    std::vector<std::string> from, to;
    bool admin;
    bool accept;
  } cases[] = {
      {"into a sibling folder", {"HTMLPAGES", "B", "b1"}, {"HTMLPAGES", "A"}, true, true},
      {"onto itself", {"HTMLPAGES", "B"}, {"HTMLPAGES", "B"}, true, false},
      {"onto its own parent", {"HTMLPAGES", "B", "b1"}, {"HTMLPAGES", "B"}, true, false},
      {"into its own subtree", {"HTMLPAGES", "B"}, {"HTMLPAGES", "B", "b1"}, true, false},
      {"onto an item", {"HTMLPAGES", "A"}, {"HTMLPAGES", "p"}, true, false},
      {"into another root folder", {"HTMLPAGES", "p"}, {"TEXT", "T"}, true, false},
      {"empty space", {"HTMLPAGES", "p"}, {"nowhere"}, true, false},
      {"another context folder without the right", {"HTMLPAGES", "B", "b1"}, {"HTMLPAGES", "A"}, false, false},
  };
  // A new Alt-press starts the drag for each case. The first and the last case make the same move
  // and differ only in the rights loaded, so it is the rights that decide.
  for (const Case& c : cases) {
    adml_.GetAdmls(c.admin ? 1 : 5);
    Click(tree_.Find(c.from), true);
    EXPECT_EQ(DragTo(tree_.Find(c.to)), c.accept) << c.name;
  }
  // A folder bound to an access context stays where it is.
  adml_.GetAdmls(1);
  // With this link in place, A is refused even under the rights that allowed the first case.
  d_.AddLink("itemcontx", 3, a_);
  Click(tree_.Find({"HTMLPAGES", "A"}), true);
  EXPECT_FALSE(DragTo(tree_.Find({"HTMLPAGES", "B"})));
  // A drag from another tree is refused.
  TXnFakeTreeView other("TVLinks");
  Click(tree_.Find({"HTMLPAGES", "p"}), true);
  // The press was on tree_, so the sender's name is changed to make the drag look as if it began
  // in the other tree.
  drag_.SetSenderName("TVLinks");
  EXPECT_FALSE(cmds_.DragOver(other, tree_, 5, 1));
}

TEST_F(DragTest, DropMovesTheFolderWithItsSubtree) {
  Click(tree_.Find({"HTMLPAGES", "B"}), true);
  ASSERT_TRUE(DragTo(tree_.Find({"HTMLPAGES", "A"})));
  // The point y = 1 lies in the top row, not on A: the drop uses the target that the last
  // drag-over accepted.
  ASSERT_TRUE(cmds_.DragDrop(tree_, tree_, 5, 1));
  // A already holds three items, so B goes behind them and both of its position numbers become 4.
  EXPECT_EQ(d_.Row(b_), (std::vector<std::string>{"folder", std::to_string(a_), "B", "htmlpage", "4", "4", "1"}));
  EXPECT_EQ(tree_.Find({"HTMLPAGES", "B"}), nullptr);
  TXnTreeNode* moved = tree_.Find({"HTMLPAGES", "A", "B"});
  ASSERT_NE(moved, nullptr);
  // The moved node comes back with a placeholder instead of its children, to be filled when it is
  // opened.
  EXPECT_TRUE(tree_.HasPlaceholder(moved));
  EXPECT_FALSE(drag_.DataCursorFix);
  // Its content comes back from the database when it is opened.
  Open(moved, "htmlpage");
  EXPECT_NE(tree_.Find({"HTMLPAGES", "A", "B", "b1"}), nullptr);
  // The move gives a new parent to B's own row; the item "deep" still hangs under b1.
  EXPECT_EQ(d_.Count("rtree", "id_fk_rtree = " + std::to_string(b1_)), 1);

  // Without an accepted drag-over nothing is written.
  drag_.Accept = false;
  EXPECT_FALSE(cmds_.DragDrop(tree_, tree_, 5, 1));
}

}  // namespace
}  // namespace lumen
