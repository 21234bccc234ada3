// Cost of storing a downloaded package of 10,000 visits with
// TXnStatVisitData::Sync (one id probe, inserts in batches), one insert per
// visit as the store first sent them, and the reference: one hand-written
// multi-row insert of the very same rows. Prints statements per sync and the
// ratios of the times.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "editor/core/stats/stat_visit_data.h"
#include "foundation/connect_params.h"
#include "foundation/run.h"
#include "platform/db/db_counters.h"
#include "testing/mariadb_fixture.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// Compares ways of writing the same visits into an empty stat table. BenchDatabase prepares the
// items in store and builds the text of the reference insert from those items, so both sides start
// from equal values. Each benchmark empties the table with the clock paused, stores the rows,
// reads the counters and finally lets Check count what is there; main then prints each Sync time
// against the reference.
constexpr int kVisits = 10000;

struct BenchDatabase {
  BenchDatabase() {
    testing::LoadLocalSchema(db);
    testing::FillConnectParams(params, db);
    run.SetConnectParams(&params);
    run.SetUsePackRequest(false);
    run.SetUpperCaseTableName(false);
    store.SetXnRun(&run);
    for (int i = 0; i < kVisits; ++i) {
      TXnStatVisitDataItem& v = store.StatData().Add();
      v.IdKey = 1000 + i;
      v.IdPage = std::to_string(1 + i % 500);
      // i % 31 = 8 gives day 09 and 30 gives day 31, so the dates stay valid for March.
      v.Dt = "2026-03-" + std::string(i % 31 < 9 ? "0" : "") + std::to_string(1 + i % 31);
      v.Tm = "12:34:56";
      v.From = "";
      v.Referer = "http://example.test/page" + std::to_string(i % 77);
      v.Useragent = "Mozilla/5.0 (X11; Linux x86_64) bench";
      v.Remotehost = "host" + std::to_string(i % 300);
      v.Remoteaddress = "10.0." + std::to_string(i % 250) + "." + std::to_string(i % 200);
      v.Derivedfrom = "";
    }
    // No column list is given, so the values must follow the table's column order. The whole text
    // goes out as one statement and has to fit the server's max_allowed_packet.
    reference = "insert into stat values ";
    for (int i = 0; i < kVisits; ++i) {
      const TXnStatVisitDataItem& v = store.StatData().GetItem(i);
      if (i) reference += ',';
      reference += "(" + std::to_string(v.IdKey) + "," + v.IdPage;
      // No quotes are added here, so GetEscapeString has to return each value already quoted; id
      // and page go in as plain digits.
      for (const std::string* s : {&v.Dt, &v.Tm, &v.From, &v.Referer, &v.Useragent, &v.Remotehost,
                                   &v.Remoteaddress, &v.Derivedfrom})
        reference += "," + run.GetEscapeString(*s);
      reference += ")";
    }
  }
  void Empty() { db.Exec("delete from stat"); }

  testing::ScratchDatabase db;
  TConnectParams params;
  TXnRun run;
  TXnStatVisitData store;
  std::string reference;
};

BenchDatabase& Db() {
  static BenchDatabase* db = new BenchDatabase();  // dropped with the process's server
  return *db;
}

// Called after the counters are read, so its select stays out of the statement count. It sees only
// the rows of the last iteration, as each one starts by emptying the table.
void Check(benchmark::State& state, BenchDatabase& db) {
  if (db.db.Scalar("select count(*) from stat") != std::to_string(kVisits)) state.SkipWithError("rows missing");
}

// The store is shared, so the batch size is set on each call and does not carry over from the
// benchmark before. With 500 rows a batch, 10,000 visits take 20 inserts.
void SyncWithBatch(benchmark::State& state, int batch_rows) {
  BenchDatabase& db = Db();
  db.store.SetBatchRows(batch_rows);
  const DbCounters before = ReadDbCounters();
  for (auto _ : state) {
    // The ids are the same in every iteration, so leftover rows would change what Sync finds.
    // Pausing stops the clock, not the counters.
    state.PauseTiming();
    db.Empty();
    state.ResumeTiming();
    db.store.Sync();
  }
  const DbCounters d = ReadDbCounters() - before;
  state.counters["statements"] = static_cast<double>(d.statements) / static_cast<double>(state.iterations());
  Check(state, db);
}

void BM_Sync_Batched(benchmark::State& state) { SyncWithBatch(state, 500); }
void BM_Sync_OneInsertPerVisit(benchmark::State& state) { SyncWithBatch(state, 1); }

void BM_Reference_OneMultiRowInsert(benchmark::State& state) {
  BenchDatabase& db = Db();
  const DbCounters before = ReadDbCounters();
  for (auto _ : state) {
    state.PauseTiming();
    db.Empty();
    state.ResumeTiming();
    if (!db.run.ExecSQLWithCounts(db.reference).executed) state.SkipWithError("reference insert failed");
  }
  const DbCounters d = ReadDbCounters() - before;
  state.counters["statements"] = static_cast<double>(d.statements) / static_cast<double>(state.iterations());
  Check(state, db);
}

// Paused time does not count toward the 2 seconds, so a run with its deletes takes longer than
// that.
BENCHMARK(BM_Sync_Batched)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Sync_OneInsertPerVisit)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Reference_OneMultiRowInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void PrintRatio(const RatioReporter& reporter, const char* what, const std::string& name) {
  const double* t = reporter.TimeOf(name);
  const double* ref = reporter.TimeOf("BM_Reference_OneMultiRowInsert");
  // Prints nothing when either time is missing, and keeps a zero reference out of the division.
  if (!t || !ref || *ref <= 0) return;
  std::printf("10,000 visits, %s: %.1f ms, one multi-row insert %.1f ms, ratio %.2fx\n", what, *t, *ref,
              *t / *ref);
}

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::Db();
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  lumen::PrintRatio(reporter, "Sync (batches of 500)", "BM_Sync_Batched");
  lumen::PrintRatio(reporter, "one insert per visit", "BM_Sync_OneInsertPerVisit");
  benchmark::Shutdown();
  return 0;
}
