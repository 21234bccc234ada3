/*
 * Measures text by arithmetic on the font size and logs drawing calls together with the state they
 * were made in. A drawing method first takes a snapshot with NewCall and appends it to the log,
 * then paints if the surface has a picture, so a surface without one still gives a full log. Text
 * goes through Positions to per-unit advances and on to DrawTextRun; apart from the focus frame,
 * pixels are written by Plot and FillPixels, which do the clipping. Image surfaces made by
 * NewImageCanvas write to the same log.
 */
#include "platform/canvas/fixed_metrics_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/canvas/code_page.h"
#include "platform/canvas/draw_text_layout.h"
#include "platform/canvas/font_substitution.h"
#include "platform/canvas/polygon_fill.h"
#include "platform/canvas/text_units.h"

namespace lumen {

namespace {

// The last range stops at U+FF60, so the halfwidth forms after it keep the normal width.
// Characters above U+FFFF are not wide either.
bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}

std::string RectText(const Rect& r) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
  return buf;
}

// The code point of the character starting at unit i.
char32_t CodePointAt(std::u16string_view text, size_t i) {
  char16_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] <= 0xDFFF) {
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. An unpaired surrogate falls through and
    // is returned as it is.
    return 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  return c;
}

}  // namespace

std::string CanvasCall::ToString() const {
  char buf[64];
  std::string s = op;
  // The text is not escaped, so a line break in it also breaks the line in CallLog.
  auto quoted = [this] {
    std::string q(" \"");
    q += Utf16ToUtf8(text);
    q += '"';
    return q;
  };
  if (op == "TextOut") {
    std::snprintf(buf, sizeof buf, " %d,%d", at.x, at.y);
    s.append(buf).append(quoted());
  } else if (op == "ExtTextOut") {
    std::snprintf(buf, sizeof buf, " %d,%d 0x%X", at.x, at.y, flags);
    s += buf;
    if (has_rect) s.append(" ").append(RectText(rect));
    s += quoted();
  } else if (op == "DrawText") {
    std::snprintf(buf, sizeof buf, " 0x%X", flags);
    s.append(" ").append(RectText(rect)).append(buf).append(quoted());
  } else if (op == "Line") {
    std::snprintf(buf, sizeof buf, " %d,%d-%d,%d", at.x, at.y, to.x, to.y);
    s += buf;
  } else if (op == "DrawImage" || op == "DrawImageBlended") {
    std::snprintf(buf, sizeof buf, " %d,%d %dx%d", at.x, at.y, image_size.cx, image_size.cy);
    s += buf;
  } else if (op == "StretchDraw") {
    std::snprintf(buf, sizeof buf, " %dx%d", image_size.cx, image_size.cy);
    s.append(" ").append(RectText(rect)).append(buf);
  } else if (op == "Polygon") {
    for (const Point& p : points) {
      std::snprintf(buf, sizeof buf, " %d,%d", p.x, p.y);
      s += buf;
    }
  } else {
    // Rectangle, Ellipse, FillRect, DrawFocusRect and NewImageCanvas end here, as a rectangle is
    // their sole argument. An op with other arguments needs a branch of its own.
    s.append(" ").append(RectText(rect));
  }
  return s;
}

FixedMetricsCanvas::FixedMetricsCanvas()
    : calls_(std::make_shared<std::vector<CanvasCall>>()) {}

FixedMetricsCanvas::FixedMetricsCanvas(int width, int height)
    : calls_(std::make_shared<std::vector<CanvasCall>>()), image_(width, height) {}

// A 12-point font at 96 pixels per inch has h = 16: a letter is 17 / 2 = 8 wide, 9 in bold, and a
// CJK character 16, bold or not. The width scale comes last, so 50 percent turns 8 into 4.
int FixedMetricsCanvas::DefaultCharWidth(const FontDesc& font, char32_t c, int ppi_y) {
  int h = font.pixel_height > 0 ? font.pixel_height : MulDiv(font.size, ppi_y, 72);
  if (IsCombiningMark(c)) return 0;
  int w = IsWide(c) ? h : (h + 1) / 2 + (font.bold ? 1 : 0);
  return std::max(0, MulDiv(w, font.width_scale, 100));
}

