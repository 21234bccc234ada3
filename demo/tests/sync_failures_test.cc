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
#include <QTimer>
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
  const char* path;       // the kind of request spoiled: "/in" an upload, "/sel" a list
  const char* body_part;  // which one: the first whose body holds this
};

// Every fault on the one part of a small object, and on the second part of
// an object whose first part (the one that carries its version) arrived;
// and the list of the texts on the server failing after a first pass sent
// them.
const FaultCase kCases[] = {
    {"Status500OnAText", HttpFault::kStatus500, "/in", "&t=text&"},
    {"GarbageOnAText", HttpFault::kGarbage, "/in", "&t=text&"},
    {"CutReplyOnAText", HttpFault::kCutReply, "/in", "&t=text&"},
    {"NoAnswerOnAText", HttpFault::kNoAnswer, "/in", "&t=text&"},
    {"Status500OnASecondPart", HttpFault::kStatus500, "/in", "&queue=2&"},
    {"GarbageOnASecondPart", HttpFault::kGarbage, "/in", "&queue=2&"},
    {"CutReplyOnASecondPart", HttpFault::kCutReply, "/in", "&queue=2&"},
    {"NoAnswerOnASecondPart", HttpFault::kNoAnswer, "/in", "&queue=2&"},
    {"Status500OnTheListOfTexts", HttpFault::kStatus500, "/sel", "id=text&"},
    {"GarbageOnTheListOfTexts", HttpFault::kGarbage, "/sel", "id=text&"},
    {"CutReplyOnTheListOfTexts", HttpFault::kCutReply, "/sel", "id=text&"},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The built lumgate behind the relay, a fresh server database, and the
// demo's editor database publishing to the relay.
class SyncRelayTest : public testing::LumgateWebTest {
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
  // The demo's editor database, published through the relay, as the
  // profile "Demo" of the ini file lumdesk reads.
  void UseDemoEditor() {
    testing::LoadDemoEditor(editor_db_, kPassword, "127.0.0.1:" + std::to_string(relay_->Port()));
    const testing::DbEndpoint& e = editor_db_.endpoint();
    WriteDemoProfile(ini_, "Demo", {e.host, std::to_string(e.port), editor_db_.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, ini_.c_str(), 1);
  }
  // Every message shown is kept in asked_ and answered OK.
  void LogIn(TLumdesk& app) {
    app.Prompt().OnShow = [this](QMessageBox& box) {
      asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.accept();
    };
    testing::StartAndLogIn(app, kPassword, "Demo");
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

class SyncFailureTest : public SyncRelayTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SyncFailureTest, TheFailedObjectIsNamedAndTheNextPassMendsTheSite) {
  const FaultCase& c = GetParam();
  // The editor publishes through the relay.
  UseDemoEditor();
  const std::string picture = testing::NoiseJpeg(320, 320, 70);
  const std::string picture_hex = TXnHexRuntime::StringToHex(picture);
  // Sent as bytes, cut into parts of 65534.
  ASSERT_GT(picture.size(), 65534u) << "the picture must travel in parts";
  LocalSite(editor_db_).Object(kBigPicture, "htmobjimg", "Noise", picture_hex);

  TLumdesk app;
  LogIn(app);
  QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
  ASSERT_TRUE(sync->isEnabled());
  constexpr int kTimeoutSeconds = 6;
  const auto passes = [&](TFWebTalking& w) {
    // A server that stops answering is given up after the time the setting
    // allows.
    if (c.fault == HttpFault::kNoAnswer) w.Timeout()->setValue(kTimeoutSeconds);
    w.PasswordEdit()->setText(kSitePassword);
    w.ConnectButton()->click();
    ASSERT_TRUE(w.Connected());
    const bool list = std::string(c.path) == "/sel";
    if (list) {
      // The server holds the texts: a list taken for empty or for junk would
      // send them again or delete what it names.
      w.SyncAllButton()->click();
      const Lines healthy = LogFrom(w, "Start All Synchronize....");
      ASSERT_EQ(ErrorLines(healthy), Lines{}) << Join(healthy);
      ASSERT_EQ(asked_, Lines{});
      // Connected anew, the window reads every list again.
      w.ConnectButton()->click();
      ASSERT_FALSE(w.Connected());
      w.PasswordEdit()->setText(kSitePassword);
      w.ConnectButton()->click();
      ASSERT_TRUE(w.Connected());
    }

    // The next pass meets the fault.
    relay_->FaultAt(c.fault, c.path, c.body_part);
    const size_t asked_before = relay_->Requests().size();
    QElapsedTimer took;
    took.start();
    w.SyncAllButton()->click();
    const std::string spoiled = relay_->SpoiledBody();
    ASSERT_FALSE(spoiled.empty()) << "no request was spoiled";
    const Lines first = LogFrom(w, "Start All Synchronize....");
    const Lines errors = ErrorLines(first);
    ASSERT_EQ(errors.size(), 1u) << Join(first);
    // The pass went on past the failure, and says that it was not complete.
    EXPECT_NE(std::find(first.begin(), first.end(), "End Synchronize"), first.end());
    ASSERT_EQ(asked_.size(), 1u);
    if (list) {
      EXPECT_TRUE(errors[0].starts_with("Error during loading the list from Web Server! Texts: ")) << errors[0];
      EXPECT_EQ(first.back(), "==1 lists not read from Web Server!==");
      EXPECT_TRUE(asked_[0].starts_with("Error!: 1 lists could not be read")) << asked_[0];
      // Nothing of the texts was sent or deleted on the strength of it.
      const Lines requests = relay_->Requests();
      for (size_t r = asked_before; r < requests.size(); ++r) {
        const std::string& request = requests[r];
        const std::string body = request.substr(request.find(' ') + 1);
        EXPECT_FALSE((request.starts_with("/in ") || request.starts_with("/del ")) && Field(body, "t") == "text")
            << request.substr(0, 200);
      }
    } else {
      const std::string id = Field(spoiled, "id");
      const std::string name = editor_db_.Scalar("select name from rtree where id = " + id);
      EXPECT_TRUE(errors[0].starts_with("Error during upload to Web Server! " + name + " [" + id + "]: "))
          << errors[0];
      EXPECT_EQ(first.back(), "==1 objects not synchronized!==");
      EXPECT_TRUE(asked_[0].starts_with("Error!: 1 objects could not be synchronized")) << asked_[0];
    }
    // No wait beyond the client's time limit, and the window answers.
    if (c.fault == HttpFault::kNoAnswer) {
      EXPECT_GE(took.elapsed(), kTimeoutSeconds * 1000);
      w.Timeout()->setValue(300);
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

// "Stop" while a request waits for a server that does not answer ends the
// request then, not at the end of its time limit; the pass breaks off with
// the object named, and the next pass publishes the site.
TEST_F(SyncRelayTest, StopEndsARequestThatWaitsForTheServerAtOnce) {
  UseDemoEditor();
  TLumdesk app;
  LogIn(app);
  QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
  const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
    // Only Stop can end the wait this soon.
    w.Timeout()->setValue(w.Timeout()->maximum());
    w.PasswordEdit()->setText(kSitePassword);
    w.ConnectButton()->click();
    ASSERT_TRUE(w.Connected());
    relay_->FaultAt(HttpFault::kNoAnswer, "/in", "&t=text&");
    // Stop is pressed once the request has been waiting a while.
    QElapsedTimer since_stop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (relay_->SpoiledBody().empty() || since_stop.isValid()) return;
      QTimer::singleShot(500, &w, [&] {
        EXPECT_EQ(w.DoneButton()->text(), "Stop");
        since_stop.start();
        w.DoneButton()->click();
      });
      watch.stop();
    });
    watch.start(20);
    QElapsedTimer took;
    took.start();
    w.SyncAllButton()->click();
    ASSERT_TRUE(since_stop.isValid()) << "the request was not stopped";
    EXPECT_LT(since_stop.elapsed(), 5000) << "Stop waited for the request";
    EXPECT_LT(took.elapsed(), 60000);
    // The object in hand is named as stopped, not as a failure.
    const Lines first = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(first), Lines{}) << Join(first);
    EXPECT_EQ(asked_, Lines{});
    const std::string id = Field(relay_->SpoiledBody(), "id");
    const std::string name = editor_db_.Scalar("select name from rtree where id = " + id);
    EXPECT_NE(std::find(first.begin(), first.end(), "Upload stopped! " + name + " [" + id + "]"), first.end())
        << Join(first);
    EXPECT_EQ(first.back(), "==Break Synchronize Operation!==");
    // The window answers, and the next pass sends what the first did not.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    ASSERT_TRUE(w.SyncAllButton()->isEnabled());
    asked_.clear();
    const size_t before = relay_->Requests().size();
    w.SyncAllButton()->click();
    const Lines second = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(second), Lines{}) << Join(second);
    EXPECT_EQ(second.back(), "End Synchronize");
    const Lines requests = relay_->Requests();
    EXPECT_TRUE(std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                            [&](const std::string& r) {
                              return r.starts_with("/in ") && Field(r.substr(4), "id") == id &&
                                     Field(r.substr(4), "t") == "text";
                            }))
        << "the stopped text was not sent again";
    w.DoneButton()->click();
  });
  EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumen
