/*
 * Checks that integer properties of an item, or of a part inside it, can be changed, undone and
 * redone with both values and layout coming back. The tests open an undo group, call
 * Do_ModifyItemIntProperty or Do_ModifyItemIntProperties with a record class, and compare the
 * Values string and the text from Lines. The box helps by logging the names set and by counting in
 * before and after how often a change was opened and closed; the two counts have to match even
 * when a setter throws. The last tests cover terminator records around several changes and a whole
 * undo list held as one record.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "richtext/tools/testing/edit_fixture.h"

namespace lumen {
namespace {

using edit_testing::Box;
using edit_testing::EditDoc;
using layout_testing::Lines;

// A part of an item with a property of its own (as a table cell).
class Part : public TXNIntPropertyObject {
 public:
  int GetIntProperty(std::string_view Name) const override {
    if (Name != "Span") throw EXnPropertyError("Property " + std::string(Name) + " does not exist");
    return span;
  }
  void SetIntProperty(std::string_view Name, int Value) override {
    // Called for its name check, with the result dropped: an unknown name throws here, before span
    // is touched.
    GetIntProperty(Name);
    span = Value;
  }
  int span = 1;
};

// "text" then the box on the next line.
struct BoxDoc {
  // The box is item 1, the number passed in the property calls below; item 0 is plain text.
  BoxDoc() {
    d.Text("text");
    box = edit_testing::AddBox(d.data);
    d.Format();
  }
  // One string for the box and the part together, so a change to the wrong one shows as well. An
  // untouched document gives "20x10 c0 s1".
  std::string Values() const {
    return std::to_string(box->Width) + "x" + std::to_string(box->Height) + " c" + std::to_string(box->Color) +
           " s" + std::to_string(part.span);
  }
  EditDoc d;
  Box* box = nullptr;
  // Undo and redo records point at this object as their SubObject, so it has to stay alive and in
  // place while they are used.
  Part part;
};

// The record class must fit the call: kOne for a single property, kMany for a list. Giving kMany
// to the single form raises EXnVellumError.
const TXNUndoModifyItemPropsClass kOne = &XNUndoClass<TXNUndoModifyItemIntProperty>;
const TXNUndoModifyItemPropsClass kMany = &XNUndoClass<TXNUndoModifyItemIntProperties>;

struct PropCase {
  const char* name;
  std::function<void(BoxDoc&)> change;
  // What Values must return after the change, and again after undo and redo.
  std::string done;
};

const PropCase kPropCases[] = {
    {"ItemWidth",
     [](BoxDoc& b) { EXPECT_NE(b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Width", 80, true, true, kOne), nullptr); },
     "80x10 c0 s1"},
    {"WiderThanTheDocument",
     [](BoxDoc& b) { b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Width", 900, true, true, kOne); },
     "900x10 c0 s1"},
    {"ColourOnly",
     [](BoxDoc& b) { b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Color", 7, false, false, kOne); },
     "20x10 c7 s1"},
    {"PartOfTheItem",
     [](BoxDoc& b) { b.d.data.Do_ModifyItemIntProperty(1, &b.part, "Span", 3, false, false, kOne); },
     "20x10 c0 s3"},
    {"SeveralInOneRecord",
     [](BoxDoc& b) {
       auto* r = b.d.data.Do_ModifyItemIntProperties(1, nullptr, {{"Width", 60}, {"Height", 30}, {"Color", 2}},
                                                     true, true, kMany);
       // A failed ASSERT leaves just this lambda; the test body that called it goes on.
       ASSERT_NE(r, nullptr);
       EXPECT_EQ(r->PropList.size(), 3u);
     },
     "60x30 c2 s1"},
    {"OnlyChangedOnesRecorded",
     [](BoxDoc& b) {
       auto* r = b.d.data.Do_ModifyItemIntProperties(1, nullptr, {{"Width", 20}, {"Color", 4}}, true, true, kMany);
       ASSERT_NE(r, nullptr);
       // Width is already 20, so it is left out of the record. The entry for Color holds the old
       // value 0, which undo needs, and not the new 4.
       EXPECT_EQ(r->PropList, (TXNIntPropList{{"Color", 0}}));
     },
     "20x10 c4 s1"},
    {"SeveralSeparateRecords",
     [](BoxDoc& b) {
       // Three records in one group: a single Undo has to take Width from 50 through 40 back to 20
       // and the part's Span from 2 to 1.
       b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Width", 40, true, true, kOne);
       b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Width", 50, true, true, kOne);
       b.d.data.Do_ModifyItemIntProperty(1, &b.part, "Span", 2, false, false, kOne);
     },
     "50x10 c0 s2"},
};

class ItemProperty : public ::testing::TestWithParam<PropCase> {};

TEST_P(ItemProperty, DoUndoRedo) {
  const PropCase& c = GetParam();
  BoxDoc b;
  const std::string values = b.Values(), lines = Lines(b.d.data);
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  c.change(b);
  EXPECT_EQ(b.Values(), c.done);
  EXPECT_EQ(b.box->before, b.box->after);
  // A full layout gives the reference that the redo's own layout is compared with further down.
  b.d.Format();
  const std::string done_lines = Lines(b.d.data);
  b.d.data.UndoList.Undo(b.d.data);
  EXPECT_EQ(b.Values(), values);
  EXPECT_EQ(Lines(b.d.data), lines);  // the undo re-laid what it changed
  // However many records the change made, they were one undo group and must come back as one redo
  // group.
  ASSERT_EQ(b.d.data.RedoList.Count(), 1);
  b.d.data.RedoList.Redo(b.d.data);
  EXPECT_EQ(b.Values(), c.done);
  EXPECT_EQ(Lines(b.d.data), done_lines);
  EXPECT_EQ(b.box->before, b.box->after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemProperty, ::testing::ValuesIn(kPropCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ItemProperty, UnchangedValuesRecordNothing) {
  BoxDoc b;
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  EXPECT_EQ(b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Width", 20, true, true, kOne), nullptr);
  EXPECT_EQ(b.d.data.Do_ModifyItemIntProperties(1, nullptr, {{"Width", 20}, {"Color", 0}}, true, true, kMany),
            nullptr);
  EXPECT_EQ(b.d.data.UndoList[0].Count(), 0);
  // The log is filled by the setter, so an empty one shows that equal values are not even set
  // again.
  EXPECT_TRUE(b.box->log.empty());
}

TEST(ItemProperty, WithoutRecordingSetsAndAnswersNull) {
  BoxDoc b;
  // With no room for groups nothing is recorded, yet the values are still set. A null answer
  // therefore means that there is no record, not that nothing changed.
  b.d.data.UndoList.Limit = 0;
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  EXPECT_EQ(b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Width", 33, true, true, kOne), nullptr);
  EXPECT_EQ(b.d.data.Do_ModifyItemIntProperties(1, nullptr, {{"Color", 3}}, false, false, kMany), nullptr);
  EXPECT_EQ(b.Values(), "33x10 c3 s1");
}

TEST(ItemProperty, SetFromTheLastEntryAndUndoneInReverse) {
  BoxDoc b;
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  b.d.data.Do_ModifyItemIntProperties(1, nullptr, {{"Width", 30}, {"Height", 40}, {"Color", 5}}, true, true, kMany);
  // The list is worked from its last entry to its first, and undo runs the other way. Anyone
  // changing one direction has to change the other, or properties that depend on each other would
  // not be put back in reverse.
  EXPECT_EQ(b.box->log, (std::vector<std::string>{"Color", "Height", "Width"}));
  b.box->log.clear();
  b.d.data.UndoList.Undo(b.d.data);
  EXPECT_EQ(b.box->log, (std::vector<std::string>{"Width", "Height", "Color"}));
  // One opening for the change and one for the undo.
  EXPECT_EQ(b.box->before, 2);
  EXPECT_EQ(b.box->after, 2);
}

TEST(ItemProperty, UnknownNameOrNoPropertiesRaises) {
  BoxDoc b;
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  EXPECT_THROW(b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Colour", 1, false, false, kOne), EXnPropertyError);
  // With a sub-object given, names are looked up there: the box has a Width but the part knows
  // just Span.
  EXPECT_THROW(b.d.data.Do_ModifyItemIntProperties(1, &b.part, {{"Width", 1}}, false, false, kMany),
               EXnPropertyError);
  // A plain text item publishes nothing.
  EXPECT_THROW(b.d.data.Do_ModifyItemIntProperty(0, nullptr, "Width", 1, false, false, kOne), EXnPropertyError);
  EXPECT_EQ(b.box->before, b.box->after);
  // A refused name must not leave a record in the group, since undo would then try to set it.
  EXPECT_EQ(b.d.data.UndoList[0].Count(), 0);
}

TEST(ItemProperty, FailingSetterClosesTheBracketAndKeepsWhatWasSetUndoable) {
  BoxDoc b;
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  // The name is known here but its setter throws, so the exception is the setter's own and not
  // EXnPropertyError. The change was already opened, and it must still be closed.
  EXPECT_THROW(b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Broken", 1, false, false, kOne), std::runtime_error);
  EXPECT_EQ(b.box->before, 1);
  EXPECT_EQ(b.box->after, 1);
  // Entries are set from the last, so Color becomes 9 before Broken throws. That value stays, and
  // its record must remain in the group for the undo below to restore 0.
  EXPECT_THROW(b.d.data.Do_ModifyItemIntProperties(1, nullptr, {{"Broken", 1}, {"Color", 9}}, false, false, kMany),
               std::runtime_error);
  EXPECT_EQ(b.box->before, 2);
  EXPECT_EQ(b.box->after, 2);
  EXPECT_EQ(b.box->Color, 9);
  b.d.data.UndoList.Undo(b.d.data);
  EXPECT_EQ(b.box->Color, 0);
}

// A record class of its own with a field that the opposite record must
// carry (as a cell record carries its row and column).
class CellRecord : public TXNUndoModifyItemIntProperty {
 public:
  // Decides the class of the record made for the other direction, which SetOppositeUndoInfoProps
  // then fills in.
  TXNUndoModifyItemPropsClass GetOppositeClass() const override { return &XNUndoClass<CellRecord>; }
  void SetOppositeUndoInfoProps(TXNUndoModifyItemProps* UndoInfo) override {
    // The cast relies on GetOppositeClass naming CellRecord, so the two overrides have to be
    // changed together.
    static_cast<CellRecord*>(UndoInfo)->Row = Row;
  }
  int Row = -1;
};

TEST(ItemProperty, OppositeRecordIsOfTheRecordsClassWithItsFields) {
  BoxDoc b;
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  auto* r = b.d.data.Do_ModifyItemIntProperty(1, &b.part, "Span", 4, false, false, &XNUndoClass<CellRecord>);
  ASSERT_NE(dynamic_cast<CellRecord*>(r), nullptr);
  // Row is filled in after the record has joined the list; the returned pointer is still the
  // list's own record, so undo sees the 6.
  static_cast<CellRecord*>(r)->Row = 6;
  b.d.data.UndoList.Undo(b.d.data);
  auto* back = dynamic_cast<CellRecord*>(b.d.data.RedoList[0].Get(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Row, 6);
  // The redo record holds the value that was in force before the undo, 4, while Span itself went
  // back to 1.
  EXPECT_EQ(back->Value, 4);
  EXPECT_EQ(back->SubObject, &b.part);
  // A class of the wrong kind for the primitive is refused.
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  // The list class does not fit the single-property call, so it raises instead of making a record
  // that could not hold the value properly.
  EXPECT_THROW(b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Color", 1, false, false, kMany), EXnVellumError);
}

// --- Brackets around changes inside an item ---

TEST(ItemModifyTerminator, BracketsTurnOverBetweenUndoAndRedo) {
  BoxDoc b;
  const std::string lines = Lines(b.d.data);
  b.d.data.BeginUndoSequence(xnutModifyItem, true);
  b.d.data.Do_ItemModifyTerminator(1, true);
  b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Width", 900, true, true, kOne);
  b.d.data.Do_ModifyItemIntProperty(1, nullptr, "Height", 50, true, false, kOne);
  b.d.data.Do_ItemModifyTerminator(1, false);
  b.d.Format();
  const std::string wide = Lines(b.d.data);
  ASSERT_NE(wide, lines);
  // The two terminators and the two property changes.
  ASSERT_EQ(b.d.data.UndoList[0].Count(), 4);
  b.d.data.UndoList.Undo(b.d.data);
  EXPECT_EQ(Lines(b.d.data), lines);
  const TXNUndoInfos& redo = b.d.data.RedoList[0];
  ASSERT_EQ(redo.Count(), 4);
  // Answers 1 for an opening terminator, 0 for a closing one and -1 for another kind of record, so
  // a property record in a terminator's place fails the checks too.
  auto opening = [](const TXNUndoInfo* r) {
    auto* t = dynamic_cast<const TXNUndoModifyItemTerminator*>(r);
    return t ? (t->Opening ? 1 : 0) : -1;
  };
  // Undone last to first: the closing bracket comes back as an opening one.
  EXPECT_EQ(opening(redo.Get(0)), 1);
  EXPECT_EQ(opening(redo.Get(3)), 0);
  b.d.data.RedoList.Redo(b.d.data);
  EXPECT_EQ(Lines(b.d.data), wide);
  // Redo turns the order over once more, so the undo group again begins with an opening bracket.
  EXPECT_EQ(opening(b.d.data.UndoList[0].Get(0)), 1);
}

// --- A whole list as one record ---

TEST(CompositeUndo, UndoesItsListGroupByGroupAndStaysUntilEmpty) {
  EditDoc d;
  d.Text("cell");
  d.Format();
  // Two groups made in the cell editor's own list.
  auto inner = std::make_unique<TXNUndoList>(&d.data);
  for (const char* text : {"one", "two"}) {
    inner->BeginItem(xnutInsert, "", 0, 1);
    auto r = std::make_unique<TXNUndoChangeTextInfo>();
    r->Action = xnuChangeText;
    r->ItemNo = 0;
    // The old text must be read before SetItemText below replaces it. The first group thus keeps
    // "cell" and the second "one".
    r->s = d.data.GetItemText(0);
    inner->AddInfo(std::move(r));
    d.data.SetItemText(0, text);
  }
  d.data.BeginUndoSequence(xnutModifyItem, true);
  auto c = std::make_unique<TXNCompositeUndo>();
  c->UndoList = std::move(inner);
  d.data.UndoList.AddInfo(std::move(c));

  // The outer list has one group, but this undo takes back just the newest inner one, from "two"
  // to "one".
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(d.data.GetItemText(0), "one");
  ASSERT_EQ(d.data.UndoList.Count(), 1);  // its list still has a group
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(d.data.GetItemText(0), "cell");
  EXPECT_EQ(d.data.UndoList.Count(), 0);
  d.data.RedoList.Redo(d.data);
  // Redo brings back the group undone last, from "cell" to "one"; "two" would need another redo.
  EXPECT_EQ(d.data.GetItemText(0), "one");
}

}  // namespace
}  // namespace lumen
