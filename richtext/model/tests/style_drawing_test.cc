/*
 * Checks drawing by recording it: a FixedMetricsCanvas keeps a log of its calls, and each call
 * carries the pen, brush and font in force when it was made. The tests draw borders, backgrounds,
 * styled text, checkpoints, page breaks and paragraph backs, then compare the log with exact
 * coordinates. Many also look at the canvas afterwards, because the drawing code is expected to
 * leave a known pen or brush behind. Text tests must apply a style and its colours before drawing,
 * as the drawing call works with what the canvas already holds. The last test checks
 * capitalisation on its own, without a canvas.
 */
#include <gtest/gtest.h>

#include "platform/canvas/fixed_metrics_canvas.h"
#include "richtext/model/capitalize.h"
#include "richtext/model/style_sheet.h"

namespace lumen {
namespace {

// The Line calls of a log, with the pen width each was drawn with.
std::vector<std::string> Lines(const FixedMetricsCanvas& canvas) {
  std::vector<std::string> lines;
  for (const CanvasCall& call : canvas.Calls()) {
    if (call.op == "Line") lines.push_back(call.ToString() + " w" + std::to_string(call.pen.width));
  }
  return lines;
}

// Draws one rectangle, 10,10 to 50,30, in each style and checks where every pass starts. For the
// double style the second pass lies 2 px out on each side, so its top line runs from 10-2=8 to
// 50+2=52. The 2 px pen of the thick outside style ends one pixel further, at 53.
TEST(BorderDrawing, LinesOfEachStyle) {
  struct Case {
    const char* name;
    TXNBorderStyle style;
    int width;
    std::vector<std::string> expected;  // the first line of each pass
  };
  const Case cases[] = {
      {"single", xnbSingle, 1, {"Line 10,10-50,10 w1"}},
      {"double: second line 2 px outside", xnbDouble, 1,
       {"Line 10,10-50,10 w1", "Line 8,8-52,8 w1"}},
      {"thick outside: 1 px then 2 px", xnbThickOutside, 1,
       {"Line 10,10-50,10 w1", "Line 8,8-53,8 w2"}},
      {"thick inside: 2 px inside", xnbThickInside, 1,
       {"Line 10,10-50,10 w2", "Line 7,7-52,7 w1"}},
      {"triple, width 2", xnbTriple, 2,
       {"Line 10,10-50,10 w2", "Line 8,8-52,8 w2", "Line 6,6-54,6 w2"}},
  };
  for (const Case& c : cases) {
    TXNBorder border;
    border.Style = c.style;
    border.Width = c.width;
    border.Color = clBlue;
    FixedMetricsCanvas canvas;
    border.Draw(Rect{10, 10, 50, 30}, canvas);
    const std::vector<std::string> lines = Lines(canvas);
    // Four sides, each there and back, per pass.
    ASSERT_EQ(lines.size(), 8 * c.expected.size()) << c.name;
    // A pass takes 8 entries, so entry 8 * pass is its first line: 0, 8 and 16 for the triple
    // style.
    for (size_t pass = 0; pass < c.expected.size(); ++pass) {
      EXPECT_EQ(lines[8 * pass], c.expected[pass]) << c.name;
    }
    EXPECT_EQ(canvas.Calls().front().pen.color, clBlue) << c.name;
    // The width must be back at 1 even after styles that drew with a 2 px pen, or later drawing on
    // the same canvas would inherit it.
    EXPECT_EQ(canvas.GetPen().width, 1) << c.name;
  }
}

// Covers a single visible side, then scaling to a device, then a border left at its defaults. The
// same border object is reused, so the settings of the first part are put back before the second.
TEST(BorderDrawing, VisibleSidesOffsetsAndDeviceScaling) {
  TXNBorder border;
  border.Style = xnbSingle;
  // The first argument is the left side: the log below holds just one vertical line, drawn there
  // and back. The left offset moves it from x = 10 to 10-3=7, while its ends stay at 10 and 30
  // because the other offsets are zero.
  border.VisibleBorders.SetValues(true, false, false, false);
  border.BorderOffsets.Left = 3;
  FixedMetricsCanvas canvas;
  border.Draw(Rect{10, 10, 50, 30}, canvas);
  EXPECT_EQ(Lines(canvas), (std::vector<std::string>{"Line 7,30-7,10 w1", "Line 7,10-7,30 w1"}));

  border.VisibleBorders.SetAll(true);
  border.BorderOffsets.SetAll(0);
  border.Style = xnbDouble;
  FixedMetricsCanvas printer;
  TXNScreenAndDevice sad;
  // At 192 pixels per inch everything doubles: 10 becomes 20, 50 becomes 100, and the 1 px pen
  // becomes 2. The 2 px distance of the second line becomes 4, which gives 20-4=16 and 100+4=104.
  sad.ppixDevice = sad.ppiyDevice = 192;
  border.DrawSaD(Rect{10, 10, 50, 30}, printer, sad);
  const std::vector<std::string> lines = Lines(printer);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "Line 20,20-100,20 w2");
  EXPECT_EQ(lines[8], "Line 16,16-104,16 w2");

