/*
 * Runs the menu and site structure commands by action name against a test database, with fake
 * trees, drop-down lists, item frames and scripted answers in place of the screen. An AGet action
 * fills a drop-down list from hierarchy rows, and the matching change action loads the chosen
 * one's stored text into a model. Edits reach the model directly or through a tree command that
 * sets a modification flag. A save action, or Yes to the warning, writes the model back as blb
 * parts, which the tests read with SQL. Frame calls go to one shared log, so their order can be
 * compared.
 */
#include "editor/core/module/menu_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/content/menu_places.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/css_commands.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/module/frame_dispatch.h"
#include "editor/core/module/tree_commands.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/list_control_fake.h"
#include "editor/testing/scripted_prompt.h"
#include "editor/testing/tree_view_fake.h"
#include "foundation/blob_exchange.h"
#include "foundation/params_store.h"
#include "foundation/partition_string.h"
#include "foundation/pattern_count.h"

namespace lumen {
namespace {

using Log = std::vector<std::string>;

// A flat menu tree: node i shows item i of its model.
class FakeMenuTree : public TXnMenuTree {
 public:
  // The callback runs at Fill time, so the tree shows the model as it is then, not as it was at
  // construction.
  explicit FakeMenuTree(std::function<std::vector<std::string>()> captions) : captions_(std::move(captions)) {}
  TXnTreeView& Tree() override { return tree; }
  // Touches the tree and the counter but not the model, so a later Fill drops the new node again.
  int AddMenuItem() override {
    ++added;
    tree.AddChild(nullptr, "new", 1);
    return tree.Count() - 1;
  }
  // Records the index and leaves the node in place; tests compare the recorded list instead of the
  // tree.
  void DeleteMenuItem(int index) override { deleted.push_back(index); }
  void Fill() override {
    tree.Clear();
    for (const auto& c : captions_()) tree.AddChild(nullptr, c, 1);
  }
  void FullExpand() override {}
  void FullCollapse() override {}
  TXnFakeTreeView tree{"XnWebJSMenuTreeView"};
  int added = 0;
  std::vector<int> deleted;

 private:
  std::function<std::vector<std::string>()> captions_;
};

// A menu tree over the real place list of its model, flat on screen.
class PlaceMenuTree : public TXnMenuTree {
 public:
  // Keeps a reference to items, so the place list must outlive this tree.
  PlaceMenuTree(TXnPlaceItems& items, std::string name) : tree(std::move(name)), items_(items) {}
  TXnTreeView& Tree() override { return tree; }
  // Parent -1 means top level. The tree is rebuilt from the model afterwards, so the returned
  // index is valid for both.
  int AddMenuItem() override {
    const int index = items_.Insert(-1, "New");
    Fill();
    return index;
  }
  void DeleteMenuItem(int index) override {
    items_.Delete(index);
    Fill();
  }
  void Fill() override {
    tree.Clear();
    // Nested entries also become top-level nodes, which keeps node i equal to item i without any
    // index mapping.
    for (int i = 0; i < items_.Count(); ++i) tree.AddChild(nullptr, items_.Caption(i), i);
  }
  void FullExpand() override {}
  void FullCollapse() override {}
  TXnFakeTreeView tree;

 private:
  TXnPlaceItems& items_;
};

// Turns calls from the frame dispatcher into text lines, with arguments included, so one
// comparison checks both order and values.
class ItemFrame : public TXnEditFrame {
 public:
  explicit ItemFrame(Log& log) : log_(log) {}
  void Init() override { log_.push_back("Init"); }
  void AGetData() override { log_.push_back("AGetData"); }
  void SetCurrentItem(int i) override { log_.push_back("item " + std::to_string(i)); }
  void SetFilling(bool f) override { log_.push_back(f ? "filling on" : "filling off"); }
  void ShowMenuItem(const TXnWebJSMenuItem& item) override { log_.push_back("show " + item.Caption); }
  void SetLinkPanel(const std::string& text) override { log_.push_back("panel " + text); }
  void SetObjectName(const std::string& n) override { log_.push_back("name " + n); }
  void SetPageId(int id) override { log_.push_back("page " + std::to_string(id)); }
  void UrlToTextIndex(const std::string& url) override { log_.push_back("url " + url); }
  void ARefreshStrucItem() override { log_.push_back("refresh"); }

