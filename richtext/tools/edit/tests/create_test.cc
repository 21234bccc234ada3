/*
 * Checks how text and marker items are created and inserted, and how much of the layout is redone
 * after a change. The undo tests take State, open a group with BeginUndoSequence, insert, and
 * expect the same State after Undo. The layout tests change text and then read DrawItems,
 * DocumentWidth or the caret, which shows whether the touched paragraph or the whole document was
 * laid out again.
 */
#include <gtest/gtest.h>

#include "richtext/model/marker_item.h"
#include "richtext/tools/testing/edit_fixture.h"

namespace lumen {
namespace {

using edit_testing::EditDoc;
using edit_testing::State;

TEST(CreateTextItem, FieldStyleFormTakesSheetsCssTableAndLineState) {
  EditDoc d;
  d.sheet.CurrentCssTabId = 7;
  TXnFieldStyle style;
  style.FStyleClassName = "c";
  auto joined = d.data.CreateTextItem(style, true, false);
  // The call writes the sheet's current table into the style the caller passed, so the same
  // variable carries 7 into the two calls below.
  EXPECT_EQ(style.FStyleTabId, 7);
  EXPECT_EQ(joined->FFieldStyle.FStyleClassName, "c");
  EXPECT_TRUE(joined->GetSameAsPrev());
  // The two flags choose the state: joined to the line before gives xnipsMiddle, a line break
  // gives xnipsBR, and neither gives xnipsStart.
  EXPECT_EQ(joined->FItemParaState, xnipsMiddle);
  EXPECT_EQ(d.data.CreateTextItem(style, false, true)->FItemParaState, xnipsBR);
  EXPECT_EQ(d.data.CreateTextItem(style, false, false)->FItemParaState, xnipsStart);
}

TEST(CreateTextItem, NumberFormFollowsTheTextStylesEncoding) {
  EditDoc d;
  d.sheet.TextStyles[1].Unicode = true;
  // The arguments are tag 5, paragraph style 2 and text style 1, then the two line flags. Style 1
  // was just made Unicode; style 0, used at the end, was not.
  auto u = d.data.CreateTextItem(5, 2, 1, false, true);
  EXPECT_TRUE(u->FItemOptions.Contains(xnioUnicode));
  EXPECT_TRUE(u->GetBR());
  EXPECT_EQ(u->FTag, 5);
  EXPECT_EQ(u->FParaNo, 2);
  EXPECT_FALSE(d.data.CreateTextItem(0, 0, 0, false, false)->FItemOptions.Contains(xnioUnicode));
}

TEST(InsString, InsertsRecordedAndUndoes) {
  EditDoc d;
  d.Text("one");
  d.Text("two");
  d.Format();
  const std::string before = State(d.data);
  // The group has to be open before the insertion for its record to have a place to go.
  d.data.BeginUndoSequence(xnutInsert, true);
  TXnFieldStyle style;
  bool fr = true;
  d.data.InsString("mid", 1, style, false, false, fr);
  d.Format();
  EXPECT_EQ(d.data.GetItemText(1), "mid");
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(State(d.data), before);
}

TEST(ReplicateMarker, CopiesTheParagraphsMarkerContinuingItsNumbers) {
  EditDoc d;
  TXNMarkerItemInfo* m = d.Marker();
  // Set on the source so that the copy's cleared flag shows: a copy that kept it would restart the
  // numbering.
  m->FReset = true;
  d.Text("one", 0, 0, true);
  d.Text("plain");
  d.Format();
  const std::string before = State(d.data);
  bool fr = true;
  // Both refusals are expected answers, not errors: item -1 does not exist, and item 2, "plain",
  // stands in a paragraph without a marker.
  EXPECT_FALSE(d.data.ReplicateMarker(-1, 0, fr, true));
  EXPECT_FALSE(d.data.ReplicateMarker(2, 3, fr, true));
  d.data.BeginUndoSequence(xnutInsert, true);
  // Item 1 is in the marker's paragraph, and the copy goes in at 2, ahead of "plain", so three
  // items become four.
  ASSERT_TRUE(d.data.ReplicateMarker(1, 2, fr, true));
  auto* copy = dynamic_cast<TXNMarkerItemInfo*>(d.data.GetItem(2));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->FReset);
  EXPECT_EQ(d.data.GetItemCount(), 4);
  d.Format();
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(State(d.data), before);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST(Reformat, TouchedParagraphOnlyOrWholeDocumentByWidth) {
  edit_testing::EditDoc d;
  d.Text("ab");
  d.Text("cd");
  d.Format();
  // Offset 3 is the end of "ab", so the text becomes "abxyz" with length 5. It still fits one line
  // of 15, and the second paragraph keeps its place right below.
  d.data.Do_InsertSubstring(0, 3, "xyz");
  d.data.Reformat_(false, 0, 0, 0);
  EXPECT_EQ(d.data.DrawItems[0].Length, 5);
  EXPECT_EQ(d.data.DrawItems[1].Top, d.data.DrawItems[0].Top + 15);
  // A no-wrap paragraph wider than the window changes the document width.
  d.data.GetItem(1)->FParaNo = 4;
  d.data.Do_ChangeText(1, std::string(80, 'w'));
  d.data.Reformat_(true, 1, 1, 0);
  // Eighty characters of 6 need 480 for the text alone, so this is a lower bound.
  EXPECT_GE(d.data.DocumentWidth, 80 * 6);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST(ItemModify, ReformatsTheItemAndKeepsTheCaret) {
  edit_testing::EditDoc d;
  d.Text("ab");
  d.Text("cd");
  d.Format();
  d.data.SetCaretToItem(1, 2);
  int data = 0;
  // The same variable must go to the matching EndItemModify, with the change made between the two
  // calls. The caret is in the other item, so its position has to survive the new layout of item
  // 0.
  d.data.BeginItemModify(0, data);
  d.data.SetItemText(0, "abcdef");
  d.data.EndItemModify(0, data);
  EXPECT_EQ(d.data.DrawItems[0].Length, 6);
  EXPECT_EQ(d.data.GetCurItemNo(), 1);
  EXPECT_EQ(d.data.GetOffsetInCurItem(), 2);
  // Wider than the window in a no-wrap paragraph: the whole document.
  d.data.GetItem(0)->FParaNo = 4;
  d.data.BeginItemModify(0, data);
  d.data.SetItemText(0, std::string(70, 'w'));
  d.data.EndItemModify(0, data);
  EXPECT_GE(d.data.DocumentWidth, 70 * 6);
  EXPECT_EQ(d.data.GetOffsetInCurItem(), 2);
}

}  // namespace
}  // namespace lumen