// The map's size is read before the insertion, so new fonts get 0, 1, 2 and so on, while a font
// equal to a stored one under FontShapeEqual keeps the stored id. Ids belong to this surface and
// are not shared with its image surfaces.
FontId FixedMetricsCanvas::CurrentFontId() {
  auto [it, added] = font_ids_.emplace(Font(), static_cast<FontId>(font_ids_.size()));
  return it->second;
}

// Must stay the same rule as h in DefaultCharWidth, or cell heights and character widths would
// follow different sizes.
int FixedMetricsCanvas::EmHeight(const FontDesc& font) const {
  return font.pixel_height > 0 ? font.pixel_height : MulDiv(font.size, device_.y, 72);
}

// An override is used as it stands: bold, width scale and the zero width of combining marks do not
// apply to it.
int FixedMetricsCanvas::CharWidth(char32_t c) const {
  auto it = overrides_.find(c);
  if (it != overrides_.end()) return it->second;
  return DefaultCharWidth(Font(), c, device_.y);
}

// Entry i is the right edge of unit i from the start of the text. A unit that continues a
// character adds neither width nor extra, so it repeats the edge before it. With 8-pixel letters
// and an extra of 1, "ab" gives 9 and 18.
std::vector<int> FixedMetricsCanvas::Positions(std::u16string_view text) const {
  std::vector<int> pos(text.size());
  int x = 0;
  int extra = CharacterExtra();
  for (size_t i = 0; i < text.size(); ++i) {
    if (!ContinuesCharacter(text, i)) {
      x += CharWidth(CodePointAt(text, i)) + extra;
    }
    pos[i] = x;
  }
  SnapToCharacters(text, pos);
  return pos;
}

// For h = 16 the leading is 4, the height 20, the ascent 16 and the descent 4. The space width
// honours an override, while the average and maximum widths do not.
FontMetrics FixedMetricsCanvas::Metrics() {
  ++measure_count_;
  const FontDesc& f = Font();
  int h = EmHeight(f);
  FontMetrics m;
  m.internal_leading = h / 4;
  m.height = h + m.internal_leading;
  m.ascent = m.height * 4 / 5;
  m.descent = m.height - m.ascent;
  m.ave_char_width = DefaultCharWidth(f, 'x', device_.y);
  // At tiny sizes a bold letter can be wider than h: with h = 1 it is 2, hence the maximum.
  m.max_char_width = std::max(m.ave_char_width, MulDiv(h, f.width_scale, 100));
  m.space_width = CharWidth(' ');
  m.underline_position = std::max(1, m.descent / 2);
  m.underline_thickness = std::max(1, h / 12);
  // One override for any character, ASCII or not, is enough to turn this off.
  m.monospace_ascii = overrides_.empty();
  return m;
}

Size FixedMetricsCanvas::TextExtent(std::u16string_view text) {
  TextPositions m = MeasurePositions(text, -1);
  return m.extent;
}

TextPositions FixedMetricsCanvas::MeasurePositions(std::u16string_view text, int max_extent) {
  ++measure_count_;
  TextPositions out;
  out.positions = Positions(text);
  // The limit affects the fit alone; positions and extent still cover the whole text. An empty
  // text has width 0 but the full cell height.
  out.fit = text.empty() ? 0 : FitCount(text, out.positions, max_extent);
  int h = EmHeight(Font());
  out.extent = {out.positions.empty() ? 0 : out.positions.back(), h + h / 4};
  return out;
}

// Copies the state at the moment of the call, so later changes of font, pen or brush do not alter
// what was logged.
CanvasCall FixedMetricsCanvas::NewCall(const char* op) const {
  CanvasCall call;
  call.op = op;
  const CanvasState& s = state_.Current();
  call.font = s.font;
  call.pen = s.pen;
  call.brush = s.brush;
  call.char_extra = s.char_extra;
  call.rtl = s.rtl;
  return call;
}

