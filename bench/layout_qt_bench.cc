// Full format of the rich-text layout on the Qt surface against Qt's own
// rich-text layout of the same text, in the same run.
//
// The corpus: 100, 1,000 and 10,000 paragraphs of about 60 words in three
// runs (plain, bold, plain, Liberation Sans 10 pt), a list item every 20
// paragraphs, laid out at widths 300 and 800, and 100,000 at width 800.
// Ours: TCustomXNFormattedData::Format on a QtCanvas (text measured with
// the real fonts). Qt: a QTextDocument built with QTextCursor in one edit
// block, laid out by marking its contents dirty and asking documentSize(),
// which forces the whole lazy layout to finish. Building the documents is not timed.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include "layout_corpus.h"
#include "layout_corpus_qt.h"
#include "platform/canvas_qt/qt_canvas.h"

namespace lumen {
namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr int kPoints = 10;

void BM_FormatOnQtCanvas(benchmark::State& state) {
  const auto corpus = layout_bench::Corpus(static_cast<int>(state.range(0)));
  layout_bench::OurDoc doc(corpus, kFace, kPoints);
  QtCanvas canvas;
  layout_bench::TimeFullFormat(state, doc, canvas);
}

void BM_QTextDocumentLayout(benchmark::State& state) {
  const auto corpus = layout_bench::Corpus(static_cast<int>(state.range(0)));
  auto doc = layout_bench::QtDocument(corpus, kFace, kPoints);
  doc->setTextWidth(static_cast<qreal>(state.range(1)));
  doc->documentLayout()->documentSize();
  for (auto _ : state) {
    doc->markContentsDirty(0, doc->characterCount());
    benchmark::DoNotOptimize(doc->documentLayout()->documentSize());
  }
  int lines = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines += b.layout()->lineCount();
  state.counters["lines"] = lines;
  state.counters["height"] = doc->documentLayout()->documentSize().height();
}

BENCHMARK(BM_FormatOnQtCanvas)->ArgsProduct({{100, 1000, 10000}, {300, 800}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentLayout)->ArgsProduct({{100, 1000, 10000}, {300, 800}})->Unit(benchmark::kMillisecond);
// 100,000 paragraphs at the editor's usual width only: Qt needs seconds per layout.
BENCHMARK(BM_FormatOnQtCanvas)->Args({100000, 800})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentLayout)->Args({100000, 800})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
