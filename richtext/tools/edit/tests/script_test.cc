#include <gtest/gtest.h>

#include "richtext/model/web_objects.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/testing/edit_script.h"

namespace lumen {
namespace {

using edit_testing::RunsShape;
using edit_testing::RunsShapes;
using edit_testing::RunScriptRows;
using edit_testing::ScriptDoc;
using edit_testing::ScriptRow;
using edit_testing::StoredRuns;
using edit_testing::StoreRuns;

auto Type(const char* text) {
  return [text](TXNEditXNData& d) {
    for (const char* c = text; *c; ++c) d.KeyPress(*c);
  };
}
void Enter(TXNEditXNData& d) { d.OnEnterPress_(false); }
void ShiftEnter(TXNEditXNData& d) { d.OnEnterPress_(true); }
void Del(TXNEditXNData& d) { d.OnDeletePress_(false, false); }
void Bs(TXNEditXNData& d) { d.OnBackSpacePress_(false, false); }
void CtrlBs(TXNEditXNData& d) { d.OnBackSpacePress_(true, false); }
void DelSel(TXNEditXNData& d) { d.DeleteSelection_(); }
// The current style for typing becomes class `cls`, as the style commands
// leave it.
auto WithClass(const char* cls, std::function<void(TXNEditXNData&)> op) {
  return [cls, op](TXNEditXNData& d) {
    d.FCurHtmlStyle.FStyleClassName = cls;
    d.FCurTextStyleNo = d.GetXNStyle()->GetParaTextCssStyle(d.FCurHtmlStyle);
    if (d.FCurTextStyleNo < 0) {
      TXNTextItemInfo probe(&d);
      probe.HtmlStyleToItem(d.FCurHtmlStyle, *d.GetXNStyle(), kXnHtmlToStyleAll);
      d.FCurTextStyleNo = probe.FStyleNo;
    }
    op(d);
  };
}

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
      {"another class at a paragraph start",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(1, 1); }, WithClass("b", Type("X")),
       "\"ab\" | \"X\".b+\"cd\"", "1:2", 0},
      {"at an item end the next item of the current class takes the text",
       [](ScriptDoc& d) { d.P("ab"); d.Span("cd", "b"); d.Ready(0, 3); }, WithClass("b", Type("X")),
       "\"ab\"+\"Xcd\".b", "1:2", 0},
      {"into an empty paragraph in another class", [](ScriptDoc& d) { d.P("ab"); d.P("", "r"); d.Ready(1, 1); },
       WithClass("b", Type("x")), "\"ab\" | \"x\".b", "1:2", 0},
      // The next item has the current field style but is no text: it is
      // never typed into.
      {"at a text end before an inline object of the current look",
       [](ScriptDoc& d) {
         d.P("ab", "r");
         d.Area(xneamTemplate, true)->FItemProtected = false;
         d.Ready(0, 3);
         d.data.FCurHtmlStyle = d.data.GetItemFieldStyle(1);
         d.data.FCurTextStyleNo = 0;
       },
       Type("x"), "\"ab\".r+\"x\".r+[T]", "1:2", 0},
      {"into Unicode text",
       [](ScriptDoc& d) {
         d.UP(u"\u0436b");
         d.sheet.TextStyles[d.data.GetItemStyle(0)].Unicode = true;
         d.Ready(0, 2);
       },
       Type("xy"), "\"u?xyb\"", "0:4", 0},
      {"after a rule",
       [](ScriptDoc& d) { d.P("ab"); d.Rule(); d.Ready(1, 1); }, Type("x"), "\"ab\" | -- | \"x\"", "2:2", 0},
      {"before a rule",
       [](ScriptDoc& d) { d.Rule(); d.P("ab"); d.Ready(0, 0); }, Type("x"), "\"x\" | -- | \"ab\"", "0:2", 0},
  });
}