std::string FixedMetricsCanvas::CallLog() const {
  std::string out;
  for (const CanvasCall& c : *calls_) out += c.ToString() + "\n";
  return out;
}

void FixedMetricsCanvas::Plot(int x, int y, TColor color) {
  // A clNone pixel is skipped, which leaves what lies beneath a picture visible there.
  if (image_.IsNull() || color == clNone) return;
  if (x < 0 || y < 0 || x >= image_.Width() || y >= image_.Height()) return;
  if (!ClipRect().Contains({x, y})) return;
  image_.SetPixel(x, y, ColorToRgb(color));
}

void FixedMetricsCanvas::FillPixels(const Rect& r, TColor color) {
  if (image_.IsNull() || color == clNone) return;
  // Clipping the rectangle first keeps the loops inside the picture, so SetPixel needs no check
  // per pixel.
  Rect area = r.Intersect({0, 0, image_.Width(), image_.Height()}).Intersect(ClipRect());
  TColor rgb = ColorToRgb(color);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) image_.SetPixel(x, y, rgb);
  }
}

void FixedMetricsCanvas::PenDot(int x, int y) {
  const Pen& pen = GetPen();
  if (pen.style == PenStyle::kClear) return;
  int w = std::max(1, pen.width);
  if (w == 1) {
    Plot(x, y, pen.color);
  } else {
    // The square is centred on the dot: width 3 at x = 10 covers 9 to 11. An even width leans left
    // and up, so 4 covers 8 to 11.
    FillPixels(Rect::FromSize(x - w / 2, y - w / 2, w, w), pen.color);
  }
}

// Paints a box per character from h / 4 below the cell's top down to the baseline; for h = 16 that
// is y + 4 to y + 16. Boxes are one pixel narrower than the advance, which keeps neighbours apart.
// Spaces, continuing units and advances of 1 or less get no box but still move the position.
void FixedMetricsCanvas::DrawTextRun(int x, int y, std::u16string_view text,
                                     const std::vector<int>& advances, const Rect& clip) {
  if (image_.IsNull()) return;
  // Save and Restore confine the extra clip to this run. The return above comes before Save, so
  // the two stay paired.
  Save();
  IntersectClip(clip);
  int h = EmHeight(Font());
  int cell = h + h / 4;
  int ascent = cell * 4 / 5;
  int top = y + h / 4;
  int pos = x;
  for (size_t i = 0; i < text.size(); ++i) {
    int advance = advances[i];
    if (text[i] != u' ' && advance > 1 && !ContinuesCharacter(text, i)) {
      FillPixels({pos, top, pos + advance - 1, y + ascent}, Font().color);
    }
    pos += advance;
  }
  if (Font().underline) FillPixels({x, y + ascent + 1, pos, y + ascent + 2}, Font().color);
  Restore();
}

void FixedMetricsCanvas::TextOut(int x, int y, std::u16string_view text) {
  CanvasCall call = NewCall("TextOut");
  call.at = {x, y};
  call.text = text;
  calls_->push_back(std::move(call));
  std::vector<int> pos = Positions(text);
  std::vector<int> adv(text.size());
  // Turns right edges back into advances: 8, 16, 24 becomes 8, 8, 8.
  for (size_t i = 0; i < text.size(); ++i) adv[i] = pos[i] - (i ? pos[i - 1] : 0);
  int h = EmHeight(Font());
  // The background covers the whole cell, so it has to be painted before the boxes.
  if (GetBrush().style != BrushStyle::kClear) {
    FillPixels({x, y, x + (pos.empty() ? 0 : pos.back()), y + h + h / 4}, GetBrush().color);
  }
  DrawTextRun(x, y, text, adv, ClipRect());
}