  // A border with nothing set draws nothing at all, so callers need not test the style first.
  TXNBorder none;
  FixedMetricsCanvas untouched;
  none.Draw(Rect{0, 0, 5, 5}, untouched);
  EXPECT_TRUE(untouched.Calls().empty());
  // The double border has lines at distance 0 and 2 from the rectangle, which together with the
  // gap between them cover 3 pixels. This total is in unscaled units, although the border was last
  // drawn for a device.
  EXPECT_EQ(border.GetTotalWidth(), 3);
}

// A new background has no colour and must leave the log empty. Once coloured, it fills one pixel
// beyond the right and bottom of the rectangle it is given.
TEST(BackgroundDrawing, FillsOnePixelMoreAndNothingForNoColour) {
  TXNBackgroundRect back;
  FixedMetricsCanvas canvas;
  back.Draw(Rect{0, 0, 10, 5}, canvas);
  EXPECT_TRUE(canvas.Calls().empty());
  back.Color = clLime;
  back.BorderOffsets.SetAll(2);
  Rect r{4, 4, 10, 10};
  // PrepareDraw comes first, and the two calls together give the final area. The offset of 2 turns
  // 4,4-10,10 into 2,2-12,12, and the extra pixel of the fill makes the far corner 13,13.
  back.PrepareDraw(r);
  back.Draw(r, canvas);
  ASSERT_EQ(canvas.Calls().size(), 1u);
  EXPECT_EQ(canvas.CallLog(), "FillRect (2,2)-(13,13)\n");
  EXPECT_EQ(canvas.Calls()[0].brush.color, clLime);
  // A clear pen during the fill keeps an outline from being added to it. The brush is then left
  // clear, so that text drawn next does not paint its own background.
  EXPECT_EQ(canvas.Calls()[0].pen.style, PenStyle::kClear);
  EXPECT_EQ(canvas.GetBrush().style, BrushStyle::kClear);
}

// Holds a sheet with one text style and draws runs with it at a fixed place. Tests change the
// style through style_ before calling Draw, since the style is applied to the canvas there.
class StyleTextTest : public ::testing::Test {
 protected:
  StyleTextTest() {
    style_ = &sheet_.TextStyles.Add();
    style_->FontName = "Arial";
    // At 96 pixels per inch, 12 points are 12 * 96 / 72 = 16 pixels.
    style_->Size = 12;  // 16 px: characters 8 wide, ascent 16
  }
  // Applies font and colours first, then clears the log so that it holds just the calls of
  // DrawStyleText. In that call 20 is the height, 30 the width, 5 the top and 10 the left edge: a
  // full fill is therefore (10,5)-(40,25). The final 3 and 7 are the offset in the item and the
  // item number that a handler can ask the sheet for.
  void Draw(std::string_view text, TXNTextDrawState state, int space_before, bool printing = false) {
    sheet_.ApplyStyle(canvas_, 0, xnhaDefault, xnbdUnspecified);
    sheet_.ApplyStyleColor(canvas_, 0, state);
    canvas_.ClearCalls();
    sheet_.DrawStyleText(text, canvas_, printing, state, 20, 30, 5, 10, space_before, &sheet_, 0, 3, 7);
  }
  TXNRStyle sheet_;
  TXnFontInfo* style_;
  FixedMetricsCanvas canvas_;
};

// The gap of 4 pushes the text from x = 10 to 14, so the text call covers neither its background
// nor its underline. Both are added for the gap: a fill from 10 to 14 and a line that reaches 15.
TEST_F(StyleTextTest, UnderlinedGapIsFilledAndUnderlined) {
  style_->Style.Include(fsUnderline);
  style_->BackColor = clYellow;
  Draw("Hi", {}, 4);
  EXPECT_EQ(canvas_.CallLog(), "TextOut 14,5 \"Hi\"\nFillRect (10,5)-(14,25)\nLine 10,23-15,23\n");
  EXPECT_EQ(canvas_.Calls()[0].brush.color, clYellow);
  EXPECT_EQ(canvas_.Calls()[0].font.color, clWindowText);
  EXPECT_EQ(canvas_.GetBrush().style, BrushStyle::kClear);
}

// Overlining is a separate line along the top of the run, from the left edge 10 to 10+30=40.
// Capitals are made for drawing, so the caller passes the text as it is stored.
TEST_F(StyleTextTest, OverlineAndCapitals) {
  style_->StyleEx.Include(xnfsOverline);
  style_->StyleEx.Include(xnfsAllCaps);
  Draw("hi", {}, 0);
  EXPECT_EQ(canvas_.CallLog(), "TextOut 10,5 \"HI\"\nLine 10,5-40,5\n");
}

// When printing, the background is filled first and the text is placed by explicit advances: 8 px
// per character plus the spacing of 2 gives 10. The canvas's own character spacing must be 0
// during that call, or the 2 would be added twice, and it is put back to 2 afterwards.
TEST_F(StyleTextTest, PrintingPlacesCharactersWithTheStyleSpacing) {
  style_->CharSpacing = 2;
  style_->BackColor = clAqua;
  Draw("Hi", {}, 0, true);
  EXPECT_EQ(canvas_.CallLog(), "FillRect (10,5)-(40,25)\nExtTextOut 10,5 0x0 \"Hi\"\n");
  EXPECT_EQ(canvas_.Calls()[0].pen.style, PenStyle::kClear);
  EXPECT_EQ(canvas_.Calls()[1].advances, (std::vector<int>{10, 10}));
  EXPECT_EQ(canvas_.Calls()[1].char_extra, 0);
  EXPECT_EQ(canvas_.Calls()[1].brush.style, BrushStyle::kClear);
  EXPECT_EQ(canvas_.CharacterExtra(), 2);
}

// The selection colour belongs to the run and not to the gap before it. The first call still has
// the highlight brush, while the gap is filled with the style's own background.
TEST_F(StyleTextTest, SelectedEmptyRunFillsItsGapUnselected) {
  style_->BackColor = clYellow;
  Draw("", {xntsSelected, xntsControlFocused}, 4);
  ASSERT_EQ(canvas_.Calls().size(), 2u);
  EXPECT_EQ(canvas_.Calls()[0].brush.color, clHighlight);
  EXPECT_EQ(canvas_.Calls()[1].ToString(), "FillRect (10,5)-(14,25)");
  EXPECT_EQ(canvas_.Calls()[1].brush.color, clYellow);
}

// The handler runs after capitals are made, so it receives "RUN" and not "run". Clearing
// do_default suppresses the built-in drawing entirely. The item number can be read from the sheet
// inside the handler.
TEST_F(StyleTextTest, HandlerCanTakeTheDrawingOver) {
  std::string seen;
  int item = -1;
  sheet_.OnDrawStyleText = [&](TXNRStyle& sender, std::string_view s, std::u16string_view, bool,
                               Canvas&, int, int, int, int, int, int, TXNTextDrawState,
                               bool& do_default) {
    // Copied because a string_view does not own its characters, and the value is read after the
    // drawing call has returned.
    seen = std::string(s);
    item = sender.DrawingItemNo();
    do_default = false;
  };
  style_->StyleEx.Include(xnfsAllCaps);
  Draw("run", {}, 0);
  EXPECT_TRUE(canvas_.Calls().empty());
  EXPECT_EQ(seen, "RUN");
  EXPECT_EQ(item, 7);
  EXPECT_EQ(sheet_.DrawingOffsetInItem(), 3);
}

// The overload with a field style finds its text style by table id and class. The two rules with
// id 4 stand at the same indexes as the two text styles, so ".note" leads to style 1.
TEST_F(StyleTextTest, UnicodeRunAndFieldStyleForm) {
  TXnFontInfo& note = sheet_.TextStyles.Add();
  note.CssClass = "note";
  note.Color = clRed;
  sheet_.CssStyles.Add().CssId = 4;
  sheet_.CssStyles.Add().CssId = 4;
  TXnFieldStyle field;
  field.FStyleTabId = 4;
  field.FStyleClassName = ".note";
  // Sets the red font that the text call must still carry: drawing a run does not choose colours
  // again.
  sheet_.ApplyStyleColor(canvas_, 1, {});
  canvas_.ClearCalls();
  sheet_.DrawStyleText(std::u16string_view(u"\u0436x"), canvas_, false, {}, 20, 30, 0, 0, 0,
                       nullptr, field, 0, 0);
  ASSERT_EQ(canvas_.Calls().size(), 1u);
  EXPECT_EQ(canvas_.Calls()[0].text, u"\u0436x");
  EXPECT_EQ(canvas_.Calls()[0].font.color, clRed);
}

// Checks what ApplyStyle and ApplyStyleColor leave on the canvas: font, character spacing,
// direction, and the colours for each state.
TEST(StyleApply, FontSizeDirectionAndColours) {
  TXNRStyle sheet;
  TXnFontInfo& sized = sheet.TextStyles.Add();
  sized.Size = 0;  // a rule whose size could not be read
  sized.Style.Include(fsBold);
  sized.CharSpacing = 3;
  FixedMetricsCanvas canvas;
  sheet.ApplyStyle(canvas, 0, xnhaDefault, xnbdUnspecified);
  EXPECT_EQ(canvas.Font().size, 12) << "the default size";
  EXPECT_TRUE(canvas.Font().bold);
  EXPECT_EQ(canvas.CharacterExtra(), 3);
  EXPECT_FALSE(canvas.RightToLeft());
  // Right-to-left text gets no extra character spacing, although the style still asks for 3.
  sheet.ApplyStyle(canvas, 0, xnhaDefault, xnbdRightToLeft);
  EXPECT_EQ(canvas.CharacterExtra(), 0);
  EXPECT_TRUE(canvas.RightToLeft());
  // The sheet's resolution takes part in the conversion: 10 points at 144 pixels per inch are 10 *
  // 144 / 72 = 20 pixels.
  sheet.TextStyles.PixelsPerInch = 144;
  sized.Size = 10;
  sheet.ApplyStyle(canvas, 0, xnhaDefault, xnbdUnspecified);
  EXPECT_EQ(canvas.Font().pixel_height, 20);

  struct Case {
    const char* name;
    TXNTextDrawState state;
    TColor text;
    TColor brush;
    BrushStyle brush_style;
  };
  // Colours set to clNone make the next source in line count. The style has no hover colour, so
  // the sheet's purple is used; the sheet has no inactive selection text colour, so unfocused
  // selected text stays maroon.
  sized.Color = clMaroon;
  sized.BackColor = clNone;
  sized.HoverColor = clNone;
  sized.HoverBackColor = clSilver;
  sheet.HoverColor = clPurple;
  sheet.InactiveSelTextColor = clNone;
  const Case cases[] = {
      {"plain", {}, clMaroon, clNone, BrushStyle::kClear},
      {"selected, focused", {xntsSelected, xntsControlFocused}, clHighlightText, clHighlight,
       BrushStyle::kSolid},
      {"selected, no focus, no selection text colour", {xntsSelected}, clMaroon, clHighlight,
       BrushStyle::kSolid},
      {"hover takes the sheet's colour", {xntsHover}, clPurple, clSilver, BrushStyle::kSolid},
  };
  for (const Case& c : cases) {
    sheet.ApplyStyleColor(canvas, 0, c.state);
    EXPECT_EQ(canvas.Font().color, c.text) << c.name;
    EXPECT_EQ(canvas.GetBrush().style, c.brush_style) << c.name;
    // The brush colour is compared for solid brushes alone, since a clear brush paints nothing.
    if (c.brush_style == BrushStyle::kSolid) {
      EXPECT_EQ(canvas.GetBrush().color, c.brush) << c.name;
    }
  }
  // With no hover colour in the style or the sheet, the text keeps its own colour.
  // GetHoverColorByColor likewise hands back the colour it was given.
  sheet.HoverColor = clNone;
  sheet.ApplyStyleColor(canvas, 0, {xntsHover});
  EXPECT_EQ(canvas.Font().color, clMaroon);
  EXPECT_EQ(sheet.GetHoverColorByColor(clNone), clNone);
  EXPECT_EQ(sheet.GetHoverColorByColor(clRed), clRed);
}

// Follows the marks a sheet can draw around text, with the log cleared between steps so that each
// expectation starts at call 0.
TEST(SheetDrawing, CheckpointsPageBreaksAndParagraphBacks) {
  TXNRStyle sheet;
  FixedMetricsCanvas canvas;
  // The shift of 5 starts the dotted line at -5, and 200 is its right end. The circle reaches 2 px
  // to each side of 30,40. In the second call -1 leaves the circle out, and the flag set to true
  // changes green to lime.
  sheet.DrawCheckpoint(canvas, 30, 40, 2, 5, false, 200);
  EXPECT_EQ(canvas.CallLog(), "Ellipse (28,38)-(32,42)\nLine -5,40-200,40\n");
  EXPECT_EQ(canvas.Calls()[0].pen.color, clGreen);
  EXPECT_EQ(canvas.Calls()[1].pen.style, PenStyle::kDot);
  EXPECT_EQ(canvas.GetPen().style, PenStyle::kSolid);
  canvas.ClearCalls();
  sheet.DrawCheckpoint(canvas, 30, 40, -1, 0, true, 100);
  EXPECT_EQ(canvas.CallLog(), "Line 0,40-100,40\n");
  EXPECT_EQ(canvas.Calls()[0].pen.color, clLime);

  canvas.ClearCalls();
  // The right edge is 300-5=295, and the folded corner takes 8 px of it, so the line stops at 287
  // and the triangle spans 287 to 295. A soft break differs in its paler line colour.
  sheet.DrawPageBreak(canvas, 50, 5, xnpbPageBreak, 300);
  EXPECT_EQ(canvas.CallLog(), "Line -5,50-287,50\nPolygon 287,50 295,58 287,58\n");
  EXPECT_EQ(canvas.Calls()[1].brush.color, clWindow);
  EXPECT_EQ(canvas.Calls()[1].pen.color, clBtnShadow);
  canvas.ClearCalls();
  sheet.DrawPageBreak(canvas, 50, 0, xnpbSoftPageBreak, 300);
  EXPECT_EQ(canvas.Calls()[0].pen.color, clBtnFace);
  EXPECT_EQ(canvas.GetBrush().style, BrushStyle::kClear);

  sheet.ParaStyles.Add().Background.Color = clTeal;
  sheet.CssStyles.Add().CssId = 2;
  sheet.CssStyles.GetItem(0).CssTagName = "lead";
  TXnFieldStyle field;
  field.FStyleTabId = 2;
  field.FStyleParaClass = "lead";
  canvas.ClearCalls();
  sheet.DrawParaBack(canvas, field, Rect{0, 0, 4, 4});
  EXPECT_EQ(canvas.CallLog(), "FillRect (0,0)-(5,5)\n");
  EXPECT_EQ(canvas.Calls()[0].brush.color, clTeal);
  // No such class: the fallback style, a copy of style 0 with a red border.
  field.FStyleParaClass = "other";
  canvas.ClearCalls();
  sheet.DrawParaBack(canvas, field, Rect{0, 0, 4, 4});
  EXPECT_EQ(canvas.CallLog(), "FillRect (0,0)-(5,5)\n") << "the fallback copied style 0's background";
  EXPECT_EQ(sheet.ParaStyles[-1].Border.Color, clRed);

  bool offered = false;
  // Clearing do_default here stops the background fill as well, and the handler is told the
  // paragraph style number.
  sheet.OnDrawParaBack = [&](TXNRStyle&, Canvas&, int para_no, const Rect&, bool& do_default) {
    offered = para_no == 0;
    do_default = false;
  };
  canvas.ClearCalls();
  sheet.DrawParaBack(canvas, 0, Rect{0, 0, 4, 4});
  EXPECT_TRUE(offered);
  EXPECT_TRUE(canvas.Calls().empty());
}

TEST(Capitals, KeepLengthAndCodePage) {
  // In windows-1251 these capitals lie 0x20 below the small letters: E0 becomes C0 and FF becomes
  // DF. The literal is split before "1" because a hex escape takes all hex digits that follow it.
  EXPECT_EQ(ReturnCapitalized(std::string_view("ab\xE0\xFF" "1"), kDefaultCharset),
            "AB\xC0\xDF" "1");  // windows-1251: a, ya
  EXPECT_EQ(ReturnCapitalized(std::u16string_view(u"stra\u00DFe"), kDefaultCharset), u"STRA\u00DFE")
      << "a capital that is two letters stays as it is";
}

}  // namespace
}  // namespace lumen
