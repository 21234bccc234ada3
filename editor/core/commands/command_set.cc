/*
 * Supplies the command table, the two main menus and the six action groups that refer to commands
 * by name. Each menu is assembled once from a shared beginning and end around its own "Edit" part.
 * The groups are built over an action list that the caller passes in, with names resolved to
 * actions at that moment. Their effect comes later, when a group is activated and walks its items
 * in order.
 */
#include "editor/core/commands/command_set.h"

#include <array>
#include <vector>

namespace lumen {
namespace {

constexpr TXnActionDef kCommandSet[] = {
#include "editor/core/commands/command_set_table.inc"
};
// The included table must have exactly this many rows; a change to the table needs the same change
// here, or the build stops.
static_assert(std::size(kCommandSet) == 259);

// Shared by the logged-out and logged-in groups, so a command added here is disabled by the one
// and enabled by the other.
constexpr std::string_view kTools[] = {"AMPref",           "AToggleStructure", "AToggleDesignObject",
                                       "AToggleJSMenu",    "AToggleMeta",      "AToggleHtmlPages",
                                       "AToggleHtmlLinks", "AToggleMisc",      "AToggleStat",
                                       "AToggleSearchMachine", "ACssStyleChoice"};
constexpr std::string_view kNewFolders[] = {
    "ANewImageFolder",   "ANewTextFolder",    "ANewMetaFolder",      "ANewLinkFolder",  "ANewHtmlPageFolder",
    "ANewStatFolder",    "ANewStyleFolder",   "ANewSearchFolder",    "ANewFolderMisc",  "ANewWebObjectFolder",
    "ANewGalleryFolder", "ANewTextTmplFolder", "ANewFolderBack",     "ANewFavoritIconFolder", "ANewVotesFolder"};
constexpr std::string_view kDeletes[] = {
    "ADeleteObjImage", "ADeleteObjText",     "ADeleteMeta",        "ADeleteLinks",       "ADeleteHtmlPage",
    "ADeleteStat",     "ADeleteSearch",      "ADeleteStyle",       "ADeleteMisc",        "ADeleteWebObject",
    "ADeleteGallery",  "ADeleteTextTemplate", "ADeleteBack",       "ADeleteFavoritIcon", "ADeleteVotes"};

// "!" before a name: run that command's handler; otherwise the command's
// enabled state follows the group.
std::vector<std::string_view> LoginGroup(bool logged_in) {
  // Yields 18 items either way: 13 commands that take the group's state and 5 activations. Logged
  // out, the activations are the disabling and clearing commands; logged in, their enabling and
  // loading counterparts.
  std::vector<std::string_view> items;
  items.push_back(logged_in ? "!AEnableTools" : "!ADisableTools");
  items.push_back(logged_in ? "!AEnableCurrentSiteInfo" : "!ADisableCurrentSiteInfo");
  items.insert(items.end(), std::begin(kTools), std::end(kTools));
  items.push_back(logged_in ? "!ALoadCSS" : "!AClearCSS");
  items.push_back("ASynchronizing");
  items.push_back(logged_in ? "!AGetLangList" : "!AClearLangList");
  items.push_back("AToggleGallery");
  items.push_back(logged_in ? "!AEnableAdmin" : "!ADisableAdmin");
  return items;
}

TXnActionGroup MakeGroup(TXnActionList& am, std::string description, bool enable,
                         const std::vector<std::string_view>& names) {
  TXnActionGroup group;
  group.GroupDescription = std::move(description);
  group.GroupEnable = enable;
  for (std::string_view name : names) {
    TXnActionItem item;
    if (name.front() == '!') {
      // The closure holds the action's address, which stays fixed because the list allocates each
      // action separately. Calling OnExecute rather than Execute bypasses the enabled state, so a
      // disabled command can still serve as an activation.
      TXnAction* action = &am.Get(name.substr(1));
      item.OnActivate = [action](TXnActionItem&) {
        if (action->OnExecute) action->OnExecute();
      };
    } else {
      // An unknown name throws std::out_of_range here, so a misspelt entry shows up when the
      // groups are built and not when one is activated.
      item.Action = &am.Get(name);
    }
    group.Group.push_back(std::move(item));
  }
  return group;
}

// The main menus: "File", then "Edit" (which differs while a text frame is
// open), then "Tools", "Admin" and "Help".
constexpr TXnMenuRow kFileMenu[] = {
    {"File", "Database", "AAuthorization"}, {"File", "Database", "AConnections"}, {"File", "", "ADataLanguage"},
    {"File", "", "-"}, {"File", "", "AQuit"}};
constexpr TXnMenuRow kEditMenu[] = {
    {"Edit", "", "EditUndo1"},  {"Edit", "", "-"},      {"Edit", "", "EditCut1"}, {"Edit", "", "EditCopy1"},
    {"Edit", "", "EditPaste1"}, {"Edit", "", "-"},      {"Edit", "", "EditSelectAll1"},
    {"Edit", "", "-"},          {"Edit", "", "AMPref"}, {"Edit", "", "-"}};
// Names must keep the table's exact spelling, such as "XnActionFind1" beside "XNActionFindNext1",
// because the action list compares them with capitals.
constexpr TXnMenuRow kEditMenuText[] = {
    {"Edit", "", "XnActionUndo1"},      {"Edit", "", "XnActionRedo1"},  {"Edit", "", "-"},
    {"Edit", "", "XnActionCut1"},       {"Edit", "", "XnActionCopy1"}, {"Edit", "", "XnActionPaste1"},
    {"Edit", "", "-"},                  {"Edit", "", "XnActionSelectAll1"}, {"Edit", "", "-"},
    {"Edit", "", "XnActionFind1"},      {"Edit", "", "XNActionFindNext1"}, {"Edit", "", "XNActionReplace1"},
    {"Edit", "", "-"},                  {"Edit", "", "AMPref"}};
constexpr TXnMenuRow kRestOfMenu[] = {
    {"Tools", "", "AToggleStructure"}, {"Tools", "", "AToggleDesignObject"}, {"Tools", "", "AToggleJSMenu"},
    {"Tools", "", "AToggleMeta"},      {"Tools", "", "AToggleHtmlPages"},    {"Tools", "", "AToggleHtmlLinks"},
    {"Tools", "", "AToggleSearchMachine"}, {"Tools", "", "AToggleMisc"},     {"Tools", "", "AToggleStat"},
    {"Tools", "", "AToggleGallery"},   {"Tools", "", "-"},                   {"Tools", "", "ACssStyleChoice"},
    {"Tools", "", "-"},                {"Tools", "", "ASynchronizing"},      {"Admin", "", "ACurrentUserPass"},
    {"Admin", "", "AMUsers"},          {"Admin", "", "-"},                   {"Admin", "", "ASiteRegisteredUsers"},
    {"Admin", "", "ASiteRegisteredUserGroups"}, {"Admin", "", "-"},          {"Admin", "", "AContextsList"},
    {"Help", "", "AHelp"}};

// Copies the rows in menu order: 5 from "File", then the given edit part, then the 22 shared ones.
// That makes 37 rows with kEditMenu and 41 with kEditMenuText.
std::vector<TXnMenuRow> JoinMenu(std::span<const TXnMenuRow> edit) {
  std::vector<TXnMenuRow> rows;
  for (std::span<const TXnMenuRow> part : {std::span<const TXnMenuRow>(kFileMenu), edit,
                                           std::span<const TXnMenuRow>(kRestOfMenu)}) {
    for (const TXnMenuRow& row : part) rows.push_back(row);
  }
  return rows;
}

}  // namespace

std::span<const TXnActionDef> XnDmCommandSet() { return kCommandSet; }
std::span<const TXnMenuRow> XnDmMainMenu() {
  // Static because the function returns a span: the rows must outlive the call. They are built on
  // the first call and reused afterwards.
  static const std::vector<TXnMenuRow> rows = JoinMenu(kEditMenu);
  return rows;
}

std::span<const TXnMenuRow> XnDmMainMenuText() {
  static const std::vector<TXnMenuRow> rows = JoinMenu(kEditMenuText);
  return rows;
}

void BuildDmActionGroups(TXnActionList& am, TXnActionEnableManage& groups) {
  // One list of names serves both the off and the on group, so the two cannot drift apart.
  const std::vector<std::string_view> new_folders(std::begin(kNewFolders), std::end(kNewFolders));
  const std::vector<std::string_view> deletes(std::begin(kDeletes), std::end(kDeletes));
  groups.Groups.clear();
  // The order of these calls must match TXnDmGroup: "Setup" lands at xndgSetup, index 0, and the
  // enabling delete group at xndgDeleteOn, index 5. The descriptions do not tell groups apart,
  // since both halves of a folder or delete pair share one.
  groups.Groups.push_back(MakeGroup(am, "Setup", false, LoginGroup(false)));
  groups.Groups.push_back(MakeGroup(am, "Success author", true, LoginGroup(true)));
  groups.Groups.push_back(MakeGroup(am, "NewFolderMenu", false, new_folders));
  groups.Groups.push_back(MakeGroup(am, "NewFolderMenu", true, new_folders));
  groups.Groups.push_back(MakeGroup(am, "ADeleteObjects", false, deletes));
  groups.Groups.push_back(MakeGroup(am, "ADeleteObjects", true, deletes));
}

}  // namespace lumen
