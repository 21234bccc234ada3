#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/band_stack.h"
#include "editor/app/login_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/core/admin/connection_profiles.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "testing/mariadb_fixture.h"

namespace lumen::testing {

// An ini file whose default profile "Local" reaches `db` (and a profile
// "Other" that reaches nothing), named to the program by the override
// variable while this object lives.
class LumdeskIni {
 public:
  explicit LumdeskIni(const ScratchDatabase& db)
      : path_(std::filesystem::temp_directory_path() / ("lumdesk_test_" + db.name() + ".ini")) {
    TXnSCoder coder;
    coder.SetCoder(xnctCosCode);
    const DbEndpoint& e = db.endpoint();
    IniDocument doc;
    SaveProfile(doc, "Other", {1, {"127.0.0.1", "nosuchdb", "nobody", "x", "1"}}, coder);
    SaveProfile(doc, "Local", {1, {e.host, db.name(), e.user, e.password, std::to_string(e.port)}}, coder);
    SetDefaultConnection(doc, "Local");
    IniFile(path_.string()).Save(doc);
    setenv(TCheckIniFile::kOverrideVariable, path_.c_str(), 1);
  }
  ~LumdeskIni() {
    unsetenv(TCheckIniFile::kOverrideVariable);
    std::filesystem::remove(path_);
  }
  LumdeskIni(const LumdeskIni&) = delete;
  LumdeskIni& operator=(const LumdeskIni&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Answers the next login dialogs of `app` as a user does: the login, OK,
// then (once the password page shows) the password and Return in the
// password field. `shown` (may be null) gets the dialog while it is open.
inline void ScriptLogin(TLumdesk& app, const QString& login, const QString& password,
                        std::function<void(TFAuthorization&)> shown = nullptr) {
  app.OnLoginDialog = [login, password, shown](TFAuthorization& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog, login, password, shown] {
      EXPECT_FALSE(dialog.Ok()->isEnabled());
      EXPECT_EQ(dialog.Connections()->currentText(), "Local");
      EXPECT_EQ(dialog.Info()->text(), "Database Type: \"MYSQL\"");
      dialog.Login()->setText(login);
      EXPECT_TRUE(dialog.Ok()->isEnabled());
      if (shown) shown(dialog);
      dialog.Ok()->click();
      if (!dialog.PasswordPage()) {
        dialog.reject();
        return;
      }
      dialog.Password()->setText(password);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(dialog.Password(), &enter);
      if (dialog.isVisible()) dialog.reject();
    });
  };
}

// Shows `widget` as a user reaches it: its band expanded, its tabs chosen
// (which fills a tree or list, as the user's click does).
inline void ShowControl(QWidget& window, QWidget* widget) {
  std::vector<QWidget*> chain;
  for (QWidget* p = widget; p != nullptr && p != &window; p = p->parentWidget()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (auto* band = dynamic_cast<TXnBand*>(*it); band != nullptr && !band->Expanded()) band->Header()->click();
    if (auto* stack = qobject_cast<QStackedWidget*>(*it); stack != nullptr && it + 1 != chain.rend()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(*(it + 1));
    }
  }
  QApplication::processEvents();
}

// Runs `each` on every command entry of `menu` and its submenus.
inline void ForEachEntry(QMenu& menu, const std::function<void(QAction&)>& each) {
  for (QAction* a : menu.actions()) {
    if (a->menu() != nullptr) ForEachEntry(*a->menu(), each);
    else if (!a->isSeparator() && !a->objectName().isEmpty()) each(*a);
  }
}

// Opens the popup menu of `control` at `at` (a point of its viewport), as a
// right click does, runs `shown` on it and closes it.
inline void WithPopup(TFMain& window, const std::string& control, const QPoint& at,
                      const std::function<void(QMenu&)>& shown) {
  QTimer::singleShot(0, [shown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    shown(*menu);
    menu->close();
  });
  window.ShowPopup(control, at);
}

// Opens that popup and clicks `command` in it; false when the entry is
// missing or disabled.
inline bool ClickInPopup(TFMain& window, const std::string& control, const QPoint& at, const std::string& command,
                         const std::function<void(QMenu&)>& shown = nullptr) {
  QAction* chosen = nullptr;
  WithPopup(window, control, at, [&](QMenu& menu) {
    if (shown) shown(menu);
    ForEachEntry(menu, [&](QAction& a) {
      if (a.objectName().toStdString() == command && a.isEnabled()) chosen = &a;
    });
  });
  if (chosen == nullptr) return false;
  chosen->trigger();
  return true;
}

}  // namespace lumen::testing
