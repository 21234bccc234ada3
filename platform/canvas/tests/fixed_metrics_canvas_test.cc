/*
 * Pins down the canvas whose text sizes follow a fixed rule, so that layout results can be written
 * as plain numbers. The fixture tests look at measuring, font ids, the call log and saved state on
 * a canvas made without a size. The pixel tests give the canvas a size and read single points back
 * through Image(). DrawText is checked in two steps, since its log entry does not tell where the
 * lines land: the same arguments go to LayoutDrawText and the lines are replayed as TextOut calls.
 */
#include "platform/canvas/fixed_metrics_canvas.h"

#include <gtest/gtest.h>

#include "platform/canvas/code_page.h"
#include "platform/canvas/draw_text_layout.h"

namespace lumen {
namespace {

// Size 8 at 96 pixels per inch: em 11, characters 6 wide, cell 13.
class FixedCanvasTest : public ::testing::Test {
 protected:
  // Built anew for each test, so the font, log and measure count carry nothing over.
  FixedMetricsCanvas canvas_;
};

TEST_F(FixedCanvasTest, WidthRuleAndMetrics) {
  FontMetrics m = canvas_.Metrics();
  EXPECT_EQ(m.height, 13);
  EXPECT_EQ(m.ascent + m.descent, m.height);
  EXPECT_EQ(m.ave_char_width, 6);
  EXPECT_TRUE(m.monospace_ascii);
  EXPECT_EQ(canvas_.TextExtent(u"abc"), (Size{18, 13}));
  FontDesc bold;
  bold.bold = true;
  // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels. The bold width expected below is
  // 9, one more than half the em.
  bold.size = 12;  // em 16
  canvas_.SetFont(bold);
  EXPECT_EQ(canvas_.TextWidth(u"ab"), 2 * 9);
  FontDesc scaled;
  scaled.pixel_height = 20;
  // Half width on an em of 20: the letter takes 5 pixels and the ideograph twice that, 10.
  scaled.width_scale = 50;
  canvas_.SetFont(scaled);
  EXPECT_EQ(canvas_.TextWidth(u"a"), 5);
  EXPECT_EQ(canvas_.TextWidth(u"中"), 10);
}

TEST_F(FixedCanvasTest, FontIdsFollowTheShape) {
  FontId first = canvas_.CurrentFontId();
  canvas_.SetFontColor(clRed);
  EXPECT_EQ(canvas_.CurrentFontId(), first);
  FontDesc bold;
  bold.bold = true;
  canvas_.SetFont(bold);
  FontId second = canvas_.CurrentFontId();
  EXPECT_NE(second, first);
  // Going back to an earlier shape must give its earlier id, so an id can serve as a key for
  // cached measurements.
  canvas_.SetFont(FontDesc());
  EXPECT_EQ(canvas_.CurrentFontId(), first);
}

TEST_F(FixedCanvasTest, PositionsAndFit) {
  struct Case {
    const char* name;
    std::u16string text;
    int extra;
    int max_extent;
    std::vector<int> positions;
    int fit;
  } cases[] = {
      {"plain", u"abcd", 0, 13, {6, 12, 18, 24}, 2},
      {"exact edge fits", u"abcd", 0, 18, {6, 12, 18, 24}, 3},
      {"no limit", u"abcd", 0, -1, {6, 12, 18, 24}, 4},
      {"extra spacing", u"ab", 2, 100, {8, 16}, 2},
      {"surrogate pair is one character", u"a\U0001F600b", 0, 11, {6, 12, 12, 18}, 1},
      {"pair fits whole", u"a\U0001F600b", 0, 12, {6, 12, 12, 18}, 3},
      {"combining mark", u"e\u0301x", 0, 6, {6, 6, 12}, 2},
      {"nothing fits", u"ab", 0, 3, {6, 12}, 0},
      {"empty", u"", 0, 10, {}, 0},
  };
  for (const Case& c : cases) {
    // Set in each case, 0 included, because the canvas keeps the spacing of the case before.
    canvas_.SetCharacterExtra(c.extra);
    // The fit counts UTF-16 units but stops at character boundaries. The pair after "a" ends at
    // 12: a limit of 11 leaves 1 unit, a limit of 12 takes all three.
    TextPositions m = canvas_.MeasurePositions(c.text, c.max_extent);
    EXPECT_EQ(m.positions, c.positions) << c.name;
    EXPECT_EQ(m.fit, c.fit) << c.name;
    // The extent is that of the whole text, whatever the limit was.
    EXPECT_EQ(m.extent.cx, c.positions.empty() ? 0 : c.positions.back()) << c.name;
  }
}

TEST_F(FixedCanvasTest, ByteTextIsMeasuredInTheFontsCodePage) {
  // With an unusual width for Ж alone, the total tells which page decoded the byte: 20 under 1251,
  // 6 under 1252.
  canvas_.SetCharWidth(U'Ж', 20);
  EXPECT_EQ(canvas_.TextWidth(std::string_view("\xC6")), 20);  // the editor's page: 1251
  FontDesc western;
  western.charset = kAnsiCharset;  // 1252: the byte is Æ
  canvas_.SetFont(western);
  EXPECT_EQ(canvas_.TextWidth(std::string_view("\xC6")), 6);
  TextPositions m = canvas_.MeasurePositions(std::string_view("ab"), 7);
  EXPECT_EQ(m.positions, (std::vector<int>{6, 12}));
  EXPECT_EQ(m.fit, 1);
}

TEST_F(FixedCanvasTest, RecordsDrawingWithItsState) {
  canvas_.SetBrush({clYellow, BrushStyle::kClear});
  canvas_.TextOut(4, 5, std::string_view("\xCC\xE8\xF0"));
  canvas_.DrawText({0, 0, 18, 24}, u"OK", kDtSingleLine | kDtVCenter | kDtCenter);
  canvas_.Line(1, 2, 3, 4);
  int advances[] = {7, 7};
  Rect r{0, 0, 5, 5};
  canvas_.ExtTextOut(1, 1, kEtoClipped, &r, u"ab", advances);
  // Byte text is logged decoded, and the flags in hex: 0x20, 0x4 and 0x1 make 0x25.
  EXPECT_EQ(canvas_.CallLog(),
            "TextOut 4,5 \"Мир\"\n"
            "DrawText (0,0)-(18,24) 0x25 \"OK\"\n"
            "Line 1,2-3,4\n"
            "ExtTextOut 1,1 0x2 (0,0)-(5,5) \"ab\"\n");
  EXPECT_EQ(canvas_.Calls()[0].brush.style, BrushStyle::kClear);
  // The advances do not appear in the log text, so they are read from the recorded call.
  EXPECT_EQ(canvas_.Calls()[3].advances, (std::vector<int>{7, 7}));
  // Line leaves the pen at its end point, as a following LineTo would expect.
  EXPECT_EQ(canvas_.PenPos(), (Point{3, 4}));
}

TEST_F(FixedCanvasTest, MeasureCountSeesEveryMeasuringCall) {
  canvas_.TextExtent(u"a");
  canvas_.MeasurePositions(u"ab", 10);
  canvas_.Metrics();
  EXPECT_EQ(canvas_.MeasureCount(), 3);
  // Whatever these two draws measure for themselves must stay out of the count.
  canvas_.DrawText({0, 0, 50, 50}, u"a b c", kDtWordBreak);
  canvas_.TextOut(0, 0, u"x");
  EXPECT_EQ(canvas_.MeasureCount(), 3);  // drawing is not the caller's measuring
}

TEST_F(FixedCanvasTest, SaveAndRestoreKeepTheState) {
  canvas_.SetPen({clRed, 2, PenStyle::kDot});
  canvas_.IntersectClip({0, 0, 10, 10});
  canvas_.Save();
  canvas_.SetPen({clBlue});
  canvas_.SetCharacterExtra(3);
  canvas_.SetRightToLeft(true);
  FontDesc f;
  f.face = "Arial";
  canvas_.SetFont(f);
  // Clips intersect: (0,0)-(10,10) with (5,5)-(20,20) leaves (5,5)-(10,10), and Restore has to
  // bring the wider one back.
  canvas_.IntersectClip({5, 5, 20, 20});
  EXPECT_EQ(canvas_.ClipRect(), (Rect{5, 5, 10, 10}));
  canvas_.Restore();
  EXPECT_EQ(canvas_.GetPen(), (Pen{clRed, 2, PenStyle::kDot}));
  EXPECT_EQ(canvas_.CharacterExtra(), 0);
  EXPECT_FALSE(canvas_.RightToLeft());
  EXPECT_EQ(canvas_.Font().face, "MS Sans Serif");
  EXPECT_EQ(canvas_.ClipRect(), (Rect{0, 0, 10, 10}));
  canvas_.Restore();  // unmatched: ignored
  EXPECT_EQ(canvas_.ClipRect(), (Rect{0, 0, 10, 10}));
}

TEST(FixedCanvasDrawText, PlacesLinesByFlags) {
  struct Case {
    const char* name;
    std::u16string text;
    Rect rect;
    unsigned flags;
    int height;
    std::string log_line;
  } cases[] = {
      {"centred single line", u"OK", {0, 0, 18, 24}, kDtSingleLine | kDtCenter | kDtVCenter, 13,
       "TextOut 3,5 \"OK\""},
      {"left, bottom", u"ab", {2, 0, 40, 30}, kDtSingleLine | kDtBottom, 13, "TextOut 2,17 \"ab\""},
      {"right", u"ab", {0, 0, 40, 30}, kDtSingleLine | kDtRight, 13, "TextOut 28,0 \"ab\""},
      {"own line breaks", u"ab\r\ncd", {0, 0, 100, 100}, kDtEditControl, 26, "TextOut 0,13 \"cd\""},
      {"word break", u"aa bb cc", {0, 0, 40, 100}, kDtWordBreak, 26, "TextOut 0,13 \"cc\""},
      {"long word keeps its line", u"aaaaaaaaaa b", {0, 0, 30, 100}, kDtWordBreak, 26,
       "TextOut 0,13 \"b\""},
  };
  // The numbers follow from 6 x 13 cells. "OK" is 12 wide, so centred in 18 x 24 it starts at 3,
  // and (24 - 13) / 2 drops its half to 5. With word break, "aa bb" takes 30 of 40 pixels and "
  // cc" would reach 48, so "cc" moves to the second line at 13.
  for (const Case& c : cases) {
    FixedMetricsCanvas canvas;
    FixedMetricsCanvas replay;  // where the lines land, told as TextOut calls
    int height = canvas.DrawText(c.rect, c.text, c.flags);
    EXPECT_EQ(height, c.height) << c.name;
    DrawTextLayout layout = LayoutDrawText(canvas, c.rect, c.text, c.flags);
    for (const DrawTextLine& line : layout.lines) {
      replay.TextOut(line.x, line.y, std::u16string_view(c.text).substr(line.start, line.length));
    }
    // A substring search: just the named line is checked, and others may stand around it.
    EXPECT_NE(replay.CallLog().find(c.log_line), std::string::npos)
        << c.name << "\n" << replay.CallLog();
  }
}

TEST(FixedCanvasPixels, ShapesLinesAndClip) {
  FixedMetricsCanvas canvas(20, 20);
  canvas.SetBrush({clSilver});
  canvas.SetPen({clBlack});
  canvas.Rectangle({2, 2, 8, 6});
  EXPECT_EQ(canvas.Image().PixelColor(2, 2), clBlack);
  EXPECT_EQ(canvas.Image().PixelColor(7, 5), clBlack);   // last column and row are the frame
  EXPECT_EQ(canvas.Image().PixelColor(8, 5), clWhite);   // right edge exclusive
  EXPECT_EQ(canvas.Image().PixelColor(4, 4), clSilver);  // inside filled
  canvas.SetPen({clRed});
  canvas.Line(0, 10, 5, 10);
  EXPECT_EQ(canvas.Image().PixelColor(4, 10), clRed);
  EXPECT_EQ(canvas.Image().PixelColor(5, 10), clWhite);  // end point not painted
  canvas.Save();
  // The fill below is ten pixels wide, but the clip ends at 3, so column 2 is painted and column 3
  // stays white.
  canvas.IntersectClip({0, 12, 3, 20});
  canvas.SetBrush({clBlue});
  canvas.FillRect({0, 12, 10, 14});
  canvas.Restore();
  EXPECT_EQ(canvas.Image().PixelColor(2, 12), clBlue);
  EXPECT_EQ(canvas.Image().PixelColor(3, 12), clWhite);
  // Drawn twice, the focus rectangle must cancel itself out; the area is compared with this copy
  // pixel by pixel.
  CanvasImage before = canvas.Image();
  canvas.DrawFocusRect({10, 0, 14, 4});
  canvas.DrawFocusRect({10, 0, 14, 4});
  for (int y = 0; y < 4; ++y) {
    for (int x = 10; x < 14; ++x) EXPECT_EQ(canvas.Image().PixelColor(x, y), before.PixelColor(x, y));
  }
}

TEST(FixedCanvasPixels, PolygonFilledAndOutlined) {
  FixedMetricsCanvas canvas(12, 12);
  canvas.SetPen({clBlack});
  canvas.SetBrush({clRed});
  // With y growing downwards the triangle lies below the diagonal y = x: (2, 6) is inside, (6, 2)
  // outside.
  Point triangle[] = {{0, 0}, {8, 8}, {0, 8}};
  canvas.Polygon(triangle);
  EXPECT_EQ(canvas.Image().PixelColor(0, 0), clBlack);   // corner on the outline
  EXPECT_EQ(canvas.Image().PixelColor(8, 8), clBlack);
  EXPECT_EQ(canvas.Image().PixelColor(2, 6), clRed);     // inside
  EXPECT_EQ(canvas.Image().PixelColor(6, 2), clWhite);   // above the slope
  EXPECT_EQ(canvas.Image().PixelColor(9, 9), clWhite);
  EXPECT_EQ(canvas.CallLog(), "Polygon 0,0 8,8 0,8\n");
}

TEST(FixedCanvasPixels, PicturesOpaqueStretchedAndBlended) {
  FixedMetricsCanvas canvas(10, 10);
  CanvasImage red(2, 2, clRed);
  canvas.DrawImage(8, 8, red);  // partly outside
  EXPECT_EQ(canvas.Image().PixelColor(9, 9), clRed);
  // The 2 x 2 picture must fill pixels 0 to 3 both ways; 4 is the exclusive edge.
  canvas.StretchDraw({0, 0, 4, 4}, red);
  EXPECT_EQ(canvas.Image().PixelColor(3, 3), clRed);
  EXPECT_EQ(canvas.Image().PixelColor(4, 4), clWhite);
  CanvasImage black(1, 1, clBlack);
  canvas.DrawImageBlended(5, 5, black, clWhite);
  // Half black and half white is 127.5 per channel, with the fraction dropped.
  EXPECT_EQ(canvas.Image().PixelColor(5, 5), RgbColor(127, 127, 127));
  EXPECT_EQ(canvas.Calls().back().ToString(), "DrawImageBlended 5,5 1x1");
}

TEST(FixedCanvasPixels, TextInkAndOpaqueBackground) {
  FixedMetricsCanvas canvas(40, 20);
  canvas.SetFontColor(clRed);
  canvas.SetBrush({clYellow});
  // Characters are 6 pixels wide, so "b" starts at 6 and the rectangle cuts it after three
  // columns, 6 to 8.
  Rect r{0, 0, 9, 13};
  canvas.ExtTextOut(0, 0, kEtoOpaque | kEtoClipped, &r, u"ab");
  EXPECT_EQ(canvas.Image().PixelColor(1, 5), clRed);      // ink of "a"
  EXPECT_EQ(canvas.Image().PixelColor(5, 5), clYellow);   // gap after "a"
  EXPECT_EQ(canvas.Image().PixelColor(7, 5), clRed);      // "b" up to the clip
  EXPECT_EQ(canvas.Image().PixelColor(9, 5), clWhite);    // clipped
  canvas.SetBrush({clYellow, BrushStyle::kClear});
  // A space has no ink, so with a clear brush nothing at all may be painted.
  canvas.TextOut(20, 0, u" ");
  EXPECT_EQ(canvas.Image().PixelColor(21, 5), clWhite);  // transparent
}

TEST(FixedCanvasPixels, ImageCanvasStartsWhiteAndKeepsWidthOverrides) {
  FixedMetricsCanvas canvas;
  canvas.SetCharWidth(U'W', 11);
  EXPECT_TRUE(canvas.Image().IsNull());
  std::unique_ptr<Canvas> image = canvas.NewImageCanvas(5, 3);
  EXPECT_EQ(image->Image().Width(), 5);
  EXPECT_EQ(image->Image().PixelColor(4, 2), clWhite);
  EXPECT_EQ(image->TextWidth(u"W"), 11);
  image->TextOut(1, 1, u"W");
  // What is drawn on the new canvas lands in the log of the canvas that made it, after the entry
  // for its creation.
  EXPECT_EQ(canvas.CallLog(), "NewImageCanvas (0,0)-(5,3)\nTextOut 1,1 \"W\"\n");
  CanvasImage snapshot = image->Image();
  image->SetBrush({clBlack});
  image->FillRect({0, 0, 5, 3});
  EXPECT_EQ(snapshot.PixelColor(0, 0), clWhite);  // a copy, not a view
}

}  // namespace
}  // namespace lumen
