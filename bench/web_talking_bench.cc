// "Synchronize All" of the synchronizing window publishing 500 texts and 50
// three-part pictures to lumgate behind lighttpd, against the floor: a plain
// libcurl loop posting the very same requests (recorded from the window's
// own run) to the same server. Both start from the same empty server
// tables. Prints how much the window's own work adds to that floor.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_texts.h"
#include "bench/ratio_reporter.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/web_talking_window.h"
#include "editor/publishing/testing/local_site.h"
#include "platform/http/http_client.h"
#include "platform/http/testing/recording_http_server.h"
#include "testing/gate_db.h"
#include "testing/mariadb_fixture.h"
#include "testing/offscreen_app.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

// Builds one local site and one web server, records the requests of a single window pass, then
// times three ways of sending them: the window itself, a bare libcurl loop and the shared HTTP
// client. Bench owns the databases, the server, the application and the recorded requests, and the
// benchmark functions reach it through g_bench. Record has to run before the benchmarks, since
// both loops replay what it collected. Each iteration empties the server tables before the clock
// starts and checks the published counts after it stops.
constexpr int kTexts = 500;
constexpr int kPictures = 50;
constexpr const char* kSitePassword = "bench site pass";

struct Bench {
  testing::LighttpdServer server{LUMEN_LUMGATE_BINARY, nullptr};
  testing::ScratchDatabase local, web;
  std::unique_ptr<testing::LumdeskIni> ini;
  // Declared after the databases and the ini, so it is destroyed before them.
  std::unique_ptr<TLumdesk> app;
  std::string host;
  std::vector<std::pair<std::string, std::string>> recorded;  // url, body

  Bench() {
    host = "127.0.0.1:" + std::to_string(server.port());
    testing::LoadLocalSchema(local, "webmaster");
    testing::LoadServerSchema(web);
    // The password is filed under host and port together, the same string the site row below
    // carries as its domain; RunWindow types the same password.
    server.SetIni((GateIniParams(web) + "[sitepass]\r\n" + host + "=" + kSitePassword + "\r\n").c_str());
    local.Exec("insert into blb (id_fk_rtree,label,blb,queue) values (0,'site','<domain>" + host +
               "</domain><serverpath></serverpath>',1)");
    LocalSite site(local);
    for (int i = 0; i < kTexts; ++i) {
      // Texts take ids 10000 to 10499 and pictures 20000 to 20049, so the two ranges do not meet.
      site.Object(10000 + i, "htmobjtext", "Text " + std::to_string(i), StoredBenchText(i, 1000));
    }
    // 90,000 bytes: three parts of stored hex text.
    for (int i = 0; i < kPictures; ++i) {
      // Each picture is filled with its own byte value, so no two have the same content.
      std::string bytes(90000, static_cast<char>(i));
      site.Object(20000 + i, "htmobjimg", "Picture " + std::to_string(i), LocalSite::Hex(bytes));
    }
    ini = std::make_unique<testing::LumdeskIni>(local);
    app = std::make_unique<TLumdesk>();
    testing::StartAndLogIn(*app, "webmaster");
  }

  void EmptyServer() const {
    web.Exec("truncate table text");
    web.Exec("truncate table pict");
  }

  void CheckPublished() const {
    // Distinct ids are counted, so an object stored in several rows counts once. A wrong count
    // throws, and nothing here catches it: an incomplete pass ends the program instead of giving a
    // time.
    const std::string texts = web.Scalar("select count(distinct id) from text");
    const std::string pictures = web.Scalar("select count(distinct id) from pict");
    if (texts != std::to_string(kTexts) || pictures != std::to_string(kPictures)) {
      throw std::runtime_error("published " + texts + " texts and " + pictures + " pictures");
    }
  }

  // Opens a window, connects and runs "Synchronize All"; answers its time.
  double RunWindow(const std::string& proxy_port = "", std::function<void()> connected = nullptr) {
    // A new window for each run, so each one connects again. Opening and connecting stay outside
    // the measured time.
    TFWebTalking w(app->DM(), app->Prompt(), nullptr);
    w.show();
    QApplication::processEvents();
    if (!proxy_port.empty()) {
      w.UseProxy()->setChecked(true);
      w.ProxyServer()->setText("127.0.0.1");
      w.ProxyPort()->setText(QString::fromStdString(proxy_port));
    }
    w.PasswordEdit()->setText(kSitePassword);
    w.ConnectButton()->click();
    if (!w.Connected()) throw std::runtime_error("the window did not connect");
    // Runs between connecting and the synchronizing click; Record uses it to leave out the
    // requests made while connecting.
    if (connected) connected();
    const auto start = std::chrono::steady_clock::now();
    // The time is read as soon as click() returns, so the whole pass has to run inside the click;
    // the last log line is checked for that.
    w.SyncAllButton()->click();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (w.LogTexts().back() != "End Synchronize") throw std::runtime_error("the pass did not end");
    w.hide();
    return seconds;
  }

