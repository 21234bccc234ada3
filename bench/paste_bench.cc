// Pasting stored text: the editor control's paste (clipboard in the
// editor's own format, Ctrl+V's path: the document read item by item at the
// caret, each recorded for undo, the page laid out, the caret placed)
// against the document model's own paste of the same text (read at an
// index, then one full layout), in the same run.
//
// Two texts: the layout corpus (three runs a paragraph, a list item every
// 20) at 1x, 2x, 4x and 8x a base of paragraphs, and one paragraph of
// styled runs (words alternating between the sheet's two text styles) at
// 1x, 2x, 4x and 8x a base of runs, pasted at the end of a line: every
// run after the first goes into the same paragraph. Each figure is the best of
// a few runs on a fresh document of one paragraph. The report gives both
// times, ours / model, and how each grew against its own 1x: a paste that
// is linear in the pasted items grows about 8x at 8x. The item counts
// differ by the list markers: the control takes no marker into a line of
// text (each later item goes in as one insertion at the caret), the model
// keeps them.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/millis.h"
#include "layout_corpus.h"
#include "platform/canvas_qt/qt_canvas.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/layout/clipboard_payload.h"

namespace lumen {
namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr int kPoints = 10;
constexpr int kBase = 150;  // paragraphs at 1x
constexpr int kRuns = 5;

void StyleSheet(TXNRStyle& sheet) {
  layout_testing::SetUpSheet(sheet);
  for (int s = 0; s < 2; ++s) {
    sheet.TextStyles[s].FontName = kFace;
    sheet.TextStyles[s].Size = kPoints;
  }
}

// The stored text of `paragraphs` corpus paragraphs.
std::string StoredText(int paragraphs) {
  layout_bench::OurDoc doc(layout_bench::Corpus(paragraphs), kFace, kPoints);
  std::string xnf;
  doc.data.SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false);
  return xnf;
}

constexpr int kBaseRuns = 1000;  // runs of the one paragraph at 1x

// The stored text of one paragraph of `runs` runs.
std::string StoredRuns(int runs) {
  static const char* kWords[] = {"editor ", "page ", "site ", "the ", "picture ", "object ", "menu "};
  TXNRStyle sheet;
  StyleSheet(sheet);
  layout_testing::HostData d(&sheet);
  for (int r = 0; r < runs; ++r) layout_testing::AddText(d, kWords[r % 7], r % 2, 0, r > 0);
  std::string xnf;
  d.SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false);
  return xnf;
}

struct Result {
  double ms = 0;
  int items = 0;
};

Result PasteThroughControl(const std::string& xnf) {
  const std::string packed = XN_PackVellumFormat(xnf);
  Result best{1e300, 0};
  for (int r = 0; r < kRuns; ++r) {
    TXNRStyle sheet;
    StyleSheet(sheet);
    TXnVellumEdit ed(&sheet);
    ed.resize(800, 600);
    TXNEditXNData& d = ed.EditData();
    sheet.XnCanvas = d.GetCanvas();
    layout_testing::AddText(d, "Start.", 0, 0);
    ed.Format();
    d.SetCaretToItem(0, d.GetOffsAfterItem(0));
    auto* mime = new QMimeData;
    mime->setData(kXnVellumMime, QByteArray(packed.data(), static_cast<qsizetype>(packed.size())));
    QApplication::clipboard()->setMimeData(mime);
    const double ms = Millis([&] { ed.Paste(); });
    best = {std::min(best.ms, ms), d.GetItemCount()};
  }
  return best;
}

Result PasteInModel(const std::string& xnf) {
  Result best{1e300, 0};
  for (int r = 0; r < kRuns; ++r) {
    TXNRStyle sheet;
    StyleSheet(sheet);
    QtCanvas canvas;
    layout_testing::HostData d(&sheet);
    d.SetCanvas(&canvas);
    d.width = 800;
    layout_testing::AddText(d, "Start.", 0, 0);
    d.Format(false);
    const double ms = Millis([&] {
      d.InsertXNFFromStream(xnf, 1);
      d.Format(false);
    });
    best = {std::min(best.ms, ms), d.GetItemCount()};
  }
  return best;
}

}  // namespace
}  // namespace lumen

namespace {

void Report(const char* title, std::string (*stored)(int), int base) {
  std::printf("%s\n%-6s %9s %9s %12s %12s %11s %12s %13s\n", title, "paste", "control", "model", "control", "model",
              "ratio", "control grew", "model grew");
  double control1 = 0, model1 = 0;
  for (int k : {1, 2, 4, 8}) {
    const std::string xnf = stored(base * k);
    const lumen::Result control = lumen::PasteThroughControl(xnf);
    const lumen::Result model = lumen::PasteInModel(xnf);
    if (k == 1) control1 = control.ms, model1 = model.ms;
    std::printf("%dx     %9d %9d %10.2fms %10.2fms %11.2f %11.2fx %12.2fx\n", k, control.items, model.items, control.ms,
                model.ms, control.ms / model.ms, control.ms / control1, model.ms / model1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Report("paragraphs of the layout corpus (150 at 1x)", lumen::StoredText, lumen::kBase);
  Report("one paragraph of styled runs (1000 runs at 1x)", lumen::StoredRuns, lumen::kBaseRuns);
  return 0;
}
