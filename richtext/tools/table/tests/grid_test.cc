// The table's grid operations as the editor's table actions call them: the
// resulting grid, the invariants, the widths and heights, and undo and redo
// of each operation giving back the stored text byte for byte.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "richtext/tools/testing/table_fixture.h"

namespace lumen {
namespace {

using table_testing::CellText;
using table_testing::Grid;
using table_testing::SetCellText;
using table_testing::TableDoc;
using table_testing::Violations;

// Gives the main cells the texts "a", "b", ... in reading order.
void Letter(TXNTableItemInfo& t) {
  // The reading order holds main cells only, so positions covered by a span use up no letter: a 2
  // x 3 table whose first two cells are merged reads "ar1c2 - b / c d e".
  char c = 'a';
  for (TXNTableCellData* cell : t.Rows().ReadingOrder()) SetCellText(*cell, {std::string(1, c++)});
}

// Undoes (Redo: redoes) every group of the list.
void UndoAll(TableDoc& d, bool redo) {
  // Count is read afresh on each pass because undoing or redoing a group takes it off this list
  // and puts its reverse on the other one. That lets a test call this with false and then with
  // true to go there and back.
  TXNUndoList& list = redo ? d.data().RedoList : d.data().UndoList;
  while (list.Count() > 0) {
    if (redo) {
      list.Redo(d.data());
    } else {
      list.Undo(d.data());
    }
    // Laying out after each group, not just at the end, means every intermediate state must be one
    // the document can format.
    d.doc.Format();
  }
}

// One run of the table-driven test below: a rows x cols table is prepared, lettered, checked
// against before, changed by act and checked against after.
struct GridCase {
  const char* name;
  int rows, cols;
  // Merges before the texts are given, then the operation under test.
  std::function<void(TXNTableItemInfo&)> prepare;
  // Spans in these calls come as columns, then rows: MergeCells(0, 0, 2, 1, true) makes the cell
  // "r1c2". Select is the other way round and takes extents beyond the first cell, rows first, so
  // zeros select a single cell.
  std::function<void(TXNTableItemInfo&)> act;
  // Grid notation: "/" separates rows, "." is an empty cell, "-" a position covered by a span, "+"
  // joins the items of one cell, and a suffix such as r2c1 gives the rows and columns spanned.
  // Cells of one row and column carry no suffix.
  const char* before;
  const char* after;
};

// Undo and redo are compared through the stored text as well as the grid, since the grid string
// shows only spans and texts and would miss a lost width or colour.
TEST(TableGridTest, OperationsGiveTheirGridAndUndoRedoGiveTheStoredText) {
  const GridCase cases[] = {
      {"a column inserted inside a span widens it; other rows get new cells", 2, 3,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 1, true); },
       [](TXNTableItemInfo& t) { t.InsertCols(1, 1, -1, false); }, "ar1c2 - b / c d e",
       "ar1c3 - - b / c . d e"},
      {"rows copied from a row of spanning cells span too", 3, 2,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 1, true); },
       [](TXNTableItemInfo& t) { t.InsertRows(1, 2, 0, false); }, "ar1c2 - / b c / d e",
       "ar1c2 - / .r1c2 - / .r1c2 - / b c / d e"},
      {"columns copying a row-spanning cell stop the span at a row a widened span covers", 2, 3,
       [](TXNTableItemInfo& t) {
         // The new column 2 copies column 0, where a spans two rows. It falls inside d's span in
         // row 1, so d widens to three columns and covers the new column there, leaving room for a
         // one-row cell in row 0 only.
         t.MergeCells(0, 0, 1, 2, true);
         t.MergeCells(1, 1, 2, 1, true);
       },
       [](TXNTableItemInfo& t) { t.InsertCols(2, 1, 0, false); }, "ar2c1 b c / - dr1c2 -",
       "ar2c1 b . c / - dr1c3 - -"},
      {"rows copying a column-spanning cell stop the span at a column a widened span covers", 3, 2,
       [](TXNTableItemInfo& t) {
         // The same conflict turned by a quarter: new row 2 copies a's two-column span, but c
         // grows to three rows and covers column 1 of that row, so the copy is one column wide.
         t.MergeCells(0, 0, 2, 1, true);
         t.MergeCells(1, 1, 1, 2, true);
       },
       [](TXNTableItemInfo& t) { t.InsertRows(2, 1, 0, false); }, "ar1c2 - / b cr2c1 / d -",
       "ar1c2 - / b cr3c1 / . - / d -"},
      {"rows appended copying the last row", 2, 2, nullptr,
       [](TXNTableItemInfo& t) { t.InsertRows(2, 1, 1, false); }, "a b / c d", "a b / c d / . ."},
      {"deleting the first row of a three-row span keeps its lower part as a new cell", 3, 2,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 1, 3, true); },
       [](TXNTableItemInfo& t) { t.DeleteRows(0, 1, true); }, "ar3c1 b / - c / - d", ".r2c1 c / - d"},
      {"deleting the middle row of a three-row span shortens it", 3, 2,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 1, 3, true); },
       [](TXNTableItemInfo& t) { t.DeleteRows(1, 1, true); }, "ar3c1 b / - c / - d", "ar2c1 b / - d"},
      {"deleting from row 2 with a large count deletes to the end", 4, 1, nullptr,
       [](TXNTableItemInfo& t) { t.DeleteRows(2, 99, false); }, "a / b / c / d", "a / b"},
      {"deleting a column cuts the span reaching over it", 2, 3,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 3, 1, true); },
       [](TXNTableItemInfo& t) { t.DeleteCols(1, 1, true); }, "ar1c3 - - / b c d", "ar1c2 - / b d"},
      {"deleting the first column of a span keeps its right part", 2, 3,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 3, 1, true); },
       [](TXNTableItemInfo& t) { t.DeleteCols(0, 1, false); }, "ar1c3 - - / b c d", ".r1c2 - / c d"},
      {"merging a 2 x 2 block of text gives its items in reading order", 2, 2, nullptr,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 2, true); }, "a b / c d", "a+b+c+dr2c2 - / - -"},
      {"merging a row of a 2 x 2 is allowed: the column keeps a cell below", 2, 2, nullptr,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 1, false); }, "a b / c d", "a+br1c2 - / c d"},
      {"merging the only two cells of a column range is refused without AllowMergeRC", 1, 2, nullptr,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 1, false); }, "a b", "a b"},
      {"the same merge with AllowMergeRC", 1, 2, nullptr,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 1, true); }, "a b", "a+br1c2 -"},
      {"a merge over half a merged cell is refused", 2, 3,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 1, 2, 1, true); },
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 2, true); }, "a br1c2 - / c d e", "a br1c2 - / c d e"},
      {"unmerging rows and columns of a 2 x 2 cell", 3, 3,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 2, true); },
       [](TXNTableItemInfo& t) { t.UnmergeCells(0, 0, 2, 2, true, true); }, "ar2c2 - b / - - c / d e f",
       "a . b / . . c / d e f"},
      {"unmerging only the columns keeps the row span", 2, 3,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 2, 2, true); },
       [](TXNTableItemInfo& t) { t.UnmergeCells(0, 0, 2, 2, false, true); }, "ar2c2 - b / - - c",
       "ar2c1 .r2c1 b / - - c"},
      {"splitting one cell into three columns adds two and widens the other rows", 2, 2, nullptr,
       [](TXNTableItemInfo& t) {
         // One column split three ways needs two more. Row 1 has to fill them too, so c is merged
         // over three columns while d keeps its single one.
         t.Select(0, 0, 0, 0);
         t.SplitSelectedCellsVertically(3);
       },
       // The new cells come first; a merge keeps the empty item of the cell
       // that takes the others' items.
       "a b / c d", ". . a b / +cr1c3 - - d"},
      {"splitting a four-column cell into two adds no column", 2, 4,
       [](TXNTableItemInfo& t) { t.MergeCells(0, 0, 4, 1, true); },
       [](TXNTableItemInfo& t) {
         // The cell already spans four columns, enough for two parts of two columns each, so the
         // row below is untouched.
         t.Select(0, 0, 0, 0);
         t.SplitSelectedCellsVertically(2);
       },
       "ar1c4 - - - / b c d e", "ar1c2 - .r1c2 - / b c d e"},
      {"splitting one cell into two rows", 2, 2, nullptr,
       [](TXNTableItemInfo& t) {
         // The cell split is d. A row is added for it, the new empty cell lands above d, and c
         // takes a two-row span to fill its own column.
         t.Select(1, 1, 0, 0);
         t.SplitSelectedCellsHorizontally(2);
       },
       "a b / c d", "a b / +cr2c1 . / - d"},
      {"clearing selected cells", 2, 2, nullptr,
       [](TXNTableItemInfo& t) {
         // Rows 0 to 1 of column 0, that is a and c. Clearing empties their texts and leaves the
         // grid's shape alone.
         t.Select(0, 0, 1, 0);
         t.DeletePartiallySelected();
       },
       "a b / c d", ". b / . d"},
      {"deleting empty rows and columns", 3, 3,
       [](TXNTableItemInfo& t) {
         // Apart from a's span over the whole first row, each column still has a cell starting in
         // it (b, c and d), so the expected grid after the call equals the one before.
         t.MergeCells(0, 0, 3, 1, true);
         t.MergeCells(1, 0, 1, 2, true);
       },
       [](TXNTableItemInfo& t) { t.DeleteEmptyCols(); }, "ar1c3 - - / br2c1 c d / - e f",
       "ar1c3 - - / br2c1 c d / - e f"},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    TableDoc d;
    TXNTableItemInfo* t = d.Add(c.rows, c.cols);
    // The cases written with nullptr hold an empty std::function, and calling one would throw.
    if (c.prepare) c.prepare(*t);
    // Letters go in after the merges. Given earlier, the merged cells would join their items and
    // start out as "a+b" instead of a single letter.
    Letter(*t);
    d.doc.Format();
    // Drops the groups recorded by the setup, so that undoing everything below stops at the
    // prepared table and not at an earlier state.
    d.data().UndoList.Clear();
    d.data().RedoList.Clear();
    ASSERT_EQ(Grid(*t), c.before);
    const std::string start = d.Xnf();
    c.act(*t);
    // The split and clear cases select cells in act; the selection is dropped before the grid is
    // compared and undone.
    t->Deselect();
    d.doc.Format();
    EXPECT_EQ(Violations(*t), "");
    EXPECT_EQ(Grid(*t), c.after);
    const std::string end = d.Xnf();
    UndoAll(d, false);
    EXPECT_EQ(Violations(*t), "");
    EXPECT_EQ(d.Xnf(), start);
    EXPECT_EQ(Grid(*t), c.before);
    // Undo has just filled the redo list, so this replays the operation from the restored table
    // and must arrive at the same stored text as the first run.
    UndoAll(d, true);
    EXPECT_EQ(Violations(*t), "");
    EXPECT_EQ(d.Xnf(), end);
  }
}

