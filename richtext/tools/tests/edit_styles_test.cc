/*
 * Tests the commands that set text classes, links, paragraph formats and lists on a document
 * styled from a CSS table, and the style lookups beneath them. A test adds items to a StyledDoc,
 * calls Ready to map them to the sheet and lay them out, and then places the caret or a selection,
 * since commands act on that. The script table gives the expected document and caret for each
 * command and checks that one undo and one redo restore the exact states; a random test does the
 * same for chains of commands. Describe gives the readable form used in expectations, while State
 * also covers style and paragraph numbers, so it catches an undo that only looks right.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "edit_fixture.h"
#include "richtext/model/marker_item.h"

namespace lumen {
namespace {

using edit_testing::EditDoc;
using edit_testing::Xnf;

// The CSS table that the sheet is filled for and that the items and the command helpers below all
// name. They have to agree, since styles are looked up per table.
constexpr int kTab = 3;

// A CSS table of the built-in rules and a few classes; the paragraphs
// below: "Hello world" / "Second" plus a joined "note" run / "Third".
class StyledDoc {
 public:
  StyledDoc() {
    sheet().Reset();
    sheet().ExpandStyle(kTab,
                        "<css c0=\".note\" c1=\".big\" c2=\".lead\" count=\"3\" />"
                        "<note><fontstyle fontcolor=\"#FF0000\" /></note>"
                        "<big><fontstyle fontsize=\"30\" /></big>"
                        "<lead><fontstyle fontcolor=\"#0000FF\" /></lead>",
                        TXNDefTags::FromBits(kAllDefTags));
    sheet().CurrentCssTabId = kTab;
    // List 1: three levels of numbers.
    TXNListInfo& numbered = sheet().ListStyles.Add();
    for (int i = 0; i < 3; ++i) {
      TXNListLevel& level = numbered.Levels.Add();
      level.ListType = xnlstDecimal;
      // Levels count from 0, so the indents are 24, 48 and 72, and level 2 is the deepest a marker
      // of this list can reach.
      level.LeftIndent = 24 * (i + 1);
    }
    // The handler holds this object's address, so a StyledDoc must stay where it was built.
    d.data.OnBeep = [this] { ++beeps; };
  }
  TXNRStyle& sheet() { return d.sheet; }
  TXNEditXNData& data() { return d.data; }

  // "text" or "text.class"; joins the previous item's line when `joins`.
  TCustomXNItemInfo* Add(const std::string& spec, bool joins = false, TXNParaFormat format = xnprfP) {
    // Only the first dot counts: "jkl.note" is text "jkl" with class "note", and ".note" would be
    // an empty text with that class. Without a dot the whole string is the text, as substr takes
    // npos to mean up to the end.
    const size_t dot = spec.find('.');
    // Style and paragraph number are 0 for now; Ready replaces them from the field style filled in
    // below.
    TCustomXNItemInfo* item = d.Text(spec.substr(0, dot), 0, 0, joins);
    item->FFieldStyle.FStyleTabId = kTab;
    item->FFieldStyle.FStyleParaFormat = format;
    if (dot != std::string::npos) item->FFieldStyle.FStyleClassName = spec.substr(dot + 1);
    return item;
  }
  // Maps every item to the sheet and lays the document out.
  void Ready() {
    // Goes from front to back, so that a joined item copies values its predecessor has already
    // taken over, and the first item of a paragraph decides for the whole line. Text joined to a
    // marker therefore ends as format P, the marker's, whatever format Add was given.
    for (int i = 0; i < data().GetItemCount(); ++i) {
      TCustomXNItemInfo* item = data().GetItem(i);
      if (i > 0 && item->GetSameAsPrev()) {
        // A paragraph shares its paragraph values.
        item->FFieldStyle.FStyleParaFormat = data().GetItemFieldStyle(i - 1).FStyleParaFormat;
        item->FFieldStyle.FStyleParaClass = data().GetItemFieldStyle(i - 1).FStyleParaClass;
      }
      // Has to follow the copying above, because the item's style numbers are worked out from its
      // field style.
      item->HtmlStyleToItem(sheet());
      data().AddMarkerInList(i);
    }
    // Laid out only once every item has its final style numbers.
    d.Format();
  }
  // A list marker starting a paragraph; the next item joins its line.
  void AddMarker(int list, int level) {
    auto* m = d.Marker(10);
    m->FListNo = list;
    m->FLevel = level;
    m->FFieldStyle.FStyleTabId = kTab;
    // Joined text takes this format over in Ready.
    m->FFieldStyle.FStyleParaFormat = xnprfP;
  }
  // The selection as the editor makes it, the caret at its end.
  void Select(int si, int so, int ei, int eo) {
    // The end may lie before the start: 0:5 to 0:2 makes a backward selection, with the caret at
    // 0:2.
    data().SetCaretToItem(ei, eo);
    data().SetSelectionBounds(si, so, ei, eo);
  }
  void Caret(int item, int offs) {
    // Drops a selection left by an earlier step, so the next command sees a caret alone.
    data().Deselect(true);
    data().SetCaretToItem(item, offs);
  }

  EditDoc d;
  // Stays 0 in every script and random command: none of them is expected to be refused.
  int beeps = 0;
};

// Sets no paragraph format or class, as it is meant for text commands. An empty class takes the
// class away.
TXnFieldStyle TextClass(const std::string& cls) {
  TXnFieldStyle s;
  s.FStyleTabId = kTab;
  s.FStyleClassName = cls;
  return s;
}

// Id 0 stands for no link: ApplyLink with 0 unlinks, and Describe prints nothing for it.
TXnHtmlLink Link(int id) {
  TXnHtmlLink l;
  l.FLinkId = id;
  l.FLinkType = xnhltInternalPage;
  return l;
}

// Items as "text.class@link", "[list:level]" for a marker, " " within a
// line and " | " before a new paragraph, "P:"/"H1:"... on each paragraph.
std::string Describe(TXNEditXNData& d) {
  // Indexed by the paragraph format's number, so the order has to follow the enum, with no format
  // first.
  static const char* kFormats[] = {"-", "P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE"};
  std::string out;
  for (int i = 0; i < d.GetItemCount(); ++i) {
    const TCustomXNItemInfo* item = d.GetItem(i);
    const TXnFieldStyle& fs = item->FFieldStyle;
    // Joining is asked first, so a line-break mark shows only for an item that starts a line.
    if (i > 0) out += item->GetSameAsPrev() ? " " : item->GetBR() ? " / " : " | ";
    if (!item->GetSameAsPrev()) {
      out += kFormats[fs.FStyleParaFormat];
      if (!fs.FStyleParaClass.empty()) out += "." + fs.FStyleParaClass;
      out += ":";
    }
    // A marker has no text, class or link to print; "!" marks one that restarts its list's
    // numbering.
    if (auto* m = dynamic_cast<const TXNMarkerItemInfo*>(item)) {
      out += "[" + std::to_string(m->FListNo) + ":" + std::to_string(m->FLevel) + (m->FReset ? "!" : "") + "]";
      continue;
    }
    out += d.GetItemText(i);
    if (!fs.FStyleClassName.empty()) out += "." + fs.FStyleClassName;
    if (const TXnHtmlLink* l = item->GetHtmlLink(); l && l->FLinkId) out += "@" + std::to_string(l->FLinkId);
  }
  return out;
}

// --- Edit scripts: fixture, operation, what the document becomes ---

// "abcdef" | "ghi" "jkl.note" | "mno"
void ThreeParas(StyledDoc& t) {
  // The items are numbered 0 to 3 in this order, with "jkl" as 2, and the positions in the scripts
  // count on that. Ready is left to the caller, who may first want to put a link on an item.
  t.Add("abcdef");
  t.Add("ghi");
  t.Add("jkl.note", true);
  t.Add("mno");
}

// One command with its expected outcome; DoUndoRedo below runs it.
struct Script {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores only.
  const char* name;
  std::function<void(StyledDoc&)> build;  // items, then Ready(), then selection
  std::function<void(StyledDoc&)> run;
  const char* expected;
  // In the numbering after the command, which may have split, joined, added or removed items.
  int caretItem, caretOffs;
  bool recorded = true;  // false: the command found nothing to change
};

// GoogleTest finds this by its name and the argument's namespace, and prints the script's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

// Passes no link at all, which leaves the links of the items as they are; ApplyLink with id 0
// removes them.
void ApplyClass(StyledDoc& t, const std::string& cls) { t.data().ApplyCssTextStyle(TextClass(cls)); }

void ApplyLink(StyledDoc& t, const std::string& cls, int id) {
  const TXnHtmlLink l = Link(id);
  t.data().ApplyCssTextStyle(TextClass(cls), &l);
}

void ApplyPara(StyledDoc& t, TXNParaFormat format, const std::string& paraClass = "") {
  TXnFieldStyle s;
  s.FStyleTabId = kTab;
  s.FStyleParaFormat = format;
  s.FStyleParaClass = paraClass;
  // The editor control opens the group around the paragraph command.
  t.data().BeginUndoSequence(xnutStylePara, true);
  // Runs inside the group opened above. If nothing changes, that group stays empty, which is why
  // RecordedGroups skips empty ones.
  t.data().ApplyTextPara(s, nullptr);
}

// The meaning of level depends on op: for xnplopChange it is the level to set, with -1 keeping the
// level each list paragraph has; for xnplopLevel it is the step to move by, down when negative.
// startFrom counts only with useStart.
void List(StyledDoc& t, TXNParaListOperation op, int list, int level, int startFrom = 0, bool useStart = false) {
  t.data().ApplyListStyle(list, level, startFrom, useStart, false, op);
}

// Builds the ThreeParas document with a selection; 0:3 to 0:5 selects "cd" of "abcdef".
auto Sel(int si, int so, int ei, int eo) {
  return [=](StyledDoc& t) {
    ThreeParas(t);
    t.Ready();
    t.Select(si, so, ei, eo);
  };
}

// Positions before and after differ when items split or join.
// ClassOverParagraphsJoinsEqualNeighbours selects from 0:4 to 3:2, that is "def", "ghi", "jkl" and
// "m". "ghi" becomes a note like "jkl" and merges with it, so the items are "abc", "def",
// "ghijkl", "m" and "no", and the caret after "m" is 3:2.
const Script kScripts[] = {
    // Classes
    {"ClassOnMiddleSplitsInThree", Sel(0, 3, 0, 5), [](StyledDoc& t) { ApplyClass(t, "note"); },
     "P:ab cd.note ef | P:ghi jkl.note | P:mno", 1, 3},
    {"ClassOnHead", Sel(0, 1, 0, 3), [](StyledDoc& t) { ApplyClass(t, "note"); },
     "P:ab.note cdef | P:ghi jkl.note | P:mno", 0, 3},
    {"ClassOnTail", Sel(0, 4, 0, 7), [](StyledDoc& t) { ApplyClass(t, "big"); },
     "P:abc def.big | P:ghi jkl.note | P:mno", 1, 4},
    {"ClassOverParagraphsJoinsEqualNeighbours", Sel(0, 4, 3, 2), [](StyledDoc& t) { ApplyClass(t, "note"); },
     "P:abc def.note | P:ghijkl.note | P:m.note no", 3, 2},
    {"ClassTakenAwayJoinsTheItemBefore", Sel(2, 1, 2, 4), [](StyledDoc& t) { ApplyClass(t, ""); },
     "P:abcdef | P:ghijkl | P:mno", 1, 7},
    {"BackwardSelectionStaysBackward", Sel(0, 5, 0, 2),
     [](StyledDoc& t) {
       ApplyClass(t, "note");
       int sn, so, en, eo;
       // With false the bounds come in the order the selection was made. "bcd" is now item 1, so
       // the start is its end, 1:4, and the end is 0:2, after "a".
       t.data().GetSelectionBounds(sn, so, en, eo, false);
       EXPECT_EQ(std::vector<int>({sn, so, en, eo}), std::vector<int>({1, 4, 0, 2}));
     },
     // The caret at the selection's start, the end of "a".
     "P:a bcd.note ef | P:ghi jkl.note | P:mno", 0, 2},
    {"SameClassOnPartChangesNothing", Sel(2, 2, 2, 3), [](StyledDoc& t) { ApplyClass(t, "note"); },
     "P:abcdef | P:ghi jkl.note | P:mno", 2, 3, false},
    {"EmptyItemAtCaretTakesTheClass",
     [](StyledDoc& t) {
       t.Add("abc");
       t.Add("");
       t.Ready();
       // The item has no characters, so the class goes to the item itself and is recorded for
       // undo, unlike with a caret inside text.
       t.Caret(1, 1);
     },
     [](StyledDoc& t) { ApplyClass(t, "note"); }, "P:abc | P:.note", 1, 1},
    {"CaretInTextOnlySetsTheTypingStyle",
     [](StyledDoc& t) {
       ThreeParas(t);
       t.Ready();
       t.Caret(0, 3);
     },
     [](StyledDoc& t) {
       ApplyClass(t, "big");
       // With a caret in text the document stays as it is and nothing is recorded; the class shows
       // only in the style for the next typing.
       EXPECT_EQ(t.data().GetCurHtmlStyle().FStyleClassName, "big");
     },
     "P:abcdef | P:ghi jkl.note | P:mno", 0, 3, false},
    // Links
    {"LinkOverSeveralItems", Sel(1, 2, 2, 3), [](StyledDoc& t) { ApplyLink(t, "note", 5); },
     "P:abcdef | P:g hijk.note@5 l.note | P:mno", 2, 5},
    {"UnlinkMiddleLeavesOuterPartsLinked",
     [](StyledDoc& t) {
       ThreeParas(t);
       const TXnHtmlLink l = Link(7);
       // Set before Ready, so that the mapping to the sheet already sees the link.
       static_cast<TXNTextItemInfo*>(t.data().GetItem(0))->FHtmlLink = std::make_unique<TXnHtmlLink>(l);
       t.Ready();
       t.Select(0, 3, 0, 5);
     },
     [](StyledDoc& t) { ApplyLink(t, "", 0); }, "P:ab@7 cd ef@7 | P:ghi jkl.note | P:mno", 1, 3},
    {"HeadOfLinkedItemKeepsACopy",
     [](StyledDoc& t) {
       ThreeParas(t);
       static_cast<TXNTextItemInfo*>(t.data().GetItem(0))->FHtmlLink = std::make_unique<TXnHtmlLink>(Link(7));
       t.Ready();
       t.Select(0, 1, 0, 3);
     },
     [](StyledDoc& t) { ApplyClass(t, "note"); }, "P:ab.note@7 cdef@7 | P:ghi jkl.note | P:mno", 0, 3},
    {"LinkOnWholeItem", Sel(3, 1, 3, 4), [](StyledDoc& t) { ApplyLink(t, "", 9); },
     "P:abcdef | P:ghi jkl.note | P:mno@9", 3, 4},
    // Paragraph formats and classes
    {"HeadingAtCaret",
     [](StyledDoc& t) {
       ThreeParas(t);
       t.Ready();
       // The caret is in the second item of the line, yet the heading has to reach the whole
       // paragraph, "ghi" included.
       t.Caret(2, 2);
     },
     [](StyledDoc& t) { ApplyPara(t, xnprfH1); }, "P:abcdef | H1:ghi jkl.note | P:mno", 2, 2},
    {"ParagraphClassOverTwoParagraphs", Sel(0, 2, 1, 2), [](StyledDoc& t) { ApplyPara(t, xnprfP, "lead"); },
     "P.lead:abcdef | P.lead:ghi jkl.note | P:mno", 1, 2},
    {"NoFormatAfterTheFirstParagraphIsP",
     [](StyledDoc& t) {
       t.Add("abc", false, xnprfH2);
       t.Add("def", false, xnprfH2);
       t.Add("ghi", false, xnprfH2);
       t.Ready();
       // Leaves out the first paragraph. No format becomes P here, while the next script, whose
       // selection begins in the first paragraph, keeps it as none.
       t.Select(1, 1, 2, 2);
     },
     [](StyledDoc& t) { ApplyPara(t, xnprfNone); }, "H2:abc | P:def | P:ghi", 2, 2},
    {"NoFormatFromTheFirstParagraphStaysNone",
     [](StyledDoc& t) {
       t.Add("abc", false, xnprfH2);
       t.Add("def", false, xnprfH2);
       t.Ready();
       t.Select(0, 2, 1, 2);
     },
     [](StyledDoc& t) { ApplyPara(t, xnprfNone); }, "-:abc | -:def", 1, 2},
    // Lists
    {"ListOverParagraphsRestartsOnlyTheFirst", Sel(0, 2, 3, 2),
     [](StyledDoc& t) { List(t, xnplopChange, 1, 0, 3, true); },
     "P:[1:0!] abcdef | P:[1:0] ghi jkl.note | P:[1:0] mno", 6, 2},
    {"ListChangeKeepsLevelsWhenNoneGiven",
     [](StyledDoc& t) {
       t.AddMarker(0, 0);
       t.Add("abc", true);
       t.AddMarker(0, 2);
       t.Add("def", true);
       t.Add("ghi");
       t.Ready();
       // Covers markers of levels 0 and 2 and a plain paragraph. With level -1 the markers keep
       // their levels and the plain paragraph gets level 0. Its new marker pushes "ghi" from item
       // 4 to 5, where the caret follows.
       t.Select(1, 1, 4, 2);
     },
     [](StyledDoc& t) { List(t, xnplopChange, 1, -1); }, "P:[1:0] abc | P:[1:2] def | P:[1:0] ghi", 5, 2},
    {"ListRemovedKeepsEveryItemsClass",
     [](StyledDoc& t) {
       t.AddMarker(1, 0);
       t.Add("abc", true);
       t.AddMarker(1, 1);
       t.Add("def", true);
       t.Add("ghi.note", true);
       t.Ready();
       // Both markers go, so "ghi" moves from item 4 to 2 and the caret from 4:2 to 2:2.
       t.Select(1, 2, 4, 2);
     },
     [](StyledDoc& t) { List(t, xnplopRemove, 0, 0); }, "P:abc | P:def ghi.note", 2, 2},
    {"ListLevelClampsAndSkipsPlainParagraphs",
     [](StyledDoc& t) {
       t.AddMarker(1, 0);
       t.Add("abc", true);
       t.Add("def");
       t.AddMarker(1, 2);
       t.Add("ghi", true);
       t.Ready();
       // One level up takes the first marker from 0 to 1; the other is at 2, the last level of
       // list 1, and stays. "def" has no marker and gets none.
       t.Select(1, 1, 4, 2);
     },
     [](StyledDoc& t) { List(t, xnplopLevel, 0, 1); }, "P:[1:1] abc | P:def | P:[1:2] ghi", 4, 2},
    {"ListLevelDownStopsAtZero", Sel(0, 1, 0, 1), [](StyledDoc& t) { List(t, xnplopLevel, 0, -1); },
     "P:abcdef | P:ghi jkl.note | P:mno", 0, 1, false},
};

class EditScripts : public ::testing::TestWithParam<Script> {};

// Counts only groups that hold something, since a command may open a group and then find nothing
// to change.
int RecordedGroups(const TXNUndoList& l) {
  int n = 0;
  for (int i = 0; i < l.Count(); ++i) n += l[i].Count() > 0;
  return n;
}

// Runs one script, then undoes and redoes it, comparing full states.
TEST_P(EditScripts, DoUndoRedo) {
  const Script& c = GetParam();
  StyledDoc t;
  c.build(t);
  const std::string start = edit_testing::State(t.data());
  c.run(t);
  // Has to come before State is taken again: saving turns a missing format into P in later
  // paragraphs, and the script that expects "-:def" would then fail.
  EXPECT_EQ(Describe(t.data()), c.expected);
  EXPECT_EQ(t.data().GetCurItemNo(), c.caretItem);
  EXPECT_EQ(t.data().GetOffsetInCurItem(), c.caretOffs);
  EXPECT_EQ(t.beeps, 0);
  const std::string done = edit_testing::State(t.data());
  // Stops here on a mismatch, as the undo below needs exactly one recorded group.
  ASSERT_EQ(RecordedGroups(t.data().UndoList), c.recorded ? 1 : 0);
  if (!c.recorded) {
    EXPECT_EQ(done, start);
    return;
  }
  t.data().UndoList.Undo(t.data());
  EXPECT_EQ(edit_testing::State(t.data()), start);
  t.data().RedoList.Redo(t.data());
  EXPECT_EQ(edit_testing::State(t.data()), done);
}

// Names each case after its script, as in Cases/EditScripts.DoUndoRedo/ClassOnHead.
INSTANTIATE_TEST_SUITE_P(Cases, EditScripts, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The style core ---

TEST(NewCssStyle, EqualCompositionsShareOneAutomaticStylePerTable) {
  StyledDoc t;
  ThreeParas(t);
  t.Ready();
  TXNRStyle& sheet = t.sheet();
  const std::string before = edit_testing::State(t.data());
  const int n = sheet.CssStyles.Count();
  // "big" over a link composes declarations no rule of the table has.
  const TXnHtmlLink link = Link(4);
  const int first = t.data().GetNewCssStyle(0, "big", kTab, &link);
  // Equal to the old count, so the style was appended and not found among the existing ones.
  EXPECT_EQ(first, n);
  EXPECT_EQ(sheet.CssStyles.GetItem(n).CssTagName, "#" + std::to_string(n));
  EXPECT_EQ(sheet.CssStyles.GetItem(n).StyleMode, xncsmAuto);
  EXPECT_EQ(sheet.TextStyles[n].CssClass, "big");
  // The paragraph styles grow along with the CSS styles, so one number serves in both lists.
  EXPECT_EQ(sheet.ParaStyles.Count(), n + 1);
  // Item 3 is in another P paragraph, so the same declarations come together and the first style
  // is found again.
  EXPECT_EQ(t.data().GetNewCssStyle(3, "big", kTab, &link), first) << "the same composition again";
  // Nothing in the document changed, the link given included.
  EXPECT_EQ(edit_testing::State(t.data()), before);
  // The link was given only to compose the style; item 0 has not received it.
  EXPECT_EQ(t.data().GetItem(0)->GetHtmlLink(), nullptr);

  // The same rules copied into another table make a style of that table.
  const int tab2 = kTab + 1;
  // Stops at n, the count before the automatic style was added, so that style is not copied and
  // the new table has no match to offer. Add makes the list grow, so its count could not serve as
  // the limit.
  for (int i = 0; i < n; ++i) {
    const TXNCSSStyleItem src = sheet.CssStyles.GetItem(i);
    TXNCSSStyleItem& copy = sheet.CssStyles.Add();
    copy = src;
    copy.CssId = tab2;
  }
  while (sheet.TextStyles.Count() < sheet.CssStyles.Count()) sheet.TextStyles.Add();
  while (sheet.ParaStyles.Count() < sheet.CssStyles.Count()) sheet.ParaStyles.Add();
  // Needs the text and paragraph lists filled up to the length of the CSS list, as the two loops
  // above do.
  sheet.CssTextParaStyleSync();
  const int second = t.data().GetNewCssStyle(0, "big", tab2, &link);
  EXPECT_GT(second, first);
  EXPECT_EQ(sheet.CssStyles.GetItem(second).CssId, tab2);
}

TEST(NewCssStyle, KnownClassWithoutLinkIsTheClassRule) {
  StyledDoc t;
  ThreeParas(t);
  t.Ready();
  const int n = t.sheet().CssStyles.Count();
  // P and "note" compose to what an existing style of the table declares.
  const int style = t.data().GetNewCssStyle(2, "note", kTab, nullptr);
  // Item 2 is already a note in a P paragraph, so its own style is the one found.
  EXPECT_EQ(style, t.data().GetItemStyle(2));
  EXPECT_LE(t.sheet().CssStyles.Count(), n + 1);
  // An unknown class adds nothing over the paragraph's own rule.
  EXPECT_EQ(t.data().GetNewCssStyle(0, "nosuch", kTab, nullptr), t.data().GetNewCssStyle(0, "", kTab, nullptr));
}

TEST(FormatStyle, LooksUpWithoutMovingRulesBetweenTables) {
  StyledDoc t;
  TXNRStyle& sheet = t.sheet();
  // A second table with rules for body and H1 only, so that H1 exists in both tables under
  // different numbers.
  sheet.ExpandStyle(kTab + 1, "", TXNDefTags{xndtBody, xndtH1});
  const int h1Other = sheet.GetFormatStyle(xnprfH1, kTab + 1);
  ASSERT_GE(h1Other, 0);
  std::vector<int> ids;
  // Remembers which table each rule belongs to; the loop after the lookups checks that none has
  // changed hands.
  for (int i = 0; i < sheet.CssStyles.Count(); ++i) ids.push_back(sheet.CssStyles.GetItem(i).CssId);
  TXnFieldStyle h1;
  h1.FStyleTabId = kTab + 1;
  h1.FStyleParaFormat = xnprfH1;
  EXPECT_EQ(t.data().GetFormatStyle(h1), h1Other);
  h1.FStyleTabId = kTab;
  EXPECT_EQ(t.data().GetFormatStyle(h1), sheet.GetFormatStyle(xnprfH1, kTab));
  h1.FStyleTabId = 0;
  // No table 0 rule matches, and the lookup does not fall back on the H1 of another table.
  EXPECT_EQ(t.data().GetFormatStyle(h1), -1);
  for (int i = 0; i < sheet.CssStyles.Count(); ++i) EXPECT_EQ(sheet.CssStyles.GetItem(i).CssId, ids[i]) << i;

  // Search_p: by the paragraph styles' own format (those derived from CSS
  // have none), the table's first, else one of table 0.
  sheet.ParaStyles[h1Other].ParaFormat = xnprfPre;
  EXPECT_EQ(t.data().Search_p(kTab + 1, xnprfPre), h1Other);
  // Makes style 0 an H6 of table 0. Table kTab + 1 has none, so the search falls back on it; for
  // H5 neither has one and the answer is -1.
  sheet.ParaStyles[0].CssId = 0;
  sheet.ParaStyles[0].ParaFormat = xnprfH6;
  EXPECT_EQ(t.data().Search_p(kTab + 1, xnprfH6), 0);
  EXPECT_EQ(t.data().Search_p(kTab + 1, xnprfH5), -1);
}

TEST(ParagraphStyles, FullWidthItemsTakeTheirAlignmentAndNoFormat) {
  StyledDoc t;
  t.Add("abc");
  TXnFieldStyle fs;
  fs.FStyleTabId = kTab;
  // The rule names the table but no paragraph format, and sits between two text paragraphs so that
  // the selection runs across it.
  auto rule = TXNBreakItemInfo::CreateEx(&t.data(), 100, 2, xnhaDefault, TXnHTMLMeasure{}, false, clBlack, &fs);
  t.data().AddItem("", std::move(rule));
  t.Add("def");
  t.Ready();
  t.Select(0, 1, 2, 2);
  ApplyPara(t, xnprfH2);
  EXPECT_EQ(Describe(t.data()), "H2:abc | -: | H2:def");
  TXNRStyle& sheet = t.sheet();
  const int para = t.data().GetItemPara(1);
  ASSERT_GE(para, 0);
  // The heading command reaches the rule too, but gives it a paragraph style with only its
  // alignment, here centred for the default one, and no H2.
  EXPECT_EQ(sheet.CssStyles.GetItem(para).CssStyle.BlTextAlign, "center");
  EXPECT_EQ(t.data().GetItemStyle(1), kXnStyleBreak) << "a rule keeps its kind";
}

TEST(ParagraphStyles, MissingClassRuleSkipsItsOverlay) {
  StyledDoc t;
  ThreeParas(t);
  t.Ready();
  const std::string before = Describe(t.data());
  t.Select(0, 1, 0, 3);
  ApplyPara(t, xnprfH1, "nosuch");
  // The item keeps the class name although the table has no rule for it.
  EXPECT_EQ(Describe(t.data()), "H1.nosuch:abcdef | P:ghi jkl.note | P:mno");
  // The paragraph looks like a plain H1: the absent rule added nothing.
  const TXNRStyle& sheet = t.sheet();
  const int para = t.data().GetItemPara(0);
  ASSERT_GE(para, 0);
  ASSERT_LT(para, sheet.ParaStyles.Count());
  // Compares the declarations and not the numbers, since the paragraph may have got a style of its
  // own that equals the H1 rule.
  EXPECT_TRUE(sheet.CssStyles.GetItem(t.data().GetItemStyle(0))
                  .CssStyle.IsEqual(sheet.CssStyles.GetItem(sheet.GetFormatStyle(xnprfH1, kTab)).CssStyle));
  t.data().UndoList.Undo(t.data());
  EXPECT_EQ(Describe(t.data()), before);
}

TEST(ListMarkers, RemovingOneRenumbersItsListPastOtherLists) {
  StyledDoc t;
  t.AddMarker(1, 0);
  t.Add("a", true);
  t.AddMarker(0, 0);
  t.Add("b", true);
  t.AddMarker(1, 0);
  t.Add("c", true);
  t.Ready();
  // Looks the item up at each call, because removing a marker shifts the numbers. The index must
  // be that of a marker, as the cast is unchecked.
  auto counter = [&](int item) { return static_cast<TXNMarkerItemInfo*>(t.data().GetItem(item))->FCounter; };
  // The markers are items 0, 2 and 4; those of list 1 are 0 and 4, so the last one counts 2 in
  // spite of the list 0 marker between them.
  ASSERT_EQ(counter(4), 2);
  t.Select(1, 1, 1, 2);
  List(t, xnplopRemove, 0, 0);
  ASSERT_EQ(Describe(t.data()), "P:a | P:[0:0] b | P:[1:0] c");
  // Item 0 is gone, so the last marker is now item 3 and the first of its list.
  EXPECT_EQ(counter(3), 1) << "the next marker of list 1 comes after one of list 0";
  t.data().UndoList.Undo(t.data());
  EXPECT_EQ(counter(4), 2);
}

// --- Random commands, each undone and redone ---

// 2 to 5 paragraphs of 1 to 3 runs with random classes, links, formats and
// list markers.
void RandomDoc(StyledDoc& t, std::mt19937& rng) {
  // Gives 0 to n - 1, so n must be positive. All choices draw on one generator: adding or dropping
  // a pick changes everything that follows for a seed.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* kClasses[] = {"", ".note", ".big"};
  for (int p = 0, paras = 2 + pick(4); p < paras; ++p) {
    const TXNParaFormat format = pick(3) == 0 ? xnprfH1 : xnprfP;
    const bool listed = pick(3) == 0;
    if (listed) t.AddMarker(pick(2), pick(3));
    for (int r = 0, runs = 1 + pick(3); r < runs; ++r) {
      std::string text;
      for (int c = 0, n = 1 + pick(6); c < n; ++c) text += static_cast<char>('a' + pick(26));
      // After a marker the first run joins too, so that a marker always has text on its line;
      // RandomPlace relies on this.
      TCustomXNItemInfo* item = t.Add(text + kClasses[pick(3)], listed || r > 0, format);
      if (pick(4) == 0) static_cast<TXNTextItemInfo*>(item)->FHtmlLink = std::make_unique<TXnHtmlLink>(Link(1 + pick(2)));
    }
  }
  t.Ready();
}

// A random text position: item and offset.
std::pair<int, int> RandomPlace(StyledDoc& t, std::mt19937& rng) {
  TXNEditXNData& d = t.data();
  int i = static_cast<int>(rng() % static_cast<unsigned>(d.GetItemCount()));
  // A marker holds no text position, so the place moves on to the text that follows it.
  if (d.GetItemStyle(i) == kXnStyleMarker) ++i;
  // Offsets run from 1 to the length plus 1: "abc" gives 1 to 4, with 4 after the last character.
  return {i, 1 + static_cast<int>(rng() % static_cast<unsigned>(d.ItemLength(i) + 1))};
}

void RandomCommand(StyledDoc& t, std::mt19937& rng, std::string& what) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* kClasses[] = {"", "note", "big"};
  const auto [si, so] = RandomPlace(t, rng);
  // One time in four a caret, else a selection, which may run backward since its two ends are
  // picked independently.
  if (pick(4) == 0) {
    t.Caret(si, so);
  } else {
    const auto [ei, eo] = RandomPlace(t, rng);
    t.Select(si, so, ei, eo);
  }
  what = std::to_string(si) + ":" + std::to_string(so) + " ";
  switch (pick(6)) {
    case 0:
      what += "class";
      ApplyClass(t, kClasses[pick(3)]);
      break;
    case 1:
      what += "link";
      // An id of 0 removes links, so the command covers linking and unlinking.
      ApplyLink(t, kClasses[pick(3)], pick(3));
      break;
    case 2:
      what += "para";
      // Not format none: saving the document turns it into P in later
      // paragraphs, so looking at the state would change it.
      ApplyPara(t, static_cast<TXNParaFormat>(1 + pick(2)), pick(2) ? "lead" : "");
      break;
    case 3:
      what += "list";
      // The level runs from -1, which keeps existing levels, to 2, the deepest of list 1.
      List(t, xnplopChange, pick(2), pick(4) - 1, pick(3), pick(2));
      break;
    case 4:
      what += "unlist";
      List(t, xnplopRemove, 0, 0);
      break;
    case 5:
      what += "level";
      // Steps from -2 to 2; 0 and steps past either end of the levels may change nothing.
      List(t, xnplopLevel, 0, pick(5) - 2);
      break;
  }
}

// Applies 12 random commands to each of 60 random documents. Each one must either change nothing
// and record nothing, or add exactly one group that undoes and redoes exactly.
TEST(StyleCommandProperty, EachUndoesToItsStartAndRedoesToItsResult) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    // One generator per seed drives both document and commands, so a failing seed can be run
    // alone.
    std::mt19937 rng(seed);
    StyledDoc t;
    RandomDoc(t, rng);
    const std::string first = edit_testing::State(t.data());
    for (int step = 0; step < 12; ++step) {
      const std::string before = edit_testing::State(t.data());
      const int groups = RecordedGroups(t.data().UndoList);
      std::string what;
      RandomCommand(t, rng, what);
      // Placed after the command, which fills in the text; a failure below then shows seed,
      // position and kind of command.
      SCOPED_TRACE(what);
      ASSERT_EQ(t.beeps, 0);
      const std::string after = edit_testing::State(t.data());
      if (RecordedGroups(t.data().UndoList) == groups) {
        ASSERT_EQ(after, before) << "a change without a record";
        continue;
      }
      ASSERT_EQ(RecordedGroups(t.data().UndoList), groups + 1) << "one step per command";
      t.data().UndoList.Undo(t.data());
      ASSERT_EQ(edit_testing::State(t.data()), before);
      t.data().RedoList.Redo(t.data());
      // The redo leaves the command applied, so the next step builds on it and the undo list keeps
      // growing.
      ASSERT_EQ(edit_testing::State(t.data()), after);
    }
    while (t.data().UndoList.Count() > 0) t.data().UndoList.Undo(t.data());
    // Undoing the whole chain in a row must also lead back to the first state, not just each
    // command by itself.
    ASSERT_EQ(edit_testing::State(t.data()), first);
  }
}

}  // namespace
}  // namespace lumen
