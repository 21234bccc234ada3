// The administration windows and the object trees as lumdesk shows them,
// under the failures that used to lose or garble stored data: a read that
// fails while the steps after it succeed, hostile text typed into the users
// window, refusals made by disabled buttons, and a password typed in a
// script the stored passwords can not hold.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_dialogs.h"
#include "editor/app/admin_windows.h"
#include "editor/app/connection_window.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/login_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/start_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/tests/hostile_text.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// The shipped program reaching its database through a relay that can cut
// it off, on a site with one language, logged in as the administrator.
class AdminWindowsNoDataLossTest : public ::testing::Test {
 public:
  void SetUp() override {
    testing::OffscreenApp();
    site_ = d_.AddSite("Demo");
    app_ = std::make_unique<TLumdesk>();
    RecordBoxes(*app_);
    testing::StartAndLogIn(*app_, "webmaster");
  }
  void TearDown() override { app_.reset(); }

  // Messages are recorded and confirmed; a question is answered `answer_`.
  void RecordBoxes(TLumdesk& app) {
    app.Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
      } else if (box.button(answer_) != nullptr) {
        box.button(answer_)->click();
      } else {
        box.reject();
      }
    };
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }
  testing::DmDatabase& D() { return d_; }
  int Site() const { return site_; }

  bool Said(const std::string& title) const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [&](const std::string& b) { return b.rfind(title + ": ", 0) == 0; });
  }
  std::string Said() const {
    std::string out;
    for (const std::string& b : boxes_) out += "[" + b + "] ";
    return out;
  }
  // Every table's checksum: any stored change shows.
  std::string Dump() {
    return d_.ChecksumOfEveryTable();
  }

 protected:
  testing::DmDatabase d_;
  testing::DbCutProxy proxy_{d_.db.endpoint().port};
  testing::LumdeskIni ini_{d_.db, proxy_.Port()};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  QMessageBox::StandardButton answer_ = QMessageBox::No;
  int site_ = 0;
};

// ---- The tree's Delete ----------------------------------------------------------

// A text shown on a page, deleted from its tree's popup while one statement
// of the delete (and that one alone) is lost. A lost read of whether the
// text is used is a refusal with an "Error", never leave to delete: the
// question whether to delete a used object is answered No throughout, so
// the text must stay whatever step failed.
TEST_F(AdminWindowsNoDataLossTest, ATreeDeleteWhoseUseCanNotBeReadDeletesNothing) {
  const int texts = D().AddRoot(Site(), "TEXT", "htmobjtext");
  const int text = D().AddRow("item", texts, "Used text", "htmobjtext", 1, 1, "0002");
  D().AddPart(text, "htmobjtext", "<p>kept</p>");
  const int pages = D().AddRoot(Site(), "PAGES", "htmlpage");
  const int page = D().AddRow("item", pages, "Home", "htmlpage", 1, 1, "0002");
  D().AddLink("textpage", text, page);
  auto stored = [&] {
    return D().Count("rtree", "id=" + std::to_string(text)) +
           D().Count("blb", "id_fk_rtree=" + std::to_string(text)) +
           D().Count("used", "uid=" + std::to_string(text));
  };
  ASSERT_EQ(stored(), 3);
  QTreeWidget* tree = W().TreeWidget("TVTextObjects");
  ASSERT_NE(tree, nullptr);
  testing::ShowControl(W(), tree);
  answer_ = QMessageBox::No;
  int refused = 0;
  for (int at = 1; at < 60; ++at) {
    SCOPED_TRACE("statement " + std::to_string(at) + " of the delete lost");
    tree->expandAll();
    QTreeWidgetItem* node = testing::FindItem(*tree, "Used text");
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    QApplication::processEvents();
    boxes_.clear();
    const bool ran =
        testing::ClickInPopup(W(), "TVTextObjects", tree->visualItemRect(node).center(),
                              "ADeleteObjText", [&](QMenu&) { proxy_.DropOnly(at); });
    ASSERT_TRUE(ran) << "no Delete in the popup";
    QApplication::processEvents();
    const bool dropped = proxy_.Seen() >= at;
    proxy_.Up();
    EXPECT_EQ(stored(), 3) << Said();
    EXPECT_NE(testing::FindItem(*tree, "Used text"), nullptr)
        << "the tree dropped the text: " << Said();
    const bool asked = Said().find("Deleted objects are used") != std::string::npos;
    if (!dropped) {
      EXPECT_TRUE(asked) << Said();
      break;
    }
    if (!asked) {
      // The step lost was a read the delete needed: told, nothing deleted.
      EXPECT_TRUE(Said("Error")) << Said();
      ++refused;
    }
  }
  EXPECT_GT(refused, 0) << "no lost step was a read the delete needed";
  // Answered Yes, the same Delete removes the text and its links.
  answer_ = QMessageBox::Yes;
  tree->expandAll();
  QTreeWidgetItem* node = testing::FindItem(*tree, "Used text");
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(testing::ClickInPopup(W(), "TVTextObjects", tree->visualItemRect(node).center(),
                                    "ADeleteObjText"));
  EXPECT_EQ(stored(), 0) << Said();
}

