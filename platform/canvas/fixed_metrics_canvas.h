#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_state.h"

namespace lumen {

// One drawing call as the fixed-metrics surface recorded it, with the state
// it drew in. Unused fields stay default.
struct CanvasCall {
  std::string op;             // "TextOut", "ExtTextOut", "DrawText", "Line", ...
  Rect rect;                  // rectangle argument (DrawText, FillRect, shapes, ...)
  Point at;                   // position argument (text, images, line start)
  Point to;                   // line end
  std::u16string text;        // drawn text in Unicode
  unsigned flags = 0;         // kEto* or kDt* flags
  bool has_rect = false;      // ExtTextOut got a rectangle
  std::vector<int> advances;  // ExtTextOut advances
  std::vector<Point> points;  // Polygon
  Size image_size;            // pictures
  TColor color = clNone;      // DrawImageBlended's colour
  FontDesc font;
  Pen pen;
  Brush brush;
  int char_extra = 0;
  bool rtl = false;

  // A short readable form for test expectations, e.g.
  // `DrawText (0,0)-(18,24) 0x25 "OK"` or `DrawImage 9,0 1x24`.
  std::string ToString() const;
};

// A surface that measures every character by a fixed rule and records every
// drawing call, for deterministic tests. With a size it also paints a
// picture: fills, lines, frames, ellipses, polygons, pictures, focus frames,
// and each character of a text as a solid box in the font colour.
//
// Character widths: with the em height h (the font's pixel height, else its
// size at the device resolution, 96 pixels per inch unless set), every
// character is (h + 1) / 2 wide, one more when bold, times the width scale;
// combining marks are 0 and CJK characters h wide; SetCharWidth overrides
// a character for every font. The cell is h + h / 4 high with four fifths of
// it above the baseline.
class FixedMetricsCanvas : public CanvasBase {
 public:
  FixedMetricsCanvas();
  FixedMetricsCanvas(int width, int height);

  // The width rule above without overrides.
  static int DefaultCharWidth(const FontDesc& font, char32_t c, int ppi_y = 96);
  void SetCharWidth(char32_t c, int width) { overrides_[c] = width; }
  void SetResolutions(Resolution device, Resolution screen) {
    device_ = device;
    screen_ = screen;
  }

  // The calls so far, those of the image surfaces made from this one
  // included (each announced by a "NewImageCanvas" call with its size).
  const std::vector<CanvasCall>& Calls() const { return *calls_; }
  // The calls' ToString forms, one a line.
  std::string CallLog() const;
  void ClearCalls() { calls_->clear(); }
  // Measuring calls so far (Metrics, TextExtent, MeasurePositions).
  int MeasureCount() const { return measure_count_; }

  // Canvas.
  FontId CurrentFontId() override;
  using CanvasBase::DrawText;
  using CanvasBase::ExtTextOut;
  using CanvasBase::MeasurePositions;
  using CanvasBase::TextExtent;
  using CanvasBase::TextOut;
  FontMetrics Metrics() override;
  Size TextExtent(std::u16string_view text) override;
  TextPositions MeasurePositions(std::u16string_view text, int max_extent) override;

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
  CanvasImage Image() const override { return image_; }

 private:
  int EmHeight(const FontDesc& font) const;
  int CharWidth(char32_t c) const;
  // Positions without counting a measuring call.
  std::vector<int> Positions(std::u16string_view text) const;
  CanvasCall NewCall(const char* op) const;
  void DrawTextRun(int x, int y, std::u16string_view text, const std::vector<int>& advances,
                   const Rect& clip);
  // Pixel painting; all clip to the picture and the clip rectangle.
  void Plot(int x, int y, TColor color);
  void FillPixels(const Rect& r, TColor color);
  void PenDot(int x, int y);
  // A line with the pen, `to` left out.
  void PaintLine(Point from, Point to);

  std::shared_ptr<std::vector<CanvasCall>> calls_;  // shared with image surfaces made here
  std::unordered_map<char32_t, int> overrides_;
  std::unordered_map<FontDesc, FontId, FontShapeHash, FontShapeEqual> font_ids_;
  CanvasImage image_;  // null when the surface only records
  Resolution device_;
  Resolution screen_;
  int measure_count_ = 0;
};

}  // namespace lumen