 private:
  Log& log_;
};

// The models, helpers and lists are plain members handed to the commands by address, so a test can
// edit js_ or struc_ directly and the commands see the edit at once.
class MenuCommandsTest : public ::testing::Test, protected testing::DmModule {
 protected:
  MenuCommandsTest() {
    // Without these helpers a load leaves a model with no items, so they are set before any action
    // runs.
    for (TXnWebSiteStruc* s : {&struc_, &struc_last_, &html_, &html_last_}) {
      s->PartitionString = &splitter_;
      s->PatternCount = &pattern_;
    }
    js_.PartitionString = &splitter_;
    js_.PatternCount = &pattern_;
    // The database name is part of the file name, so fixtures on differently named databases do
    // not share remembered choices.
    ini_path_ = std::filesystem::temp_directory_path() / ("lumen_menu_commands_" + d_.db.name() + ".ini");
    ini_.SetIniFileCatalog(ini_path_.parent_path().string());
    ini_.SetIniFileName(ini_path_.filename().string());
    store_.SetCheckIniFile(&ini_);
    SetupDataModuleViewState(store_);
    ctx_.XnParamsStore = &store_;
    ctx_.Lists["CBListMenu"] = &menus_;
    ctx_.Lists["CBListSiteStruc"] = &strucs_;
    // Supplies a recording frame whatever kind is requested. The kind is logged as a number, which
    // is where lines such as "create 15" come from.
    frames_.Factory = [this](TXnLUMGATEFrame kind) {
      log_.push_back("create " + std::to_string(kind));
      return std::make_unique<ItemFrame>(log_);
    };
    frames_.BindModifWarn(warn_);
    // The tree pointers are followed when an action runs: a test below replaces them after
    // BindActions and its actions work on the replacements.
    cmds_.JSMenuTree = &js_tree_;
    cmds_.SiteStrucTree = &struc_tree_;
    cmds_.BindActions();
  }
  // Keeps a remembered choice from leaking into a later run. Removing a file that does not exist
  // just returns false, so tests that never wrote one end the same way.
  ~MenuCommandsTest() override { std::filesystem::remove(ini_path_); }
  // Returns the id of the new rtree row, the key under which StoredData finds the hierarchy's
  // text.
  int AddHierarchy(const std::string& type, const std::string& name) { return d_.AddRow("item", 0, name, type, 0, 0); }
  // Gives an empty string both when there is no part and when the parts are empty, so it cannot
  // tell these two cases apart.
  std::string StoredData(int id, const std::string& label) {
    std::string out;
    // A long text may span several rows; without the order by queue they could be joined in the
    // wrong sequence.
    for (const auto& r : d_.db.Query("SELECT blb FROM blb WHERE label = '" + label + "' AND id_fk_rtree = " +
                                     std::to_string(id) + " ORDER BY queue")) {
      out += r[0];
    }
    return out;
  }

