#pragma once

// What the tests of the synchronizing window against a failing lumgate or a
// failing editor database share: the demo's two databases behind the built
// lumgate, lumdesk as shipped logged in on them, the window's log read as
// lines, and the end-to-end comparison of every demo address with the
// demo's own served site.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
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
#include "testing/gate_db.h"
#include "testing/http_fault_relay.h"
#include "testing/lumgate_web.h"
#include "testing/offscreen_app.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"

namespace lumen::testing {

using Lines = std::vector<std::string>;

inline constexpr const char* kSyncEditorPassword = "demo editor pass";
inline constexpr const char* kSyncSitePassword = "demo site pass";
// The time limit a test gives a request that the server never answers.
// While it is set every request of the pass has it, so it stays well above
// what one request of the checked lumgate takes on a loaded machine: a few
// tenths of a second on most, but a two-core machine running four test jobs
// can take seconds, and a healthy upload must not fail beside the spoiled
// one.
inline constexpr int kNoAnswerSeconds = 10;

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::string Join(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The value of field `name` in a form body ("" when absent).
inline std::string Field(const std::string& body, const std::string& name) {
  const std::string key = name + "=";
  for (size_t at = 0; at < body.size();) {
    size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    if (body.compare(at, key.size(), key) == 0) return body.substr(at + key.size(), end - at - key.size());
    at = end + 1;
  }
  return "";
}

// The search page with its hits in a fixed order: the server lists hits in
// the order their texts arrived, and a text sent again after a failure
// arrives last. What is found, and how each hit reads, must not differ.
inline std::string HitsInOrder(const std::string& page) {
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

// Shows the tab reached through `captions`, as a user clicks them.
inline void ShowTab(TFWebTalking& w, const std::vector<QString>& captions) {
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

// Lines of the window's log from the last `from` on.
inline Lines LogFrom(const TFWebTalking& w, const std::string& from) {
  const Lines all = w.LogTexts();
  auto it = std::find(all.rbegin(), all.rend(), from);
  return it == all.rend() ? Lines{} : Lines(std::prev(it.base()), all.end());
}

inline Lines ErrorLines(const Lines& log) {
  Lines out;
  for (const std::string& line : log)
    if (line.find("Error") != std::string::npos) out.push_back(line);
  return out;
}

// The built lumgate serving a fresh server database (server_db_), the
// demo's editor database for lumdesk, and, when a test asks for it, a relay
// in front of lumgate that spoils one chosen request.
class SyncWindowTest : public LumgateWebTest {
 protected:
  void SetUp() override {
    OffscreenApp();
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    LoadServerSchema(server_db_);
    UseServerDatabase(server_db_);
    ini_ = dir_.path() + "/lumdesk.ini";
  }
  void TearDown() override {
    unsetenv(TCheckIniFile::kOverrideVariable);
    relay_.reset();
    LumgateWebTest::TearDown();
  }

  void UseServerDatabase(const ScratchDatabase& db) {
    server_->SetIni((GateIniParams(db) + "[sitepass]\r\n" + host_ + "=" + kSyncSitePassword + "\r\n").c_str());
  }
  // `db` as the demo's lumgate serves it.
  static void LoadServedDemo(const ScratchDatabase& db) { RunSchemaScript(db, FileBytes(RepoRoot() + "/demo/site.sql")); }
  // The relay in front of lumgate; the editor publishes through it when
  // UseDemoEditor is given RelayHost().
  void StartRelay() { relay_ = std::make_unique<HttpFaultRelay>(server_->port()); }
  std::string RelayHost() const { return "127.0.0.1:" + std::to_string(relay_->Port()); }

  // The demo's editor database publishing to `domain`, as the profile
  // "Demo" of the ini file lumdesk reads; lumdesk reaches the database at
  // `port` (0: its own port).
  void UseDemoEditor(const std::string& domain, unsigned port = 0) {
    LoadDemoEditor(editor_db_, kSyncEditorPassword, domain);
    const DbEndpoint& e = editor_db_.endpoint();
    WriteDemoProfile(ini_, "Demo",
                     {e.host, std::to_string(port != 0 ? port : e.port), editor_db_.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, ini_.c_str(), 1);
  }

  // Starts lumdesk and logs in; every message shown is kept in asked_ and
  // answered OK.
  void LogIn(TLumdesk& app) {
    app.Prompt().OnShow = [this](QMessageBox& box) {
      asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.accept();
    };
    StartAndLogIn(app, kSyncEditorPassword, "Demo");
  }
  // Opens Tools > Synchronizing and runs `with` on the window; "Done"
  // closes it afterwards when `with` left it open (also after a failed
  // check: the window must close for the test to end). False when the
  // window did not open.
  static bool WithSyncWindow(TLumdesk& app, const std::function<void(TFWebTalking&)>& with) {
    QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
    if (!sync->isEnabled()) return false;
    return WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
      with(w);
      if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose) w.DoneButton()->click();
    });
  }
  // Logs in to the server with the site password; whether it connected.
  static bool Connect(TFWebTalking& w) {
    w.PasswordEdit()->setText(kSyncSitePassword);
    w.ConnectButton()->click();
    return w.Connected();
  }

  // The next request to `path` whose body holds `body_part` is spoiled with
  // `fault`; a server that does not answer is given up after
  // kNoAnswerSeconds, the time the window's setting allows.
  void Spoil(TFWebTalking& w, HttpFault fault, const std::string& path, const std::string& body_part) {
    if (fault == HttpFault::kNoAnswer) w.Timeout()->setValue(kNoAnswerSeconds);
    relay_->FaultAt(fault, path, body_part);
  }
  // The server answers every request again, in the usual time.
  void Heal(TFWebTalking& w) {
    relay_->Heal();
    w.Timeout()->setValue(300);
  }

  // Every demo address served from server_db_ is what the demo's own
  // served database gives.
  void ExpectServedSiteIsTheDemo() {
    // The demo's side never changes within a test: it is asked once, and a
    // test that compares after every pass asks the server for its own side
    // only.
    if (demo_pages_.empty()) {
      LoadServerSchema(demo_db_);
      LoadServedDemo(demo_db_);
      UseServerDatabase(demo_db_);
      std::vector<std::string> pages;
      for (const std::string& path : DemoPaths()) {
        std::string demo = ServedWithoutClock(*server_, host_, path);
        if (path.starts_with("/search")) {
          demo = HitsInOrder(demo);
          EXPECT_NE(demo.find("[hit]"), std::string::npos) << "the demo's search finds nothing";
        }
        pages.push_back(std::move(demo));
      }
      demo_pages_ = std::move(pages);  // whole or not at all
    }
    UseServerDatabase(server_db_);
    for (size_t p = 0; p < DemoPaths().size(); ++p) {
      const std::string& path = DemoPaths()[p];
      SCOPED_TRACE(path);
      long status = 0;
      std::string published = ServedWithoutClock(*server_, host_, path, &status);
      EXPECT_EQ(status, 200);
      const std::string& demo = demo_pages_[p];
      if (path.starts_with("/search")) published = HitsInOrder(published);
      size_t at = 0;
      while (at < published.size() && at < demo.size() && published[at] == demo[at]) ++at;
      const size_t from = at > 300 ? at - 300 : 0;
      EXPECT_TRUE(published == demo) << "first difference at byte " << at << "\npublished:\n"
                                     << published.substr(from, 800) << "\ndemo:\n" << demo.substr(from, 800);
    }
  }

  ScratchDatabase editor_db_, server_db_, demo_db_;
  ScratchDir dir_;
  std::unique_ptr<HttpFaultRelay> relay_;
  std::string host_, ini_;
  Lines asked_;

 private:
  std::vector<std::string> demo_pages_;  // as DemoPaths() lists them, once asked
};

}  // namespace lumen::testing
