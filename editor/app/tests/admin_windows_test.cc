/*
 * Drives the administration windows on an offscreen Qt application and checks both what their
 * widgets show and what ends up in a scratch database. Most tests build a window directly on the
 * fixture's connection objects, set its fields, trigger its action and then query the tables.
 * Questions go to a scripted prompt, so an answer has to be queued before the step that asks. The
 * last test instead goes through a whole data module and opens its dialog by class name.
 */
#include "editor/app/admin_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "editor/app/dialog_opener.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/scripted_prompt.h"
#include "foundation/blob_exchange.h"
#include "foundation/params_store.h"
#include "foundation/partition_string.h"
#include "foundation/scrambler.h"
#include "foundation/tag_utils.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// gtest builds a new fixture object for each test, so rows added and answers queued in one test
// don't reach the next.
class AdminWindowsTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the application exists before a test body
  // creates its first widget, which Qt requires.
  AdminWindowsTest() { testing::OffscreenApp(); }
  testing::DmDatabase d;
  testing::ScriptedPrompt prompt;
};

TEST_F(AdminWindowsTest, PreferencesCreateThenEditTheSiteRecord) {
  TXnTagUtils tags;
  TXnBlobDataExchange blob;
  blob.SetXnRun(&d.run);
  blob.SetParamsCollection(StandardBlobPresets());
  TPartitionString splitter;
  TXnModifWarn warn;
  SetupDataModuleModifItems(warn);
  // The register asks; its Yes for "Preference" applies the window shown.
  TFPreference* shown = nullptr;
  warn.SetPromptService(&prompt);
  // The flag is cleared whatever the answer, so a No drops the mark without applying. While
  // `shown` is null, as it is for the first window, a Yes applies nothing.
  warn.OnModifWarn = [&](TXnModifWarn&, int index, bool& modif, int answer) {
    if (index == xnmiPreference && answer == kIdYes && shown != nullptr) shown->AApply();
    modif = false;
  };
  // Both managers share one connection and one register. The second manager is a fresh one, so
  // what its window shows must have been read back from the database.
  auto wire = [&](TXnDataFrameManager& m) { WirePreferenceManager(m, d.run, tags, blob, splitter, warn); };
  {
    TXnDataFrameManager m;
    wire(m);
    TFPreference w(m, tags, prompt, nullptr);
    w.show();
    EXPECT_FALSE(w.ApplyButton()->isEnabled());
    EXPECT_EQ(w.Language()->currentIndex(), -1);
    w.SiteName()->setText("Shop");
    EXPECT_TRUE(w.ApplyButton()->isEnabled());
    // The value is clamped: 900 becomes 500, and 500 is also what the reopened window reads back.
    w.FileSizeLimit()->setValue(900);
    EXPECT_EQ(w.FileSizeLimit()->value(), 500);
    w.Language()->setCurrentText("en English");
    w.CharsetBox()->setCurrentText("Western European");
    ASSERT_TRUE(w.AddLang()->isEnabled());
    // Once added, the chosen language can't be added a second time, and being the first it also
    // becomes the default.
    w.AddLang()->click();
    EXPECT_FALSE(w.AddLang()->isEnabled());
    EXPECT_EQ(w.DefaultLanguage()->text(), "Language: en English");
    w.ServerPath()->setText("/srv/shop");
    ASSERT_TRUE(w.AApply());
  }
  EXPECT_EQ(d.db.Scalar("select name from rtree where type = 'site'"), "Shop");
  TXnDataFrameManager m;
  wire(m);
  TFPreference w(m, tags, prompt, nullptr);
  shown = &w;
  w.show();
  EXPECT_EQ(w.SiteName()->text(), "Shop");
  EXPECT_EQ(w.ServerPath()->text(), "/srv/shop");
  EXPECT_EQ(w.FileSizeLimit()->value(), 500);
  EXPECT_EQ(w.Langs()->count(), 1);
  EXPECT_EQ(w.Language()->currentText(), "en English");
  testing::Screenshot(w, "admin_preferences_web.png");
  static_cast<QTabWidget*>(w.Pages())->setCurrentIndex(2);
  testing::Screenshot(w, "admin_preferences_lang.png");
  // Filling the fields from the stored record must not count as an edit, otherwise Done would ask
  // about changes nobody made.
  EXPECT_FALSE(warn.ModifItems().GetItem(xnmiPreference).Modif);
  w.SiteName()->setText("Shop Two");
  EXPECT_TRUE(warn.ModifItems().GetItem(xnmiPreference).Modif);
  // Done with an unsaved change asks; Yes applies it.
  prompt.Answer(kIdYes);
  // Control passes from Done to the register, which asks the prompt, and then to the handler
  // above, which calls AApply on this window.
  w.ADone();
  ASSERT_EQ(prompt.Asked().size(), 1u);
  EXPECT_EQ(prompt.Asked()[0].text, "Apply current preferences?");
  EXPECT_EQ(prompt.Asked()[0].caption, "Apply Changes?");
  EXPECT_EQ(d.db.Scalar("select name from rtree where type = 'site'"), "Shop Two");
  // Still one site row: the second apply updated the record that the first one created.
  EXPECT_EQ(d.Count("rtree", "type = 'site'"), 1);
}

