// The editor's object trees on a real database: filling the band of a site
// with 200 folders and 2,000 objects (root level, then every folder opened),
// and saving a 1 MB data string into its parts. Each is measured with the
// runner's connection per statement and with one connection kept for the
// burst of statements (TXnRunBurst); time, connections and statements per
// run are printed with the ratio of the two.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "editor/core/trees/tree_view_expand.h"
#include "editor/testing/tree_view_fake.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "platform/db/db_counters.h"
#include "testing/mariadb_fixture.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

constexpr int kFolders = 200;
constexpr int kObjectsPerFolder = 10;
constexpr size_t kDataBytes = 1 << 20;

// Fills rtree with one site (id 1), its HTMLPAGES root (id 2) and the folders with their objects.
// Ids are handed out in one sequence from 3, so a folder and its ten objects take eleven in a row:
// folder 1 is id 3 with objects 4 to 13, folder 2 is id 14, and the last object is 2202.
struct BenchDatabase {
  BenchDatabase() {
    testing::LoadLocalSchema(db);
    db.Exec("INSERT INTO rtree (id,name,type) VALUES (1,'Bench','site')");
    db.Exec("INSERT INTO rtree (id,label,id_fk_rtree,name,type,sst,level,queue,vers) "
            "VALUES (2,'folder',1,'HTMLPAGES','htmlpage','0001',0,1,1)");
    std::string folders = "INSERT INTO rtree (id,label,id_fk_rtree,name,type,level,queue,vers) VALUES ";
    // Copied while the text is still only the column list, so both multi-row inserts share the
    // same head.
    std::string items = folders;
    int next = 3;
    for (int f = 1; f <= kFolders; ++f) {
      const int folder = next++;
      folders += (f > 1 ? "," : "") + std::string("(") + std::to_string(folder) + ",'folder',2,'Folder " +
                 std::to_string(f) + "','htmlpage'," + std::to_string(f) + "," + std::to_string(f) + ",1)";
      for (int i = 1; i <= kObjectsPerFolder; ++i) {
        // The head ends in a space and each row in a closing bracket, so a trailing space means
        // that this is the first row and needs no comma.
        items += (items.back() == ' ' ? "" : ",") + std::string("(") + std::to_string(next++) + ",'item'," +
                 std::to_string(folder) + ",'Page " + std::to_string(i) + "','htmlpage'," + std::to_string(i) + "," +
                 std::to_string(i) + ",1)";
      }
    }
    // Folders go in before the objects that name them as parents. Two large statements replace
    // 2,200 single inserts.
    db.Exec(folders);
    db.Exec(items);
    testing::FillConnectParams(params, db);
  }
  testing::ScratchDatabase db;
  TConnectParams params;
};

BenchDatabase& Db() {
  static BenchDatabase* db = new BenchDatabase();
  return *db;
}

// Gives each runner the same settings, so the two modes differ only in the burst. The runner gets
// a pointer to the parameters, which stay valid because the object behind Db() is never deleted.
void Configure(TXnRun& run) {
  run.SetConnectParams(&Db().params);
  run.SetUsePackRequest(false);
  run.SetUpperCaseTableName(false);
}

void ReportCounts(benchmark::State& state, const DbCounters& before) {
  DbCounters d = ReadDbCounters() - before;
  const double n = static_cast<double>(state.iterations());
  state.counters["connections"] = static_cast<double>(d.connections) / n;
  state.counters["statements"] = static_cast<double>(d.statements) / n;
}

