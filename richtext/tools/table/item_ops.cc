// The table's operations as the editor's table actions and the property
// dialog call them: each closes the cell editor, runs the grid operation as
// one undo step (in an editor's document) and marks the layout stale. They
// call down into the grid operations (grid_ops.cc), never the other way; the
// undoable cell properties both use are in cell_props.cc.

#include <algorithm>

#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/table/undo.h"

namespace lumen {
namespace {

constexpr char kBadIndex[] = "Invalid row or column index";

// InitUndo and DoneUndo around one operation, DoneUndo also when it fails.
class UndoBracket {
 public:
  // The constructor opens the undo operation and the destructor closes it, so every way out of the
  // enclosing block, an exception included, leaves InitUndo and DoneUndo paired. The table is held
  // by reference and must outlive the bracket.
  explicit UndoBracket(TXNTableItemInfo& table) : table_(table) { table_.InitUndo(); }
  ~UndoBracket() { table_.DoneUndo(); }
  // A copy would run DoneUndo a second time for a single InitUndo.
  UndoBracket(const UndoBracket&) = delete;
  UndoBracket& operator=(const UndoBracket&) = delete;

 private:
  TXNTableItemInfo& table_;
};

}  // namespace

// Checks an insertion, not an existing row: Index may equal the row count, which appends, while
// CopyIndex must be an existing row or -1. With 5 rows, Index 5 and CopyIndex 4 pass, but
// CopyIndex 5 throws.
void TXNTableItemInfo::CheckRowIndex(int Index, int CopyIndex) const {
  const int m = FRows->Count();
  if (Index < 0 || Index > m || CopyIndex < -1 || CopyIndex >= m) throw EXnVellumError(kBadIndex);
}

// Same ranges as CheckRowIndex, measured against the grid's column count.
void TXNTableItemInfo::CheckColIndex(int Index, int CopyIndex) const {
  const int n = FRows->GetColCount();
  if (Index < 0 || Index > n || CopyIndex < -1 || CopyIndex >= n) throw EXnVellumError(kBadIndex);
}

// --- Inserting ---------------------------------------------------------------------

void TXNTableItemInfo::InsertRows(int Index, int Count, int CopyIndex, bool Select) {
  // Runs before the cell editor is closed, so a bad index throws with nothing changed.
  CheckRowIndex(Index, CopyIndex);
  DestroyInplace(true);
  {
    // The inner block ends the undo operation before the new rows are selected and Changed is
    // called.
    UndoBracket undo(*this);
    FRows->InsertRows(Index, Count, CopyIndex, false);
  }
  if (Select) SelectRows(Index, Count);
  Changed();
}

void TXNTableItemInfo::InsertCols(int Index, int Count, int CopyIndex, bool Select) {
  CheckColIndex(Index, CopyIndex);
  DestroyInplace(true);
  {
    UndoBracket undo(*this);
    FRows->InsertCols(Index, Count, CopyIndex, false);
  }
  if (Select) SelectCols(Index, Count);
  Changed();
}

void TXNTableItemInfo::InsertRowsAbove(int Count) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
    if (GetDocument()) GetDocument()->Beep();
    return;
  }
  // The first selected row serves as both the insertion point and CopyIndex. The new rows take
  // over index top, push the old selection down and become the selection themselves.
  InsertRows(top, Count, top, true);
}

void TXNTableItemInfo::InsertRowsBelow(int Count) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
    if (GetDocument()) GetDocument()->Beep();
    return;
  }
  // With rows 2 and 3 selected, top is 2 and rows is 2, so insertion happens at 4 with row 3 as
  // CopyIndex. If row 3 is the last one, 4 equals the row count, which CheckRowIndex accepts.
  InsertRows(top + rows, Count, top + rows - 1, true);
}

void TXNTableItemInfo::InsertColsLeft(int Count) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
    if (GetDocument()) GetDocument()->Beep();
    return;
  }
  InsertCols(left, Count, left, true);
}

void TXNTableItemInfo::InsertColsRight(int Count) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
    if (GetDocument()) GetDocument()->Beep();
    return;
  }
  // Mirrors InsertRowsBelow: insertion goes just past the last selected column, which is also
  // CopyIndex.
  InsertCols(left + cols, Count, left + cols - 1, true);
}

// --- Deleting ----------------------------------------------------------------------

