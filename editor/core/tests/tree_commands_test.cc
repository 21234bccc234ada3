/*
 * Runs the tree, list, toggle and popup commands by action name against a test database and fake
 * controls. The fixture wires one context to the fakes, the parameter store, the drag object and
 * the action groups, then binds the command object's handlers to the actions. A command reads its
 * tree or list from that context, loads rows from the database and notes the result in the status
 * items, which later decide whether a tree is loaded again. Tool bands take a second path: toggles
 * write marks to an ini file, and restoring combines those marks with the user's rights.
 */
#include "editor/core/module/tree_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/status/status_control.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view_expand.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/list_control_fake.h"
#include "editor/testing/tree_view_fake.h"
#include "foundation/authorization.h"
#include "foundation/params_store.h"

namespace lumen {
namespace {

// The database, action list, rights and context come from the DmModule base, so they exist before
// the members here. trees_ is declared last because it is built from ctx_ and status_; it is also
// destroyed first.
class TreeCommandsTest : public ::testing::Test, protected testing::DmModule {
 protected:
  TreeCommandsTest() {
    expand_.XnRun = &d_.run;
    expand_.SetXnRunAlter(&d_.run_alt);
    expand_.SetSmartPseudo(true);
    expand_.XnAdml = &adml_;
    SetupDataModuleStatusItems(status_);
    BuildDmActionGroups(am_, groups_);
    // The database name is part of the file name, so fixtures with differently named databases do
    // not read each other's marks.
    ini_path_ = std::filesystem::temp_directory_path() / ("lumen_tree_commands_" + d_.db.name() + ".ini");
    ini_.SetIniFileCatalog(ini_path_.parent_path().string());
    ini_.SetIniFileName(ini_path_.filename().string());
    store_.SetCheckIniFile(&ini_);
    SetupDataModuleViewState(store_);
    ctx_.XnAEM = &groups_;
    ctx_.XnDBTreeViewExpand = &expand_;
    ctx_.XnDragObject = &drag_;
    ctx_.XnParamsStore = &store_;
    ctx_.Window = &window_;
    ctx_.Trees["TVLinks"] = &links_;
    ctx_.Trees["TVMeta"] = &meta_;
    ctx_.Lists["LBSearchTemplate"] = &templates_;
    // The tests run commands by name through am_, so the handlers must be bound before the first
    // Execute.
    trees_.BindActions();
    ctx_.currentSiteNum = d_.AddSite();
  }
  // A test that wrote no ini file is fine here: remove returns false for a missing path.
  ~TreeCommandsTest() override { std::filesystem::remove(ini_path_); }

