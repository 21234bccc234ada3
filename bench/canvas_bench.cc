// Measuring and drawing text through the Qt surface.
//
// Measuring: every character position of a 10,000-character paragraph of
// mixed Latin and Cyrillic words, through QtCanvas::MeasurePositions (one
// call), against QFontMetricsF::horizontalAdvance called per character and
// summed, in the same run. Warm: the surface's font is realised; cold: a new
// surface (and font cache) every iteration.
//
// Drawing: a screenful (800 x 600, 46 lines of about 110 characters) drawn
// line by line through QtCanvas::TextOut, against QPainter::drawText of the
// same lines on the same kind of picture.
//
// Before timing, the program checks that the surface's positions agree with
// QTextLayout's on the paragraph, and stops if they do not.

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/canvas_qt/qt_canvas.h"

namespace lumen {
namespace {

std::u16string Paragraph(size_t length, uint32_t seed) {
  static const char16_t* kWords[] = {u"editor",  u"page",  u"текст", u"сайт",   u"picture",
                                     u"объект",  u"menu",  u"style", u"страница", u"gallery",
                                     u"Lorem",   u"ipsum", u"форма", u"link",   u"шаблон"};
  std::mt19937 random(seed);
  std::u16string text;
  while (text.size() < length) {
    text += kWords[random() % std::size(kWords)];
    text += random() % 9 == 0 ? u", " : u" ";
  }
  text.resize(length);
  return text;
}

QString ToQ(const std::u16string& s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// Arial 8 pt at 96 pixels per inch, as the surface realises it.
QFont ReferenceFont() {
  QFont f("Liberation Sans");
  f.setPixelSize(11);
  f.setKerning(false);
  return f;
}

const std::u16string& TenThousand() {
  static const std::u16string text = Paragraph(10000, 7);
  return text;
}

void BM_Measure_SurfaceAllPositions(benchmark::State& state) {
  QtCanvas canvas;
  const std::u16string& text = TenThousand();
  canvas.MeasurePositions(text, -1);
  for (auto _ : state) {
    TextPositions m = canvas.MeasurePositions(text, 600);
    benchmark::DoNotOptimize(m.positions.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Measure_SurfaceAllPositionsCold(benchmark::State& state) {
  const std::u16string& text = TenThousand();
  for (auto _ : state) {
    QtCanvas canvas;
    TextPositions m = canvas.MeasurePositions(text, 600);
    benchmark::DoNotOptimize(m.positions.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Measure_SurfaceCodePageBytes(benchmark::State& state) {
  QtCanvas canvas;
  std::string bytes;
  for (char16_t c : TenThousand()) {
    bytes.push_back(c < 0x80 ? static_cast<char>(c) : static_cast<char>(c - 0x410 + 0xC0));
  }
  for (auto _ : state) {
    TextPositions m = canvas.MeasurePositions(std::string_view(bytes), 600);
    benchmark::DoNotOptimize(m.positions.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_Measure_QtHorizontalAdvancePerCharacter(benchmark::State& state) {
  QFont font = ReferenceFont();
  QFontMetricsF fm(font);
  QString text = ToQ(TenThousand());
  std::vector<int> positions(static_cast<size_t>(text.size()));
  for (auto _ : state) {
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      x += fm.horizontalAdvance(text.at(i));
      positions[static_cast<size_t>(i)] = static_cast<int>(std::lround(x));
    }
    benchmark::DoNotOptimize(positions.data());
  }
  state.SetItemsProcessed(state.iterations() * text.size());
}

std::vector<std::u16string> ScreenLines() {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 46; ++i) lines.push_back(Paragraph(110, 100 + i));
  return lines;
}

void BM_Draw_SurfaceScreenful(benchmark::State& state) {
  QtCanvas canvas(800, 600);
  canvas.SetBrush({clWhite, BrushStyle::kClear});
  std::vector<std::u16string> lines = ScreenLines();
  int height = canvas.Metrics().height;
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      canvas.TextOut(2, static_cast<int>(i) * height, lines[i]);
    }
  }
  benchmark::DoNotOptimize(canvas.QtImage().constBits());
}

void BM_Draw_QPainterDrawTextScreenful(benchmark::State& state) {
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(ReferenceFont());
  painter.setPen(Qt::black);
  std::vector<QString> lines;
  for (const std::u16string& l : ScreenLines()) lines.push_back(ToQ(l));
  QFontMetricsF fm(painter.font());
  double height = std::ceil(fm.ascent()) + std::ceil(fm.descent());
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      painter.drawText(QPointF(2, i * height + std::ceil(fm.ascent())), lines[i]);
    }
  }
  painter.end();
  benchmark::DoNotOptimize(image.constBits());
}

BENCHMARK(BM_Measure_SurfaceAllPositions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Measure_SurfaceAllPositionsCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Measure_SurfaceCodePageBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Measure_QtHorizontalAdvancePerCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_SurfaceScreenful)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_QPainterDrawTextScreenful)->Unit(benchmark::kMicrosecond);

// The surface must place characters where Qt's own layout does.
bool PositionsAgree() {
  QtCanvas canvas;
  const std::u16string& text = TenThousand();
  TextPositions m = canvas.MeasurePositions(text, -1);
  QTextLayout layout(ToQ(text), ReferenceFont());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e9);
  layout.endLayout();
  for (size_t i = 0; i < text.size(); i += 97) {
    int x = static_cast<int>(std::lround(line.cursorToX(static_cast<int>(i + 1))));
    if (x != m.positions[i]) {
      std::fprintf(stderr, "position %zu: surface %d, QTextLayout %d\n", i, m.positions[i], x);
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (!lumen::PositionsAgree()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