// ---- Hostile text -------------------------------------------------------------

using testing::HostileText;
using testing::HostileTexts;

constexpr int kClerk = 7;

// Runs `with` on the users window opened from its command.
void WithUsers(TDM& dm, const std::function<void(TFUsers&)>& with) {
  const bool opened = testing::WithModal<TFUsers>([&] { dm.Dialogs.OpenDialog("TFUsers"); }, with);
  EXPECT_TRUE(opened) << "the users window did not open";
}

void ChooseUser(TFUsers& w, const QString& login) {
  QTreeWidgetItem* item = testing::FindItem(*w.UserList(), login);
  ASSERT_NE(item, nullptr) << login.toStdString();
  w.UserList()->setCurrentItem(item);
  item->setSelected(true);
  QApplication::processEvents();
}

void Type(QLineEdit& edit, const QString& text) {
  edit.setFocus();
  edit.setText(text);
  emit edit.textEdited(edit.text());
}

// Each of a user's three names given each hostile text in turn: after "Save
// User Detail" the window opened again shows exactly what was typed, or the
// save was refused (Save disabled, or a "Warning!") and nothing stored.
TEST_F(AdminWindowsNoDataLossTest, AUsersNamesAreStoredExactlyOrRefused) {
  testing::AddLoginOnlyUser(D().db, kClerk, "clerk", "clerkpw", "Clerk");
  const struct {
    const char* name;
    QLineEdit* (TFUsers::*field)() const;
  } fields[] = {{"Name", &TFUsers::FirstName},
                {"Middle Name", &TFUsers::MiddleName},
                {"Last Name", &TFUsers::LastName}};
  for (const auto& field : fields) {
    for (const HostileText& hostile : HostileTexts()) {
      SCOPED_TRACE(std::string(field.name) + ", " + hostile.name);
      D().db.Exec("UPDATE empl SET firstname='Carl',middlename='Otto',lastname='Clerk' WHERE id=" +
                  std::to_string(kClerk));
      const std::string dump = Dump();
      boxes_.clear();
      QString typed;
      bool offered = false;
      WithUsers(Dm(), [&](TFUsers& w) {
        ChooseUser(w, "clerk");
        ASSERT_EQ(w.SelectedUser(), kClerk);
        QLineEdit& edit = *(w.*field.field)();
        Type(edit, hostile.text);
        typed = edit.text();
        offered = w.SaveDetail()->isEnabled();
        w.SaveDetail()->click();
      });
      const bool refused = !offered || Said("Warning!");
      EXPECT_FALSE(Said("Error")) << Said();
      if (!hostile.in_page)
        EXPECT_FALSE(offered) << "text the code page can not hold was offered for saving";
      if (refused) {
        EXPECT_EQ(Dump(), dump) << Said();
        continue;
      }
      QString shown;
      WithUsers(Dm(), [&](TFUsers& w) {
        ChooseUser(w, "clerk");
        shown = (w.*field.field)()->text();
        EXPECT_EQ(w.FirstName()->text() + "|" + w.MiddleName()->text() + "|" + w.LastName()->text(),
                  QString(field.field == &TFUsers::FirstName ? typed : "Carl") + "|" +
                      (field.field == &TFUsers::MiddleName ? typed : "Otto") + "|" +
                      (field.field == &TFUsers::LastName ? typed : "Clerk"));
      });
      EXPECT_EQ(shown.toStdString(), typed.toStdString());
    }
  }
}

// The new user's login given each hostile text: OK stores a user whose
// login the users window lists exactly as typed, or OK is disabled and no
// user is stored.
TEST_F(AdminWindowsNoDataLossTest, ANewUsersLoginIsStoredExactlyOrRefused) {
  for (const HostileText& hostile : HostileTexts()) {
    SCOPED_TRACE(hostile.name);
    const std::string dump = Dump();
    boxes_.clear();
    QString typed;
    bool offered = false;
    WithUsers(Dm(), [&](TFUsers& w) {
      w.OnNewUser = [&](TFUsers& users) {
        TFNewUser dialog(users.Users(), &users);
        Type(*dialog.Login(), hostile.text);
        Type(*dialog.Password(), "abcd1234");
        Type(*dialog.Confirm(), "abcd1234");
        typed = dialog.Login()->text();
        offered = dialog.Ok()->isEnabled();
        // OK pressed whether enabled or not, by the mouse and by the key.
        dialog.Ok()->click();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog.Login(), &enter);
      };
      w.ANewUser();
    });
    EXPECT_FALSE(Said("Error")) << Said();
    if (!hostile.in_page) EXPECT_FALSE(offered) << "a login the code page can not hold was offered";
    if (!offered) {
      EXPECT_EQ(Dump(), dump) << Said();
      continue;
    }
    int stored = 0;
    for (const auto& row : D().db.Query("SELECT lg FROM empl"))
      if (row[0] == FromQString(typed)) ++stored;
    EXPECT_EQ(stored, 1);
    bool listed = false;
    WithUsers(Dm(),
              [&](TFUsers& w) { listed = testing::FindItem(*w.UserList(), typed) != nullptr; });
    EXPECT_TRUE(listed) << "the new login is not listed as typed";
    D().db.Exec("DELETE FROM adml WHERE fke<>1");
    D().db.Exec("DELETE FROM empl WHERE id<>1");
  }
}

