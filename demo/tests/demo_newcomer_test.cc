// A newcomer's first steps in lumdesk on the demo: the editor database built
// as demo/run.sh builds it, the program as shipped on the demo's connection
// profile, offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tests/demo_editor_db.h"
#include "editor/app/admin_windows.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/html_page_frame.h"
#include "foundation/check_ini_file.h"
#include "testing/mariadb_fixture.h"
#include "testing/offscreen_app.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

constexpr const char* kPassword = "demo editor pass";
constexpr const char* kDomain = "127.0.0.1:8080";  // the demo's lumgate at its default port

class DemoNewcomerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    testing::LoadDemoEditor(db_, kPassword, kDomain);
    const testing::DbEndpoint& e = db_.endpoint();
    ini_ = dir_.path() + "/lumdesk.ini";
    WriteDemoProfile(ini_, "Demo", {e.host, std::to_string(e.port), db_.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, ini_.c_str(), 1);
  }
  void TearDown() override { unsetenv(TCheckIniFile::kOverrideVariable); }

  // The labels of the languages the program holds loaded.
  static std::vector<std::string> Loaded(TLumdesk& app) {
    std::vector<std::string> labels;
    const auto& items = app.DM().XnFieldListLang.FFieldListItems;
    for (int i = 0; i < items.Count(); ++i) labels.push_back(items.GetItem(i).ItemLabel);
    return labels;
  }

  // The page open in the editing pane's page frame, null when none.
  static TFrHtmlPage* OpenFrame(TFMain& w) { return w.EditingPane()->findChild<TFrHtmlPage*>(); }

  testing::ScratchDatabase db_;
  testing::ScratchDir dir_;
  std::string ini_;
};

TEST_F(DemoNewcomerTest, OpensADemoPageWithoutALanguageQuestionAndApplyKeepsTheLanguages) {
  TLumdesk app;
  TFMain& w = app.FMain();
  std::vector<std::string> asked;
  app.Prompt().OnShow = [&asked](QMessageBox& box) {
    asked.push_back(box.text().toStdString());
    box.reject();
  };
  testing::StartAndLogIn(app, kPassword, "Demo");
  ASSERT_EQ(app.DM().XnAdml.UserId(), 1);
  EXPECT_EQ(Loaded(app), std::vector<std::string>{"en English"});  // read at login

  // The demo's profile shows every band: the pages are there without a toggle.
  testing::OpenPage(w, {"HTMLPAGES"}, "About");
  EXPECT_TRUE(w.TreeWidget("TVPages")->isVisible());
  EXPECT_EQ(asked, std::vector<std::string>{});
  // The page frame shows the demo page's stored choices.
  ASSERT_NE(OpenFrame(w), nullptr);
  EXPECT_EQ(OpenFrame(w)->PageId(), 2);
  EXPECT_GT(OpenFrame(w)->TextId(), 0);
  EXPECT_TRUE(OpenFrame(w)->findChild<QLabel*>("Panmetter")->text().startsWith("Page used JavaScript menu \""));
  testing::Screenshot(w, "newcomer_demo_page_opened.png");

  // Edit > Preferences, Apply, Done: the demo's site record comes back as
  // it was written, languages included.
  const bool opened = testing::WithModal<TFPreference>(
      [&] { w.Actions()->Action("AMPref")->trigger(); },
      [&](TFPreference& prefs) {
        // No early return: the window must close for the test to go on.
        EXPECT_EQ(prefs.Langs()->count(), 1);
        if (prefs.Langs()->count() > 0) {
          EXPECT_EQ(prefs.Langs()->item(0)->text(), "en English  /  Western European");
        }
        EXPECT_EQ(prefs.Domain()->text(), kDomain);
        EXPECT_TRUE(prefs.ApplyButton()->isEnabled());
        prefs.ApplyButton()->click();
        prefs.ADone();
      });
  ASSERT_TRUE(opened);
  EXPECT_EQ(asked, std::vector<std::string>{});
  EXPECT_EQ(Loaded(app), std::vector<std::string>{"en English"});
  const TXnSitePrefs stored = testing::ReadSitePrefs(db_);
  EXPECT_EQ(stored.Langs, (TXnSiteLangs{{"en English", "Western European", true}}));
  EXPECT_EQ(stored.Domain, kDomain);

  // Another page opens without a question too.
  testing::OpenPage(w, {}, "News");
  EXPECT_EQ(asked, std::vector<std::string>{});
  ASSERT_NE(OpenFrame(w), nullptr);
  EXPECT_EQ(OpenFrame(w)->PageId(), 3);
  w.close();
}

}  // namespace
}  // namespace lumen