TEST(TableGridTest, RefusedMergeBeepsAndRecordsNothing) {
  TableDoc d;
  int beeps = 0;
  d.data().OnBeep = [&] { ++beeps; };
  TXNTableItemInfo* t = d.Add(1, 2);
  d.data().UndoList.Clear();
  // Merging both cells would leave column 1 without a cell of its own, which is allowed only when
  // the last argument is true.
  EXPECT_FALSE(t->Rows().CanMergeCells(0, 0, 2, 1, false));
  EXPECT_TRUE(t->Rows().CanMergeCells(0, 0, 2, 1, true));
  t->MergeCells(0, 0, 2, 1, false);
  EXPECT_EQ(beeps, 1);
  int undoable = 0;
  // Adds up the records inside the groups instead of counting groups, so a group that was opened
  // and closed with nothing in it does not fail the test.
  for (int g = 0; g < d.data().UndoList.Count(); ++g) undoable += d.data().UndoList[g].Count();
  EXPECT_EQ(undoable, 0);
}

TEST(TableGridTest, MergeUndoGivesEachCellItsOwnItems) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(2, 2);
  SetCellText(*t->GetCells(0, 0), {"a1", "a2"});
  SetCellText(*t->GetCells(0, 1), {"b"});
  // (1, 0) stays empty: it gives no items.
  SetCellText(*t->GetCells(1, 1), {"d1", "d2", "d3"});
  d.doc.Format();
  d.data().UndoList.Clear();
  t->MergeCells(0, 0, 2, 2, true);
  // Six items: two, one, none and three. An empty cell whose items are taken adds nothing, unlike
  // an empty cell that receives them, which keeps its empty item.
  EXPECT_EQ(CellText(*t->GetCells(0, 0)), "a1+a2+b+d1+d2+d3");
  UndoAll(d, false);
  // Undo must hand back 2, 1, 0 and 3 items to the cells they came from, though the merged cell
  // held them as one run.
  EXPECT_EQ(Grid(*t), "a1+a2 b / . d1+d2+d3");
  EXPECT_EQ(Violations(*t), "");
}

