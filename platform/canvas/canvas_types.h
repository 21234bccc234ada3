#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/image/rgba_image.h"

namespace lumen {

// number * numerator / denominator with a 64-bit product, the quotient
// rounded half away from zero; -1 for a zero denominator or a result outside
// the int range. Scales sizes between resolutions (points to pixels, screen
// to device).
int MulDiv(int number, int numerator, int denominator);

// A colour as the site data stores it: 0x00BBGGRR for a plain colour, the
// high bit set and a system colour index in the low byte for a system colour,
// or clNone for "no colour".
using TColor = int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: 0x80000000 plus the system colour index.
inline constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index));
}
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

inline constexpr bool IsSystemColor(TColor c) { return c < 0; }

// The plain 0x00BBGGRR value of `c`: system colours take the default desktop
// scheme's values, an unknown system index gives black. clNone and clDefault
// stay as they are; callers test for them first.
TColor ColorToRgb(TColor c);

inline constexpr TColor RgbColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}
inline constexpr int ColorRed(TColor rgb) { return rgb & 0xFF; }
inline constexpr int ColorGreen(TColor rgb) { return (rgb >> 8) & 0xFF; }
inline constexpr int ColorBlue(TColor rgb) { return (rgb >> 16) & 0xFF; }

// Pixel coordinates on a surface; y grows downwards.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle whose right and bottom edges are exclusive: (0, 0)-(2, 1)
// covers the two pixels (0, 0) and (1, 0).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect FromSize(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
  }
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(Point p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  // The common part; an empty rectangle when there is none.
  constexpr Rect Intersect(const Rect& o) const {
    Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
           right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    if (r.IsEmpty()) return {r.left, r.top, r.left, r.top};
    return r;
  }
  constexpr Rect Offset(int dx, int dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Character sets of a font, as the stored styles name them.
inline constexpr uint8_t kAnsiCharset = 0;
inline constexpr uint8_t kDefaultCharset = 1;
inline constexpr uint8_t kSymbolCharset = 2;
inline constexpr uint8_t kRussianCharset = 204;

// What a font is asked for. The face is the name the document uses; the
// surface substitutes an installed face for it.
struct FontDesc {
  std::string face = "MS Sans Serif";
  int size = 8;          // points; used when pixel_height is 0
  int pixel_height = 0;  // character height in pixels (em), 0 = from size
  uint8_t charset = kDefaultCharset;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  TColor color = clWindowText;  // text colour; does not change metrics
  int width_scale = 100;        // percent of the face's normal width

  friend bool operator==(const FontDesc&, const FontDesc&) = default;
  // Same glyphs and metrics: every field but the colour.
  bool SameShape(const FontDesc& o) const;
};

// Hash of the fields SameShape compares, for font caches.
struct FontShapeHash {
  size_t operator()(const FontDesc& f) const;
};
struct FontShapeEqual {
  bool operator()(const FontDesc& a, const FontDesc& b) const { return a.SameShape(b); }
};

// Metrics of the current font in pixels.
struct FontMetrics {
  int ascent = 0;            // baseline to the top of the cell
  int descent = 0;           // baseline to the bottom of the cell
  int height = 0;            // ascent + descent
  int internal_leading = 0;  // height minus the em height
  int external_leading = 0;  // the face's advised gap between lines
  int ave_char_width = 0;
  int max_char_width = 0;
  int space_width = 0;
  int underline_position = 0;   // below the baseline, positive downwards
  int underline_thickness = 1;
  bool monospace_ascii = false;  // every printable ASCII character equally wide
  friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

enum class PenStyle { kSolid, kDash, kDot, kDashDot, kClear };

struct Pen {
  TColor color = clBlack;
  int width = 1;
  PenStyle style = PenStyle::kSolid;
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { kSolid, kClear };

struct Brush {
  TColor color = clWhite;
  BrushStyle style = BrushStyle::kSolid;
  friend bool operator==(const Brush&, const Brush&) = default;
};

// An RGBA picture shared by value: copies share the pixels until one of them
// is changed through MutablePixels. A default image is null (0 x 0).
class CanvasImage {
 public:
  CanvasImage() = default;
  // A picture of the given size, every pixel `fill` (an RGB colour).
  CanvasImage(int width, int height, TColor fill = clWhite);
  explicit CanvasImage(RgbaImage image);

  bool IsNull() const { return !data_ || data_->width <= 0 || data_->height <= 0; }
  int Width() const { return data_ ? data_->width : 0; }
  int Height() const { return data_ ? data_->height : 0; }
  // The colour of pixel (x, y) as 0x00BBGGRR; alpha is ignored. The caller
  // keeps (x, y) inside the picture.
  TColor PixelColor(int x, int y) const;
  uint8_t PixelAlpha(int x, int y) const { return data_->Pixel(x, y)[3]; }
  void SetPixel(int x, int y, TColor rgb);
  const RgbaImage& Rgba() const;
  // The pixels for writing; detaches from other copies first.
  RgbaImage& MutablePixels();
  // Whether both share one pixel buffer (a test of the sharing).
  bool SharesPixelsWith(const CanvasImage& o) const { return data_ == o.data_; }

 private:
  std::shared_ptr<RgbaImage> data_;
};

}  // namespace lumen