// A narrow page: a paragraph whose lines wrap by the document's width,
// then the list item "a" to go on.
void NarrowListItem(ScriptDoc& d) {
  d.data.Window().width = 60;
  d.P("one two three four five six");
  d.Li("a");
}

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
      {"a split keeps the classes of the spans after it",
       [](ScriptDoc& d) { d.P("abcd"); d.Span("ef", "b"); d.Ready(0, 3); }, Enter,
       "\"ab\" | \"cd\"+\"ef\".b", "1:1", 0},
      {"between two items of a line",
       [](ScriptDoc& d) { d.P("ab"); d.Span("cd", "b"); d.Ready(0, 3); }, Enter, "\"ab\" | \"cd\".b", "1:1", 0},
      {"at a list item end adds a list item",
       [](ScriptDoc& d) { d.Li("one"); d.Ready(1, 4); }, Enter, "*+\"one\" | *+\"\"", "3:1", 0},
      {"at a list item start leaves an empty list item above",
       [](ScriptDoc& d) { d.Li("one"); d.Ready(1, 1); }, Enter, "*+\"\" | *+\"one\"", "3:1", 0},
      {"inside a list item splits it into two",
       [](ScriptDoc& d) { d.Li("onetwo"); d.Ready(1, 4); }, Enter, "*+\"one\" | *+\"two\"", "3:1", 0},
      // The marker after the ninth goes from "9." to "10.": the items below
      // are laid out again.
      {"in a long numbered list",
       [](ScriptDoc& d) {
         for (int i = 0; i < 9; ++i) d.Li("item");
         d.Ready(1, 3);
       },
       Enter,
       "*+\"it\" | *+\"em\" | *+\"item\" | *+\"item\" | *+\"item\" | *+\"item\" | *+\"item\" | "
       "*+\"item\" | *+\"item\" | *+\"item\"",
       "3:1", 0},
      {"Shift in a list item makes a line-break line of it",
       [](ScriptDoc& d) { d.Li("onetwo"); d.Ready(1, 4); }, ShiftEnter, "*+\"one\" / \"two\"", "2:1", 0},
      // In a numbered list at a narrow width, after a paragraph whose lines
      // wrap by the document's width: the marker copied to the new item
      // goes before an item that took no marker's room until then, and
      // the two together need more than the document's width, so every
      // line is laid out at the wider one. A later item keeps the list's
      // renumbering inside the document.
      {"before a picture in a list item, wider with the marker than the document",
       [](ScriptDoc& d) {
         NarrowListItem(d);
         d.Picture(36, 12);
         d.Span(" b");
         d.Li("z");
         d.Ready(3, 0);
       },
       Enter, "\"one two three four five six\" | *+\"a\" | *++\" b\" | *+\"z\"", "4:0", 0},
      // Every list item that starts with text is as wide as its marker and
      // the least of a text: one that starts with a narrow picture is
      // narrower, and so is the document.
      {"inside a run of a list item that starts with a picture",
       [](ScriptDoc& d) {
         NarrowListItem(d);
         d.Picture(12, 12);
         d.Span("xy bc", "b");
         d.data.DeleteItems(2, 1);  // the item's text: the picture follows the marker
         d.Ready(3, 4);
       },
       Enter, "\"one two three four five six\" | *++\"xy \".b | *+\"bc\".b", "5:1", 0},
      {"after a picture in a list item, the picture after it wider with the marker",
       [](ScriptDoc& d) {
         NarrowListItem(d);
         d.Picture(12, 12);
         d.Picture(36, 12);
         d.Li("z");
         d.Ready(3, 1);
       },
       Enter, "\"one two three four five six\" | *+\"a\"+ | *+ | *+\"z\"", "5:0", 0},
      {"refused where the paragraph wants no returns",
       [](ScriptDoc& d) { d.P("abcd"); d.ProtectPara(0, xnpaoDoNotWantReturns); d.Ready(0, 3); }, Enter,
       "\"abcd\"", "0:3", 1},
      {"inside a read-only paragraph is refused",
       [](ScriptDoc& d) { d.P("abcd"); d.ProtectPara(0, xnpaoReadOnly); d.Ready(0, 3); }, Enter, "\"abcd\"",
       "0:3", 1},
  });
}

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
      {"Backspace twice after a list marker: the marker, then the join",
       [](ScriptDoc& d) { d.P("ab"); d.Li("cd"); d.Ready(2, 1); }, [](TXNEditXNData& d) { Bs(d); Bs(d); },
       "\"abcd\"", "0:3", 0},
      {"Delete at a paragraph end before a list item takes its marker",
       [](ScriptDoc& d) { d.P("ab"); d.Li("cd"); d.Ready(0, 3); }, Del, "\"abcd\"", "0:3", 0},
      {"Delete taking the marker of the list item that kept the page wide narrows the page",
       [](ScriptDoc& d) {
         d.data.Window().width = 60;
         d.P("wzz");
         d.Span("ew", "b");
         d.Span("wac", "b");
         d.P("e", "r");
         d.Li("lxq", "r");
         d.Ready(3, 2);
       },
       Del, "\"wzz\"+\"ew\".b+\"wac\".b | \"elxq\".r", "3:2", 0},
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
      // The empty item goes; the run after it in its paragraph may not
      // join the rule's line and starts a line of its own.
      {"Backspace in an empty item after a rule, a run after it",
       [](ScriptDoc& d) { d.P("ab"); d.Rule(); d.P(""); d.Span("cd"); d.Ready(2, 1); }, Bs,
       "\"ab\" | -- | \"cd\"", "1:1", 0},
  });
}

