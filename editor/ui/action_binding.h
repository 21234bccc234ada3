#pragma once

#include <QAction>
#include <map>
#include <string>

#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"

class QMenuBar;
class QObject;

namespace lumen {

// QActions for every command of a command set: caption, shortcut, enabled
// state (the command's Usable), checked state and, for a command this build
// cannot run, the reason as status tip follow the command; triggering one
// runs the command
// through its action, so that a disabled command is never run. No exception
// leaves a triggered handler: a failing command is reported to `on_error`.
// The list must outlive the actions; the actions belong to `parent`.
class TXnQActionBinding {
 public:
  TXnQActionBinding(TXnActionList& list, QObject* parent,
                    std::function<void(const std::string& what)> on_error = nullptr);
  // The QAction of a command, or null.
  QAction* Action(std::string_view name) const;

 private:
  std::map<std::string, QAction*, std::less<>> actions_;
};

// Fills `bar` with the menus of `rows` (menus, submenus and separators in
// their order) over the QActions of `binding`; rows naming no command are
// skipped.
void BuildMenuBar(QMenuBar& bar, std::span<const TXnMenuRow> rows, const TXnQActionBinding& binding);

}  // namespace lumen