TEST(TableGridTest, BadIndexesRaiseTheMessage) {
  const struct {
    const char* name;
    // Each of these must raise on a 3 x 3 table. A too large count is an error from row 0, where
    // it would take all rows, while the grid cases above show it being cut to the end from a later
    // row. Inserting at 3 would append, so 4 is the first bad position; a copy index of -1 copies
    // nothing.
    std::function<void(TXNTableItemInfo&)> act;
  } cases[] = {
      {"all rows from 0 and more", [](TXNTableItemInfo& t) { t.DeleteRows(0, 4, false); }},
      {"a row past the end", [](TXNTableItemInfo& t) { t.DeleteRows(3, 1, false); }},
      {"a negative column", [](TXNTableItemInfo& t) { t.DeleteCols(-1, 1, false); }},
      {"insert past the end", [](TXNTableItemInfo& t) { t.InsertRows(4, 1, -1, false); }},
      {"copy index past the end", [](TXNTableItemInfo& t) { t.InsertCols(0, 1, 3, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TableDoc d;
    TXNTableItemInfo* t = d.Add(3, 3);
    try {
      c.act(*t);
      ADD_FAILURE() << "no error";
    } catch (const EXnVellumError& e) {
      EXPECT_STREQ(e.what(), "Invalid row or column index");
    }
    // The error has to come before any change: the grid is still the untouched 3 x 3.
    EXPECT_EQ(Grid(*t), ". . . / . . . / . . .");
    EXPECT_EQ(t->Rows().Count(), 3);
    // A count left above zero would keep the undo list in group mode after the exception, and
    // later edits would join the abandoned group.
    EXPECT_EQ(d.data().UndoList.GroupModeCount, 0) << "the undo bracket is closed";
  }
  TableDoc d;
  TXNTableItemInfo* t = d.Add(3, 1);
  // A column count of 0 is an error together with three rows, but is accepted with one row, as the
  // next line shows.
  EXPECT_THROW(t->Rows().MergeCells(0, 0, 0, 3, true, true), EXnVellumError);
  EXPECT_NO_THROW(t->Rows().MergeCells(0, 0, 0, 1, true, true)) << "nothing to merge";
}

TEST(TableGridTest, UnmergingDividesTheBestWidthTowardZero) {
  const struct {
    // Best width of the merged cell: positive values are pixels, negative ones percentages.
    int width;
    // Expected width of each of the three cells: the quotient with its fraction dropped, so 10
    // gives 3 and -50 gives -16. A nonzero width too small to divide becomes 1 or -1 instead of 0,
    // as 2 and -2 show, and so keeps its kind.
    int each;
  } cases[] = {{10, 3}, {2, 1}, {-2, -1}, {-50, -16}, {0, 0}, {-9, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    TableDoc d;
    TXNTableItemInfo* t = d.Add(2, 3);
    t->MergeCells(0, 0, 3, 1, true);
    t->SetCellBestWidth(c.width, 0, 0);
    t->UnmergeCells(0, 0, 3, 1, false, true);
    ASSERT_EQ(Grid(*t), ". . . / . . .");
    // The first cell is checked with the new ones: it gets a share too and does not keep the full
    // width.
    for (int col = 0; col < 3; ++col) EXPECT_EQ(t->GetCells(0, col)->FBestWidth, c.each) << col;
  }
}

TEST(TableGridTest, HeightsScaleWithDeletedRowsAndWidthsWithMerges) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(3, 2);
  t->MergeCells(0, 0, 1, 3, true);
  t->SetCellBestHeight(90, 0, 0);
  // Removes one of the three spanned rows, so two thirds of the height remain: 90 * 2 / 3 = 60.
  t->DeleteRows(1, 1, true);
  EXPECT_EQ(t->GetCells(0, 0)->FBestHeight, 60);
  // Now the row where the span starts goes. A new cell takes over the remaining row with half of
  // the 60.
  t->DeleteRows(0, 1, true);
  EXPECT_EQ(t->GetCells(0, 0)->FBestHeight, 30) << "the lower part keeps its share";

  // Over a row a percentage beats pixels; pixel widths add up.
  TableDoc e;
  TXNTableItemInfo* u = e.Add(1, 3);
  u->SetCellBestWidth(20, 0, 0);
  u->SetCellBestWidth(30, 0, 1);
  u->MergeCells(0, 0, 2, 1, true);
  EXPECT_EQ(u->GetCells(0, 0)->FBestWidth, 50);
  u->SetCellBestWidth(-10, 0, 2);
  // The cell merged above holds 50 pixels and its neighbour -10, a percentage, so the result is
  // -10 and not a sum.
  u->MergeCells(0, 0, 3, 1, true);
  EXPECT_EQ(u->GetCells(0, 0)->FBestWidth, -10);
}

TEST(TableGridTest, CellAttributeSettersAreUndoable) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(2, 2);
  d.data().UndoList.Clear();
  const std::string start = d.Xnf();
  t->SetCellColor(clRed, 0, 1);
  t->SetCellBestWidth(-25, 1, 0);
  t->SetCellVAlign(xncBottom, 1, 1);
  t->SetCellVisibleBorders(false, true, false, true, 0, 0);
  // Copies from cell (0, 1) of the same table, which was coloured red above; the check on (1, 1)
  // relies on that order.
  t->AssignCellAttributes(-1, 1, 1, *t->GetCells(0, 1), true, 1, 1);
  t->SetCellPadding(7);
  EXPECT_EQ(t->GetCells(0, 1)->FColor, clRed);
  EXPECT_EQ(t->GetCells(1, 1)->FColor, clRed);
  EXPECT_EQ(t->FCellPadding, 7);
  EXPECT_FALSE(t->GetCells(0, 0)->FVisibleBorders.Left);
  const std::string end = d.Xnf();
  EXPECT_NE(end, start);
  UndoAll(d, false);
  EXPECT_EQ(d.Xnf(), start);
  EXPECT_TRUE(t->GetCells(0, 0)->FVisibleBorders.Left);
  // 1 is the padding the table had before it was set to 7.
  EXPECT_EQ(t->FCellPadding, 1);
  UndoAll(d, true);
  EXPECT_EQ(d.Xnf(), end);
  EXPECT_FALSE(t->GetCells(0, 0)->FVisibleBorders.Left);
}

TEST(TableGridTest, DeletedTableComesBackWorkingOnUndo) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(2, 2);
  d.doc.Text("after");
  Letter(*t);
  d.doc.Format();
  d.data().UndoList.Clear();
  // Recorded before the table is deleted, so its undo record has to work on the table again after
  // the deletion is undone.
  t->MergeCells(0, 0, 2, 1, false);
  const std::string merged = d.Xnf();
  // The whole table selected and deleted, as the editor does.
  d.data().SetSelectionBounds(1, 0, 1, 1);
  ASSERT_TRUE(d.data().DeleteSelection_());
  d.doc.Format();
  for (int i = 0; i < d.data().GetItemCount(); ++i) ASSERT_NE(d.data().GetItemStyle(i), kXnStyleTable);
  // Reading t is valid here only because the undo record owns the removed table and keeps it
  // alive.
  EXPECT_EQ(t->GetDocument(), nullptr) << "the kept table is in no document";
  d.data().UndoList.Undo(d.data());
  d.doc.Format();
  // The very same object must return, not a copy, or t and the older undo records would refer to
  // another table.
  ASSERT_EQ(d.data().GetItem(1), t);
  EXPECT_EQ(Violations(*t), "");
  EXPECT_EQ(t->GetDocument(), &d.data());
  EXPECT_EQ(d.Xnf(), merged);
  // The table records into the document's list again.
  t->InsertRows(0, 1, -1, false);
  EXPECT_EQ(Grid(*t), ". . / a+br1c2 - / c d");
  // The first undo takes back the inserted row, the second the merge made before the deletion.
  d.data().UndoList.Undo(d.data());
  d.data().UndoList.Undo(d.data());
  d.doc.Format();
  EXPECT_EQ(Grid(*t), "a b / c d");
  EXPECT_EQ(Violations(*t), "");
}

TEST(TableGridTest, DocumentDeleteClearsSelectedCellsAndTypingBeeps) {
  TableDoc d;
  int beeps = 0;
  d.data().OnBeep = [&] { ++beeps; };
  TXNTableItemInfo* t = d.Add(2, 2);
  Letter(*t);
  d.doc.Format();
  d.data().UndoList.Clear();
  const std::string start = d.Xnf();
  t->Select(0, 0, 0, 1);
  // The document finds the selected cells through this field, which is how its own CanDelete and
  // DeleteSelection_ reach the table.
  ASSERT_EQ(d.data().FPartialSelectedItem, t);
  EXPECT_TRUE(d.data().CanDelete());
  d.data().InsertTextTyping("x");
  EXPECT_EQ(beeps, 1) << "no typing over selected cells";
  EXPECT_TRUE(d.data().DeleteSelection_());
  EXPECT_EQ(Grid(*t), ". . / c d");
  EXPECT_EQ(beeps, 1);
  t->Deselect();
  EXPECT_EQ(d.data().FPartialSelectedItem, nullptr);
  // Brings a and b back, so the second half starts again from full cells.
  UndoAll(d, false);
  EXPECT_EQ(d.Xnf(), start);
  // A cell the editing event keeps stays as it is.
  t->FOnCellEditing = [](TXNTableItemInfo&, int, int Col, bool, bool& AllowEdit) { AllowEdit = Col != 1; };
  t->Select(0, 0, 0, 1);
  // Still reports true though only a is cleared and b is kept.
  EXPECT_TRUE(d.data().DeleteSelection_());
  EXPECT_EQ(Grid(*t), ". b / c d");
}

// --- Property: random operations on random tables ---

void RandomOperation(TXNTableItemInfo& t, std::mt19937& rng, std::string& log) {
  // Draws one operation and a rectangle inside the grid, then applies it. The arguments are
  // limited to what the table accepts, so an exception from here is a failure; a refused merge is
  // fine and just changes nothing.
  TXNTableRows& g = t.Rows();
  const int m = g.Count();
  const int n = g.GetColCount();
  // Gives 0 to k - 1, or 0 without drawing when k is not positive. A plain remainder is used, as
  // the results of the standard distributions differ between libraries.
  auto pick = [&](int k) { return k <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(k)); };
  const int op = pick(15);
  if (g.Empty() && op != 0) return;
  const int r = pick(m), c = pick(n);
  // Keeps the rectangle inside the grid: with 4 rows and r = 2, rs is 1 or 2.
  const int rs = 1 + pick(m - r), cs = 1 + pick(n - c);
  log += std::to_string(op) + "(" + std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(rs) + "," +
         std::to_string(cs) + ") ";
  switch (op) {
    case 0:
      // The position runs from 0 to m, where m appends, and the copied row from -1, for none, to m
      // - 1.
      if (!g.Empty()) t.InsertRows(pick(m + 1), 1 + pick(2), pick(m + 1) - 1, false);
      break;
    case 1: t.InsertCols(pick(n + 1), 1 + pick(2), pick(n + 1) - 1, false); break;
    // Leaves at least one row, since deleting all of them raises an error: with 3 rows, r = 0 and
    // rs = 3, two are deleted.
    case 2: if (m > 1) t.DeleteRows(r, std::min(rs, m - 1), pick(2) == 0); break;
    case 3: if (n > 1) t.DeleteCols(c, std::min(cs, n - 1), pick(2) == 0); break;
    case 4:
    // Two numbers lead here, so merges come up twice as often as the other operations and give
    // them spans to work on.
    case 5: t.MergeCells(r, c, cs, rs, pick(2) == 0); break;
    case 6: t.UnmergeCells(r, c, cs, rs, pick(2) == 0, pick(2) == 0); break;
    case 7:
      // Select wants extents beyond the first cell, hence the - 1; a part count of 1 is drawn as
      // well.
      t.Select(r, c, rs - 1, cs - 1);
      t.SplitSelectedCellsVertically(1 + pick(3));
      break;
    case 8:
      t.Select(r, c, rs - 1, cs - 1);
      t.SplitSelectedCellsHorizontally(1 + pick(3));
      break;
    case 9:
      t.Select(r, c, rs - 1, cs - 1);
      t.DeletePartiallySelected();
      break;
    case 10: {
      int mr = 0, mc = 0;
      // A position covered by a span is traced to the cell that spans it, and the width is set
      // there. It ranges from -100 to 99, so percentages, zero and pixels all occur.
      if (g.GetMainCell(r, c, mr, mc)) t.SetCellBestWidth(pick(200) - 100, mr, mc);
      break;
    }
    case 11: {
      int mr = 0, mc = 0;
      if (g.GetMainCell(r, c, mr, mc)) t.SetCellVisibleBorders(pick(2), pick(2), pick(2), pick(2), mr, mc);
      break;
    }
    case 12: t.SetCellSpacing(pick(6)); break;
    case 13: {
      int mr = 0, mc = 0, sr = 0, sc = 0;
      TXNTableCellData* target = g.GetMainCell(r, c, mr, mc);
      TXNTableCellData* source = g.GetMainCell(pick(m), pick(n), sr, sc);
      // Two positions may lie under the same merged cell; copying a cell onto itself is skipped.
      if (target && source && target != source) t.AssignCellAttributes(-1, mr, mc, *source, pick(2) == 0, 1, 1);
      break;
    }
    case 14: {
      // A field style of its own: kept by clearing and copying the cell.
      int mr = 0, mc = 0;
      if (TXNTableCellData* cell = g.GetMainCell(r, c, mr, mc)) {
        // Starts from a copy of the cell's present style, so a title given by an earlier step
        // stays when none is drawn now.
        TXnFieldStyle style = cell->FieldStyle();
        style.FId = "c" + std::to_string(pick(3));
        if (pick(2) == 0) style.FTitle = "t<" + std::to_string(pick(3)) + ">";
        t.SetCellFieldStyle(style, mr, mc);
      }
      break;
    }
  }
  t.Deselect();
}

