// The synchronizing window of lumdesk as shipped, offscreen, over the
// published demo, through a relay in front of the built lumgate that spoils
// a delete or a change of the index page: the log names the object, the web
// list and the check marks keep showing what the server holds, and once the
// server answers again the same step succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tests/demo_editor_db.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/web_talking_window.h"
#include "foundation/check_ini_file.h"
#include "testing/gate_db.h"
#include "testing/http_fault_relay.h"
#include "testing/lumgate_web.h"
#include "testing/offscreen_app.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

using testing::HttpFault;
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

void ShowTab(TFWebTalking& w, const std::vector<QString>& captions) {
  QTabWidget* tabs = w.Pages();
  for (const QString& caption : captions) {
    ASSERT_NE(tabs, nullptr) << caption.toStdString();
    int found = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) found = i;
    ASSERT_GE(found, 0) << caption.toStdString();
    tabs->setCurrentIndex(found);
    tabs = qobject_cast<QTabWidget*>(tabs->widget(found));
  }
  QApplication::processEvents();
}

Lines Names(const QListWidget& list) {
  Lines names;
  for (int i = 0; i < list.count(); ++i) names.push_back(list.item(i)->text().toStdString());
  return names;
}
std::string Checked(const QListWidget& list) {
  std::string names;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->checkState() == Qt::Checked) names += list.item(i)->text().toStdString() + ";";
  return names;
}

struct FaultCase {
  const char* name;
  HttpFault fault;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kCases[] = {
    {"Status500", HttpFault::kStatus500},
    {"Garbage", HttpFault::kGarbage},
    {"CutReply", HttpFault::kCutReply},
    {"NoAnswer", HttpFault::kNoAnswer},
};

class SyncDeleteIndexFaultTest : public testing::LumgateWebTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    relay_ = std::make_unique<testing::HttpFaultRelay>(server_->port());
    // The server holds the published demo already.
    testing::LoadServerSchema(server_db_);
    testing::RunSchemaScript(server_db_, FileBytes(testing::RepoRoot() + "/demo/site.sql"));
    server_->SetIni((GateIniParams(server_db_) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
    testing::LoadDemoEditor(editor_db_, kPassword, "127.0.0.1:" + std::to_string(relay_->Port()));
    const testing::DbEndpoint& e = editor_db_.endpoint();
    ini_ = dir_.path() + "/lumdesk.ini";
    WriteDemoProfile(ini_, "Demo", {e.host, std::to_string(e.port), editor_db_.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, ini_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(TCheckIniFile::kOverrideVariable);
    relay_.reset();
    LumgateWebTest::TearDown();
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
  void Spoil(TFWebTalking& w, const char* path) {
    if (GetParam().fault == HttpFault::kNoAnswer) w.Client().SetTimeout(std::chrono::seconds(4));
    relay_->FaultAt(GetParam().fault, path, "");
  }
  void Heal(TFWebTalking& w) {
    relay_->Heal();
    w.Client().SetTimeout(std::chrono::minutes(5));
  }

  testing::ScratchDatabase editor_db_, server_db_;
  testing::ScratchDir dir_;
  std::unique_ptr<testing::HttpFaultRelay> relay_;
  std::string host_, ini_;
  Lines asked_;
};

// A picture gone from the editor is deleted on the server by the pass; the
// spoiled delete is named, the entry stays in the web list, and the next
// pass deletes it.
TEST_P(SyncDeleteIndexFaultTest, AFailedDeleteIsNamedAndTheEntryStays) {
  editor_db_.Exec("delete from blb where id_fk_rtree = 62");
  editor_db_.Exec("delete from rtree where id = 62");
  TLumdesk app;
  app.Prompt().OnShow = [this](QMessageBox& box) {
    asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    box.accept();
  };
  testing::StartAndLogIn(app, kPassword, "Demo");
  QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
  const auto steps = [&](TFWebTalking& w) {
    w.PasswordEdit()->setText(kSitePassword);
    w.ConnectButton()->click();
    ASSERT_TRUE(w.Connected());
    Spoil(w, "/del");
    w.SyncAllButton()->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no delete was spoiled";
    const Lines first = LogFrom(w, "Start All Synchronize....");
    const Lines errors = ErrorLines(first);
    ASSERT_EQ(errors.size(), 1u) << Join(first);
    EXPECT_TRUE(errors[0].starts_with("Delete Error! logo lit [62]: ")) << errors[0];
    EXPECT_EQ(first.back(), "==1 objects not synchronized!==");
    const Lines kept = Names(*w.Family(TXnWebFamily::kPicts).web);
    if (GetParam().fault != HttpFault::kCutReply) {
      // The server still has it (a cut reply came after the delete was done).
      EXPECT_NE(std::find(kept.begin(), kept.end(), "logo lit"), kept.end()) << "the web list lost the entry";
      EXPECT_EQ(server_db_.Scalar("select count(*) from pict where id = 62"), "1");
    }
    EXPECT_TRUE(w.SyncAllButton()->isEnabled());

    Heal(w);
    asked_.clear();
    w.SyncAllButton()->click();
    const Lines second = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(second), Lines{}) << Join(second);
    EXPECT_EQ(asked_, Lines{});
    const Lines left = Names(*w.Family(TXnWebFamily::kPicts).web);
    EXPECT_EQ(std::find(left.begin(), left.end(), "logo lit"), left.end());
    EXPECT_EQ(server_db_.Scalar("select count(*) from pict where id = 62"), "0");
  };
  const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
    steps(w);
    if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose) w.DoneButton()->click();
  });
  ASSERT_TRUE(opened);
}

