#pragma once

#include <span>
#include <string_view>

#include "editor/core/commands/action_registry.h"

namespace lumen {

// The data module's command set: 259 rows in the order of its action list.
std::span<const TXnActionDef> XnDmCommandSet();

// The data module's six action groups, by index.
enum TXnDmGroup : int {
  xndgSetup = 0,           // logged out
  xndgSuccessAuthor = 1,   // logged in
  xndgNewFolderOff = 2,
  xndgNewFolderOn = 3,
  xndgDeleteOff = 4,
  xndgDeleteOn = 5,
};

// One entry of a main menu: the top-level menu, an optional submenu and the
// command ("-" for a separator).
struct TXnMenuRow {
  std::string_view Menu;
  std::string_view SubMenu;
  std::string_view Action;
};
// The main window's menu (`DM.MainMenu`) and the one shown while a text
// frame is open (`DM.MainMenuText`), in menu order.
std::span<const TXnMenuRow> XnDmMainMenu();
std::span<const TXnMenuRow> XnDmMainMenuText();

// Builds the six groups over the commands of `am`. An item that the group
// table names as an activation runs that command's handler directly (the
// group decides, not the command's own enabled state); a command without a
// handler is skipped.
void BuildDmActionGroups(TXnActionList& am, TXnActionEnableManage& groups);

}  // namespace lumen