// Root level, the root folder opened, then every folder opened: the whole
// band as a user sees it after opening everything.
void FillBand(TXnRun& run, TXnRun& alt, bool burst) {
  // A new tree and expander for every fill, so each iteration starts with nothing loaded.
  TXnFakeTreeView tree("TVPages");
  TXnDBTreeViewExpand expand;
  expand.TreeView = &tree;
  expand.XnRun = &run;
  expand.SetXnRunAlter(&alt);
  expand.SetSmartPseudo(true);
  auto open = [&](TXnTreeNode* node) {
    // Children already under the node are removed first, so that it ends up with just what Expand
    // adds. The node count checked after the fill depends on this.
    tree.DeleteChildren(node);
    expand.Expand(node, 1, "htmlpage", "", "");
  };
  auto fill = [&] {
    expand.Expand(nullptr, 1, "htmlpage", "", "");
    TXnTreeNode* root = tree.TopLevel(0);
    open(root);
    // Opening a folder adds nodes below that folder and not below the root, so the index stays
    // valid while the loop runs.
    for (int i = 0; i < tree.ChildCount(root); ++i) open(tree.Child(root, i));
  };
  if (burst) {
    // The expander is given two runners, so each gets its own burst. Both last until the end of
    // this block and so cover the whole fill.
    TXnRunBurst b1(run);
    TXnRunBurst b2(alt);
    fill();
  } else {
    fill();
  }
  // One root, 200 folders and 200 * 10 objects make 2,201 nodes. A fill that loaded less would
  // look fast, so a wrong count stops the program.
  if (tree.Count() != 1 + kFolders + kFolders * kObjectsPerFolder) throw std::runtime_error("band incomplete");
}

void BM_BandFill(benchmark::State& state) {
  TXnRun run, alt;
  Configure(run);
  Configure(alt);
  const bool burst = state.range(0) != 0;
  // Read after the runners are configured and just before the loop, so the averages cover the
  // fills alone.
  DbCounters before = ReadDbCounters();
  for (auto _ : state) FillBand(run, alt, burst);
  ReportCounts(state, before);
}

void BM_DataStringSave(benchmark::State& state) {
  TXnRun run;
  Configure(run);
  TXnBlobDataExchange blob;
  blob.SetXnRun(&run);
  blob.SetParamsCollection(StandardBlobPresets());
  blob.SetParamsFromIndex(2);
  std::string data;
  data.reserve(kDataBytes);
  // The text holds quotes and backslashes, which need escaping inside an SQL string, so that work
  // is part of the measured save. The loop may run past the size by part of a piece, and the
  // resize cuts it to exactly 1 MB.
  for (size_t i = 0; data.size() < kDataBytes; ++i) data += "<p" + std::to_string(i % 97) + ">text 'quoted' \\ </p>";
  data.resize(kDataBytes);
  const bool burst = state.range(0) != 0;
  int parts = 0;
  DbCounters before = ReadDbCounters();
  // Nothing clears the stored parts between iterations, so after the very first save each one goes
  // over the parts of the save before, in both modes.
  for (auto _ : state) {
    if (burst) {
      // The burst is opened and closed within the iteration, so the cost of its connection is part
      // of the time.
      TXnRunBurst b(run);
      parts = blob.SaveBlobToBase("htmlpage", 5, true, std::string_view(data));
    } else {
      parts = blob.SaveBlobToBase("htmlpage", 5, true, std::string_view(data));
    }
  }
  ReportCounts(state, before);
  state.counters["parts"] = parts;
  // Reads the value back once, after the loop and after the counters are taken, so the check adds
  // neither time nor statements to the result.
  if (blob.GetBlobData(5, "htmlpage") != data) state.SkipWithError("data string changed on the way");
}

// Argument 0 runs with a connection per statement and 1 with a burst. PrintRatio spells out the
// argument, the minimum time and the real_time suffix in its lookup, so a change here must be made
// there too.
BENCHMARK(BM_BandFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DataStringSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void PrintRatio(const RatioReporter& r, const char* name, const char* what) {
  auto find = [&](int arg) {
    // Builds the full run name, for example BM_BandFill/0/min_time:2.000/real_time. A name that is
    // not found gives 0, and then no line is printed.
    auto it = r.times.find(std::string(name) + "/" + std::to_string(arg) + "/min_time:2.000/real_time");
    return it == r.times.end() ? 0.0 : it->second;
  };
  const double before = find(0), after = find(1);
  if (before > 0 && after > 0) {
    // Here the ratio is burst time over per-statement time, so below 1 the burst is faster: 50 ms
    // after 200 ms prints 0.25.
    std::printf("%s: connection per statement %.1f ms, one connection per burst %.1f ms, after/before %.2f\n", what,
                before, after, after / before);
  }
}

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Creates and fills the database now, so that the first benchmark does not pay for it.
  lumen::Db();
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  lumen::PrintRatio(reporter, "BM_BandFill", "band fill, 200 folders and 2,000 objects");
  lumen::PrintRatio(reporter, "BM_DataStringSave", "1 MB data string save");
  benchmark::Shutdown();
  return 0;
}
