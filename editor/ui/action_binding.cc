/*
 * Connects the command list to Qt. For each command a QAction is made, brought up to the command's
 * present state and then kept in step through OnChange, while a trigger goes back the other way
 * into Execute. BuildMenuBar afterwards looks these actions up by name, so the binding must be
 * built first.
 */
#include "editor/ui/action_binding.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <exception>

namespace lumen {

TXnQActionBinding::TXnQActionBinding(TXnActionList& list, QObject* parent,
                                     std::function<void(const std::string& what)> on_error) {
  for (int i = 0; i < list.Count(); ++i) {
    TXnAction& command = list[i];
    auto* action = new QAction(parent);
    // A command without a caption shows its name, so no menu entry is blank.
    const std::string_view caption = command.Caption().empty() ? command.Name() : command.Caption();
    action->setObjectName(QString::fromLatin1(command.Name().data(), static_cast<qsizetype>(command.Name().size())));
    action->setText(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
    if (command.ShortCut() == "Del") {
      action->setShortcut(QKeySequence(Qt::Key_Delete));
    } else if (!command.ShortCut().empty()) {
      action->setShortcut(QKeySequence(QString::fromLatin1(command.ShortCut().data(),
                                                           static_cast<qsizetype>(command.ShortCut().size()))));
    }
    auto follow = [action](TXnAction& c) {
      action->setEnabled(c.Usable());
      // An action becomes checkable when its command is first checked and stays so; commands that
      // are never checked remain plain entries.
      if (c.Checked()) action->setCheckable(true);
      action->setChecked(c.Checked());
      // A command this build cannot run says why where the menus show hints.
      const QString why = QString::fromLatin1(c.Missing().data(), static_cast<qsizetype>(c.Missing().size()));
      action->setStatusTip(why);
      // Without a reason the tool tip is the caption, less the & that marks the menu's access key.
      action->setToolTip(why.isEmpty() ? action->text().remove('&') : why);
    };
    // Called once by hand, since OnChange reports only later changes.
    follow(command);
    command.OnChange = follow;
    QObject::connect(action, &QAction::triggered, [&command, on_error] {
      // Qt does not support exceptions passing through its signal delivery, so they end here;
      // without on_error the failure is dropped.
      try {
        command.Execute();
      } catch (const std::exception& e) {
        if (on_error) on_error(e.what());
      }
    });
    actions_.emplace(std::string(command.Name()), action);
  }
}

QAction* TXnQActionBinding::Action(std::string_view name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

namespace {

QString Text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// Compares each row with the one before, so the rows of a menu must stand together: File, Edit,
// File would give two File menus.
void BuildMenuBar(QMenuBar& bar, std::span<const TXnMenuRow> rows, const TXnQActionBinding& binding) {
  QMenu* menu = nullptr;
  QMenu* sub = nullptr;
  std::string_view menu_name, sub_name;
  for (const TXnMenuRow& row : rows) {
    if (menu == nullptr || row.Menu != menu_name) {
      menu = bar.addMenu(Text(row.Menu));
      menu_name = row.Menu;
      // Forgotten with the old menu, so that a submenu of the same name is created anew under the
      // next one.
      sub = nullptr;
      sub_name = {};
    }
    QMenu* target = menu;
    if (!row.SubMenu.empty()) {
      if (sub == nullptr || row.SubMenu != sub_name) {
        sub = menu->addMenu(Text(row.SubMenu));
        sub_name = row.SubMenu;
      }
      target = sub;
    }
    if (row.Action == "-") {
      target->addSeparator();
    } else if (QAction* action = binding.Action(row.Action)) {
      target->addAction(action);
    }
  }
}

}  // namespace lumen
