/*
 * Tests how items travel between the document and undo records, and how an item's own pending
 * group is folded in before a new sequence. LoggingData collects the document's notifications, and
 * Tracked logs its own moves and can act, or fail, when asked to finalize. The move tests delete
 * or replace items, then undo and redo, checking that the same objects return and that list
 * numbering follows. The finalize tests call BeginUndoSequence and check which item is asked, in
 * what order groups appear, and what remains after an exception.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "richtext/tools/testing/edit_fixture.h"

namespace lumen {
namespace {

using edit_testing::EditDoc;
using edit_testing::EditData;

// The document's item notifications, as "action:text-of-the-item".
class LoggingData : public EditData {
 public:
  using EditData::EditData;
  void ItemAction(TXNItemAction Action, TCustomXNItemInfo* Item, std::string& Text, TCustomXNData* XNData) override {
    (void)Item, (void)XNData;
    // Text-modifying notices are left out so that the expected logs hold just the remaining
    // actions.
    if (Action != xniaTextModifying) actions.push_back(std::to_string(Action) + ":" + Text);
  }
  TCustomXNItemInfo* GetChosenItem() override { return chosen; }
  std::vector<std::string> actions;
  TCustomXNItemInfo* chosen = nullptr;
};

// An item that keeps a group of its own (as a table keeps its cell
// editor's) and reports how it moves between document and undo records.
class Tracked : public TXNTextItemInfo {
 public:
  explicit Tracked(TCustomXNData* XNData) : TXNTextItemInfo(XNData) { FItemParaState = xnipsStart; }
  void MovingToUndoList(int ItemNo, TCustomXNData* XNData, TXNUndoInfo* Container) override {
    TXNTextItemInfo::MovingToUndoList(ItemNo, XNData, Container);
    moves.push_back("to " + std::to_string(ItemNo));
    // Kept as a plain pointer, so a test can compare it with the record in the undo list.
    container = Container;
  }
  void MovingFromUndoList(int ItemNo, TCustomXNData*) override { moves.push_back("from " + std::to_string(ItemNo)); }
  void FinalizeUndoGroup() override {
    // Counted before the throw, so failed calls show up in the total too.
    ++finalized;
    if (fail) throw std::runtime_error("cell editor failed");
    // Without a document the call is merely counted, which is all the tests that choose between
    // items need.
    if (!doc) return;
    // Folding its own group in opens sequences of the document's.
    doc->BeginUndoSequence(xnutModifyItem, true);
    doc->Do_ChangeText(0, "folded");
  }
  std::vector<std::string> moves;
  TXNUndoInfo* container = nullptr;
  int finalized = 0;
  bool fail = false;
  TXNEditXNData* doc = nullptr;
};

using Doc = layout_testing::DocT<LoggingData>;

// "a" / tracked "b" / "c".
Tracked* Build(Doc& d) {
  d.Text("a");
  // The document owns the item; the returned pointer stays usable while the item sits in the
  // document or in a record.
  auto* t = static_cast<Tracked*>(d.data.AddItem("b", std::make_unique<Tracked>(&d.data)));
  d.Text("c");
  d.Format();
  // Notices from building the document are dropped, so a test sees its own alone.
  d.data.actions.clear();
  return t;
}

TEST(UndoMoves, DeletedItemMovesIntoItsRecordAndBack) {
  Doc d;
  Tracked* t = Build(d);
  d.data.BeginUndoSequence(xnutDelete, true);
  bool fr = false;
  d.data.Do_DeleteItem(1, fr);
  // Undoing maps items to lines through the layout, so the layout has to match the document first.
  d.Format();  // as the editor does after every change
  EXPECT_EQ(t->moves, (std::vector<std::string>{"to 1"}));
  EXPECT_EQ(t->container, d.data.UndoList[0].Get(0));
  // One notice is expected, with an empty text after the action number.
  EXPECT_EQ(d.data.actions, (std::vector<std::string>{"3:"}));
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(t->moves, (std::vector<std::string>{"to 1", "from 1"}));
  d.data.RedoList.Redo(d.data);
  // Redoing puts the item into a new record, so it reports the move a second time.
  EXPECT_EQ(t->moves.back(), "to 1");
}

TEST(UndoMoves, DeletedRangeMovesIntoItsRecordAndBack) {
  Doc d;
  Tracked* t = Build(d);
  d.data.BeginUndoSequence(xnutDelete, true);
  bool fr = false;
  // Items 1 and 2 go into a single record, the first of the group.
  d.data.Do_DeleteItems(1, 2, fr);
  d.Format();
  EXPECT_EQ(t->moves, (std::vector<std::string>{"to 1"}));
  EXPECT_EQ(t->container, d.data.UndoList[0].Get(0));
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(t->moves.back(), "from 1");
  // The same object comes back, not a copy.
  EXPECT_EQ(d.data.GetItem(1), t);
}

TEST(UndoMoves, ReplacedItemMovesIntoTheRecordOnlyWhenRecording) {
  for (bool recording : {true, false}) {
    SCOPED_TRACE(recording);
    Doc d;
    Tracked* t = Build(d);
    // A limit of 0 makes the list refuse new groups, so the replaced item has no record to move
    // into.
    if (!recording) d.data.UndoList.Limit = 0;
    d.data.BeginUndoSequence(xnutModifyItem, true);
    d.data.FPartialSelectedItem = t;
    auto fresh = std::make_unique<TXNTextItemInfo>(&d.data);
    TCustomXNItemInfo* raw = fresh.get();
    d.data.Do_ModifyItem(1, "new", std::move(fresh));
    EXPECT_EQ(d.data.GetItemText(1), "new");
    // The partial selection must pass to the replacement, since the old item has left the
    // document.
    EXPECT_EQ(d.data.FPartialSelectedItem, raw);
    if (recording) {
      // t may be read here because its record keeps it alive; in the other branch it is already
      // destroyed.
      EXPECT_EQ(t->moves, (std::vector<std::string>{"to 1"}));
      EXPECT_EQ(d.data.actions.front(), "3:");
    } else {
      // Freed at once: the document hears of its destruction, not a move.
      EXPECT_EQ(d.data.actions.front(), "2:b");
    }
  }
}

// 0 "intro" / 1 marker 2 "one" / 3 marker 4 "two" / 5 marker 6 "three",
// one numbered list.
std::vector<TXNMarkerItemInfo*> ThreeNumbered(EditDoc& d) {
  d.sheet.ListStyles.GetItem(0).Levels.GetItem(0).ListType = xnlstDecimal;
  d.Text("intro");
  std::vector<TXNMarkerItemInfo*> m;
  for (const char* s : {"one", "two", "three"}) {
    m.push_back(d.Marker());
    d.Text(s, 0, 0, true);
  }
  // Markers are registered in document order, and the format that follows works out their
  // counters.
  for (int i = 0; i < d.data.GetItemCount(); ++i) d.data.AddMarkerInList(i);
  d.Format();
  return m;
}

TEST(UndoMoves, MarkerInARecordLeavesTheNumberingUntilItReturns) {
  EditDoc d;
  std::vector<TXNMarkerItemInfo*> m = ThreeNumbered(d);
  ASSERT_EQ(m[2]->FCounter, 3);
  d.data.BeginUndoSequence(xnutDelete, true);
  bool fr = false;
  // Removes the second marker with its text, so the third paragraph counts as 2 until the undo
  // brings the marker back.
  d.data.Do_DeleteItems(3, 4, fr);
  d.Format();
  EXPECT_EQ(m[2]->FCounter, 2);
  EXPECT_EQ(d.data.GetMarkers(false)->Count(), 2);
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(d.data.GetMarkers(false)->Count(), 3);
  // The returned marker must regain its old place in the list, between the other two, and not land
  // at the end.
  EXPECT_EQ(m[1]->GetIndexInList(d.data.GetMarkers(false)), 1);
  EXPECT_EQ(m[2]->FCounter, 3);
  d.data.RedoList.Redo(d.data);
  EXPECT_EQ(m[2]->FCounter, 2);
}

TEST(UndoMoves, LastMarkerInARecordEmptiesTheList) {
  EditDoc d;
  std::vector<TXNMarkerItemInfo*> m = ThreeNumbered(d);
  d.data.BeginUndoSequence(xnutDelete, true);
  bool fr = false;
  // Takes out the three numbered paragraphs and leaves "intro".
  d.data.Do_DeleteItems(1, 6, fr);
  d.Format();
  // Without markers the list object is gone, so undoing has to create it again before the markers
  // can join it.
  EXPECT_EQ(d.data.GetMarkers(false), nullptr);
  d.data.UndoList.Undo(d.data);
  ASSERT_NE(d.data.GetMarkers(false), nullptr);
  EXPECT_EQ(d.data.GetMarkers(false)->Count(), 3);
  EXPECT_EQ(m[2]->FCounter, 3);
}

// --- Finalizing an item's own group before a new sequence ---

TEST(FinalizeUndo, ItemsOwnGroupGoesInBeforeTheNewGroup) {
  Doc d;
  Tracked* t = Build(d);
  t->doc = &d.data;
  d.data.FPartialSelectedItem = t;
  // Asks the partially selected item to finalize first. Its folded change becomes group 0, and the
  // insert group opens after it as group 1.
  d.data.BeginUndoSequence(xnutInsert, true);
  d.data.Do_ChangeText(2, "typed");
  EXPECT_EQ(t->finalized, 1);  // its own sequence did not finalize again
  ASSERT_EQ(d.data.UndoList.Count(), 2);
  // The order matters for undoing, which takes the last group first: the new edit is undone before
  // the item's earlier changes.
  EXPECT_EQ(d.data.UndoList[0].UndoType, xnutModifyItem);
  EXPECT_EQ(d.data.UndoList[1].UndoType, xnutInsert);
  EXPECT_FALSE(d.data.State.Contains(xnstFinalizingUndo));
}

TEST(FinalizeUndo, WhichItemIsAsked) {
  struct Case {
    const char* name;
    bool partial, chosen, allow;
    int partial_count, chosen_count;
  } cases[] = {
      {"PartiallySelected", true, false, true, 1, 0},
      {"ChosenWhenNothingIsPartiallySelected", false, true, true, 0, 1},
      {"PartiallySelectedFirst", true, true, true, 1, 0},
      {"NotWhenFinalizingIsNotAllowed", true, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    Build(d);
    // These two stand outside the document and have no doc set, so finalizing them opens no group.
    Tracked partial(&d.data), chosen(&d.data);
    if (c.partial) d.data.FPartialSelectedItem = &partial;
    if (c.chosen) d.data.chosen = &chosen;
    d.data.BeginUndoSequence(xnutInsert, c.allow);
    EXPECT_EQ(partial.finalized, c.partial_count);
    EXPECT_EQ(chosen.finalized, c.chosen_count);
    EXPECT_EQ(d.data.UndoDest, udUndo);
  }
}

TEST(FinalizeUndo, FailureClearsTheFlagAndOpensNoGroup) {
  Doc d;
  Tracked* t = Build(d);
  t->fail = true;
  d.data.FPartialSelectedItem = t;
  EXPECT_THROW(d.data.BeginUndoSequence(xnutInsert, true), std::runtime_error);
  // The flag must be cleared even when the item throws, or later sequences would take finalizing
  // to be still under way.
  EXPECT_FALSE(d.data.State.Contains(xnstFinalizingUndo));
  EXPECT_EQ(d.data.UndoList.Count(), 0);
  t->fail = false;
  d.data.BeginUndoSequence(xnutInsert, true);
  // The second call reaches the item again, which shows that the failure left nothing blocking it.
  EXPECT_EQ(t->finalized, 2);
}

}  // namespace
}  // namespace lumen
