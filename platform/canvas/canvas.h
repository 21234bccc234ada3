#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas_types.h"

namespace lumen {

// Flags of Canvas::ExtTextOut.
inline constexpr unsigned kEtoOpaque = 1;   // fill the rectangle with the brush colour first
inline constexpr unsigned kEtoClipped = 2;  // draw nothing outside the rectangle

// Flags of Canvas::DrawText.
inline constexpr unsigned kDtLeft = 0;
inline constexpr unsigned kDtCenter = 1;
inline constexpr unsigned kDtRight = 2;
inline constexpr unsigned kDtVCenter = 4;
inline constexpr unsigned kDtBottom = 8;
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtNoClip = 0x100;
inline constexpr unsigned kDtEditControl = 0x2000;

// Screen or device resolution in pixels per inch.
struct Resolution {
  int x = 96;
  int y = 96;
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

// A small number for a font shape on one surface (see CurrentFontId).
using FontId = int32_t;

// Result of measuring every character of a text: positions[i] is the extent
// of characters 0..i (cumulative, extra spacing included), fit the number of
// leading characters whose extent stays within the width asked for.
struct TextPositions {
  std::vector<int> positions;
  int fit = 0;
  Size extent;
};

// The one drawing and measuring surface of the editor. The rich-text engine
// and the placeholder pictures see only this; a Qt surface draws for real and
// a fixed-metrics surface records calls for tests.
//
// Texts come in two forms. A byte text holds one character per byte in the
// code page of the current font's charset (the editor's code page for the
// default charset; a symbol face's own bullets for the symbol charset). A
// UTF-16 text is measured by code unit, but a surrogate pair or a cluster of
// combining marks is one character: every unit inside it gets the position of
// its end, and a fit count never ends inside it.
//
// Coordinates are pixels of the surface; rectangles exclude their right and
// bottom edges. Drawing uses the current font (its colour for text), pen and
// brush, clipped to the current clip rectangle. Save and Restore keep that
// state (font, pen, brush, clip, character extra, reading order, pen
// position) on a stack. A surface is used by one thread.
class Canvas {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  virtual ~Canvas() = default;

  // --- State ---
  virtual void SetFont(const FontDesc& font) = 0;
  virtual const FontDesc& Font() const = 0;
  // The id of the current font's shape (every field but the colour): equal
  // shapes get equal ids for the surface's lifetime, so caches of measured
  // text above the surface can key on it.
  virtual FontId CurrentFontId() = 0;
  // Changes only the colour of the current font (no new font is realised).
  virtual void SetFontColor(TColor color) = 0;
  virtual void SetPen(const Pen& pen) = 0;
  virtual const Pen& GetPen() const = 0;
  virtual void SetBrush(const Brush& brush) = 0;
  virtual const Brush& GetBrush() const = 0;
  // Extra pixels after every character, in measuring and drawing.
  virtual void SetCharacterExtra(int pixels) = 0;
  virtual int CharacterExtra() const = 0;
  // Right-to-left reading order of drawn text (measuring is unchanged).
  virtual void SetRightToLeft(bool rtl) = 0;
  virtual bool RightToLeft() const = 0;
  // Narrows the clip rectangle to its intersection with `r`.
  virtual void IntersectClip(const Rect& r) = 0;
  virtual Rect ClipRect() const = 0;
  virtual void Save() = 0;
  // Returns to the state of the matching Save; ignored without one.
  virtual void Restore() = 0;

