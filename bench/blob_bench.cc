// Cost of saving a 1 MB value into blb (hex-coded picture preset: about 2 MB
// of SQL text in 33 parts) with the runner's connection per statement,
// against the very same statements sent over one reused connection. Covers a
// first save (inserts with new ids) and a save over stored parts (updates).
// Prints connections and statements per save and the ratio of the times.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "platform/db/db_counters.h"
#include "platform/db/mysql_client.h"
#include "testing/mariadb_fixture.h"

namespace lumen {
namespace {

// 1 << 20 is 1,048,576 bytes of raw value. The part count of 33 that SaveThroughRunner checks
// belongs to this size and to preset 1, so changing either means changing that number too.
constexpr size_t kValueBytes = 1 << 20;
constexpr int kOwner = 7;
constexpr int kPicturePreset = 1;

// Sets up the table and records the SQL of two saves made through the runner, so that the
// reused-connection benchmarks can replay the same text. The order in the constructor matters: the
// runner needs its connection parameters before the exchange saves, and the first recorded save
// must find the table empty while the second must find the first one's rows.
struct BenchDatabase {
  BenchDatabase() {
    db.Exec(
        "create table blb (id int not null primary key, label varchar(32) not null,"
        " id_fk_rtree int not null, blb blob, queue int not null)");
    const auto& ep = testing::SharedServer();
    params.AddParameter("hostname", ep.host);
    params.AddParameter("database", db.name());
    params.AddParameter("user_name", ep.user);
    params.AddParameter("password", ep.password);
    params.AddParameter("port", std::to_string(ep.port));
    run.SetConnectParams(&params);
    run.SetUsePackRequest(false);
    run.SetUpperCaseTableName(false);
    exchange.SetXnRun(&run);
    exchange.SetParamsCollection(StandardBlobPresets());
    exchange.SetParamsFromIndex(kPicturePreset);
    // The fixed seed gives the same bytes in every run of the program, so times of different runs
    // compare the same work.
    std::mt19937 random(1);
    value.resize(kValueBytes);
    for (char& c : value) c = static_cast<char>(random());
    // Takes the connection options from the configured runner, so the replaying client connects
    // with the same settings.
    run.SetParamsToMysqlClient(options);

    // The statements of both kinds of save, for the reused-connection runs.
    SetDbStatementObserver([this](std::string_view sql) { insert_statements.emplace_back(sql); });
    // The table was created just above and holds no rows, so what the observer records here is a
    // first save.
    Save();
    SetDbStatementObserver([this](std::string_view sql) { update_statements.emplace_back(sql); });
    // Nothing is deleted after the first save, so this one meets stored parts and its statements
    // go to the update list.
    Save();
    // Removes the observer before any timing. Left in place, it would keep adding the statements
    // of the timed saves to update_statements.
    SetDbStatementObserver({});
  }
  // Returns the number of parts written, which the timed loop uses as its check.
  int Save() { return exchange.SaveBlobToBase("htmobjimg", kOwner, true, &value); }
  void Empty() { db.Exec("delete from blb"); }

