// Painting an 800x600 viewport and hit testing of the rich-text view against
// QTextEdit showing the same text, in the same run.
//
// The corpus: 10,000 paragraphs of the layout benchmarks (three runs, a list
// item every 20 paragraphs, Liberation Sans 10 pt) laid out at width 800.
// Ours: TCustomXNFormattedData::PaintTo on the Qt surface into an 800x600
// image at the top, middle and end of the document, and FindDrawItemForSel
// at 1,000 seeded random document points. Qt: a QTextEdit of the same
// document with an 800x600 viewport scrolled to the same place and rendered
// into the same kind of image, and QAbstractTextDocumentLayout::hitTest at
// the same points. Layout is done before timing on both sides.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <random>

#include "layout_corpus.h"
#include "layout_corpus_qt.h"
#include "platform/canvas_qt/qt_canvas.h"

namespace lumen {
namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr int kPoints = 10;
constexpr int kParagraphs = 10000;
constexpr int kWidth = 800, kHeight = 600;

const std::vector<layout_bench::Paragraph>& Corpus() {
  static const auto corpus = layout_bench::Corpus(kParagraphs);
  return corpus;
}

struct Ours {
  Ours() : doc(Corpus(), kFace, kPoints) {
    doc.data.SetCanvas(&measure);
    doc.data.width = kWidth;
    doc.data.height = kHeight;
    doc.data.Format(false);
  }
  QtCanvas measure;
  layout_bench::OurDoc doc;
};

Ours& OurView() {
  static Ours ours;
  return ours;
}

struct Theirs {
  Theirs() : doc(layout_bench::QtDocument(Corpus(), kFace, kPoints)) {
    edit.setFrameStyle(QFrame::NoFrame);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setDocument(doc.get());
    edit.resize(kWidth, kHeight);
    doc->setTextWidth(kWidth);
    doc->documentLayout()->documentSize();
  }
  std::unique_ptr<QTextDocument> doc;
  QTextEdit edit;
};

Theirs& TheirView() {
  static Theirs theirs;
  return theirs;
}

// 0 top, 1 middle, 2 end.
int ScrollY(int where, int height) {
  return where == 0 ? 0 : where == 1 ? (height - kHeight) / 2 : height - kHeight;
}

void BM_PaintViewport(benchmark::State& state) {
  Ours& o = OurView();
  o.doc.data.voffs = ScrollY(static_cast<int>(state.range(0)), o.doc.data.DocumentHeight);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas canvas(&painter);
    o.doc.data.PaintTo(canvas, Rect{0, 0, kWidth, kHeight});
  }
}

void BM_QTextEditPaint(benchmark::State& state) {
  Theirs& t = TheirView();
  const int height = static_cast<int>(t.doc->documentLayout()->documentSize().height());
  t.edit.verticalScrollBar()->setValue(ScrollY(static_cast<int>(state.range(0)), height));
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    t.edit.viewport()->render(&painter);
  }
}

std::vector<std::pair<int, int>> Points(int height) {
  std::mt19937 random(7);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < 1000; ++i)
    out.emplace_back(static_cast<int>(random() % kWidth), static_cast<int>(random() % height));
  return out;
}

void BM_HitTest1000(benchmark::State& state) {
  Ours& o = OurView();
  const auto points = Points(o.doc.data.DocumentHeight);
  for (auto _ : state) {
    for (const auto& [x, y] : points) {
      int no, offs;
      o.doc.data.FindDrawItemForSel(x, y, no, offs, false);
      benchmark::DoNotOptimize(offs);
    }
  }
}

void BM_QTextDocumentHitTest1000(benchmark::State& state) {
  Theirs& t = TheirView();
  QAbstractTextDocumentLayout* layout = t.doc->documentLayout();
  const auto points = Points(static_cast<int>(layout->documentSize().height()));
  for (auto _ : state) {
    for (const auto& [x, y] : points) benchmark::DoNotOptimize(layout->hitTest(QPointF(x, y), Qt::FuzzyHit));
  }
}

BENCHMARK(BM_PaintViewport)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTextEditPaint)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTest1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTextDocumentHitTest1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
