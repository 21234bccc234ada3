// Typing in a cell of a 200-row table against typing in a paragraph of a
// document holding the same words as paragraphs, in the same run, on the
// fixed surface. A keystroke in the cell is the character added to the
// cell's text and the cell re-laid (CellChanged); in the paragraph it is the
// editor's KeyPress, which also lays its paragraph out. The program prints
// the cell/paragraph ratio of the mean times.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "richtext/tools/testing/table_fixture.h"

namespace lumen {
namespace {

using table_testing::TableDoc;

constexpr int kRows = 200, kCols = 3;

std::string Words(int r, int c) { return "Cell " + std::to_string(r) + "/" + std::to_string(c) + " text"; }

void BM_TypeInTableCell(benchmark::State& state) {
  TableDoc d;
  d.doc.data.Window().width = 800;
  TXNTableItemInfo* t = d.Add(kRows, kCols);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) table_testing::SetCellText(*t->GetCells(r, c), {Words(r, c)});
  t->Changed();
  d.doc.Format();
  TXNTableCellData* cell = t->GetCells(kRows / 2, 1);
  int k = 0;
  for (auto _ : state) {
    std::string text = cell->GetItemText(0);
    text += "typing speed test "[k++ % 18];
    cell->SetItemText(0, std::move(text));
    t->CellChanged(kRows / 2, 1, d.doc.canvas);
  }
  benchmark::DoNotOptimize(t->Fmt.FHeight);
}

void BM_TypeInParagraph(benchmark::State& state) {
  TableDoc d;
  d.doc.data.Window().width = 800;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) d.doc.Text(Words(r, c));
  d.doc.Format();
  const int item = d.data().GetItemCount() / 2;
  d.data().SetCaretToItem(item, d.data().GetOffsAfterItem(item));
  int k = 0;
  for (auto _ : state) d.data().KeyPress("typing speed test "[k++ % 18]);
  benchmark::DoNotOptimize(d.data().DrawItems.Count());
}

BENCHMARK(BM_TypeInTableCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeInParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cell = reporter.times["BM_TypeInTableCell"], para = reporter.times["BM_TypeInParagraph"];
  if (cell > 0 && para > 0) std::printf("typing: table cell / paragraph = %.2f\n", cell / para);
  benchmark::Shutdown();
  return 0;
}
