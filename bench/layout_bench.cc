// Full format of the rich-text layout on the fixed-metrics surface: the
// layout logic alone, with measuring reduced to a table lookup.
//
// 100, 1,000 and 10,000 paragraphs of about 60 words in two styles with a
// list item every 20 paragraphs, at widths 300 and 800. Counters: screen
// lines, and measuring calls per line (a paragraph is measured once per run,
// whatever the number of lines it wraps into).

#include <benchmark/benchmark.h>

#include "layout_corpus.h"
#include "platform/canvas/fixed_metrics_canvas.h"

namespace lumen {
namespace {

void BM_FormatFixedMetrics(benchmark::State& state) {
  const auto corpus = layout_bench::Corpus(static_cast<int>(state.range(0)));
  layout_bench::OurDoc doc(corpus, "Arial", 10);
  FixedMetricsCanvas canvas;
  layout_bench::TimeFullFormat(state, doc, canvas);
}
BENCHMARK(BM_FormatFixedMetrics)
    ->ArgsProduct({{100, 1000, 10000}, {300, 800}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumen

BENCHMARK_MAIN();
