// The table's operations as the editor's table actions and the property
// dialog call them: each closes the cell editor, runs the grid operation as
// one undo step (in an editor's document) and marks the layout stale.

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
  explicit UndoBracket(TXNTableItemInfo& table) : table_(table) { table_.InitUndo(); }
  ~UndoBracket() { table_.DoneUndo(); }
  UndoBracket(const UndoBracket&) = delete;
  UndoBracket& operator=(const UndoBracket&) = delete;

 private:
  TXNTableItemInfo& table_;
};

}  // namespace

void TXNTableItemInfo::CheckRowIndex(int Index, int CopyIndex) const {
  const int m = FRows->Count();
  if (Index < 0 || Index > m || CopyIndex < -1 || CopyIndex >= m) throw EXnVellumError(kBadIndex);
}

void TXNTableItemInfo::CheckColIndex(int Index, int CopyIndex) const {
  const int n = FRows->GetColCount();
  if (Index < 0 || Index > n || CopyIndex < -1 || CopyIndex >= n) throw EXnVellumError(kBadIndex);
}

// --- Inserting ---------------------------------------------------------------------

void TXNTableItemInfo::InsertRows(int Index, int Count, int CopyIndex, bool Select) {
  CheckRowIndex(Index, CopyIndex);
  DestroyInplace(true);
  {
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
  InsertRows(top, Count, top, true);
}

void TXNTableItemInfo::InsertRowsBelow(int Count) {
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
    if (GetDocument()) GetDocument()->Beep();
    return;
  }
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
  InsertCols(left + cols, Count, left + cols - 1, true);
}

// --- Deleting ----------------------------------------------------------------------

void TXNTableItemInfo::ReopenAfterDelete(int Row, int Col, bool ColsDeleted) {
  if (FRows->Empty() || !FOptions.Contains(xntoEditing)) return;
  if (ColsDeleted && (!BeforeChange() || !NotProtected())) return;
  Row = std::clamp(Row, 0, FRows->Count() - 1);
  Col = std::clamp(Col, 0, FRows->Get(Row)->Count() - 1);
  EditCell_(Row, Col, false);
}

void TXNTableItemInfo::DeleteRows(int Index, int Count, bool DecreaseHeight) {
  if (FRows->Empty()) return;
  const int m = FRows->Count();
  if (Index < 0 || Index >= m || Count <= 0 || (Index == 0 && Count > m)) throw EXnVellumError(kBadIndex);
  int row = -1, col = -1;
  const bool edited = GetEditedCell(row, col) != nullptr;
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

void TXNTableItemInfo::DeleteEmptyRows() {
  UndoBracket undo(*this);
  for (int r = FRows->Count() - 1; r >= 0 && !FRows->Empty(); --r) {
    const TXNTableRow* row = FRows->Get(r);
    bool empty = true;
    for (int c = 0; c < row->Count() && empty; ++c) empty = row->Get(c) == nullptr;
    if (empty) DeleteRows(r, 1, false);
  }
}

void TXNTableItemInfo::DeleteEmptyCols() {
  UndoBracket undo(*this);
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
  SaveInplace();
  try {
    UndoBracket undo(*this);
    FRows->UnmergeCells(TopRow, LeftCol, ColSpan, RowSpan, UnmergeRows, UnmergeCols);
  } catch (...) {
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
      if (FRows->Cell(r, c) && IsCellSelected(r, c) && DoOnCellEditing(r, c, true)) {
        rows.push_back(r);
        cols.push_back(c);
      }
    }
  }
  if (rows.empty()) return;
  const int item_no = GetMyItemNo();
  int modify = 0;
  BeginModify(item_no, modify);
  try {
    UndoBracket undo(*this);
    TXNUndoCellsClear* ui = FRows->Do_BeforeClearCells(GetEditorItemNoForUndo(), rows, cols);
    FRows->Do_ClearCells(rows, cols, ui);
  } catch (...) {
    EndModify(item_no, modify);
    Change();
    throw;
  }
  EndModify(item_no, modify);
  Change();
}

// --- Properties of cells with undo -------------------------------------------------

namespace {

TXNTableCellData* CellAt(const TXNTableRows& Rows, int Row, int Col) {
  if (Row < 0 || Row >= Rows.Count() || Col < 0 || Col >= Rows.Get(Row)->Count()) throw EXnVellumError(kBadIndex);
  return Rows.Cell(Row, Col);
}

}  // namespace

