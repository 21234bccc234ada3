// Typing in a cell of a 200-row table.
//
// First, on the fixed surface: a keystroke in the cell (the character added
// to the cell's text and the cell re-laid, CellChanged) against one in a
// paragraph of a document holding the same words as paragraphs (the
// editor's KeyPress); the program prints the cell/paragraph ratio of the
// mean times.
//
// Then the latency a user feels, in the same run on the offscreen Qt
// platform: 200 keys typed one at a time into the middle cell of a 200 x 3
// table through the editor control's cell editor, against QTextEdit typing
// the same keys into the same cell of a QTextTable holding the same words
// (Liberation Sans 10 pt, an 800 x 600 view scrolled to the cell). Each key
// is timed alone: the key event sent to the widget that has the caret, then
// the view's viewport repainted at once. The report gives p50 and p99 per
// key for both and the ratios ours / QTextEdit (below 1: ours is faster).

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/millis.h"
#include "bench/ratio_reporter.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/tools/testing/table_fixture.h"
#include "richtext/view/testing/view_page.h"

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

// --- Through the widgets ---

constexpr const char* kFace = "Liberation Sans";
constexpr int kPoints = 10;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kKeys = 200;
constexpr int kRow = kRows / 2, kCol = 1;

struct Figures {
  double p50 = 0, p99 = 0;
  bool typed = false;  // every key landed in the cell
};

Figures Percentiles(std::vector<double> t, bool typed) {
  std::sort(t.begin(), t.end());
  return {t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 99 / 100)], typed};
}

char KeyAt(int k) { return "typing speed test "[k % 18]; }

QKeyEvent KeyEvent(char ch) {
  return QKeyEvent(QEvent::KeyPress, ch == ' ' ? Qt::Key_Space : Qt::Key_A + (ch - 'a'), Qt::NoModifier,
                   QString(QChar(ch)));
}

Figures TypeOurs() {
  TXNRStyle sheet;
  view_testing::SetUpSheet(sheet);
  for (int s = 0; s < sheet.TextStyles.Count(); ++s) {
    sheet.TextStyles[s].FontName = kFace;
    sheet.TextStyles[s].Size = kPoints;
  }
  RegisterXNTableItem();
  TXnVellumEdit ed(&sheet);
  ed.resize(kWidth, kHeight);
  TXNEditXNData& d = ed.EditData();
  sheet.XnCanvas = d.GetCanvas();
  auto made = TXNTableItemInfo::CreateEx(kRows, kCols, &d);
  TXNTableItemInfo* t = made.get();
  made->FItemParaState = xnipsStart;
  d.AddItem("", std::move(made));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      TXNTableCellData* cell = t->GetCells(r, c);
      cell->Clear();
      layout_testing::AddText(*cell, Words(r, c), 0, 0);
    }
  ed.Format();
  ed.show();
  QApplication::processEvents();
  // The cell in the middle of the view, its editor open with the caret at
  // the end of its text.
  int l = 0, top = 0;
  d.GetItemCoords(0, l, top);
  d.ScrollTo(top + t->GetCells(kRow, kCol)->FTop - kHeight / 2, true);
  t->EditCell(kRow, kCol);
  auto* cellEditor = dynamic_cast<TXNTableInplaceEdit*>(ed.GetInplaceEditor());
  if (!cellEditor) return {};
  TXNEditXNData& cd = cellEditor->EditData();
  cd.SetCaretToItem(0, cd.GetOffsAfterItem(0));
  ed.viewport()->repaint();
  QApplication::processEvents();
  std::vector<double> times;
  for (int k = 0; k < kKeys; ++k) {
    QKeyEvent press = KeyEvent(KeyAt(k));
    times.push_back(Millis([&] {
      QApplication::sendEvent(cellEditor, &press);
      ed.viewport()->repaint();
    }));
  }
  const bool typed = cd.GetItemText(0).size() == Words(kRow, kCol).size() + kKeys;
  ed.DestroyInplace();
  return Percentiles(times, typed);
}

Figures TypeQt() {
  QTextDocument doc;
  doc.setDefaultFont(QFont(kFace, kPoints));
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  QTextTable* table = cursor.insertTable(kRows, kCols);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      table->cellAt(r, c).firstCursorPosition().insertText(QString::fromStdString(Words(r, c)));
  cursor.endEditBlock();
  QTextEdit edit;
  edit.setDocument(&doc);
  edit.resize(kWidth, kHeight);
  edit.show();
  doc.documentLayout()->documentSize();
  edit.setTextCursor(table->cellAt(kRow, kCol).lastCursorPosition());
  edit.ensureCursorVisible();
  edit.setFocus();
  edit.viewport()->repaint();
  QApplication::processEvents();
  const int before = doc.characterCount();
  std::vector<double> times;
  for (int k = 0; k < kKeys; ++k) {
    QKeyEvent press = KeyEvent(KeyAt(k));
    times.push_back(Millis([&] {
      QApplication::sendEvent(&edit, &press);
      edit.viewport()->repaint();
    }));
  }
  const bool typed = doc.characterCount() == before + kKeys &&
                     table->cellAt(kRow, kCol).firstCursorPosition().block().text().size() ==
                         static_cast<int>(Words(kRow, kCol).size()) + kKeys;
  edit.setDocument(nullptr);
  return Percentiles(times, typed);
}

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cell = reporter.times["BM_TypeInTableCell"], para = reporter.times["BM_TypeInParagraph"];
  if (cell > 0 && para > 0) std::printf("typing: table cell / paragraph = %.2f\n", cell / para);
  benchmark::Shutdown();

  const lumen::Figures ours = lumen::TypeOurs();
  const lumen::Figures qt = lumen::TypeQt();
  if (!ours.typed) std::fprintf(stderr, "ours: not every key landed in the cell\n");
  if (!qt.typed) std::fprintf(stderr, "QTextEdit: not every key landed in the cell\n");
  std::printf("%-40s %10s %10s %10s %10s %9s %9s\n", "typing 200 keys in a cell of 200 x 3", "ours p50", "ours p99",
              "Qt p50", "Qt p99", "p50 ratio", "p99 ratio");
  std::printf("%-40s %8.3fms %8.3fms %8.3fms %8.3fms %9.3f %9.3f\n", "cell editor / QTextEdit", ours.p50, ours.p99,
              qt.p50, qt.p99, ours.p50 / qt.p50, ours.p99 / qt.p99);
  return ours.typed && qt.typed ? 0 : 1;
}