// A run that starts with two spaces and lands where only the rest of it
// fits once the line has wrapped: the wrap used to leave an empty line
// between the two spaces, and the caret placed after a deletion before the
// run found no position on it.
TEST(EditScript, DeleteBeforeARunStartingWithTwoSpacesAtAWrap) {
  const struct {
    bool ctrl;
    const char* shape;
  } cases[] = {
      {false, "*+\"ulag xgsgmcpefmz btnyvccxorqdmbaxfqyacmh ytc rgvqjqxhae ppys\"+\"znb \".r+\"tx  quccnk \""},
      {true, "*+\"ulag xgsgmcpefmz btnyvccxorqdmbaxfqyacmh ytc rgvqjqxhae ppys\"+\"znb \".r+\"tx  quccnk \""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ctrl ? "Ctrl+Delete" : "Delete");
    ScriptDoc d;
    d.data.Window().width = 60;
    d.Li("ulag xgsgmcpefmz btnyvccxorqdmbaxfqyacmh ytc rgvqjqxhae ppys");
    d.Span("znb ", "r");
    d.Span("tx");
    d.Span("s", "b");
    d.Span("  quccnk ");
    d.Ready(4, 1);
    ASSERT_EQ(d.data.DocumentWidth, 84);
    for (int i = 0; i < d.data.DrawItems.Count(); ++i) {
      const TXNDrawLineInfo& line = d.data.DrawItems[i];
      if (d.data.GetItemStyle(line.ItemNo) >= 0 && !d.data.GetItemText(line.ItemNo).empty())
        EXPECT_GT(line.Length, 0) << "an empty line piece of a text: " << layout_testing::Lines(d.data);
    }
    ASSERT_NO_THROW(d.data.OnDeletePress_(c.ctrl, false));
    d.data.Change();
    EXPECT_EQ(d.Shape(), c.shape);
    EXPECT_EQ(d.Caret(), "3:3");
    d.Check();
  }
}

TEST(EditScript, DeleteSelection) {
  RunScriptRows({
      {"inside one item", [](ScriptDoc& d) { d.P("abcd"); d.Ready(); d.Select(0, 2, 0, 4); }, DelSel, "\"ad\"",
       "0:2", 0},
      {"across two paragraphs joins them",
       [](ScriptDoc& d) { d.P("abcd"); d.P("efgh"); d.Ready(); d.Select(0, 3, 1, 3); }, DelSel, "\"abgh\"", "0:3",
       0},
      {"taking a list line that kept the page wide narrows the page",
       [](ScriptDoc& d) {
         d.data.Window().width = 60;
         d.P("ab cd ef gh");
         d.P("ab cd");
         d.Span(" ef", "b");
         d.Li("fdma", "b");
         d.Span("zj");
         d.P("x");
         d.Ready();
         d.Select(1, 3, 6, 1);
       },
       DelSel, "\"ab cd ef gh\" | \"abx\"", "1:3", 0},
      {"a whole paragraph leaves an empty one",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.P("ef"); d.Ready(); d.Select(1, 1, 1, 3); }, DelSel,
       "\"ab\" | \"\" | \"ef\"", "1:1", 0},
      {"a whole line-break line leaves an empty line",
       [](ScriptDoc& d) { d.P("ab"); d.Br("cd"); d.Br("ef"); d.Ready(); d.Select(1, 1, 1, 3); }, DelSel,
       "\"ab\" / \"\" / \"ef\"", "1:1", 0},
      {"starting at a continuation item starts at the end of the item before",
       [](ScriptDoc& d) { d.P("ab"); d.Span("cd", "b"); d.P("ef"); d.Ready(); d.Select(1, 1, 2, 2); }, DelSel,
       "\"abf\"", "0:3", 0},
      {"over a protected item is refused",
       [](ScriptDoc& d) {
         d.P("ab");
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
         d.Select(0, 3, 1, 2);
       },
       DelSel, "\"ab\"!+\"d\"", "0:3", 0},
  });
}

