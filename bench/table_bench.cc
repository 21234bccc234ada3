// Tables in the stored document text: loading and saving tables of 250, 500
// and 1,000 rows of 10 columns against the same text as plain paragraphs
// (one per cell) in the same run, and merging two cells of which one holds
// 2,500, 5,000 or 10,000 items, then undoing the merge. The program prints
// table/paragraph ratios per size and the time per item moved.
//
// Before timing, it checks that a saved table loads and saves back to the
// same bytes, and stops if it does not. The load benchmarks also count the
// page faults per load, and the program prints what a loaded table holds
// beyond the same text as paragraphs: heap blocks and bytes per cell,
// counted by the operator new and delete of this program.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/ratio_reporter.h"
#include "richtext/tools/testing/table_fixture.h"

// Heap blocks made and bytes held (as the allocator hands them out) by
// this program's operator new while counting is on; one thread. Off while
// timing.
struct HeapCount {
  int64_t made = 0;
  int64_t held = 0;
};
HeapCount heap_count;
bool heap_counting = false;

namespace {

void* CountedNew(size_t n, size_t align) {
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                              : std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (!heap_counting) return p;
  ++heap_count.made;
  heap_count.held += static_cast<int64_t>(malloc_usable_size(p));
  return p;
}
void CountedDelete(void* p) noexcept {
  if (!p) return;
  if (heap_counting) heap_count.held -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

namespace lumen {
namespace {

using table_testing::TableDoc;

constexpr int kCols = 10;
const int kRows[] = {250, 500, 1000};

std::string CellWords(int r, int c) { return "Cell " + std::to_string(r) + "/" + std::to_string(c) + " text"; }

// A table of rows x 10 cells, each holding one paragraph of a few words.
std::string TableText(int rows) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(rows, kCols);
  t->SetBorderStyle(xntbColor);  // what a read table has
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c) table_testing::SetCellText(*t->GetCells(r, c), {CellWords(r, c)});
  return d.Xnf();
}

// The same words as one paragraph each.
std::string ParagraphText(int rows) {
  TableDoc d;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c) d.doc.Text(CellWords(r, c));
  return d.Xnf();
}

bool Read(TableDoc& d, const std::string& text) {
  TColor color = clNone;
  return d.data().LoadXNFFromString(text, color, nullptr, nullptr, 0, 0, 0);
}

// Not inlined, so that an instruction count can be limited to the timed call
// (bench/table_instructions.sh).
[[gnu::noinline]] bool Load(TableDoc& d, const std::string& text) { return Read(d, text); }

void CheckRoundTrip() {
  const std::string text = TableText(20);
  TableDoc d;
  if (!Read(d, text) || d.Xnf() != text) {
    std::fprintf(stderr, "table_bench: a saved table does not read back to the same text\n");
    std::exit(1);
  }
}

int64_t MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void LoadBench(benchmark::State& state, const std::string& text) {
  const int64_t faults = MinorFaults();
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<TableDoc>();
    state.ResumeTiming();
    Load(*d, text);
    benchmark::DoNotOptimize(d->data().GetItemCount());
    state.PauseTiming();
    d.reset();  // freeing is not loading
    state.ResumeTiming();
  }
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(MinorFaults() - faults), benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

[[gnu::noinline]] std::string Save(TableDoc& d) { return d.Xnf(); }

void SaveBench(benchmark::State& state, const std::string& text) {
  TableDoc d;
  Load(d, text);
  for (auto _ : state) {
    std::string out = Save(d);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_LoadTable(benchmark::State& state) { LoadBench(state, TableText(static_cast<int>(state.range(0)))); }
void BM_LoadParagraphs(benchmark::State& state) {
  LoadBench(state, ParagraphText(static_cast<int>(state.range(0))));
}
void BM_SaveTable(benchmark::State& state) { SaveBench(state, TableText(static_cast<int>(state.range(0)))); }
void BM_SaveParagraphs(benchmark::State& state) {
  SaveBench(state, ParagraphText(static_cast<int>(state.range(0))));
}

// One row of two cells; the second holds n one-word paragraphs. Each
// iteration merges them into the first and undoes the merge, which hands
// the n items back.
void BM_MergeAndUndo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TableDoc d;
  TXNTableItemInfo* t = d.Add(2, 2);
  std::vector<std::string> words(static_cast<size_t>(n), "word");
  table_testing::SetCellText(*t->GetCells(0, 1), words);
  d.doc.Format();
  for (auto _ : state) {
    t->MergeCells(0, 0, 2, 1, false);
    d.data().UndoList.Undo(d.data());
    d.data().RedoList.Clear();
  }
  if (t->GetCells(0, 1) == nullptr || t->GetCells(0, 1)->GetItemCount() != n) state.SkipWithError("merge not undone");
  state.counters["ns_per_item"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each case runs a while before it is timed: the first case measured cold
// (caches, clock ramping up) read as much as half again slower.
BENCHMARK(BM_LoadTable)->Arg(250)->Arg(500)->Arg(1000)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadParagraphs)->Arg(250)->Arg(500)->Arg(1000)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTable)->Arg(250)->Arg(500)->Arg(1000)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveParagraphs)->Arg(250)->Arg(500)->Arg(1000)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeAndUndo)->Arg(2500)->Arg(5000)->Arg(10000)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond);

