#pragma once

#include <QAction>
#include <map>
#include <memory>
#include <string>

#include "editor/core/action_registry.h"

class QObject;

namespace lumen {

// The QActions of a command set, one per action, built from its table row:
// text = caption (the name when the row has none), shortcut, category as
// the QAction's property "category". Each QAction follows its action's
// enabled and checked state, and triggering it runs the action, which
// refuses to run while disabled. The list must outlive this object; the
// QActions are children of `parent`.
class TXnQtActions {
 public:
  TXnQtActions(TXnActionList& list, QObject* parent);
  ~TXnQtActions();
  TXnQtActions(const TXnQtActions&) = delete;
  TXnQtActions& operator=(const TXnQtActions&) = delete;

  // The QAction of that command, or null.
  QAction* Find(std::string_view name) const;
  int Count() const { return static_cast<int>(actions_.size()); }

 private:
  TXnActionList& list_;
  std::map<std::string, QAction*, std::less<>> actions_;
};

}  // namespace lumen
