/*
 * Checks that a change to list markers lays out again the later paragraphs whose numbers may have
 * changed width. One call finds the numbered lists of an item range and the marker to count from;
 * the updates lay out the lines that depend on them and leave a reformat record in the open undo
 * group. The tests compare that partial layout, as text, with a full Format() and follow the
 * record through undo and redo. BeginUndoSequence comes before each update, since the record goes
 * into the group it opens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "richtext/tools/testing/edit_fixture.h"

namespace lumen {
namespace {

using edit_testing::EditDoc;
using layout_testing::Lines;

// 0 "intro" / 1 marker 2 "one" / 3 marker 4 "two" / 5 "plain" /
// 6 marker 7 "three" / 8 bullet marker 9 "dot". Lists 0 numbered, 1 bullets.
void NumberedList(EditDoc& d) {
  d.sheet.ListStyles.GetItem(0).Levels.GetItem(0).ListType = xnlstDecimal;
  TXNListLevel& bullet = d.sheet.ListStyles.Add().Levels.Add();
  bullet.LeftIndent = 24;
  d.Text("intro");
  for (const char* s : {"one", "two"}) {
    d.Marker();
    d.Text(s, 0, 0, true);
  }
  d.Text("plain");
  d.Marker();
  d.Text("three", 0, 0, true);
  d.Marker(0, 1);
  d.Text("dot", 0, 0, true);
  d.Format();
}

// last_marker_index counts the document's markers, so items 1, 3, 6 and 8 are 0 to 3, and -1 means
// none. first_item_no is the last item of the range once widened to whole paragraphs.
struct PrepareCase {
  const char* name;
  int start, end;
  bool for_deletion;
  bool has_list;
  std::vector<int> lists;
  int last_marker_index, first_item_no;
};

// For example, deletion over 4 to 7 widens to 3 to 7, whose first marker has index 1; that marker
// is going away, so counting starts from the one before it, index 0. Without deletion the last
// numbered marker of the range is taken.
const PrepareCase kPrepareCases[] = {
    {"OneNumberedParagraph", 2, 2, false, true, {0}, 0, 2},
    {"LastMarkerOfTheRange", 1, 4, false, true, {0}, 1, 4},
    {"DeletionCountsFromBeforeTheFirst", 1, 4, true, true, {0}, -1, 4},
    {"DeletionOfALaterMarker", 4, 7, true, true, {0}, 0, 7},
    {"BulletsHaveNoVariableWidth", 8, 9, false, true, {}, -1, 9},
    {"PlainTextWidensToItsParagraph", 5, 5, false, true, {}, -1, 5},
    {"EndClampedToTheDocument", 6, 99, false, true, {0}, 2, 9},
    {"NegativeStartLooksAtNothing", -1, 3, false, false, {}, 7, 7},
};

class PrepareMarkers : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareMarkers, FindsListsAndTheMarkerToCountFrom) {
  const PrepareCase& c = GetParam();
  EditDoc d;
  NumberedList(d);
  std::unique_ptr<TXnIntegerList> lists;
  int last = 7, first = 7;  // untouched when nothing is looked at
  d.data.PrepareForUpdateRangeAfterMarkers(c.start, c.end, lists, last, first, c.for_deletion);
  // A null list means the range was not looked at; an empty one means it was, but holds no
  // numbered list, as with the bullets.
  ASSERT_EQ(lists != nullptr, c.has_list);
  if (lists) {
    EXPECT_EQ(lists->Items(), c.lists);
  }
  EXPECT_EQ(last, c.last_marker_index);
  EXPECT_EQ(first, c.first_item_no);
}

// The case name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PrepareMarkers, ::testing::ValuesIn(kPrepareCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(PrepareMarkers, NothingWithoutAMarkerList) {
  EditDoc d;
  d.Text("plain");
  d.Format();
  // Starts out non-null so that the null afterwards shows the call cleared it.
  std::unique_ptr<TXnIntegerList> lists = std::make_unique<TXnIntegerList>();
  int last = 0, first = 0;
  d.data.PrepareForUpdateRangeAfterMarkers(0, 0, lists, last, first, false);
  EXPECT_EQ(lists, nullptr);
}

// Null unless the undo list holds exactly one group with exactly one record, of the reformat kind,
// so a stray extra record also fails the caller. The list keeps ownership.
TXNUndoReformateRange* OnlyReformatRecord(TXNEditXNData& d) {
  if (d.UndoList.Count() != 1 || d.UndoList[0].Count() != 1) return nullptr;
  return dynamic_cast<TXNUndoReformateRange*>(d.UndoList[0].Get(0));
}

TEST(UpdateRangeAfterMarkers, RelaysLaterParagraphsOfTheListAsAFullLayoutWould) {
  EditDoc d;
  NumberedList(d);
  // The later markers' numbers grew wider than their room, as after a
  // renumbering: their lines are stale until laid out again.
  for (int i : {3, 6}) static_cast<TXNMarkerItemInfo*>(d.data.GetItem(i))->FDisplayString = "10000.";
  const std::string stale = Lines(d.data);
  d.data.BeginUndoSequence(xnutList, false);
  d.data.UpdateRangeAfterMarkers(1, 2);
  const std::string partial = Lines(d.data);
  // Without this difference the comparison with the full layout below would pass even if nothing
  // had been laid out again.
  EXPECT_NE(partial, stale);
  TXNUndoReformateRange* r = OnlyReformatRecord(d.data);
  ASSERT_NE(r, nullptr);
  int first = 0, last = 0, offs = 0;
  // The record holds draw-line numbers, not item numbers. It should run from the first line of
  // item 3, the next marker of the list, to the line where item 7, the list's last text, ends.
  d.data.Item2FirstDrawItem(3, first);
  d.data.Item2DrawItem(7, d.data.GetOffsAfterItem(7), last, offs);
  EXPECT_EQ(r->ItemNo, first);
  EXPECT_EQ(r->LastAffectedItemNo, last);
  EXPECT_FALSE(r->SuperReformat);
  d.Format();
  EXPECT_EQ(partial, Lines(d.data));
}

TEST(UpdateRangeAfterMarkers, NothingWhenNoNumberedListFollows) {
  struct Case {
    const char* name;
    int start, end;
  } cases[] = {{"LastMarkerOfItsList", 6, 7}, {"BulletsOnly", 8, 9}, {"NoMarkerInRange", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditDoc d;
    NumberedList(d);
    d.data.BeginUndoSequence(xnutList, false);
    d.data.UpdateRangeAfterMarkers(c.start, c.end);
    // The group opened above exists but stays empty, so undoing it would lay out nothing.
    EXPECT_EQ(d.data.UndoList[0].Count(), 0);
  }
}

TEST(UpdateAfterMarkers, ListOutsideThisDocumentLaysOutTheWholePage) {
  EditDoc d;
  NumberedList(d);
  // The stale markers all lie before item 8, where the search starts, so a layout from there
  // onwards could not match the full one.
  for (int i : {1, 3, 6}) static_cast<TXNMarkerItemInfo*>(d.data.GetItem(i))->FDisplayString = "10000.";
  const std::string stale = Lines(d.data);
  d.data.BeginUndoSequence(xnutList, false);
  // The list's last marker lies before the place searched from.
  d.data.UpdateAfterMarkers(8, -1, 0, nullptr);
  TXNUndoReformateRange* r = OnlyReformatRecord(d.data);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->SuperReformat);
  // A whole-page request names no line, hence -1.
  EXPECT_EQ(r->ItemNo, -1);
  const std::string relaid = Lines(d.data);
  EXPECT_NE(relaid, stale);
  d.Format();
  EXPECT_EQ(relaid, Lines(d.data));
}

TEST(UpdateAfterMarkers, UndoRelaysTheItemsOfTheRecordedLines) {
  EditDoc d;
  NumberedList(d);
  // A wrapped first paragraph puts draw-line numbers ahead of item numbers.
  d.data.SetItemText(0, std::string(30, 'w') + " " + std::string(30, 'w') + " " + std::string(30, 'w'));
  d.Format();
  d.data.BeginUndoSequence(xnutList, false);
  d.data.UpdateRangeAfterMarkers(1, 2);
  TXNUndoReformateRange* r = OnlyReformatRecord(d.data);
  ASSERT_NE(r, nullptr);
  // Were the line number still 3, mistaking it for an item number would go unnoticed.
  ASSERT_GT(r->ItemNo, 3);
  int start = -1, end = -1;
  // Turns the recorded lines back into items: the marker at 3 to the text at 7, whatever the
  // wrapping above them.
  r->SetItemsRange(start, end, d.data);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 7);
}

TEST(UpdateAfterMarkers, ReformatRequestTravelsBetweenUndoAndRedo) {
  EditDoc d;
  NumberedList(d);
  d.data.BeginUndoSequence(xnutList, false);
  d.data.UpdateRangeAfterMarkers(1, 2);
  ASSERT_NE(OnlyReformatRecord(d.data), nullptr);
  // Keeps the number rather than the pointer, because undo takes the record's group off the undo
  // list.
  const int first = OnlyReformatRecord(d.data)->ItemNo;
  d.data.UndoList.Undo(d.data);
  ASSERT_EQ(d.data.RedoList.Count(), 1);
  auto* back = dynamic_cast<TXNUndoReformateRange*>(d.data.RedoList[0].Get(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ItemNo, first);
  d.data.RedoList.Redo(d.data);
  ASSERT_NE(OnlyReformatRecord(d.data), nullptr);
  EXPECT_EQ(OnlyReformatRecord(d.data)->ItemNo, first);
}

}  // namespace
}  // namespace lumen
