#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "editor/app/login_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/start_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/module/data_module.h"
#include "editor/ui/action_binding.h"
#include "testing/mariadb_fixture.h"
#include "testing/schema_fixture.h"
#include "testing/x_server.h"

namespace lumen {
namespace {

// An editor database with the administrator "webmaster" (password
// "webmaster") and an ini file whose default profile reaches it.
class LoginKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::XServerApp());
    testing::LoadLocalSchema(db_, "webmaster");
    ini_ = std::make_unique<testing::LumdeskIni>(db_);
  }

  testing::ScratchDatabase db_;
  std::unique_ptr<testing::LumdeskIni> ini_;
};

// Return is OK on both pages of the login dialog, whether the user only
// typed or pressed OK with the mouse on the first page (the click gives OK
// the focus, and disabling OK on the password page hands it on).
TEST_F(LoginKeysTest, ReturnActsAsOkOnBothLoginPages) {
  for (const bool mouse_on_first_ok : {false, true}) {
    SCOPED_TRACE(mouse_on_first_ok ? "OK pressed with the mouse" : "keyboard only");
    TLumdesk app;
    app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
    ASSERT_TRUE(testing::TakeKeyboard(app.FMain()));
    bool password_page = false;
    app.OnLoginDialog = [&](TFAuthorization& dialog) {
      QTimer::singleShot(0, &dialog, [&] {
        // Whatever step fails, the dialog goes, or its modal loop would
        // hold the test.
        struct Close {
          TFAuthorization& dialog;
          ~Close() {
            if (dialog.isVisible()) dialog.reject();
          }
        } close{dialog};
        ASSERT_TRUE(testing::WaitForKeyboard(dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Login());
        ASSERT_TRUE(testing::TypeText("webmaster"));
        if (mouse_on_first_ok) {
          QTest::mouseClick(dialog.Ok(), Qt::LeftButton);
        } else {
          ASSERT_TRUE(testing::PressKey(Qt::Key_Return));
        }
        password_page = dialog.PasswordPage();
        if (!password_page) return;
        EXPECT_EQ(QApplication::focusWidget(), dialog.Password());
        ASSERT_TRUE(testing::TypeText("webmaster"));
        testing::Screenshot(dialog, mouse_on_first_ok ? "x_login_password_after_click.png"
                                                      : "x_login_password_typed.png");
        ASSERT_TRUE(testing::PressKey(Qt::Key_Return));
      });
    };
    app.FMain().Actions()->Action("AAuthorization")->trigger();
    EXPECT_TRUE(password_page);
    EXPECT_EQ(app.DM().XnAdml.UserId(), 1);
    app.FMain().close();
  }
}

}  // namespace
}  // namespace lumen
