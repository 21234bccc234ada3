/*
 * Runs tables of small edits (typing, Enter, Delete and Backspace, deleting a selection) through
 * RunScriptRows. A row builds a document and places the caret or selection, then names the
 * operation and the expected text, caret and a last number, which is 1 in the rows where the edit
 * is refused and 0 in the others. In the expected text " | " starts a paragraph, " / " a line
 * after a line break, "+" continues a line, ".b" is a class, "*" a list marker, "--" a rule and
 * "!" a protected item. Positions are item:offset with items from 0; offset 1 is before the first
 * character of a text, so 0:3 in "abcd" lies between "b" and "c".
 */
#include <gtest/gtest.h>

#include "edit_script.h"

namespace lumen {
namespace {

using edit_testing::RunScriptRows;
using edit_testing::ScriptDoc;
using edit_testing::ScriptRow;

// Keeps the pointer, not a copy of the text, so pass a literal. The characters go in one KeyPress
// at a time and each works on what the last one left: typing "XY" in a new class makes an item
// with "X", then "Y" extends that item.
auto Type(const char* text) {
  return [text](TXNEditXNData& d) {
    for (const char* c = text; *c; ++c) d.KeyPress(*c);
  };
}
// The argument is the Shift state: false starts a new paragraph, true a line-break line in the
// same one.
void Enter(TXNEditXNData& d) { d.OnEnterPress_(false); }
void ShiftEnter(TXNEditXNData& d) { d.OnEnterPress_(true); }
void Del(TXNEditXNData& d) { d.OnDeletePress_(false, false); }
void Bs(TXNEditXNData& d) { d.OnBackSpacePress_(false, false); }
// True in the first argument makes the deletion go by words; the plain Delete and Backspace above
// pass false.
void CtrlBs(TXNEditXNData& d) { d.OnBackSpacePress_(true, false); }
void DelSel(TXNEditXNData& d) { d.DeleteSelection_(); }
// The current style for typing becomes class `cls`, as the style commands
// leave it.
auto WithClass(const char* cls, std::function<void(TXNEditXNData&)> op) {
  // Both values are captured by copy, because the returned operation runs after WithClass and its
  // parameters are gone.
  return [cls, op](TXNEditXNData& d) {
    d.FCurHtmlStyle.FStyleClassName = cls;
    d.FCurTextStyleNo = d.GetXNStyle()->GetParaTextCssStyle(d.FCurHtmlStyle);
    // A negative number means the sheet has no matching style yet. The probe item, never added to
    // the document, is mapped to the sheet to get a number, so that the typing has a style to use.
    if (d.FCurTextStyleNo < 0) {
      TXNTextItemInfo probe(&d);
      probe.HtmlStyleToItem(d.FCurHtmlStyle, *d.GetXNStyle(), kXnHtmlToStyleAll);
      d.FCurTextStyleNo = probe.FStyleNo;
    }
    // Comes last, since the operation reads the class and the style number set above.
    op(d);
  };
}

// Typing moves the caret along: "XY" at 0:3 ends at 0:5. With a class that differs from the text
// around the caret the new characters need an item of their own, so the caret is given in the new
// item's numbering, as 1:2 after one character.
TEST(EditScript, Typing) {
  RunScriptRows({
      {"into the middle of a text item",
       [](ScriptDoc& d) { d.P("abcd"); d.Ready(0, 3); }, Type("XY"), "\"abXYcd\"", "0:5", 0},
      {"at the end of the document",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(1, 3); }, Type("e"), "\"ab\" | \"cde\"", "1:4", 0},
      {"into an empty paragraph",
       [](ScriptDoc& d) { d.P("ab"); d.P(""); d.Ready(1, 1); }, Type("x"), "\"ab\" | \"x\"", "1:2", 0},
      {"another class at a text end joins the line",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(0, 3); }, WithClass("b", Type("XY")),
       "\"ab\"+\"XY\".b | \"cd\"", "1:3", 0},
      {"another class inside text splits it",
       [](ScriptDoc& d) { d.P("abcd"); d.Ready(0, 3); }, WithClass("b", Type("X")),
       "\"ab\"+\"X\".b+\"cd\"", "1:2", 0},
      // The new paragraph start hands its field style on to the rest of
      // the paragraph, as inserting an item that starts a paragraph does.
      {"another class at a paragraph start",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(1, 1); }, WithClass("b", Type("X")),
       "\"ab\" | \"X\".b+\"cd\".b", "1:2", 0},
      {"at an item end the next item of the current class takes the text",
       [](ScriptDoc& d) { d.P("ab"); d.Span("cd", "b"); d.Ready(0, 3); }, WithClass("b", Type("X")),
       "\"ab\"+\"Xcd\".b", "1:2", 0},
      {"after a rule",
       [](ScriptDoc& d) { d.P("ab"); d.Rule(); d.Ready(1, 1); }, Type("x"), "\"ab\" | -- | \"x\"", "2:2", 0},
      {"before a rule",
       [](ScriptDoc& d) { d.Rule(); d.P("ab"); d.Ready(0, 0); }, Type("x"), "\"x\" | -- | \"ab\"", "0:2", 0},
  });
}