  // --- Measuring (current font) ---
  virtual FontMetrics Metrics() = 0;
  virtual Size TextExtent(std::string_view bytes) = 0;
  virtual Size TextExtent(std::u16string_view text) = 0;
  // Every character's cumulative extent in one call, and how many characters
  // fit into `max_extent` (pass a negative width for no limit: fit is then the
  // whole text). Empty text: no positions, fit 0, extent 0 x font height.
  virtual TextPositions MeasurePositions(std::string_view bytes, int max_extent) = 0;
  virtual TextPositions MeasurePositions(std::u16string_view text, int max_extent) = 0;
  // The same into `out`, whose buffers a surface may reuse: a layout
  // measures every run of a document, and a fresh vector per run made the
  // allocator a large part of laying out a long one.
  virtual void MeasurePositionsInto(std::string_view bytes, int max_extent, TextPositions& out) {
    out = MeasurePositions(bytes, max_extent);
  }
  virtual void MeasurePositionsInto(std::u16string_view text, int max_extent, TextPositions& out) {
    out = MeasurePositions(text, max_extent);
  }
  int TextWidth(std::string_view bytes) { return TextExtent(bytes).cx; }
  int TextWidth(std::u16string_view text) { return TextExtent(text).cx; }

  // --- Text ---
  // Text with its cell's top-left at (x, y). The background is filled with
  // the brush colour unless the brush is clear.
  virtual void TextOut(int x, int y, std::string_view bytes) = 0;
  virtual void TextOut(int x, int y, std::u16string_view text) = 0;
  // Text at (x, y) with kEtoOpaque / kEtoClipped applied to `rect` (both
  // ignored without one); the brush style does not matter here. `advances`,
  // when not empty, gives each character's advance (one entry per byte or
  // UTF-16 unit, the later units of a character 0) instead of the font's.
  virtual void ExtTextOut(int x, int y, unsigned flags, const Rect* rect, std::string_view bytes,
                          std::span<const int> advances = {}) = 0;
  virtual void ExtTextOut(int x, int y, unsigned flags, const Rect* rect,
                          std::u16string_view text, std::span<const int> advances = {}) = 0;
  // Text laid out in `rect` by kDt* flags; returns the height of the text.
  // Without kDtSingleLine lines end at the text's own line breaks, and with
  // kDtWordBreak also where a word would cross the right edge. The text is
  // clipped to `rect` unless kDtNoClip. The background follows the brush as
  // in TextOut.
  virtual int DrawText(const Rect& rect, std::string_view bytes, unsigned flags) = 0;
  virtual int DrawText(const Rect& rect, std::u16string_view text, unsigned flags) = 0;

  // --- Lines and shapes ---
  virtual void MoveTo(int x, int y) = 0;
  // A line from the pen position to (x, y) with the pen, (x, y) itself not
  // painted; the pen position becomes (x, y).
  virtual void LineTo(int x, int y) = 0;
  virtual Point PenPos() const = 0;
  void Line(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
  }
  // Outline with the pen, inside with the brush (unless clear).
  virtual void Rectangle(const Rect& r) = 0;
  virtual void Ellipse(const Rect& bounds) = 0;
  virtual void Polygon(std::span<const Point> points) = 0;
  // `r` filled with the brush colour, no outline.
  virtual void FillRect(const Rect& r) = 0;
  // A dotted one-pixel frame that drawing twice removes.
  virtual void DrawFocusRect(const Rect& r) = 0;

  // --- Pictures ---
  // The picture copied opaquely with its top-left at (x, y).
  virtual void DrawImage(int x, int y, const CanvasImage& image) = 0;
  // The picture scaled into `dest`.
  virtual void StretchDraw(const Rect& dest, const CanvasImage& image) = 0;
  // The picture at (x, y), each pixel half its own colour and half `color`
  // (how a selected picture shows).
  virtual void DrawImageBlended(int x, int y, const CanvasImage& image, TColor color) = 0;

  // --- Device ---
  // Pixels per inch of this surface and of the screen; they differ when the
  // surface is a printer's, and lengths are scaled by their ratio.
  virtual Resolution DeviceResolution() const = 0;
  virtual Resolution ScreenResolution() const = 0;
  // A new surface of the same kind drawing into a white picture of the
  // given size, with the default font, a black pen and a white solid brush.
  virtual std::unique_ptr<Canvas> NewImageCanvas(int width, int height) = 0;
  // The picture drawn so far, for a surface made by NewImageCanvas (a null
  // image for other surfaces). A copy: later drawing does not change it.
  virtual CanvasImage Image() const = 0;
};

}  // namespace lumen
