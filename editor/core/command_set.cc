/*
 * Supplies the static command table and builds six action groups over the commands of a list. The
 * groups come in pairs for login, new folders and deleting, and both halves of a pair cover the
 * same targets with opposite settings. Names are resolved to actions while the groups are built;
 * nothing is enabled or run until a group is activated.
 */
#include "editor/core/command_set.h"

#include <array>
#include <vector>

namespace lumen {
namespace {

constexpr TXnActionDef kCommandSet[] = {
#include "editor/core/command_set_table.inc"
};
// Ties the included table to its expected size, so a row added or lost stops the build until this
// number is changed too.
static_assert(std::size(kCommandSet) == 259);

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
  // Items run in this order on activation, so the tools handler and the site-info handler run
  // before the eleven tool commands take the group's state.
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
      // The name after "!" is resolved now, and Get throws for an unknown one. The handler itself
      // is read at activation, so one set after the groups were built is still found.
      TXnAction* action = &am.Get(name.substr(1));
      item.OnActivate = [action](TXnActionItem&) {
        if (action->OnExecute) action->OnExecute();
      };
    } else {
      // The item keeps a plain pointer, so the action list must outlive the groups.
      item.Action = &am.Get(name);
    }
    group.Group.push_back(std::move(item));
  }
  return group;
}

}  // namespace

std::span<const TXnActionDef> XnDmCommandSet() { return kCommandSet; }

void BuildDmActionGroups(TXnActionList& am, TXnActionEnableManage& groups) {
  const std::vector<std::string_view> new_folders(std::begin(kNewFolders), std::end(kNewFolders));
  const std::vector<std::string_view> deletes(std::begin(kDeletes), std::end(kDeletes));
  // Groups are reached by position, so a rebuild starts from an empty list and the order of the
  // calls below fixes each group's index.
  groups.Groups.clear();
  groups.Groups.push_back(MakeGroup(am, "Setup", false, LoginGroup(false)));
  groups.Groups.push_back(MakeGroup(am, "Success author", true, LoginGroup(true)));
  groups.Groups.push_back(MakeGroup(am, "NewFolderMenu", false, new_folders));
  groups.Groups.push_back(MakeGroup(am, "NewFolderMenu", true, new_folders));
  groups.Groups.push_back(MakeGroup(am, "ADeleteObjects", false, deletes));
  groups.Groups.push_back(MakeGroup(am, "ADeleteObjects", true, deletes));
}

}  // namespace lumen