// What one load leaves held and how many blocks it made.
HeapCount LoadCount(const std::string& text) {
  TableDoc d;
  heap_count = {};
  heap_counting = true;
  Read(d, text);
  heap_counting = false;
  return heap_count;
}

void PrintHeapPerCell() {
  for (int rows : kRows) {
    const HeapCount table = LoadCount(TableText(rows));
    const HeapCount paras = LoadCount(ParagraphText(rows));
    const double cells = rows * kCols;
    std::printf("heap %4d rows: table %.1f blocks %.0f bytes per cell, paragraphs %.1f blocks %.0f bytes per "
                "paragraph, beyond a paragraph %.1f blocks %.0f bytes\n",
                rows, table.made / cells, table.held / cells, paras.made / cells, paras.held / cells,
                (table.made - paras.made) / cells, (table.held - paras.held) / cells);
  }
}

}  // namespace
}  // namespace lumen

void* operator new(size_t n) { return CountedNew(n, 0); }
void* operator new[](size_t n) { return CountedNew(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return CountedNew(n, static_cast<size_t>(a)); }
void* operator new[](size_t n, std::align_val_t a) { return CountedNew(n, static_cast<size_t>(a)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(n, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, size_t) noexcept { CountedDelete(p); }
void operator delete(void* p, std::align_val_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { CountedDelete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { CountedDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedDelete(p); }

int main(int argc, char** argv) {
  lumen::CheckRoundTrip();
  lumen::PrintHeapPerCell();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto time = [&](const std::string& name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  for (const char* what : {"Load", "Save"}) {
    const double base = time(std::string("BM_") + what + "Table/" + std::to_string(lumen::kRows[0])) / lumen::kRows[0];
    for (int rows : lumen::kRows) {
      const double table = time(std::string("BM_") + what + "Table/" + std::to_string(rows));
      const double paras = time(std::string("BM_") + what + "Paragraphs/" + std::to_string(rows));
      if (table > 0 && paras > 0 && base > 0) {
        std::printf("%s %4d rows: table %.2f ms, paragraphs %.2f ms, table/paragraphs %.2fx, per row vs 250 rows %.2fx\n",
                    what, rows, table, paras, table / paras, table / rows / base);
      }
    }
  }
  const double merge_base = time("BM_MergeAndUndo/2500") / 2500;
  for (int n : {2500, 5000, 10000}) {
    const double t = time("BM_MergeAndUndo/" + std::to_string(n));
    if (t > 0 && merge_base > 0) {
      std::printf("merge+undo %5d items: %.3f ms, per item vs 2500 items %.2fx\n", n, t, t / n / merge_base);
    }
  }
  benchmark::Shutdown();
  return 0;
}
