/*
 * Checks the command table and what is built on it: the action list, the main menus and the action
 * groups. The tests that run commands make a fresh list from the table, attach handlers that count
 * or log their calls, and compare these with the results and enabled states. Handlers and state
 * are therefore not carried from one test to the next, while names, counts and order in the table
 * are fixed here and must change together with it.
 */
#include "editor/core/commands/command_set.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace lumen {
namespace {

TEST(CommandSetTest, HoldsEveryCommandOnceWithItsCategory) {
  const auto table = XnDmCommandSet();
  ASSERT_EQ(table.size(), 259u);
  std::set<std::string_view> names;
  std::map<std::string_view, int> per_category;
  for (const TXnActionDef& def : table) {
    // The insert reports false for a name already in the set, so a duplicate fails here and is
    // printed.
    EXPECT_TRUE(names.insert(def.Name).second) << def.Name;
    ++per_category[def.Category];
  }
  // The maps are compared whole, so a new or misspelt category fails just as a wrong count does.
  // The counts add up to 259: a command added to the table changes both the size above and one
  // entry here.
  const std::map<std::string_view, int> expected = {
      {"Database", 3},        {"Main", 13},         {"Edit", 7},           {"Admin", 6},
      {"Help", 1},            {"Menu", 23},         {"Tools", 12},         {"DesignText", 4},
      {"DesignImage", 4},     {"SiteStructure", 9}, {"Meta", 7},           {"Links", 12},
      {"HtmlPage", 4},        {"Statistics", 6},    {"Misc", 4},           {"Favorit Icon", 4},
      {"Search machine", 6},  {"CSSStyles", 7},     {"Web Objects", 11},   {"InsertObjects", 36},
      {"XnVellum Table", 29}, {"XnVellum Edit", 10}, {"XnVellum Miscellaneous", 4},
      {"XnVellum Insert", 2}, {"XnVellum List", 3}, {"HtmlBack", 6},       {"FillTVLists", 2},
      {"DesignTmplText", 4},  {"Gallary", 4},       {"GallaryTmpl", 2},    {"FormAction", 2},
      {"TableView", 2},       {"SiteStructureTmpl", 2}, {"Votes", 4},      {"VotesTmpl", 2},
      {"RegisterUser", 2}};
  EXPECT_EQ(per_category, expected);
  EXPECT_EQ(table.front().Name, "AConnections");
  EXPECT_EQ(table.back().Name, "ARegisterUserListManage");
}

// Checks a sample of commands as the list delivers them: the "&" stays in the caption, a missing
// shortcut is an empty text, and two of the sample start disabled.
TEST(CommandSetTest, CaptionsShortcutsAndStartStates) {
  TXnActionList am(XnDmCommandSet());
  struct Case {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
  } cases[] = {
      {"AConnections", "Connections...", "", true},
      {"EditCut1", "Cu&t", "Ctrl+X", true},
      {"EditDelete1", "&Delete", "Del", true},
      {"ASaveCurrentMenu", "Save Menu", "Ctrl+S", true},
      {"ADeleteMenuItemH", "Delete Menu Item (s)", "", true},
      {"ADeleteStyle", "Delete", "", false},
      {"XnActionUndo1", "Undo", "Ctrl+Z", false},
      {"XnActionSelectAll1", "Select All", "Ctrl+A", true},
      {"XnActionFind1", "Find", "Ctrl+F", true},
      {"XNActionFindNext1", "Find Next", "F3", true},
      {"XNActionReplace1", "Replace", "Ctrl+H", true},
      {"ANewAdobeAcrobatReader", "Adobe Acrobat Reader (PDF)", "", true},
      {"AClearMain", "", "", true},
      {"AAddUserProfile", "Add Site Visitor Profile Form", "", true},
  };
  for (const Case& c : cases) {
    TXnAction& a = am.Get(c.name);
    EXPECT_EQ(a.Caption(), c.caption) << c.name;
    EXPECT_EQ(a.ShortCut(), c.shortcut) << c.name;
    EXPECT_EQ(a.Enabled(), c.enabled) << c.name;
  }
  // Find answers null for an unknown name while Get throws, so code unsure of a name has to use
  // Find.
  EXPECT_EQ(am.Find("ANoSuchCommand"), nullptr);
  EXPECT_THROW(am.Get("ANoSuchCommand"), std::out_of_range);
  EXPECT_EQ(am.InCategory("XnVellum List").size(), 3u);
}

TEST(CommandSetTest, MainMenusNameOnlyCommandsOfTheSet) {
  TXnActionList am(XnDmCommandSet());
  for (auto rows : {XnDmMainMenu(), XnDmMainMenuText()}) {
    for (const TXnMenuRow& row : rows) {
      // A "-" row is a separator and names no command. Separators do count in the sizes checked
      // below.
      if (row.Action != "-") {
        EXPECT_NE(am.Find(row.Action), nullptr) << row.Action;
      }
    }
  }
  EXPECT_EQ(XnDmMainMenu().size(), 37u);
  // The text menu's Edit adds Find, Find Next, Replace and a separator.
  EXPECT_EQ(XnDmMainMenuText().size(), 41u);
  EXPECT_EQ(XnDmMainMenu().back().Action, "AHelp");
}

TEST(ActionRegistryTest, ADisabledCommandRefusesToRun) {
  TXnActionList am(XnDmCommandSet());
  int runs = 0;
  int changes = 0;
  // Set before OnChange is attached, because setting a handler is itself reported as a change.
  // `changes` thus counts only the switch to disabled; the second SetEnabled(false) alters nothing
  // and stays silent.
  am.SetHandler("AMUsers", [&] { ++runs; });
  am.Get("AMUsers").OnChange = [&](TXnAction&) { ++changes; };
  EXPECT_TRUE(am.Execute("AMUsers"));
  am.Get("AMUsers").SetEnabled(false);
  EXPECT_FALSE(am.Execute("AMUsers"));
  EXPECT_EQ(runs, 1);
  am.Get("AMUsers").SetEnabled(false);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(am.Execute("AHelp"));  // no handler
  // An unknown name makes Execute return false, where Get would throw.
  EXPECT_FALSE(am.Execute("ANoSuchCommand"));
}

TEST(ActionRegistryTest, ACommandIsUsableOnlyWithAHandlerAndNothingMissing) {
  // Usable needs three things at once: the command enabled, a handler set and an empty missing
  // text. The test supplies the last two in turn and leaves the first alone.
  TXnActionList am(XnDmCommandSet());
  TXnAction& help = am.Get("AHelp");
  int changes = 0;
  help.OnChange = [&](TXnAction&) { ++changes; };
  EXPECT_TRUE(help.Enabled());
  EXPECT_FALSE(help.Usable());  // no handler yet
  int runs = 0;
  am.SetHandler("AHelp", [&] { ++runs; });
  EXPECT_TRUE(help.Usable());
  EXPECT_EQ(changes, 1);  // the menus learn of the handler
  help.SetMissing("The help page is not installed.");
  EXPECT_FALSE(help.Usable());
  EXPECT_TRUE(help.Enabled());  // the groups' state stays apart
  // Execute goes by the missing text too, not by Enabled alone, which is still true here. The
  // final `runs` of 1 shows that this refused call never reached the handler.
  EXPECT_FALSE(am.Execute("AHelp"));
  EXPECT_EQ(help.Missing(), "The help page is not installed.");
  help.SetMissing("The help page is not installed.");  // the same: no change reported
  EXPECT_EQ(changes, 2);
  // An empty text lifts the block, and the handler set earlier works again without being set anew.
  help.SetMissing("");
  EXPECT_TRUE(am.Execute("AHelp"));
  EXPECT_EQ(runs, 1);
}

TEST(ActionRegistryTest, GroupsSetStatesThenRunActivationsInOrder) {
  TXnActionList am(XnDmCommandSet());
  TXnActionEnableManage groups;
  std::vector<std::string> log;
  // The first five names are the activations of the setup group, the other five those of the
  // author group, both in the order they must run.
  for (const char* name : {"ADisableTools", "ADisableCurrentSiteInfo", "AClearCSS", "AClearLangList", "ADisableAdmin",
                           "AEnableTools", "AEnableCurrentSiteInfo", "ALoadCSS", "AGetLangList", "AEnableAdmin"}) {
    // `name` is captured by value, since the loop variable is gone when the handler runs; `log` is
    // shared by reference and outlives the calls.
    am.SetHandler(name, [&log, name] { log.emplace_back(name); });
  }
  // The last activation may override what the group set before it.
  am.SetHandler("ADisableAdmin", [&] {
    log.emplace_back("ADisableAdmin");
    am.Get("AMUsers").SetEnabled(false);
  });
  BuildDmActionGroups(am, groups);
  ASSERT_EQ(groups.Groups.size(), 6u);
  EXPECT_EQ(groups.Groups[0].GroupDescription, "Setup");
  EXPECT_EQ(groups.Groups[1].GroupDescription, "Success author");
  EXPECT_EQ(groups.Groups[0].Group.size(), 18u);

  groups.Activate(xndgSetup);
  EXPECT_EQ(log, (std::vector<std::string>{"ADisableTools", "ADisableCurrentSiteInfo", "AClearCSS", "AClearLangList",
                                           "ADisableAdmin"}));
  EXPECT_FALSE(am.Get("AToggleGallery").Enabled());
  EXPECT_FALSE(am.Get("ACssStyleChoice").Enabled());
  EXPECT_FALSE(am.Get("AMUsers").Enabled());

  // Cleared so that the count below covers only the two author activations: 2 times 5 handlers
  // give 10. The handlers run again even when the states are already as wanted.
  log.clear();
  groups.Activate(xndgSuccessAuthor);
  groups.Activate(xndgSuccessAuthor);  // twice leaves the state of once
  EXPECT_TRUE(am.Get("AToggleGallery").Enabled());
  EXPECT_TRUE(am.Get("ASynchronizing").Enabled());
  EXPECT_EQ(log.size(), 10u);

  groups.Activate(xndgDeleteOff);
  EXPECT_FALSE(am.Get("ADeleteVotes").Enabled());
  groups.Activate(xndgDeleteOn);
  EXPECT_TRUE(am.Get("ADeleteVotes").Enabled());
  groups.Activate(99);  // outside: nothing

  // Removed while enabled, so the next xndgDeleteOff no longer reaches it and it stays enabled.
  groups.RemoveAction(&am.Get("ADeleteVotes"));
  groups.Activate(xndgDeleteOff);
  EXPECT_TRUE(am.Get("ADeleteVotes").Enabled());
}

}  // namespace
}  // namespace lumen
