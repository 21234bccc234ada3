#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/band_stack.h"
#include "editor/app/login_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/start_window.h"
#include "editor/core/admin/connection_profiles.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/xn_panel.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "testing/mariadb_fixture.h"

namespace lumen::testing {

// An ini file whose default profile "Local" reaches `db` (and a profile
// "Other" that reaches nothing), named to the program by the override
// variable while this object lives. `port`, when not 0, is where "Local"
// reaches the server instead of its own port (a relay in front of it).
class LumdeskIni {
 public:
  explicit LumdeskIni(const ScratchDatabase& db, unsigned port = 0)
      : path_(std::filesystem::temp_directory_path() / ("lumdesk_test_" + db.name() + ".ini")) {
    TXnSCoder coder;
    coder.SetCoder(xnctCosCode);
    const DbEndpoint& e = db.endpoint();
    IniDocument doc;
    SaveProfile(doc, "Other", {1, {"127.0.0.1", "nosuchdb", "nobody", "x", "1"}}, coder);
    SaveProfile(doc, "Local", {1, {e.host, db.name(), e.user, e.password, std::to_string(port != 0 ? port : e.port)}},
                coder);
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

// Adds the editor user `id` with `login` and `password` who may log in
// ("authent") and holds no other right.
inline void AddLoginOnlyUser(const ScratchDatabase& db, int id, const std::string& login, const std::string& password,
                             const std::string& last_name) {
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  const std::string psw = EncHexString(coder.Encrypt(password));
  db.Exec("INSERT INTO empl (id,label,id_fk_rtree,firstname,middlename,lastname,lg,psw) VALUES (" +
          std::to_string(id) + ",'',0,'','','" + last_name + "','" + login + "','" + psw + "')");
  db.Exec("INSERT INTO adml (label,fkr,fke,priv,stat) VALUES ('Connection',0," + std::to_string(id) +
          ",'authent','y')");
}

// Answers the next login dialogs of `app` as a user does: the login, OK,
// then (once the password page shows) the password and Return in the
// password field. `shown` (may be null) gets the dialog while it is open;
// the dialog must offer `profile`, the ini file's default, first.
inline void ScriptLogin(TLumdesk& app, const QString& login, const QString& password,
                        std::function<void(TFAuthorization&)> shown = nullptr, const QString& profile = "Local") {
  app.OnLoginDialog = [login, password, shown, profile](TFAuthorization& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog, login, password, shown, profile] {
      EXPECT_FALSE(dialog.Ok()->isEnabled());
      EXPECT_EQ(dialog.Connections()->currentText(), profile);
      EXPECT_EQ(dialog.Info()->Caption(), "Database Type: \"MYSQL\"");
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

// Starts the program as `main` does (its start window cut short), sizes the
// main window as a newcomer's screen shows it and logs in as "webmaster"
// with `password` through File > Database > Login on the default profile
// `profile`.
inline void StartAndLogIn(TLumdesk& app, const QString& password, const QString& profile = "Local") {
  app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
  app.FMain().resize(1100, 800);
  ScriptLogin(app, "webmaster", password, nullptr, profile);
  app.FMain().Actions()->Action("AAuthorization")->trigger();
}

// Runs `with` on the first widget of class T that `current` answers while
// `act` runs; false when none came.
template <class T>
bool WithOpened(QWidget* (*current)(), const std::function<void()>& act, const std::function<void(T&)>& with) {
  bool seen = false;
  auto poll = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weak = poll;
  *poll = [&seen, current, with, weak] {
    if (seen) return;
    if (auto* opened = dynamic_cast<T*>(current())) {
      seen = true;
      with(*opened);
      return;
    }
    QTimer::singleShot(5, [weak] {
      if (auto p = weak.lock()) (*p)();
    });
  };
  QTimer::singleShot(0, [weak] {
    if (auto p = weak.lock()) (*p)();
  });
  act();
  return seen;
}

// Runs `with` on the first window of class T that opens modally while
// `act` runs; false when none opened. A window `with` leaves open (a step
// that failed returns early) is cancelled: its modal loop would otherwise
// hold the test until it times out.
template <class T>
bool WithModal(const std::function<void()>& act, const std::function<void(T&)>& with) {
  return WithOpened<T>(&QApplication::activeModalWidget, act, [&with](T& window) {
    struct Close {
      QPointer<QWidget> window;
      ~Close() {
        if (window.isNull() || !window->isVisible()) return;
        if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
          dialog->reject();
        } else {
          window->close();
        }
      }
    } close{&window};
    with(window);
  });
}

// The same for the first popup menu that opens while `act` runs.
inline bool WithPopup(const std::function<void()>& act, const std::function<void(QMenu&)>& with) {
  return WithOpened<QMenu>(&QApplication::activePopupWidget, act, with);
}

// The first item of `tree` captioned `text`, or null.
inline QTreeWidgetItem* FindItem(QTreeWidget& tree, const QString& text) {
  for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
    if ((*it)->text(0) == text) return *it;
  return nullptr;
}

// A click of the left button on `item`, through the tree's viewport.
inline void ClickItem(QTreeWidget& tree, QTreeWidgetItem* item) {
  tree.scrollToItem(item);
  const QPoint at = tree.visualItemRect(item).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tree.viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(tree.viewport(), &release);
  QApplication::processEvents();
}

// The button of `window` captioned `caption`, or null.
inline QPushButton* ButtonCaptioned(QWidget& window, const QString& caption) {
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// Opens the folders of `tree` until nothing new shows (they fill as they
// open) and clicks the first item captioned `text`; false when none is.
inline bool OpenAndClick(QTreeWidget& tree, const QString& text) {
  int seen = -1;
  while (seen != static_cast<int>(tree.findItems("*", Qt::MatchWildcard | Qt::MatchRecursive).size())) {
    seen = static_cast<int>(tree.findItems("*", Qt::MatchWildcard | Qt::MatchRecursive).size());
    tree.expandAll();
  }
  QTreeWidgetItem* item = FindItem(tree, text);
  if (item == nullptr) return false;
  ClickItem(tree, item);
  return true;
}

// Every message box `app` shows is recorded in `boxes` as "title: text" and
// answered OK, or `otherwise` where it has no OK; so is every notice.
inline void RecordBoxesAnsweringOkOr(TLumdesk& app, std::vector<std::string>& boxes,
                                     QMessageBox::StandardButton otherwise) {
  app.Prompt().OnNotice = [&boxes](const std::string& caption, const std::string& text) {
    boxes.push_back(caption + ": " + text);
  };
  app.Prompt().OnShow = [&boxes, otherwise](QMessageBox& box) {
    boxes.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    box.button(QMessageBox::Ok) != nullptr ? box.button(QMessageBox::Ok)->click() : box.button(otherwise)->click();
  };
}
inline void RecordBoxesAnsweringOkOrNo(TLumdesk& app, std::vector<std::string>& boxes) {
  RecordBoxesAnsweringOkOr(app, boxes, QMessageBox::No);
}

// A picture of one colour, 16 x 12 unless told, as a picture object stores
// it: BMP bytes in hex.
inline std::string BmpHex(const QColor& colour = Qt::red, QImage::Format format = QImage::Format_RGB32,
                          int width = 16, int height = 12) {
  QImage image(width, height, format);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toHex().toUpper().toStdString();
}

// A click of the left button on `item` of a list, through its viewport.
// Sets a field as typing or picking does: an editable combo takes the text,
// a fixed one the entry showing it, a check box "true" or "false".
inline void PutAsTyped(QWidget& w, const QString& value) {
  if (auto* combo = qobject_cast<QComboBox*>(&w)) {
    if (combo->isEditable()) combo->setCurrentText(value);
    else combo->setCurrentIndex(combo->findText(value));
  } else if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
    edit->setText(value);
  } else if (auto* box = qobject_cast<QCheckBox*>(&w)) {
    if (box->isChecked() != (value == "true")) box->click();
  }
}

inline void ClickListItem(QListWidget& list, QListWidgetItem* item) {
  list.scrollToItem(item);
  const QPoint at = list.visualItemRect(item).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(list.viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list.viewport(), &release);
  QApplication::processEvents();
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

// Opens the page `page` as a user does: the pages band shown, the folders
// `folders` unfolded from the top down, a click on the page.
inline void OpenPage(TFMain& window, const std::vector<QString>& folders, const QString& page) {
  QTreeWidget* pages = window.TreeWidget("TVPages");
  ShowControl(window, pages);
  for (const QString& folder : folders) {
    QTreeWidgetItem* item = FindItem(*pages, folder);
    ASSERT_NE(item, nullptr) << folder.toStdString();
    item->setExpanded(true);
  }
  QTreeWidgetItem* item = FindItem(*pages, page);
  ASSERT_NE(item, nullptr) << page.toStdString();
  ClickItem(*pages, item);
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
