// The table's undo records: what the shared template needs, the span and
// cell-attribute records, and the folded cell-editor record.

#include "richtext/tools/table/undo.h"

#include "richtext/tools/table/item.h"

namespace lumen {

// Undoes a table's span, cell-attribute and folded cell-editor records, and supplies the helpers
// the record template calls. A record keeps an item number and a row and column instead of lasting
// pointers, so each undo looks its table and cell up again and throws EXnVellumError when the
// place no longer fits. The span, border and field records then save the current values in an
// opposite record, overwrite them and mark the table changed. That order matters, because the
// opposite must hold what the assignment is about to replace. With no recording list the change
// still happens, but no opposite is made.
TXNTableItemInfo& TableForUndo(TXNEditXNData& XNData, int ItemNo) {
  if (ItemNo < 0 || ItemNo >= XNData.GetItemCount()) throw EXnVellumError("Undo error");
  auto* table = dynamic_cast<TXNTableItemInfo*>(XNData.GetItem(ItemNo));
  if (!table) throw EXnVellumError("Undo error");
  return *table;
}

// Callers must test the result for null, then fill in the record's own fields through it, since
// only the shared ones are set here.
TXNUndoModifyItemProps* AddTableUndoInfo(TCustomXNData* XNData, TXNUndoModifyItemPropsClass UndoInfoClass, int ItemNo,
                                         bool AffectSize, bool AffectWidth) {
  auto* data = dynamic_cast<TXNEditXNData*>(XNData);
  TXNUndoList* list = data ? data->GetUndoList() : nullptr;
  if (!list) return nullptr;
  std::unique_ptr<TXNUndoModifyItemProps> record = UndoInfoClass();
  record->Action = xnuModifyItem;
  record->ItemNo = ItemNo;
  record->AffectSize = AffectSize;
  record->AffectWidth = AffectWidth;
  // Taken before the move, which hands ownership to the list and leaves record null.
  TXNUndoModifyItemProps* raw = record.get();
  list->AddInfo(std::move(record));
  return raw;
}

// undo.h does not itself include item.h, so its template reaches the table through this function
// and TableChangedByUndo.
TXNTableRows& GridOf(TXNTableItemInfo& Table) { return Table.Rows(); }

void TableChangedByUndo(TXNTableItemInfo& Table) { Table.Changed(); }

void TXNUndoSpan::Undo(TXNEditXNData& XNData) {
  TXNTableItemInfo& table = TableForUndo(XNData, ItemNo);
  TXNTableCellData* cell = table.GetCells(Row, Col);
  if (!cell) throw EXnVellumError("Undo error");
  // A reference into the cell, so the assignment below changes the grid. With a current span of 3
  // and OldSpan 1, the opposite keeps 3 and the cell gets 1; undoing the opposite swaps them back.
  int& span = IsColSpan ? cell->FColSpan : cell->FRowSpan;
  if (auto* opposite = static_cast<TXNUndoSpan*>(
          AddTableUndoInfo(&XNData, GetOppositeClass(), ItemNo, AffectSize, AffectWidth))) {
    opposite->IsColSpan = IsColSpan;
    opposite->Row = Row;
    opposite->Col = Col;
    opposite->OldSpan = span;
  }
  span = OldSpan;
  table.Changed();
}

namespace {

// The cell a cell record stands for, found again by its place.
TXNTableCellData& CellForUndo(TXNTableItemInfo& Table, int Row, int Col) {
  const TXNTableRows& rows = Table.Rows();
  // The bounds are tested first, so Get and Cell see only valid indexes: with 2 rows, Row 2 throws
  // before Get is reached. A null slot, one covered by another cell, throws too.
  if (Row < 0 || Row >= rows.Count() || Col < 0 || Col >= rows.Get(Row)->Count() || !rows.Cell(Row, Col))
    throw EXnVellumError("Undo error");
  return *rows.Cell(Row, Col);
}

}  // namespace

void TXNUndoModifyCellIntProperty::SetOppositeUndoInfoProps(TXNUndoModifyItemProps* UndoInfo) {
  // The cast relies on UndoInfo having been made by GetOppositeClass, which yields this same
  // class.
  auto* opposite = static_cast<TXNUndoModifyCellIntProperty*>(UndoInfo);
  opposite->Row = Row;
  opposite->Col = Col;
}

void TXNUndoModifyCellIntProperty::Undo(TXNEditXNData& XNData) {
  TXNTableItemInfo& table = TableForUndo(XNData, ItemNo);
  table.Changed();
  // Must be set before the inherited Undo runs; the record itself stores only the cell's place.
  SubObject = &CellForUndo(table, Row, Col);
  TXNUndoModifyItemIntProperty::Undo(XNData);
}

void TXNUndoModifyCellIntProperties::SetOppositeUndoInfoProps(TXNUndoModifyItemProps* UndoInfo) {
  auto* opposite = static_cast<TXNUndoModifyCellIntProperties*>(UndoInfo);
  opposite->Row = Row;
  opposite->Col = Col;
}

void TXNUndoModifyCellIntProperties::Undo(TXNEditXNData& XNData) {
  TXNTableItemInfo& table = TableForUndo(XNData, ItemNo);
  table.Changed();
  SubObject = &CellForUndo(table, Row, Col);
  TXNUndoModifyItemIntProperties::Undo(XNData);
}

void TXNUndoModifyCellVisibleBorders::Undo(TXNEditXNData& XNData) {
  TXNTableItemInfo& table = TableForUndo(XNData, ItemNo);
  TXNTableCellData& cell = CellForUndo(table, Row, Col);
  if (auto* opposite = static_cast<TXNUndoModifyCellVisibleBorders*>(
          AddTableUndoInfo(&XNData, GetOppositeClass(), ItemNo, AffectSize, AffectWidth))) {
    opposite->Row = Row;
    opposite->Col = Col;
    opposite->Left = cell.FVisibleBorders.Left;
    opposite->Top = cell.FVisibleBorders.Top;
    opposite->Right = cell.FVisibleBorders.Right;
    opposite->Bottom = cell.FVisibleBorders.Bottom;
  }
  // The arguments run Left, Top, Right, Bottom, unlike the order in which the fields are declared.
  cell.FVisibleBorders.SetValues(Left, Top, Right, Bottom);
  table.Changed();
}

void TXNUndoModifyTableFieldAttributes::Undo(TXNEditXNData& XNData) {
  TXNTableItemInfo& table = TableForUndo(XNData, ItemNo);
  // A negative Row selects the table itself and skips the cell lookup; the opposite copies Row, so
  // it picks the same target.
  TXNTableCellData* cell = Row < 0 ? nullptr : &CellForUndo(table, Row, Col);
  TXnFieldStyle& style = cell != nullptr ? cell->EditFieldStyle() : table.FFieldStyle;
  if (auto* opposite = static_cast<TXNUndoModifyTableFieldAttributes*>(
          AddTableUndoInfo(&XNData, GetOppositeClass(), ItemNo, AffectSize, AffectWidth))) {
    opposite->Row = Row;
    opposite->Col = Col;
    opposite->Style = style;
    // Language and events belong to the table alone, so a cell's record leaves both untouched.
    if (cell == nullptr) {
      opposite->Lang.AssignFromSource(&table.FFieldLang);
      opposite->Events.AssignFromSource(&table.FFieldEvents);
    }
  }
  style = Style;
  if (cell == nullptr) {
    table.FFieldLang.AssignFromSource(&Lang);
    table.FFieldEvents.AssignFromSource(&Events);
  }
  table.Changed();
}

void TXNUndoCellModify::Undo(TXNEditXNData& XNData) {
  TXNTableItemInfo& table = TableForUndo(XNData, ItemNo);
  int row = -1, col = -1;
  // Reuses an editor already open on this cell. GetEditedCell is asked again afterwards, because
  // opening may fail or end on another cell.
  if (!table.GetEditedCell(row, col) || row != Row || col != Col) table.EditCell_(Row, Col, true);
  TXNTableInplaceEditor* editor = table.GetEditedCell(row, col);
  if (!editor || row != Row || col != Col) throw EXnVellumError("Undo error");
  TXNEditXNData& cell_data = editor->EditData();
  // The groups go to the editor's list of the matching direction, which PostInplaceUndo is then
  // told to use through the same IsRedo.
  if (UndoList) UndoList->MoveAllTo(IsRedo ? cell_data.RedoList : cell_data.UndoList);
  // Both ends are equal, so this places a caret and selects nothing.
  cell_data.SetSelectionBounds(CaretItemNo, CaretOffs, CaretItemNo, CaretOffs);
  editor->SetReadOnly(true);
  editor->PostInplaceUndo(IsRedo);
}

}  // namespace lumen