TEST_F(AdminWindowsTest, UsersWindowSetsRightsAndNames) {
  d.db.Exec("insert into contexts (id,name) values (3,'News'),(4,'Shop')");
  TFUsers w(d.run, d.used, prompt, nullptr);
  const int id = w.Users().CreateUser("clerk", "abcd");
  // The clerk was created after the window was built, so the list is read again before its rows
  // are counted.
  w.AGetUsers();
  w.show();
  ASSERT_EQ(w.UserList()->topLevelItemCount(), 2);
  EXPECT_EQ(w.Info()->text(), "2 - Users, 1 - Administrators");
  EXPECT_FALSE(w.FirstName()->isEnabled());
  w.UserList()->setCurrentItem(w.UserList()->topLevelItem(1));
  ASSERT_EQ(w.SelectedUser(), id);
  EXPECT_FALSE(w.SaveDetail()->isEnabled());
  w.Privileges()->item(PrivilegeIndex("authent"))->setCheckState(Qt::Checked);
  w.Privileges()->item(PrivilegeIndex("toolmeta"))->setCheckState(Qt::Checked);
  w.LastName()->setText("Clerk");
  // Qt's setText doesn't emit textEdited, which is sent only for user edits, so the signal is
  // emitted by hand to stand for typing.
  emit w.LastName()->textEdited("Clerk");
  EXPECT_TRUE(w.SaveDetail()->isEnabled());
  w.Contexts()->item(1)->setCheckState(Qt::Checked);
  testing::Screenshot(w, "admin_users.png");
  w.SaveDetail()->click();
  // Two rights were ticked, so two rows carry 'y'. The context ticked above is not covered by this
  // save and is stored when the selection moves on.
  EXPECT_EQ(d.Count("adml", "fke = " + std::to_string(id) + " and stat = 'y'"), 2);
  EXPECT_EQ(d.db.Scalar("select lastname from empl where id = " + std::to_string(id)), "Clerk");
  // Leaving the user with changed contexts asks once; Yes saves them.
  prompt.Answer(kIdYes);
  w.UserList()->setCurrentItem(w.UserList()->topLevelItem(0));
  ASSERT_EQ(prompt.Asked().size(), 1u);
  EXPECT_EQ(prompt.Asked().back().text, "Apply Change User Contexts");
  EXPECT_EQ(d.Count("used", "label = 'usercontx' and uid = 4 and did = " + std::to_string(id)), 1);
  // The only administrator keeps both rights in the window.
  w.Privileges()->item(PrivilegeIndex("adm"))->setCheckState(Qt::Unchecked);
  EXPECT_EQ(w.Privileges()->item(PrivilegeIndex("adm"))->checkState(), Qt::Checked);
}

TEST_F(AdminWindowsTest, SiteRegisteredUsersStatusAndGroups) {
  d.db.Exec("insert into users (id,status,login,firstname,lastname,email,data,v) values "
            "(5,'y','ann','Ann','Berg','a@x.org','<city>Oslo</city>',1),(6,'n','bob','Bob','Lund','b@x.org','',4)");
  d.db.Exec("insert into groups (id,name) values (1,'Friends'),(2,'Press')");
  TXnTagUtils tags;
  TFSiteRegisteredUsers w(d.run, d.used, tags, prompt, nullptr);
  w.show();
  ASSERT_EQ(w.Visitors()->topLevelItemCount(), 2);
  EXPECT_EQ(w.UserId()->text(), "Not Selected");
  w.Visitors()->setCurrentItem(w.Visitors()->topLevelItem(0));
  EXPECT_EQ(w.UserId()->text(), "5");
  // The stored tag becomes a bracketed heading with its text below: <city>Oslo</city> shows as
  // [city], then Oslo, then an empty line.
  EXPECT_EQ(w.Detail()->toPlainText(), "[city]\nOslo\n\n");
  w.Groups()->item(0)->setCheckState(Qt::Checked);
  w.Groups()->item(1)->setCheckState(Qt::Checked);
  // This ticks Bob while Ann stays selected, so one Done has two separate changes to save: Ann's
  // groups and Bob's status.
  w.Visitors()->topLevelItem(1)->setCheckState(0, Qt::Checked);
  testing::Screenshot(w, "admin_site_visitors.png");
  prompt.Answer(kIdYes);  // groups of the shown visitor
  prompt.Answer(kIdYes);  // status
  w.ADone();
  EXPECT_EQ(d.Count("usergroups", "idf = 5"), 2);
  EXPECT_EQ(d.Count("used", "label = 'usergroup' and did = 5"), 2);
  // Saving the status also raises v by one: Bob goes from 'n' and 4 to 'y' and 5.
  EXPECT_EQ(d.db.Scalar("select concat(status,v) from users where id = 6"), "y5");
  // No answer left over shows that both questions were really asked.
  EXPECT_EQ(prompt.Unused(), 0u);
}

