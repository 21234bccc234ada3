/*
 * Tests the undo and redo lists at three levels. A table of cases drives a bare list without a
 * document and checks how records fall into groups and which caret a group keeps. The typing test
 * follows one run of characters through undo and redo one at a time. A second table puts each
 * editing primitive through the same cycle of format, open a group, change, format, undo and redo,
 * comparing the serialized document at both ends. The remaining tests cover wrong use and calls
 * that have nothing to do.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "richtext/tools/testing/edit_fixture.h"

namespace lumen {
namespace {

using edit_testing::EditDoc;

using edit_testing::NewText;
using edit_testing::State;
using edit_testing::Xnf;

// Makes a bare record to fill groups with; the caller owns it until AddInfo takes it over.
std::unique_ptr<TXNUndoInfo> Record(TXNUndoAction a = xnuMisc) {
  auto r = std::make_unique<TXNUndoInfo>();
  r->Action = a;
  return r;
}

// --- Groups ---

struct ListCase {
  // Becomes part of the generated test name, so it has to be unique in the table and made of
  // letters and digits.
  const char* name;
  std::function<void(TXNUndoList&)> run;
  int groups;
  TXNUndoType last;
  // These describe the newest group and are not looked at when groups is 0.
  int last_caret_item, last_caret_offs, last_records;
};

// The values after each lambda are the group count, the type of the last group, its caret item,
// its caret offset and its record count.
const ListCase kListCases[] = {
    {"LimitZeroRecordsNothing",
     [](TXNUndoList& l) {
       // With a limit of 0, BeginItem returns false and typing opens no group either, so the list
       // stays empty.
       l.Limit = 0;
       EXPECT_FALSE(l.BeginItem(xnutInsert, "", 0, 1));
       l.AddTyping(0, 1, false);
     },
     0, xnutNone, 0, 0, 0},
    {"LimitDropsOldest",
     [](TXNUndoList& l) {
       // Three groups with caret items 0, 1 and 2 go into a list that holds two. The first one
       // falls out, so index 0 then has caret item 1.
       l.Limit = 2;
       for (int i = 0; i < 3; ++i) {
         EXPECT_TRUE(l.BeginItem(i == 0 ? xnutDelete : xnutInsert, "", i, 1));
         // Each group needs a record here, since an empty one would be replaced by the next and
         // the limit never reached.
         l.AddInfo(Record());
       }
       EXPECT_EQ(l[0].CaretItemNo, 1);
     },
     2, xnutInsert, 2, 1, 1},
    {"EmptyGroupReplacedKeepingItsCaret",
     [](TXNUndoList& l) {
       // The first group gets no record, so the second takes its place: the type is that of the
       // second call, but the caret stays at 3, 4 from the first.
       l.BeginItem(xnutDelete, "", 3, 4);
       l.BeginItem(xnutInsert, "", 7, 8);
       l.AddInfo(Record());
     },
     1, xnutInsert, 3, 4, 1},
    {"GroupModeJoinsLastGroup",
     [](TXNUndoList& l) {
       // While the count is above zero, a second BeginItem adds to the last group. That group
       // keeps its own type and caret, so Delete and 0, 1 remain, with two records.
       l.GroupModeCount = 1;
       l.BeginItem(xnutDelete, "", 0, 1);
       l.AddInfo(Record());
       l.BeginItem(xnutInsert, "", 5, 1);
       l.AddInfo(Record());
     },
     1, xnutDelete, 0, 1, 2},
    {"GroupModeNeverExtendsTyping",
     [](TXNUndoList& l) {
       // A typing run is closed to other records even in group mode, so this BeginItem opens a
       // second group with its own caret.
       l.GroupModeCount = 1;
       l.AddTyping(0, 1, false);
       l.BeginItem(xnutInsert, "", 0, 2);
       l.AddInfo(Record());
     },
     2, xnutInsert, 0, 2, 1},
    {"TypingRunGrows",
     [](TXNUndoList& l) {
       // Offsets 1, 2, 3 in the same item follow on from each other, so the one record grows to
       // length 3 and the group's caret moves to the latest offset.
       l.AddTyping(0, 1, false);
       l.AddTyping(0, 2, false);
       l.AddTyping(0, 3, false);
       EXPECT_EQ(static_cast<TXNUndoTypingInfo*>(l[0].Get(0))->Length, 3);
     },
     1, xnutTyping, 0, 3, 1},
    {"TypingElsewhereOpensNewGroup",
     [](TXNUndoList& l) {
       // The jump from offset 1 to 5 breaks the run. The third call does follow offset 5 with 6,
       // but in item 1, and a change of item breaks the run as well.
       l.AddTyping(0, 1, false);
       l.AddTyping(0, 5, false);
       l.AddTyping(1, 6, false);
     },
     3, xnutTyping, 1, 6, 1},
    {"EmptyLastGroupReported",
     [](TXNUndoList& l) { l.BeginItem(xnutList, "", 0, 1); },
     1, xnutList, 0, 1, 0},
};

class UndoListGroups : public ::testing::TestWithParam<ListCase> {};

TEST_P(UndoListGroups, EndsAsExpected) {
  const ListCase& c = GetParam();
  // The list gets no document, which is enough because the cases record and never undo.
  TXNUndoList l(nullptr);
  c.run(l);
  // Has to stop the test on failure, as the code below indexes the last group.
  ASSERT_EQ(l.Count(), c.groups);
  EXPECT_EQ(l.CurrentUndoType(), c.last);
  if (c.groups == 0) return;
  const TXNUndoInfos& g = l[l.Count() - 1];
  EXPECT_EQ(g.CaretItemNo, c.last_caret_item);
  EXPECT_EQ(g.CaretOffs, c.last_caret_offs);
  EXPECT_EQ(g.Count(), c.last_records);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoListGroups, ::testing::ValuesIn(kListCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(UndoList, WrongUseRaises) {
  TXNUndoList l(nullptr);
  // A record needs an open group, and none has been started yet.
  EXPECT_THROW(l.AddInfo(Record()), EXnVellumError);
  // The typing group just opened does not accept ordinary records, so the next call raises as
  // well.
  l.AddTyping(0, 1, false);
  EXPECT_THROW(l.AddInfo(Record()), EXnVellumError);
  EditDoc d;
  EXPECT_THROW(d.data.UndoList.Undo(d.data), EXnVellumError);
  EXPECT_THROW(d.data.RedoList.Redo(d.data), EXnVellumError);
}

TEST(UndoList, UndoingEmptyGroupRemovesItOnly) {
  EditDoc d;
  d.Text("abc");
  d.Format();
  const std::string before = Xnf(d.data);
  d.data.BeginUndoSequence(xnutInsert, true);
  // The group has no records, so undoing it takes it off the list and leaves the document as it
  // was.
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(d.data.UndoList.Count(), 0);
  EXPECT_EQ(Xnf(d.data), before);
}

// --- Typing ---

// Types c at character position pos of item 0 as the typing code does.
void Type(TXNEditXNData& d, int pos, const std::string& c) {
  std::string t = d.GetItemText(0);
  XNU_Insert(c, t, pos, d.GetItemOptions(0));
  d.SetItemText(0, t);
  // The record is told the position and the encoding but not the character. Undo therefore has to
  // get the text from the document, and it turns up later in the redo record.
  d.UndoList.AddTyping(0, pos, d.GetItemOptions(0).Contains(xnioUnicode));
}

// Shows that a typing group is undone in several calls: each Undo takes back one character, and
// the group leaves the undo list with the last of them.
TEST(Typing, UndoneOneCharacterAtATimeAndRedoneInOrder) {
  for (bool unicode : {false, true}) {
    SCOPED_TRACE(unicode ? "unicode" : "ansi");
    EditDoc d;
    auto raw = [&](const std::u16string& s) { return unicode ? XNU_GetRawUnicode(s) : std::string(s.begin(), s.end()); };
    if (unicode)
      d.UText(u"ab");
    else
      d.Text("ab");
    d.Format();
    // Each position is one past the previous, so the three inserts form one run: "ab" becomes
    // "axb", then "axyb", then "axyzb".
    Type(d.data, 2, raw(u"x"));
    Type(d.data, 3, raw(u"y"));
    Type(d.data, 4, raw(u"z"));
    ASSERT_EQ(d.data.UndoList.Count(), 1);
    const std::string typed = d.data.GetItemText(0);
    EXPECT_EQ(typed, raw(u"axyzb"));
    const char* steps[] = {"axyb", "axb", "ab"};
    for (const char* s : steps) {
      d.data.UndoList.Undo(d.data);
      EXPECT_EQ(d.data.GetItemText(0), raw(std::u16string(s, s + std::char_traits<char>::length(s))));
    }
    EXPECT_EQ(d.data.UndoList.Count(), 0);
    ASSERT_EQ(d.data.RedoList.Count(), 1);
    // Characters are collected in the order they were undone, z, y, x. Redo brings x back first,
    // so it works from the end of this string.
    EXPECT_EQ(static_cast<TXNRedoTypingInfo*>(d.data.RedoList[0].Get(0))->s, raw(u"zyx"));
    const char* redo[] = {"axb", "axyb", "axyzb"};
    for (const char* s : redo) {
      d.data.RedoList.Redo(d.data);
      EXPECT_EQ(d.data.GetItemText(0), raw(std::u16string(s, s + std::char_traits<char>::length(s))));
    }
    EXPECT_EQ(d.data.RedoList.Count(), 0);
    ASSERT_EQ(d.data.UndoList.Count(), 1);
    // Redoing one character at a time rebuilds a single run of length 3 and not three groups.
    EXPECT_EQ(static_cast<TXNUndoTypingInfo*>(d.data.UndoList[0].Get(0))->Length, 3);
    // The caret ends behind the last redone character: z stands at position 4, so the offset is 5.
    EXPECT_EQ(d.data.GetOffsetInCurItem(), 5);
  }
}

// --- Primitives: do, undo, redo ---

struct PrimCase {
  const char* name;
  std::function<void(EditDoc&)> build;
  // Has to alter what State returns and leave at least one record, as DoUndoRedo asserts both
  // before it undoes anything.
  std::function<void(TXNEditXNData&)> change;
  std::function<void(TXNEditXNData&)> check_done;
};

// Sets the paragraph class, while TextClass below sets the text class; paragraph changes replace
// the first and keep the second.
TXnFieldStyle Class(const std::string& cls) {
  TXnFieldStyle s;
  s.FStyleParaClass = cls;
  return s;
}

TXnFieldStyle TextClass(const std::string& cls) {
  TXnFieldStyle s;
  s.FStyleClassName = cls;
  return s;
}

// Two paragraphs with their own paragraph classes; the second has a
// continuation with a text class of its own, which paragraph changes keep.
// Paragraph numbers follow the classes (none of them is in the sheet).
void Styled(EditDoc& d) {
  d.Text("first", 0)->FFieldStyle.FStyleParaClass = "a";
  d.Text("second", 1)->FFieldStyle.FStyleParaClass = "b";
  TCustomXNItemInfo* more = d.Text("more", 0, 0, true);
  more->FFieldStyle.FStyleParaClass = "b";
  more->FFieldStyle.FStyleClassName = "span";
}

// A line of text, then a box.
void TextAndBox(EditDoc& d) {
  d.Text("text");
  edit_testing::AddBox(d.data);
}

// The cast is unchecked, so this fits only documents built by TextAndBox, where item 1 is the box.
int BoxWidth(TXNEditXNData& d) { return static_cast<edit_testing::Box*>(d.GetItem(1))->Width; }

const PrimCase kPrimCases[] = {
    {"DeleteItem", Styled, [](TXNEditXNData& d) { bool fr; d.Do_DeleteItem(1, fr); },
     [](TXNEditXNData& d) { EXPECT_EQ(d.GetItemCount(), 2); }},
    {"DeleteItemsComeBackInOrder", Styled, [](TXNEditXNData& d) { bool fr; d.Do_DeleteItems(0, 1, fr); },
     [](TXNEditXNData& d) { EXPECT_EQ(d.GetItemText(0), "more"); }},
    {"InsertItemStartsParagraph", Styled,
     [](TXNEditXNData& d) {
       bool fr;
       std::string s = "new";
       // The new paragraph goes in between "second" and its continuation "more". That moves "more"
       // to index 3, where it takes paragraph class "n" and keeps its text class.
       d.Do_InsertItem(2, s, NewText(d, 0, false, Class("n")), false, fr);
     },
     [](TXNEditXNData& d) {
       EXPECT_EQ(d.GetItemText(2), "new");
       EXPECT_EQ(d.GetItemFieldStyle(3).FStyleParaClass, "n");  // now in the new paragraph
       EXPECT_EQ(d.GetItemFieldStyle(3).FStyleClassName, "span");
     }},
    {"InsertItemsInDocumentOrder", Styled,
     [](TXNEditXNData& d) {
       bool fr;
       TXNItemList l;
       // The list runs from last to first: "x", the second entry, lands at index 1, and "y", which
       // continues its line, at index 2.
       l.push_back({"y", NewText(d, 0, true)});
       l.push_back({"x", NewText(d, 0, false)});
       d.Do_InsertItems(1, l, false, fr);
     },
     [](TXNEditXNData& d) {
       EXPECT_EQ(d.GetItemText(1), "x");
       EXPECT_EQ(d.GetItemText(2), "y");
     }},
    {"ParaNumbers", Styled, [](TXNEditXNData& d) { bool fr; d.Do_Para(0, 2, 6, fr); },
     [](TXNEditXNData& d) { EXPECT_EQ(d.GetItemPara(2), 6); }},
    {"ParaFieldStylesRestoredOnUndo", Styled, [](TXNEditXNData& d) { bool fr; d.Do_Para(0, 2, Class("joined"), fr); },
     [](TXNEditXNData& d) {
       EXPECT_EQ(d.GetItemFieldStyle(1).FStyleParaClass, "joined");
       // The item was built with paragraph number 1, and "joined" is not in the sheet, so its
       // number becomes 0.
       EXPECT_EQ(d.GetItemPara(1), 0);
     }},
    {"ParaList", Styled, [](TXNEditXNData& d) { bool fr; d.Do_ParaList(0, {3, 4, 5}, fr); },
     [](TXNEditXNData& d) { EXPECT_EQ(d.GetItemPara(1), 4); }},
    {"NewLineJoinTakesPreviousStyle", Styled,
     [](TXNEditXNData& d) { bool fr; d.Do_NewLine(1, true, Class("x"), fr); },
     [](TXNEditXNData& d) {
       EXPECT_TRUE(d.GetItem(1)->GetSameAsPrev());
       // Joining ignores the class passed in, "x". Item 2 continues item 1, so it moves along into
       // the first paragraph and takes "a" too.
       EXPECT_EQ(d.GetItemFieldStyle(2).FStyleParaClass, "a");
       EXPECT_EQ(d.GetItemFieldStyle(2).FStyleClassName, "span");
     }},
    {"NewLineSplitsWithStyle", Styled,
     [](TXNEditXNData& d) { bool fr; d.Do_NewLine(2, false, Class("s"), fr); },
     [](TXNEditXNData& d) {
       EXPECT_FALSE(d.GetItem(2)->GetSameAsPrev());
       EXPECT_EQ(d.GetItemFieldStyle(2).FStyleParaClass, "s");
     }},
    {"NewLineParaNumberFormKeepsOwnStyleOnUndo", Styled,
     [](TXNEditXNData& d) { bool fr; d.Do_NewLine(2, false, 5, fr); },
     [](TXNEditXNData& d) {
       EXPECT_FALSE(d.GetItem(2)->GetSameAsPrev());
       EXPECT_EQ(d.GetItemPara(2), 5);
     }},
    {"NewLineBothForms", Styled,
     [](TXNEditXNData& d) { bool fr; d.Do_NewLine(1, true, Class("x"), 3, fr); },
     [](TXNEditXNData& d) {
       // With both a class and a number given, a join still takes the class of the paragraph it
       // joins.
       EXPECT_TRUE(d.GetItem(1)->GetSameAsPrev());
       EXPECT_EQ(d.GetItemFieldStyle(1).FStyleParaClass, "a");
     }},
    {"ConcateEmptyFirstTakesSecondsLook",
     [](EditDoc& d) {
       // An empty first item has no look worth keeping, so the merged item gets style 1 and text
       // class "t" from the second.
       d.Text("", 0, 0);
       d.Text("tail", 1, 0, true)->FFieldStyle.FStyleClassName = "t";
     },
     [](TXNEditXNData& d) { d.Do_Concate(0); },
     [](TXNEditXNData& d) {
       ASSERT_EQ(d.GetItemCount(), 1);
       EXPECT_EQ(d.GetItemText(0), "tail");
       EXPECT_EQ(d.GetItemStyle(0), 1);
       EXPECT_EQ(d.GetItemFieldStyle(0).FStyleClassName, "t");
     }},
    {"ConcateEmptyAnsiWithUnicode",
     [](EditDoc& d) {
       d.Text("", 0)->FFieldStyle.FStyleParaClass = "u";
       d.UText(u"юникод", 0, 0, true);
     },
     [](TXNEditXNData& d) { d.Do_Concate(0); },
     [](TXNEditXNData& d) {
       ASSERT_EQ(d.GetItemCount(), 1);
       // The result mixes both items: the paragraph start and paragraph class come from the empty
       // first one, the Unicode encoding from the second.
       EXPECT_FALSE(d.GetItem(0)->GetSameAsPrev());
       EXPECT_TRUE(d.GetItemOptions(0).Contains(xnioUnicode));
       EXPECT_EQ(d.GetItemFieldStyle(0).FStyleParaClass, "u");
     }},
    {"StyleCss", Styled, [](TXNEditXNData& d) { d.Do_StyleCss(0, 2, TextClass("c")); },
     [](TXNEditXNData& d) {
       EXPECT_EQ(d.GetItemStyle(0), 2);
       EXPECT_EQ(d.GetItemFieldStyle(0).FStyleClassName, "c");
     }},
    {"ModifyItem", Styled,
     [](TXNEditXNData& d) { d.Do_ModifyItem(1, "other", NewText(d, 2, false)); },
     [](TXNEditXNData& d) {
       EXPECT_EQ(d.GetItemText(1), "other");
       EXPECT_EQ(d.GetItemStyle(1), 2);
     }},
    {"InsertSubstring", [](EditDoc& d) { d.Text("hello"); },
     [](TXNEditXNData& d) { d.Do_InsertSubstring(0, 3, "XY"); },
     [](TXNEditXNData& d) { EXPECT_EQ(d.GetItemText(0), "heXYllo"); }},
    {"DeleteSubstringToEnd", [](EditDoc& d) { d.Text("hello"); },
     [](TXNEditXNData& d) { d.Do_DeleteSubstring(0, 2, -1); },
     [](TXNEditXNData& d) { EXPECT_EQ(d.GetItemText(0), "h"); }},
    {"DeleteUnicodeCharacters", [](EditDoc& d) { d.UText(u"абвг"); },
     [](TXNEditXNData& d) { d.Do_DeleteSubstring(0, 2, 2); },
     [](TXNEditXNData& d) { EXPECT_EQ(d.GetItemText(0), XNU_GetRawUnicode(u"аг")); }},
    {"ChangeText", [](EditDoc& d) { d.Text("old"); },
     [](TXNEditXNData& d) { d.Do_ChangeText(0, "brand new"); },
     [](TXNEditXNData& d) { EXPECT_EQ(d.GetItemText(0), "brand new"); }},
    {"BR",
     [](EditDoc& d) {
       d.Text("one");
       d.Text("two");
     },
     [](TXNEditXNData& d) {
       bool fr = true;
       d.Do_BR(1, true, fr);
     },
     [](TXNEditXNData& d) { EXPECT_TRUE(d.GetItem(1)->GetBR()); }},
    {"PageBreakKeepsLineBreak",
     [](EditDoc& d) {
       d.Text("one");
       // The line break is set beforehand to show that adding a page break does not clear it.
       d.Text("two")->FItemOptions.Include(xnioBR);
     },
     [](TXNEditXNData& d) { d.Do_PageBreak(1, true); },
     [](TXNEditXNData& d) {
       EXPECT_TRUE(d.GetItem(1)->GetPageBreakBefore());
       EXPECT_TRUE(d.GetItem(1)->GetBR());
     }},
    {"ItemProperty", TextAndBox,
     [](TXNEditXNData& d) {
       d.Do_ModifyItemIntProperty(1, nullptr, "Width", 70, true, true, &XNUndoClass<TXNUndoModifyItemIntProperty>);
     },
     [](TXNEditXNData& d) { EXPECT_EQ(BoxWidth(d), 70); }},
    {"ItemProperties", TextAndBox,
     [](TXNEditXNData& d) {
       d.Do_ModifyItemIntProperties(1, nullptr, {{"Width", 60}, {"Color", 3}}, true, true,
                                    &XNUndoClass<TXNUndoModifyItemIntProperties>);
     },
     [](TXNEditXNData& d) { EXPECT_EQ(BoxWidth(d), 60); }},
    {"ChangesInsideAnItemInBrackets", TextAndBox,
     [](TXNEditXNData& d) {
       // The true call opens the bracket and the false call closes it; all of it lands in the one
       // group, so a single Undo has to restore the old width.
       d.Do_ItemModifyTerminator(1, true);
       d.Do_ModifyItemIntProperty(1, nullptr, "Width", 400, true, true, &XNUndoClass<TXNUndoModifyItemIntProperty>);
       d.Do_ItemModifyTerminator(1, false);
     },
     [](TXNEditXNData& d) { EXPECT_EQ(BoxWidth(d), 400); }},
    {"PageBreakAfterMarkerGoesToMarker",
     [](EditDoc& d) {
       // The text at index 2 continues the marker's line, so a page break asked for there has to
       // go to the marker at index 1, where the paragraph starts.
       d.Text("one");
       d.Marker();
       d.Text("two", 0, 0, true);
     },
     [](TXNEditXNData& d) { d.Do_PageBreak(2, true); },
     [](TXNEditXNData& d) {
       EXPECT_TRUE(d.GetItem(1)->GetPageBreakBefore());
       EXPECT_FALSE(d.GetItem(2)->GetPageBreakBefore());
     }},
};

class Primitive : public ::testing::TestWithParam<PrimCase> {};

TEST_P(Primitive, DoUndoRedo) {
  const PrimCase& c = GetParam();
  EditDoc d;
  c.build(d);
  d.Format();
  const std::string before = State(d.data);
  // Opens the one group that takes all records of the change, so that one Undo reverts it whole.
  d.data.BeginUndoSequence(xnutInsert, true);
  c.change(d.data);
  d.Format();  // as the editor does after every change
  c.check_done(d.data);
  const std::string after = State(d.data);
  // Without this, a change with no effect would pass the undo and redo comparisons without testing
  // them.
  ASSERT_NE(after, before);
  ASSERT_EQ(d.data.UndoList.Count(), 1);
  ASSERT_GE(d.data.UndoList[0].Count(), 1);
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(State(d.data), before);
  EXPECT_EQ(d.data.UndoList.Count(), 0);
  // Undo moves the change from one list to the other, and Redo below moves it back, which the
  // counts confirm.
  ASSERT_EQ(d.data.RedoList.Count(), 1);
  d.data.RedoList.Redo(d.data);
  EXPECT_EQ(State(d.data), after);
  EXPECT_EQ(d.data.UndoList.Count(), 1);
  EXPECT_EQ(d.data.RedoList.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Primitive, ::testing::ValuesIn(kPrimCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// Each call asks for what the document already has or for something that cannot apply, and none
// may leave a record, or the user would get undo steps that do nothing.
TEST(Primitive, NothingToDoRecordsNothing) {
  EditDoc d;
  d.Text("same");
  d.Text("joined", 0, 0, true);
  d.Format();
  d.data.BeginUndoSequence(xnutInsert, true);
  // Starts as true so that the check after Do_BR proves the call itself cleared it.
  bool fr = true;
  d.data.Do_ChangeText(0, "same");
  d.data.Do_InsertSubstring(0, 1, "");
  d.data.Do_DeleteSubstring(0, 1, 0);
  d.data.Do_BR(1, true, fr);  // continues its line: no break
  EXPECT_FALSE(fr);
  d.data.Do_PageBreak(1, true);
  // The group exists because BeginUndoSequence opened it; it just has to be empty.
  EXPECT_EQ(d.data.UndoList[0].Count(), 0);
}

TEST(Primitive, InsertSubstringIntoNonTextRaisesUndoError) {
  EditDoc d;
  d.Text("a");
  d.Marker();
  d.Format();
  // Item 1 is the marker, 5 lies past the end and -1 before the start; all three have to raise the
  // same error.
  for (int no : {1, 5, -1}) {
    try {
      d.data.Do_InsertSubstring(no, 1, "x");
      // Reached only when nothing was thrown. It records the failure and lets the loop go on to
      // the next number.
      ADD_FAILURE() << no;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Undo error");
    }
  }
}

}  // namespace
}  // namespace lumen
