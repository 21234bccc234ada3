/*
 * Checks how points on a formatted view map to text positions, and what selection, events and
 * search results follow from mouse and search input. The tests build a small document, format it
 * on a canvas with fixed character widths, so that x positions can be worked out by hand, and only
 * then send points or searches, because hit tests need the placed lines. Offsets are 1-based caret
 * positions: k characters into a run is offset k + 1.
 */
#include <gtest/gtest.h>

#include <random>

#include "richtext/layout/testing/layout_fixture.h"

namespace lumen {
namespace {

using layout_testing::Doc;

// A host that records the events a view would receive.
class Recorder : public layout_testing::HostData {
 public:
  using HostData::HostData;
  bool IsAssignedJump() override { return true; }
  bool IsAssignedXNDblClick() override { return true; }
  void DoJump(int id) override { jumps.push_back(id); }
  void DoXNDblClick(const std::string& w, int) override { words.push_back(w); }
  void DoSelect() override { ++selects; }
  std::vector<int> jumps;
  std::vector<std::string> words;
  int selects = 0;
};

// The fixture's sheet and surface with the recording host.
struct RecDoc {
  // The data gets the addresses of sheet and canvas, so both are declared before it: it is then
  // built last and destroyed first.
  RecDoc() : data(&sheet) {
    layout_testing::SetUpSheet(sheet);
    data.SetCanvas(&canvas);
    data.SetFlags(TXNFlags{xnflTrim, xnflUseJumps});
  }
  TCustomXNItemInfo* Text(std::string text, int style = 0, int para = 0, bool joins = false) {
    return layout_testing::AddText(data, std::move(text), style, para, joins);
  }
  void Format() { data.Format(false); }
  TXNRStyle sheet;
  FixedMetricsCanvas canvas;
  Recorder data;
};

std::string Selected(TCustomXNFormattedData& d) { return d.GetSelText(false); }

// Characters are 6 px wide and lines 15 px high on the fixed surface.
TEST(HitTest, SelectionPositionsOnOneLine) {
  Doc d;
  d.Text("Hello world");
  d.Format();
  // Caret boundaries lie at 0, 6, 12 and so on, and the nearest wins. x 4 is 2 px from 6 but 4 px
  // from 0, so offset 2; x 9 is 3 px from both 6 and 12, and the tie goes left. The eleven
  // characters end at 66, offset 12. A point outside snaps to the line unless strict is set, which
  // gives -1.
  struct Case {
    const char* name;
    int x, y, strict;
    int no, offs;
  } cases[] = {
      {"left edge", 0, 5, 0, 0, 1},
      {"just right of start", 2, 5, 0, 0, 1},
      {"nearer the second boundary", 4, 5, 0, 0, 2},
      {"exact midpoint goes to the first", 9, 5, 0, 0, 2},
      {"after the last character", 66, 5, 0, 0, 12},
      {"far right of the line", 290, 5, 0, 0, 12},
      {"below the document: last line", 40, 300, 0, 0, 8},
      {"strict, outside the run", 200, 5, 1, -1, -1},
  };
  for (const Case& c : cases) {
    int no, offs;
    d.data.FindDrawItemForSel(c.x, c.y, no, offs, c.strict != 0);
    EXPECT_EQ(no, c.no) << c.name;
    EXPECT_EQ(offs, c.offs) << c.name;
  }
  EXPECT_EQ(d.data.FindDrawItemAtPos(3, 3), 0);
  EXPECT_EQ(d.data.FindDrawItemAtPos(3, 200), -1);
  EXPECT_EQ(d.data.FindDrawItemAtPos(200, 3), -1);
}

// Every caret boundary of a wrapped multi-paragraph document, hit at its own
// x on its own line, gives itself back.
TEST(HitTest, EveryBoundaryRoundTrips) {
  Doc d;
  std::mt19937 rng(7);
  for (int p = 0; p < 20; ++p) {
    std::string s;
    const int words = std::uniform_int_distribution<int>(1, 15)(rng);
    for (int w = 0; w < words; ++w) {
      if (w) s += ' ';
      s.append(std::uniform_int_distribution<int>(1, 8)(rng), static_cast<char>('a' + p));
    }
    d.Text(s, p % 2);
  }
  d.data.width = 120;
  d.Format();
  int checked = 0;
  for (int i = 0; i < d.data.DrawItems.Count(); ++i) {
    const TXNDrawLineInfo& l = d.data.DrawItems[i];
    const int cw = d.data.GetItemStyle(l.ItemNo) == 1 ? 7 : 6;
    for (int k = 0; k <= l.Length; ++k) {
      int no, offs;
      d.data.FindDrawItemForSel(l.Left + k * cw, l.Top + 1, no, offs, true);
      if (k == l.Length) break;  // the right edge belongs to the next run
      // The offset counts from the start of this wrapped line, not of the item, so k characters in
      // give k + 1 on a continuation line too.
      ASSERT_EQ(no, i) << "line " << i << " k " << k;
      ASSERT_EQ(offs, k + 1) << "line " << i << " k " << k;
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
}

// x 20 is 2 px into the bold run, nearest its start. x 33 is 15 px into it, nearer to 14 than to
// 21, so offset 3. y 20 is on the second line, which covers 15 to 30, and x 13 is nearest to 12,
// again offset 3.
TEST(HitTest, ClicksOnTwoRunsAndLinesPickTheRightRun) {
  Doc d;
  d.Text("abc");
  d.Text("DEF", 1, 0, true);  // bold: 7 px characters, starts at x 18
  d.Text("second line");
  d.Format();
  int no, offs;
  d.data.FindDrawItemForSel(20, 5, no, offs, false);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(offs, 1);
  d.data.FindDrawItemForSel(33, 5, no, offs, false);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(offs, 3);
  d.data.FindDrawItemForSel(13, 20, no, offs, false);
  EXPECT_EQ(no, 2);
  EXPECT_EQ(offs, 3);
}

// x 12 is two characters in, offset 3; x 25 on the second line is nearest to 24, offset 5. The
// selection therefore runs from item 0 offset 3 to item 1 offset 5, with CR LF between the
// paragraphs in the text.
TEST(Selection, DragSelectsAndSelectAllCoversTheDocument) {
  RecDoc d;
  d.Text("Hello world");
  d.Text("Second para");
  d.Format();
  const TXNShiftState left{ssLeft};
  d.data.MouseDown(mbLeft, left, 12, 5);  // before "llo"
  EXPECT_TRUE(d.data.State.Contains(xnstMakingSelection));
  d.data.MouseMove(left, 25, 20);  // second paragraph, before "nd"
  d.data.MouseUp(mbLeft, {}, 25, 20);
  EXPECT_FALSE(d.data.State.Contains(xnstMakingSelection));
  EXPECT_EQ(Selected(d.data), "llo world\r\nSeco");
  int sn, so, en, eo;
  d.data.GetSelectionBounds(sn, so, en, eo, true);
  EXPECT_EQ((std::vector<int>{sn, so, en, eo}), (std::vector<int>{0, 3, 1, 5}));

  // Dragging backwards gives the same text, normalised.
  d.data.MouseDown(mbLeft, left, 25, 20);
  // The start is now the later position, item 1 offset 5, and the end the earlier one. The shift
  // press further down relies on this: it keeps that start, and so selects "nd para" and nothing
  // of the first paragraph.
  d.data.MouseMove(left, 12, 5);
  d.data.MouseUp(mbLeft, {}, 12, 5);
  EXPECT_EQ(Selected(d.data), "llo world\r\nSeco");

  // Shift extends from the existing start.
  d.data.MouseDown(mbLeft, TXNShiftState{ssLeft, ssShift}, 66, 20);
  d.data.MouseUp(mbLeft, {}, 66, 20);
  EXPECT_EQ(Selected(d.data), "nd para");

  d.data.SelectAll();
  EXPECT_EQ(Selected(d.data), "Hello world\r\nSecond para");
}

TEST(Selection, ClickWithoutDragLeavesNoSelection) {
  RecDoc d;
  d.Text("Hello world");
  d.Format();
  d.data.MouseDown(mbLeft, TXNShiftState{ssLeft}, 12, 5);
  d.data.MouseUp(mbLeft, {}, 12, 5);
  EXPECT_FALSE(d.data.SelectionExists(true));
  EXPECT_EQ(d.data.FSelStartNo, -1) << "an empty selection is reset";
  EXPECT_EQ(Selected(d.data), "");
}

// x 62 falls on the "w" of "world", which covers 60 to 90.
TEST(Selection, DoubleClickSelectsAWordButNotADelimiter) {
  RecDoc d;
  d.Text("Hello big world");
  d.Format();
  d.data.DblClick(62, 5);  // inside "world"
  EXPECT_EQ(Selected(d.data), "world");
  ASSERT_EQ(d.data.words.size(), 1u);
  EXPECT_EQ(d.data.words[0], "world");
  EXPECT_TRUE(d.data.State.Contains(xnstIgnoreNextMouseDown));
  // The second press of the double click does not restart the selection.
  d.data.MouseDown(mbLeft, TXNShiftState{ssLeft}, 62, 5);
  d.data.MouseUp(mbLeft, {}, 62, 5);
  EXPECT_EQ(Selected(d.data), "world");

  d.data.DblClick(31, 5);  // the space after "Hello" (x 30..36)
  // The event is raised for a delimiter too, with an empty word, and the earlier selection of
  // "world" is dropped.
  EXPECT_EQ(d.data.words.back(), "");
  EXPECT_FALSE(d.data.SelectionExists(false));
}

TEST(Links, ClickOnALinkJumpsWithItsIdAndADragDoesNot) {
  RecDoc d;
  d.Text("go to ");
  d.Text("first", 2, 0, true);
  d.Text(" or ", 0, 0, true);
  d.Text("second", 2, 0, true);
  // Link ids count up from this number in document order, so the two links get 100 and 101.
  d.data.FFirstJumpNo = 100;
  d.Format();
  ASSERT_EQ(d.data.PointerState().Jumps.size(), 2u) << layout_testing::Lines(d.data);
  const TXNShiftState left{ssLeft};
  const int secondX = (6 + 5 + 4) * 6 + 3;
  d.data.MouseMove({}, secondX, 5);
  // This is an index into Jumps, not the id: it is 1 here, while DoJump receives 101.
  EXPECT_EQ(d.data.PointerState().LastJumpMovedAbove, 1);
  EXPECT_TRUE(d.data.State.Contains(xnstDrawHover));
  d.data.MouseDown(mbLeft, left, secondX, 5);
  d.data.MouseUp(mbLeft, {}, secondX, 5);
  EXPECT_EQ(d.data.jumps, (std::vector<int>{101}));

  d.data.MouseDown(mbLeft, left, 40, 5);
  d.data.MouseUp(mbLeft, {}, 40, 5);
  EXPECT_EQ(d.data.jumps, (std::vector<int>{101, 100}));

  // Pressing on one link and selecting away from it is no jump.
  d.data.MouseDown(mbLeft, left, 40, 5);
  d.data.MouseMove(left, 5, 5);
  d.data.MouseUp(mbLeft, {}, 5, 5);
  EXPECT_EQ(d.data.jumps.size(), 2u);

  d.data.MouseMove({}, 5, 5);
  EXPECT_EQ(d.data.PointerState().LastJumpMovedAbove, -1);
  EXPECT_FALSE(d.data.State.Contains(xnstDrawHover));
}

// Each step goes on from the selection left by the one before, so the rows cannot be reordered. In
// the first item the whole words start at 5 and 13; the "ab" inside "xab" at 10 is passed over. A
// downward hit has its end behind it, an upward hit in front of it, and the search continues from
// that end. After the downward hit 1 to 3, going up therefore meets the same word again, as 3 to
// 1. A miss leaves the selection alone.
TEST(Search, WholeWordDirectionsAndRepeats) {
  RecDoc d;
  d.Text("abc ab, xab ab");
  d.Text("Ab end");
  d.Format();
  struct Step {
    const char* name;
    bool down, match_case, whole;
    const char* what;
    bool found;
    int item, start, end;  // selection as item positions after the step
  } steps[] = {
      {"first whole ab skips abc", true, false, true, "ab", true, 0, 5, 7},
      {"repeat finds the next", true, false, true, "ab", true, 0, 13, 15},
      {"case-insensitive into the next item", true, false, true, "ab", true, 1, 1, 3},
      {"no more below", true, false, true, "ab", false, 1, 1, 3},
      {"up from a downward hit finds it again", false, false, true, "ab", true, 1, 3, 1},
      {"up from there", false, false, true, "ab", true, 0, 15, 13},
      {"up again", false, false, true, "ab", true, 0, 7, 5},
      {"up: not inside abc", false, false, true, "ab", false, 0, 7, 5},
      {"without whole word abc counts", false, false, false, "ab", true, 0, 3, 1},
      {"match case misses AB", true, true, false, "AB", false, 0, 3, 1},
      {"match case finds Ab", true, true, false, "Ab", true, 1, 1, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(d.data.SearchText(s.down, s.match_case, s.whole, s.what), s.found) << s.name;
    int sn, so, en, eo;
    // With false the bounds keep the direction of the selection, so an upward hit has its start
    // after its end.
    d.data.GetSelectionBounds(sn, so, en, eo, false);
    EXPECT_EQ(sn, s.item) << s.name;
    EXPECT_EQ(en, s.item) << s.name;
    EXPECT_EQ(so, s.start) << s.name;
    EXPECT_EQ(eo, s.end) << s.name;
  }
  EXPECT_FALSE(d.data.SearchText(true, false, false, ""));
}

TEST(Search, UnicodeItemsMatchThroughTheCodePage) {
  Doc d;
  d.UText(u"x \u4E00 yes");
  d.Format();
  ASSERT_TRUE(d.data.SearchText(true, false, true, "YES"));
  int sn, so, en, eo;
  d.data.GetSelectionBounds(sn, so, en, eo, true);
  EXPECT_EQ(so, 5);
  EXPECT_EQ(eo, 8);
  // The ideograph is at position 3, above the hit on "yes". With that selection still in place, a
  // downward search would start behind it.
  d.data.Deselect(false);
  EXPECT_TRUE(d.data.SearchText(true, false, false, "?")) << "unmappable characters compare as ?";
}

}  // namespace
}  // namespace lumen