// The registered visitors window types no text of its own: its names come
// from the site's visitors. Each hostile name shows exactly as stored, in
// its column, and "Save Change" of another visitor's tick leaves every
// name as it was.
TEST_F(AdminWindowsNoDataLossTest, AVisitorsNamesShowExactlyAndSaveChangeKeepsThem) {
  std::vector<QString> names;
  int id = 100;
  for (const HostileText& hostile : HostileTexts()) {
    if (!hostile.in_page || hostile.text.size() > 255) continue;
    names.push_back(hostile.text);
    const std::string bytes = FromQString(hostile.text);
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex = "X'";
    for (unsigned char c : bytes) hex += std::string{kHex[c >> 4], kHex[c & 15]};
    hex += "'";
    const std::string visitor = std::to_string(id++);
    D().db.Exec(
        "INSERT INTO users (id,status,login,firstname,middlename,lastname,email,data,v) VALUES (" +
        visitor + ",'y','v" + visitor + "'," + hex + ",'','Last','e@x','',1)");
  }
  const std::string stored =
      D().db.Scalar("SELECT GROUP_CONCAT(HEX(firstname) ORDER BY id) FROM users");
  bool opened = testing::WithModal<TFSiteRegisteredUsers>(
      [&] { Dm().Dialogs.OpenDialog("TFSiteRegisteredUsers"); },
      [&](TFSiteRegisteredUsers& w) {
        ASSERT_EQ(w.Visitors()->topLevelItemCount(), static_cast<int>(names.size()));
        for (int i = 0; i < w.Visitors()->topLevelItemCount(); ++i)
          EXPECT_EQ(w.Visitors()->topLevelItem(i)->text(1).toStdString(),
                    names[static_cast<size_t>(i)].toStdString());
        w.Visitors()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        w.ASaveChange();
        w.reject();
      });
  ASSERT_TRUE(opened);
  EXPECT_EQ(D().db.Scalar("SELECT GROUP_CONCAT(HEX(firstname) ORDER BY id) FROM users"), stored);
  EXPECT_EQ(D().db.Scalar("SELECT status FROM users WHERE id=100"), "n");
  EXPECT_FALSE(Said("Error")) << Said();
}