  testing::FakeWindow window_;
  TXnDBTreeViewExpand expand_;
  TXnStatusControl status_;
  TXnActionEnableManage groups_;
  TXnDragObject drag_;
  std::filesystem::path ini_path_;
  TCheckIniFile ini_;
  TXnParamsStore store_;
  TXnFakeTreeView links_{"TVLinks"};
  TXnFakeTreeView meta_{"TVMeta"};
  TXnFakeListControl templates_{"LBSearchTemplate"};
  TDmTrees trees_{ctx_, status_};
};

TEST_F(TreeCommandsTest, ATreeIsFilledOnceUntilItsStatusIsReset) {
  const int http = d_.AddRoot(ctx_.currentSiteNum, "HTTP", "weblinkhttp");
  d_.AddRow("item", http, "http 1", "weblinkhttp", 1, 1);
  ASSERT_TRUE(am_.Execute("AFillTVLinks"));
  EXPECT_EQ(links_.TopLevelCount(), 1);
  EXPECT_EQ(links_.Selected(), links_.TopLevel(0));
  EXPECT_EQ(status_.StatusCollection().GetItem(xnsiTVLinks).Status(), xnisTrue);
  // Depth 0 means that each update begun on the tree was also ended.
  EXPECT_EQ(links_.UpdateDepth(), 0);

  // This row is in the database but must stay out of the tree until the status is cleared: the
  // filled mark makes the next command skip the load.
  d_.AddRoot(ctx_.currentSiteNum, "FTP", "weblinkftp");
  am_.Execute("AFillTVLinks");
  EXPECT_EQ(links_.TopLevelCount(), 1);  // not reloaded
  trees_.ClearStatusControl(xnsiTVLinks);
  am_.Execute("AFillTVLinks");
  EXPECT_EQ(links_.TopLevelCount(), 2);

  // An empty kind is marked filled but empty.
  am_.Execute("AFillTVMeta");
  EXPECT_EQ(status_.StatusCollection().GetItem(xnsiTVMeta).Status(), xnisFalse);
  trees_.ClearStatusControl(-1);  // ignored
  trees_.ClearStatusControl(69);
}

TEST_F(TreeCommandsTest, AFolderIsLoadedOnlyWhileItHoldsItsPlaceholder) {
  const int http = d_.AddRoot(ctx_.currentSiteNum, "HTTP", "weblinkhttp");
  d_.AddRow("item", http, "http 1", "weblinkhttp", 1, 1);
  am_.Execute("AFillTVLinks");
  TXnTreeNode* root = links_.TopLevel(0);
  trees_.ExpandTreeView(links_, root, false, "", "", "weblink%");
  // The item was inserted right after its root, so its id is expected to be http + 1.
  EXPECT_EQ(links_.Dump(), "HTTP #" + std::to_string(http) + "\n  http 1 #" + std::to_string(http + 1) + "\n");
  d_.AddRow("item", http, "http 2", "weblinkhttp", 2, 2);
  // The first expansion replaced the placeholder with a real child, so this one finds none and
  // does not query for http 2.
  trees_.ExpandTreeView(links_, root, false, "", "", "weblink%");
  EXPECT_EQ(links_.ChildCount(root), 1);  // kept
}

TEST_F(TreeCommandsTest, ListsReloadEveryTime) {
  d_.AddRow("item", 0, "Results", "searcht", 0, 0);
  am_.Execute("AFillListSearchTemplate");
  ASSERT_EQ(templates_.Count(), 1);
  EXPECT_EQ(templates_.Text(0), "Results");
  d_.AddRow("item", 0, "Short", "searcht", 0, 0);
  am_.Execute("AFillListSearchTemplate");
  EXPECT_EQ(templates_.Count(), 2);
  // The whole string has to be compared as one type value, which matches no row and empties the
  // list. If its quote ended the SQL literal, the condition would hold for rows of other types and
  // the count would not be 0.
  trees_.FillListBox(templates_, "searcht' or '1'='1");
  EXPECT_EQ(templates_.Count(), 0);
}

TEST_F(TreeCommandsTest, TogglesAndTheRestoredBands) {
  ASSERT_TRUE(am_.Execute("AToggleMeta"));
  EXPECT_TRUE(am_.Get("AToggleMeta").Checked());
  EXPECT_TRUE(window_.BandVisible("Meta"));
  am_.Execute("AToggleStat");
  am_.Execute("AToggleStat");
  EXPECT_FALSE(window_.BandVisible("Statistics"));
  // One entry for showing Meta, one for showing Statistics, and two for hiding it again: hiding
  // collapses the band before the bands are rearranged.
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"bands top", "bands top", "collapse Statistics", "bands top"}));

  // The ini file holds the marks by position: Param_4 is Meta.
  TXnParamsStore fresh;
  fresh.SetCheckIniFile(&ini_);
  SetupDataModuleViewState(fresh);
  // A second store on the same ini file sees the mark, so the toggle itself must have saved it;
  // the test makes no save call.
  fresh.GetStoreParameters();
  EXPECT_EQ(std::get<bool>(fresh.ParamItems().GetItem(xnvsToolsViewMeta).Value()), true);
  EXPECT_EQ(fresh.KeyName(xnvsToolsViewMeta), "Param_4");

  // An administrator gets the stored bands, every visible one collapsed.
  window_.calls.clear();
  window_.visible.clear();
  trees_.AGetToolsViewState();
  EXPECT_TRUE(window_.BandVisible("Meta"));
  EXPECT_FALSE(window_.BandVisible("Html Pages"));
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"collapse Meta", "bands top"}));

  // Another user: a tool right hides its band and its toggle; a band
  // without one keeps what it showed.
  d_.db.Exec("INSERT INTO adml (label,fkr,fke,priv,stat) VALUES ('x',0,3,'toolmeta','y')");
  adml_.GetAdmls(3);
  // Html Pages is shown here although its stored mark is off. That it stays shown proves the
  // stored marks are not applied to this user.
  window_.visible = {{"Meta", true}, {"Html Pages", true}};
  trees_.AGetToolsViewState();
  EXPECT_FALSE(window_.BandVisible("Meta"));
  EXPECT_FALSE(am_.Get("AToggleMeta").Enabled());
  EXPECT_TRUE(window_.BandVisible("Html Pages"));
}