void FixedMetricsCanvas::ExtTextOut(int x, int y, unsigned flags, const Rect* rect,
                                    std::u16string_view text, std::span<const int> advances) {
  CanvasCall call = NewCall("ExtTextOut");
  call.at = {x, y};
  call.flags = flags;
  call.text = text;
  if (rect) {
    call.rect = *rect;
    call.has_rect = true;
  }
  call.advances.assign(advances.begin(), advances.end());
  calls_->push_back(std::move(call));
  std::vector<int> adv(text.size());
  // Advances are used when there is one for each unit, and surplus ones are ignored. A shorter
  // list is set aside entirely in favour of the font's own widths, though the log keeps it as
  // given.
  if (advances.size() >= text.size()) {
    std::copy_n(advances.begin(), text.size(), adv.begin());
  } else {
    std::vector<int> pos = Positions(text);
    for (size_t i = 0; i < text.size(); ++i) adv[i] = pos[i] - (i ? pos[i - 1] : 0);
  }
  if (rect && (flags & kEtoOpaque)) FillPixels(*rect, GetBrush().color);
  // Without a rectangle neither kEtoOpaque nor kEtoClipped has an effect.
  Rect clip = rect && (flags & kEtoClipped) ? ClipRect().Intersect(*rect) : ClipRect();
  DrawTextRun(x, y, text, adv, clip);
}

int FixedMetricsCanvas::DrawText(const Rect& rect, std::u16string_view text, unsigned flags) {
  CanvasCall call = NewCall("DrawText");
  call.rect = rect;
  call.flags = flags;
  call.text = text;
  calls_->push_back(std::move(call));
  int count = measure_count_;
  DrawTextLayout layout = LayoutDrawText(*this, rect, text, flags);
  measure_count_ = count;  // layout inside a drawing call is not the caller's measuring
  Rect clip = (flags & kDtNoClip) ? ClipRect() : ClipRect().Intersect(rect);
  int h = EmHeight(Font());
  for (const DrawTextLine& line : layout.lines) {
    std::u16string_view part = text.substr(line.start, line.length);
    std::vector<int> pos = Positions(part);
    std::vector<int> adv(part.size());
    for (size_t i = 0; i < part.size(); ++i) adv[i] = pos[i] - (i ? pos[i - 1] : 0);
    if (GetBrush().style != BrushStyle::kClear) {
      // FillPixels takes its clip from the state, so the rectangle's clip has to be set around the
      // background too. The background spans the line's own width, not that of the rectangle.
      Save();
      IntersectClip(clip);
      FillPixels({line.x, line.y, line.x + line.width, line.y + h + h / 4}, GetBrush().color);
      Restore();
    }
    DrawTextRun(line.x, line.y, part, adv, clip);
  }
  return layout.height;
}

void FixedMetricsCanvas::LineTo(int x, int y) {
  Point from = PenPos();
  CanvasCall call = NewCall("Line");
  call.at = from;
  call.to = {x, y};
  calls_->push_back(std::move(call));
  PaintLine(from, {x, y});
  // The pen moves even when nothing is painted, since the next line starts from here.
  state_.Current().pen_pos = {x, y};
}