void TypeX(TXNEditXNData& d) { d.KeyPress('x'); }

TEST(EditScript, ProtectedTextAndEditAreas) {
  const char* page = "\"before\" | [L]!+\"in\"+[R]! | \"after\"";
  RunScriptRows({
      {"typing just after a left border", [](ScriptDoc& d) { d.AreaPage(); d.Ready(1, 1); }, TypeX,
       "\"before\" | [L]!+\"x\"+\"in\"+[R]! | \"after\"", "2:2", 0},
      {"typing before a left border", [](ScriptDoc& d) { d.AreaPage(); d.Ready(1, 0); }, TypeX, page, "1:0", 1},
      {"typing at the end of the area's text", [](ScriptDoc& d) { d.AreaPage(); d.Ready(2, 3); }, TypeX,
       "\"before\" | [L]!+\"inx\"+[R]! | \"after\"", "2:4", 0},
      {"typing after a right border", [](ScriptDoc& d) { d.AreaPage(); d.Ready(3, 1); }, TypeX, page, "3:1", 1},
      // In the template itself the area's placeholder is open.
      {"typing before a template's area placeholder",
       [](ScriptDoc& d) {
         d.P("a");
         d.Area(xneamTemplate, false)->FItemProtected = false;
         d.Ready(1, 0);
       },
       TypeX, "\"a\" | \"x\"+[T]", "1:2", 0},
      {"typing before a protected area placeholder",
       [](ScriptDoc& d) { d.P("a"); d.Area(xneamTemplate, false); d.Ready(1, 0); }, TypeX, "\"a\" | [T]!", "1:0",
       1},
      {"typing inside protected text", [](ScriptDoc& d) { d.P("abc")->FItemProtected = true; d.Ready(0, 2); },
       TypeX, "\"abc\"!", "0:2", 1},
      {"Backspace just after a left border", [](ScriptDoc& d) { d.AreaPage(); d.Ready(1, 1); }, Bs, page,
       "1:1", 1},
      {"Delete just before a right border", [](ScriptDoc& d) { d.AreaPage(); d.Ready(2, 3); }, Del, page,
       "2:3", 1},
      {"Backspace inside the area's text", [](ScriptDoc& d) { d.AreaPage(); d.Ready(2, 2); }, Bs,
       "\"before\" | [L]!+\"n\"+[R]! | \"after\"", "1:1", 0},
      {"Enter just after a left border", [](ScriptDoc& d) { d.AreaPage(); d.Ready(2, 1); }, Enter,
       "\"before\" | [L]! | \"in\"+[R]! | \"after\"", "2:1", 0},
      {"Delete at a paragraph end before protected text",
       [](ScriptDoc& d) { d.P("ab"); d.P("cd")->FItemProtected = true; d.Ready(0, 3); }, Del,
       "\"ab\" | \"cd\"!", "0:3", 1},
      {"Backspace at the start of a paragraph after protected text joins the lines only",
       [](ScriptDoc& d) { d.P("ab")->FItemProtected = true; d.P("cd"); d.Ready(1, 1); }, Bs,
       "\"ab\"!+\"cd\"", "0:3", 0},
  });
}

void InsertLines(TXNEditXNData& d) {
  d.BeginUndoSequence(xnutInsert, true);
  d.InsertText_("x\r\ny\tz", false, false, false);
}
void InsertUnicode(TXNEditXNData& d) {
  d.BeginUndoSequence(xnutInsert, true);
  d.InsertTextW_(XNU_GetRawUnicode(u"x\u2028y\u2029z"), false, false);
}

void InsertLineSeparator(TXNEditXNData& d) {
  d.BeginUndoSequence(xnutInsert, true);
  d.InsertTextW_(XNU_GetRawUnicode(u"x\u2028y"), false, false);
}

