/*
 * Runs style, link, paragraph and list commands on small scripted documents and compares the
 * result with a one-line text picture of the items. The table tests share one runner: a row builds
 * and selects, one command runs, then text, caret, beeps and undo groups are checked. Tests
 * further down call the style core directly, to see when a composed style is shared, added or
 * refused. The last test runs seeded random commands and requires each recorded one to undo to its
 * earlier state and redo to its result. Positions are item index and offset, and splits, joins and
 * list markers shift the item indexes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "richtext/model/web_objects.h"
#include "richtext/tools/testing/edit_script.h"

namespace lumen {
namespace {

using edit_testing::ScriptDoc;
using edit_testing::State;

constexpr int kTab = edit_testing::kScriptCssTab;

// List 1 of the script sheet: three levels of numbers (list 0 has one).
void AddThreeLevelList(ScriptDoc& d) {
  // The list must be added before any paragraph names list 1, so callers run this first. The left
  // indents come out as 24, 48 and 72.
  TXNListInfo& list = d.sheet.ListStyles.Add();
  for (int i = 0; i < 3; ++i) {
    TXNListLevel& level = list.Levels.Add();
    level.ListType = xnlstDecimal;
    level.LeftIndent = 24 * (i + 1);
  }
}

// A list paragraph of list `list` at `level`.
TCustomXNItemInfo* Li(ScriptDoc& d, const std::string& text, int list, int level, const std::string& cls = "") {
  TCustomXNItemInfo* item = d.Li(text, cls);
  // d.Li() appends a marker and then its text, so the marker is the last item but one.
  const int at = d.data.GetItemCount() - 2;
  auto* marker = static_cast<TXNMarkerItemInfo*>(d.data.GetItem(at));
  // Numbered again in its own list.
  d.data.DeleteMarkerFromList(marker, false);
  // The marker is out of its old list's numbering while list and level change. AddMarkerInList()
  // then files it under the new values.
  marker->FListNo = list;
  marker->FLevel = level;
  d.data.AddMarkerInList(at);
  return item;
}

// Gives item's paragraph (item and the runs after it) another format.
void Format(ScriptDoc& d, int item, TXNParaFormat format) {
  // The test `i == item` lets the first run through even if it continues a line. Later runs are
  // taken while they continue the same paragraph, so the loop stops at the next paragraph's first
  // item.
  for (int i = item; i == item || (i < d.data.GetItemCount() && d.data.GetItem(i)->GetSameAsPrev()); ++i) {
    d.data.GetItemFieldStyle(i).FStyleParaFormat = format;
    d.data.GetItem(i)->HtmlStyleToItem(d.sheet);
  }
}

// An id of 0 stands for no link here: the unlinking rows pass it, and Describe() prints nothing
// for it.
TXnHtmlLink Link(int id) {
  TXnHtmlLink l;
  l.FLinkId = id;
  l.FLinkType = xnhltInternalPage;
  return l;
}

// The cast is unchecked, so `item` must be a text item. The style is derived again afterwards
// because the link takes part in choosing it.
void LinkItem(TCustomXNItemInfo* item, int id, ScriptDoc& d) {
  static_cast<TXNTextItemInfo*>(item)->FHtmlLink = std::make_unique<TXnHtmlLink>(Link(id));
  item->HtmlStyleToItem(d.sheet);
}

// A paragraph of `text` and a picture on its line.
void PictureAfter(ScriptDoc& d, const std::string& text) {
  d.P(text);
  // The picture is built by hand, so it needs its own table id and format. Its middle paragraph
  // state keeps it on the text's line instead of opening a paragraph.
  auto picture = std::make_unique<TXnDBImageInfo>(&d.data);
  picture->FItemParaState = xnipsMiddle;
  picture->FFieldStyle.FStyleTabId = kTab;
  picture->FFieldStyle.FStyleParaFormat = xnprfP;
  d.data.AddItem("", std::move(picture));
}

TXnFieldStyle TextClass(const std::string& cls) {
  TXnFieldStyle s;
  s.FStyleTabId = kTab;
  s.FStyleClassName = cls;
  return s;
}

// What the stored text says of each item, as "text.class@link" ("u" before
// Unicode text), "[list:level]"
// ("!" restarting) for a marker, " " within a line and " | " before a new
// paragraph, its format ("-" none) and ".class" before each paragraph.
std::string Describe(TXNEditXNData& d) {
  // Indexed directly by the paragraph format, so the names must stay in the order of the enum,
  // with none at 0, P at 1 and H1 at 2.
  static const char* kFormats[] = {"-", "P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE"};
  std::string out;
  for (int i = 0; i < d.GetItemCount(); ++i) {
    const TCustomXNItemInfo* item = d.GetItem(i);
    const TXnFieldStyle& fs = item->FFieldStyle;
    // The first item gets no separator. " / " marks a line break inside a paragraph, and it is
    // tested only when the item does not continue the line. A format prefix follows both " / " and
    // " | ".
    if (i > 0) out += item->GetSameAsPrev() ? " " : item->GetBR() ? " / " : " | ";
    if (!item->GetSameAsPrev()) {
      out += kFormats[fs.FStyleParaFormat];
      if (!fs.FStyleParaClass.empty()) out += "." + fs.FStyleParaClass;
      out += ":";
    }
    // Markers and rules end their turn early, so their class and link never show in the text. A
    // class left on a marker would go unnoticed by these comparisons.
    if (auto* m = dynamic_cast<const TXNMarkerItemInfo*>(item)) {
      out += "[" + std::to_string(m->FListNo) + ":" + std::to_string(m->FLevel) + (m->FReset ? "!" : "") + "]";
      continue;
    }
    if (item->FStyleNo == kXnStyleBreak) {
      out += "--";
      continue;
    }
    // There is no `continue` here: a picture goes on to its text, class and link, which is how
    // "{pic}@5" arises.
    if (item->FStyleNo == kXnStyleImage) out += "{pic}";
    if (item->FItemOptions.Contains(xnioUnicode)) {
      out += "u";
      // Units from 128 up all become '?', so two such characters cannot be told apart in an
      // expected string.
      for (char16_t u : XNU_Units(d.GetItemText(i))) out += u < 128 ? static_cast<char>(u) : '?';
    } else {
      out += d.GetItemText(i);
    }
    if (!fs.FStyleClassName.empty()) out += "." + fs.FStyleClassName;
    if (const TXnHtmlLink* l = item->GetHtmlLink(); l && l->FLinkId) {
      out += "@" + std::to_string(l->FLinkId);
      if (!l->FLinkAnchor.empty()) out += "#" + l->FLinkAnchor;
    }
  }
  return out;
}

// --- The commands as the editor control calls them ---

void ApplyClass(TXNEditXNData& d, const std::string& cls) { d.ApplyCssTextStyle(TextClass(cls)); }

// `l` lives only for the duration of the call. With id 0 it asks for the links in the selection to
// be taken away.
void ApplyLink(TXNEditXNData& d, const std::string& cls, int id) {
  const TXnHtmlLink l = Link(id);
  d.ApplyCssTextStyle(TextClass(cls), &l);
}

void ApplyPara(TXNEditXNData& d, TXNParaFormat format, const std::string& paraClass = "") {
  TXnFieldStyle s;
  s.FStyleTabId = kTab;
  s.FStyleParaFormat = format;
  s.FStyleParaClass = paraClass;
  // The control opens the group around the paragraph command.
  d.BeginUndoSequence(xnutStylePara, true);
  d.ApplyTextPara(s, nullptr);
}

// The operation comes first here but last in ApplyListStyle(). For xnplopLevel, `level` is a step
// to add, not a target. For xnplopChange, -1 keeps the levels that paragraphs already have.
void List(TXNEditXNData& d, TXNParaListOperation op, int list, int level, int startFrom = 0, bool useStart = false) {
  d.ApplyListStyle(list, level, startFrom, useStart, false, op);
}

// Groups without records are left out, so a group that was opened but changed nothing does not
// count as a step.
int RecordedGroups(const TXNUndoList& l) {
  int n = 0;
  for (int i = 0; i < l.Count(); ++i) n += l[i].Count() > 0;
  return n;
}

// --- Edit scripts: fixture, command, what the document becomes ---

// "abcdef" | "ghi" "jkl".b | "mno"
void ThreeParas(ScriptDoc& d) {
  // The runs are items 0 to 3: "abcdef", "ghi", "jkl" and "mno". Text offsets start at 1, before
  // the first character, so 0:3 to 0:5 covers "cd" and 0:7 is the end of "abcdef".
  d.P("abcdef");
  d.P("ghi");
  d.Span("jkl", "b");
  d.P("mno");
}

// Builds with `items`, lays out and selects.
auto Selecting(std::function<void(ScriptDoc&)> items, int si, int so, int ei, int eo) {
  // Captures by value, since the row calls this lambda after Selecting() has returned. Selecting
  // has to follow Ready(), which prepares the finished items.
  return [=](ScriptDoc& d) {
    items(d);
    d.Ready();
    d.Select(si, so, ei, eo);
  };
}

auto Sel(int si, int so, int ei, int eo) { return Selecting(ThreeParas, si, so, ei, eo); }

auto At(int item, int offs) {
  return [=](ScriptDoc& d) {
    ThreeParas(d);
    d.Ready(item, offs);
  };
}

// The same with item `item` linked to `id`.
auto LinkedSel(int item, int id, int si, int so, int ei, int eo) {
  // The link is set while building, before Ready(), so it belongs to the starting document and not
  // to the command under test.
  return Selecting(
      [=](ScriptDoc& d) {
        ThreeParas(d);
        LinkItem(d.data.GetItem(item), id, d);
      },
      si, so, ei, eo);
}

// One command on a fresh document. `setup` must leave the document ready and the caret or
// selection placed, because the runner calls `op` straight after it.
struct StyleRow {
  const char* name;
  std::function<void(ScriptDoc&)> setup;  // builds, then Ready() or Select()
  std::function<void(TXNEditXNData&)> op;
  const char* expected;                   // Describe() after the command
  // Item and offset after the command, counted in the changed document. Splitting "abcdef" around
  // "cd" turns the selection's end 0:5 into 1:3.
  const char* caret;
  bool recorded = true;                   // false: nothing to change, no undo step
};

void RunStyleRows(const std::vector<StyleRow>& rows) {
  for (const StyleRow& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptDoc d;
    AddThreeLevelList(d);
    row.setup(d);
    row.op(d.data);
    EXPECT_EQ(Describe(d.data), row.expected);
    EXPECT_EQ(d.Caret(), row.caret);
    EXPECT_EQ(d.beeps, 0);
    // Exactly one group is allowed for a change, so a command that splits into two undo steps
    // fails just like one that records nothing.
    EXPECT_EQ(RecordedGroups(d.data.UndoList), row.recorded ? 1 : 0);
    if (!row.recorded) {
      // Describe() shows only part of the document, so a row that should change nothing is also
      // compared by its whole state.
      EXPECT_EQ(State(d.data), d.start);
    }
    d.Check();
  }
}

// Carets follow the splits and joins. In the row over paragraphs, "abcdef" splits (one item more)
// and "ghi" joins "jkl" (one item fewer), so the end 3:2 is still 3:2.
TEST(StyleScript, TextClasses) {
  RunStyleRows({
      {"the middle of an item splits it in three", Sel(0, 3, 0, 5), [](auto& d) { ApplyClass(d, "b"); },
       "P:ab cd.b ef | P:ghi jkl.b | P:mno", "1:3"},
      {"the head of an item", Sel(0, 1, 0, 3), [](auto& d) { ApplyClass(d, "b"); },
       "P:ab.b cdef | P:ghi jkl.b | P:mno", "0:3"},
      {"the tail of an item", Sel(0, 4, 0, 7), [](auto& d) { ApplyClass(d, "r"); },
       "P:abc def.r | P:ghi jkl.b | P:mno", "1:4"},
      {"over paragraphs, equal neighbours join", Sel(0, 4, 3, 2), [](auto& d) { ApplyClass(d, "b"); },
       "P:abc def.b | P:ghijkl.b | P:m.b no", "3:2"},
      {"a class taken away joins the item before", Sel(2, 1, 2, 4), [](auto& d) { ApplyClass(d, ""); },
       "P:abcdef | P:ghijkl | P:mno", "1:7"},
      {"a backward selection stays backward", Sel(0, 5, 0, 2),
       [](auto& d) {
         // With `false` the bounds come back in the order they were selected. "bcd" is now item 1,
         // so the start moves from 0:5 to 1:4, while the end stays at 0:2.
         ApplyClass(d, "b");
         int sn, so, en, eo;
         d.GetSelectionBounds(sn, so, en, eo, false);
         EXPECT_EQ(std::vector<int>({sn, so, en, eo}), std::vector<int>({1, 4, 0, 2}));
       },
       // The caret at the selection's start, the end of "a".
       "P:a bcd.b ef | P:ghi jkl.b | P:mno", "0:2"},
      {"the class a part has already changes nothing", Sel(2, 2, 2, 3), [](auto& d) { ApplyClass(d, "b"); },
       "P:abcdef | P:ghi jkl.b | P:mno", "2:3", false},
      {"the class a whole item has already changes nothing", Sel(2, 1, 2, 4), [](auto& d) { ApplyClass(d, "b"); },
       "P:abcdef | P:ghi jkl.b | P:mno", "2:4", false},
      {"an empty item at the caret takes the class",
       [](ScriptDoc& d) {
         // An empty item has the single offset 1. Unlike a caret inside text, a caret here changes
         // the item itself, so an undo step is expected.
         d.P("abc");
         d.P("");
         d.Ready(1, 1);
       },
       [](auto& d) { ApplyClass(d, "b"); }, "P:abc | P:.b", "1:1"},
      {"the caret in text only sets the typing style", At(0, 3),
       [](auto& d) {
         // No item changes, so the class can be seen only in the current typing style, and nothing
         // is recorded.
         ApplyClass(d, "r");
         EXPECT_EQ(d.GetCurHtmlStyle().FStyleClassName, "r");
       },
       "P:abcdef | P:ghi jkl.b | P:mno", "0:3", false},
      {"a Unicode run in a single-byte class is converted",
       Selecting([](ScriptDoc& d) { d.UP(u"abcde"); }, 0, 2, 0, 4),
       [](auto& d) {
         // The selection 2 to 4 is "bc". The run splits into three, and the Unicode flag must be
         // cleared on the middle part alone.
         ApplyClass(d, "b");
         EXPECT_TRUE(d.GetItemOptions(0).Contains(xnioUnicode));
         EXPECT_FALSE(d.GetItemOptions(1).Contains(xnioUnicode)) << "the middle's flag follows its text";
         EXPECT_TRUE(d.GetItemOptions(2).Contains(xnioUnicode));
       },
       "P:ua bc.b ude", "1:3"},
  });
}

// A picture has offset 0 before it and 1 after it. A selection ending at 1:1 therefore includes
// it, and one ending at 1:0 does not.
TEST(StyleScript, Links) {
  RunStyleRows({
      {"a link over several items", Sel(1, 2, 2, 3), [](auto& d) { ApplyLink(d, "b", 5); },
       "P:abcdef | P:g hijk.b@5 l.b | P:mno", "2:5"},
      {"unlinking the middle leaves the outer parts linked",
       LinkedSel(0, 7, 0, 3, 0, 5),
       [](auto& d) { ApplyLink(d, "", 0); }, "P:ab@7 cd ef@7 | P:ghi jkl.b | P:mno", "1:3"},
      {"the head of a linked item keeps a copy",
       LinkedSel(0, 7, 0, 1, 0, 3),
       [](auto& d) {
         // Splitting must copy the link, because each item owns its link through a unique_ptr. The
         // text alone would show @7 twice even for a shared object.
         ApplyClass(d, "b");
         EXPECT_NE(d.GetItem(0)->GetHtmlLink(), d.GetItem(1)->GetHtmlLink()) << "each part its own link";
       },
       "P:ab.b@7 cdef@7 | P:ghi jkl.b | P:mno", "0:3"},
      {"a link on a whole item", Sel(3, 1, 3, 4), [](auto& d) { ApplyLink(d, "", 9); },
       "P:abcdef | P:ghi jkl.b | P:mno@9", "3:4"},
      {"a picture in the selection takes the link, not the class",
       Selecting([](ScriptDoc& d) { PictureAfter(d, "abc"); }, 0, 2, 1, 1),
       [](auto& d) { ApplyLink(d, "b", 5); }, "P:a bc.b@5 {pic}@5", "2:1"},
      {"a selection ending before a picture leaves it alone",
       Selecting([](ScriptDoc& d) { PictureAfter(d, "abc"); }, 0, 2, 1, 0),
       [](auto& d) { ApplyLink(d, "b", 5); }, "P:a bc.b@5 {pic}", "1:3"},
      // The anchor form: the link of a named text item.
      {"the link of a named item, anchor included", Sel(0, 3, 1, 2),
       [](auto& d) {
         // `named` is gone before Describe() runs, so the changed items must hold their own copies
         // of the link. They take its link and anchor, not its text.
         TXNTextItemInfo named(&d);
         named.FHtmlLink = std::make_unique<TXnHtmlLink>(Link(6));
         named.FHtmlLink->FLinkAnchor = "part2";
         d.ApplyCssTextStyle(TextClass(""), &named);
       },
       "P:ab cdef@6#part2 | P:g@6#part2 hi jkl.b | P:mno", "2:2"},
      {"a named item with an unset link takes the link away",
       LinkedSel(2, 8, 2, 1, 2, 4),
       [](auto& d) {
         // A link object with nothing set means "remove the link". The null item in the next row
         // means "leave links alone", and its cast picks the overload that takes an item.
         TXNTextItemInfo named(&d);
         named.FHtmlLink = std::make_unique<TXnHtmlLink>();
         d.ApplyCssTextStyle(TextClass("b"), &named);
       },
       "P:abcdef | P:ghi jkl.b | P:mno", "2:4"},
      {"no named item gives only the class", LinkedSel(2, 8, 2, 1, 2, 3),
       [](auto& d) { d.ApplyCssTextStyle(TextClass("r"), static_cast<const TCustomXNItemInfo*>(nullptr)); },
       "P:abcdef | P:ghi jk.r@8 l.b@8 | P:mno", "2:3"},
      {"the same link again changes nothing",
       LinkedSel(3, 9, 3, 2, 3, 3),
       [](auto& d) { ApplyLink(d, "", 9); }, "P:abcdef | P:ghi jkl.b | P:mno@9", "3:3", false},
  });
}

// For format none, the rows differ by where the selection starts. From item 1 the paragraphs
// become P; from item 0 both selected paragraphs get none, the second one included.
TEST(StyleScript, ParagraphFormats) {
  RunStyleRows({
      {"a heading at the caret", At(2, 2), [](auto& d) { ApplyPara(d, xnprfH1); },
       "P:abcdef | H1:ghi jkl.b | P:mno", "2:2"},
      {"a paragraph class over two paragraphs", Sel(0, 2, 1, 2), [](auto& d) { ApplyPara(d, xnprfP, "r"); },
       "P.r:abcdef | P.r:ghi jkl.b | P:mno", "1:2"},
      {"no format after the first paragraph is P",
       Selecting([](ScriptDoc& d) { ThreeParas(d); for (int i : {0, 1, 3}) Format(d, i, xnprfH2); }, 1, 1, 3, 2),
       [](auto& d) { ApplyPara(d, xnprfNone); }, "H2:abcdef | P:ghi jkl.b | P:mno", "3:2"},
      {"no format from the first paragraph stays none",
       Selecting([](ScriptDoc& d) { ThreeParas(d); for (int i : {0, 1}) Format(d, i, xnprfH2); }, 0, 2, 1, 2),
       [](auto& d) { ApplyPara(d, xnprfNone); }, "-:abcdef | -:ghi jkl.b | P:mno", "1:2"},
      {"a list paragraph keeps format none",
       Selecting([](ScriptDoc& d) { d.P("abc"); Li(d, "def", 0, 0); }, 0, 2, 2, 2),
       [](auto& d) { ApplyPara(d, xnprfNone); }, "-:abc | -:[0:0] def", "2:2"},
      {"a field style for the paragraphs after a join", At(2, 2),
       [](auto& d) {
         // ApplyParaStyle() is called directly, so the test opens the undo group itself, here of
         // the deletion kind. The empty text class in `s` must not wipe the "b" of "jkl".
         TXnFieldStyle s = TextClass("");
         s.FStyleParaFormat = xnprfH1;
         s.FStyleParaClass = "r";
         d.BeginUndoSequence(xnutDelete, true);  // the deletion's group
         d.ApplyParaStyle(s, false);
       },
       // Each run keeps its own text class.
       "P:abcdef | H1.r:ghi jkl.b | P:mno", "2:2"},
      {"a rule takes format none",
       Selecting([](ScriptDoc& d) { d.P("abc"); d.Rule(); d.P("def"); }, 0, 1, 2, 2),
       [](auto& d) { ApplyPara(d, xnprfH2); }, "H2:abc | -:-- | H2:def", "2:2"},
  });
}

// Each marker is an item of its own. Three new markers move the caret from 3:2 to 6:2, and
// removing two moves it from 4:2 to 2:2. List 1 has levels 0 to 2, so a step of +1 takes 0 to 1
// but leaves 2 as it is.
TEST(StyleScript, Lists) {
  RunStyleRows({
      {"a list over paragraphs restarts only the first", Sel(0, 2, 3, 2),
       [](auto& d) { List(d, xnplopChange, 1, 0, 3, true); },
       "P:[1:0!] abcdef | P:[1:0] ghi jkl.b | P:[1:0] mno", "6:2"},
      {"a new list keeps the levels when none is given",
       Selecting([](ScriptDoc& d) { Li(d, "abc", 0, 0); Li(d, "def", 1, 2); d.P("ghi"); }, 1, 1, 4, 2),
       [](auto& d) { List(d, xnplopChange, 1, -1); }, "P:[1:0] abc | P:[1:2] def | P:[1:0] ghi", "5:2"},
      {"a list removed keeps every item's class",
       Selecting([](ScriptDoc& d) { Li(d, "abc", 1, 0); Li(d, "def", 1, 1); d.Span("ghi", "b"); }, 1, 2, 4, 2),
       [](auto& d) { List(d, xnplopRemove, 0, 0); }, "P:abc | P:def ghi.b", "2:2"},
      {"levels move within the list's levels; plain paragraphs stay",
       Selecting([](ScriptDoc& d) { Li(d, "abc", 1, 0); d.P("def"); Li(d, "ghi", 1, 2); }, 1, 1, 4, 2),
       [](auto& d) { List(d, xnplopLevel, 0, 1); }, "P:[1:1] abc | P:def | P:[1:2] ghi", "4:2"},
      {"level 0 moved down stays at 0",
       [](ScriptDoc& d) {
         // The marker is item 0, so the text and the caret are at item 1. A step of -1 from level
         // 0 is cut to 0 and must leave no undo record.
         Li(d, "abc", 1, 0);
         d.Ready(1, 2);
       },
       [](auto& d) { List(d, xnplopLevel, 0, -1); }, "P:[1:0] abc", "1:2", false},
      {"re-levelling plain paragraphs changes nothing", At(0, 1), [](auto& d) { List(d, xnplopLevel, 0, -1); },
       "P:abcdef | P:ghi jkl.b | P:mno", "0:1", false},
      {"a rule gets no marker",
       Selecting([](ScriptDoc& d) { d.P("abc"); d.Rule(); d.P("def"); }, 0, 1, 2, 2),
       [](auto& d) { List(d, xnplopChange, 0, 0); }, "P:[0:0] abc | P:-- | P:[0:0] def", "4:2"},
  });
}

// --- The style core ---

TEST(NewCssStyle, EqualCompositionsShareOneAutomaticStylePerTable) {
  ScriptDoc d;
  ThreeParas(d);
  d.Ready();
  TXNRStyle& sheet = d.sheet;
  const std::string before = State(d.data);
  const int n = sheet.CssStyles.Count();
  // "r" over a link composes declarations no rule of the table has.
  const TXnHtmlLink link = Link(4);
  // The styles counted so far have indexes 0 to n - 1, so returning n proves that a new one was
  // appended.
  const int first = d.data.GetNewCssStyle(0, "r", kTab, &link);
  EXPECT_EQ(first, n);
  EXPECT_EQ(sheet.CssStyles.GetItem(n).CssTagName, "#" + std::to_string(n));
  EXPECT_EQ(sheet.CssStyles.GetItem(n).StyleMode, xncsmAuto);
  EXPECT_EQ(sheet.TextStyles[n].CssClass, "r");
  // The new style has the same index in the CSS, text and paragraph tables, so the paragraph table
  // must also end at n.
  EXPECT_EQ(sheet.ParaStyles.Count(), n + 1);
  // Item 3 is another paragraph, but it has the same format, class and link, so the style is found
  // again instead of being added.
  EXPECT_EQ(d.data.GetNewCssStyle(3, "r", kTab, &link), first) << "the same composition again";
  // Nothing in the document changed, the link given included.
  EXPECT_EQ(State(d.data), before);
  EXPECT_EQ(d.data.GetItem(0)->GetHtmlLink(), nullptr);

  // The same rules copied into another table make a style of that table.
  const int tab2 = kTab + 1;
  // Stops at `n`, so the automatic style made above is not copied and the second table has to
  // compose its own.
  for (int i = 0; i < n; ++i) {
    // Taken by value before Add(), so it does not matter whether growing the table moves its
    // items.
    const TXNCSSStyleItem src = sheet.CssStyles.GetItem(i);
    TXNCSSStyleItem& copy = sheet.CssStyles.Add();
    copy = src;
    copy.CssId = tab2;
  }
  while (sheet.TextStyles.Count() < sheet.CssStyles.Count()) sheet.TextStyles.Add();
  while (sheet.ParaStyles.Count() < sheet.CssStyles.Count()) sheet.ParaStyles.Add();
  // Runs after the two loops have made the text and paragraph tables as long as the CSS table,
  // because an index names the same style in all three.
  sheet.CssTextParaStyleSync();
  const int second = d.data.GetNewCssStyle(0, "r", tab2, &link);
  EXPECT_GT(second, first);
  EXPECT_EQ(sheet.CssStyles.GetItem(second).CssId, tab2);
}

// Given no style number, a text item takes the sheet's style for its class
// and format, or else one composed for it.
TEST(NewCssStyle, StyleCssWithoutNumberComposesTheStyle) {
  ScriptDoc d;
  ThreeParas(d);
  d.Ready();
  TXnFieldStyle fs = d.data.GetItem(0)->FFieldStyle;
  fs.FStyleClassName = "r";
  fs.FStyleTabId = kTab;
  // If the sheet already had such a style, Do_StyleCss() could take it and the composing path
  // would go untested.
  ASSERT_EQ(d.sheet.GetParaTextCssStyle(fs), -1) << "no style of the sheet has this class and format";
  const int old = d.data.GetItemStyle(0);
  // The -1 means that no style number is given, so the style is worked out from `fs`.
  d.data.Do_StyleCss(0, -1, fs);
  const int now = d.data.GetItemStyle(0);
  EXPECT_NE(now, old);
  EXPECT_EQ(now, d.data.GetNewCssStyle(0, "r", kTab, nullptr)) << "the composed style, made once";
  EXPECT_EQ(d.sheet.TextStyles[now].CssClass, "r");
}

// Without a link, nothing is added to the declarations the sheet already has, so an existing style
// number is expected and not an automatic one.
TEST(NewCssStyle, KnownClassWithoutLinkIsTheClassRule) {
  ScriptDoc d;
  ThreeParas(d);
  d.Ready();
  // P and "b" compose to what the run's own style declares.
  EXPECT_EQ(d.data.GetNewCssStyle(2, "b", kTab, nullptr), d.data.GetItemStyle(2));
  // An unknown class adds nothing over the paragraph's own rule.
  EXPECT_EQ(d.data.GetNewCssStyle(0, "nosuch", kTab, nullptr), d.data.GetNewCssStyle(0, "", kTab, nullptr));
}

TEST(NewCssStyle, ASheetWithoutCssTableKeepsItsStyles) {
  // This fixture's sheet has no CSS rules, so there is nothing to compose a style from. Both
  // commands must leave the style tables at their old size.
  edit_testing::EditDoc d;
  d.Text("abcdef");
  d.Format();
  // A copy, so that a later change to style 1 in the sheet shows up in the comparison.
  const TXnFontInfo bold = d.sheet.TextStyles[1];
  const int texts = d.sheet.TextStyles.Count(), paras = d.sheet.ParaStyles.Count();
  d.data.SetSelectionBounds(0, 2, 0, 4);
  ApplyClass(d.data, "b");
  ApplyPara(d.data, xnprfH1);
  EXPECT_EQ(d.sheet.CssStyles.Count(), 0);
  EXPECT_EQ(d.sheet.TextStyles.Count(), texts);
  EXPECT_EQ(d.sheet.ParaStyles.Count(), paras);
  EXPECT_TRUE(d.sheet.TextStyles[1].IsSimpleEqual(bold, false)) << "no style overwritten";
}

TEST(FormatStyle, LooksUpWithoutMovingRulesBetweenTables) {
  ScriptDoc d;
  TXNRStyle& sheet = d.sheet;
  // Gives a second table its own body and H1 rules, so the H1 lookups below have two candidates
  // that differ by table id.
  sheet.ExpandStyle(kTab + 1, "", TXNDefTags{xndtBody, xndtH1});
  const int h1Other = sheet.GetFormatStyle(xnprfH1, kTab + 1);
  ASSERT_GE(h1Other, 0);
  std::vector<int> ids;
  // Records the table of each rule before the lookups. The loop after them would catch a lookup
  // that claims a rule by rewriting its id.
  for (int i = 0; i < sheet.CssStyles.Count(); ++i) ids.push_back(sheet.CssStyles.GetItem(i).CssId);
  TXnFieldStyle h1;
  h1.FStyleTabId = kTab + 1;
  h1.FStyleParaFormat = xnprfH1;
  EXPECT_EQ(d.data.GetFormatStyle(h1), h1Other);
  h1.FStyleTabId = kTab;
  EXPECT_EQ(d.data.GetFormatStyle(h1), sheet.GetFormatStyle(xnprfH1, kTab));
  // Table 0 has no H1 rule here, and the lookup must not borrow one from another table.
  h1.FStyleTabId = 0;
  EXPECT_EQ(d.data.GetFormatStyle(h1), -1);
  for (int i = 0; i < sheet.CssStyles.Count(); ++i) EXPECT_EQ(sheet.CssStyles.GetItem(i).CssId, ids[i]) << i;

  // Search_p: by the paragraph styles' own format (those derived from CSS
  // have none), the table's first, else one of table 0.
  sheet.ParaStyles[h1Other].ParaFormat = xnprfPre;
  EXPECT_EQ(d.data.Search_p(kTab + 1, xnprfPre), h1Other);
  // Style 0 is moved to table 0 by hand to act as the fallback. This must come after the id
  // comparison above, which it would break. H5 is in neither table, hence -1.
  sheet.ParaStyles[0].CssId = 0;
  sheet.ParaStyles[0].ParaFormat = xnprfH6;
  EXPECT_EQ(d.data.Search_p(kTab + 1, xnprfH6), 0);
  EXPECT_EQ(d.data.Search_p(kTab + 1, xnprfH5), -1);
}

TEST(ParagraphStyles, FullWidthItemsTakeTheirOwnAlignment) {
  ScriptDoc d;
  d.P("abc");
  d.Rule();
  d.P("def");
  d.Ready();
  d.Select(0, 1, 2, 2);
  ApplyPara(d.data, xnprfH2);
  // Item 1 is the rule inside the selection. Its paragraph number also indexes the CSS table,
  // which is where the alignment is read.
  const int para = d.data.GetItemPara(1);
  ASSERT_GE(para, 0);
  EXPECT_EQ(d.sheet.CssStyles.GetItem(para).CssStyle.BlTextAlign, "center") << "a rule's default";
  EXPECT_EQ(d.data.GetItemStyle(1), kXnStyleBreak) << "a rule keeps its kind";
}

// The class name is still stored in the item, as Describe() shows, even though no rule stands
// behind it. The selection covers only "ab", yet the whole paragraph changes.
TEST(ParagraphStyles, MissingClassRuleSkipsItsOverlay) {
  ScriptDoc d;
  ThreeParas(d);
  d.Ready();
  d.Select(0, 1, 0, 3);
  ApplyPara(d.data, xnprfH1, "nosuch");
  EXPECT_EQ(Describe(d.data), "H1.nosuch:abcdef | P:ghi jkl.b | P:mno");
  // The paragraph looks like a plain H1: the absent rule added nothing,
  // and the item names a paragraph style the sheet has.
  const TXNRStyle& sheet = d.sheet;
  const int para = d.data.GetItemPara(0);
  ASSERT_GE(para, 0);
  ASSERT_LT(para, sheet.ParaStyles.Count());
  EXPECT_TRUE(sheet.CssStyles.GetItem(d.data.GetItemStyle(0))
                  .CssStyle.IsEqual(sheet.CssStyles.GetItem(sheet.GetFormatStyle(xnprfH1, kTab)).CssStyle));
  d.Check();
}

// Items are marker and text in turn, so the markers are at 0, 2 and 4. Removing the first one
// shifts the marker of "c" from 4 to 3 and its number from 2 to 1.
TEST(ListMarkers, RemovingOneRenumbersItsListPastOtherLists) {
  ScriptDoc d;
  AddThreeLevelList(d);
  Li(d, "a", 1, 0);
  Li(d, "b", 0, 0);
  Li(d, "c", 1, 0);
  d.Ready(1, 1);
  // The cast is unchecked, so the index must be that of a marker. The ASSERT on the text after the
  // removal makes sure of that before item 3 is read.
  auto counter = [&](int item) { return static_cast<TXNMarkerItemInfo*>(d.data.GetItem(item))->FCounter; };
  ASSERT_EQ(counter(4), 2);
  List(d.data, xnplopRemove, 0, 0);
  ASSERT_EQ(Describe(d.data), "P:a | P:[0:0] b | P:[1:0] c");
  EXPECT_EQ(counter(3), 1) << "the next marker of list 1 comes after one of list 0";
  d.Check();
  EXPECT_EQ(counter(3), 1) << "redone";
}

// --- Random commands, each undone and redone ---

// 2 to 5 paragraphs of 1 to 3 runs with random classes, links, headings
// and list markers.
void RandomDoc(ScriptDoc& d, std::mt19937& rng) {
  // Gives 0 to n - 1. The remainder is taken on unsigned values, so it cannot turn negative.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* kClasses[] = {"", "b", "r"};
  for (int p = 0, paras = 2 + pick(4); p < paras; ++p) {
    const bool listed = pick(3) == 0;
    const int start = d.data.GetItemCount();
    for (int r = 0, runs = 1 + pick(3); r < runs; ++r) {
      std::string text;
      for (int c = 0, n = 1 + pick(6); c < n; ++c) text += static_cast<char>('a' + pick(26));
      const char* cls = kClasses[pick(3)];
      // Only the first run opens a paragraph, with or without a marker. Later runs continue it as
      // spans.
      TCustomXNItemInfo* item = r > 0    ? d.Span(text, cls)
                                : listed ? Li(d, text, pick(2), pick(3), cls)
                                         : d.P(text, cls);
      if (pick(4) == 0) LinkItem(item, 1 + pick(2), d);
    }
    // For a listed paragraph `start` would be the marker, so headings go to plain paragraphs only,
    // where it is the first text run.
    if (!listed && pick(3) == 0) Format(d, start, xnprfH1);
  }
}

// A random text position: item and offset.
std::pair<int, int> RandomPlace(ScriptDoc& d, std::mt19937& rng) {
  int i = static_cast<int>(rng() % static_cast<unsigned>(d.data.GetItemCount()));
  // A marker is followed by its text, so one step on gives a text item.
  if (d.data.GetItemStyle(i) == kXnStyleMarker) ++i;
  // An item of 3 characters gives offsets 1 to 4, so both ends can come up.
  return {i, 1 + static_cast<int>(rng() % static_cast<unsigned>(d.data.ItemLength(i) + 1))};
}

std::string RandomCommand(ScriptDoc& d, std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* kClasses[] = {"", "b", "r"};
  const auto [si, so] = RandomPlace(d, rng);
  // One time in four there is only a caret. Otherwise two independent places are chosen, so the
  // selection may run backward or be empty.
  if (pick(4) == 0) {
    d.data.Deselect(true);
    d.data.SetCaretToItem(si, so);
  } else {
    const auto [ei, eo] = RandomPlace(d, rng);
    d.Select(si, so, ei, eo);
  }
  const std::string at = std::to_string(si) + ":" + std::to_string(so) + " ";
  // The ranges include the edge cases: link id 0 removes links, list level -1 keeps the old
  // levels, and level steps run from -2 to 2, past both ends of a list.
  switch (pick(6)) {
    case 0: ApplyClass(d.data, kClasses[pick(3)]); return at + "class";
    case 1: ApplyLink(d.data, kClasses[pick(3)], pick(3)); return at + "link";
    case 2:
      // Not format none: saving the document turns it into P in later
      // paragraphs, so looking at the state would change it.
      ApplyPara(d.data, static_cast<TXNParaFormat>(1 + pick(2)), pick(2) ? "r" : "");
      return at + "para";
    case 3: List(d.data, xnplopChange, pick(2), pick(4) - 1, pick(3), pick(2)); return at + "list";
    case 4: List(d.data, xnplopRemove, 0, 0); return at + "unlist";
    default: List(d.data, xnplopLevel, 0, pick(5) - 2); return at + "level";
  }
}

TEST(StyleCommandProperty, EachUndoesToItsStartAndRedoesToItsResult) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    ScriptDoc d;
    AddThreeLevelList(d);
    RandomDoc(d, rng);
    d.Ready();
    const std::string first = State(d.data);
    for (int step = 0; step < 12; ++step) {
      const std::string before = State(d.data);
      const int groups = RecordedGroups(d.data.UndoList);
      const std::string what = RandomCommand(d, rng);
      SCOPED_TRACE(what);
      ASSERT_EQ(d.beeps, 0);
      const std::string after = State(d.data);
      // With no new group, the command must have left the state untouched. Undo is skipped then,
      // as it would take back an earlier command.
      if (RecordedGroups(d.data.UndoList) == groups) {
        ASSERT_EQ(after, before) << "a change without a record";
        continue;
      }
      ASSERT_EQ(RecordedGroups(d.data.UndoList), groups + 1) << "one step per command";
      d.data.UndoList.Undo(d.data);
      ASSERT_EQ(State(d.data), before);
      // Redoing puts the step back, so the next command starts from the changed document and the
      // undo list keeps growing.
      d.data.RedoList.Redo(d.data);
      ASSERT_EQ(State(d.data), after);
    }
    while (d.data.UndoList.Count() > 0) d.data.UndoList.Undo(d.data);
    // Each recorded command was left redone, so undoing until the list is empty takes back the
    // whole script and must end at the document as first built.
    ASSERT_EQ(State(d.data), first);
  }
}

}  // namespace
}  // namespace lumen