void TXNTableItemInfo::ReopenAfterDelete(int Row, int Col, bool ColsDeleted) {
  // An empty grid has to be ruled out before the clamps below, because std::clamp needs an upper
  // bound no lower than its lower one and Count() - 1 would be -1.
  if (FRows->Empty() || !FOptions.Contains(xntoEditing)) return;
  // Only column deletion makes these two checks again before editing resumes; after a row deletion
  // they are skipped.
  if (ColsDeleted && (!BeforeChange() || !NotProtected())) return;
  Row = std::clamp(Row, 0, FRows->Count() - 1);
  // Uses the cell count of the row already clamped above, so the order of the two clamps matters.
  Col = std::clamp(Col, 0, FRows->Get(Row)->Count() - 1);
  EditCell_(Row, Col, false);
}

void TXNTableItemInfo::DeleteRows(int Index, int Count, bool DecreaseHeight) {
  if (FRows->Empty()) return;
  const int m = FRows->Count();
  if (Index < 0 || Index >= m || Count <= 0 || (Index == 0 && Count > m)) throw EXnVellumError(kBadIndex);
  int row = -1, col = -1;
  // The edited position has to be read before DestroyInplace closes the editor.
  const bool edited = GetEditedCell(row, col) != nullptr;
  // An edited cell below the deleted block moves up with its row. Deleting 3 rows from index 2
  // turns edited row 6 into 3, since 6 > 4. A cell above or inside the block keeps its number, and
  // ReopenAfterDelete clamps it if the table is now shorter.
  if (edited && row > Index + Count - 1) row -= Count;
  DestroyInplace(true);
  Deselect();
  {
    UndoBracket undo(*this);
    FRows->DeleteRows(Index, Count, DecreaseHeight);
  }
  ReopenAfterDelete(edited ? row : Index, edited ? col : 0, false);
  Changed();
}

void TXNTableItemInfo::DeleteCols(int Index, int Count, bool DecreaseWidth) {
  if (FRows->Empty()) return;
  const int n = FRows->GetColCount();
  if (Index < 0 || Index >= n || Count < 1 || (Index == 0 && Count > n)) throw EXnVellumError(kBadIndex);
  int row = -1, col = -1;
  const bool edited = GetEditedCell(row, col) != nullptr;
  if (edited && col > Index + Count - 1) col -= Count;
  DestroyInplace(true);
  Deselect();
  {
    UndoBracket undo(*this);
    FRows->DeleteCols(Index, Count, DecreaseWidth);
  }
  // With no cell being edited, editing opens in row 0 at the column that now stands at Index, or
  // at the last column if the deletion reached the end.
  ReopenAfterDelete(edited ? row : 0, edited ? col : Index, true);
  Changed();
}

void TXNTableItemInfo::DeleteSelectedRows() {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
    if (GetDocument()) GetDocument()->Beep();
    return;
  }
  DeleteRows(top, rows, true);
}

void TXNTableItemInfo::DeleteSelectedCols() {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
    if (GetDocument()) GetDocument()->Beep();
    return;
  }
  DeleteCols(left, cols, true);
}

// Removes rows whose every slot is null; a cell object without text still counts as a cell.
// DeleteRows opens its own bracket inside this one, so the InitUndo and DoneUndo calls nest.
void TXNTableItemInfo::DeleteEmptyRows() {
  UndoBracket undo(*this);
  // Going from the bottom up, a deletion shifts only rows already visited. Empty() is tested again
  // each time because DeleteRows may have removed the last row.
  for (int r = FRows->Count() - 1; r >= 0 && !FRows->Empty(); --r) {
    const TXNTableRow* row = FRows->Get(r);
    bool empty = true;
    for (int c = 0; c < row->Count() && empty; ++c) empty = row->Get(c) == nullptr;
    if (empty) DeleteRows(r, 1, false);
  }
}

void TXNTableItemInfo::DeleteEmptyCols() {
  UndoBracket undo(*this);
  // Right to left, for the same reason as the bottom-up walk in DeleteEmptyRows.
  for (int c = FRows->GetColCount() - 1; c >= 0 && !FRows->Empty(); --c) {
    bool empty = true;
    for (int r = 0; r < FRows->Count() && empty; ++r) empty = FRows->Cell(r, c) == nullptr;
    if (empty) DeleteCols(c, 1, false);
  }
}

// --- Merging, unmerging, splitting -------------------------------------------------

void TXNTableItemInfo::MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC) {
  DestroyInplace(true);
  {
    UndoBracket undo(*this);
    FRows->MergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC, true);
  }
  Changed();
}

bool TXNTableItemInfo::CanMergeSelectedCells(bool AllowMergeRC) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!FState.Contains(xntsSelExists) || !GetNormalizedSelectionBounds(false, top, left, cols, rows)) return false;
  // StartMergeCells must accept the range before CanMergeCells is asked.
  if (!FRows->StartMergeCells(top, left, cols, rows)) return false;
  return FRows->CanMergeCells(top, left, cols, rows, AllowMergeRC);
}

void TXNTableItemInfo::MergeSelectedCells(bool AllowMergeRC) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!FState.Contains(xntsSelExists) || !GetNormalizedSelectionBounds(false, top, left, cols, rows)) return;
  MergeCells(top, left, cols, rows, AllowMergeRC);
}

void TXNTableItemInfo::UnmergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool UnmergeRows,
                                    bool UnmergeCols) {
  // Unlike the other operations, this one saves the cell editor and restores it afterwards, on
  // failure as well as on success.
  SaveInplace();
  try {
    UndoBracket undo(*this);
    FRows->UnmergeCells(TopRow, LeftCol, ColSpan, RowSpan, UnmergeRows, UnmergeCols);
  } catch (...) {
    // The bracket was destroyed during unwinding, so the undo operation is already closed when the
    // editor comes back.
    RestoreInplace();
    Changed();
    throw;
  }
  RestoreInplace();
  Changed();
}

void TXNTableItemInfo::UnmergeSelectedCells(bool UnmergeRows, bool UnmergeCols) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) return;
  UnmergeCells(top, left, cols, rows, UnmergeRows, UnmergeCols);
}

void TXNTableItemInfo::SplitSelectedCellsVertically(int ColCount) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) return;
  DestroyInplace(true);
  {
    UndoBracket undo(*this);
    const int added = FRows->SplitCellsVertically(top, left, cols, rows, ColCount);
    // Select takes extents, one less than the number of rows or columns covered. If 2 columns were
    // selected and the split added 3, the column extent is 4, covering all 5 resulting columns.
    Select(top, left, rows - 1, added + cols - 1);
  }
  Changed();
}

void TXNTableItemInfo::SplitSelectedCellsHorizontally(int RowCount) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) return;
  DestroyInplace(true);
  {
    UndoBracket undo(*this);
    const int added = FRows->SplitCellsHorizontally(top, left, cols, rows, RowCount);
    Select(top, left, added + rows - 1, cols - 1);
  }
  Changed();
}

// --- Clearing ----------------------------------------------------------------------

void TXNTableItemInfo::DeletePartiallySelected() {
  if (!FState.Contains(xntsSelExists) || !BeforeChange()) return;
  std::vector<int> rows, cols;
  for (int r = 0; r < FRows->Count(); ++r) {
    for (int c = 0; c < FRows->Get(r)->Count(); ++c) {
      // Null slots are skipped, and DoOnCellEditing is asked only about cells that exist and are
      // selected; a cell it refuses is left out while the rest are still cleared.
      if (FRows->Cell(r, c) && IsCellSelected(r, c) && DoOnCellEditing(r, c, true)) {
        // The two vectors run in parallel: rows[i] and cols[i] together name one cell.
        rows.push_back(r);
        cols.push_back(c);
      }
    }
  }
  // Leaves before BeginModify, so nothing is modified or recorded when no cell qualifies.
  if (rows.empty()) return;
  const int item_no = GetMyItemNo();
  int modify = 0;
  BeginModify(item_no, modify);
  try {
    UndoBracket undo(*this);
    // The undo record is obtained before clearing and then handed to Do_ClearCells, so this order
    // must stay.
    TXNUndoCellsClear* ui = FRows->Do_BeforeClearCells(GetEditorItemNoForUndo(), rows, cols);
    FRows->Do_ClearCells(rows, cols, ui);
  } catch (...) {
    // EndModify needs the same item_no and modify that BeginModify was given, and both paths call
    // it after the undo bracket has closed.
    EndModify(item_no, modify);
    Change();
    throw;
  }
  EndModify(item_no, modify);
  Change();
}

}  // namespace lumen
