// Full layout of a table on the Qt surface against Qt's own layout of a
// QTextTable holding the same cells, in the same run.
//
// Tables of 100 and 1,000 rows of 10 cells, each cell one paragraph of a
// few words in Liberation Sans 10 pt, laid out at widths 300 and 800.
// Ours: the document holding the table formatted with NoCaching, which
// measures and lays out every cell again. Qt: the QTextDocument marked
// dirty and asked for its size, which finishes its lazy layout. Building
// the documents is not timed. The program prints ours/Qt per case.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/canvas_qt/qt_canvas.h"
#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/tools/table_item.h"

namespace lumen {
namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr int kPoints = 10;
constexpr int kCols = 10;

std::string Words(int r, int c) { return "Cell " + std::to_string(r) + "/" + std::to_string(c) + " text"; }

struct OurTable {
  explicit OurTable(int rows) : data(&sheet) {
    RegisterXNTableItem();
    layout_testing::SetUpSheet(sheet);
    sheet.TextStyles[0].FontName = kFace;
    sheet.TextStyles[0].Size = kPoints;
    data.SetCanvas(&canvas);
    auto made = TXNTableItemInfo::CreateEx(rows, kCols, &data);
    table = made.get();
    data.AddItem("", std::move(made));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c) {
        TXNTableCellData* cell = table->GetCells(r, c);
        cell->Clear();
        layout_testing::AddText(*cell, Words(r, c));
      }
  }
  TXNRStyle sheet;
  QtCanvas canvas;
  layout_testing::HostData data;
  TXNTableItemInfo* table = nullptr;
};

void BM_OurTableLayout(benchmark::State& state) {
  OurTable t(static_cast<int>(state.range(0)));
  t.data.width = static_cast<int>(state.range(1));
  t.data.Format(true);
  for (auto _ : state) {
    t.table->Changed();
    t.data.Format(true);
    benchmark::DoNotOptimize(t.table->GetHeight());
  }
  state.counters["height"] = t.table->GetHeight();
}

void BM_QTextTableLayout(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  QTextDocument doc;
  doc.setDefaultFont(QFont(kFace, kPoints));
  {
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    QTextTable* table = cursor.insertTable(rows, kCols);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c)
        table->cellAt(r, c).firstCursorPosition().insertText(QString::fromStdString(Words(r, c)));
    cursor.endEditBlock();
  }
  doc.setTextWidth(static_cast<qreal>(state.range(1)));
  doc.documentLayout()->documentSize();
  for (auto _ : state) {
    doc.markContentsDirty(0, doc.characterCount());
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
  }
  state.counters["height"] = doc.documentLayout()->documentSize().height();
}

BENCHMARK(BM_OurTableLayout)->ArgsProduct({{100, 1000}, {300, 800}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextTableLayout)->ArgsProduct({{100, 1000}, {300, 800}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* args : {"100/300", "100/800", "1000/300", "1000/800"}) {
    const double ours = reporter.times[std::string("BM_OurTableLayout/") + args];
    const double qt = reporter.times[std::string("BM_QTextTableLayout/") + args];
    if (ours > 0 && qt > 0) std::printf("table layout %s: ours / Qt = %.2f\n", args, ours / qt);
  }
  benchmark::Shutdown();
  return 0;
}
