// Cost of a visit report over 100,000 visits spread over 500 pages grouped
// by page, as the report fills it (emptiness probe, grouped counts, page
// names in one statement), against the reference: one hand-written grouped
// statement that joins the names in. Prints statements per report and the
// ratio of the times.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/stats/stat_report_data.h"
#include "foundation/connect_params.h"
#include "foundation/run.h"
#include "platform/db/db_counters.h"
#include "testing/mariadb_fixture.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// Fills a scratch database once with pages and visits, then times two ways of getting visit counts
// with page names out of the same rows. Db() holds the one BenchDatabase, and main calls it before
// the benchmarks so that filling stays out of the timings. Each benchmark reads the database
// counters before its loop and hands them to Count afterwards; main takes both times from the
// reporter.
constexpr int kVisits = 100000;
constexpr int kPages = 500;

struct BenchDatabase {
  BenchDatabase() {
    testing::LoadLocalSchema(db);
    testing::FillConnectParams(params, db);
    // Both runs get the address of params, which is declared before them and so outlives them.
    for (TXnRun* r : {&run, &alt}) {
      r->SetConnectParams(&params);
      r->SetUsePackRequest(false);
      r->SetUpperCaseTableName(false);
    }
    std::string pages = "insert into rtree (id,label,id_fk_rtree,name,type,level,queue,vers) values ";
    for (int p = 1; p <= kPages; ++p)
      pages += (p > 1 ? "," : "") + ("(" + std::to_string(1000 + p) + ",'item',1,'Page number " + std::to_string(p) +
                                     "','htmlpage',1," + std::to_string(p) + ",1)");
    db.Exec(pages);
    // Sends 20 inserts. The inner loop writes a full 5,000 rows each time, so kVisits must stay a
    // multiple of that or extra visits get in.
    for (int from = 0; from < kVisits; from += 5000) {
      std::string sql = "insert into stat (id,idpage,datef,timef,fromf) values ";
      // Page ids run from 1001 to 1500 and match the rtree rows above, 200 visits each. Days run
      // from 1 to 28: i = 8 gives '2026-03-09' with the padding zero, i = 9 gives '2026-03-10'.
      // All fall within the period set below.
      for (int i = from; i < from + 5000; ++i)
        sql += (i > from ? "," : "") + ("(" + std::to_string(i + 1) + "," + std::to_string(1001 + i % kPages) +
                                        ",'2026-03-" + (i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28) +
                                        "','10:00:00','x')");
      db.Exec(sql);
    }
    query.period.date_start = {2026, 3, 1};
    query.period.date_end = {2026, 3, 31};
    query.period.date_start_inc = query.period.date_end_inc = true;
  }

  testing::ScratchDatabase db;
  TConnectParams params;
  TXnRun run, alt;
  TXnStatVisitQuery query;
};

BenchDatabase& Db() {
  static BenchDatabase* db = new BenchDatabase();  // dropped with the process's server
  return *db;
}

void Count(benchmark::State& state, const DbCounters& before) {
  const DbCounters d = ReadDbCounters() - before;
  state.counters["statements"] = static_cast<double>(d.statements) / static_cast<double>(state.iterations());
}

void BM_VisitReport(benchmark::State& state) {
  BenchDatabase& db = Db();
  const DbCounters before = ReadDbCounters();
  for (auto _ : state) {
    if (!StatVisitHasData(db.run, db.query)) state.SkipWithError("no data");
    const auto rows = StatReportRows(db.run, db.alt, StatVisitReportSql(db.query), "idpage");
    // Each page has visits in the period, so one row per page is due; an empty first text would
    // mean its name was not filled in.
    if (rows.size() != kPages || rows.front().text.empty()) state.SkipWithError("wrong rows");
  }
  Count(state, before);
}

void BM_Reference_OneGroupedStatement(benchmark::State& state) {
  BenchDatabase& db = Db();
  const DbCounters before = ReadDbCounters();
  for (auto _ : state) {
    // Groups before joining, so the join handles 500 rows instead of 100,000. The date literals
    // must be kept equal to query.period for both sides to count the same visits.
    const TXnRows rows = SelectRows(db.run,
                                    "select g.c, g.idpage, r.name from (select Count(*) c, idpage from stat"
                                    " where (datef >= '2026-03-01' and datef <= '2026-03-31') group by idpage) g"
                                    " left join rtree r on r.id = g.idpage");
    if (rows.size() != kPages) state.SkipWithError("wrong rows");
  }
  Count(state, before);
}

// Wall time is used because the server works in another process, which this one's CPU time would
// miss.
BENCHMARK(BM_VisitReport)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Reference_OneGroupedStatement)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::Db();
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double* t = reporter.TimeOf("BM_VisitReport");
  const double* ref = reporter.TimeOf("BM_Reference_OneGroupedStatement");
  if (t && ref && *ref > 0)
    std::printf("\n100,000 visits by 500 pages: report %.1f ms, one grouped statement %.1f ms, ratio %.2fx\n", *t,
                *ref, *t / *ref);
  benchmark::Shutdown();
  return 0;
}