// A list item takes two items, marker and text. Splitting "onetwo" (items 0 and 1) at 1:4
// therefore adds marker 2 and text 3, and the caret ends at 3:1. Enter at a paragraph start moves
// the text down with the caret, hence 2:1 and not 1:1.
TEST(EditScript, Enter) {
  RunScriptRows({
      {"splits a text item into two paragraphs",
       [](ScriptDoc& d) { d.P("abcd"); d.Ready(0, 3); }, Enter, "\"ab\" | \"cd\"", "1:1", 0},
      {"Shift splits into a line-break line",
       [](ScriptDoc& d) { d.P("abcd"); d.Ready(0, 3); }, ShiftEnter, "\"ab\" / \"cd\"", "1:1", 0},
      {"at a paragraph end adds an empty paragraph",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(0, 3); }, Enter, "\"ab\" | \"\" | \"cd\"", "1:1", 0},
      {"at a paragraph start leaves an empty paragraph above",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(1, 1); }, Enter, "\"ab\" | \"\" | \"cd\"", "2:1", 0},
      {"between two items of a line",
       [](ScriptDoc& d) { d.P("ab"); d.Span("cd", "b"); d.Ready(0, 3); }, Enter, "\"ab\" | \"cd\".b", "1:1", 0},
      {"at a list item end adds a list item",
       [](ScriptDoc& d) { d.Li("one"); d.Ready(1, 4); }, Enter, "*+\"one\" | *+\"\"", "3:1", 0},
      {"at a list item start leaves an empty list item above",
       [](ScriptDoc& d) { d.Li("one"); d.Ready(1, 1); }, Enter, "*+\"\" | *+\"one\"", "3:1", 0},
      {"inside a list item splits it into two",
       [](ScriptDoc& d) { d.Li("onetwo"); d.Ready(1, 4); }, Enter, "*+\"one\" | *+\"two\"", "3:1", 0},
      {"refused where the paragraph wants no returns",
       [](ScriptDoc& d) { d.P("abcd"); d.ProtectPara(0, xnpaoDoNotWantReturns); d.Ready(0, 3); }, Enter,
       "\"abcd\"", "0:3", 1},
      {"inside a read-only paragraph is refused",
       [](ScriptDoc& d) { d.P("abcd"); d.ProtectPara(0, xnpaoReadOnly); d.Ready(0, 3); }, Enter, "\"abcd\"",
       "0:3", 1},
  });
}