  TPartitionString splitter_;
  TPatternCount pattern_;
  TXnWebJSMenuItems js_;
  TXnWebSiteStruc struc_, struc_last_, html_, html_last_;
  std::filesystem::path ini_path_;
  TCheckIniFile ini_;
  TXnParamsStore store_;
  TDmCssCommands css_{ctx_, nullptr};
  TDmFrames frames_{ctx_, css_};
  TXnFakeListControl menus_{"CBListMenu"}, strucs_{"CBListSiteStruc"};
  FakeMenuTree js_tree_{[this] {
    std::vector<std::string> c;
    for (int i = 0; i < js_.MenuItems().Count(); ++i) c.push_back(js_.MenuItems().GetItem(i).Caption);
    return c;
  }};
  FakeMenuTree struc_tree_{[this] {
    std::vector<std::string> c;
    for (int i = 0; i < struc_.SiteStrucItems().Count(); ++i) c.push_back(struc_.SiteStrucItems().GetItem(i).Caption);
    return c;
  }};
  TDmMenuCommands cmds_{ctx_, frames_, {&js_, &struc_, &struc_last_, &html_, &html_last_}};
  Log log_;
};

TEST_F(MenuCommandsTest, TheChosenEntryIsRememberedAcrossRuns) {
  AddHierarchy("sitestruc", "Main");
  AddHierarchy("sitestruc", "Shop");
  am_.Execute("AGetSiteStructs");
  EXPECT_EQ(strucs_.SelectedText(), "Main");
  strucs_.SetItemIndex(1);
  am_.Execute("AListStrucChange");
  // Emptying the control makes sure the second fill cannot find "Shop" still selected there; it
  // has to come from the store.
  strucs_.Clear();
  am_.Execute("AGetSiteStructs");
  EXPECT_EQ(strucs_.SelectedText(), "Shop");
  // The id stays the same and just the name changes. The remembered choice no longer matches, so
  // the selection falls back to the first entry, which shows that the match goes by name.
  d_.db.Exec("UPDATE rtree SET name = 'Store' WHERE name = 'Shop'");
  am_.Execute("AGetSiteStructs");
  EXPECT_EQ(strucs_.SelectedText(), "Main");
}

TEST_F(MenuCommandsTest, AStructureIsWrittenOnlyWhenItChanged) {
  const int id = AddHierarchy("sitestruc", "Main");
  am_.Execute("AGetSiteStructs");
  am_.Execute("AListStrucChange");
  EXPECT_EQ(ctx_.CurrentSiteStruc, id);
  // Nothing was edited, so the save must leave column 6 at its starting value of 1 and add no blb
  // row. A real write moves that column to 2.
  am_.Execute("ASaveCurrentSiteStruc");
  EXPECT_EQ(d_.Row(id)[6], "1");
  EXPECT_EQ(d_.Count("blb"), 0);

  TXnWebSiteStrucItem& item = struc_.SiteStrucItems().Add();
  item.Caption = "Home";
  item.ItemPlace = "1";
  // A bare number as URL reaches the frame as a page id, seen below as "page 12".
  item.URL = "12";
  am_.Execute("ASaveCurrentSiteStruc");
  EXPECT_EQ(d_.Row(id)[6], "2");
  EXPECT_EQ(d_.db.Scalar("SELECT sst FROM rtree WHERE id = " + std::to_string(id)), "0002");
  am_.Execute("ASaveCurrentSiteStruc");  // now equal to its saved copy
  EXPECT_EQ(d_.Row(id)[6], "2");

  // Loaded again, it shows in the tree and opens its item frame.
  am_.Execute("AListStrucChange");
  ASSERT_EQ(struc_tree_.tree.Count(), 1);
  struc_tree_.tree.Select(struc_tree_.tree.TopLevel(0));
  log_.clear();
  am_.Execute("AFillSiteStruc");
  // The frame is created and initialised before it receives the item: node 0 gives "item 0", then
  // come the caption and the page from the URL, and the refresh is last.
  EXPECT_EQ(log_, (Log{"create 15", "Init", "AGetData", "item 0", "name Home", "page 12", "refresh"}));
}

TEST_F(MenuCommandsTest, SwitchingMenusSavesUnsavedEditsToTheMenuThatWasLoaded) {
  const int first = AddHierarchy("menujsitems", "First");
  const int second = AddHierarchy("menujsitems", "Second");
  am_.Execute("AGetMenuList");
  am_.Execute("AListMenuChange");
  // The loaded id is kept apart from the list's selection. That is how the save below can still go
  // to First when the list already shows Second.
  EXPECT_EQ(cmds_.LoadedId(TXnHierarchy::kJSMenu), first);

  // An item is added and the drop-down list switched before saving.
  TXnWebJSMenuItem& item = js_.MenuItems().Add();
  item.ItemPlace = "1";
  item.Caption = "About";
  // The item went straight into the model, past the tree command that would set this flag, so the
  // test sets it by hand to get the question.
  warn_.SetModif(xnmiMenuItem, true);
  menus_.SetItemIndex(1);
  // The answer is queued first because the question is asked while the action runs.
  prompt_.Answer(kIdYes);
  am_.Execute("AListMenuChange");
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "Apply JavaScript Menu Change?");
  EXPECT_NE(StoredData(first, "menujsitems").find("About"), std::string::npos);
  EXPECT_EQ(StoredData(second, "menujsitems"), "");
  EXPECT_EQ(d_.Row(first)[6], "2");
  EXPECT_EQ(d_.Row(second)[6], "1");
  EXPECT_EQ(cmds_.LoadedId(TXnHierarchy::kJSMenu), second);
  // Second has no stored text, so loading it must empty the model; otherwise "About" would appear
  // in the wrong menu.
  EXPECT_EQ(js_.MenuItems().Count(), 0);

