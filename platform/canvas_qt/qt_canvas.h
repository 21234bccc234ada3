#pragma once

#include <QImage>
#include <QPainter>

#include <memory>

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
class QtCanvas : public Canvas {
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
  const FontDesc& Font() const override { return state_.Current().font; }
  void SetFontColor(TColor color) override { state_.Current().font.color = color; }
  void SetPen(const Pen& pen) override { state_.Current().pen = pen; }
  const Pen& GetPen() const override { return state_.Current().pen; }
  void SetBrush(const Brush& brush) override { state_.Current().brush = brush; }
  const Brush& GetBrush() const override { return state_.Current().brush; }
  void SetCharacterExtra(int pixels) override { state_.Current().char_extra = pixels; }
  int CharacterExtra() const override { return state_.Current().char_extra; }
  void SetRightToLeft(bool rtl) override { state_.Current().rtl = rtl; }
  bool RightToLeft() const override { return state_.Current().rtl; }
  void IntersectClip(const Rect& r) override;
  Rect ClipRect() const override { return state_.Current().clip; }
  void Save() override;
  void Restore() override;

  FontMetrics Metrics() override { return Realised().Metrics(); }
  Size TextExtent(std::string_view bytes) override;
  Size TextExtent(std::u16string_view text) override;
  TextPositions MeasurePositions(std::string_view bytes, int max_extent) override;
  TextPositions MeasurePositions(std::u16string_view text, int max_extent) override;

  void TextOut(int x, int y, std::string_view bytes) override;
  void TextOut(int x, int y, std::u16string_view text) override;
  void ExtTextOut(int x, int y, unsigned flags, const Rect* rect, std::string_view bytes,
                  std::span<const int> advances = {}) override;
  void ExtTextOut(int x, int y, unsigned flags, const Rect* rect, std::u16string_view text,
                  std::span<const int> advances = {}) override;
  int DrawText(const Rect& rect, std::string_view bytes, unsigned flags) override;
  int DrawText(const Rect& rect, std::u16string_view text, unsigned flags) override;

  void MoveTo(int x, int y) override { state_.Current().pen_pos = {x, y}; }
  void LineTo(int x, int y) override;
  Point PenPos() const override { return state_.Current().pen_pos; }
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
  // units inside a character carrying the character's end.
  std::vector<double> Advances(std::u16string_view text);
  std::vector<double> ShapedAdvances(std::u16string_view text);
  TextPositions Measure(std::u16string_view text, int max_extent);
  // Draws `text` with its cell's top-left at (x, y); `ends` are cumulative
  // ends of every unit relative to x.
  void DrawRun(double x, int y, std::u16string_view text, const std::vector<double>& ends);
  void ApplyPen();
  void ApplyBrush();
  bool Painting() const { return painter_ != nullptr; }

  CanvasStateStack state_;
  std::shared_ptr<QtFontCache> fonts_;
  QtRealisedFont* realised_ = nullptr;  // font of the current state, owned by fonts_
  QImage image_;                        // the picture of an image surface
  std::unique_ptr<QPainter> own_painter_;
  QPainter* painter_ = nullptr;  // null when the surface only measures
  Resolution device_;
  Resolution screen_;
};

// The picture of a surface image as a QImage (a copy), and back.
QImage ToQImage(const CanvasImage& image);
CanvasImage FromQImage(const QImage& image);

}  // namespace lumen