// Joining paragraphs leaves the caret at the seam, 0:3 between "ab" and "cd", whichever key was
// used. In "one two" offset 5 is the start of the second word, so Ctrl+Backspace from 8 removes
// "two" and from 7 only "tw".
TEST(EditScript, DeleteAndBackspace) {
  RunScriptRows({
      {"Delete a character", [](ScriptDoc& d) { d.P("abc"); d.Ready(0, 2); }, Del, "\"ac\"", "0:2", 0},
      {"Backspace a character", [](ScriptDoc& d) { d.P("abc"); d.Ready(0, 2); }, Bs, "\"bc\"", "0:1", 0},
      {"Delete at a paragraph end joins the next",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(0, 3); }, Del, "\"abcd\"", "0:3", 0},
      {"Backspace at a paragraph start joins the previous",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(1, 1); }, Bs, "\"abcd\"", "0:3", 0},
      {"Backspace joining paragraphs of different classes keeps each class",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd", "b"); d.Ready(1, 1); }, Bs, "\"ab\"+\"cd\".b", "0:3", 0},
      {"Delete joining paragraphs of different classes",
       [](ScriptDoc& d) { d.P("ab", "r"); d.P("cd", "b"); d.Ready(0, 3); }, Del, "\"ab\".r+\"cd\".b", "0:3", 0},
      {"Backspace right after a list marker removes the marker",
       [](ScriptDoc& d) { d.P("ab"); d.Li("cd"); d.Ready(2, 1); }, Bs, "\"ab\" | \"cd\"", "1:1", 0},
      {"Delete at a paragraph end before a list item takes its marker",
       [](ScriptDoc& d) { d.P("ab"); d.Li("cd"); d.Ready(0, 3); }, Del, "\"abcd\"", "0:3", 0},
      {"Backspace removes a page break first",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd")->FItemOptions.Include(xnioPageBreakBefore); d.Ready(1, 1); }, Bs,
       "\"ab\" | \"cd\"", "1:1", 0},
      {"Ctrl+Backspace after a word deletes back to its first letter",
       [](ScriptDoc& d) { d.P("one two"); d.Ready(0, 8); }, CtrlBs, "\"one \"", "0:5", 0},
      {"Ctrl+Backspace inside a word deletes back to its start",
       [](ScriptDoc& d) { d.P("one two"); d.Ready(0, 7); }, CtrlBs, "\"one o\"", "0:5", 0},
      {"Backspace of the last character leaves an empty paragraph",
       [](ScriptDoc& d) { d.P("ab"); d.P("c"); d.Ready(1, 2); }, Bs, "\"ab\" | \"\"", "1:1", 0},
      {"Backspace on an empty paragraph removes it",
       [](ScriptDoc& d) { d.P("ab"); d.P(""); d.Ready(1, 1); }, Bs, "\"ab\"", "0:3", 0},
      {"Delete on an empty paragraph removes it",
       [](ScriptDoc& d) { d.P(""); d.P("ab"); d.Ready(0, 1); }, Del, "\"ab\"", "0:1", 0},
      {"Backspace in a read-only paragraph is refused",
       [](ScriptDoc& d) { d.P("ab"); d.ProtectPara(0, xnpaoReadOnly); d.Ready(0, 2); }, Bs, "\"ab\"", "0:2", 1},
      {"Backspace after a rule deletes it",
       [](ScriptDoc& d) { d.P("ab"); d.Rule(); d.P("cd"); d.Ready(2, 1); }, Bs, "\"ab\" | -- | \"cd\"", "1:1",
       0},
  });
}

// Select takes start item and offset, then end item and offset; the end offset is just past the
// last character taken, so 0:2 to 0:4 in "abcd" is "bc".
TEST(EditScript, DeleteSelection) {
  RunScriptRows({
      {"inside one item", [](ScriptDoc& d) { d.P("abcd"); d.Ready(); d.Select(0, 2, 0, 4); }, DelSel, "\"ad\"",
       "0:2", 0},
      {"across two paragraphs joins them",
       [](ScriptDoc& d) { d.P("abcd"); d.P("efgh"); d.Ready(); d.Select(0, 3, 1, 3); }, DelSel, "\"abgh\"", "0:3",
       0},
      {"a whole paragraph leaves an empty one",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.P("ef"); d.Ready(); d.Select(1, 1, 1, 3); }, DelSel,
       "\"ab\" | \"\" | \"ef\"", "1:1", 0},
      {"starting at a continuation item starts at the end of the item before",
       [](ScriptDoc& d) { d.P("ab"); d.Span("cd", "b"); d.P("ef"); d.Ready(); d.Select(1, 1, 2, 2); }, DelSel,
       "\"abf\"", "0:3", 0},
      {"over a protected item is refused",
       [](ScriptDoc& d) {
         d.P("ab");
         // Lies wholly inside the selection, so the whole deletion is refused: the unprotected "b"
         // and "e" stay too, and the caret stays at 2:2.
         d.P("cd")->FItemProtected = true;
         d.P("ef");
         d.Ready();
         d.Select(0, 2, 2, 2);
       },
       DelSel, "\"ab\" | \"cd\"! | \"ef\"", "2:2", 1},
      {"touching a protected item's edge only",
       [](ScriptDoc& d) {
         d.P("ab")->FItemProtected = true;
         d.P("cd");
         d.Ready();
         // 0:3 is the end of "ab", so the selection takes no character of the protected item. The
         // paragraph break and "c" go, and "d" joins the line.
         d.Select(0, 3, 1, 2);
       },
       DelSel, "\"ab\"!+\"d\"", "0:3", 0},
  });
}

}  // namespace
}  // namespace lumen
