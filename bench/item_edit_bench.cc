// Single edits of a document's item list: one item inserted and the same
// item deleted again, at the start, the middle and the end of documents of
// 10,000, 100,000 and 1,000,000 items. The list's cost must not grow with
// the document, so each position is printed with its time at every size
// and the ratio of the largest to the smallest.
//
// The edits go through the document's own entry points (the pasted-item
// insertion and DeleteItems), so the item's notifications are timed too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/linked_style_sheet.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

constexpr int kSizes[] = {10000, 100000, 1000000};
constexpr const char* kWhere[] = {"start", "middle", "end"};

struct Built {
  TXnLinkedStyleSheet linked;
  TCustomXNData doc{&linked.Sheet()};
};

// One document per size, built once: a million items take a while.
TCustomXNData& DocOf(int items) {
  static std::map<int, std::unique_ptr<Built>> docs;
  std::unique_ptr<Built>& b = docs[items];
  if (!b) {
    b = std::make_unique<Built>();
    for (int i = 0; i < items; ++i) {
      auto item = CreateVellumItem(0, &b->doc);
      item->FFieldStyle.FStyleParaFormat = xnprfP;
      item->FItemParaState = i % 3 == 0 ? xnipsStart : xnipsMiddle;
      b->doc.AddItem("Words of item " + std::to_string(i) + ". ", std::move(item));
    }
  }
  return b->doc;
}

void BM_InsertDeleteItem(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const int where = static_cast<int>(state.range(1));
  TCustomXNData& doc = DocOf(items);
  const int at = where == 0 ? 1 : where == 1 ? items / 2 : items - 1;
  for (auto _ : state) {
    std::string text = "inserted";
    std::unique_ptr<TCustomXNItemInfo> item = CreateVellumItem(0, &doc);
    item->FItemParaState = xnipsMiddle;
    int index = at;
    bool full = false;
    int list = -1;
    doc.InsertFirstXNFItem(index, text, item, false, full, list);
    doc.DeleteItems(index, 1);
  }
  if (doc.GetItemCount() != items) state.SkipWithError("the document changed size");
  state.SetLabel(kWhere[where]);
}

BENCHMARK(BM_InsertDeleteItem)
    ->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2]}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int w = 0; w < 3; ++w) {
    double lo = 0, hi = 0;
    std::printf("%-6s", lumen::kWhere[w]);
    for (int n : lumen::kSizes) {
      const double* t = reporter.TimeOf("BM_InsertDeleteItem/" + std::to_string(n) + "/" + std::to_string(w) + "/");
      if (!t) continue;
      std::printf("  %7d items %.3f us", n, *t);  // the unit is us
      lo = lo == 0 ? *t : std::min(lo, *t);
      hi = std::max(hi, *t);
    }
    if (lo > 0) std::printf("  largest/smallest %.2fx", hi / lo);
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
