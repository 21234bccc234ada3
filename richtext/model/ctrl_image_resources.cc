/*
 * Draws a fixed set of small bitmaps in code, without image files, and hands them out by name. A
 * request goes to CtrlImageResource, which returns the kept picture if there is one; otherwise it
 * finds the name in the table behind Makers, runs the drawing function stored there and keeps the
 * result. The drawing functions share one pattern: make a PixelArt of the final size, paint from
 * back to front, since later pixels replace earlier ones, and give the picture up with Take. The
 * kept pictures are the only state that changes between calls, and one mutex guards them.
 */
#include "richtext/model/ctrl_image_resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/canvas/polygon_fill.h"

namespace lumen {

namespace {

// Pixel drawing straight into a picture: the resources are small pixel art,
// the same on every surface.
class PixelArt {
 public:
  PixelArt(int width, int height, TColor background) : image_(width, height, background) {}

  // Moves the picture out instead of copying it, so it has to be the last call on a PixelArt.
  CanvasImage Take() { return std::move(image_); }

  // The shapes and the text all reach the picture through here, and a pixel outside it is dropped
  // silently. That lets a shape overhang the edge without any clipping of its own.
  void Set(int x, int y, TColor c) {
    if (x >= 0 && y >= 0 && x < image_.Width() && y < image_.Height()) image_.SetPixel(x, y, c);
  }
  // Right and bottom exclusive.
  void Fill(int l, int t, int r, int b, TColor c) {
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) Set(x, y, c);
    }
  }
  // The border lies inside the rectangle: with r and b exclusive, the last column painted is r - 1
  // and the last row b - 1. A Fill of the same rectangle made afterwards would cover it.
  void Frame(int l, int t, int r, int b, TColor c) {
    Fill(l, t, r, t + 1, c);
    Fill(l, b - 1, r, b, c);
    Fill(l, t, l + 1, b, c);
    Fill(r - 1, t, r, b, c);
  }
  // Both ends painted.
  void Line(int x0, int y0, int x1, int y1, TColor c) {
    // Bresenham's line with dy kept negative, so that one error term serves all directions. From
    // (3, 6) to (5, 9), dx is 2, dy is -3 and err starts at -1; the pixels painted are (3, 6), (4,
    // 7), (4, 8) and (5, 9).
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
      Set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      // Both tests below must use the error as it was before this step. Both can pass in one
      // round, which gives a diagonal move.
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  // Paints the line three times: in place, one column to the right and one row down. A stroke
  // therefore reaches one pixel past its given ends on the right and at the bottom, which matters
  // when fitting it inside a frame.
  void ThickLine(int x0, int y0, int x1, int y1, TColor c) {
    Line(x0, y0, x1, y1, c);
    Line(x0 + 1, y0, x1 + 1, y1, c);
    Line(x0, y0 + 1, x1, y1 + 1, c);
  }
  // Pixels whose centre lies within the ellipse inside (l, t)-(r, b).
  void Disc(double l, double t, double r, double b, TColor c) {
    double cx = (l + r) / 2, cy = (t + b) / 2, a = (r - l) / 2, e = (b - t) / 2;
    for (int y = static_cast<int>(t); y < b; ++y) {
      for (int x = static_cast<int>(l); x < r; ++x) {
        // The 0.5 moves from a pixel's corner to its centre. For a disc from (0, 0) to (14, 14),
        // row 0 has v = -6.5 / 7, which leaves room for columns 4 to 9 only; a 2 by 2 disc on
        // whole coordinates fills all four pixels.
        double u = (x + 0.5 - cx) / a, v = (y + 0.5 - cy) / e;
        if (u * u + v * v <= 1.0) Set(x, y, c);
      }
    }
  }
  void Ring(double l, double t, double r, double b, TColor outline, TColor inside) {
    // The outline is what remains visible of a full disc once a disc one pixel smaller on each
    // side is laid over it. With clNone as `inside` the second disc is left out, so the result is
    // a solid disc in the outline colour, not a hollow ring.
    Disc(l, t, r, b, outline);
    if (inside != clNone) Disc(l + 1, t + 1, r - 1, b - 1, inside);
  }
  // Even-odd fill of a polygon, by pixel centres.
  void Polygon(std::vector<std::pair<double, double>> pts, TColor c) {
    FillPolygonSpans(pts, [this, c](int y, int x0, int x1) { Fill(x0, y, x1, y + 1, c); });
  }
  // Text in the small built-in pixel font (glyphs 3 to 5 wide, 7 high, one
  // column apart); returns the x after the text.
  int Text(int x, int y, std::string_view text, TColor c);

 private:
  CanvasImage image_;
};

// One character as seven strings, top row first, where '#' is ink. The rows of a glyph must be
// equally long, because Text takes the width from the first row and reads that many characters
// from each of the others.
struct Glyph {
  char ch;
  std::array<const char*, 7> rows;
};

// Only the characters the resources write.
constexpr Glyph kGlyphs[] = {
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'r', {"...", "...", "#.#", "##.", "#..", "#..", "#.."}},
    {'o', {"....", "....", ".##.", "#..#", "#..#", "#..#", ".##."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'s', {"...", "...", ".##", "#..", ".#.", "..#", "##."}},
    {'e', {"....", "....", ".##.", "#..#", "####", "#...", ".###"}},
    {'.', {".", ".", ".", ".", ".", ".", "#"}},
    {'t', {".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#"}},
    {'d', {"...#", "...#", ".###", "#..#", "#..#", "#..#", ".###"}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'2', {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"}},
    {'3', {"###.", "...#", "...#", ".##.", "...#", "...#", "###."}},
    {'T', {"#####", "#####", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'>', {"#..", ".#.", "..#", ".#.", "#..", "...", "..."}},
    {'_', {"...", "...", "...", "...", "...", "...", "###"}},
    {' ', {"..", "..", "..", "..", "..", "..", ".."}},
};

// A character that has no glyph is skipped without moving x, so new wording may need new entries
// in kGlyphs. The returned x already includes the empty column after the last glyph: "1" is 3
// wide, so written at 4 it returns 8.
int PixelArt::Text(int x, int y, std::string_view text, TColor c) {
  for (char ch : text) {
    for (const Glyph& g : kGlyphs) {
      if (g.ch != ch) continue;
      int w = static_cast<int>(std::string_view(g.rows[0]).size());
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < w; ++col) {
          if (g.rows[row][col] == '#') Set(x + col, y + row, c);
        }
      }
      x += w + 1;
      break;
    }
  }
  return x;
}

// Colours of the control slices.
constexpr TColor kWhite = clWhite;
constexpr TColor kBorder = RgbColor(112, 112, 112);
constexpr TColor kBorderOff = RgbColor(173, 178, 181);
constexpr TColor kFieldBorder = RgbColor(127, 157, 185);
constexpr TColor kFieldBorderOff = RgbColor(201, 199, 186);
constexpr TColor kFieldOff = RgbColor(240, 240, 240);
constexpr TColor kFace = RgbColor(236, 236, 236);
constexpr TColor kFaceOff = RgbColor(244, 244, 244);
constexpr TColor kArrow = RgbColor(64, 64, 64);
// Also the colour of the caption on the disabled browse button.
constexpr TColor kArrowOff = RgbColor(180, 180, 180);
constexpr TColor kTrack = RgbColor(232, 232, 232);
constexpr TColor kTick = RgbColor(33, 161, 33);
// Also the outline of disabled check boxes and option buttons.
constexpr TColor kTickOff = RgbColor(170, 170, 170);
constexpr TColor kBoxBorder = RgbColor(28, 81, 128);
constexpr TColor kInk = RgbColor(32, 32, 32);
constexpr TColor kBlueInk = RgbColor(0, 60, 190);
constexpr TColor kRed = RgbColor(220, 30, 30);
constexpr TColor kYellow = RgbColor(255, 214, 0);
constexpr TColor kDarkYellow = RgbColor(176, 136, 0);
constexpr TColor kGrey = RgbColor(150, 150, 150);
constexpr TColor kPaper = RgbColor(252, 252, 252);
constexpr TColor kSkin = RgbColor(242, 196, 150);
constexpr TColor kShirt = RgbColor(60, 110, 200);
// Besides being the starting colour of many icons, this is painted on purpose by Page and Gear to
// cut parts away, so those two belong on a picture that starts in this colour.
constexpr TColor kMagenta = kIconBackground;

// The face of a push button, one column: a light top fading to a darker
// bottom, with the border rows.
TColor ButtonFaceRow(int y, bool enabled) {
  if (!enabled) return kFaceOff;
  // Integer arithmetic gives 249 for y = 1 and 222 for y = 22, the first and last face rows. The
  // disabled face has no gradient.
  int v = 250 - (y * 30) / 23;
  return RgbColor(v, v, v);
}

// One end of a button, 9 columns wide; the right end mirrors the left. The loop runs the top and
// bottom border through all the columns, and the lines after it then reshape the outer two into a
// rounded corner.
CanvasImage ButtonEnd(bool left, bool enabled) {
  PixelArt p(9, 24, kWhite);
  TColor border = enabled ? kBorder : kBorderOff;
  for (int x = 0; x < 9; ++x) {
    for (int y = 1; y < 23; ++y) p.Set(x, y, ButtonFaceRow(y, enabled));
    p.Set(x, 0, border);
    p.Set(x, 23, border);
  }
  // The corner is a small stair. At the top left, (0, 0), (1, 0) and (0, 1) end up white, while
  // (1, 1) joins the side border, which starts at (0, 2), to the top border, which starts at (2,
  // 0).
  int edge = left ? 0 : 8, inner = left ? 1 : 7;
  p.Fill(edge, 0, edge + 1, 24, kWhite);
  p.Fill(edge, 2, edge + 1, 22, border);
  p.Set(edge, 1, kWhite);
  p.Set(inner, 0, kWhite);
  p.Set(inner, 23, kWhite);
  p.Set(inner, 1, border);
  p.Set(inner, 22, border);
  return p.Take();
}

// A single column that can be repeated to any width, as BrowseButton does. Its rows have to match
// those of ButtonEnd, or a seam would show where the pieces meet.
CanvasImage ButtonMiddle(bool enabled) {
  PixelArt p(1, 24, kWhite);
  for (int y = 1; y < 23; ++y) p.Set(0, y, ButtonFaceRow(y, enabled));
  p.Set(0, 0, enabled ? kBorder : kBorderOff);
  p.Set(0, 23, enabled ? kBorder : kBorderOff);
  return p.Take();
}

// Only the interior depends on the state. The border rows keep one colour, the same as
// IMG_EDIT_BORDER, which exists in a single version for both states.
CanvasImage EditMiddle(bool enabled) {
  PixelArt p(1, 22, enabled ? kWhite : kFieldOff);
  p.Set(0, 0, kFieldBorder);
  p.Set(0, 21, kFieldBorder);
  return p.Take();
}

CanvasImage BrowseButton(bool enabled) {
  PixelArt p(69, 24, kWhite);
  // The slices are made by calling their functions directly. Asking CtrlImageResource for them
  // would lock its mutex a second time, since that mutex is held while this function runs.
  CanvasImage left = ButtonEnd(true, enabled), right = ButtonEnd(false, enabled);
  CanvasImage middle = ButtonMiddle(enabled);
  for (int x = 0; x < 69; ++x) {
    // Columns 0 to 8 come from the left end, 60 to 68 from the right end and the 51 between them
    // from the single middle column. Column 60, for instance, reads column 0 of the right end.
    const CanvasImage& src = x < 9 ? left : x >= 60 ? right : middle;
    int sx = x < 9 ? x : x >= 60 ? x - 60 : 0;
    for (int y = 0; y < 24; ++y) p.Set(x, y, src.PixelColor(sx, y));
  }
  p.Text(13, 9, "Browse...", enabled ? kInk : kArrowOff);
  return p.Take();
}

enum class Dir { kLeft, kRight, kUp, kDown };

// A triangle pointing `dir` centred at (cx, cy), `size` rows long.
void Arrow(PixelArt& p, int cx, int cy, Dir dir, int size, TColor c) {
  for (int i = 0; i < size; ++i) {
    int half = i;
    // Row i = 0 is the tip, and each further row is one pixel wider on both sides. With size 4 and
    // kUp the offsets run from -2 to 1, so around (8, 8) the tip is at row 6 and the base, 7
    // pixels wide, at row 9. kDown and kRight mirror this, with the tip at +2.
    int along = (dir == Dir::kUp || dir == Dir::kLeft) ? i - size / 2 : size / 2 - i;
    for (int k = -half; k <= half; ++k) {
      if (dir == Dir::kUp || dir == Dir::kDown) {
        p.Set(cx + k, cy + along, c);
      } else {
        p.Set(cx + along, cy + k, c);
      }
    }
  }
}

CanvasImage ScrollButton(Dir dir) {
  PixelArt p(17, 17, kFace);
  p.Frame(0, 0, 17, 17, RgbColor(160, 160, 160));
  Arrow(p, 8, 8, dir, 4, kArrow);
  return p.Take();
}

CanvasImage Solid(int w, int h, TColor c) { return PixelArt(w, h, c).Take(); }

CanvasImage CheckBox(bool checked, bool enabled) {
  PixelArt p(14, 14, kWhite);
  p.Frame(0, 0, 14, 14, enabled ? kBoxBorder : kTickOff);
  // Fills only the inside, columns and rows 1 to 12, so the frame drawn before it survives.
  p.Fill(1, 1, 13, 13, enabled ? kWhite : kFieldOff);
  if (checked) {
    TColor t = enabled ? kTick : kTickOff;
    // The two strokes of the tick share the point (5, 9). With the extra pixel of ThickLine they
    // reach column 11 and row 10, still clear of the frame.
    p.ThickLine(3, 6, 5, 9, t);
    p.ThickLine(5, 9, 10, 3, t);
  }
  return p.Take();
}

CanvasImage RadioButton(bool checked, bool enabled) {
  PixelArt p(14, 14, kWhite);
  // The corners outside the circle keep the white the picture starts with. The mark drawn next has
  // the same centre, (7, 7), and is 6 pixels across.
  p.Ring(0, 0, 14, 14, enabled ? kBoxBorder : kTickOff, enabled ? kWhite : kFieldOff);
  if (checked) p.Disc(4, 4, 10, 10, enabled ? kTick : kTickOff);
  return p.Take();
}

// List-box frame pieces: a blue-grey outer line and two white lines inside.
CanvasImage ListCorner(bool right, bool bottom) {
  PixelArt p(3, 3, kWhite);
  // Picks the column and row on the outer side of the list. For the lower right corner both are 2,
  // and the 2 by 2 pixels at the upper left stay white.
  int ex = right ? 2 : 0, ey = bottom ? 2 : 0;
  p.Fill(ex, 0, ex + 1, 3, kFieldBorder);
  p.Fill(0, ey, 3, ey + 1, kFieldBorder);
  return p.Take();
}

// A strip one pixel long, for repeating between two corners. `vertical` means the left or right
// side, and `far` the right or bottom one. The line has to sit at the same offset, 0 or 2, as in
// ListCorner for the border to run on unbroken.
CanvasImage ListEdge(bool vertical, bool far) {
  PixelArt p(vertical ? 3 : 1, vertical ? 1 : 3, kWhite);
  if (vertical) {
    p.Set(far ? 2 : 0, 0, kFieldBorder);
  } else {
    p.Set(0, far ? 2 : 0, kFieldBorder);
  }
  return p.Take();
}

CanvasImage ScrollRunner() {
  PixelArt p(17, 8, kFace);
  p.Frame(0, 0, 17, 8, RgbColor(160, 160, 160));
  for (int x = 6; x <= 10; x += 2) p.Fill(x, 2, x + 1, 6, RgbColor(150, 150, 150));
  return p.Take();
}

// The right side has no border, so the interior runs on into ComboMiddle; ComboRight is open on
// its left for the same reason.
CanvasImage ComboLeft(bool enabled) {
  PixelArt p(2, 24, enabled ? kWhite : kFieldOff);
  TColor b = enabled ? kFieldBorder : kFieldBorderOff;
  p.Fill(0, 0, 1, 24, b);
  p.Fill(0, 0, 2, 1, b);
  p.Fill(0, 23, 2, 24, b);
  return p.Take();
}

CanvasImage ComboMiddle(bool enabled) {
  PixelArt p(1, 24, enabled ? kWhite : kFieldOff);
  TColor b = enabled ? kFieldBorder : kFieldBorderOff;
  p.Set(0, 0, b);
  p.Set(0, 23, b);
  return p.Take();
}

CanvasImage ComboRight(bool enabled) {
  PixelArt p(19, 24, enabled ? kWhite : kFieldOff);
  TColor b = enabled ? kFieldBorder : kFieldBorderOff;
  p.Fill(0, 0, 19, 1, b);
  p.Fill(0, 23, 19, 24, b);
  p.Fill(18, 0, 19, 24, b);
  // The button covers columns 1 to 16 and rows 2 to 21, which leaves a line of field colour
  // between it and the border. Its frame comes after the fill because both use the same rectangle.
  p.Fill(1, 2, 17, 22, enabled ? kFace : kFaceOff);
  p.Frame(1, 2, 17, 22, enabled ? RgbColor(160, 160, 160) : kFieldBorderOff);
  Arrow(p, 9, 12, Dir::kDown, 4, enabled ? kArrow : kArrowOff);
  return p.Take();
}

// --- Icons ---

void Page(PixelArt& p, int l, int t, int r, int b) {
  p.Fill(l, t, r, b, kPaper);
  p.Frame(l, t, r, b, kGrey);
  // Has to follow Frame, whose top row it partly erases. The diagonal after it paints (r - 4, t)
  // grey again, so the top edge and the fold join.
  p.Fill(r - 4, t, r, t + 1, kMagenta);  // folded corner
  p.Line(r - 4, t, r - 1, t + 3, kGrey);
}

// All measures are multiples of `scale`, and the figure is 11 * scale high. With top 2 and scale
// 2, as in UserProfile, it ends exactly at the bottom of a 24-pixel picture.
void Person(PixelArt& p, int cx, int top, int scale) {
  p.Disc(cx - 2 * scale, top, cx + 2 * scale, top + 4 * scale, kSkin);
  p.Disc(cx - 3.5 * scale, top + 4.5 * scale, cx + 3.5 * scale, top + 11 * scale, kShirt);
}

// (x1, y1) is the writing end. The dark point is set last because the yellow stroke covers the
// same pixel.
void Pencil(PixelArt& p, int x0, int y0, int x1, int y1) {
  p.ThickLine(x0, y0, x1, y1, kYellow);
  p.Line(x0 - 1, y0 + 1, x1 - 1, y1 + 1, kDarkYellow);
  p.Set(x1, y1, kInk);
}

CanvasImage Hidden() {
  PixelArt p(18, 16, kWhite);
  // The yellow shape is slightly smaller than the dark one beneath it, so the difference shows as
  // an outline. The white hole goes on top of both.
  p.Polygon({{1, 8}, {6, 3}, {17, 3}, {17, 13}, {6, 13}}, kDarkYellow);
  p.Polygon({{2.5, 8}, {6.5, 4}, {16, 4}, {16, 12}, {6.5, 12}}, kYellow);
  p.Disc(5, 7, 7, 9, kWhite);
  return p.Take();
}

CanvasImage SearchResult() {
  PixelArt p(24, 24, kWhite);
  TColor brown = RgbColor(140, 90, 40), light = RgbColor(196, 140, 80);
  p.Frame(8, 4, 16, 9, brown);
  p.Fill(2, 8, 22, 21, brown);
  p.Fill(3, 9, 21, 20, light);
  p.Fill(2, 13, 22, 14, brown);
  p.Fill(10, 12, 14, 16, kYellow);
  return p.Take();
}

CanvasImage TextPage() {
  PixelArt p(24, 24, kMagenta);
  Page(p, 4, 1, 20, 23);
  // Rows 5, 8, 11, 14 and 17 get a line. The one at 17 stops at column 12 instead of 16, like the
  // end of a paragraph.
  for (int y = 5; y < 20; y += 3) p.Fill(7, y, y == 17 ? 13 : 17, y + 1, kGrey);
  return p.Take();
}

CanvasImage Anchor() {
  PixelArt p(16, 16, kWhite);
  p.Ring(6, 0, 10, 4, kBlueInk, kWhite);
  p.Fill(7, 4, 9, 14, kBlueInk);
  p.Fill(4, 5, 12, 6, kBlueInk);
  // The arms: a U from fluke to fluke.
  for (int x = 1; x <= 14; ++x) {
    // u runs from -1 at x = 1 to 1 at x = 14, so the parabola gives row 9 at both ends and row 14
    // in the middle. The second pixel below each point then reaches row 15, the last row of the
    // picture.
    double u = (x - 7.5) / 6.5;
    int y = static_cast<int>(std::lround(14 - 5 * u * u));
    p.Set(x, y, kBlueInk);
    p.Set(x, y + 1, kBlueInk);
  }
  p.Line(0, 8, 2, 10, kBlueInk);
  p.Line(15, 8, 13, 10, kBlueInk);
  return p.Take();
}

CanvasImage EditArea() {
  PixelArt p(16, 16, kWhite);
  p.Text(1, 2, "T", kInk);
  Pencil(p, 14, 4, 8, 14);
  return p.Take();
}

CanvasImage EditAreaBracket(bool opening) {
  PixelArt p(4, 16, kMagenta);
  TColor green = RgbColor(0, 160, 0);
  // The stem is on the outer side: columns 0 and 1 for the opening bracket, 2 and 3 for the
  // closing one. The arms span all four columns either way.
  int stem = opening ? 0 : 2;
  p.Fill(stem, 0, stem + 2, 16, green);
  p.Fill(0, 0, 4, 2, green);
  p.Fill(0, 14, 4, 16, green);
  return p.Take();
}

CanvasImage Gallery() {
  PixelArt p(24, 24, kMagenta);
  for (int gy = 0; gy < 2; ++gy) {
    for (int gx = 0; gx < 2; ++gx) {
      // The tiles start at 2 and 13 and are 9 wide, which leaves gaps and margins of 2 pixels in a
      // picture of 24.
      int l = 2 + gx * 11, t = 2 + gy * 11;
      p.Fill(l, t, l + 9, t + 9, RgbColor(150, 200, 255));
      p.Frame(l, t, l + 9, t + 9, kInk);
      p.Polygon({{l + 1.0, t + 8.0}, {l + 4.0, t + 4.0}, {l + 8.0, t + 8.0}}, RgbColor(40, 150, 40));
      p.Set(l + 6, t + 2, kYellow);
    }
  }
  return p.Take();
}

CanvasImage Container() {
  PixelArt p(24, 24, kMagenta);
  p.Fill(4, 5, 20, 20, kYellow);
  p.Disc(4, 16, 20, 23, kYellow);
  p.Fill(4, 5, 5, 20, kDarkYellow);
  p.Fill(19, 5, 20, 20, kDarkYellow);
  // The lid comes after the body and the side lines so that it covers their upper ends.
  p.Ring(4, 2, 20, 9, kDarkYellow, RgbColor(255, 236, 120));
  for (int x = 5; x < 19; ++x) p.Set(x, 13, kDarkYellow);
  return p.Take();
}

CanvasImage HtmlCode() {
  PixelArt p(24, 24, kMagenta);
  p.Fill(1, 3, 23, 21, kInk);
  p.Fill(2, 4, 22, 7, RgbColor(0, 0, 160));
  p.Fill(2, 7, 22, 20, RgbColor(0, 0, 0));
  // Uses the x that Text returns to place the next character: '>' is 3 wide, so the underscore
  // starts at 8.
  int x = p.Text(4, 10, ">", RgbColor(192, 192, 192));
  p.Text(x, 10, "_", RgbColor(192, 192, 192));
  return p.Take();
}

CanvasImage TableViewer() {
  PixelArt p(8, 8, kYellow);
  p.Fill(0, 0, 8, 1, kYellow);
  // The letters t and d, set by hand because the glyphs of Text do not fit side by side in 8
  // columns with this spacing: t takes columns 0 to 2 and d columns 4 to 7.
  p.Set(1, 2, kInk);
  p.Fill(0, 3, 3, 4, kInk);
  p.Fill(1, 4, 2, 7, kInk);
  p.Set(2, 7, kInk);
  p.Fill(7, 1, 8, 8, kInk);
  p.Fill(4, 4, 7, 5, kInk);
  p.Fill(4, 7, 7, 8, kInk);
  p.Fill(4, 5, 5, 7, kInk);
  return p.Take();
}

CanvasImage Annonce() {
  PixelArt p(24, 24, kMagenta);
  p.Fill(2, 9, 7, 15, kGrey);
  p.Polygon({{6, 9}, {13, 3}, {13, 21}, {6, 15}}, RgbColor(90, 90, 90));
  for (int r = 0; r < 2; ++r) {
    double rad = 4 + r * 4;
    // Neighbouring points are at most 8 * 0.05 = 0.4 pixels apart, even on the larger arc, so the
    // arc shows no gaps. Many points fall on the same pixel, which does no harm.
    for (double a = -0.8; a <= 0.8; a += 0.05) {
      p.Set(static_cast<int>(14 + rad * std::cos(a)), static_cast<int>(12 + rad * std::sin(a)),
            kBlueInk);
    }
  }
  return p.Take();
}

CanvasImage Character() {
  PixelArt p(8, 8, kWhite);
  p.Polygon({{4, 0}, {8, 4}, {4, 8}, {0, 4}}, kYellow);
  p.Set(3, 3, kDarkYellow);
  p.Set(4, 4, kDarkYellow);
  return p.Take();
}

CanvasImage Counter() {
  PixelArt p(8, 8, kWhite);
  p.Frame(0, 1, 8, 7, kGrey);
  p.Fill(2, 3, 3, 5, kGrey);
  p.Fill(5, 3, 6, 5, kGrey);
  return p.Take();
}

CanvasImage VirtualPath() {
  PixelArt p(23, 12, kMagenta);
  p.Fill(1, 5, 7, 7, kBlueInk);
  // The shaft ends at column 6, the base of the arrowhead stands in column 7 and its tip in column
  // 10.
  Arrow(p, 8, 6, Dir::kRight, 4, kBlueInk);
  for (int y = 2; y <= 9; y += 3) p.Fill(13, y, 22, y + 1, kInk);
  return p.Take();
}

CanvasImage Votes() {
  PixelArt p(24, 24, kMagenta);
  Page(p, 3, 1, 19, 23);
  // Draws the tick twice, one column apart, for a heavier stroke. It reaches past the right edge
  // of the page, up to column 22 of 24.
  for (int i = 0; i < 2; ++i) {
    p.ThickLine(6 + i, 12, 10 + i, 17, kRed);
    p.ThickLine(10 + i, 17, 20 + i, 4, kRed);
  }
  return p.Take();
}

CanvasImage VotesResult() {
  PixelArt p(24, 24, kMagenta);
  Page(p, 3, 1, 21, 23);
  for (int row = 0; row < 2; ++row) {
    int t = 5 + row * 8;
    p.Frame(6, t, 12, t + 6, kInk);
    p.Line(7, t + 3, 8, t + 4, kTick);
    p.Line(8, t + 4, 11, t + 1, kTick);
    p.Fill(14, t + 2, 19, t + 3, kGrey);
  }
  return p.Take();
}

CanvasImage HtmlMenu() {
  PixelArt p(24, 24, kMagenta);
  p.Fill(2, 3, 10, 7, kBlueInk);
  p.Fill(4, 7, 5, 20, kInk);
  for (int i = 0; i < 3; ++i) {
    int y = 9 + i * 5;
    p.Fill(5, y + 1, 8, y + 2, kInk);
    p.Fill(8, y, 21, y + 3, i == 1 ? kYellow : RgbColor(150, 200, 255));
    // The box is 3 rows high, so after the frame only its middle row still shows the fill colour.
    p.Frame(8, y, 21, y + 3, kInk);
  }
  return p.Take();
}

// The mark is drawn after the figure and overlaps it: a tick for IMG_CURRENTUSER, a cross for
// IMG_LOGOUT.
CanvasImage PersonWith(bool tick) {
  PixelArt p(16, 16, kWhite);
  Person(p, 6, 1, 1);
  if (tick) {
    p.ThickLine(8, 11, 10, 14, kRed);
    p.ThickLine(10, 14, 14, 7, kRed);
  } else {
    p.ThickLine(9, 8, 14, 13, kRed);
    p.ThickLine(14, 8, 9, 13, kRed);
  }
  return p.Take();
}

CanvasImage UserProfile() {
  PixelArt p(24, 24, kMagenta);
  Person(p, 9, 2, 2);
  Pencil(p, 22, 10, 14, 22);
  return p.Take();
}

CanvasImage Navigation(int kind) {
  PixelArt p(23, 12, kMagenta);
  p.Fill(0, 0, 23, 12, kWhite);
  p.Frame(0, 0, 23, 12, kBlueInk);
  // Kind 1 shows digits instead of arrows and returns early. Each digit has its own x, because
  // running on from the x that Text returns would set them closer together.
  if (kind == 1) {
    p.Text(4, 2, "1", kBlueInk);
    p.Text(9, 2, "2", kBlueInk);
    p.Text(15, 2, "3", kBlueInk);
    return p.Take();
  }
  for (int c = 0; c < 2; ++c) {
    int x = 7 + c * 5;
    for (int i = 0; i < 4; ++i) {
      int dx = kind == 0 ? i : 3 - i;
      p.Set(x + dx, 2 + i, kBlueInk);
      p.Set(x + dx, 9 - i, kBlueInk);
      p.Set(x + dx + 1, 2 + i, kBlueInk);
      p.Set(x + dx + 1, 9 - i, kBlueInk);
    }
  }
  return p.Take();
}

// Eight small discs, 45 degrees apart, form the teeth. Their centres lie one pixel outside the
// body, so they half emerge from it. The hole is painted last, in the background colour, with a
// third of the radius.
void Gear(PixelArt& p, double cx, double cy, double r, TColor c) {
  for (int k = 0; k < 8; ++k) {
    double a = k * 3.14159265 / 4;
    double tx = cx + (r + 1) * std::cos(a), ty = cy + (r + 1) * std::sin(a);
    p.Disc(tx - 1, ty - 1, tx + 1, ty + 1, c);
  }
  p.Disc(cx - r, cy - r, cx + r, cy + r, c);
  p.Disc(cx - r / 3, cy - r / 3, cx + r / 3, cy + r / 3, kMagenta);
}

CanvasImage Query() {
  PixelArt p(16, 16, kMagenta);
  Gear(p, 5.5, 5.5, 3.5, RgbColor(70, 70, 70));
  Gear(p, 11.5, 11.5, 2.8, RgbColor(0, 90, 170));
  return p.Take();
}

CanvasImage BadPicture() {
  PixelArt p(20, 20, kWhite);
  p.Frame(0, 0, 20, 20, kGrey);
  p.ThickLine(4, 4, 14, 14, kRed);
  p.ThickLine(14, 4, 4, 14, kRed);
  return p.Take();
}

using Maker = std::function<CanvasImage()>;

// The table that decides which names exist; a new picture needs an entry here. It is built on the
// first call and never changes afterwards, so it can be read without a lock. A name entered twice
// would silently keep one of its makers. std::less<> allows a search by string_view without
// building a string.
const std::map<std::string, Maker, std::less<>>& Makers() {
  static const std::map<std::string, Maker, std::less<>> makers = {
      {"IMG_PARTBUTTON_LEFT_ENABLE", [] { return ButtonEnd(true, true); }},
      {"IMG_PARTBUTTON_LEFT_DISABLE", [] { return ButtonEnd(true, false); }},
      {"IMG_PARTBUTTON_MIDDLE_ENABLE", [] { return ButtonMiddle(true); }},
      {"IMG_PARTBUTTON_MIDDLE_DISABLE", [] { return ButtonMiddle(false); }},
      {"IMG_PARTBUTTON_RIGHT_ENABLE", [] { return ButtonEnd(false, true); }},
      {"IMG_PARTBUTTON_RIGHT_DISABLE", [] { return ButtonEnd(false, false); }},
      {"IMG_EDIT_BORDER", [] { return Solid(1, 22, kFieldBorder); }},
      {"IMG_EDIT_MIDDLE_ENABLE", [] { return EditMiddle(true); }},
      {"IMG_EDIT_MIDDLE_DISABLE", [] { return EditMiddle(false); }},
      {"IMG_BUTTON_BROWSE_ENABLE", [] { return BrowseButton(true); }},
      {"IMG_BUTTON_BROWSE_DISABLE", [] { return BrowseButton(false); }},
      {"IMG_SCROLL_LEFT", [] { return ScrollButton(Dir::kLeft); }},
      {"IMG_SCROLL_RIGHT", [] { return ScrollButton(Dir::kRight); }},
      {"IMG_SCROLL_TOP", [] { return ScrollButton(Dir::kUp); }},
      {"IMG_SCROLL_BUTTON", [] { return ScrollButton(Dir::kDown); }},
      {"IMG_SCROLL_CORNER", [] { return Solid(17, 17, kFace); }},
      {"IMG_SCROLL_HOR_LINE", [] { return Solid(1, 17, kTrack); }},
      {"IMG_SCROLL_VERT_LINE", [] { return Solid(17, 1, kTrack); }},
      {"IMG_CHECKBOX_CHECK_ENABLE", [] { return CheckBox(true, true); }},
      {"IMG_CHECKBOX_UNCHECK_ENABLE", [] { return CheckBox(false, true); }},
      {"IMG_CHECKBOX_CHECK_DISABLE", [] { return CheckBox(true, false); }},
      {"IMG_CHECKBOX_UNCHECK_DISABLE", [] { return CheckBox(false, false); }},
      {"IMG_RADIO_CHECK_ENABLE", [] { return RadioButton(true, true); }},
      {"IMG_RADIO_UNCHECK_ENABLE", [] { return RadioButton(false, true); }},
      {"IMG_RADIO_CHECK_DISABLE", [] { return RadioButton(true, false); }},
      {"IMG_RADIO_UNCHECK_DISABLE", [] { return RadioButton(false, false); }},
      {"IMG_LIST_LEFT_UP_CORNER", [] { return ListCorner(false, false); }},
      {"IMG_LIST_RIGHT_UP_CORNER", [] { return ListCorner(true, false); }},
      {"IMG_LIST_LEFT_DOWN_CORNER", [] { return ListCorner(false, true); }},
      {"IMG_LIST_RIGHT_DOWN_CORNER", [] { return ListCorner(true, true); }},
      {"IMG_LIST_LEFT_MIDDLE", [] { return ListEdge(true, false); }},
      {"IMG_LIST_RIGHT_MIDDLE", [] { return ListEdge(true, true); }},
      {"IMG_LIST_UP_MIDDLE", [] { return ListEdge(false, false); }},
      {"IMG_LIST_DOWN_MIDDLE", [] { return ListEdge(false, true); }},
      {"IMG_LIST_SCROLL_UP", [] { return ScrollButton(Dir::kUp); }},
      {"IMG_LIST_SCROLL_DOWN", [] { return ScrollButton(Dir::kDown); }},
      {"IMG_LIST_SCROLL_MIDDLE", [] { return Solid(17, 1, kTrack); }},
      {"IMG_LIST_SCROLL_RUNNER", [] { return ScrollRunner(); }},
      {"IMG_COMBO_LEFT_ENABLE", [] { return ComboLeft(true); }},
      {"IMG_COMBO_LEFT_DISABLE", [] { return ComboLeft(false); }},
      {"IMG_COMBO_MIDDLE_ENABLE", [] { return ComboMiddle(true); }},
      {"IMG_COMBO_MIDDLE_DISABLE", [] { return ComboMiddle(false); }},
      {"IMG_COMBO_RIGHT_ENABLE", [] { return ComboRight(true); }},
      {"IMG_COMBO_RIGHT_DISABLE", [] { return ComboRight(false); }},
      {"IMG_HIDDEN", Hidden},
      {"IMG_SEARCH_RESULT", SearchResult},
      {"IMG_TEXT", TextPage},
      {"IMG_ANCHOR", Anchor},
      {"IMG_EDITAREA", EditArea},
      {"IMG_EDITAREALEFT", [] { return EditAreaBracket(true); }},
      {"IMG_EDITAREARIGHT", [] { return EditAreaBracket(false); }},
      {"IMG_GALLERY", Gallery},
      {"IMG_CONTAINER", Container},
      {"IMG_HTMLCODE", HtmlCode},
      {"IMG_TD", TableViewer},
      {"IMG_ANNONCE", Annonce},
      {"IMG_CHARACTER", Character},
      {"IMG_COUNTER", Counter},
      {"IMG_VIRTUALPATH", VirtualPath},
      {"IMG_VOTES", Votes},
      {"IMG_VOTESRESULT", VotesResult},
      {"IMG_HTMLMENU", HtmlMenu},
      {"IMG_LOGOUT", [] { return PersonWith(false); }},
      {"IMG_CURRENTUSER", [] { return PersonWith(true); }},
      {"IMG_USERPROFILE", UserProfile},
      {"IMG_NAVIPREV", [] { return Navigation(0); }},
      {"IMG_NAVIMIDDLE", [] { return Navigation(1); }},
      {"IMG_NAVINEXT", [] { return Navigation(2); }},
      {"IMG_QUERY", Query},
      {"XN_BAD_PICTURE", BadPicture},
  };
  return makers;
}

}  // namespace

// The returned reference stays good while other pictures are added, because a std::map does not
// move its elements and nothing is erased here. An unknown name throws before anything is stored.
const CanvasImage& CtrlImageResource(std::string_view name) {
  static std::mutex mu;
  static std::map<std::string, CanvasImage, std::less<>> made;
  // Held through the drawing as well, so two threads asking for the same new picture get one
  // drawing, not two. The mutex is not recursive: a maker must not call this function.
  std::lock_guard<std::mutex> lock(mu);
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  auto maker = Makers().find(name);
  if (maker == Makers().end()) {
    throw std::invalid_argument("no picture resource named " + std::string(name));
  }
  // If the maker throws, nothing has been stored, and the next request for the name tries again.
  return made.emplace(std::string(name), maker->second()).first->second;
}

// The names come in the sorted order of the map. The views point at the keys of the static table,
// not at copies, so they stay valid after this function returns.
std::vector<std::string_view> CtrlImageResourceNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, maker] : Makers()) names.push_back(name);
  return names;
}

}  // namespace lumen
