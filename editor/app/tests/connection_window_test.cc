/*
 * Drives the connection settings window against a temporary ini file and checks what it shows,
 * saves, tests and deletes. The fixture redirects the ini path through an environment variable,
 * and the window shares the fixture's ini object, coder and scripted prompt. The tests call the
 * window's handlers directly, then read the widgets, the recorded prompts and the file on disk.
 * One test starts with no profile and needs the scratch database server; the other writes two
 * profiles before the window is shown.
 */
#include "editor/app/connection_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/core/base/prompt_service.h"
#include "editor/testing/scripted_prompt.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "testing/mariadb_fixture.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

class ConnectionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    coder_.SetCoder(xnctCosCode);
    // The process id keeps test processes that run at the same time off each other's file. A
    // leftover file is removed because the first test depends on finding no profile.
    path_ = std::filesystem::temp_directory_path() / ("connwin_" + std::to_string(::getpid()) + ".ini");
    std::filesystem::remove(path_);
    // ini_ is a member, already constructed when SetUp runs, so the override only reaches path
    // lookups made from here on.
    setenv(TCheckIniFile::kOverrideVariable, path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(TCheckIniFile::kOverrideVariable);
    std::filesystem::remove(path_);
  }
  // Fills the panel by position; fields beyond the given values keep their text. The cast is
  // unchecked, so each index must hold a line edit: on the six-element MSSQL panel element 4 is a
  // combo box, so at most four values fit there.
  static void Type(TXnPanDBParams& panel, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i)
      static_cast<QLineEdit*>(panel.Element(static_cast<int>(i)))->setText(QString::fromStdString(values[i]));
  }

  TCheckIniFile ini_;
  TXnSCoder coder_;
  testing::ScriptedPrompt prompt_;
  std::filesystem::path path_;
};

TEST_F(ConnectionWindowTest, FirstProfileIsNamedSavedAsDefaultAndTested) {
  TFSetConnection window(ini_, coder_, prompt_);
  int asked_names = 0;
  // Must be set before show(), which raises the name dialog itself.
  window.OnNewConnection = [&](TFNewConn& dialog) {
    ++asked_names;
    dialog.Name()->setText("A");
    EXPECT_TRUE(dialog.AddNew()->isEnabled());
    dialog.accept();
  };
  window.show();  // no profile: "New Connection" at once
  EXPECT_EQ(asked_names, 1);
  EXPECT_EQ(window.ConName()->currentText(), "A");
  EXPECT_TRUE(window.DbType()->isEnabled());
  EXPECT_TRUE(window.DefaultConnection()->isChecked());
  EXPECT_FALSE(window.DefaultConnection()->isEnabled());

  window.DbType()->setCurrentIndex(1);
  window.CBoxDBTypeChange();
  ASSERT_EQ(window.Panel()->ElementCount(), 5);
  // Five rows of 48 plus 16 make 256 pixels.
  EXPECT_EQ(window.Panel()->height(), 5 * 48 + 16);
  EXPECT_EQ(static_cast<QLineEdit*>(window.Panel()->Element(3))->echoMode(), QLineEdit::Password);
  Type(*window.Panel(), {"127.0.0.1", "lumen_site", "editor", "s3cret", "3306"});
  EXPECT_FALSE(window.DbType()->isEnabled());  // the driver is locked by the first change
  EXPECT_TRUE(window.Button("Save")->isEnabled());
  window.AButSave();

  // The file holds exactly what the golden profile holds.
  std::ifstream golden(std::string(LUMEN_EDITOR_GOLDEN_DIR) + "/profile_mysql_a.ini");
  std::stringstream want;
  want << golden.rdbuf();
  // The comparison is of whole text, so key order and line endings in the golden file count too. A
  // golden file that cannot be opened leaves want empty and fails here.
  EXPECT_EQ(IniFile(path_.string()).Load().Serialize(), want.str());

  // "Test" with the scratch server's parameters.
  const testing::DbEndpoint& e = testing::SharedServer();
  // Typing after the save also leaves the profile modified, which is what brings up the question
  // on close below.
  Type(*window.Panel(), {e.host, "mysql", e.user, e.password, std::to_string(e.port)});
  // The answer is queued before the call that asks. Asked() keeps growing, so the later prompts
  // are read at indices 1 and 2.
  prompt_.Answer(kIdOk);
  window.AButTest();
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "Connection is Succesful!");
  EXPECT_EQ(prompt_.Asked()[0].caption, "Successful");
  Type(*window.Panel(), {e.host, "mysql", e.user, "wrong password", std::to_string(e.port)});
  prompt_.Answer(kIdOk);
  window.AButTest();
  // The server's reason follows the verdict.
  EXPECT_EQ(prompt_.Asked()[1].text.rfind("Connection is Not Succesful!\n", 0), 0u) << prompt_.Asked()[1].text;
  EXPECT_NE(prompt_.Asked()[1].text.find("Access denied"), std::string::npos) << prompt_.Asked()[1].text;

  // Unsaved changes are offered on close; No keeps the file.
  prompt_.Answer(kIdNo);
  window.close();
  EXPECT_EQ(prompt_.Asked()[2].caption, "Save Change?");
  // The window keeps its place in the ini file.
  EXPECT_EQ(IniFile(path_.string()).Load().ReadSection("setconnectionform_Form").size(), 5u);
  QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
}