  testing::ScratchDatabase db;
  TConnectParams params;
  TXnRun run;
  TXnBlobDataExchange exchange;
  std::string value;
  MysqlConnectOptions options;
  std::vector<std::string> insert_statements;
  std::vector<std::string> update_statements;
};

// Built on the first call and shared by the four benchmarks, so the table's contents carry over
// from one benchmark to the next.
BenchDatabase& Db() {
  static BenchDatabase* db = new BenchDatabase();  // dropped with the process's server
  return *db;
}

// Turns the growth of the counters since `before` into averages per save: 330 more statements over
// 10 iterations are shown as 33.
void ReportCounts(benchmark::State& state, const DbCounters& before) {
  const DbCounters d = ReadDbCounters() - before;
  const double n = static_cast<double>(state.iterations());
  state.counters["connections"] = static_cast<double>(d.connections) / n;
  state.counters["statements"] = static_cast<double>(d.statements) / n;
  // Throughput counts the raw value, 1 MB per save, and not the roughly doubled hex text that is
  // sent.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kValueBytes));
}

void SaveThroughRunner(benchmark::State& state, bool first_save) {
  BenchDatabase& db = Db();
  const DbCounters before = ReadDbCounters();
  for (auto _ : state) {
    // Each first save needs an empty table, otherwise the second iteration would find stored parts
    // and turn into an update. The clock stands still while the rows are deleted.
    if (first_save) {
      state.PauseTiming();
      db.Empty();
      state.ResumeTiming();
    }
    if (db.Save() != 33) state.SkipWithError("unexpected part count");
  }
  ReportCounts(state, before);
}

void SaveOverOneConnection(benchmark::State& state, bool first_save) {
  BenchDatabase& db = Db();
  // Bound by reference to the lists recorded at setup, so no SQL is built inside the timed loop.
  const std::vector<std::string>& statements = first_save ? db.insert_statements : db.update_statements;
  const DbCounters before = ReadDbCounters();
  for (auto _ : state) {
    // The replayed inserts are the same text every time. The rows of the round before must go
    // first, because id is the primary key and a repeated value would be refused.
    if (first_save) {
      state.PauseTiming();
      db.Empty();
      state.ResumeTiming();
    }
    // The client is created and connected inside the timed loop, so each save carries the cost of
    // one connection, against one per statement in the runner's case.
    MysqlClient client;
    if (!client.Connect(db.options)) state.SkipWithError(client.LastError().c_str());
    for (const std::string& sql : statements) {
      bool ok = false;
      benchmark::DoNotOptimize(client.QueryStored(sql, &ok));
      if (!ok) state.SkipWithError(client.LastError().c_str());
    }
  }
  ReportCounts(state, before);
}

void BM_BlobInsert_ConnectionPerStatement(benchmark::State& state) { SaveThroughRunner(state, true); }
void BM_BlobInsert_ReusedConnection(benchmark::State& state) { SaveOverOneConnection(state, true); }
void BM_BlobUpdate_ConnectionPerStatement(benchmark::State& state) { SaveThroughRunner(state, false); }
void BM_BlobUpdate_ReusedConnection(benchmark::State& state) { SaveOverOneConnection(state, false); }

// Real time is used because much of a save is spent waiting for the server, which CPU time of this
// process would not show. The insert pair is registered first and leaves rows behind, and the
// update pair never empties the table, so its saves find stored parts.
BENCHMARK(BM_BlobInsert_ConnectionPerStatement)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BlobInsert_ReusedConnection)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BlobUpdate_ConnectionPerStatement)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BlobUpdate_ReusedConnection)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Prints to the console as usual and also keeps each benchmark's time for the ratios printed at
// the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Aggregates and failed runs are left out. The key is the bare function name without
      // suffixes such as the minimum time, which is why main can look times up by plain names. The
      // time is in the benchmark's own unit, here milliseconds.
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

void PrintRatio(const RatioReporter& reporter, const char* what, const std::string& per_name,
                const std::string& reused_name) {
  const auto per = reporter.times.find(per_name);
  const auto reused = reporter.times.find(reused_name);
  // A benchmark that was filtered out or failed has no entry, and then no ratio is printed. The
  // last test keeps the division below from dividing by zero.
  if (per == reporter.times.end() || reused == reporter.times.end() || reused->second <= 0) return;
  // The ratio is per-statement time over reused time: 60 ms against 20 ms prints 3.00x.
  std::printf("1 MB %s: connection per statement %.1f ms, reused connection %.1f ms, ratio %.2fx\n", what,
              per->second, reused->second, per->second / reused->second);
}

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken the flags it knows out of argv, so whatever is left is a mistake
  // on the command line.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::Db();  // set up (and capture the statements) before timing
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  lumen::PrintRatio(reporter, "first save (inserts)", "BM_BlobInsert_ConnectionPerStatement",
                    "BM_BlobInsert_ReusedConnection");
  lumen::PrintRatio(reporter, "save over stored parts (updates)", "BM_BlobUpdate_ConnectionPerStatement",
                    "BM_BlobUpdate_ReusedConnection");
  benchmark::Shutdown();
  return 0;
}
