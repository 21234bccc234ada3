#pragma once

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_state.h"
#include "platform/canvas_qt/qt_font_cache.h"

namespace lumen {

// The drawing surface over Qt: QPainter for drawing, realised fonts cached
// per font shape for measuring. Plain text (Latin, Greek, Cyrillic and other
// characters the face has and that need no shaping) is measured from a
// per-font glyph table and drawn as a glyph run at exactly the measured
// positions; anything else goes through QTextLayout.
//
// Needs a QGuiApplication and runs on the GUI thread.
class QtCanvas : public CanvasBase {
 public:
  // A surface that measures but draws nothing (layout without painting).
  QtCanvas();
  // Draws through `painter`, which must stay active while the surface lives
  // (a widget's paint event). The painter's state is saved here and restored
  // when the surface goes.
  explicit QtCanvas(QPainter* painter);
  // Draws into a white picture of its own.
  QtCanvas(int width, int height);
  ~QtCanvas() override;

  // The picture of an image surface (null for the others).
  const QImage& QtImage() const { return image_; }

  FontId CurrentFontId() override { return Realised().Id(); }
  void SetFont(const FontDesc& font) override;
  void IntersectClip(const Rect& r) override;
  void Save() override;
  void Restore() override;

  using CanvasBase::DrawText;
  using CanvasBase::ExtTextOut;
  using CanvasBase::MeasurePositions;
  using CanvasBase::TextExtent;
  using CanvasBase::TextOut;
  FontMetrics Metrics() override { return Realised().Metrics(); }
  Size TextExtent(std::u16string_view text) override;
  TextPositions MeasurePositions(std::u16string_view text, int max_extent) override;
  using CanvasBase::MeasurePositionsInto;
  void MeasurePositionsInto(std::u16string_view text, int max_extent, TextPositions& out) override;

  void TextOut(int x, int y, std::u16string_view text) override;
  void ExtTextOut(int x, int y, unsigned flags, const Rect* rect, std::u16string_view text,
                  std::span<const int> advances = {}) override;
  int DrawText(const Rect& rect, std::u16string_view text, unsigned flags) override;

  void LineTo(int x, int y) override;
  void Rectangle(const Rect& r) override;
  void Ellipse(const Rect& bounds) override;
  void Polygon(std::span<const Point> points) override;
  void FillRect(const Rect& r) override;
  void DrawFocusRect(const Rect& r) override;

  void DrawImage(int x, int y, const CanvasImage& image) override;
  void StretchDraw(const Rect& dest, const CanvasImage& image) override;
  void DrawImageBlended(int x, int y, const CanvasImage& image, TColor color) override;

  Resolution DeviceResolution() const override { return device_; }
  Resolution ScreenResolution() const override { return screen_; }
  std::unique_ptr<Canvas> NewImageCanvas(int width, int height) override;
  CanvasImage Image() const override;

 private:
  QtRealisedFont& Realised();
  // Fractional cumulative advances of every unit (extra spacing included),
  // units inside a character carrying the character's end. The vector is the
  // surface's own and is overwritten by the next call.
  const std::vector<double>& Advances(std::u16string_view text);
  std::vector<double> ShapedAdvances(std::u16string_view text);
  // Fills `out` (its buffer reused) with the pixel positions of `text`.
  void Measure(std::u16string_view text, int max_extent, TextPositions& out);
  // Draws `text` with its cell's top-left at (x, y); `ends` are cumulative
  // ends of every unit relative to x.
  void DrawRun(double x, int y, std::u16string_view text, const std::vector<double>& ends);
  void ApplyPen();
  void ApplyBrush();
  bool Painting() const { return painter_ != nullptr; }

  std::shared_ptr<QtFontCache> fonts_;
  QtRealisedFont* realised_ = nullptr;  // font of the current state, owned by fonts_
  QImage image_;                        // the picture of an image surface
  std::unique_ptr<QPainter> own_painter_;
  QPainter* painter_ = nullptr;  // null when the surface only measures
  Resolution device_;
  Resolution screen_;
  // The glyphs of the run being measured or drawn. Kept between calls: a
  // layout measures hundreds of thousands of short runs, and a fresh vector
  // each time made the allocator a large part of a long document's layout.
  std::vector<const QtRealisedFont::Glyph*> glyphs_;
  // The same for the advances of that run and for extents measured alone.
  std::vector<double> ends_;
  TextPositions measured_;
};

// The picture of a surface image as a QImage (a copy), and back.
QImage ToQImage(const CanvasImage& image);
CanvasImage FromQImage(const QImage& image);

}  // namespace lumen
