/*
 * Mirrors a list of command actions as QActions and keeps the two joined by callbacks in both
 * directions. The constructor copies each action's texts and state, then hooks OnChange so that
 * later state changes reach the QAction, and connects triggered so that a click runs the action.
 * Both callbacks hold raw pointers, so they depend on the list and the QActions staying alive.
 */
#include "platform/ui/qt_actions.h"

#include <QKeySequence>

namespace lumen {

TXnQtActions::TXnQtActions(TXnActionList& list, QObject* parent) : list_(list) {
  for (int i = 0; i < list.Count(); ++i) {
    TXnAction& a = list[i];
    const std::string_view caption = a.Caption().empty() ? a.Name() : a.Caption();
    auto* q = new QAction(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), parent);
    q->setObjectName(QString::fromUtf8(a.Name().data(), static_cast<qsizetype>(a.Name().size())));
    q->setProperty("category",
                   QString::fromUtf8(a.Category().data(), static_cast<qsizetype>(a.Category().size())));
    if (!a.ShortCut().empty())
      q->setShortcut(QKeySequence(QString::fromUtf8(a.ShortCut().data(), static_cast<qsizetype>(a.ShortCut().size()))));
    q->setEnabled(a.Enabled());
    q->setCheckable(a.Checked());
    q->setChecked(a.Checked());
    // A handler that is already set is kept and called after the QAction has been updated.
    auto previous = a.OnChange;
    a.OnChange = [q, previous](TXnAction& action) {
      q->setEnabled(action.Enabled());
      // Checkable has to come first, because a QAction that is not checkable cannot be checked.
      if (action.Checked()) q->setCheckable(true);
      q->setChecked(action.Checked());
      if (previous) previous(action);
    };
    TXnAction* action = &a;
    QObject::connect(q, &QAction::triggered, q, [action] {
      // No exception crosses the event loop: a refusal is the beep.
      try {
        action->Execute();
      } catch (const std::exception&) {
      }
    });
    // With a repeated name, emplace keeps the first QAction for Find.
    actions_.emplace(std::string(a.Name()), q);
  }
}

TXnQtActions::~TXnQtActions() {
  // The list outlives this object, and its hooks hold raw QAction pointers, so they are removed
  // here.
  for (int i = 0; i < list_.Count(); ++i) list_[i].OnChange = nullptr;
}

QAction* TXnQtActions::Find(std::string_view name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

}  // namespace lumen