  // Back to the first: its item is there; emptied and saved, it keeps an
  // empty part and an empty status.
  menus_.SetItemIndex(0);
  am_.Execute("AListMenuChange");
  ASSERT_EQ(js_.MenuItems().Count(), 1);
  js_.MenuItems().Clear();
  am_.Execute("ASaveCurrentMenu");
  EXPECT_EQ(d_.db.Scalar("SELECT sst FROM rtree WHERE id = " + std::to_string(first)), "");
  EXPECT_EQ(StoredData(first, "menujsitems"), "");
}

TEST_F(MenuCommandsTest, MenuItemFrameShowsTheLinkTarget) {
  const int menu = AddHierarchy("menujsitems", "Top");
  const int page = d_.AddRow("item", 3, "Home", "htmlpage", 1, 1);
  for (const auto& [caption, kind] : std::vector<std::pair<std::string, int>>{{"Home", 1}, {"Odd", 11}, {"None", 0}}) {
    TXnWebJSMenuItem& m = js_.MenuItems().Add();
    m.ItemPlace = std::to_string(js_.MenuItems().Count());
    m.Caption = caption;
    m.LinkType = kind;
    // The three items share one URL, so differences in the panel text come from LinkType alone.
    m.URL = "<#pid=" + std::to_string(page) + ">";
  }
  std::string stream;
  js_.SaveToStream(stream);
  // Selects the raw-bytes preset, then stores the menu directly. The items shown later therefore
  // come from the database and not from what was left in js_.
  blob_.SetParamsFromIndex(0);
  blob_.SaveBlobToBase("menujsitems", menu, true, &stream);
  am_.Execute("AGetMenuList");
  am_.Execute("AListMenuChange");
  ASSERT_EQ(js_tree_.tree.Count(), 3);

  const std::string p = std::to_string(page);
  // Creation and Init appear in the first row alone because the frame is reused for later items.
  // Kind 1 looks up the page's name: with page id 7 the panel would read PAGE: "Home" {7}. Kind 0
  // sends an empty text, which clears the panel.
  const Log want[] = {
      {"create 3", "Init", "item 0", "filling off", "show Home", "panel PAGE: \"Home\" {" + p + "}"},
      {"item 1", "filling off", "show Odd"},  // kind 11 keeps the panel shown before
      {"item 2", "filling off", "show None", "panel "},
  };
  for (int i = 0; i < 3; ++i) {
    js_tree_.tree.Select(js_tree_.tree.TopLevel(i));
    log_.clear();
    am_.Execute("AFillMenuItem");
    EXPECT_EQ(log_, want[i]) << i;
  }
}

TEST_F(MenuCommandsTest, AddingAndDeletingItems) {
  AddHierarchy("menujsitems", "Top");
  js_tree_.tree.AddChild(nullptr, "x", 1);
  am_.Execute("AAddMenuItem");  // no entry chosen: nothing
  EXPECT_EQ(js_tree_.added, 0);
  // Filling the list also selects its first entry, which is enough for the add action to go ahead.
  am_.Execute("AGetMenuList");
  am_.Execute("AAddMenuItem");
  EXPECT_EQ(js_tree_.added, 1);
  EXPECT_TRUE(warn_.ModifItems().GetItem(xnmiMenuItem).Modif);

  TXnTreeNode* parent = js_tree_.tree.TopLevel(0);
  js_tree_.tree.AddChild(parent, "child", 1);
  js_tree_.tree.Select(parent);
  prompt_.Answer(kIdNo);
  am_.Execute("ADeleteMenuItem");
  EXPECT_TRUE(js_tree_.deleted.empty());
  EXPECT_EQ(prompt_.Asked().back().text, "With This Menu Item\nYou Delete All Subitems\nContinue?");
  js_tree_.tree.Select(js_tree_.tree.Find({"x", "child"}));
  am_.Execute("ADeleteMenuItem");  // a leaf: nothing asked
  // The tree now holds x, its child, then "new". Index 1 is the child, so nodes are counted in
  // depth-first order and not by when they were added.
  EXPECT_EQ(js_tree_.deleted, std::vector<int>{1});
  // The single No was consumed by the parent's question.
  EXPECT_EQ(prompt_.Unused(), 0u);
}

TEST_F(MenuCommandsTest, EditsInTheTreeMarkTheHierarchyAndYesSavesIt) {
  TXnFakeListControl html_list{"CBHtmlListMenu"};
  ctx_.Lists["CBHtmlListMenu"] = &html_list;
  // These adapters edit struc_ and html_, the same models the commands save, so additions made
  // through the tree end up in the stored text.
  TXnSiteStrucPlaceItems struc_items{struc_}, html_items{html_};
  PlaceMenuTree struc_tree{struc_items, "XnSiteStrucTreeView"}, html_tree{html_items, "XnWebMenuTreeView"};
  cmds_.SiteStrucTree = &struc_tree;
  cmds_.HtmlMenuTree = &html_tree;
  // Both hierarchy kinds go through one scenario; they differ in action names, tree, flag and
  // question.
  struct Case {
    const char* type;
    const char *get, *change, *add, *del;
    PlaceMenuTree* tree;
    int item;
    const char* question;
  } cases[] = {
      {"sitestruc", "AGetSiteStructs", "AListStrucChange", "AAddSiteStructItem", "ADeleteStructItem", &struc_tree,
       xnmiSiteStrucItem, "Save Current Site Structure to Database?"},
      {"htmlmenu", "AGetHtmlMenuList", "AListMenuChangeh", "AAddMenuItemH", "ADeleteMenuItemH", &html_tree,
       xnmiHtmlMenuItem, "Apply Html Menu Change?"},
  };
  for (const Case& c : cases) {
    const int id = AddHierarchy(c.type, std::string("Main ") + c.type);
    am_.Execute(c.get);
    am_.Execute(c.change);
    ASSERT_TRUE(am_.Execute(c.add)) << c.type;
    ASSERT_TRUE(am_.Execute(c.add)) << c.type;
    EXPECT_TRUE(warn_.ModifItems().GetItem(c.item).Modif) << c.type;
    // Deleting marks too; the question's Yes writes the hierarchy.
    warn_.SetModif(c.item, false);
    // The second of two added entries. Deleting it leaves the first at place 1, which is why
    // "New;1;" is expected in the stored text.
    c.tree->tree.Select(c.tree->tree.TopLevel(1));
    ASSERT_TRUE(am_.Execute(c.del)) << c.type;
    EXPECT_TRUE(warn_.ModifItems().GetItem(c.item).Modif) << c.type;
    prompt_.Answer(kIdYes);
    // Raises the question for the pending flag, and Yes runs the save.
    warn_.Activate();
    EXPECT_EQ(prompt_.Asked().back().text, c.question);
    EXPECT_FALSE(warn_.ModifItems().GetItem(c.item).Modif) << c.type;
    EXPECT_NE(StoredData(id, c.type).find("New;1;"), std::string::npos) << StoredData(id, c.type);
    // Two additions and a deletion lead to one write, so the value goes from 1 to 2 and no
    // further.
    EXPECT_EQ(d_.Row(id)[6], "2") << c.type;
  }
}

}  // namespace
}  // namespace lumen