  // One run through a forwarding proxy that notes every request.
  void Record() {
    // Guards the flag and the list, which both the proxy's handler and the connected hook use.
    // These locals stand before the proxy, so they outlive it.
    std::mutex m;
    bool recording = false;
    HttpClient forward;
    testing::RecordingHttpServer proxy([&](const testing::RecordedRequest& r) {
      testing::ScriptedReply reply;
      try {
        // A request sent through a proxy carries the full URL as its target, so it can be
        // forwarded, and later replayed, as it is.
        reply.body = forward.Post(r.target, r.body);
      } catch (const HttpError&) {
        // A failed forward reaches the window as a 500 reply instead of an exception in the
        // handler.
        reply.status = 500;
        reply.reason = "Forwarding failed";
      }
      std::lock_guard lock(m);
      if (recording) recorded.emplace_back(r.target, r.body);
      return reply;
    });
    EmptyServer();
    RunWindow(std::to_string(proxy.Port()), [&] {
      std::lock_guard lock(m);
      recording = true;
    });
    // Proves that the recorded pass filled the server tables before its requests serve as the
    // floor.
    CheckPublished();
  }
};

// Benchmark functions receive only their State, so main sets this pointer before running them. It
// does not own the Bench.
Bench* g_bench = nullptr;

void BM_WindowSynchronizeAll(benchmark::State& state) {
  for (auto _ : state) {
    g_bench->EmptyServer();
    state.SetIterationTime(g_bench->RunWindow());
    g_bench->CheckPublished();
  }
}

// Returning the full size tells libcurl the data was taken; a smaller number would abort the
// transfer. Without a callback the replies would go to standard output.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_PlainCurlLoop(benchmark::State& state) {
  CURL* h = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard);
  // An empty string turns off proxies, including one named in the environment.
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  for (auto _ : state) {
    g_bench->EmptyServer();
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [url, body] : g_bench->recorded) {
      curl_easy_setopt(h, CURLOPT_URL, url.c_str());
      // libcurl does not copy the body here; it stays valid in the recorded list. The explicit
      // size below lets it hold zero bytes.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      if (curl_easy_perform(h) != CURLE_OK) state.SkipWithError("a request failed");
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // curl_easy_perform also answers CURLE_OK for HTTP error statuses, so the table counts show
    // whether the server took the requests.
    g_bench->CheckPublished();
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
}

// The same requests through the window's shared client with the window's
// wait hook, without the window's own work: what the client adds alone.
void BM_SharedClientLoop(benchmark::State& state) {
  HttpClient client;
  // Each call handles pending Qt events for at most about 10 ms.
  client.SetOnWait([] { QApplication::processEvents(QEventLoop::AllEvents, 10); });
  for (auto _ : state) {
    g_bench->EmptyServer();
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [url, body] : g_bench->recorded) {
      try {
        client.Post(url, body);
      } catch (const HttpError& e) {
        state.SkipWithError(e.what());
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    g_bench->CheckPublished();
  }
}

// UseManualTime reports only what SetIterationTime was given, so emptying and checking the tables
// do not count.
BENCHMARK(BM_WindowSynchronizeAll)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCurlLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedClientLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  using namespace lumen;
  // Qt needs its application object before any widget, and the Bench starts the desktop
  // application.
  lumen::testing::OffscreenApp();
  benchmark::Initialize(&argc, argv);
  Bench bench;
  g_bench = &bench;
  bench.Record();
  std::printf("requests recorded from one pass: %zu\n", bench.recorded.size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // TimeOf may answer null, for instance when a filter left the benchmark out; the ratio is then
  // not printed.
  const double* window = reporter.TimeOf("BM_WindowSynchronizeAll");
  const double* floor = reporter.TimeOf("BM_PlainCurlLoop");
  if (window != nullptr && floor != nullptr && *floor > 0) {
    // With 600 ms for the window and 500 ms for the loop this prints 1.20 and 20%.
    std::printf("window / plain libcurl loop: %.2f; the window's own work adds %.0f%% of the floor\n",
                *window / *floor, 100.0 * (*window - *floor) / *floor);
  }
  const double* client = reporter.TimeOf("BM_SharedClientLoop");
  if (client != nullptr && floor != nullptr && *floor > 0) {
    std::printf("shared client alone / plain libcurl loop: %.2f\n", *client / *floor);
  }
  g_bench = nullptr;
  benchmark::Shutdown();
  return 0;
}
