// The first "Synchronize All" of a large site, and a second one with nothing
// changed: the demo's editor database grown to 500 and to 4,000 texts, each
// with a page that shows it, published through the synchronizing window as
// lumdesk opens it (Tools > Synchronizing, the site password, "Connect to Web
// Server", "Synchronize All") to the built lumgate behind lighttpd, each size
// onto an empty server database. Prints the time and the requests of each
// run, and how the first run grows for 8x the site: a pass whose work per
// object does not grow with the site grows about 8x.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started. Sizes can be given as
// --benchmark_filter=/500 and so on.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/testing/grown_demo_site.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/web_talking_window.h"
#include "foundation/check_ini_file.h"
#include "foundation/connect_params.h"
#include "testing/gate_db.h"
#include "testing/http_fault_relay.h"
#include "testing/offscreen_app.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

constexpr const char* kEditorPassword = "bench pass";
constexpr const char* kSitePassword = "bench site pass";

struct Figures {
  double first_seconds = 0, second_seconds = 0;
  int first_requests = 0, second_requests = 0;
};
std::map<int, Figures> g_figures;  // by grown texts

testing::LighttpdServer* g_server = nullptr;

// Runs "Synchronize All" in the open window; its time.
double SynchronizeAll(TFWebTalking& w) {
  const auto start = std::chrono::steady_clock::now();
  w.SyncAllButton()->click();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (w.LogTexts().empty() || w.LogTexts().back() != "End Synchronize") throw std::runtime_error("the pass did not end");
  return seconds;
}

Figures Publish(int texts) {
  testing::ScratchDatabase editor, web;
  testing::LoadServerSchema(web);
  // The relay counts the requests on their way to lumgate, which sees them
  // addressed to itself.
  testing::HttpFaultRelay relay(g_server->port());
  const std::string host = "127.0.0.1:" + std::to_string(relay.Port());
  g_server->SetIni((GateIniParams(web) + "[sitepass]\r\n127.0.0.1:" + std::to_string(g_server->port()) + "=" +
                    kSitePassword + "\r\n").c_str());

  // The demo's editor database as demo/run.sh makes it, then grown.
  testing::RunSchemaScript(editor, DemoEditorSchema(kEditorPassword));
  TConnectParams params;
  testing::FillConnectParams(params, editor);
  WriteDemoSite(params, {host, "", testing::RepoRoot() + "/demo/pictures"});
  testing::GrowDemoSite(editor, texts);
  testing::ScratchDir dir;
  const std::string ini = dir.path() + "/lumdesk.ini";
  const testing::DbEndpoint& e = editor.endpoint();
  WriteDemoProfile(ini, "Demo", {e.host, std::to_string(e.port), editor.name(), e.user, e.password});
  setenv(TCheckIniFile::kOverrideVariable, ini.c_str(), 1);

  Figures f;
  {
    TLumdesk app;
    // A message would wait for an answer no one gives: it is noted and
    // answered OK.
    std::vector<std::string> asked;
    app.Prompt().OnShow = [&asked](QMessageBox& box) {
      asked.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.accept();
    };
    testing::StartAndLogIn(app, kEditorPassword, "Demo");
    QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
    if (!sync->isEnabled()) throw std::runtime_error("lumdesk did not log in");
    std::string failure;
    const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
      try {
        w.PasswordEdit()->setText(kSitePassword);
        w.ConnectButton()->click();
        if (!w.Connected()) throw std::runtime_error("the window did not connect");
        int before = relay.Seen();
        f.first_seconds = SynchronizeAll(w);
        f.first_requests = relay.Seen() - before;
        before = relay.Seen();
        f.second_seconds = SynchronizeAll(w);
        f.second_requests = relay.Seen() - before;
      } catch (const std::exception& ex) {
        failure = ex.what();
      }
      w.DoneButton()->click();
    });
    if (!opened) failure = "the synchronizing window did not open";
    for (const std::string& a : asked) std::fprintf(stderr, "asked: %s\n", a.c_str());
    if (!failure.empty()) throw std::runtime_error(failure);
  }
  unsetenv(TCheckIniFile::kOverrideVariable);
  const std::string published = web.Scalar("select count(distinct id) from page where id >= " +
                                           std::to_string(testing::kGrownPageBase));
  if (published != std::to_string(texts)) throw std::runtime_error("published " + published + " grown pages");
  return f;
}

void BM_FirstSynchronizeAll(benchmark::State& state) {
  const int texts = static_cast<int>(state.range(0));
  for (auto _ : state) {
    try {
      const Figures f = Publish(texts);
      g_figures[texts] = f;
      state.SetIterationTime(f.first_seconds);
      state.counters["requests"] = f.first_requests;
      state.counters["second_run_s"] = f.second_seconds;
      state.counters["second_requests"] = f.second_requests;
    } catch (const std::exception& ex) {
      state.SkipWithError(ex.what());
      return;
    }
  }
}

BENCHMARK(BM_FirstSynchronizeAll)->Arg(500)->Arg(4000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  using namespace lumen;
  lumen::testing::OffscreenApp();
  benchmark::Initialize(&argc, argv);
  lumen::testing::LighttpdServer server(LUMEN_LUMGATE_BINARY, nullptr);
  g_server = &server;
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [texts, f] : g_figures) {
    std::printf("%5d texts + pages: first Synchronize All %.2f s, %d requests; second %.3f s, %d requests\n", texts,
                f.first_seconds, f.first_requests, f.second_seconds, f.second_requests);
  }
  if (g_figures.contains(500) && g_figures.contains(4000) && g_figures[500].first_seconds > 0) {
    std::printf("growth for 8x the site: time %.2fx, requests %.2fx\n",
                g_figures[4000].first_seconds / g_figures[500].first_seconds,
                static_cast<double>(g_figures[4000].first_requests) / g_figures[500].first_requests);
  }
  g_server = nullptr;
  benchmark::Shutdown();
  return 0;
}