// Ticking another page as the index page: a spoiled reply is named, the
// tick goes back to the page the server has, and ticking it again once the
// server answers changes the server's index page.
TEST_P(SyncDeleteIndexFaultTest, AFailedIndexChangeIsNamedAndTheTickGoesBack) {
  TLumdesk app;
  app.Prompt().OnShow = [this](QMessageBox& box) {
    asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    box.accept();
  };
  testing::StartAndLogIn(app, kPassword, "Demo");
  QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
  const auto steps = [&](TFWebTalking& w) {
    w.PasswordEdit()->setText(kSitePassword);
    w.ConnectButton()->click();
    ASSERT_TRUE(w.Connected());
    ShowTab(w, {"Site Content", "Pages"});
    QListWidget& web = *w.Family(TXnWebFamily::kPage).web;
    ASSERT_EQ(Checked(web), "Home;");
    const QList<QListWidgetItem*> about = web.findItems("About", Qt::MatchExactly);
    ASSERT_EQ(about.size(), 1);
    const size_t logged = w.LogTexts().size();
    Spoil(w, "/setindex");
    about[0]->setCheckState(Qt::Checked);
    QApplication::processEvents();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no index change was spoiled";
    Lines all = w.LogTexts();
    const Lines log(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
    const Lines errors = ErrorLines(log);
    ASSERT_EQ(errors.size(), 1u) << Join(log);
    EXPECT_TRUE(errors[0].starts_with("Error setting the index! About [2]: ")) << errors[0];
    EXPECT_EQ(Checked(web), "Home;") << "the tick shows what the server was not told";
    if (GetParam().fault != HttpFault::kCutReply) EXPECT_EQ(server_db_.Scalar("select id from indexpage"), "1");

    Heal(w);
    about[0]->setCheckState(Qt::Checked);
    QApplication::processEvents();
    all = w.LogTexts();
    const Lines after(all.begin() + static_cast<std::ptrdiff_t>(logged + log.size()), all.end());
    EXPECT_EQ(ErrorLines(after), Lines{}) << Join(after);
    EXPECT_EQ(Checked(web), "About;");
    EXPECT_EQ(server_db_.Scalar("select id from indexpage"), "2");
  };
  const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
    steps(w);
    if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose) w.DoneButton()->click();
  });
  ASSERT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncDeleteIndexFaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumen
