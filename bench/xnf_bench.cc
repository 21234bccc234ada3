// The stored document text: loading and saving documents of 10,000, 20,000
// and 40,000 items, and mapping 5,000, 10,000 and 20,000 items to a style
// sheet of 200 CSS rules (HtmlStyleToItem). Each family runs at 1x, 2x and
// 4x so that the time per item shows whether the work stays linear.
//
// Before timing, the program checks that a saved document loads and saves
// back to the same bytes, and stops if it does not.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/linked_style_sheet.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

constexpr int kCssTab = 7;
constexpr int kRules = 200;

// A sheet holding one CSS table of 200 class rules besides the built-in ones.
struct Sheet {
  Sheet() {
    sheet.ResetListStyles();
    std::string header = "<css";
    std::string blocks;
    for (int i = 0; i < kRules; ++i) {
      header += " c" + std::to_string(i) + "=\".r" + std::to_string(i) + "\"";
      blocks += "<r" + std::to_string(i) + "><fontstyle fontsize=\"" + std::to_string(8 + i % 30) +
                "\" fontcolor=\"#" + std::to_string(100000 + i) + "\" /></r" + std::to_string(i) + ">";
    }
    header += " count=\"" + std::to_string(kRules) + "\" />";
    sheet.ExpandStyle(kCssTab, header + blocks, TXNDefTags::FromBits(kAllDefTags));
    sheet.CurrentCssTabId = kCssTab;
  }
  TXnLinkedStyleSheet linked;
  TXNRStyle& sheet = linked.Sheet();
};

Sheet& SharedSheet() {
  static Sheet* sheet = new Sheet;
  return *sheet;
}

// Paragraphs of a few runs: classes, links, a list every tenth paragraph,
// a rule every fiftieth.
void Build(TCustomXNData& doc, int items) {
  int n = 0;
  for (int para = 0; n < items; ++para) {
    if (para % 50 == 49) {
      TXnFieldStyle p;
      p.FStyleParaFormat = xnprfP;
      doc.AddItem("", TXNBreakItemInfo::CreateEx(&doc, 80, 2, xnhaCenter, xnhtmlmPercent, false, clNone, &p));
      ++n;
      continue;
    }
    if (para % 10 == 0) {
      doc.AddItem("", TXNMarkerItemInfo::CreateEx(&doc, 0, para % 3, 0, false));
      doc.AddMarkerInList(doc.GetItemCount() - 1);
      ++n;
    }
    for (int run = 0; run < 4 && n < items; ++run, ++n) {
      auto item = CreateVellumItem(0, &doc);
      item->FFieldStyle.FStyleParaFormat = xnprfP;
      item->FFieldStyle.FStyleTabId = kCssTab;
      if (run == 1) item->FFieldStyle.FStyleClassName = "r" + std::to_string((para * 7) % kRules);
      if (run == 2) {
        auto* text = static_cast<TXNTextItemInfo*>(item.get());
        text->FHtmlLink = std::make_unique<TXnHtmlLink>();
        text->FHtmlLink->SetLinkId(1000 + para);
        text->FHtmlLink->FLinkType = xnhltInternalPage;
      }
      item->FItemParaState = run == 0 ? xnipsStart : xnipsMiddle;
      doc.AddItem("Some words of paragraph " + std::to_string(para) + " run " + std::to_string(run) + ". ",
                  std::move(item));
    }
  }
}

std::string Saved(int items) {
  TCustomXNData doc(&SharedSheet().sheet);
  Build(doc, items);
  std::string out;
  doc.SaveXNFToStream(out, clNone, nullptr, nullptr, false);
  return out;
}

void Load(TCustomXNData& doc, const std::string& text) {
  TColor color = clNone;
  TXNLayoutInfo layout;
  doc.FFirstIteration = true;
  doc.LoadXNFFromString(text, color, nullptr, &layout, kCssTab, 1, 0);
}

void CheckRoundTrip() {
  const std::string text = Saved(2000);
  TCustomXNData doc(&SharedSheet().sheet);
  Load(doc, text);
  std::string again;
  doc.SaveXNFToStream(again, clNone, nullptr, nullptr, false);
  TCustomXNData built(&SharedSheet().sheet);
  Build(built, 2000);
  if (again != text || doc.GetItemCount() != built.GetItemCount()) {
    std::fprintf(stderr, "xnf_bench: a saved document does not read back to the same text\n");
    std::exit(1);
  }
}

void BM_LoadXNF(benchmark::State& state) {
  const std::string text = Saved(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TCustomXNData doc(&SharedSheet().sheet);
    Load(doc, text);
    benchmark::DoNotOptimize(doc.GetItemCount());
    state.PauseTiming();
    doc.Clear();  // freeing is not loading
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(state.range(0));
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Saves into one buffer kept across saves, as the editor's refresh does:
// after the first save the writer allocates nothing. BM_SaveXNFFresh gives
// every save a new string, for comparison.
void SaveLoop(benchmark::State& state, bool Reuse) {
  TCustomXNData doc(&SharedSheet().sheet);
  Build(doc, static_cast<int>(state.range(0)));
  size_t bytes = 0;
  std::string kept;
  for (auto _ : state) {
    std::string fresh;
    std::string& out = Reuse ? kept : fresh;
    out.clear();
    doc.SaveXNFToStream(out, clNone, nullptr, nullptr, false);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_SaveXNF(benchmark::State& state) { SaveLoop(state, true); }
void BM_SaveXNFFresh(benchmark::State& state) { SaveLoop(state, false); }

void BM_HtmlStyleToItem(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TXNRStyle& sheet = SharedSheet().sheet;
  std::vector<std::unique_ptr<TCustomXNItemInfo>> items;
  for (int i = 0; i < n; ++i) {
    auto item = CreateVellumItem(0, nullptr);
    item->FFieldStyle.FStyleTabId = kCssTab;
    item->FFieldStyle.FStyleParaFormat = i % 5 == 0 ? xnprfH2 : xnprfP;
    if (i % 2) item->FFieldStyle.FStyleClassName = "r" + std::to_string(i % kRules);
    items.push_back(std::move(item));
  }
  for (auto _ : state) {
    for (auto& item : items) item->HtmlStyleToItem(sheet);
  }
  state.counters["css_items"] = sheet.CssStyles.Count();
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(n),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

BENCHMARK(BM_LoadXNF)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXNF)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXNFFresh)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlStyleToItem)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  lumen::CheckRoundTrip();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