TEST(TableGridTest, RandomOperationsKeepTheGridAndUndoRedoGiveTheStoredText) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TableDoc d;
    // One draw per statement, so that every compiler builds the same table.
    const int cols = 1 + static_cast<int>(rng() % 4);
    const int rows = 1 + static_cast<int>(rng() % 4);
    TXNTableItemInfo* t = d.Add(rows, cols);
    Letter(*t);
    d.doc.Format();
    d.data().UndoList.Clear();
    const std::string start = d.PureXnf();
    // The stored text when the undo list held so many groups.
    std::map<int, std::string> states{{0, start}};
    std::string log;
    for (int step = 0; step < 30; ++step) {
      RandomOperation(*t, rng, log);
      d.doc.Format();
      ASSERT_EQ(Violations(*t), "") << log;
      // Keyed by the number of groups, because a step may record nothing, which writes the same
      // key again, or several groups, which leaves gaps between keys.
      states[d.data().UndoList.Count()] = d.PureXnf();
    }
    const std::string end = d.PureXnf();
    // Undoes one group at a time instead of through UndoAll, so the invariants are checked after
    // each group and the text wherever a state was noted.
    while (d.data().UndoList.Count() > 0) {
      d.data().UndoList.Undo(d.data());
      d.doc.Format();
      ASSERT_EQ(Violations(*t), "") << log;
      const auto state = states.find(d.data().UndoList.Count());
      // Counts reached only in the middle of a step have no noted text and are checked for the
      // invariants alone.
      if (state != states.end()) {
        ASSERT_EQ(d.PureXnf(), state->second) << log << " at group " << state->first;
      }
    }
    ASSERT_EQ(d.PureXnf(), start) << log;
    UndoAll(d, true);
    ASSERT_EQ(Violations(*t), "") << log;
    ASSERT_EQ(d.PureXnf(), end) << log;
  }
}

}  // namespace
}  // namespace lumen