TEST_F(ConnectionWindowTest, ChoosingLoadsAProfileAndTheDefaultCannotBeDeleted) {
  IniFile file(path_.string());
  IniDocument d = file.Load();
  // Only dbtype is stored: 1 gives the five-element panel and 2 the six-element MSSQL one, with
  // the remaining keys absent.
  d.WriteString("connection_Local", "dbtype", "1");
  d.WriteString("connection_Other", "dbtype", "2");
  d.WriteString("Application", "DefaultConnection", "Local");
  file.Save(d);

  TFSetConnection window(ini_, coder_, prompt_);
  window.show();
  EXPECT_EQ(window.ConName()->count(), 2);
  EXPECT_EQ(window.ConName()->currentText(), "Local");
  EXPECT_TRUE(window.DefaultConnection()->isChecked());
  EXPECT_FALSE(window.Button("Delete")->isEnabled());
  EXPECT_FALSE(window.Button("Save")->isEnabled());
  EXPECT_EQ(window.Panel()->ElementCount(), 5);

  window.ConName()->setCurrentIndex(1);
  window.CBConNameChange();
  EXPECT_EQ(window.DbType()->currentText(), "MSSQL");
  EXPECT_EQ(window.Panel()->ElementCount(), 6);
  EXPECT_EQ(static_cast<QComboBox*>(window.Panel()->Element(4))->currentText(), "");  // missing key: no choice
  EXPECT_FALSE(window.DefaultConnection()->isChecked());
  EXPECT_TRUE(window.Button("Delete")->isEnabled());
  QApplication::processEvents();  // the window follows the taller panel
  EXPECT_GE(window.height(), window.Panel()->height());
  window.grab().save(QString(LUMEN_TEST_OUTPUT_DIR) + "/lumdesk_connection_window.png");

  window.AButDelete();
  EXPECT_EQ(window.ConName()->count(), 1);
  EXPECT_EQ(window.ConName()->currentText(), "Local");
  // The section is gone from disk without a call to AButSave.
  EXPECT_FALSE(IniFile(path_.string()).Load().SectionExists("connection_Other"));

  // A listed name, in any case, cannot be added again.
  TFNewConn named({"Local"});
  named.Name()->setText("local");
  EXPECT_FALSE(named.AddNew()->isEnabled());
  // Whole names are compared, so sharing the prefix "local" is no clash.
  named.Name()->setText("local2");
  EXPECT_TRUE(named.AddNew()->isEnabled());
  named.Name()->clear();
  EXPECT_FALSE(named.AddNew()->isEnabled());
}

}  // namespace
}  // namespace lumen
