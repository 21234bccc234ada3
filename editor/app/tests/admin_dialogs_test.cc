/*
 * Drives the admin dialogs through their own widgets and checks which buttons are enabled, what
 * the lists show and what ends up in storage. The named list test runs one add, rename and delete
 * cycle for each entry of XnNamedListUses, comparing the widget list with the database. The user
 * test is a chain: the id created by the first dialog is the one whose password the second dialog
 * changes.
 */
#include "editor/app/admin_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "editor/app/testing/screenshot.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/scripted_prompt.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// Members are constructed before the constructor body runs, so d and prompt already exist when
// OffscreenApp is called. Each test gets its own pair, but all passes of a loop inside one test
// share them.
class AdminDialogsTest : public ::testing::Test {
 protected:
  AdminDialogsTest() { testing::OffscreenApp(); }
  testing::DmDatabase d;
  testing::ScriptedPrompt prompt;
};

TEST_F(AdminDialogsTest, EveryNamedListDialogAddsRenamesAndRefuses) {
  for (const TXnNamedListUse& use : XnNamedListUses()) {
    SCOPED_TRACE(std::string(use.FormName));
    // A use with a Type starts with one matching row, the others start empty. The seeded rows stay
    // in d for later passes, so the expected count of 1 relies on no two uses sharing a Type.
    if (!use.Type.empty()) d.AddRow("item", 0, "Existing", std::string(use.Type), 0, 0);
    TFNamedList dialog(use, d.run, d.used, prompt, nullptr, nullptr);
    dialog.show();
    const int loaded = dialog.List()->count();
    EXPECT_EQ(loaded, use.Type.empty() ? 0 : 1);
    EXPECT_FALSE(dialog.ButtonAdd()->isEnabled());
    EXPECT_FALSE(dialog.ButtonEdit()->isEnabled());
    EXPECT_FALSE(dialog.ButtonDelete()->isEnabled());
    dialog.NameEdit()->setText("a;b");
    // Restricts is a bit mask: a name with a semicolon can be added only where the xnlrComaPoint
    // bit is clear.
    EXPECT_EQ(dialog.ButtonAdd()->isEnabled(), (use.Restricts & XnRestrictBit(xnlrComaPoint)) == 0);
    dialog.NameEdit()->setText("First");
    ASSERT_TRUE(dialog.ButtonAdd()->isEnabled());
    dialog.ButtonAdd()->click();
    EXPECT_EQ(dialog.List()->count(), loaded + 1);
    EXPECT_EQ(dialog.NameEdit()->text(), "");
    // The old count doubles as the index of the new entry: with 1 row loaded, the added one is row
    // 1.
    dialog.List()->setCurrentRow(loaded);
    EXPECT_EQ(dialog.NameEdit()->text(), "First");
    EXPECT_TRUE(dialog.ButtonDelete()->isEnabled());
    dialog.NameEdit()->setText("FIRST");  // the same name in another case
    EXPECT_FALSE(dialog.ButtonEdit()->isEnabled());
    dialog.NameEdit()->setText("Second");
    ASSERT_TRUE(dialog.ButtonEdit()->isEnabled());
    dialog.ButtonEdit()->click();
    EXPECT_EQ(dialog.List()->item(loaded)->text(), "Second");
    // Taken before the delete, because the check for the vanished row still needs the id
    // afterwards.
    const int id = dialog.Manage().List()[loaded].Object;
    EXPECT_EQ(d.db.Scalar("select name from " + std::string(use.Table) + " where id = " + std::to_string(id)),
              "Second");
    if (use.FormName == "TFListMenuStruc") {
      dialog.List()->setCurrentRow(loaded);
      testing::Screenshot(dialog, "admin_named_list.png");
    }
    dialog.List()->setCurrentRow(loaded);
    dialog.ButtonDelete()->click();
    EXPECT_EQ(dialog.List()->count(), loaded);
    EXPECT_EQ(d.Count(std::string(use.Table), "id = " + std::to_string(id)), 0);
    dialog.ButtonDone()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
}

TEST_F(AdminDialogsTest, FolderNameOkFollowsTheName) {
  TFFolderName dialog("Styles", nullptr);
  dialog.show();
  EXPECT_FALSE(dialog.Ok()->isEnabled());
  dialog.FolderName()->setText("Headings");
  EXPECT_TRUE(dialog.Ok()->isEnabled());
  testing::Screenshot(dialog, "admin_folder_name.png");
  dialog.FolderName()->setText("");
  EXPECT_FALSE(dialog.Ok()->isEnabled());
}

TEST_F(AdminDialogsTest, NewUserAndChangePassword) {
  TXnEditorUsers users(d.run, prompt);
  TFNewUser dialog(users);
  dialog.show();
  dialog.Login()->setText("ann");
  dialog.Password()->setText("abcd");
  dialog.Confirm()->setText("abcd");
  EXPECT_EQ(dialog.LoginValid()->text(), "Not Valid");
  EXPECT_EQ(dialog.PasswordValid()->text(), "Valid");
  EXPECT_FALSE(dialog.Ok()->isEnabled());
  testing::Screenshot(dialog, "admin_new_user.png");
  // Long enough, yet still refused, so length is not the only rule for a login.
  dialog.Login()->setText("webMaster");
  EXPECT_FALSE(dialog.Ok()->isEnabled());
  dialog.Login()->setText("anna");
  ASSERT_TRUE(dialog.Ok()->isEnabled());
  dialog.Ok()->click();
  ASSERT_GT(dialog.NewUserId(), 1);
  EXPECT_EQ(users.StoredPassword(dialog.NewUserId()), "abcd");

  TFNewPsw psw(users, dialog.NewUserId());
  psw.show();
  psw.OldPassword()->setText("abcd");
  psw.NewPassword()->setText("wxyz");
  psw.Confirm()->setText("wxyz");
  EXPECT_FALSE(psw.Ok()->isEnabled());  // 4 characters are too few here
  psw.NewPassword()->setText("wxyz5");
  psw.Confirm()->setText("wxyz5");
  ASSERT_TRUE(psw.Ok()->isEnabled());
  testing::Screenshot(psw, "admin_change_password.png");
  // The answer is queued before the click, which raises the message while it is being handled.
  prompt.Answer(kIdOk);
  psw.Ok()->click();
  EXPECT_EQ(prompt.Asked().back().text, "Password Successfully Changed!");
  EXPECT_EQ(users.StoredPassword(dialog.NewUserId()), "wxyz5");
}

}  // namespace
}  // namespace lumen