TEST_F(TreeCommandsTest, PopupMenusFollowTheBranch) {
  const int keyw = d_.AddRoot(ctx_.currentSiteNum, "KEYWORDS", "htmetakeyw");
  const int folder = d_.AddRow("folder", keyw, "Folder 1", "htmetakeyw", 1, 1);
  d_.AddRow("item", folder, "Keywords 1", "htmetakeyw", 1, 1);
  am_.Execute("AFillTVMeta");
  trees_.ExpandTreeView(meta_, meta_.TopLevel(0), false, "", "", "htmeta%");
  // Folder 1 needs a visible row before RowY can give the cursor a place on it.
  meta_.SetExpanded(meta_.TopLevel(0), true);
  TXnPopupMenu* menu = trees_.MenuOfTree("TVMeta");
  ASSERT_NE(menu, nullptr);
  // Collects the enabled entries in the submenu of the second menu item, which offers the object
  // kinds.
  auto enabled_sub = [&] {
    std::vector<std::string> names;
    for (const auto& e : menu->Items[1].Items) {
      if (e.Enabled) names.push_back(e.Name);
    }
    return names;
  };

  drag_.SetSourceName("TVMeta");
  drag_.SetCursor(5, meta_.RowY(meta_.Find({"KEYWORDS", "Folder 1"})));
  am_.Execute("APopUpObjects");
  // Inside a branch the menu is narrowed to that branch's own kind; over empty space further down,
  // all four kinds are open.
  EXPECT_EQ(enabled_sub(), std::vector<std::string>{"htmetakeyw"});
  EXPECT_TRUE(am_.Get("ANewMetaFolder").Enabled());
  EXPECT_TRUE(am_.Get("ADeleteMeta").Enabled());

  drag_.SetCursor(5, meta_.RowY(meta_.TopLevel(0)));
  am_.Execute("APopUpObjects");
  EXPECT_FALSE(am_.Get("ADeleteMeta").Enabled());  // a root folder stays

  drag_.SetCursor(5, 5000);  // empty space
  am_.Execute("APopUpObjects");
  EXPECT_EQ(enabled_sub().size(), 4u);
  EXPECT_FALSE(am_.Get("ANewMetaFolder").Enabled());
  EXPECT_FALSE(am_.Get("ADeleteMeta").Enabled());
}

TEST_F(TreeCommandsTest, RenamingTheSelectedNode) {
  const int http = d_.AddRoot(ctx_.currentSiteNum, "HTTP", "weblinkhttp");
  d_.AddRow("item", http, "old", "weblinkhttp", 1, 1);
  am_.Execute("AFillTVLinks");
  trees_.ExpandTreeView(links_, links_.TopLevel(0), false, "", "", "weblink%");
  ctx_.TreeView = &links_;
  // Rows count from 0 across the whole tree, so HTTP is 0 and old is 1. Index 5 below lies past
  // the last row and must change nothing.
  ctx_.CurrentTreeAbsoluteIndex = 1;
  trees_.ChangeTVItemName("new");
  EXPECT_NE(links_.Find({"HTTP", "new"}), nullptr);
  ctx_.CurrentTreeAbsoluteIndex = 5;
  trees_.ChangeTVItemName("ignored");
  EXPECT_NE(links_.Find({"HTTP", "new"}), nullptr);
}

}  // namespace
}  // namespace lumen
