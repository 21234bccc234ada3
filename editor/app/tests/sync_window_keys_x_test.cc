#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/testing/dm_fixture.h"
#include "testing/gate_db.h"
#include "testing/lumgate_web.h"
#include "testing/schema_fixture.h"
#include "testing/x_server.h"

namespace lumen {
namespace {

constexpr const char* kSitePassword = "site pass";

// The shipped program logged in on a site of one language that publishes
// to the built lumgate, its main window holding the keyboard.
class SyncWindowKeysTest : public testing::LumgateWebTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::XServerApp());
    testing::LoadServerSchema(web_db_);
    const std::string host = "127.0.0.1:" + std::to_string(server_->port());
    server_->SetIni((GateIniParams(web_db_) + "[sitepass]\r\n" + host + "=" + kSitePassword + "\r\n").c_str());
    const int site = d_.AddSite("Demo");
    d_.AddPart(site, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang><domain>" + host +
                   "</domain><serverpath></serverpath>");
    app_ = std::make_unique<TLumdesk>();
    testing::RecordBoxesAnsweringOkOrNo(*app_, boxes_);
    testing::StartAndLogIn(*app_, "webmaster");
    ASSERT_TRUE(testing::TakeKeyboard(app_->FMain()));
  }
  void TearDown() override {
    app_.reset();
    LumgateWebTest::TearDown();
  }

  // Opens Tools > Synchronizing and runs `with` on the window once it has
  // the keyboard; "Done" closes it afterwards.
  bool WithSyncWindow(const std::function<void(TFWebTalking&)>& with) {
    QAction* sync = app_->FMain().Actions()->Action("ASynchronizing");
    EXPECT_TRUE(sync->isEnabled());
    return testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
      ASSERT_TRUE(testing::WaitForKeyboard(w));
      with(w);
      if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose) w.DoneButton()->click();
    });
  }

  // Where the keyboard is, for a message.
  static std::string FocusName() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return "nothing";
    std::string name = focus->metaObject()->className();
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) name += " \"" + button->text().toStdString() + "\"";
    if (auto* box = qobject_cast<QGroupBox*>(focus->parentWidget())) name += " in \"" + box->title().toStdString() + "\"";
    return name;
  }
  // Whether the window's log has the line `line`.
  static ::testing::AssertionResult Logged(const TFWebTalking& w, const std::string& line) {
    const std::vector<std::string> log = w.LogTexts();
    if (std::find(log.begin(), log.end(), line) != log.end()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& l : log) all += "\n  " + l;
    return ::testing::AssertionFailure() << "the log has no line \"" << line << "\":" << all;
  }

  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  testing::ScratchDatabase web_db_;
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
};

// The window opens with the keyboard in the password field: the user types
// the site password and presses Return, which connects as "Connect to Web
// Server" does.
TEST_F(SyncWindowKeysTest, ReturnInThePasswordFieldConnects) {
  ASSERT_TRUE(WithSyncWindow([&](TFWebTalking& w) {
    EXPECT_EQ(QApplication::focusWidget(), w.PasswordEdit()) << FocusName();
    ASSERT_TRUE(testing::TypeText(kSitePassword));
    ASSERT_TRUE(testing::PressKey(Qt::Key_Return));
    EXPECT_TRUE(w.Connected());
    EXPECT_TRUE(Logged(w, "Authentification Complete."));
    EXPECT_EQ(w.ConnectButton()->text().toStdString(), "Close Connection");
    testing::Screenshot(w, "x_sync_connected_by_return.png");
  }));
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// Connecting and "Synchronize All", pressed with the mouse or from the
// keyboard, disable the button pressed while they run. The keyboard must
// not move on from there into a proxy field: a key typed after the run
// would change a stored setting. It stays on the button or goes to the log.
TEST_F(SyncWindowKeysTest, AKeyTypedAfterConnectingOrSynchronizingChangesNoProxySetting) {
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "pressed with the mouse" : "pressed from the keyboard");
    const auto press = [mouse](QPushButton* button) {
      if (mouse) {
        QTest::mouseClick(button, Qt::LeftButton);
      } else {
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testing::PressKey(Qt::Key_Space));
      }
    };
    const auto expect_no_setting_takes_keys = [](TFWebTalking& w, const char* after) {
      SCOPED_TRACE(after);
      QWidget* focus = QApplication::focusWidget();
      const QWidget* proxy = w.ProxyServer()->parentWidget();
      EXPECT_TRUE(focus == w.LogMemo() || focus == w.SyncAllButton() || focus == w.ConnectButton())
          << "the keyboard is in " << FocusName();
      EXPECT_FALSE(focus != nullptr && proxy->isAncestorOf(focus)) << "the keyboard is in " << FocusName();
      ASSERT_TRUE(testing::TypeText("x"));
      for (const QLineEdit* e : {w.ProxyServer(), w.ProxyPort(), w.ProxyUser(), w.ProxyPassword()})
        EXPECT_EQ(e->text().toStdString(), e == w.ProxyPort() ? "80" : "");
      EXPECT_FALSE(w.SaveProxyButton()->isEnabled());
    };
    ASSERT_TRUE(WithSyncWindow([&](TFWebTalking& w) {
      w.PasswordEdit()->setText(kSitePassword);
      press(w.ConnectButton());
      ASSERT_TRUE(w.Connected());
      expect_no_setting_takes_keys(w, "after connecting");

      ASSERT_TRUE(w.SyncAllButton()->isEnabled());
      press(w.SyncAllButton());
      EXPECT_TRUE(Logged(w, "End Synchronize"));
      expect_no_setting_takes_keys(w, "after Synchronize All");
      testing::Screenshot(w, mouse ? "x_sync_all_clicked.png" : "x_sync_all_keyed.png");
    }));
  }
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

}  // namespace
}  // namespace lumen
