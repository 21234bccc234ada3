/*
 * Lays out small documents on a surface with fixed character sizes and checks the exact place of
 * each resulting draw line. The line breaking cases sit in one table: a case builds its document,
 * Format lays it out, and a text dump of the lines is compared with the expected one. The other
 * tests read single results such as margins, link rectangles, scroll offsets and measuring counts.
 * Width, margins and flags are set before Format, since layout reads them then. The last two tests
 * format again for a window width and check what stays in view.
 */
#include <gtest/gtest.h>

#include <functional>

#include "richtext/layout/testing/layout_fixture.h"

namespace lumen {
namespace {

using layout_testing::Doc;
using layout_testing::Lines;

// Characters are 6 px (7 bold), ideographs 12 px, lines 15 px high.
struct BreakCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::function<void(Doc&)> build;
  int width;
  bool trim;
  // Expected dump: item:offset+length @left,top widthxheight, with " / " between screen lines and
  // "sb" for the space before. "0:11+4 @0,15 24x15" is item 0, four characters from the 11th, at x
  // 0 and y 15.
  const char* lines;
};

class BreakingTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakingTest, LinesAsExpected) {
  const BreakCase& c = GetParam();
  Doc d;
  d.data.width = c.width;
  // Without trimming, the space at a wrap stays on its line: "aaaa bbbb " is 10 characters and 60
  // px, against 9 and 54 px with it. The next line starts at offset 11 either way.
  if (!c.trim) d.data.flags.Exclude(xnflTrim);
  c.build(d);
  d.Format();
  EXPECT_EQ(Lines(d.data), c.lines);
}