TEST_F(AdminWindowsTest, ScriptExportWritesAScriptThatRunsOnMariaDB) {
  // The process id keeps test processes running at the same time from writing to the same file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("lumen-export-" + std::to_string(::getpid()) + ".sql");
  TFSQLTableCreator w(prompt, nullptr);
  w.show();
  testing::Screenshot(w, "admin_sql_tables_creator.png");
  w.ChooseFile = [&](const std::string&) -> std::optional<std::string> { return file.string(); };
  bool ran = false;
  w.OnExportDialog = [&](QDialog& dialog) {
    auto& ex = static_cast<TFSQLExport&>(dialog);
    dialog.show();
    ex.UseCreateDatabase()->setChecked(true);
    ex.DatabaseName()->setText("select");
    EXPECT_EQ(ex.Info()->text(), "Reserved Word!");
    EXPECT_FALSE(ex.GenerateButton()->isEnabled());
    // The reserved name blocks generating only while a database is to be created; with the box
    // cleared, the name left in the field no longer matters.
    ex.UseCreateDatabase()->setChecked(false);
    EXPECT_TRUE(ex.GenerateButton()->isEnabled());
    ex.DefaultPassword()->setText("firstpw");
    testing::Screenshot(dialog, "admin_sql_export.png");
    ex.GenerateButton()->click();
    EXPECT_EQ(ex.Info()->text(), "Operation Complete!");
    ran = true;
  };
  for (int i = 0; i < w.LocalList()->count(); ++i) w.LocalList()->item(i)->setCheckState(Qt::Checked);
  w.Export(SchemaSide::kLocal);
  ASSERT_TRUE(ran);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The script runs in a database of its own, so the webmaster row read below can't come from the
  // fixture's data.
  testing::ScratchDatabase db;
  testing::RunSchemaScript(db, text.str());
  EXPECT_EQ(db.Scalar("select psw from empl where lg = 'webmaster'"), ScrambledEditorPassword("firstpw"));
  std::filesystem::remove(file);
}

TEST_F(AdminWindowsTest, TheOpenerOpensTheDialogsByClassName) {
  testing::FakeWindow window;
  TDM dm(&prompt, &window);
  dm.XnRun.SetConnectParams(&d.params);
  dm.XnRun.SetUsePackRequest(false);
  d.db.Exec("insert into contexts (id,name) values (3,'News')");
  TCheckIniFile ini;
  TXnSCoder scoder;
  TXnDialogOpener opener(dm, prompt, ini, scoder, nullptr);
  QString title, name;
  int rows = -1;
  // Queued before Open because the dialog runs its own event loop: the timer fires inside that
  // loop, copies what is needed and rejects the dialog so that Open returns.
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      title = dialog->windowTitle();
      name = dialog->objectName();
      if (auto* list = dialog->findChild<QListWidget*>()) rows = list->count();
      dialog->reject();
    }
  });
  // An empty string means the opener knows the class; otherwise the result is the message to show.
  EXPECT_EQ(opener.Missing("TFListContexts"), "");
  opener.Open("TFListContexts");
  EXPECT_EQ(title, "List of Contexts");
  EXPECT_EQ(name, "TFListContexts");
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(opener.Missing("TFWebTalking"), "");
  EXPECT_EQ(opener.Missing("TFSpecialCharacter"), "");
  EXPECT_EQ(opener.Missing("TFNoSuchDialog"), "The dialog TFNoSuchDialog is not built yet.");
}

}  // namespace
}  // namespace lumen
