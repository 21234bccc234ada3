/*
 * Runs the style commands of the data module against a local database, a fake chooser window and
 * fake controls. The commands read and write rows of the object tree, keep the class list of the
 * style set selected last, and fill combo boxes from that list. Selecting a set therefore has to
 * come before filling a combo. The chooser is reached through an interface, so the tests can
 * follow its calls without a window.
 */
#include "editor/core/module/css_commands.h"

#include <gtest/gtest.h>

#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_context.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/list_control_fake.h"
#include "editor/testing/tree_view_fake.h"
#include "foundation/blob_exchange.h"
#include "foundation/tag_utils.h"

namespace lumen {
namespace {

// Records the calls in order. The selected id starts at 99, so a later -1 proves that a command
// wrote it.
class FakeChooser : public TXnCssChooser {
 public:
  TXnTreeView& Tree() override { return tree; }
  void SetSelectedStyleId(int id) override { selected = id; }
  void ApplyStyleToPage() override { calls.push_back("apply"); }
  void SaveSettings() override { calls.push_back("save settings"); }
  void Close() override { calls.push_back("close"); }
  TXnFakeTreeView tree{"TVCSS"};
  int selected = 99;
  std::vector<std::string> calls;
};

class CssCommandsTest : public ::testing::Test, protected testing::DmModule {
 protected:
  // The context comes from the module base class, which is constructed before this member.
  TDmCssCommands css_{ctx_, nullptr};
};

TEST_F(CssCommandsTest, AStyleObjectIsMadeOnlyUnderASite) {
  // No site exists yet, so there is no parent for the folder and no row may appear.
  css_.ACreateIfNoTabStyle();
  EXPECT_EQ(d_.Count("rtree"), 0);
  const int site = d_.AddSite();
  css_.ACreateIfNoTabStyle();
  css_.ACreateIfNoTabStyle();  // once is enough
  auto rows = d_.db.Query("SELECT label,id_fk_rtree,name,type,sst,level,queue,vers FROM rtree WHERE type = 'htmobjcss' "
                          "ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"folder", std::to_string(site), "CSS STYLES", "htmobjcss", "0001", "0",
                                               "1", "1"}));
  // The item hangs under the new folder, one level below it, and not directly under the site.
  const std::string folder = d_.db.Scalar("SELECT id FROM rtree WHERE name = 'CSS STYLES'");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"item", folder, "Css Styles 1", "htmobjcss", "", "1", "1", "1"}));
}

TEST_F(CssCommandsTest, ClassListsKeepOnlyClassSelectors) {
  const int style = d_.AddRow("item", 1, "Main", "htmobjcss", 1, 1);
  d_.AddPart(style, "htmobjcss", "<css count=\\\"3\\\" c0=\\\".head\\\" c1=\\\"p\\\" c2=\\\".foot\\\"></css>");
  EXPECT_EQ(css_.SelectCssClassList(style), "Main");
  // The current list still holds the tag selector p. It is dropped, and the leading dot removed,
  // only when the combo is filled.
  EXPECT_EQ(css_.CurrentCssClass(), (std::vector<std::string>{".head", "p", ".foot"}));
  TXnFakeListControl combo;
  css_.SetClassListComboBox(combo, true);
  ASSERT_EQ(combo.Count(), 3);
  EXPECT_EQ(combo.Text(0), "--NoStyle--");
  EXPECT_EQ(combo.Text(1), "head");
  EXPECT_EQ(combo.Text(2), "foot");
  EXPECT_EQ(combo.ItemIndex(), 0);
  TDmCssCommands::SetDataCss(combo, "foot");
  EXPECT_EQ(combo.ItemIndex(), 2);
  // A name that is not in the combo falls back to the first entry, the one for no style.
  TDmCssCommands::SetDataCss(combo, "none");
  EXPECT_EQ(combo.ItemIndex(), 0);
  css_.SetClassListComboBox(combo, false);
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(css_.SelectCssClassList(9999), "");
}