void FixedMetricsCanvas::PaintLine(Point from, Point to) {
  int x = to.x, y = to.y;
  // Bresenham, the end point left out.
  int dx = std::abs(x - from.x), sx = from.x < x ? 1 : -1;
  int dy = -std::abs(y - from.y), sy = from.y < y ? 1 : -1;
  int err = dx + dy;
  int cx = from.x, cy = from.y;
  int step = 0;
  const Pen& pen = GetPen();
  while (!(cx == x && cy == y)) {
    // Dashes are 6 on and 3 off; dash-dot is 6 on, 3 off, 1 on, 2 off. The pattern starts afresh
    // with each line.
    bool on = pen.style == PenStyle::kSolid || (pen.style == PenStyle::kDot && step % 2 == 0) ||
              (pen.style == PenStyle::kDash && step % 9 < 6) ||
              (pen.style == PenStyle::kDashDot && (step % 12 < 6 || step % 12 == 9));
    if (on) PenDot(cx, cy);
    ++step;
    // dy is kept negative so that one loop serves all directions. Both tests must use the error
    // from before this step, hence the copy. (0,0) to (4,2) paints (0,0), (1,1), (2,1) and (3,2).
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
}

void FixedMetricsCanvas::Rectangle(const Rect& r) {
  CanvasCall call = NewCall("Rectangle");
  call.rect = r;
  calls_->push_back(std::move(call));
  if (GetBrush().style != BrushStyle::kClear) FillPixels(r, GetBrush().color);
  const Pen& pen = GetPen();
  // Without the empty test, a rectangle of zero width would still get strips as wide as the pen.
  if (pen.style == PenStyle::kClear || r.IsEmpty()) return;
  int w = std::max(1, pen.width);
  FillPixels({r.left, r.top, r.right, r.top + w}, pen.color);
  FillPixels({r.left, r.bottom - w, r.right, r.bottom}, pen.color);
  FillPixels({r.left, r.top, r.left + w, r.bottom}, pen.color);
  FillPixels({r.right - w, r.top, r.right, r.bottom}, pen.color);
}

void FixedMetricsCanvas::Ellipse(const Rect& bounds) {
  CanvasCall call = NewCall("Ellipse");
  call.rect = bounds;
  calls_->push_back(std::move(call));
  if (image_.IsNull() || bounds.IsEmpty()) return;
  double a = bounds.Width() / 2.0, b = bounds.Height() / 2.0;
  double cx = bounds.left + a, cy = bounds.top + b;
  bool fill = GetBrush().style != BrushStyle::kClear;
  bool outline = GetPen().style != PenStyle::kClear;
  for (int y = bounds.top; y < bounds.bottom; ++y) {
    // Rows are sampled at their middle. In a 10 by 10 box, row 0 has t = -0.9 and a half chord of
    // about 2.18, so it covers x 3 to 6.
    double t = (y + 0.5 - cy) / b;
    double half = a * std::sqrt(std::max(0.0, 1 - t * t));
    int x0 = static_cast<int>(std::lround(cx - half));
    int x1 = static_cast<int>(std::lround(cx + half));
    if (x1 <= x0) continue;
    if (fill) FillPixels({x0, y, x1, y + 1}, GetBrush().color);
    if (outline) {
      // The first and last rows are outlined along their whole span, the others at their two ends.
      // The outline is one pixel thick whatever the pen width.
      if (y == bounds.top || y == bounds.bottom - 1) {
        FillPixels({x0, y, x1, y + 1}, GetPen().color);
      } else {
        Plot(x0, y, GetPen().color);
        Plot(x1 - 1, y, GetPen().color);
      }
    }
  }
}

void FixedMetricsCanvas::Polygon(std::span<const Point> points) {
  CanvasCall call = NewCall("Polygon");
  call.points.assign(points.begin(), points.end());
  calls_->push_back(std::move(call));
  if (image_.IsNull() || points.empty()) return;
  std::vector<std::pair<double, double>> corners;
  // Corners sit at pixel centres, hence the half.
  for (const Point& p : points) corners.emplace_back(p.x + 0.5, p.y + 0.5);
  if (GetBrush().style != BrushStyle::kClear) {
    FillPolygonSpans(corners, [this](int y, int x0, int x1) {
      FillPixels({x0, y, x1, y + 1}, GetBrush().color);
    });
  }
  // The modulo closes the outline. PaintLine leaves out the end point, which the next edge starts
  // with. It also neither logs a "Line" call nor moves the pen, as LineTo would.
  for (size_t i = 0; i < points.size(); ++i) PaintLine(points[i], points[(i + 1) % points.size()]);
}

void FixedMetricsCanvas::FillRect(const Rect& r) {
  CanvasCall call = NewCall("FillRect");
  call.rect = r;
  calls_->push_back(std::move(call));
  FillPixels(r, GetBrush().color);
}

void FixedMetricsCanvas::DrawFocusRect(const Rect& r) {
  CanvasCall call = NewCall("DrawFocusRect");
  call.rect = r;
  calls_->push_back(std::move(call));
  if (image_.IsNull() || r.IsEmpty()) return;
  auto invert = [this](int x, int y) {
    if (x < 0 || y < 0 || x >= image_.Width() || y >= image_.Height()) return;
    if (!ClipRect().Contains({x, y})) return;
    // A pixel inverted twice would come back unchanged, so the loops below must visit a pixel at
    // most once. That is why a rectangle one pixel high or wide skips its second side and the
    // columns stay clear of the top and bottom rows.
    image_.SetPixel(x, y, ColorToRgb(image_.PixelColor(x, y)) ^ 0xFFFFFF);
  };
  for (int x = r.left; x < r.right; x += 2) {
    invert(x, r.top);
    if (r.bottom - 1 != r.top) invert(x, r.bottom - 1);
  }
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    invert(r.left, y);
    if (r.right - 1 != r.left) invert(r.right - 1, y);
  }
}