void TXNTableItemInfo::SetCellProperty(int ItemNo, std::string_view PropertyName, int Value, int Row, int Col,
                                       bool AffectSize, bool AffectWidth) {
  TXNTableCellData* cell = CellAt(*FRows, Row, Col);
  if (!cell) return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    FState.Exclude(xntsInserted);
    try {
      if (ItemNo == -1) ItemNo = GetMyItemNo();
      ed->BeginUndoSequence(xnutModifyItem, true);
      if (auto* r = static_cast<TXNUndoModifyCellIntProperty*>(
              ed->Do_ModifyItemIntProperty(ItemNo, cell, std::string(PropertyName), Value, AffectSize, AffectWidth,
                                           &XNUndoClass<TXNUndoModifyCellIntProperty>))) {
        r->Row = Row;
        r->Col = Col;
      }
    } catch (...) {
      FState.Include(xntsInserted);
      throw;
    }
    FState.Include(xntsInserted);
  } else {
    cell->SetIntProperty(PropertyName, Value);
  }
  Changed();
}

void TXNTableItemInfo::AssignCellAttributes(int ItemNo, int Row, int Col, const TXNTableCellData& SourceCell,
                                            bool IncludeSize, int DivColSpan, int DivRowSpan) {
  TXNTableCellData* cell = CellAt(*FRows, Row, Col);
  if (!cell) return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (!ed) {
    cell->AssignAttributesFrom(SourceCell, IncludeSize, DivColSpan, DivRowSpan);
    Changed();
    return;
  }
  cell->FVisibleBorders = SourceCell.FVisibleBorders;
  TXNIntPropList list{{"Color", SourceCell.FColor},
                      {"BorderColor", SourceCell.FBorderColor},
                      {"BorderLightColor", SourceCell.FBorderLightColor},
                      {"VAlign", SourceCell.FVAlign},
                      {"HAlign", SourceCell.FHAlign}};
  if (IncludeSize) {
    list.emplace_back("BestWidth", DivColSpan != 0 ? SourceCell.FBestWidth / DivColSpan : SourceCell.FBestWidth);
    list.emplace_back("BestHeight", DivRowSpan != 0 ? SourceCell.FBestHeight / DivRowSpan : SourceCell.FBestHeight);
  }
  if (ItemNo == -1) ItemNo = GetMyItemNo();
  ed->BeginUndoSequence(xnutModifyItem, true);
  if (auto* r = static_cast<TXNUndoModifyCellIntProperties*>(ed->Do_ModifyItemIntProperties(
          ItemNo, cell, list, IncludeSize, IncludeSize, &XNUndoClass<TXNUndoModifyCellIntProperties>))) {
    r->Row = Row;
    r->Col = Col;
  }
  Changed();
}

void TXNTableItemInfo::SetCellBestWidth_(int ItemNo, TXNHTMLLength Value, int Row, int Col) {
  SetCellProperty(ItemNo, "BestWidth", Value, Row, Col, true, true);
}

void TXNTableItemInfo::SetCellBestHeight_(int ItemNo, TXNHTMLLength Value, int Row, int Col) {
  SetCellProperty(ItemNo, "BestHeight", Value, Row, Col, true, false);
}

void TXNTableItemInfo::SetCellColor_(int ItemNo, TColor Value, int Row, int Col) {
  SetCellProperty(ItemNo, "Color", Value, Row, Col, false, false);
}

void TXNTableItemInfo::SetCellBorderColor_(int ItemNo, TColor Value, int Row, int Col) {
  SetCellProperty(ItemNo, "BorderColor", Value, Row, Col, false, false);
}

void TXNTableItemInfo::SetCellVAlign_(int ItemNo, TXNCellVAlign Value, int Row, int Col) {
  SetCellProperty(ItemNo, "VAlign", Value, Row, Col, true, false);
}

void TXNTableItemInfo::SetCellHAlign_(int ItemNo, TXNCellHAlign Value, int Row, int Col) {
  SetCellProperty(ItemNo, "HAlign", Value, Row, Col, true, false);
}

