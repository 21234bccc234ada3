// The synchronizing window of lumdesk as shipped, offscreen, while the
// editor's own database goes away in the middle of "Synchronize All": a
// family whose list could not be read, or an object whose parts could not
// be read, must not turn into deletes or empty objects on the served site.
// The pass says what it could not read, and the next one, with the
// database back, leaves the served site equal to the editor's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tests/demo_editor_db.h"
#include "demo/tests/demo_paths.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/web_talking_window.h"
#include "foundation/check_ini_file.h"
#include "testing/db_cut_proxy.h"
#include "testing/gate_db.h"
#include "testing/lumgate_web.h"
#include "testing/offscreen_app.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kPassword = "demo editor pass";
constexpr const char* kSitePassword = "demo site pass";

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Join(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The search page with its hits in a fixed order: the server lists hits in
// the order their texts arrived.
std::string HitsInOrder(const std::string& page) {
  static const std::regex hit(
      R"re(<tr><td><a href="([^"]*)">\d+\. ([^<]*)</a></td></tr><tr><td>([^<]*(<span>[^<]*</span>[^<]*)*)</td></tr>)re");
  std::vector<std::string> hits;
  for (std::sregex_iterator it(page.begin(), page.end(), hit), end; it != end; ++it)
    hits.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  std::sort(hits.begin(), hits.end());
  std::string out = std::regex_replace(page, hit, "[hit]");
  for (const std::string& h : hits) out += "\n" + h;
  return out;
}

class SyncEditorOutageTest : public testing::LumgateWebTest {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    testing::LoadServerSchema(server_db_);
    testing::LoadServerSchema(demo_db_);
    testing::RunSchemaScript(demo_db_, FileBytes(testing::RepoRoot() + "/demo/site.sql"));
    testing::LoadDemoEditor(editor_db_, kPassword, host_);
    // lumdesk reaches its database through the relay that cuts it off.
    const testing::DbEndpoint& e = editor_db_.endpoint();
    ini_ = dir_.path() + "/lumdesk.ini";
    WriteDemoProfile(ini_, "Demo", {e.host, std::to_string(proxy_.Port()), editor_db_.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, ini_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(TCheckIniFile::kOverrideVariable);
    LumgateWebTest::TearDown();
  }
  void UseServerDatabase(const testing::ScratchDatabase& db) {
    server_->SetIni((GateIniParams(db) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
  }

  // The served site as published, less its texts and pictures: a pass has
  // lists to compare and objects to read and send.
  void ServeThePublishedSiteLessTextsAndPictures() {
    for (const auto& table : server_db_.Query("show tables")) server_db_.Exec("delete from `" + table[0] + "`");
    testing::RunSchemaScript(server_db_, FileBytes(testing::RepoRoot() + "/demo/site.sql"));
    server_db_.Exec("delete from `text`");
    server_db_.Exec("delete from `pict`");
    UseServerDatabase(server_db_);
  }
  // Every row of every table of the served database.
  std::set<std::string> ServedRows() {
    std::set<std::string> rows;
    for (const auto& table : server_db_.Query("show tables"))
      for (const auto& row : server_db_.Query("select * from `" + table[0] + "`")) {
        std::string line = table[0] + ":";
        for (const std::string& field : row) line += field + "|";
        rows.insert(line);
      }
    return rows;
  }

  static Lines LogFrom(const TFWebTalking& w, const std::string& from) {
    const Lines all = w.LogTexts();
    auto it = std::find(all.rbegin(), all.rend(), from);
    return it == all.rend() ? Lines{} : Lines(std::prev(it.base()), all.end());
  }
  static Lines ErrorLines(const Lines& log) {
    Lines out;
    for (const std::string& line : log)
      if (line.find("Error") != std::string::npos) out.push_back(line);
    return out;
  }

  // Each page of the served site as the demo's served database shows it.
  void ExpectServedSiteIsTheDemo() {
    for (const std::string& path : testing::DemoPaths()) {
      SCOPED_TRACE(path);
      UseServerDatabase(server_db_);
      long status = 0;
      std::string published = testing::ServedWithoutClock(*server_, host_, path, &status);
      EXPECT_EQ(status, 200);
      UseServerDatabase(demo_db_);
      std::string demo = testing::ServedWithoutClock(*server_, host_, path);
      if (path.starts_with("/search")) {
        published = HitsInOrder(published);
        demo = HitsInOrder(demo);
      }
      EXPECT_TRUE(published == demo) << "published:\n" << published.substr(0, 1500) << "\ndemo:\n"
                                     << demo.substr(0, 1500);
    }
    UseServerDatabase(server_db_);
  }

  testing::ScratchDatabase editor_db_, server_db_, demo_db_;
  testing::DbCutProxy proxy_{editor_db_.endpoint().port};
  testing::ScratchDir dir_;
  std::string host_, ini_;
  Lines asked_;
};

// The editor's database cut off at a spread of statements of the pass: at
// the first (every family's list fails), and further on within the lists
// of the families and the reads of the texts and pictures sent. Nothing served is deleted or changed by the cut
// pass; the next pass completes the site.
TEST_F(SyncEditorOutageTest, AReadFailureDeletesAndEmptiesNothingAndTheNextPassCompletes) {
  TLumdesk app;
  app.Prompt().OnShow = [this](QMessageBox& box) {
    asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    box.accept();
  };
  testing::StartAndLogIn(app, kPassword, "Demo");
  QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
  ASSERT_TRUE(sync->isEnabled());

  int statements = 0;  // of a whole pass, once known
  // A pass against lumgate takes tens of seconds here: a spread of cuts,
  // not every statement.
  for (int at : {1, 12, 45, 160, 600}) {
    if (statements > 0 && at > statements) break;
    SCOPED_TRACE("cut at statement " + std::to_string(at) + " of the pass");
    ServeThePublishedSiteLessTextsAndPictures();
    const std::set<std::string> before = ServedRows();
    asked_.clear();
    bool cut = false;
    const auto passes = [&](TFWebTalking& w) {
      w.PasswordEdit()->setText(kSitePassword);
      w.ConnectButton()->click();
      ASSERT_TRUE(w.Connected());
      proxy_.CutAt(at);
      w.SyncAllButton()->click();
      cut = proxy_.Down();
      if (!cut) statements = proxy_.Seen();
      proxy_.Up();
      const Lines first = LogFrom(w, "Start All Synchronize....");
      EXPECT_EQ(ErrorLines(first).empty(), !cut) << Join(first);
      if (cut) {
        const Lines errors = ErrorLines(first);
        ASSERT_FALSE(errors.empty()) << "the failed read was not said";
        EXPECT_TRUE(std::all_of(errors.begin(), errors.end(), [](const std::string& e) {
          return e.starts_with("Error reading the editor's database! ");
        })) << Join(errors);
        EXPECT_EQ(asked_.size(), 1u);
      }
      // Nothing the server held is gone or changed.
      const std::set<std::string> after = ServedRows();
      std::vector<std::string> lost;
      std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
      EXPECT_TRUE(lost.empty()) << lost.size() << " served rows lost, the first: " << lost.front().substr(0, 200);
      EXPECT_TRUE(w.SyncAllButton()->isEnabled());

      // The database answers again: the next pass completes the site.
      asked_.clear();
      w.SyncAllButton()->click();
      const Lines second = LogFrom(w, "Start All Synchronize....");
      EXPECT_EQ(ErrorLines(second), Lines{}) << Join(second);
      EXPECT_EQ(second.back(), "End Synchronize");
      EXPECT_EQ(asked_, Lines{});
    };
    const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
      passes(w);
      if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose) w.DoneButton()->click();
    });
    ASSERT_TRUE(opened);
    ASSERT_FALSE(HasFatalFailure());
    ExpectServedSiteIsTheDemo();
    if (!cut) break;
  }
  EXPECT_GT(statements, 0) << "no cut point lay beyond the pass";
}

}  // namespace
}  // namespace lumen
