#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit_fixture.h"
#include "richtext/tools/testing/table_fixture.h"
#include "richtext/tools/testing/table_nest.h"

namespace lumen::edit_testing {
namespace {

// One editor of its own page.
struct Page {
  Page() : ed((testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    ed.resize(480, 320);
    sheet.XnCanvas = ed.EditData().GetCanvas();
  }
  TXNRStyle sheet;
  TXnVellumEdit ed;
};

// Paragraphs of several runs; some hold the find text more than once, in
// both letter cases, inside and at the edges of words.
void Fill(TXNEditXNData& d) {
  for (int i = 0; i < 30; ++i) {
    std::string p = "Line " + std::to_string(i) + " of the garden";
    if (i % 4 == 0) p += " with a needle and a Needle";
    if (i % 7 == 0) p += " needles";
    AddText(d, p + ".", 0, 0);
    if (i % 5 == 0) AddText(d, " and a needle in a second run", 1, 0, true);
  }
}

// Replace All the match-by-match way: search, insert over the match, go on
// from the caret.
int MatchByMatch(TXnVellumEdit& ed, const std::string& what, const std::string& with, TXNESearchOptions o) {
  int count = 0;
  while (ed.SearchText(what, o)) {
    ed.InsertText(with, !o.Contains(xnseoDown));
    const int item = ed.GetCurItemNo(), offs = ed.GetOffsetInCurItem();
    ed.SetSelectionBounds(item, offs, item, offs);
    ++count;
  }
  return count;
}

// The text of every paragraph. The match-by-match way may also merge a
// touched run with a neighbour of the same look; the batch keeps the runs.
std::vector<std::string> Texts(const TCustomXNData& d) {
  std::vector<std::string> out;
  for (int i = 0; i < d.GetItemCount(); ++i) {
    if (out.empty() || d.IsParaStart(i)) out.emplace_back();
    out.back() += d.GetItemText(i);
  }
  return out;
}

// The caret as paragraph and character count before it in the paragraph.
std::pair<int, int> Caret(TXnVellumEdit& ed) {
  const TCustomXNData& d = ed.EditData();
  const int item = ed.GetCurItemNo();
  int para = -1, first = 0;
  for (int i = 0; i <= item; ++i)
    if (d.IsParaStart(i)) ++para, first = i;
  int chars = ed.GetOffsetInCurItem() - 1;
  for (int i = first; i < item; ++i) chars += static_cast<int>(d.GetItemText(i).size());
  return {para, chars};
}

// The batch leaves what the match-by-match way leaves: texts, items, lines
// and the caret; and it is one undo step that gives everything back.
TEST(ReplaceAllTest, TheBatchEqualsMatchByMatch) {
  struct Case {
    const char* name;
    const char* what;
    const char* with;
    bool down;
    bool match_case;
    bool whole_word;
  } cases[] = {
      {"down", "needle", "thread", true, false, false},
      {"up", "needle", "thread", false, false, false},
      {"match case", "needle", "pin", true, true, false},
      {"whole words", "needle", "pin", true, false, true},
      {"the replacement holds the text", "needle", "needle needle", true, false, false},
      {"a longer replacement rewraps lines", "needle", "long piece of thread wound on a wooden spool", true,
       false, false},
      {"deleting", "needle", "", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXNESearchOptions o;
    if (c.down) o.Include(xnseoDown);
    if (c.match_case) o.Include(xnseoMatchCase);
    if (c.whole_word) o.Include(xnseoWholeWord);
    Page batch, loop;
    for (Page* p : {&batch, &loop}) {
      Fill(p->ed.EditData());
      p->ed.Format();
      const int last = p->ed.EditData().GetItemCount() - 1;
      if (c.down)
        p->ed.SetSelectionBounds(0, 1, 0, 1);
      else
        p->ed.SetSelectionBounds(last, p->ed.EditData().GetOffsAfterItem(last), last,
                                 p->ed.EditData().GetOffsAfterItem(last));
    }
    const std::vector<std::string> before = Texts(batch.ed.EditData());
    const int groups = batch.ed.EditData().UndoList.Count();

    const int replaced = batch.ed.ReplaceAllText(c.what, c.with, o);
    const int expected = MatchByMatch(loop.ed, c.what, c.with, o);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(replaced, expected);
    EXPECT_EQ(Texts(batch.ed.EditData()), Texts(loop.ed.EditData()));
    EXPECT_EQ(Caret(batch.ed), Caret(loop.ed));
    // Laid out in place as a full layout lays the same items out.
    const std::string lines = layout_testing::Lines(batch.ed.EditData());
    batch.ed.EditData().Format(false);
    EXPECT_EQ(lines, layout_testing::Lines(batch.ed.EditData()));

    EXPECT_EQ(batch.ed.EditData().UndoList.Count(), groups + 1);
    batch.ed.Undo();
    EXPECT_EQ(Texts(batch.ed.EditData()), before);
  }
}

// A search starts at the caret however far the view is scrolled from it (a
// view scrolled to the end once made a Replace All from the top change only
// the matches on screen and below), and it steps over item edges.
TEST(ReplaceAllTest, AnEditorSearchesFromItsCaretWhereverTheViewIs) {
  struct Case {
    const char* name;
    bool scroll_to_end;
    int item;
    bool at_item_end;  // else at its start
    bool down;
    int found;  // item of the first match, -1 none, kLast the last match
  };
  constexpr int kLast = -2;
  const Case cases[] = {
      {"down from the top, the view at the end", true, 0, false, true, 0},
      {"down from the end of an item goes on in the next", true, 0, true, true, 2},
      {"up from the top of the document finds nothing", true, 0, false, false, -1},
      {"up from the end, the view at the top", false, -1, true, false, kLast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p;
    TXNEditXNData& d = p.ed.EditData();
    for (int i = 0; i < 60; ++i) AddText(d, "Line " + std::to_string(i) + (i % 2 == 0 ? " needle" : " hay"), 0, 0);
    p.ed.Format();
    const int last = d.GetItemCount() - 1;
    const int item = c.item < 0 ? last : c.item;
    const int offs = c.at_item_end ? d.GetOffsAfterItem(item) : d.GetOffsBeforeItem(item);
    // A caret with no selection, as typing or a click on nothing leaves it,
    // then the view scrolled away from it.
    d.Deselect(true);
    d.SetCaretToItem(item, offs);
    d.ScrollTo(c.scroll_to_end ? d.DocumentHeight : 0, false);
    ASSERT_TRUE(item < d.GetFirstItemVisible() - 5 || item > d.GetLastItemVisible() + 5) << "the caret lies off screen";

    TXNESearchOptions o;
    if (c.down) o.Include(xnseoDown);
    const int expected = c.found == kLast ? (last % 2 == 0 ? last : last - 1) : c.found;
    ASSERT_EQ(p.ed.SearchText("needle", o), expected >= 0);
    if (expected >= 0) {
      EXPECT_EQ(p.ed.GetCurItemNo(), expected);
      EXPECT_EQ(p.ed.GetSelText(), "needle");
    }
  }
}

// Where a match lies in a protected item the batch changes nothing and
// leaves the work to the match-by-match way, which refuses that match.
TEST(ReplaceAllTest, AProtectedMatchLeavesItToMatchByMatch) {
  Page p;
  TXNEditXNData& d = p.ed.EditData();
  Fill(d);
  d.GetItem(3)->FItemProtected = true;
  d.SetItemText(3, "a protected needle");
  p.ed.Format();
  p.ed.SetSelectionBounds(0, 1, 0, 1);
  const std::vector<std::string> before = Texts(d);
  TXNESearchOptions o;
  o.Include(xnseoDown);
  EXPECT_EQ(p.ed.ReplaceAllText("needle", "thread", o), -1);
  EXPECT_EQ(Texts(d), before);
}

// A table the search goes through leaves everything to the match-by-match
// way, which opens the cells holding matches; a table behind the caret
// does not stand in the batch's way.
TEST(ReplaceAllTest, ATableAheadLeavesItToMatchByMatch) {
  struct Case {
    const char* name;
    bool down;
    int expected;  // -1: left to the match-by-match way
  } cases[] = {
      {"down through the table", true, -1},
      {"up through the table", false, -1},
      {"down after the table", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p;
    TXNEditXNData& d = p.ed.EditData();
    AddText(d, "a needle before", 0, 0);
    table_testing::Nest nest = table_testing::BuildNest(d, 0);
    nest.target->SetItemText(0, "a needle in a cell");
    AddText(d, "a needle after", 0, 0);
    p.ed.Format();
    const int last = d.GetItemCount() - 1;
    const int item = c.down && c.expected < 0 ? 0 : last;
    const int offs = c.down ? d.GetOffsBeforeItem(item) : d.GetOffsAfterItem(item);
    p.ed.SetSelectionBounds(item, offs, item, offs);
    const std::vector<std::string> before = Texts(d);
    TXNESearchOptions o;
    if (c.down) o.Include(xnseoDown);
    EXPECT_EQ(p.ed.ReplaceAllText("needle", "thread", o), c.expected);
    if (c.expected < 0) EXPECT_EQ(Texts(d), before);
    EXPECT_EQ(table_testing::CellText(*nest.target), "a needle in a cell")
        << "the batch never reaches a cell";
  }
}

}  // namespace
}  // namespace lumen::edit_testing