TEST(EditScript, InsertingText) {
  RunScriptRows({
      {"plain lines into a paragraph", [](ScriptDoc& d) { d.P("abcd"); d.Ready(0, 3); }, InsertLines,
       "\"abx\" | \"y        zcd\"", "1:11", 0},
      {"plain lines into a list item repeat its marker", [](ScriptDoc& d) { d.Li("ab"); d.Ready(1, 3); },
       InsertLines, "*+\"abx\" | *+\"y        z\"", "3:11", 0},
      {"Unicode text: line and paragraph separators",
       [](ScriptDoc& d) { d.P("ab"); d.Ready(0, 3); }, InsertUnicode, "\"abx\" / \"y\" | \"z\"", "2:2", 0},
      // The marker and the wide picture after it set the document's
      // width: a line separator between them narrows the document, and the
      // paragraph above re-breaks at the new width.
      {"a line separator between a list marker and the picture that sets the width",
       [](ScriptDoc& d) {
         NarrowListItem(d);
         d.Picture(40, 12);
         d.data.DeleteItems(2, 1);  // the item's text: the picture follows the marker
         d.Ready(2, 0);
       },
       InsertLineSeparator, "\"one two three four five six\" | *+\"x\" / \"y\"+", "3:2", 0},
      {"text into protected text is refused", [](ScriptDoc& d) { d.P("abc")->FItemProtected = true; d.Ready(0, 2); },
       InsertLines, "\"abc\"!", "0:2", 1},
  });
}

TEST(EditScript, PastingDocumentText) {
  // The fragment: two paragraphs, the second bold.
  ScriptDoc source;
  source.P("XY");
  source.P("Z", "b");
  source.Ready();
  std::string xnf;
  ASSERT_TRUE(source.data.SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false));
  auto paste = [xnf](TXNEditXNData& d) { EXPECT_TRUE(d.InsertXNFFromStreamEd_(xnf)); };
  RunScriptRows({
      // Pasted items are not joined with their neighbours; the text after
      // the caret goes with the pasted last paragraph.
      {"into the middle of text", [](ScriptDoc& d) { d.P("abcd"); d.Ready(0, 3); }, paste,
       "\"ab\"+\"XY\" | \"Z\".b+\"cd\"", "2:2", 0},
      {"into an empty paragraph", [](ScriptDoc& d) { d.P(""); d.Ready(0, 1); }, paste, "\"XY\" | \"Z\".b",
       "1:2", 0},
  });
}

