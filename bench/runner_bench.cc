// Cost of the runner's connection-per-statement design: 1,000 single-row
// selects through TXnRun (a connection each) against the same selects on one
// reused client connection. Prints connection and statement counts per 1,000
// selects and the ratio of the two times.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "foundation/run.h"
#include "platform/db/db_counters.h"
#include "platform/db/mysql_client.h"
#include "testing/mariadb_fixture.h"

namespace lumen {
namespace {

constexpr int kSelects = 1000;

// One database with kSelects rows, made on first use and kept for the run.
struct BenchDatabase {
  BenchDatabase() {
    db.Exec("CREATE TABLE t (id INT PRIMARY KEY, label VARCHAR(40), body BLOB)");
    std::string sql = "INSERT INTO t VALUES ";
    for (int i = 1; i <= kSelects; ++i) {
      if (i > 1) sql += ",";
      const std::string id = std::to_string(i);
      sql.append("(").append(id).append(",'row ").append(id).append("', REPEAT('x', 200))");
    }
    db.Exec(sql);
    const auto& ep = testing::SharedServer();
    params.AddParameter("hostname", ep.host);
    params.AddParameter("database", db.name());
    params.AddParameter("user_name", ep.user);
    params.AddParameter("password", ep.password);
    params.AddParameter("port", std::to_string(ep.port));
  }
  testing::ScratchDatabase db;
  TConnectParams params;
};

BenchDatabase& Db() {
  static BenchDatabase* db = new BenchDatabase();  // dropped with the process's server
  return *db;
}

std::string SelectRow(int id) { return "select id, label, body from t where id = " + std::to_string(id); }

void ReportCounts(benchmark::State& state, const DbCounters& before) {
  DbCounters d = ReadDbCounters() - before;
  const double n = static_cast<double>(state.iterations());
  state.counters["connections"] = static_cast<double>(d.connections) / n;
  state.counters["statements"] = static_cast<double>(d.statements) / n;
}

void BM_Select_ConnectionPerStatement(benchmark::State& state) {
  TXnRun run;
  run.SetConnectParams(&Db().params);
  run.SetUsePackRequest(false);
  run.SetUpperCaseTableName(false);
  DbCounters before = ReadDbCounters();
  for (auto _ : state) {
    for (int i = 1; i <= kSelects; ++i) {
      run.SetSelectMode(SelectRow(i));
      if (run.GetReCount() != 1) state.SkipWithError("row missing");
      benchmark::DoNotOptimize(run.AsString(1));
    }
  }
  ReportCounts(state, before);
}

void BM_Select_ReusedConnection(benchmark::State& state) {
  TXnRun run;  // only to build the same options as the runner does
  run.SetConnectParams(&Db().params);
  MysqlConnectOptions options;
  run.SetParamsToMysqlClient(options);
  DbCounters before = ReadDbCounters();
  for (auto _ : state) {
    MysqlClient client;
    if (!client.Connect(options)) state.SkipWithError(client.LastError().c_str());
    for (int i = 1; i <= kSelects; ++i) {
      std::unique_ptr<MysqlResult> rows = client.QueryStored(SelectRow(i));
      if (!rows || rows->RowCount() != 1) state.SkipWithError("row missing");
      benchmark::DoNotOptimize(rows->Value(0, 1));
    }
  }
  ReportCounts(state, before);
}

BENCHMARK(BM_Select_ConnectionPerStatement)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Select_ReusedConnection)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::Db();  // set up before timing
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto per = reporter.times.find("BM_Select_ConnectionPerStatement/min_time:2.000/real_time");
  auto reused = reporter.times.find("BM_Select_ReusedConnection/min_time:2.000/real_time");
  if (per != reporter.times.end() && reused != reporter.times.end() && reused->second > 0) {
    std::printf("\n%d single-row selects: connection per statement %.1f ms, reused connection %.1f ms, ratio %.1fx\n",
                lumen::kSelects, per->second, reused->second, per->second / reused->second);
  }
  benchmark::Shutdown();
  return 0;
}