namespace {

bool SameFieldStyle(const TXnFieldStyle& a, const TXnFieldStyle& b) {
  return a.FStyleClassName == b.FStyleClassName && a.FStyleTabId == b.FStyleTabId &&
         a.FStyleParaFormat == b.FStyleParaFormat && a.FStyleParaClass == b.FStyleParaClass && a.FId == b.FId &&
         a.FAccessKey == b.FAccessKey && a.FTabIndex == b.FTabIndex && a.FTitle == b.FTitle &&
         a.FCloneStyleMode == b.FCloneStyleMode && a.FCloneCssStyleMode == b.FCloneCssStyleMode &&
         a.FRestrictType == b.FRestrictType && a.FRequired == b.FRequired &&
         a.FRestrictFieldName == b.FRestrictFieldName && a.FRestrictNumFrom == b.FRestrictNumFrom &&
         a.FRestrictNumTo == b.FRestrictNumTo && a.FFieldQueryType == b.FFieldQueryType &&
         a.FFieldQuery == b.FFieldQuery;
}

bool SameEvents(const TXnFieldHtmlEvents& a, const TXnFieldHtmlEvents& b) {
  const TXnFieldHtmlEventCollection& x = a.FEventCollection;
  const TXnFieldHtmlEventCollection& y = b.FEventCollection;
  if (x.Count() != y.Count()) return false;
  for (int i = 0; i < x.Count(); ++i) {
    if (x.GetItem(i).FEventType != y.GetItem(i).FEventType ||
        x.GetItem(i).FEventStrings != y.GetItem(i).FEventStrings)
      return false;
  }
  return true;
}

}  // namespace

void TXNTableItemInfo::SetCellFieldStyle(const TXnFieldStyle& Value, int Row, int Col) {
  TXNTableCellData* cell = CellAt(*FRows, Row, Col);
  if (!cell || SameFieldStyle(cell->FieldStyle(), Value)) return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    ed->BeginUndoSequence(xnutModifyItem, true);
    if (auto* r = static_cast<TXNUndoModifyTableFieldAttributes*>(AddTableUndoInfo(
            ed, &XNUndoClass<TXNUndoModifyTableFieldAttributes>, GetMyItemNo(), false, false))) {
      r->Row = Row;
      r->Col = Col;
      r->Style = cell->FieldStyle();
    }
  }
  cell->SetFieldStyle(Value);
  Changed();
}

void TXNTableItemInfo::SetFieldAttributes(const TXnFieldStyle& Style, const TXnFieldLang& Lang,
                                          const TXnFieldHtmlEvents& Events) {
  if (SameFieldStyle(FFieldStyle, Style) && FFieldLang.Language() == Lang.Language() &&
      FFieldLang.LangDirect() == Lang.LangDirect() && SameEvents(FFieldEvents, Events))
    return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    ed->BeginUndoSequence(xnutModifyItem, true);
    if (auto* r = static_cast<TXNUndoModifyTableFieldAttributes*>(AddTableUndoInfo(
            ed, &XNUndoClass<TXNUndoModifyTableFieldAttributes>, GetMyItemNo(), false, false))) {
      r->Style = FFieldStyle;
      r->Lang.AssignFromSource(&FFieldLang);
      r->Events.AssignFromSource(&FFieldEvents);
    }
  }
  FFieldStyle = Style;
  FFieldLang.AssignFromSource(&Lang);
  FFieldEvents.AssignFromSource(&Events);
  Changed();
}

void TXNTableItemInfo::SetCellVisibleBorders_(int ItemNo, bool Left, bool Top, bool Right, bool Bottom, int Row,
                                              int Col) {
  TXNTableCellData* cell = CellAt(*FRows, Row, Col);
  if (!cell) return;
  if (cell->FVisibleBorders.IsEqual2(Left, Top, Right, Bottom)) return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    if (ItemNo == -1) ItemNo = GetMyItemNo();
    ed->BeginUndoSequence(xnutModifyItem, true);
    if (auto* r = static_cast<TXNUndoModifyCellVisibleBorders*>(
            AddTableUndoInfo(ed, &XNUndoClass<TXNUndoModifyCellVisibleBorders>, ItemNo, false, false))) {
      r->Row = Row;
      r->Col = Col;
      r->Left = cell->FVisibleBorders.Left;
      r->Top = cell->FVisibleBorders.Top;
      r->Right = cell->FVisibleBorders.Right;
      r->Bottom = cell->FVisibleBorders.Bottom;
    }
  }
  cell->FVisibleBorders.SetValues(Left, Top, Right, Bottom);
  Changed();
}

}  // namespace lumen