// What is copied pastes back as it read: a selection that ends inside a
// later paragraph keeps that paragraph's break, and list items keep their
// markers, each on its own line.
TEST(EditScript, PastingACopyKeepsItsParagraphsAndListItems) {
  // The copy of a selection of a source document.
  auto copyOf = [](const std::function<void(ScriptDoc&)>& build) {
    ScriptDoc source;
    build(source);
    std::string xnf;
    source.data.SaveXNFToStream(xnf, clWhite, nullptr, nullptr, true);
    return xnf;
  };
  const std::string twoParas = copyOf([](ScriptDoc& s) {
    s.P("abc");
    s.P("def");
    s.Ready();
    s.Select(0, 2, 1, 3);  // "bc" and "de"
  });
  const std::string list = copyOf([](ScriptDoc& s) {
    s.Li("one");
    s.Li("two");
    s.Ready();
    s.Select(1, 1, 3, 4);  // from the first item's text start to the end
  });
  const std::string listTail = copyOf([](ScriptDoc& s) {
    s.Li("one");
    s.Li("two");
    s.Ready();
    s.Select(1, 2, 3, 3);  // "ne", the second marker and "tw"
  });
  const std::string ruleAndListBreak = copyOf([](ScriptDoc& s) {
    s.P("");
    s.Rule();
    s.Li("", "b");
    s.Br("mg", "b");
    s.Ready();
    s.Select(0, 1, 4, 3);  // the empty paragraph to the end
  });
  auto paste = [](const std::string& xnf) {
    return [xnf](TXNEditXNData& d) { EXPECT_TRUE(d.InsertXNFFromStreamEd_(xnf)); };
  };
  RunScriptRows({
      {"two partial paragraphs at a line end", [](ScriptDoc& d) { d.P("xy"); d.Ready(0, 3); }, paste(twoParas),
       "\"xy\"+\"bc\" | \"de\"", "2:3", 0},
      {"two partial paragraphs into text", [](ScriptDoc& d) { d.P("xy"); d.Ready(0, 2); }, paste(twoParas),
       "\"x\"+\"bc\" | \"de\"+\"y\"", "2:3", 0},
      {"two partial paragraphs into an empty paragraph", [](ScriptDoc& d) { d.P(""); d.Ready(0, 1); },
       paste(twoParas), "\"bc\" | \"de\"", "1:3", 0},
      {"list items at a line end", [](ScriptDoc& d) { d.P("xy"); d.Ready(0, 3); }, paste(list),
       "\"xy\" | *+\"one\" | *+\"two\"", "4:4", 0},
      {"list items into text", [](ScriptDoc& d) { d.P("xy"); d.Ready(0, 2); }, paste(list),
       "\"x\" | *+\"one\" | *+\"two\"+\"y\"", "4:4", 0},
      {"list items into an empty paragraph", [](ScriptDoc& d) { d.P(""); d.Ready(0, 1); }, paste(list),
       "*+\"one\" | *+\"two\"", "3:4", 0},
      {"list items at a paragraph start", [](ScriptDoc& d) { d.P("xy"); d.Ready(0, 1); }, paste(list),
       "*+\"one\" | *+\"two\"+\"xy\"", "3:4", 0},
      {"a list item's tail and the next item", [](ScriptDoc& d) { d.P("xy"); d.Ready(0, 3); }, paste(listTail),
       "\"xy\"+\"ne\" | *+\"tw\"", "3:3", 0},
      {"list items at the start of a list item's text", [](ScriptDoc& d) { d.Li("xy"); d.Ready(1, 1); },
       paste(list), "*+\"one\" | *+\"two\"+\"xy\"", "3:4", 0},
      // The first pasted marker goes (the paragraph is a list item already);
      // the rest follow it there, not at the start of the document.
      {"list items at the start of a later list item's text",
       [](ScriptDoc& d) { d.P("ab"); d.Li("xy"); d.Ready(2, 1); }, paste(list),
       "\"ab\" | *+\"one\" | *+\"two\"+\"xy\"", "4:4", 0},
      // The pasted marker keeps a text item on its line before the line
      // break: alone on its line it was laid out lower than a full layout
      // puts it.
      {"a rule and a list item with a line break into an empty list item",
       [](ScriptDoc& d) { d.P("c"); d.Li("", "b"); d.Br("mg", "b"); d.Ready(2, 1); }, paste(ruleAndListBreak),
       "\"c\" | *+\"\".b | -- | *+\"\" / \"mg\".b | \"mg\".b", "6:3", 0},
  });
}

// A paste works on each pasted item a bounded number of times: twice the
// paragraphs, about twice the measuring and the lines whose minimum width
// is asked (once every item asked it of the whole page, n * n).
TEST(EditScript, PastingWorksInProportionToWhatIsPasted) {
  struct Work {
    int64_t measures, lines;
  };
  auto workToPaste = [](int paragraphs) {
    ScriptDoc source;
    for (int p = 0; p < paragraphs; ++p) {
      source.P("some words");
      source.Span(" in bold", "b");
    }
    source.Ready();
    std::string xnf;
    EXPECT_TRUE(source.data.SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false));
    ScriptDoc d;
    d.P("ab");
    d.Ready(0, 3);
    d.data.MeasureCalls = 0;
    d.data.MinWidthLines = 0;
    EXPECT_TRUE(d.data.InsertXNFFromStreamEd_(xnf));
    EXPECT_EQ(d.data.GetItemCount(), 2 * paragraphs + 1);
    return Work{d.data.MeasureCalls, d.data.MinWidthLines};
  };
  const Work small = workToPaste(40), large = workToPaste(160);
  ASSERT_GT(small.measures, 0);
  ASSERT_GT(small.lines, 0);
  EXPECT_LE(large.measures, 5 * small.measures)
      << small.measures << " measuring calls for 40 paragraphs, " << large.measures << " for 160";
  EXPECT_LE(large.lines, 5 * small.lines)
      << small.lines << " lines asked for 40 paragraphs, " << large.lines << " for 160";
}