// ---- Refusals by disabled buttons ----------------------------------------------

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A text each window refuses: its button is disabled, and neither a click
// nor Return in the field stores anything, in the database or the ini file.
TEST_F(AdminWindowsNoDataLossTest, ARefusedTextLeavesTheButtonDisabledAndStoresNothing) {
  testing::AddLoginOnlyUser(D().db, kClerk, "clerk", "clerkpw", "Clerk");
  const int styles = D().AddRoot(Site(), "CSS STYLES", "htmobjcss");
  D().AddRow("folder", styles, "Dark", "htmobjcss", 1, 1);
  // A set, or the chooser makes one when it opens.
  D().AddRow("item", styles, "Plain", "htmobjcss", 1, 2, "0002");
  const std::string ini = Dm().CheckIniFile.IniFile();
  const QString cjk = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");
  auto press_return = [](QWidget* w) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QApplication::processEvents();
  };
  using Typing = std::function<void(const QString&, bool& disabled)>;
  const Typing users = [&](const QString& text, bool& disabled) {
    WithUsers(Dm(), [&](TFUsers& w) {
      ChooseUser(w, "clerk");
      Type(*w.LastName(), text);
      disabled = !w.SaveDetail()->isEnabled();
      w.SaveDetail()->click();
      press_return(w.LastName());
    });
  };
  const Typing folder = [&](const QString& text, bool& disabled) {
    ASSERT_TRUE(testing::WithModal<TFCSSChoice>(
        [&] { W().Actions()->Action("ACssStyleChoice")->trigger(); },
        [&](TFCSSChoice& chooser) {
          QTreeWidget& tree = *chooser.TreeWidget();
          tree.expandAll();
          QTreeWidgetItem* node = testing::FindItem(tree, "Dark");
          ASSERT_NE(node, nullptr);
          testing::ClickItem(tree, node);
          ASSERT_TRUE(chooser.ButtonEdit()->isEnabled());
          ASSERT_TRUE(testing::WithModal<TFFolderName>([&] { chooser.ButtonEdit()->click(); },
                                                       [&](TFFolderName& d) {
                                                         Type(*d.FolderName(), text);
                                                         disabled = !d.Ok()->isEnabled();
                                                         d.Ok()->click();
                                                         press_return(d.FolderName());
                                                         if (d.isVisible()) d.reject();
                                                       }));
          chooser.reject();
        }));
  };
  const Typing connection = [&](const QString& text, bool& disabled) {
    ASSERT_TRUE(testing::WithModal<TFSetConnection>(
        [&] { Dm().Dialogs.OpenDialog("TFSetConnection"); },
        [&](TFSetConnection& window) {
          const int listed = window.ConName()->count();
          ASSERT_TRUE(testing::WithModal<TFNewConn>([&] { window.Button("New")->click(); },
                                                    [&](TFNewConn& dialog) {
                                                      Type(*dialog.Name(), text);
                                                      disabled = !dialog.AddNew()->isEnabled();
                                                      dialog.AddNew()->click();
                                                      press_return(dialog.Name());
                                                      if (dialog.isVisible()) dialog.reject();
                                                    }));
          EXPECT_EQ(window.ConName()->count(), listed);
          window.reject();
        }));
  };
  struct Case {
    const char* name;
    QString text;
    const Typing& type_and_press;
    bool keeps_position;  // the dialog stores where it was in the ini file
  };
  const std::vector<Case> cases = {
      {"users window, a name the code page can not hold", cjk, users, false},
      {"style folder, a name the code page can not hold", cjk, folder, true},
      {"style folder, empty", "", folder, true},
      {"style folder, the name it has", "Dark", folder, true},
      {"new connection, a name the code page can not hold", cjk, connection, false},
      {"new connection, a name taken", "Local", connection, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dump = Dump();
    const std::string file = FileBytes(ini);
    boxes_.clear();
    bool disabled = false;
    c.type_and_press(c.text, disabled);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(Dump(), dump) << Said();
    // A folder's name lives in the database alone; a profile's in the ini.
    if (!c.keeps_position) EXPECT_EQ(FileBytes(ini), file);
  }
}

// ---- Login --------------------------------------------------------------------

// Logs in on a new lumdesk as `login` typing `password`; the user id the
// program took and what the login dialog said last.
struct LoginOutcome {
  int user = 0;
  QString said;
};

LoginOutcome LogIn(AdminWindowsNoDataLossTest& t, const QString& login, const QString& password,
                   const QString& screenshot = QString()) {
  LoginOutcome out;
  TLumdesk app;
  t.RecordBoxes(app);
  app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
  app.OnLoginDialog = [&](TFAuthorization& dialog) {
    QTimer::singleShot(0, &dialog, [&] {
      dialog.Login()->setText(login);
      dialog.Ok()->click();
      if (dialog.PasswordPage()) {
        dialog.Password()->setText(password);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog.Password(), &enter);
      }
      out.said = dialog.Info()->Caption();
      if (!screenshot.isEmpty()) testing::Screenshot(dialog, screenshot);
      if (dialog.isVisible()) dialog.reject();
    });
  };
  app.DM().AM.Execute("AAuthorization");
  out.user = app.DM().XnAdml.UserId();
  app.FMain().close();
  return out;
}

// Stored passwords are Latin-1. One typed with characters Latin-1 lacks is
// refused with a message: it would otherwise be sent with "?" for each and
// match a stored "????". A stored "????" is still typed as "????".
TEST_F(AdminWindowsNoDataLossTest, APasswordLatin1CanNotHoldIsRefusedAtLogin) {
  app_.reset();
  testing::AddLoginOnlyUser(D().db, 8, "ivan", "????", "Ivan");
  const QString cyrillic = QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2");  // four letters
  {
    SCOPED_TRACE("typed in Cyrillic");
    const LoginOutcome o = LogIn(*this, "ivan", cyrillic, "lumdesk_login_password_refused.png");
    EXPECT_EQ(o.user, 0);
    EXPECT_TRUE(o.said.contains("password")) << o.said.toStdString();
  }
  {
    SCOPED_TRACE("typed as stored");
    EXPECT_EQ(LogIn(*this, "ivan", "????").user, 8);
  }
  {
    SCOPED_TRACE("Latin-1 letters still log in");
    testing::AddLoginOnlyUser(D().db, 9, "gretel", "gr\xFCn\xE9pw", "Gretel");
    EXPECT_EQ(LogIn(*this, "gretel", QString::fromUtf8("gr\xC3\xBCn\xC3\xA9pw")).user, 9);
  }
}

}  // namespace
}  // namespace lumen
