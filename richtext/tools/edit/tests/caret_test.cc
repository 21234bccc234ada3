/*
 * Checks where the caret lands after cursor keys and direct placement, and which state follows it.
 * Apart from the empty-document test, the tests build a small EditDoc, lay it out with Format,
 * place the caret with SetCaretToItem and read it back as an item number and an offset. Offsets
 * count from 1, so an item of n units has the positions 1 to n + 1. Key movements come from one
 * table run through CursorKeys. The other tests look at the CharEnds positions of the caret line,
 * the current text style, the selected text and the active item.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "richtext/tools/testing/edit_fixture.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

using edit_testing::EditDoc;

std::pair<int, int> Caret(TXNEditXNData& d) { return {d.GetCurItemNo(), d.GetOffsetInCurItem()}; }

// Nothing is added and Format is not called, so asking for the caret item is what has to bring the
// empty text item into being. That query must stay ahead of the count, which is read as its
// result. The new item takes its class from FCurHtmlStyle, which is why "lead" is set first.
TEST(PrepareForEdit, EmptyDocumentGetsOneEmptyTextItemWithTheCaret) {
  EditDoc d;
  d.data.FCurHtmlStyle.FStyleClassName = "lead";
  EXPECT_EQ(d.data.GetCurItemNo(), 0);
  ASSERT_EQ(d.data.GetItemCount(), 1);
  EXPECT_EQ(d.data.GetItemStyle(0), 0);
  EXPECT_EQ(d.data.GetItemText(0), "");
  EXPECT_EQ(d.data.GetItemFieldStyle(0).FStyleClassName, "lead");
  // Even an empty item has one caret position, offset 1.
  EXPECT_EQ(d.data.GetOffsetInCurItem(), 1);
  EXPECT_GT(d.data.CaretHeight, 0);
}

enum Key { Home, CtrlHome, End, CtrlEnd, Left, CtrlLeft, Right, CtrlRight, Up, Down, PgUp, PgDn };

// Hands the key to its handler and returns the handler's answer, which the table compares with
// edge. For Left and Right the first flag extends the selection and the second moves by words;
// Home and End take the Ctrl flag alone.
bool Press(TXNEditXNData& d, Key k) {
  switch (k) {
    case Home: return d.OnHomePress(false);
    case CtrlHome: return d.OnHomePress(true);
    case End: return d.OnEndPress(false);
    case CtrlEnd: return d.OnEndPress(true);
    case Left: return d.OnLeftPress(false, false);
    case CtrlLeft: return d.OnLeftPress(false, true);
    case Right: return d.OnRightPress(false, false);
    case CtrlRight: return d.OnRightPress(false, true);
    case Up: return d.OnUpPress(false, false);
    case Down: return d.OnDownPress(false, false);
    case PgUp: return d.OnPgUpPress();
    case PgDn: return d.OnPgDownPress();
  }
  // Reached just for a value that is not one of the enumerators; it gives the function a result on
  // that path too.
  return false;
}

void TwoWords(EditDoc& d) { d.Text("ab cd"); }
// Text without the final true starts a new paragraph, so these are items 0 and 1 on separate
// lines.
void TwoLines(EditDoc& d) {
  d.Text("abcdef");
  d.Text("xyz");
}
// The marker takes an item number of its own: "one" is item 0, the marker 1 and "two" 2. The final
// true keeps "two" on the marker's line.
void MarkerLine(EditDoc& d) {
  d.Text("one");
  d.Marker();
  d.Text("two", 0, 0, true);
}
// Here the marker is item 0, so the first place for the caret is in item 1.
void MarkerFirst(EditDoc& d) {
  d.Marker();
  d.Text("two", 0, 0, true);
  d.Text("three");
}
// Two items of different text styles on one line. The end of the first, {0, 3}, and the start of
// the second, {1, 1}, are the same place, and the caret is expected to use the first name for it.
void SharedBoundary(EditDoc& d) {
  d.Text("ab");
  d.Text("cd", 1, 0, true);
}
// "a", a character outside the basic plane (two units), "b".
void Pair(EditDoc& d) { d.UText(u"a\U0001F600b"); }
// The pair fills offsets 1 and 2 of the second item, so the position after it is {1, 3}, and Right
// from {0, 3} must reach that in one step.
void PairStartsNextItem(EditDoc& d) {
  d.Text("ab");
  d.UText(u"\U0001F600c", 1, 0, true);
}
// Direction belongs to the sheet's text style, so the text has to be added with style 1 for the
// setting to reach it.
void RightToLeftPair(EditDoc& d) {
  d.sheet.TextStyles[1].BiDiMode = xnbdRightToLeft;
  d.UText(u"a\U0001F600b", 1, 5);
}
// Thirty lines leave PgDn room to go from item 0 to item 8 without meeting the end of the
// document.
void ManyLines(EditDoc& d) {
  for (int i = 0; i < 30; ++i) d.Text("line");
}

struct KeyCase {
  const char* name;
  std::function<void(EditDoc&)> build;
  std::pair<int, int> from;
  Key key;
  std::pair<int, int> to;
  // Expected answer of the key handler. It is true when the caret has nowhere further to go, and
  // also for Ctrl+Home and Ctrl+End when they did move it, as from {1, 3} to {0, 1}. PgUp that
  // ends at the document start still expects false.
  bool edge;
};

// In "ab cd" offset 1 is before "a", 4 before "c" and 6 after "d", so Ctrl+Left from 6 stops at 4
// and then at 1. In Pair the surrogate halves lie between offsets 2 and 4, so a single step covers
// both.
const KeyCase kKeyCases[] = {
    {"CtrlLeftStopsAtSecondWord", TwoWords, {0, 6}, CtrlLeft, {0, 4}, false},
    {"CtrlLeftFromSecondWordToFirst", TwoWords, {0, 4}, CtrlLeft, {0, 1}, false},
    {"CtrlRightStopsAtSecondWord", TwoWords, {0, 1}, CtrlRight, {0, 4}, false},
    {"CtrlRightToTheEnd", TwoWords, {0, 4}, CtrlRight, {0, 6}, false},
    {"LeftAtDocumentStartIsEdge", TwoWords, {0, 1}, Left, {0, 1}, true},
    {"RightAtDocumentEndIsEdge", TwoWords, {0, 6}, Right, {0, 6}, true},
    {"CtrlRightAtDocumentEndIsEdge", TwoWords, {0, 6}, CtrlRight, {0, 6}, true},
    {"HomeEndOfLine", TwoWords, {0, 3}, End, {0, 6}, false},
    {"Home", TwoWords, {0, 3}, Home, {0, 1}, false},
    {"CtrlHomeReportsEdge", TwoLines, {1, 3}, CtrlHome, {0, 1}, true},
    {"CtrlEndReportsEdge", TwoLines, {0, 2}, CtrlEnd, {1, 4}, true},
    {"LeftFromLineStartToPreviousLineEnd", TwoLines, {1, 1}, Left, {0, 7}, false},
    {"RightFromLineEndToNextLineStart", TwoLines, {0, 7}, Right, {1, 1}, false},
    {"DownKeepsColumn", TwoLines, {0, 3}, Down, {1, 3}, false},
    {"UpKeepsColumn", TwoLines, {1, 3}, Up, {0, 3}, false},
    {"UpOnFirstLineIsEdge", TwoLines, {0, 3}, Up, {0, 3}, true},
    {"DownOnLastLineIsEdge", TwoLines, {1, 2}, Down, {1, 2}, true},
    {"HomeOnMarkerLineStopsAfterMarker", MarkerLine, {2, 3}, Home, {2, 1}, false},
    {"LeftFromMarkerLineToPreviousLineEnd", MarkerLine, {2, 1}, Left, {0, 4}, false},
    {"RightFromLineEndSkipsMarker", MarkerLine, {0, 4}, Right, {2, 1}, false},
    {"DownIntoMarkerLine", MarkerLine, {0, 1}, Down, {2, 1}, false},
    {"UpFromBelowSkipsMarker", MarkerFirst, {2, 1}, Up, {1, 1}, false},
    {"UpOnFirstMarkerLineIsEdge", MarkerFirst, {1, 2}, Up, {1, 2}, true},
    {"CtrlHomeOnMarkerLine", MarkerFirst, {2, 3}, CtrlHome, {1, 1}, true},
    {"SharedBoundaryRightEntersNextItem", SharedBoundary, {0, 3}, Right, {1, 2}, false},
    {"SharedBoundaryLeftLeavesNextItem", SharedBoundary, {1, 2}, Left, {0, 3}, false},
    {"RightStepsOverASurrogatePair", Pair, {0, 2}, Right, {0, 4}, false},
    {"LeftStepsOverASurrogatePair", Pair, {0, 4}, Left, {0, 2}, false},
    {"RightOverAPairThatStartsTheNextItem", PairStartsNextItem, {0, 3}, Right, {1, 3}, false},
    {"LeftOverAPairThatStartsTheNextItem", PairStartsNextItem, {1, 3}, Left, {0, 3}, false},
    {"RightToLeftTextStepsOverAPair", RightToLeftPair, {0, 2}, Right, {0, 4}, false},
    {"RightToLeftTextStepsBackOverAPair", RightToLeftPair, {0, 4}, Left, {0, 2}, false},
    {"PgDnTwoThirdsOfTheView", ManyLines, {0, 1}, PgDn, {8, 1}, false},
    {"PgUpAtTopEndsWithCtrlHome", ManyLines, {3, 3}, PgUp, {0, 1}, false},
};

class CursorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CursorKeys, MoveTheCaret) {
  const KeyCase& c = GetParam();
  EditDoc d;
  c.build(d);
  d.Format();
  d.data.SetCaretToItem(c.from.first, c.from.second);
  // Placement can adjust the offset asked for, so the start is checked before the key is pressed;
  // otherwise a wrong start could pass for a wrong move.
  ASSERT_EQ(Caret(d.data), c.from);
  EXPECT_EQ(Press(d.data, c.key), c.edge);
  EXPECT_EQ(Caret(d.data), c.to);
}

// GoogleTest wants parameter names that are unique and made of letters, digits or underscores, so
// a new row needs such a name.
INSTANTIATE_TEST_SUITE_P(Cases, CursorKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(CaretLine, BoundaryOfTwoDrawItemsIsOnePosition) {
  EditDoc d;
  SharedBoundary(d);
  d.Format();
  d.data.SetCaretToItem(0, 1);
  // ab|cd: 3 positions for "ab", then 2 more for "cd".
  ASSERT_EQ(d.data.CharEnds.size(), 5u);
  // The shared boundary is listed once, under the earlier draw item. Its X is the 5 at which the
  // line starts plus two characters of 6, which makes 17; the next entry already lies after "c".
  EXPECT_EQ(d.data.CharEnds[2].DrawItemNo, 0);
  EXPECT_EQ(d.data.CharEnds[2].X, 5 + 12);
  EXPECT_EQ(d.data.CharEnds[3].DrawItemNo, 1);
}

TEST(CaretLine, RightToLeftTextHasOnePositionPerBoundary) {
  EditDoc d;
  d.sheet.TextStyles[1].BiDiMode = xnbdRightToLeft;
  d.Text("abc", 1, 5);
  d.Format();
  d.data.SetCaretToItem(0, 1);
  ASSERT_EQ(d.data.CharEnds.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(d.data.CharEnds[k].Offset, k + 1);
    EXPECT_EQ(d.data.CharEnds[k].MoveRightTo, 0);
  }
  // Right follows the order of the text even when it runs right to left: three presses give
  // offsets 2, 3 and 4, and the fourth finds the end and answers true.
  for (int offs = 2; offs <= 4; ++offs) {
    EXPECT_FALSE(d.data.OnRightPress(false, false));
    EXPECT_EQ(Caret(d.data), std::make_pair(0, offs));
  }
  EXPECT_TRUE(d.data.OnRightPress(false, false));
}

TEST(CaretLine, NoPositionInsideASurrogatePair) {
  for (auto build : {Pair, RightToLeftPair}) {
    EditDoc d;
    build(d);
    d.Format();
    d.data.SetCaretToItem(0, 1);
    // a|pair|b: boundaries before a, after a, after the pair, after b.
    ASSERT_EQ(d.data.CharEnds.size(), 4u);
    for (const TXNCharPos& p : d.data.CharEnds) EXPECT_NE(p.Offset, 3);
    // Offset 3 would split the pair, so the caret goes back to 2, before the pair, and not on to
    // 4.
    d.data.SetCaretToItem(0, 3);  // asked for between the halves
    EXPECT_EQ(Caret(d.data), std::make_pair(0, 2));
  }
}

TEST(CaretLine, InvalidCaretIndexResetsAndRaises) {
  EditDoc d;
  TwoLines(d);
  d.Format();
  d.data.SetCaretToItem(1, 2);
  // No line of this document has such a position. Besides raising, ChangeCaret must leave a usable
  // caret behind, at the start of the document, or later calls would meet the same bad index.
  d.data.CaretOffs = 100000;
  EXPECT_THROW(d.data.ChangeCaret(false, false, false, false), EXnVellumError);
  EXPECT_EQ(Caret(d.data), std::make_pair(0, 1));
}

TEST(CaretStyle, FollowsCaretItemExceptDoNotAutoSwitch) {
  EditDoc d;
  d.sheet.TextStyles[1].Protection.Include(xnprDoNotAutoSwitch);
  d.Text("plain", 2);
  d.Text("kept", 1);
  d.Format();
  d.data.SetCaretToItem(0, 2);
  EXPECT_EQ(d.data.FCurTextStyleNo, 2);
  d.data.SetCaretToItem(1, 2);
  // The caret did move into item 1, as the next check shows, but style 1 is marked
  // xnprDoNotAutoSwitch, so style 2 from the earlier item stays current.
  EXPECT_EQ(d.data.FCurTextStyleNo, 2);
  EXPECT_EQ(d.data.GetCurItemNo(), 1);
}

TEST(ShiftSelection, ExtendsFromTheCaret) {
  EditDoc d;
  TwoWords(d);
  d.Format();
  d.data.SetCaretToItem(0, 2);
  // The bracket is opened and closed around each key, so the selection has to grow across brackets
  // instead of starting again. From offset 2 three steps take in "b", the space and "c".
  for (int i = 0; i < 3; ++i) {
    d.data.StartShiftMoving();
    d.data.OnRightPress(true, false);
    d.data.EndShiftMoving();
  }
  EXPECT_EQ(d.data.GetSelText(false), "b c");
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// The caret marks the item under it: a link is drawn hot as under the
// mouse, a field that shows an active state becomes the active item, and
// both are dropped when the caret leaves.
TEST(ChangeCaret, LinkUnderTheCaretIsHotAndAFieldIsActive) {
  EditDoc d;
  d.Text("see ");
  TCustomXNItemInfo* link = d.Text("link", 2, 0, true);
  d.Text(" text", 0, 0, true);
  auto field = std::make_unique<TXnDBImageInfo>(&d.data);
  field->Image = CanvasImage(20, 10, clBlue);
  // Puts the field on the same line as the text. It becomes item 3, after "see ", the link and "
  // text".
  field->SetSameAsPrev(true);
  TCustomXNItemInfo* pic = d.data.AddItem("", std::move(field));
  d.Format();

  d.data.SetCaretToItem(1, 3);
  EXPECT_TRUE(d.data.State.Contains(xnstDrawHover));
  EXPECT_EQ(d.data.PointerState().LastJumpMovedAbove, link->FJumpID);
  EXPECT_EQ(d.data.FActiveItem, nullptr);

  // Goes straight from the link to the field, so one caret change must both drop the hot link and
  // make the field active.
  d.data.SetCaretToItem(3, 1);
  EXPECT_FALSE(d.data.State.Contains(xnstDrawHover));
  EXPECT_EQ(d.data.PointerState().LastJumpMovedAbove, -1);
  EXPECT_EQ(d.data.FActiveItem, pic);

  d.data.SetCaretToItem(0, 2);
  EXPECT_EQ(d.data.FActiveItem, nullptr);
  EXPECT_FALSE(d.data.State.Contains(xnstDrawHover));
}

}  // namespace
}  // namespace lumen