// Pasting one long paragraph of styled runs into a line: every run goes in
// at the caret and asks whether its line still fits, which needs the first
// item of its paragraph and line; the paragraph is laid out once the paste
// is in. Nothing may walk the paragraph or lay out a line again per run,
// whatever the runs hold (a wrapped line starts with a run's trimmed blank,
// inside a run, with one character or a picture): four times the runs cost
// about four times the work. A picture wider than the run before it is
// weighed against the page by its line's indent alone.
TEST(EditScript, PastingRunsIntoOneParagraphWorksInProportion) {
  struct Work {
    int64_t minWidthItems, laidOut, items;
  };
  auto workToPaste = [](const RunsShape& shape, int runs) {
    const StoredRuns source = StoreRuns(shape, runs);
    ScriptDoc d;
    d.data.Window().width = 300;
    d.P("ab");
    d.Ready(0, 3);
    d.data.MinWidthItems = 0;
    d.data.ItemsLaidOut = 0;
    d.data.ParaStartSteps = 0;
    EXPECT_TRUE(d.data.InsertXNFFromStreamEd_(source.xnf));
    EXPECT_EQ(d.data.GetItemCount(), source.items + 1);
    // The paste laid out what a full layout lays out.
    const std::string partial = layout_testing::Lines(d.data);
    d.data.Format(false);
    EXPECT_EQ(partial, layout_testing::Lines(d.data));
    // Finding the first item of the paragraph or line steps back over a
    // few items per pasted item, not over all the items pasted before it.
    EXPECT_LE(d.data.ParaStartSteps, 4 * d.data.GetItemCount()) << "items stepped back to a start";
    return Work{d.data.MinWidthItems, d.data.ItemsLaidOut, d.data.GetItemCount()};
  };
  for (const RunsShape& shape : RunsShapes()) {
    SCOPED_TRACE(shape.name);
    const Work small = workToPaste(shape, 150), large = workToPaste(shape, 600);
    ASSERT_GT(small.minWidthItems, 0);
    ASSERT_GT(small.laidOut, 0);
    EXPECT_LE(large.minWidthItems, 5 * small.minWidthItems)
        << small.minWidthItems << " minimum widths asked for 150 runs, " << large.minWidthItems << " for 600";
    EXPECT_LE(large.laidOut, 5 * small.laidOut)
        << small.laidOut << " items laid out for 150 runs, " << large.laidOut << " for 600";
    // Each pasted item is laid out a few times at most, not with every
    // other item of its line.
    EXPECT_LE(large.laidOut, 3 * large.items) << large.laidOut << " items laid out for " << large.items;
  }
}

void InsertRule(TXNEditXNData& d) {
  d.BeginUndoSequence(xnutInsert, true);
  auto rule = CreateVellumItem(kXnStyleBreak, &d);
  std::string none;
  d.InsertSomething(rule, none, false);
}

void InsertTable(TXNEditXNData& d) {
  d.BeginUndoSequence(xnutInsert, true);
  std::unique_ptr<TCustomXNItemInfo> table = TXNTableItemInfo::CreateEx(2, 2, &d);
  std::string none;
  d.InsertSomething(table, none, false);
}

