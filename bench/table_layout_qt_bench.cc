// Full layout of a table on the Qt surface against Qt's own layout of a
// QTextTable holding the same cells, in the same run; and an 800 x 600
// viewport painted in the middle of a 2,000-row table against a QTextEdit
// showing the same table scrolled to the same place, layout done before.
//
// Tables of 100 and 1,000 rows of 10 cells, each cell one paragraph of a
// few words in Liberation Sans 10 pt, laid out at widths 300 and 800.
// Ours: the document holding the table formatted with NoCaching, which
// measures and lays out every cell again. Qt: the QTextDocument marked
// dirty and asked for its size, which finishes its lazy layout. Building
// the documents is not timed. The program prints ours/Qt per case.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/canvas_qt/qt_canvas.h"
#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/tools/table/item.h"

namespace lumen {
namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr int kPoints = 10;
constexpr int kCols = 10;

std::string Words(int r, int c) { return "Cell " + std::to_string(r) + "/" + std::to_string(c) + " text"; }

// The same table as a QTextTable, built in one edit block.
void FillQtTable(QTextDocument& doc, int rows) {
  doc.setDefaultFont(QFont(kFace, kPoints));
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  QTextTable* table = cursor.insertTable(rows, kCols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c)
      table->cellAt(r, c).firstCursorPosition().insertText(QString::fromStdString(Words(r, c)));
  cursor.endEditBlock();
}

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
  FillQtTable(doc, rows);
  doc.setTextWidth(static_cast<qreal>(state.range(1)));
  doc.documentLayout()->documentSize();
  for (auto _ : state) {
    doc.markContentsDirty(0, doc.characterCount());
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
  }
  state.counters["height"] = doc.documentLayout()->documentSize().height();
}

constexpr int kViewW = 800, kViewH = 600, kPaintRows = 2000;

void BM_OurTableViewport(benchmark::State& state) {
  OurTable t(kPaintRows);
  t.data.width = kViewW;
  t.data.height = kViewH;
  t.data.Format(false);
  t.data.voffs = (t.data.DocumentHeight - kViewH) / 2;
  QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
  t.table->CellsPainted = 0;
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas canvas(&painter);
    t.data.PaintTo(canvas, Rect{0, 0, kViewW, kViewH});
  }
  state.counters["cells/paint"] =
      static_cast<double>(t.table->CellsPainted) / static_cast<double>(state.iterations());
}

void BM_QTextEditTableViewport(benchmark::State& state) {
  QTextEdit edit;
  edit.setFrameStyle(QFrame::NoFrame);
  edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FillQtTable(*edit.document(), kPaintRows);
  edit.resize(kViewW, kViewH);
  edit.document()->setTextWidth(kViewW);
  const int height = static_cast<int>(edit.document()->documentLayout()->documentSize().height());
  edit.verticalScrollBar()->setValue((height - kViewH) / 2);
  QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
  {
    // A first paint outside the timing, as our side is laid out before.
    QPainter painter(&image);
    edit.viewport()->render(&painter);
  }
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    edit.viewport()->render(&painter);
  }
}

BENCHMARK(BM_OurTableViewport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTextEditTableViewport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurTableLayout)->ArgsProduct({{100, 1000}, {300, 800}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextTableLayout)->ArgsProduct({{100, 1000}, {300, 800}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* args : {"100/300", "100/800", "1000/300", "1000/800"}) {
    const double ours = reporter.times[std::string("BM_OurTableLayout/") + args];
    const double qt = reporter.times[std::string("BM_QTextTableLayout/") + args];
    if (ours > 0 && qt > 0) std::printf("table layout %s: ours / Qt = %.2f\n", args, ours / qt);
  }
  const double ours = reporter.times["BM_OurTableViewport"], qt = reporter.times["BM_QTextEditTableViewport"];
  if (ours > 0 && qt > 0) std::printf("viewport in a 2,000-row table: ours / QTextEdit = %.2f\n", ours / qt);
  benchmark::Shutdown();
  return 0;
}