void FixedMetricsCanvas::DrawImage(int x, int y, const CanvasImage& image) {
  CanvasCall call = NewCall("DrawImage");
  call.at = {x, y};
  call.image_size = {image.Width(), image.Height()};
  calls_->push_back(std::move(call));
  for (int j = 0; j < image.Height(); ++j) {
    for (int i = 0; i < image.Width(); ++i) Plot(x + i, y + j, image.PixelColor(i, j));
  }
}

void FixedMetricsCanvas::StretchDraw(const Rect& dest, const CanvasImage& image) {
  CanvasCall call = NewCall("StretchDraw");
  call.rect = dest;
  call.image_size = {image.Width(), image.Height()};
  calls_->push_back(std::move(call));
  if (image.IsNull() || dest.IsEmpty() || image_.IsNull()) return;
  // Only the pixels that can change are visited: a picture stretched far
  // past the surface costs what the surface shows of it.
  const Rect area = dest.Intersect({0, 0, image_.Width(), image_.Height()}).Intersect(ClipRect());
  for (int j = area.top; j < area.bottom; ++j) {
    // Nearest source row, counted from dest rather than from the clipped area so that clipping
    // does not shift the picture. With 4 rows stretched to 10, offset 5 reads row 2 and offset 9
    // row 3. The product is 64-bit because it can exceed an int.
    int sy = static_cast<int>(int64_t{j - dest.top} * image.Height() / dest.Height());
    for (int i = area.left; i < area.right; ++i) {
      int sx = static_cast<int>(int64_t{i - dest.left} * image.Width() / dest.Width());
      Plot(i, j, image.PixelColor(sx, sy));
    }
  }
}

void FixedMetricsCanvas::DrawImageBlended(int x, int y, const CanvasImage& image, TColor color) {
  CanvasCall call = NewCall("DrawImageBlended");
  call.at = {x, y};
  call.image_size = {image.Width(), image.Height()};
  call.color = color;
  calls_->push_back(std::move(call));
  TColor with = ColorToRgb(color);
  for (int j = 0; j < image.Height(); ++j) {
    for (int i = 0; i < image.Width(); ++i) {
      TColor p = image.PixelColor(i, j);
      // Each channel is the mean of picture and colour, rounded down: 255 and 0 give 127.
      Plot(x + i, y + j,
           RgbColor((ColorRed(p) + ColorRed(with)) / 2, (ColorGreen(p) + ColorGreen(with)) / 2,
                    (ColorBlue(p) + ColorBlue(with)) / 2));
    }
  }
}

std::unique_ptr<Canvas> FixedMetricsCanvas::NewImageCanvas(int width, int height) {
  CanvasCall call = NewCall("NewImageCanvas");
  call.rect = {0, 0, width, height};
  calls_->push_back(std::move(call));
  auto canvas = std::make_unique<FixedMetricsCanvas>(width, height);
  // Replaces the log the constructor made, so calls on both surfaces appear in one sequence and
  // ClearCalls on either empties both.
  canvas->calls_ = calls_;
  // The overrides are copied: a later SetCharWidth on one surface does not reach the other.
  canvas->overrides_ = overrides_;
  // The new surface measures at the screen resolution, even when this one has a different device
  // resolution. Font, pen and brush are not carried over.
  canvas->device_ = screen_;
  canvas->screen_ = screen_;
  return canvas;
}

}  // namespace lumen