TEST_F(CssCommandsTest, ASetWithoutClassesLeavesNoneOfThePreviousSet) {
  const int style = d_.AddRow("item", 1, "Main", "htmobjcss", 1, 1);
  d_.AddPart(style, "htmobjcss", "<css count=\\\"1\\\" c0=\\\".head\\\"></css>");
  const int empty = d_.AddRow("item", 1, "Empty", "htmobjcss", 1, 2);
  const int bare = d_.AddRow("item", 1, "Bare", "htmobjcss", 1, 3);
  d_.AddPart(bare, "htmobjcss", "<head><fontstyle /></head>");
  // A set with no parts, one with parts but no class list, one that is gone.
  for (const int next : {empty, bare, 9999}) {
    SCOPED_TRACE(next);
    // Loading the full set again in each round matters: after the first round the list is empty,
    // and the later cases would pass without clearing anything.
    ASSERT_EQ(css_.SelectCssClassList(style), "Main");
    ASSERT_EQ(css_.CurrentCssClass().size(), 1u);
    css_.SelectCssClassList(next);
    EXPECT_TRUE(css_.CurrentCssClass().empty());
    TXnFakeListControl combo;
    css_.SetClassListComboBox(combo, true);
    // Only the entry for no style is left.
    EXPECT_EQ(combo.Count(), 1);
  }
}

TEST_F(CssCommandsTest, EditOpensStylesAndSavesRenamedFolders) {
  const int root = d_.AddRow("folder", 1, "CSS STYLES", "htmobjcss", 0, 1, "0001");
  const int folder = d_.AddRow("folder", root, "Folder 1", "htmobjcss", 1, 1);
  const int style = d_.AddRow("item", root, "Site", "htmobjcss", 2, 2);
  FakeChooser chooser;
  // The nodes carry the row ids, which lead the command from the selected node to its database
  // row.
  TXnTreeNode* r = chooser.tree.AddChild(nullptr, "CSS STYLES", root);
  TXnTreeNode* f = chooser.tree.AddChild(r, "Folder 1", folder);
  chooser.tree.SetImages(f, 0, 0, 0);
  TXnTreeNode* s = chooser.tree.AddChild(r, "Site", style);
  chooser.tree.SetImages(s, 2, 2, 2);

  std::string edited;
  auto edit = [&](int id, const std::string& name) { edited = std::to_string(id) + " " + name; };
  // The quote in the new name would end an SQL string early if it were not escaped.
  auto rename = [](std::string& name) {
    name = "O'Reilly styles";
    return true;
  };
  chooser.tree.Select(s);
  css_.AEditStyle(chooser, edit, rename);
  EXPECT_EQ(edited, std::to_string(style) + " Site");
  EXPECT_EQ(chooser.selected, style);

  // A folder takes the rename path: the tree and the row both change, and the chooser is left with
  // no selected style.
  chooser.tree.Select(f);
  css_.AEditStyle(chooser, edit, rename);
  EXPECT_EQ(chooser.tree.Text(f), "O'Reilly styles");
  EXPECT_EQ(d_.Row(folder)[2], "O'Reilly styles");
  EXPECT_EQ(chooser.selected, -1);

  // The root folder keeps its name even though the rename callback would accept, and the delete
  // action is switched off.
  chooser.tree.Select(r);
  css_.AEditStyle(chooser, edit, rename);
  EXPECT_FALSE(am_.Get("ADeleteStyle").Enabled());
  EXPECT_EQ(d_.Row(root)[2], "CSS STYLES");
}

TEST_F(CssCommandsTest, ChooserCommands) {
  std::vector<int> cleared;
  ctx_.ClearStatus = [&](int i) { cleared.push_back(i); };
  css_.BindActions();
  EXPECT_TRUE(am_.Execute("ACssStyleDone"));  // no chooser open: only the status
  FakeChooser chooser;
  css_.Chooser = &chooser;
  EXPECT_TRUE(am_.Execute("ACssStyleApply"));
  EXPECT_TRUE(am_.Execute("ACssStyleDone"));
  // The settings are saved before the window closes. Apply leaves the status alone, so two Done
  // calls clear field 15 twice.
  EXPECT_EQ(chooser.calls, (std::vector<std::string>{"apply", "save settings", "close"}));
  EXPECT_EQ(cleared, (std::vector<int>{15, 15}));
}

}  // namespace
}  // namespace lumen