// Edits over several paragraphs undone at once and done again: each time
// the partial re-layout equals a full format. A list group undoes its
// lowest paragraph first, so its later records name items that sat further
// down before the undo began; a deletion that took a list marker, undone,
// puts a word back on the marker's line and widens the page, which no
// single record of the group sees.
TEST(EditScript, EditsOverParagraphsUndoneAtOnceLayOutAsAFullFormat) {
  struct Case {
    const char* name;
    int width;
    std::function<void(ScriptDoc&)> build;  // the selection from item 0 to the last but one
    std::function<void(TXNEditXNData&)> op;
  };
  const auto list = [](TXNEditXNData& d) { d.ApplyListStyle(0, 0, 0, false, false, xnplopChange); };
  const auto select = [](ScriptDoc& d, int i1, int i2) {
    d.Select(i1, d.data.GetOffsBeforeItem(i1), i2, d.data.GetOffsBeforeItem(i2));
  };
  const std::vector<Case> cases = {
      {"a list over plain paragraphs", 120,
       [&](ScriptDoc& d) {
         d.P("ab");
         d.P("cd");
         d.P("ef");
         d.P("gh");
         d.Ready(0, 1);
         select(d, 0, 3);
       },
       list},
      {"a list over empty paragraphs and line breaks", 120,
       [&](ScriptDoc& d) {
         d.P("x", "b");
         d.Br("uw");
         d.Span("pvh", "b");
         d.P("");
         d.P("");
         d.P("f", "b");
         d.Br("xr", "b");
         d.P("", "b");
         d.P("u ");
         d.Rule();
         d.Ready(0, 1);
         select(d, 0, 8);
       },
       list},
      {"a deletion into a list item", 60,
       [&](ScriptDoc& d) {
         d.P("yfe", "r");
         d.Span("i", "r");
         d.P("mvm");
         d.Br("b");
         d.Li("khz", "b");
         d.Rule();
         d.P("q");
         d.Ready(0, 1);
         select(d, 1, 5);
       },
       [](TXNEditXNData& d) { d.DeleteSelection_(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptDoc d;
    d.data.Window().width = c.width;
    c.build(d);
    const std::string shape = d.Shape();
    TXNEditXNData& data = d.data;
    c.op(data);
    const std::string changed = d.Shape();
    ASSERT_NE(changed, shape);
    const auto laidOutAsAFullFormat = [&d](const char* when) {
      const std::string partial = layout_testing::Lines(d.data);
      d.data.Format(false);
      EXPECT_EQ(partial, layout_testing::Lines(d.data)) << when;
    };
    laidOutAsAFullFormat("edit");
    data.UndoList.Undo(data);
    EXPECT_EQ(d.Shape(), shape);
    laidOutAsAFullFormat("undo");
    data.RedoList.Redo(data);
    EXPECT_EQ(d.Shape(), changed);
    laidOutAsAFullFormat("redo");
  }
}

TEST(EditScript, InsertingItems) {
  RunScriptRows({
      {"a rule into the middle of text", [](ScriptDoc& d) { d.P("abcd"); d.Ready(0, 3); }, InsertRule,
       "\"ab\" | -- | \"cd\"", "1:1", 0},
      {"a rule at a paragraph start", [](ScriptDoc& d) { d.P("ab"); d.P("cd"); d.Ready(1, 1); }, InsertRule,
       "\"ab\" | -- | \"cd\"", "1:1", 0},
      {"a rule into an empty list item keeps the item", [](ScriptDoc& d) { d.Li(""); d.Ready(1, 1); }, InsertRule,
       "*+\"\" | --", "2:1", 0},
      // A marker read back from the stored form always gets a text item on
      // its line: the editor keeps the one it has.
      {"a table into an empty list item keeps the item", [](ScriptDoc& d) { d.Li(""); d.Ready(1, 1); },
       InsertTable, "*+\"\" | [#]", "2:1", 0},
      {"a table at a list item's text end", [](ScriptDoc& d) { d.Li("ab"); d.Ready(1, 3); }, InsertTable,
       "*+\"ab\" | [#]", "2:1", 0},
      {"between two protected items is refused",
       [](ScriptDoc& d) {
         d.P("ab")->FItemProtected = true;
         d.P("cd")->FItemProtected = true;
         d.Ready(0, 3);
       },
       InsertRule, "\"ab\"! | \"cd\"!", "0:3", 2},
  });
}

TEST(EditScript, RtfThatFailsBeforeAnyTextChangesNothing) {
  // A group left open: the reader ends with its error before any run goes
  // out, and the editor refuses with one beep.
  ScriptDoc d;
  d.P("ab");
  d.Ready(0, 2);
  EXPECT_FALSE(d.data.InsertRTFFromStreamEd_("{\\rtf1 x"));
  EXPECT_EQ(d.Shape(), "\"ab\"");
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(d.data.UndoList.Count(), 0);
}

TEST(EditScript, RtfGoesInThroughTheReader) {
  // The first run joins the text at the caret; the caret ends after it.
  ScriptDoc d;
  d.P("ab");
  d.Ready(0, 3);
  EXPECT_TRUE(d.data.InsertRTFFromStreamEd_("{\\rtf1 xy}"));
  EXPECT_EQ(d.Shape(), "\"abxy\"");
  EXPECT_EQ(d.Caret(), "0:5");
  d.Check();
}

}  // namespace
}  // namespace lumen
