// The reads of the editor's database that order a run of the Texts family
// (OrderTextUploads) on a site of 1,000 and 10,000 texts of about 1.5 KB,
// every second of which includes a shared footer:
//  - FooterSent: a Sync after the footer was edited: the footer is read
//    whole, the unchanged texts through the `like` on the style numbers of
//    the lines that include, and those that include read whole;
//  - EveryTextSent: the first Sync or "Transfer All": every text read whole.
// A time that grows by much more than ten from 1,000 to 10,000 texts reads
// the table again per batch.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_texts.h"
#include "editor/publishing/testing/local_site.h"
#include "editor/publishing/text_inclusions.h"
#include "foundation/run.h"
#include "richtext/model/web_objects.h"
#include "testing/mariadb_fixture.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

constexpr int kFooter = 1;
constexpr int kFirstText = 1000;

// The footer's text snippet, which every second text ends with.
std::unique_ptr<TCustomXNItemInfo> FooterSnippet(TCustomXNData& data) {
  return TXNDBObjectVellumInfo::CreateEx(&data, kFooter, {});
}

// A text as the text frame stores it: a paragraph of about 1.5 KB, and the
// footer when it `includes` it.
std::string StoredText(int n, bool includes) { return StoredBenchText(n, 1500, includes ? FooterSnippet : nullptr); }

// One local database per site size, made once.
struct Site {
  testing::ScratchDatabase db;
  std::unique_ptr<EditorServices> services;
  std::vector<int64_t> texts;  // but the footer

  explicit Site(int count) {
    testing::LoadLocalSchema(db, "webmaster");
    std::string rtree, blb;
    const auto flush = [&] {
      if (rtree.empty()) return;
      db.Exec("insert into rtree (id,label,name,type,sst,vers) values " + rtree);
      db.Exec("insert into blb (id_fk_rtree,label,blb,queue) values " + blb);
      rtree.clear();
      blb.clear();
    };
    const auto add = [&](int id, const std::string& data) {
      rtree += (rtree.empty() ? "(" : ",(") + std::to_string(id) + ",'item','Text " + std::to_string(id) +
               "','htmobjtext','0002',1)";
      blb += (blb.empty() ? "(" : ",(") + std::to_string(id) + ",'htmobjtext'," + LocalSite::Quote(data) + ",1)";
      if (rtree.size() > 20000 || blb.size() > 400000) flush();
    };
    add(kFooter, StoredText(0, false));
    for (int i = 0; i < count; ++i) {
      add(kFirstText + i, StoredText(i, i % 2 == 0));
      texts.push_back(kFirstText + i);
    }
    flush();
    services = std::make_unique<EditorServices>(db);
  }
};

Site& SiteOf(int count) {
  static std::map<int, std::unique_ptr<Site>> sites;
  auto& site = sites[count];
  if (!site) site = std::make_unique<Site>(count);
  return *site;
}

void FooterSent(benchmark::State& state) {
  Site& site = SiteOf(static_cast<int>(state.range(0)));
  size_t sent = 0;
  for (auto _ : state) {
    std::vector<int64_t> ids = {kFooter};
    OrderTextUploads(site.services->run, ids, site.texts);
    sent = ids.size();
  }
  if (sent != 1 + site.texts.size() / 2) state.SkipWithError("not every including text goes again");
  state.counters["sent"] = static_cast<double>(sent);
}

void EveryTextSent(benchmark::State& state) {
  Site& site = SiteOf(static_cast<int>(state.range(0)));
  std::vector<int64_t> all = site.texts;
  all.push_back(kFooter);
  for (auto _ : state) {
    std::vector<int64_t> ids = all;
    OrderTextUploads(site.services->run, ids, {});
    const auto footer = std::find(ids.begin(), ids.end(), kFooter);
    const auto first = std::find(ids.begin(), ids.end(), kFirstText);
    if (ids.size() != all.size() || footer > first) state.SkipWithError("the footer does not go before its includers");
  }
}

BENCHMARK(FooterSent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EveryTextSent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lumen

BENCHMARK_MAIN();