// The numbers after a text pick its text style and paragraph style; a final true continues the
// paragraph of the item before. Centred: (60 - 18) / 2 = 21. Justified: "aa bb cc" takes 48 of 60
// px, and the 12 left over are shared by two gaps, hence sb6.
const BreakCase kBreakCases[] = {
    {"SpaceTrimmed", [](Doc& d) { d.Text("aaaa bbbb cccc"); }, 60, true,
     "0:1+9 @0,0 54x15 / 0:11+4 @0,15 24x15"},
    {"SpaceKeptWithoutTrim", [](Doc& d) { d.Text("aaaa bbbb cccc"); }, 60, false,
     "0:1+10 @0,0 60x15 / 0:11+4 @0,15 24x15"},
    {"WordWiderThanLineIsCut", [](Doc& d) { d.Text("abcdefghijklmno"); }, 60, true,
     "0:1+10 @0,0 60x15 / 0:11+5 @0,15 30x15"},
    {"WordMovesWholeToNextLine",
     [](Doc& d) {
       d.Text("aaaaaa");
       d.Text("bbbbbbb", 0, 0, true);
     },
     60, true, "0:1+6 @0,0 36x15 / 1:1+7 @0,15 42x15"},
    {"RunOfTwoSpacesAtAWrapLeavesNoEmptyLine",
     [](Doc& d) {
       // The nine letters end at 54 px, so only one of the two spaces would fit. Both are dropped
       // at the wrap and the next line starts at offset 3.
       d.Text("aaaaaaaaa");
       d.Text("  bbbbbbbbbb", 0, 0, true);
     },
     60, true, "0:1+9 @0,0 54x15 / 1:3+10 @0,15 60x15"},
    {"BoldRunJoinsLine",
     [](Doc& d) {
       d.Text("ab");
       d.Text("cd", 1, 0, true);
     },
     60, true, "0:1+2 @0,0 12x15 1:1+2 @12,0 14x15"},
    {"UnicodeBreaksAfterHyphen", [](Doc& d) { d.UText(u"aaaa-bbbbbb"); }, 60, true,
     "0:1+5 @0,0 30x15 / 0:6+6 @0,15 36x15"},
    {"AnsiDoesNotBreakAtHyphen", [](Doc& d) { d.Text("aaaa-bbbbbb"); }, 60, true,
     "0:1+10 @0,0 60x15 / 0:11+1 @0,15 6x15"},
    {"IdeographsBreakBetween", [](Doc& d) { d.UText(u"一二三四五六"); }, 60, true,
     "0:1+5 @0,0 60x15 / 0:6+1 @0,15 12x15"},
    {"OpeningParenthesisNotLeftAtLineEnd", [](Doc& d) { d.UText(u"aaa bb(cccc"); }, 42, true,
     "0:1+6 @0,0 36x15 / 0:7+5 @0,15 30x15"},
    {"OpeningParenthesisGoesWithSpaceBefore", [](Doc& d) { d.UText(u"aaa (cccc"); }, 30, true,
     "0:1+3 @0,0 18x15 / 0:5+5 @0,15 30x15"},
    {"IdeographKeepsClosingMark", [](Doc& d) { d.UText(u"一二三四五。"); }, 60, true,
     "0:1+4 @0,0 48x15 / 0:5+2 @0,15 24x15"},
    {"NoWrapParagraphStaysOnOneLine", [](Doc& d) { d.Text("aaaa bbbb cccc", 0, 4); }, 60, true,
     "0:1+14 @0,0 84x15"},
    {"ListMarkerAndHangingIndent",
     [](Doc& d) {
       // The marker fills the room from 4 to 24 and wrapped lines also start at 24. That leaves 36
       // px, enough for one 24 px word but not two.
       d.Marker();
       d.Text("aaaa bbbb cccc", 0, 0, true);
     },
     60, true, "0:0+0 @4,2 20x13 1:1+4 @24,0 24x15 / 1:6+4 @24,15 24x15 / 1:11+4 @24,30 24x15"},
    {"RightToLeftLineMirrored",
     [](Doc& d) {
       d.Text("aa", 0, 5);
       d.Text("bbb", 0, 5, true);
     },
     60, true, "0:1+2 @18,0 12x15 1:1+3 @0,0 18x15"},
    {"Centred", [](Doc& d) { d.Text("abc", 0, 1); }, 60, true, "0:1+3 @21,0 18x15"},
    {"RightAligned", [](Doc& d) { d.Text("abc", 0, 2); }, 60, true, "0:1+3 @42,0 18x15"},
    {"CentredWiderThanLineNotShiftedLeft", [](Doc& d) { d.Text("abcdefghijkl", 0, 1); }, 60, true,
     "0:1+10 @0,0 60x15 / 0:11+2 @24,15 12x15"},
    {"JustifiedSharesSpaceLastLineLeft", [](Doc& d) { d.Text("aa bb cc dd ee", 0, 3); }, 60, true,
     "0:1+2 @0,0 12x15 0:3+3 @12,0 24x15 sb6 0:6+3 @36,0 24x15 sb6 / 0:10+2 @0,15 12x15 "
     "0:12+3 @12,15 18x15"},
    {"IndentsAndSpacing",
     [](Doc& d) {
       // The first line starts at 10 + 12 = 22, later ones at 10. Item 1 is at 43: the first
       // paragraph ends at 4 + 30 = 34, then come 5 px after it and 4 before the next.
       d.Text("aaaa bbbb", 0, 6);
       d.Text("cc", 0, 6);
     },
     60, true, "0:1+4 @22,4 24x15 / 0:6+4 @10,19 24x15 / 1:1+2 @22,43 12x15"},
    {"EmptyTextItem",
     [](Doc& d) {
       d.Text("");
       d.Text("a");
     },
     60, true, "0:1+0 @0,0 0x15 / 1:1+1 @0,15 6x15"},
    {"InlineMarkerAfterTextStaysWhenItFits",
     [](Doc& d) {
       d.Text("ab");
       auto* m = d.Marker();
       m->SetSameAsPrev(true);
     },
     60, true, "0:1+2 @0,0 12x15 1:0+0 @12,2 20x13"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BreakingTest, ::testing::ValuesIn(kBreakCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(LineLayoutTest, ANewListMarkerStandsOnTheTextBaseline) {
  // Created as the editor and the loader create it, without an alignment
  // of the caller's.
  // Marker fonts smaller and larger than the text's: layout measures them.
  for (int size : {6, 18}) {
    Doc d;
    d.sheet.ListStyles.GetItem(0).Levels.GetItem(0).Font().size = size;
    auto* m = d.Marker();
    m->FDisplayString = "1.";
    d.Text("item", 0, 0, true);
    d.Format();
    ASSERT_EQ(d.data.DrawItems.Count(), 2);
    const TXNDrawLineInfo& marker = d.data.DrawItems[0];
    const TXNDrawLineInfo& text = d.data.DrawItems[1];
    // Layout may leave another font on the canvas; the text style is applied again so that Metrics
    // gives the text's ascent and not the marker's.
    d.sheet.ApplyStyle(d.canvas, 0, xnhaDefault, xnbdUnspecified);
    const int text_baseline = text.Top + d.canvas.Metrics().ascent;
    EXPECT_GT(m->FDescent, 0) << size;
    EXPECT_EQ(marker.Top + marker.Height - m->FDescent, text_baseline) << size;
  }
}

TEST(LineLayoutTest, ClusterNeverSplitAtLineEnd) {
  Doc d;
  d.data.width = 30;  // five characters
  // "abcd" then e + combining acute (zero width): the cut may not fall
  // between e and its mark.
  d.UText(u"abcde\u0301fg");
  d.Format();
  ASSERT_GE(d.data.DrawItems.Count(), 2);
  const TXNDrawLineInfo& first = d.data.DrawItems[0];
  // The second line starts where the first ends, so no unit is lost or repeated at the cut.
  EXPECT_EQ(first.Offs + first.Length, d.data.DrawItems[1].Offs);
  const int cut = first.Offs + first.Length - 1;  // 0-based unit starting line 2
  EXPECT_NE(cut, 5) << Lines(d.data);
}

TEST(LineLayoutTest, EmptyDocumentHasMarginsOnly) {
  Doc d;
  d.data.top_margin = 5;
  d.data.bottom_margin = 7;
  d.Format();
  EXPECT_EQ(d.data.DrawItems.Count(), 0);
  EXPECT_EQ(d.data.DocumentHeight, 12);
  EXPECT_EQ(d.data.area_height, 12);
}

TEST(LineLayoutTest, PercentLineSpacing) {
  for (int spacing : {100, 150}) {
    Doc d;
    d.sheet.ParaStyles[0].LineSpacing = spacing;
    d.data.width = 60;
    d.Text("aaaa bbbb cccc");
    d.Format();
    // Half of a 15 px line is 7.5, cut to 7. The last line gets it too, so the document is 30 + 14
    // = 44 px high.
    const int extra = spacing == 150 ? 7 : 0;
    EXPECT_EQ(d.data.DrawItems[0].ExtraSpaceBelow, extra);
    EXPECT_EQ(d.data.DrawItems[1].Top, 15 + extra);
    EXPECT_EQ(d.data.DocumentHeight, 30 + 2 * extra) << spacing;
  }
}

TEST(LineLayoutTest, RuleTakesItsOwnLine) {
  Doc d;
  d.Text("ab");
  d.data.AddItem("", std::make_unique<TXNBreakItemInfo>(&d.data));
  d.Text("cd");
  d.Format();
  EXPECT_EQ(Lines(d.data), "0:1+2 @0,0 12x15 / 1:0+0 @0,15 300x11 / 2:1+2 @0,26 12x15");
}

TEST(LineLayoutTest, MarginsAndDocumentSize) {
  Doc d;
  d.data.left_margin = 8;
  d.data.right_margin = 4;
  d.data.top_margin = 3;
  d.data.bottom_margin = 2;
  d.data.width = 72;  // 60 for text
  d.Text("aaaa bbbb cccc");
  d.Format();
  EXPECT_EQ(Lines(d.data), "0:1+9 @8,3 54x15 / 0:11+4 @8,18 24x15");
  EXPECT_EQ(d.data.TextWidth, 60);
  EXPECT_EQ(d.data.DocumentHeight, 3 + 30 + 2);
  EXPECT_EQ(d.data.area_width, 72);
  EXPECT_EQ(d.data.LastItemFormatted, 0);
}

TEST(LineLayoutTest, DeviceResolutionScalesSheetLengths) {
  Doc d;
  // Sheet lengths are in 96 dpi pixels and grow by 600 / 96 = 6.25: the indent of 22 gives 137.5,
  // rounded to 138, and 4 gives 25.
  d.canvas.SetResolutions({600, 600}, {96, 96});
  d.data.width = 3000;
  d.Text("ab", 0, 6);
  d.Format();
  // Left indent 10 + first indent 12 screen pixels at 600 dpi.
  EXPECT_EQ(d.data.DrawItems[0].Left, 138);
  // Space before 4 px.
  EXPECT_EQ(d.data.DrawItems[0].Top, 25);
  // Text is measured on the device itself: 9 pt is 75 px there.
  EXPECT_EQ(d.data.DrawItems[0].Width, 2 * 38);
}

TEST(LineLayoutTest, LinksGetRectangles) {
  Doc d;
  d.data.flags.Include(xnflUseJumps);
  d.data.width = 60;
  // "go " takes 18 px, which leaves 42: "link" fits there and "text here" wraps to the line at 15.
  // That is two rectangles but one link, so nJmps is 1.
  d.Text("go ");
  d.Text("link text here", 2, 0, true);
  d.Format();
  ASSERT_EQ(d.data.PointerState().Jumps.size(), 2u);  // the link wraps: two rectangles, one id
  EXPECT_EQ(d.data.PointerState().Jumps[0].id, d.data.PointerState().Jumps[1].id);
  EXPECT_EQ(d.data.PointerState().Jumps[0].l, 18);
  EXPECT_EQ(d.data.PointerState().Jumps[1].t, 15);
  EXPECT_EQ(d.data.GetItem(1)->FJumpID, 0);
  EXPECT_EQ(d.data.nJmps, 1);
}

TEST(LineLayoutTest, LinesAreCutFromOneMeasurement) {
  // However many lines a run wraps into, it is measured once.
  auto measures = [](const char* text) {
    Doc d;
    d.data.width = 60;
    d.Text(text);
    // Taken after the text is added, so the difference counts only what Format measures.
    const int before = d.canvas.MeasureCount();
    d.Format();
    return std::make_pair(d.data.DrawItems.Count(), d.canvas.MeasureCount() - before);
  };
  const auto one = measures("aaaa");
  const auto seven = measures("aaaa bbbb cccc dddd eeee ffff gggg");
  EXPECT_EQ(one.first, 1);
  EXPECT_EQ(seven.first, 4);
  EXPECT_EQ(seven.second, one.second);
}

TEST(LineLayoutTest, SkipFormattingAndReentry) {
  Doc d;
  d.Text("ab");
  // Until EndFormatting, Format returns without laying anything out, which is why the draw list
  // stays empty.
  d.data.StartFormatting();
  d.Format();
  EXPECT_EQ(d.data.DrawItems.Count(), 0);
  d.data.EndFormatting();
  d.Format();
  EXPECT_EQ(d.data.DrawItems.Count(), 1);
  EXPECT_FALSE(d.data.State.Contains(xnstSkipFormatting));
}

TEST(LineLayoutTest, ShowRectangleScrolls) {
  Doc d;
  d.data.height = 100;
  // The calls build on each other's scroll offset, so their order matters. Here 150 + 20 + 10 -
  // 100 = 80, with a step of 10.
  d.data.ShowRectangle(0, 150, 10, 20);  // below: bottom + step - height
  EXPECT_EQ(d.data.voffs, 80);
  d.data.ShowRectangle(0, 20, 10, 20);  // above
  EXPECT_EQ(d.data.voffs, 20);
  d.data.ShowRectangle(0, 30, 10, 300);  // taller than the window, top in view
  EXPECT_EQ(d.data.voffs, 20);
  d.data.ShowRectangle(400, 30, 10, 10);  // right of the window
  EXPECT_EQ(d.data.hoffs, 400 - 75);
}

TEST(LineLayoutTest, SubDocumentFlagsAndRefusals) {
  TXNDataList row(nullptr);
  struct Cell : TXNItemFormattedData {
    using TXNItemFormattedData::TXNItemFormattedData;
    int GetWidth() override { return 0; }
    int GetHeight() override { return 0; }
    TColor GetColor() override { return clNone; }
  } cell(&row);
  EXPECT_TRUE(cell.GetFlags().Contains(xnflTrim));
  EXPECT_TRUE(cell.GetFlags().Contains(xnflMouseXYAlwaysCorrect));
  EXPECT_THROW(cell.SetFlags({}), EXnVellumError);
  EXPECT_EQ(cell.GetLeftMargin(), 0);
  // The list was made with a null parent, so the search for the root ends at the cell itself.
  EXPECT_EQ(cell.GetRootData(), &cell);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST(ResizeFormatTest, SameWidthLaysNothingOutButKeepsTheScroll) {
  layout_testing::Doc d;
  d.data.width = 60;
  for (int i = 0; i < 6; ++i) d.Text("aaaa bbbb cccc");
  d.Format();
  d.data.voffs = 35;  // 5 px into the third line
  const int measures = d.canvas.MeasureCount();
  const std::string before = layout_testing::Lines(d.data);
  d.data.Format_(true, false, false, 0, nullptr, false, false);
  // An unchanged count shows that the lines were kept, not measured again with the same result.
  EXPECT_EQ(d.canvas.MeasureCount(), measures);
  EXPECT_EQ(layout_testing::Lines(d.data), before);
  EXPECT_EQ(d.data.voffs, 35);
  EXPECT_FALSE(d.data.State.Contains(xnstResizing));
}

TEST(ResizeFormatTest, NewWidthKeepsTheTopItemInView) {
  layout_testing::Doc d;
  d.data.width = 60;
  for (int i = 0; i < 6; ++i) d.Text("aaaa bbbb cccc");
  d.Format();
  // The anchor is the item two screen lines above the top (its lines are
  // painted too): item 1 here, 33 px above the top.
  d.data.voffs = 2 * 30 + 3;
  d.data.width = 120;  // each item now on one line
  d.data.Format_(true, false, false, 0, nullptr, false, false);
  EXPECT_EQ(d.data.DrawItems.Count(), 6);
  // Item 1 stood at 30 and the view at 63, 33 px further down. With one line per item it stands at
  // 15, and keeping that distance gives 48.
  EXPECT_EQ(d.data.voffs, 15 + 33);
}

}  // namespace
}  // namespace lumen
