// The synchronizing window of lumdesk as shipped, offscreen, publishing the
// demo through a relay in front of the built lumgate that spoils one chosen
// request: the failure is named in the log, the window stays usable, and a
// second "Synchronize All" against the healthy server leaves the served site
// equal to the editor's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tests/noise_jpeg.h"
#include "demo/tests/demo_editor_db.h"
#include "demo/tests/demo_paths.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/module/data_module.h"
#include "editor/publishing/testing/local_site.h"
#include "foundation/check_ini_file.h"
#include "foundation/hex_runtime.h"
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
constexpr int kBigPicture = 900;  // travels in several parts

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The value of field `name` in a form body ("" when absent).
std::string Field(const std::string& body, const std::string& name) {
  const std::string key = name + "=";
  for (size_t at = 0; at < body.size();) {
    size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    if (body.compare(at, key.size(), key) == 0) return body.substr(at + key.size(), end - at - key.size());
    at = end + 1;
  }
  return "";
}

std::string Join(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The search page with its hits in a fixed order: the server lists hits in
// the order their texts arrived, and a text sent again after a failure
// arrives last. What is found, and how each hit reads, must not differ.
std::string HitsInOrder(const std::string& page) {
  static const std::regex hit(R"re(<tr><td><a href="([^"]*)">\d+\. ([^<]*)</a></td></tr><tr><td>([^<]*(<span>[^<]*</span>[^<]*)*)</td></tr>)re");
  std::vector<std::string> hits;
  for (std::sregex_iterator it(page.begin(), page.end(), hit), end; it != end; ++it)
    hits.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  std::sort(hits.begin(), hits.end());
  std::string out = std::regex_replace(page, hit, "[hit]");
  for (const std::string& h : hits) out += "\n" + h;
  return out;
}

// Shows the tab reached through `captions`, as a user clicks them.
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

struct FaultCase {
  const char* name;
  HttpFault fault;
  const char* body_part;  // which upload is spoiled: the first whose body holds this
};

// Every fault on the one part of a small object, and on the second part of
// an object whose first part (the one that carries its version) arrived.
const FaultCase kCases[] = {
    {"Status500OnAText", HttpFault::kStatus500, "&t=text&"},
    {"GarbageOnAText", HttpFault::kGarbage, "&t=text&"},
    {"CutReplyOnAText", HttpFault::kCutReply, "&t=text&"},
    {"NoAnswerOnAText", HttpFault::kNoAnswer, "&t=text&"},
    {"Status500OnASecondPart", HttpFault::kStatus500, "&queue=2&"},
    {"GarbageOnASecondPart", HttpFault::kGarbage, "&queue=2&"},
    {"CutReplyOnASecondPart", HttpFault::kCutReply, "&queue=2&"},
    {"NoAnswerOnASecondPart", HttpFault::kNoAnswer, "&queue=2&"},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SyncFailureTest : public testing::LumgateWebTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    relay_ = std::make_unique<testing::HttpFaultRelay>(server_->port());
    testing::LoadServerSchema(server_db_);
    UseServerDatabase(server_db_);
    ini_ = dir_.path() + "/lumdesk.ini";
  }
  void TearDown() override {
    unsetenv(TCheckIniFile::kOverrideVariable);
    relay_.reset();
    LumgateWebTest::TearDown();
  }
  void UseServerDatabase(const testing::ScratchDatabase& db) {
    server_->SetIni((GateIniParams(db) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
  }

  // Lines of the window's log from the last `from` on.
  static Lines LogFrom(const TFWebTalking& w, const std::string& from) {
    const Lines all = w.LogTexts();
    auto it = std::find(all.rbegin(), all.rend(), from);
    return it == all.rend() ? Lines{} : Lines(std::prev(it.base()), all.end());
  }
  static Lines ErrorLines(const Lines& log) {
    Lines out;
    for (const std::string& line : log) {
      if (line.find("Error") != std::string::npos) out.push_back(line);
    }
    return out;
  }

  testing::ScratchDatabase editor_db_, server_db_, demo_db_;
  testing::ScratchDir dir_;
  std::unique_ptr<testing::HttpFaultRelay> relay_;
  std::string host_, ini_;
  Lines asked_;
};

TEST_P(SyncFailureTest, TheFailedObjectIsNamedAndTheNextPassMendsTheSite) {
  const FaultCase& c = GetParam();
  // The editor publishes through the relay.
  testing::LoadDemoEditor(editor_db_, kPassword, "127.0.0.1:" + std::to_string(relay_->Port()));
  const std::string picture = testing::NoiseJpeg(320, 320, 70);
  const std::string picture_hex = TXnHexRuntime::StringToHex(picture);
  // Sent as bytes, cut into parts of 65534.
  ASSERT_GT(picture.size(), 65534u) << "the picture must travel in parts";
  LocalSite(editor_db_).Object(kBigPicture, "htmobjimg", "Noise", picture_hex);
  const testing::DbEndpoint& e = editor_db_.endpoint();
  WriteDemoProfile(ini_, "Demo", {e.host, std::to_string(e.port), editor_db_.name(), e.user, e.password});
  setenv(TCheckIniFile::kOverrideVariable, ini_.c_str(), 1);

  TLumdesk app;
  app.Prompt().OnShow = [this](QMessageBox& box) {
    asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    box.accept();
  };
  testing::StartAndLogIn(app, kPassword, "Demo");
  QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
  ASSERT_TRUE(sync->isEnabled());
  const auto passes = [&](TFWebTalking& w) {
    w.PasswordEdit()->setText(kSitePassword);
    w.ConnectButton()->click();
    ASSERT_TRUE(w.Connected());

    // The first pass meets the fault.
    constexpr auto kTimeout = std::chrono::seconds(6);
    if (c.fault == HttpFault::kNoAnswer) w.Client().SetTimeout(kTimeout);
    relay_->FaultAt(c.fault, "/in", c.body_part);
    QElapsedTimer took;
    took.start();
    w.SyncAllButton()->click();
    const std::string spoiled = relay_->SpoiledBody();
    ASSERT_FALSE(spoiled.empty()) << "no request was spoiled";
    const std::string id = Field(spoiled, "id");
    const std::string name = editor_db_.Scalar("select name from rtree where id = " + id);
    const Lines first = LogFrom(w, "Start All Synchronize....");
    const Lines errors = ErrorLines(first);
    ASSERT_EQ(errors.size(), 1u) << Join(first);
    EXPECT_TRUE(errors[0].starts_with("Error during upload to Web Server! " + name + " [" + id + "]: ")) << errors[0];
    // The pass went on past the failure, and says that it was not complete.
    EXPECT_NE(std::find(first.begin(), first.end(), "End Synchronize"), first.end());
    EXPECT_EQ(first.back(), "==1 objects not synchronized!==");
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_TRUE(asked_[0].starts_with("Error!: 1 objects could not be synchronized")) << asked_[0];
    // No wait beyond the client's time limit, and the window answers.
    if (c.fault == HttpFault::kNoAnswer) {
      EXPECT_GE(took.elapsed(), std::chrono::milliseconds(kTimeout).count());
      w.Client().SetTimeout(std::chrono::minutes(5));
    }
    EXPECT_LT(took.elapsed(), 240000);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_TRUE(w.SyncAllButton()->isEnabled());
    EXPECT_TRUE(w.Connected());
    testing::Screenshot(w, QString("sync_failure_%1.png").arg(c.name));

    // The healthy server: the next pass sends what the first did not.
    asked_.clear();
    w.SyncAllButton()->click();
    const Lines second = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(second), Lines{}) << Join(second);
    EXPECT_EQ(second.back(), "End Synchronize");
    EXPECT_EQ(asked_, Lines{});

    // The owner makes "Home" the index page, as after any publication.
    ShowTab(w, {"Site Content", "Pages"});
    const QList<QListWidgetItem*> home = w.Family(TXnWebFamily::kPage).web->findItems("Home", Qt::MatchExactly);
    ASSERT_EQ(home.size(), 1);
    home[0]->setCheckState(Qt::Checked);
  };
  const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
    passes(w);
    // Also after a failed check: the window must close for the test to end.
    if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose) w.DoneButton()->click();
  });
  ASSERT_TRUE(opened);
  ASSERT_FALSE(HasFatalFailure());

  // The served site is the demo's, and the large picture arrived whole.
  testing::LoadServerSchema(demo_db_);
  testing::RunSchemaScript(demo_db_, FileBytes(testing::RepoRoot() + "/demo/site.sql"));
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
      EXPECT_NE(demo.find("[hit]"), std::string::npos) << "the demo's search finds nothing";
    }
    size_t at = 0;
    while (at < published.size() && at < demo.size() && published[at] == demo[at]) ++at;
    const size_t from = at > 300 ? at - 300 : 0;
    EXPECT_TRUE(published == demo) << "first difference at byte " << at << "\npublished:\n"
                                   << published.substr(from, 800) << "\ndemo:\n" << demo.substr(from, 800);
  }
  UseServerDatabase(server_db_);
  const testing::HttpReply served = server_->Get("/img?n=" + std::to_string(kBigPicture), {"Host: " + host_});
  EXPECT_EQ(served.status, 200);
  EXPECT_TRUE(served.body == picture) << "the picture served has " << served.body.size() << " bytes of "
                                      << picture.size();
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumen
