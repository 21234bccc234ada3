// The grid operations of a table: inserting and deleting rows and columns,
// merging, unmerging and splitting cells, clearing cells, and the recording
// and changing steps they are made of. Each step that records makes its
// record (Do_Before…) before it changes the grid (Do_…); the records undo
// through the opposite steps (Do_Un…, Do_Undo…).

#include <algorithm>
#include <cstdint>

#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/table/undo.h"

namespace lumen {
namespace {

constexpr char kBadIndex[] = "Invalid row or column index";
constexpr char kBadMerge[] = "Parameters for cell merging are not correct";

// Value * Num / Den with the product in 64 bits, truncated toward zero.
int Scale(int Value, int Num, int Den) {
  // A zero Den hands Value back unchanged rather than dividing by it. Otherwise fractions are
  // dropped, so shares of one size can add up to less than it: 100 in thirds gives 33 and 66.
  // Negative sizes shrink toward zero as well, so -50 * 1 / 3 gives -16.
  if (Den == 0) return Value;
  return static_cast<int>(static_cast<int64_t>(Value) * Num / Den);
}

// An opening and a closing bracket around the changes of one grid
// operation, so that undo decides about a full reformat once for all of
// them. The closing one is written also when the operation fails.
class Terminators {
 public:
  // The cast gives null when data is not a TXNEditXNData. Then, as with a negative item number,
  // neither bracket is written, and the destructor tests the same two conditions so that the
  // brackets stay paired.
  Terminators(TCustomXNData* data, int item_no) : data_(dynamic_cast<TXNEditXNData*>(data)), item_no_(item_no) {
    if (data_ && item_no_ >= 0) data_->Do_ItemModifyTerminator(item_no_, true);
  }
  ~Terminators() {
    if (!data_ || item_no_ < 0) return;
    // A destructor may run while an exception from the operation is already unwinding the stack.
    // An exception leaving it then would end the program, so it is caught here.
    try {
      data_->Do_ItemModifyTerminator(item_no_, false);
    } catch (...) {
      // Nothing can be recorded now; the group keeps its opening bracket.
    }
  }
  // A copy would write the closing bracket a second time from its own destructor.
  Terminators(const Terminators&) = delete;
  Terminators& operator=(const Terminators&) = delete;

 private:
  TXNEditXNData* data_;
  int item_no_;
};

}  // namespace

// A negative number from here means that nothing is recorded: Record returns null for it and
// Terminators stays silent.
int TXNTableRows::UndoItemNo() const { return FTable->GetEditorItemNoForUndo(); }

// Adds an undo record of class T for the table at ItemNo and returns it for the caller to fill in.
// The result is null when there is no item number or no main data, so callers test it before
// writing fields, and the changing steps accept a null record. The static_cast relies on the class
// passed being that of T.
template <class T>
T* TXNTableRows::Record(int ItemNo, bool AffectSize, bool AffectWidth) const {
  if (ItemNo < 0 || !FMainXNData) return nullptr;
  return static_cast<T*>(AddTableUndoInfo(FMainXNData, &XNUndoClass<T>, ItemNo, AffectSize, AffectWidth));
}

// --- Recording steps ---------------------------------------------------------------

TXNUndoInsertTableRows* TXNTableRows::Do_BeforeInsertRows(int ItemNo, int Row, int Count) {
  auto* r = Record<TXNUndoInsertTableRows>(ItemNo, true, true);
  if (r) r->Row = Row, r->Count = Count;
  return r;
}

// The record holds only the position, since undoing an inserted cell needs nothing but the slot to
// take out again.
TXNUndoInsertTableCell* TXNTableRows::Do_BeforeInsertCell(int ItemNo, int Row, int Col) {
  auto* r = Record<TXNUndoInsertTableCell>(ItemNo, true, true);
  if (r) r->Row = Row, r->Col = Col;
  return r;
}

TXNUndoSpreadOverEmptyCells* TXNTableRows::Do_BeforeSpreadOverEmptyCells(int ItemNo, int Row, int Col, int ColSpan) {
  auto* r = Record<TXNUndoSpreadOverEmptyCells>(ItemNo, true, true);
  if (r) r->Row = Row, r->Col = Col, r->ColSpan = ColSpan;
  return r;
}

// Row and Col are the top left slot of the block and the spans its size. The block's slots hold
// cells now and lose them in Do_FreeEmptyCells.
TXNUndoFreeEmptyCell* TXNTableRows::Do_BeforeFreeEmptyCells(int ItemNo, int Row, int Col, int ColSpan, int RowSpan) {
  auto* r = Record<TXNUndoFreeEmptyCell>(ItemNo, true, true);
  if (r) r->Row = Row, r->Col = Col, r->ColSpan = ColSpan, r->RowSpan = RowSpan;
  return r;
}

TXNUndoInsertEmptyCell* TXNTableRows::Do_BeforeInsertEmptyCells(int ItemNo, int Row, int Col, int ColCount,
                                                               int RowCount) {
  auto* r = Record<TXNUndoInsertEmptyCell>(ItemNo, true, true);
  if (r) r->Row = Row, r->Col = Col, r->ColCount = ColCount, r->RowCount = RowCount;
  return r;
}

// Must run while the cell is still whole. The old best height is stored because the two scaled
// parts cannot be added up to it again: 101 split 2 to 3 gives 40 and 60. Row2 is the first row of
// the lower part.
TXNUndoCellSpitHorz* TXNTableRows::Do_BeforeSplitCellHorz(int ItemNo, int Row, int Col, int Row2,
                                                         bool DecreaseHeight) {
  auto* r = Record<TXNUndoCellSpitHorz>(ItemNo, true, false);
  if (r) {
    r->Row = Row, r->Col = Col, r->Row2 = Row2, r->DecreaseHeight = DecreaseHeight;
    r->OldBestHeight = Cell(Row, Col)->FBestHeight;
  }
  return r;
}

// Row2's counterpart here is Col2, the first column of the right part. The old best width is kept
// for the same reason as the height in the other direction, as scaling rounds it down.
TXNUndoCellSpitVert* TXNTableRows::Do_BeforeSplitCellVert(int ItemNo, int Row, int Col, int Col2,
                                                         bool DecreaseWidth) {
  auto* r = Record<TXNUndoCellSpitVert>(ItemNo, true, true);
  if (r) {
    r->Row = Row, r->Col = Col, r->Col2 = Col2, r->DecreaseWidth = DecreaseWidth;
    r->OldBestWidth = Cell(Row, Col)->FBestWidth;
  }
  return r;
}

TXNUndoDeleteRows* TXNTableRows::Do_BeforeDeleteRows(int ItemNo, int Row, int Count) {
  auto* r = Record<TXNUndoDeleteRows>(ItemNo, true, true);
  if (r) r->Row = Row, r->Count = Count;
  return r;
}

TXNUndoDeleteCols* TXNTableRows::Do_BeforeDeleteCols(int ItemNo, int Col, int Count) {
  auto* r = Record<TXNUndoDeleteCols>(ItemNo, true, true);
  if (r) r->Col = Col, r->Count = Count;
  return r;
}

// RowList and ColList are read in pairs: entry i of both names one cell, so they are not a set of
// rows crossed with a set of columns.
TXNUndoCellsClear* TXNTableRows::Do_BeforeClearCells(int ItemNo, const std::vector<int>& RowList,
                                                     const std::vector<int>& ColList) {
  auto* r = Record<TXNUndoCellsClear>(ItemNo, true, true);
  if (r) r->RowList = RowList, r->ColList = ColList;
  return r;
}

TXNUndoMerge* TXNTableRows::Do_BeforeMergeCells(int ItemNo, int Row, int Col, int ColSpan, int RowSpan) {
  auto* r = Record<TXNUndoMerge>(ItemNo, true, true);
  if (r) FillMergeRecord(*r, Row, Col, ColSpan, RowSpan);
  return r;
}

// Stores both spans and both best sizes even if one direction alone is unmerged, because
// Do_UndoUnmergeCell finds out what was undone by comparing the old spans with the current ones.
// The slot must hold a cell, which UnmergeCell checks first.
TXNUndoUnmerge* TXNTableRows::Do_BeforeUnmergeCell(int ItemNo, int Row, int Col, bool UnmergeRows,
                                                   bool UnmergeCols) {
  auto* r = Record<TXNUndoUnmerge>(ItemNo, true, true);
  if (r) {
    const TXNTableCellData* cell = Cell(Row, Col);
    r->Row = Row, r->Col = Col, r->UnmergeRows = UnmergeRows, r->UnmergeCols = UnmergeCols;
    r->OldColSpan = cell->FColSpan, r->OldRowSpan = cell->FRowSpan;
    r->OldBestWidth = cell->FBestWidth, r->OldBestHeight = cell->FBestHeight;
  }
  return r;
}

// Lists the cells to be swallowed, row by row from the left, leaving out the top left cell and
// slots without a cell. Do_MergeCells walks in the same order with the same test and fills in the
// Cell pointers by position, so the two loops have to stay alike.
void TXNTableRows::FillMergeRecord(TXNUndoMerge& ui, int Row, int Col, int ColSpan, int RowSpan) {
  const TXNTableCellData* vampire = Cell(Row, Col);
  ui.Row = Row, ui.Col = Col;
  ui.OldColSpan = vampire->FColSpan, ui.OldRowSpan = vampire->FRowSpan;
  ui.NewColSpan = ColSpan, ui.NewRowSpan = RowSpan;
  ui.OldBestWidth = vampire->FBestWidth;
  ui.MergedItemsList.clear();
  for (int r = Row; r < Row + RowSpan; ++r) {
    for (int c = Col; c < Col + ColSpan; ++c) {
      TXNTableCellData* victim = Cell(r, c);
      if ((r == Row && c == Col) || !victim) continue;
      // The item count has to be taken before the items move. A cell without data is written with
      // 0, which tells the undo to take nothing back from the merged cell for it.
      ui.MergedItemsList.push_back({r, c, victim->HasData(false) ? victim->GetItemCount() : 0, nullptr});
    }
  }
}

// --- Changing steps ----------------------------------------------------------------

void TXNTableRows::Do_SetSpan(int ItemNo, int Row, int Col, int Span, bool IsColSpan) {
  TXNTableCellData* cell = Cell(Row, Col);
  int& span = IsColSpan ? cell->FColSpan : cell->FRowSpan;
  // An unchanged span leaves no record behind, so callers may set spans without comparing first.
  if (span == Span) return;
  if (auto* r = Record<TXNUndoSpan>(ItemNo, true, IsColSpan)) {
    r->IsColSpan = IsColSpan, r->Row = Row, r->Col = Col, r->OldSpan = span;
  }
  span = Span;
}

void TXNTableRows::Do_InsertRows(int Row, int Count) {
  // The column count is read before the first insertion, so that each new row is made with the
  // width the grid had.
  const int n = GetColCount();
  for (int k = 0; k < Count; ++k) Insert(Row, n);
}

// Extract closes the gap, so the next row to go is again at Row. The returned row is not kept and
// is destroyed at once, which makes this the way back from an insertion.
void TXNTableRows::Do_DeleteRowsFree(int Row, int Count) {
  for (int k = 0; k < Count; ++k) Extract(Row);
}

void TXNTableRows::Do_InsertCell(int Row, int Col) { rows_[Row]->Insert(Col); }

void TXNTableRows::Do_DeleteCell(int Row, int Col) { rows_[Row]->Extract(Col); }

// Makes one cell cover ColSpan slots of its row: the cells in the other slots are destroyed and
// the slots stay as empty places, so the row keeps its length. With ColSpan 1 nothing but the span
// is written.
void TXNTableRows::Do_SpreadOverEmptyCells(int Row, int Col, int ColSpan) {
  Cell(Row, Col)->FColSpan = ColSpan;
  for (int c = Col + 1; c < Col + ColSpan; ++c) rows_[Row]->Put(c, nullptr);
}

// The slots that were emptied get new cells, which is the state Do_SpreadOverEmptyCells found
// after the rows were inserted.
void TXNTableRows::Do_UnSpreadOverEmptyCells(int Row, int Col, int ColSpan) {
  Cell(Row, Col)->FColSpan = 1;
  for (int c = Col + 1; c < Col + ColSpan; ++c) rows_[Row]->Put(c, NewCell(rows_[Row].get()));
}

// Empties a block of slots that a span from outside the block covers. The slots themselves stay,
// since removing them would shift the rest of the row to the left.
void TXNTableRows::Do_FreeEmptyCells(int Row, int Col, int ColSpan, int RowSpan) {
  for (int r = Row; r < Row + RowSpan; ++r)
    for (int c = Col; c < Col + ColSpan; ++c) rows_[r]->Put(c, nullptr);
}

void TXNTableRows::Do_UnFreeEmptyCells(int Row, int Col, int ColSpan, int RowSpan) {
  for (int r = Row; r < Row + RowSpan; ++r)
    for (int c = Col; c < Col + ColSpan; ++c) rows_[r]->Put(c, NewCell(rows_[r].get()));
}

// Adds slots without cells, for places that a span reaching in from the left or from above covers.
// Unlike Do_FreeEmptyCells this makes the rows longer.
void TXNTableRows::Do_InsertEmptyCells(int Row, int Col, int ColCount, int RowCount) {
  for (int r = Row; r < Row + RowCount; ++r) rows_[r]->InsertEmpty(Col, ColCount);
}

void TXNTableRows::Do_DeleteEmptyCells(int Row, int Col, int ColCount, int RowCount) {
  // Each Extract moves the following slots one to the left, so the column stays the same while the
  // count runs.
  for (int r = Row; r < Row + RowCount; ++r)
    for (int k = 0; k < ColCount; ++k) rows_[r]->Extract(Col);
}

// Cuts a cell into an upper part that keeps its object and content and a lower part that is a new
// cell in row Row2. Row2 must lie strictly inside the span. For Row 2, a span of 5 and Row2 4 the
// new span is 2 + 5 - 4 = 3 and the upper part keeps 2; a best height of 100 gives 60 below and 40
// above.
void TXNTableRows::Do_SplitCellHorz(int Row, int Col, int Row2, bool DecreaseHeight) {
  TXNTableCellData* main = Cell(Row, Col);
  const int span = main->FRowSpan;
  const int new_span = Row + span - Row2;
  auto made = NewCell(rows_[Row2].get());
  made->AssignAttributesFrom(*main, true, 1, 1);
  made->FColSpan = main->FColSpan;
  made->FRowSpan = new_span;
  // Taken from the height of the whole cell, so it has to come before the upper part's own height
  // is reduced. Without DecreaseHeight the upper part keeps the full height.
  made->FBestHeight = Scale(main->FBestHeight, new_span, span);
  rows_[Row2]->Put(Col, std::move(made));
  if (DecreaseHeight) main->FBestHeight = Scale(main->FBestHeight, span - new_span, span);
  main->FRowSpan = span - new_span;
}

void TXNTableRows::Do_UnSplitCellHorz(int Row, int Col, int Row2, TXNHTMLLength OldBestHeight) {
  TXNTableCellData* main = Cell(Row, Col);
  main->FBestHeight = OldBestHeight;
  // The lower part's span must be read before the next line empties its slot and destroys the
  // cell.
  main->FRowSpan += Cell(Row2, Col)->FRowSpan;
  rows_[Row2]->Put(Col, nullptr);
}

// The same cut across: the left part keeps the object and content, the new right part starts at
// Col2 and takes over the row span. The slot at Col2 was empty under the old span, so no cell is
// lost.
void TXNTableRows::Do_SplitCellVert(int Row, int Col, int Col2, bool DecreaseWidth) {
  TXNTableCellData* main = Cell(Row, Col);
  const int span = main->FColSpan;
  const int new_span = Col + span - Col2;
  auto made = NewCell(rows_[Row].get());
  made->AssignAttributesFrom(*main, true, 1, 1);
  made->FRowSpan = main->FRowSpan;
  made->FColSpan = new_span;
  made->FBestWidth = Scale(main->FBestWidth, new_span, span);
  rows_[Row]->Put(Col2, std::move(made));
  if (DecreaseWidth) main->FBestWidth = Scale(main->FBestWidth, span - new_span, span);
  main->FColSpan = span - new_span;
}

void TXNTableRows::Do_UnSplitCellVert(int Row, int Col, int Col2, TXNHTMLLength OldBestWidth) {
  TXNTableCellData* main = Cell(Row, Col);
  main->FBestWidth = OldBestWidth;
  // Reads the right part's span first, because emptying Col2 destroys that cell.
  main->FColSpan += Cell(Row, Col2)->FColSpan;
  rows_[Row]->Put(Col2, nullptr);
}

// Takes the rows out one by one at the same index. With a record the cells are told of the move
// and the rows go to it in top to bottom order; without one each row is destroyed at the end of
// its turn. Spans crossing the edges of the block must have been cut before, as DeleteRows does.
void TXNTableRows::Do_DeleteRows(int Row, int Count, TXNUndoDeleteRows* ui) {
  for (int k = 0; k < Count; ++k) {
    std::unique_ptr<TXNTableRow> row = Extract(Row);
    if (!ui) continue;
    for (int c = 0; c < row->Count(); ++c)
      if (TXNTableCellData* cell = row->Get(c)) cell->MovingToUndoList(ui);
    ui->Rows.push_back(std::move(row));
  }
}

// Puts the kept rows back in their old order, row i at Row + i. The raw pointer is taken before
// the row is moved into the grid, because kept[i] is empty afterwards, and the cells are told of
// their row once it is in place.
void TXNTableRows::Do_UnDeleteRows(int Row, TXNUndoDeleteRows& ui) {
  std::vector<std::unique_ptr<TXNTableRow>> kept = std::move(ui.Rows);
  ui.Rows.clear();
  for (size_t i = 0; i < kept.size(); ++i) {
    TXNTableRow* row = kept[i].get();
    InsertPointer(Row + static_cast<int>(i), std::move(kept[i]));
    for (int c = 0; c < row->Count(); ++c)
      if (TXNTableCellData* cell = row->Get(c)) cell->MovingFromUndoList(row);
  }
}

// Removes the columns from the right in each row, rows from the top. The record gets Count entries
// for each row, and empty slots are stored as null entries too, since Do_UnDeleteCols finds the
// row of an entry by counting alone.
void TXNTableRows::Do_DeleteCols(int Col, int Count, TXNUndoDeleteCols* ui) {
  for (auto& row : rows_) {
    for (int c = Col + Count - 1; c >= Col; --c) {
      std::unique_ptr<TXNTableCellData> cell = row->Extract(c);
      if (!ui) continue;
      if (cell) cell->MovingToUndoList(ui);
      ui->CellsList.push_back(std::move(cell));
    }
  }
}

// Each entry goes in at the same Col and pushes the ones before it to the right, which turns the
// right to left order of the list around. With columns 2 and 3 deleted, old 3 goes in at 2 first,
// then old 2 at 2, moving old 3 back to 3.
void TXNTableRows::Do_UnDeleteCols(int Col, int Count, TCustomXNUndoWithCells& ui) {
  std::vector<std::unique_ptr<TXNTableCellData>> kept = std::move(ui.CellsList);
  ui.CellsList.clear();
  size_t at = 0;
  for (auto& row : rows_) {
    for (int k = 0; k < Count && at < kept.size(); ++k, ++at) {
      TXNTableCellData* cell = kept[at].get();
      // A null entry is inserted as well and becomes an empty slot again, so the row regains its
      // full length.
      row->InsertPointer(Col, std::move(kept[at]));
      if (cell) cell->MovingFromUndoList(row.get());
    }
  }
}

void TXNTableRows::Do_ClearCells(const std::vector<int>& RowList, const std::vector<int>& ColList,
                                 TXNUndoCellsClear* ui) {
  for (size_t i = 0; i < RowList.size() && i < ColList.size(); ++i) {
    TXNTableRow* row = rows_[RowList[i]].get();
    TXNTableCellData* old = row->Get(ColList[i]);
    if (!old) continue;
    // Without a record the cell object stays in the grid and is emptied in place. With one, the
    // object itself moves to the record with its content and a new cell takes its slot.
    if (!ui) {
      old->Clear();
      TXnFieldStyle cleared;
      cleared.Clear();
      old->AddNL("", cleared, xnipsStart);
      continue;
    }
    // The new cell is the old one emptied: every attribute stays with the
    // cell, only its content goes.
    auto fresh = NewCell(row);
    fresh->AssignAttributesFrom(*old, true, 1, 1);
    fresh->AssignSizeFrom(*old);
    fresh->FColSpan = old->FColSpan;
    fresh->FRowSpan = old->FRowSpan;
    fresh->FHAlign = old->FHAlign;
    fresh->AssignFieldStyleFrom(*old);
    fresh->FCellNoWrap = old->FCellNoWrap;
    fresh->FCellHeader = old->FCellHeader;
    fresh->FBgImageId = old->FBgImageId;
    old->Deselect(true);
    std::unique_ptr<TXNTableCellData> taken = row->Put(ColList[i], std::move(fresh));
    taken->MovingToUndoList(ui);
    ui->CellsList.push_back(std::move(taken));
  }
}

// Puts the kept cells back over the emptied ones, which are destroyed as their slots are
// overwritten. The list is moved out of the record first, so the record owns no cells afterwards.
void TXNTableRows::Do_UnClearCells(TXNUndoCellsClear& ui) {
  std::vector<std::unique_ptr<TXNTableCellData>> kept = std::move(ui.CellsList);
  ui.CellsList.clear();
  for (size_t i = 0; i < kept.size() && i < ui.RowList.size() && i < ui.ColList.size(); ++i) {
    TXNTableRow* row = rows_[ui.RowList[i]].get();
    TXNTableCellData* cell = kept[i].get();
    row->Put(ui.ColList[i], std::move(kept[i]));
    if (cell) cell->MovingFromUndoList(row);
  }
}

// Moves the content of the other cells in the rectangle to the end of the top left one, in reading
// order, and empties their slots. The rectangle must have passed CanMergeCells, since a cell
// reaching out of it would be lost beyond its edge. With a record the emptied cells are kept for
// undo, otherwise they are destroyed.
void TXNTableRows::Do_MergeCells(int Row, int Col, int ColSpan, int RowSpan, TXNUndoMerge* ui, bool ChangeBestWidth) {
  TXNTableCellData* vampire = Cell(Row, Col);
  // The common width is worked out from the single cells, so it must come before any of them
  // leaves the grid.
  if (ChangeBestWidth) vampire->FBestWidth = GetBestWidth(Row, Col, ColSpan, RowSpan);
  size_t k = 0;
  for (int r = Row; r < Row + RowSpan; ++r) {
    for (int c = Col; c < Col + ColSpan; ++c) {
      TXNTableCellData* victim = Cell(r, c);
      if ((r == Row && c == Col) || !victim) continue;
      if (victim->HasData(false)) vampire->DrainFrom(victim);
      std::unique_ptr<TXNTableCellData> taken = rows_[r]->Put(c, nullptr);
      if (!ui) continue;
      taken->MovingToUndoList(ui);
      // k advances only for swallowed cells, as the list in the record has an entry for just
      // those.
      if (k < ui->MergedItemsList.size()) ui->MergedItemsList[k++].Cell = std::move(taken);
    }
  }
  vampire->FColSpan = ColSpan;
  vampire->FRowSpan = RowSpan;
}

// Goes through the swallowed cells backwards, because their items were appended in forward order
// and the last cell's items are now at the end. With 2 own items and 3 and 4 taken over, count is
// 9: the last cell takes the items from 5 on, the one before it those from 2 on, and the first 2
// remain.
void TXNTableRows::Do_UndoMergeCells(TXNUndoMerge& ui) {
  TXNTableCellData* vampire = Cell(ui.Row, ui.Col);
  vampire->FBestWidth = ui.OldBestWidth;
  int count = vampire->GetItemCount();
  for (auto it = ui.MergedItemsList.rbegin(); it != ui.MergedItemsList.rend(); ++it) {
    TXNTableRow* row = rows_[it->Row].get();
    TXNTableCellData* cell = it->Cell.get();
    if (!cell) continue;
    row->Put(it->Col, std::move(it->Cell));
    cell->MovingFromUndoList(row);
    if (it->ItemCount > 0) {
      // The victim's items are the last ones of the vampire still there.
      cell->DrainFrom(vampire, count - it->ItemCount);
      count -= it->ItemCount;
    }
  }
  vampire->FColSpan = ui.OldColSpan;
  vampire->FRowSpan = ui.OldRowSpan;
  ui.MergedItemsList.clear();
}

// Breaks the cell at Row, Col into single columns, each of best width W, and fills the slots it
// covered. RowSpan goes to the new cells alone; the first cell keeps its own. Its column span
// bounds the loop and is therefore reset only after it.
void TXNTableRows::UnmergeColsOf(int Row, int Col, TXNHTMLLength W, int RowSpan) {
  TXNTableCellData* cell = Cell(Row, Col);
  for (int c = Col + 1; c < Col + cell->FColSpan; ++c) {
    auto made = NewCell(rows_[Row].get());
    made->AssignAttributesFrom(*cell, false, 1, 1);
    made->FBestWidth = W;
    made->FRowSpan = RowSpan;
    rows_[Row]->Put(c, std::move(made));
  }
  cell->FColSpan = 1;
  cell->FBestWidth = W;
}

// Unmerges rows first, then columns. Both spans are read at the start because the cell's own are
// overwritten on the way. Each new lower cell keeps the full column span, so that when columns go
// too, UnmergeColsOf can be run on each row in turn.
void TXNTableRows::Do_UnmergeCell(int Row, int Col, bool UnmergeRows, bool UnmergeCols) {
  TXNTableCellData* cell = Cell(Row, Col);
  const int col_span = cell->FColSpan;
  const int row_span = cell->FRowSpan;
  TXNHTMLLength w = cell->FBestWidth;
  if (UnmergeCols) {
    // Whole division, so 100 over 3 columns gives 33 each and one unit is dropped; the old width
    // in the undo record brings it back. For 2 over 3 columns the result is 0 and becomes 1 below.
    w = cell->FBestWidth / col_span;
    // A width that divides to nothing keeps at least one pixel or percent.
    if (w == 0 && cell->FBestWidth != 0) w = cell->FBestWidth > 0 ? 1 : -1;
  }
  if (UnmergeRows) {
    const TXNHTMLLength h = cell->FBestHeight / row_span;
    for (int r = Row + 1; r < Row + row_span; ++r) {
      auto made = NewCell(rows_[r].get());
      made->AssignAttributesFrom(*cell, true, 1, row_span);
      made->FColSpan = col_span;
      rows_[r]->Put(Col, std::move(made));
    }
    cell->FRowSpan = 1;
    cell->FBestHeight = h;
    if (UnmergeCols) {
      // The rows are separate by now, so the cells made here get a row span of 1. The branch for
      // columns alone passes the old row span instead, as the lower rows are still covered.
      for (int r = Row; r < Row + row_span; ++r) UnmergeColsOf(r, Col, w, 1);
    }
  } else if (UnmergeCols) {
    UnmergeColsOf(Row, Col, w, row_span);
  }
}

void TXNTableRows::Do_UndoUnmergeCell(int Row, int Col, int OldColSpan, int OldRowSpan, TXNHTMLLength OldBestWidth,
                                      TXNHTMLLength OldBestHeight) {
  TXNTableCellData* cell = Cell(Row, Col);
  // A row span that differs shows that rows were unmerged. The lower rows are then emptied over
  // the whole old width, which covers the case where columns were split as well. If only columns
  // were unmerged, the lower slots are still empty and are left alone.
  if (OldRowSpan != cell->FRowSpan) {
    for (int r = Row + 1; r < Row + OldRowSpan; ++r)
      for (int c = Col; c < Col + OldColSpan; ++c) rows_[r]->Put(c, nullptr);
  }
  // The first row is handled apart, because its first slot holds the cell that gets the old spans
  // back.
  if (OldColSpan != cell->FColSpan) {
    for (int c = Col + 1; c < Col + OldColSpan; ++c) rows_[Row]->Put(c, nullptr);
  }
  cell->FColSpan = OldColSpan;
  cell->FRowSpan = OldRowSpan;
  cell->FBestWidth = OldBestWidth;
  cell->FBestHeight = OldBestHeight;
}

// --- Questions about the grid ------------------------------------------------------

bool TXNTableRows::IsEmptyRows(int TopRow, int LeftCol, int ColSpan, int RowSpan, int TopRow2, int RowSpan2) const {
  auto empty = [&](int top, int count) {
    for (int r = std::max(top, 0); r < std::min(top + count, Count()); ++r)
      for (int c = LeftCol; c < LeftCol + ColSpan; ++c)
        if (Cell(r, c)) return false;
    return true;
  };
  return empty(TopRow, RowSpan) && empty(TopRow2, RowSpan2);
}

// The same for two bands of columns over given rows. The columns are cut to each row's length,
// while the rows must exist.
bool TXNTableRows::IsEmptyCols(int TopRow, int LeftCol, int ColSpan, int RowSpan, int LeftCol2, int ColSpan2) const {
  auto empty = [&](int left, int count) {
    for (int r = TopRow; r < TopRow + RowSpan; ++r)
      for (int c = std::max(left, 0); c < std::min(left + count, rows_[r]->Count()); ++c)
        if (Cell(r, c)) return false;
    return true;
  };
  return empty(LeftCol, ColSpan) && empty(LeftCol2, ColSpan2);
}

// Finds the best width for a merged cell. Widths are added up along each row and the largest sum
// wins, with a percentage in any row beating pixels. Rows of 50 and 100 pixels, of 20% and 80
// pixels, and of 30% give 150, -20 and -30, so the result is -30. A result of 0 means that no cell
// had a width.
TXNHTMLLength TXNTableRows::GetBestWidth(int TopRow, int LeftCol, int ColSpan, int RowSpan) const {
  int64_t best = 0;  // above 0 pixels, below 0 a percentage
  for (int r = TopRow; r < TopRow + RowSpan; ++r) {
    int64_t pixels = 0, percent = 0;
    bool in_percent = false;
    for (int c = LeftCol; c < LeftCol + ColSpan; ++c) {
      const TXNTableCellData* cell = Cell(r, c);
      if (!cell) continue;
      const int64_t w = cell->FBestWidth;
      if (w < 0) {
        // Once a percentage turns up in a row, its pixel widths no longer count, neither those
        // already added nor those to come, because the two units cannot be summed.
        in_percent = true;
        percent += -w;
      } else if (!in_percent && w > 0) {
        pixels += w;
      }
    }
    const int64_t row = in_percent ? -percent : pixels;
    if (row < 0) {
      if (best >= 0 || row < best) best = row;
    } else if (row > 0 && best >= 0 && row > best) {
      best = row;
    }
  }
  return static_cast<TXNHTMLLength>(std::clamp<int64_t>(best, INT32_MIN + 1, INT32_MAX));
}

// --- Inserting ---------------------------------------------------------------------

void TXNTableRows::InsertCols(int Index, int Count, int CopyIndex, bool DivideWidths) {
  const int n = GetColCount();
  const int m = this->Count();
  if (Index < 0 || Index > n || CopyIndex < -1 || CopyIndex >= n) throw EXnVellumError(kBadIndex);
  const int item_no = UndoItemNo();
  Terminators brackets(FMainXNData, item_no);
  // Marks the rows in which a widened cell already covers the new columns; they get empty slots
  // instead of cells.
  std::vector<char> forbidden(static_cast<size_t>(m), 0);
  if (Index != n) {
    for (int r = m - 1; r >= 0;) {
      int mrow = -1, mcol = -1;
      TXNTableCellData* main = GetMainCell(r, Index, mrow, mcol);
      if (!main) {
        --r;
        continue;
      }
      // Only a cell that starts left of Index and reaches it is crossed. One on columns 1 to 3
      // grows from 3 to 5 when 2 columns go in at 2, but is just shifted when they go in at 1.
      if (mcol < Index && Index <= mcol + main->FColSpan - 1) {
        for (int k = mrow; k < mrow + main->FRowSpan; ++k) forbidden[k] = 1;
        Do_SetSpan(item_no, mrow, mcol, main->FColSpan + Count, true);
      }
      // Jumping above the cell's top row keeps a cell that spans several rows from being widened
      // more than once.
      r = mrow - 1;
    }
  }
  for (int r = 0; r < m;) {
    if (forbidden[r]) {
      Do_BeforeInsertEmptyCells(item_no, r, Index, Count, 1);
      Do_InsertEmptyCells(r, Index, Count, 1);
      ++r;
      continue;
    }
    // CopyIndex needs no shift here, since this row has not got its new slots yet. The pointer
    // stays good when they are inserted, because the row moves the slots and not the cell.
    TXNTableCellData* cell = CopyIndex >= 0 ? Cell(r, CopyIndex) : nullptr;
    if (cell && DivideWidths) {
      // The copied cell gives up part of its width to the new columns: 120 with a span of 1 and 2
      // new columns becomes 40.
      FTable->SetCellBestWidth_(item_no, Scale(cell->FBestWidth, cell->FColSpan, Count + cell->FColSpan), r,
                                CopyIndex);
    }
    // The copies span the rows the copied cell does, up to a row whose new
    // slots a widened span covers already.
    int row_span = 1;
    if (cell)
      while (row_span < cell->FRowSpan && r + row_span < m && !forbidden[r + row_span]) ++row_span;
    for (int k = 0; k < Count; ++k) {
      Do_BeforeInsertCell(item_no, r, Index);
      Do_InsertCell(r, Index);
      if (cell) {
        FTable->AssignCellAttributes(item_no, r, Index, *cell, true, cell->FColSpan, 1);
        Do_SetSpan(item_no, r, Index, row_span, false);
      }
    }
    if (row_span > 1) {
      // The rows under the copies get empty slots for the new row span, so all rows grow by the
      // same number of columns. They are then skipped with r += row_span.
      Do_BeforeInsertEmptyCells(item_no, r + 1, Index, Count, row_span - 1);
      Do_InsertEmptyCells(r + 1, Index, Count, row_span - 1);
    }
    r += row_span;
  }
}

// Inserts Count rows before Index, the counterpart of InsertCols. Here all new rows go in first as
// a whole, and afterwards their slots are emptied, given attributes or joined column by column.
void TXNTableRows::InsertRows(int Index, int Count, int CopyIndex, bool DivideHeights) {
  const int m = this->Count();
  const int n = GetColCount();
  if (Index < 0 || Index > m || CopyIndex < -1 || CopyIndex >= m) throw EXnVellumError(kBadIndex);
  const int item_no = UndoItemNo();
  Terminators brackets(FMainXNData, item_no);
  std::vector<char> forbidden(static_cast<size_t>(n), 0);
  if (Index != m) {
    for (int c = n - 1; c >= 0;) {
      int mrow = -1, mcol = -1;
      TXNTableCellData* main = GetMainCell(Index, c, mrow, mcol);
      if (!main) {
        --c;
        continue;
      }
      // A cell that starts above Index and reaches it is made taller. This has to happen before
      // the insertion, while the row numbers still describe the old grid.
      if (mrow < Index && Index <= mrow + main->FRowSpan - 1) {
        for (int k = mcol; k < mcol + main->FColSpan; ++k) forbidden[k] = 1;
        Do_SetSpan(item_no, mrow, mcol, main->FRowSpan + Count, false);
      }
      c = mcol - 1;
    }
  }
  // The rows from Index on move down by Count, and the copied row with them. Inserting 2 rows at 3
  // and copying row 3 means reading row 5 afterwards.
  if (CopyIndex >= Index) CopyIndex += Count;
  Do_BeforeInsertRows(item_no, Index, Count);
  Do_InsertRows(Index, Count);
  for (int c = 0; c < n;) {
    if (forbidden[c]) {
      Do_BeforeFreeEmptyCells(item_no, Index, c, 1, Count);
      Do_FreeEmptyCells(Index, c, 1, Count);
      ++c;
      continue;
    }
    TXNTableCellData* cell = CopyIndex >= 0 ? Cell(CopyIndex, c) : nullptr;
    // No cell to copy, either because there is no CopyIndex or because the slot is covered; the
    // new rows keep what Insert put there.
    if (!cell) {
      ++c;
      continue;
    }
    if (DivideHeights) {
      FTable->SetCellBestHeight_(item_no, Scale(cell->FBestHeight, cell->FRowSpan, Count + cell->FRowSpan),
                                 CopyIndex, c);
    }
    // The same across: up to a column whose new slots a widened span covers.
    int span = 1;
    while (span < cell->FColSpan && c + span < n && !forbidden[c + span]) ++span;
    for (int k = 0; k < Count; ++k) {
      FTable->AssignCellAttributes(item_no, Index + k, c, *cell, true, 1, cell->FRowSpan);
      Do_BeforeSpreadOverEmptyCells(item_no, Index + k, c, span);
      Do_SpreadOverEmptyCells(Index + k, c, span);
    }
    c += span;
  }
}

// --- Deleting ----------------------------------------------------------------------

void TXNTableRows::DeleteRows(int Index, int Count, bool DecreaseHeight) {
  const int m = this->Count();
  // Too large a Count is refused only when it starts at row 0. From a later row it is cut to the
  // rows there are: 5 rows, Index 3 and Count 10 delete 2.
  if (Index < 0 || Index >= m || Count <= 0 || (Index == 0 && Count > m)) throw EXnVellumError(kBadIndex);
  Count = std::min(Count, m - Index);
  const int item_no = UndoItemNo();
  Terminators brackets(FMainXNData, item_no);
  const int last = Index + Count - 1;
  const int n = GetColCount();
  // Cells that start inside the deleted rows and reach below them keep
  // their lower part.
  for (int c = n - 1; c >= 0;) {
    int mrow = -1, mcol = -1;
    TXNTableCellData* main = GetMainCell(last, c, mrow, mcol);
    if (!main) {
      --c;
      continue;
    }
    if (mrow >= Index && mrow + main->FRowSpan - 1 > last) {
      Do_BeforeSplitCellHorz(item_no, mrow, mcol, Index + Count, DecreaseHeight);
      Do_SplitCellHorz(mrow, mcol, Index + Count, DecreaseHeight);
    }
    c = mcol - 1;
  }
  // Cells that start above and reach into them get shorter.
  for (int c = n - 1; c >= 0;) {
    int mrow = -1, mcol = -1;
    TXNTableCellData* main = GetMainCell(Index, c, mrow, mcol);
    if (!main) {
      --c;
      continue;
    }
    if (mrow < Index) {
      const int span = main->FRowSpan;
      // A cell that also reaches below the deleted rows loses just those rows; one that ends
      // within them keeps the part above Index. Deleting rows 3 and 4, a cell on rows 1 to 6 goes
      // from 6 to 4, one on rows 1 to 3 from 3 to 3 - 1 = 2.
      const int s = mrow + span - 1 > last ? span - Count : Index - mrow;
      if (DecreaseHeight) FTable->SetCellBestHeight_(item_no, Scale(main->FBestHeight, s, span), mrow, mcol);
      Do_SetSpan(item_no, mrow, mcol, s, false);
    }
    c = mcol - 1;
  }
  TXNUndoDeleteRows* ui = Do_BeforeDeleteRows(item_no, Index, Count);
  Do_DeleteRows(Index, Count, ui);
}

// Deletes Count columns from Index on, in the same three steps as DeleteRows but walking down the
// rows at one column.
void TXNTableRows::DeleteCols(int Index, int Count, bool DecreaseWidth) {
  const int n = GetColCount();
  if (Index < 0 || Index >= n || Count < 1 || (Index == 0 && Count > n)) throw EXnVellumError(kBadIndex);
  Count = std::min(Count, n - Index);
  const int item_no = UndoItemNo();
  Terminators brackets(FMainXNData, item_no);
  const int last = Index + Count - 1;
  const int m = this->Count();
  for (int r = m - 1; r >= 0;) {
    int mrow = -1, mcol = -1;
    TXNTableCellData* main = GetMainCell(r, last, mrow, mcol);
    if (!main) {
      --r;
      continue;
    }
    // Such a cell would vanish with its first column. For a cell on columns 2 to 5 and columns 1
    // to 3 deleted, the split at column 4 leaves a right part with a span of 2 that outlives the
    // deletion.
    if (mcol >= Index && mcol + main->FColSpan - 1 > last) {
      Do_BeforeSplitCellVert(item_no, mrow, mcol, Index + Count, DecreaseWidth);
      Do_SplitCellVert(mrow, mcol, Index + Count, DecreaseWidth);
    }
    r = mrow - 1;
  }
  for (int r = m - 1; r >= 0;) {
    int mrow = -1, mcol = -1;
    TXNTableCellData* main = GetMainCell(r, Index, mrow, mcol);
    if (!main) {
      --r;
      continue;
    }
    if (mcol < Index) {
      const int span = main->FColSpan;
      // Cells that span the whole deleted range lose Count columns; those ending inside it are cut
      // back to the columns left of Index.
      const int s = mcol + span - 1 > last ? span - Count : Index - mcol;
      if (DecreaseWidth) FTable->SetCellBestWidth_(item_no, Scale(main->FBestWidth, s, span), mrow, mcol);
      Do_SetSpan(item_no, mrow, mcol, s, true);
    }
    r = mrow - 1;
  }
  TXNUndoDeleteCols* ui = Do_BeforeDeleteCols(item_no, Index, Count);
  Do_DeleteCols(Index, Count, ui);
}

// --- Merging -----------------------------------------------------------------------

bool TXNTableRows::StartMergeCells(int TopRow, int LeftCol, int& ColSpan, int& RowSpan) const {
  if (TopRow < 0 || TopRow >= this->Count() || LeftCol < 0 || LeftCol >= rows_[TopRow]->Count())
    throw EXnVellumError(kBadMerge);
  RowSpan = std::min(RowSpan, this->Count() - TopRow);
  ColSpan = std::min(ColSpan, rows_[TopRow]->Count() - LeftCol);
  if (ColSpan <= 1 && RowSpan <= 1) return false;
  if (ColSpan <= 0 || RowSpan <= 0) throw EXnVellumError(kBadMerge);
  const TXNTableCellData* cell = Cell(TopRow, LeftCol);
  return cell && (cell->FColSpan < ColSpan || cell->FRowSpan < RowSpan);
}

// Tells whether the rectangle holds whole cells, and more than one. A cell that sticks out on any
// side refuses the merge, as its remainder would have no owner. The spans must lie inside the grid
// already, which StartMergeCells sees to.
bool TXNTableRows::CanMergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC) const {
  int cells = 0;
  for (int r = TopRow; r < TopRow + RowSpan; ++r) {
    for (int c = LeftCol; c < LeftCol + ColSpan; ++c) {
      int mrow = -1, mcol = -1;
      const TXNTableCellData* main = GetMainCell(r, c, mrow, mcol);
      if (!main || mrow < TopRow || mcol < LeftCol || mrow + main->FRowSpan > TopRow + RowSpan ||
          mcol + main->FColSpan > LeftCol + ColSpan)
        return false;
      // Counts a cell at its own top left slot alone, so that one large cell filling the rectangle
      // counts once.
      if (mrow == r && mcol == c) ++cells;
    }
  }
  if (!AllowMergeRC) {
    // Every column and every row keeps a cell of its own.
    const int m = this->Count();
    const int n = GetColCount();
    if (ColSpan > 1) {
      for (int c = LeftCol + 1; c < LeftCol + ColSpan; ++c)
        if (IsEmptyRows(0, c, 1, TopRow, TopRow + RowSpan, m - TopRow - RowSpan)) return false;
    }
    if (RowSpan > 1) {
      for (int r = TopRow + 1; r < TopRow + RowSpan; ++r)
        if (IsEmptyCols(r, 0, LeftCol, 1, LeftCol + ColSpan, n - LeftCol - ColSpan)) return false;
    }
  }
  return cells > 1;
}

// Merges the rectangle into its top left cell. Wrong indexes throw, a merge with nothing to do
// returns quietly, and one that cuts through cells only beeps. The record is made before the merge
// because it needs the item counts of the cells still apart.
void TXNTableRows::MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC,
                              bool ChangeBestWidth) {
  if (!StartMergeCells(TopRow, LeftCol, ColSpan, RowSpan)) return;
  if (!CanMergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC)) {
    if (FMainXNData) FMainXNData->Beep();
    return;
  }
  const int item_no = UndoItemNo();
  TXNUndoMerge* ui = Do_BeforeMergeCells(item_no, TopRow, LeftCol, ColSpan, RowSpan);
  Do_MergeCells(TopRow, LeftCol, ColSpan, RowSpan, ui, ChangeBestWidth);
}

// --- Unmerging ---------------------------------------------------------------------

void TXNTableRows::UnmergeCell(int Row, int Col, bool UnmergeRows, bool UnmergeCols) {
  if (Row < 0 || Row >= this->Count() || Col < 0 || Col >= rows_[Row]->Count()) return;
  const TXNTableCellData* cell = Cell(Row, Col);
  if (!cell || !((cell->FColSpan != 1 && UnmergeCols) || (cell->FRowSpan != 1 && UnmergeRows))) return;
  Do_BeforeUnmergeCell(UndoItemNo(), Row, Col, UnmergeRows, UnmergeCols);
  Do_UnmergeCell(Row, Col, UnmergeRows, UnmergeCols);
}

void TXNTableRows::UnmergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool UnmergeRows,
                                bool UnmergeCols) {
  // Runs from the bottom right, so the cells made by an unmerge lie in slots already passed.
  for (int r = TopRow + RowSpan - 1; r >= TopRow; --r)
    for (int c = LeftCol + ColSpan - 1; c >= LeftCol; --c) UnmergeCell(r, c, UnmergeRows, UnmergeCols);
}

// --- Splitting ---------------------------------------------------------------------

int TXNTableRows::SplitCellVertically(int Row, int Col, int ColCount) {
  if (ColCount <= 1 || !Cell(Row, Col)) return 0;
  const int old_span = Cell(Row, Col)->FColSpan;
  if (old_span > 1) UnmergeCell(Row, Col, false, true);
  int c = Col + old_span - 1;
  if (old_span >= ColCount) {
    if (old_span == ColCount) return 0;
    // The single columns go back together as ColCount cells, from the
    // right.
    for (int cols = old_span, groups = ColCount; cols > 0 && groups > 0; --groups) {
      // Dividing what is left by the groups left spreads the remainder: 5 columns into 2 cells
      // give 2 on the right, then 3 on the left. g is at least 1, as there are no more groups than
      // columns.
      const int g = cols / groups;
      MergeCells(Row, c - g + 1, g, Cell(Row, c - g + 1)->FRowSpan, true, true);
      c -= g;
      cols -= g;
    }
    return 0;
  }
  // Shares the new cells out among the old columns. A span of 2 split into 5 gives 2 cells for the
  // right column and 3 for the left, so 1 and 2 columns are inserted, 3 in all. Working from the
  // right leaves the columns still to do at their old index.
  for (int cells = old_span, count = ColCount; cells > 0; --cells, --c) {
    const int a = count / cells;
    count -= a;
    if (a <= 1) continue;
    InsertCols(c, a - 1, c, true);
    // The other rows' cells that the new columns cut are made whole again.
    for (int r = this->Count() - 1; r >= 0;) {
      int mrow = -1, mcol = -1;
      TXNTableCellData* main = GetMainCell(r, c, mrow, mcol);
      if (!main) {
        --r;
        continue;
      }
      if (mrow != Row) {
        int mrow2 = -1, mcol2 = -1;
        TXNTableCellData* end = GetMainCell(mrow, c + a - 1, mrow2, mcol2);
        // Joins the cell at column c with the one covering the last of the a columns. A cell that
        // InsertCols widened already spans this far, and the merge then does nothing.
        if (end) MergeCells(mrow, mcol, mcol2 + end->FColSpan - mcol, end->FRowSpan, true, true);
      }
      r = mrow - 1;
    }
  }
  return ColCount - old_span;
}

// The same downward: returns the number of rows gained, either 0 by regrouping the rows already
// spanned or RowCount less the old span by inserting. A cell on one row split into 3 inserts 2
// rows and returns 2.
int TXNTableRows::SplitCellHorizontally(int Row, int Col, int RowCount) {
  if (RowCount <= 1 || !Cell(Row, Col)) return 0;
  const int old_span = Cell(Row, Col)->FRowSpan;
  if (old_span > 1) UnmergeCell(Row, Col, true, false);
  int r = Row + old_span - 1;
  if (old_span >= RowCount) {
    if (old_span == RowCount) return 0;
    for (int rows = old_span, groups = RowCount; rows > 0 && groups > 0; --groups) {
      const int g = rows / groups;
      MergeCells(r - g + 1, Col, Cell(r - g + 1, Col)->FColSpan, g, true, true);
      r -= g;
      rows -= g;
    }
    return 0;
  }
  for (int cells = old_span, count = RowCount; cells > 0; --cells, --r) {
    const int a = count / cells;
    count -= a;
    if (a <= 1) continue;
    // The row copied is the one inserted before, so InsertRows moves its CopyIndex down and the
    // old row ends up at r + a - 1, the last of the group.
    InsertRows(r, a - 1, r, true);
    for (int c = GetColCount() - 1; c >= 0;) {
      int mrow = -1, mcol = -1;
      TXNTableCellData* main = GetMainCell(r, c, mrow, mcol);
      if (!main) {
        --c;
        continue;
      }
      if (mcol != Col) {
        int mrow2 = -1, mcol2 = -1;
        TXNTableCellData* end = GetMainCell(r + a - 1, mcol, mrow2, mcol2);
        // In the other columns the pieces from row r to the end of the group become one cell
        // again, so only column Col shows the split.
        if (end) MergeCells(mrow, mcol, end->FColSpan, mrow2 + end->FRowSpan - mrow, true, true);
      }
      c = mcol - 1;
    }
  }
  return RowCount - old_span;
}

// Splits each cell of the rectangle and returns the columns gained. Columns run from the right, so
// new ones do not move those still to do. Within a column the rows share the gain: with two single
// cells and ColCount 3 the upper one adds 2 columns, and the lower one, by then spanning 3, is
// split along them and adds none.
int TXNTableRows::SplitCellsVertically(int TopRow, int LeftCol, int ColSpan, int RowSpan, int ColCount) {
  int total = 0;
  for (int c = LeftCol + ColSpan - 1; c >= LeftCol; --c) {
    int added = 0;
    for (int r = TopRow; r < TopRow + RowSpan; ++r) {
      TXNTableCellData* cell = Cell(r, c);
      if (!cell) continue;
      if (added > 0) {
        // Counts the separate cells in the columns added by the rows above and joins them to this
        // one, so that it is split as one cell over the new columns.
        int i = 0;
        for (int k = c + 1; k <= c + added; ++k)
          if (Cell(r, k)) ++i;
        if (i > 0) MergeCells(r, c, cell->FColSpan + i, cell->FRowSpan, true, true);
      }
      added += SplitCellVertically(r, c, ColCount);
    }
    total += added;
  }
  return total;
}

// The counterpart for rows, from the bottom row up so that inserted rows leave the upper ones in
// place. Here the columns of one row share the rows that the first split added.
int TXNTableRows::SplitCellsHorizontally(int TopRow, int LeftCol, int ColSpan, int RowSpan, int RowCount) {
  int total = 0;
  for (int r = TopRow + RowSpan - 1; r >= TopRow; --r) {
    int added = 0;
    for (int c = LeftCol; c < LeftCol + ColSpan; ++c) {
      TXNTableCellData* cell = Cell(r, c);
      if (!cell) continue;
      if (added > 0) {
        int i = 0;
        for (int k = r + 1; k <= r + added; ++k)
          if (Cell(k, c)) ++i;
        if (i > 0) MergeCells(r, c, cell->FColSpan, cell->FRowSpan + i, true, true);
      }
      added += SplitCellHorizontally(r, c, RowCount);
    }
    total += added;
  }
  return total;
}

}  // namespace lumen
