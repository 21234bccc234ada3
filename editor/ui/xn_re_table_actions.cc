// The table commands, Insert Table and Fill Color.

#include <algorithm>

#include "editor/core/base/prompt_service.h"
#include "editor/ui/xn_re_action_rows.h"
#include "editor/ui/xn_re_actions.h"
#include "editor/ui/xn_small_dialogs.h"
#include "richtext/tools/table/item.h"

namespace lumen {

namespace {

// Normalized selection bounds, the edited cell included.
struct Bounds {
  int Top = 0, Left = 0, ColSpan = 0, RowSpan = 0;
  bool Found = false;
};
Bounds SelBounds(TXNTableItemInfo& t) {
  Bounds b;
  // The `true` counts the cell being edited, so a caret in a cell is enough for Found. The spans
  // are counts of grid rows and columns: Top 2 with RowSpan 2 covers rows 2 and 3.
  b.Found = t.GetNormalizedSelectionBounds(true, b.Top, b.Left, b.ColSpan, b.RowSpan);
  return b;
}

// Every existing cell that is selected or edited, row by row; stops when
// `visit` answers false.
template <typename F>
void IterateCells(TXNTableItemInfo& t, F&& visit) {
  // The edited cell is matched by its own coordinates, beside the selection test. Both start at
  // -1, which no row or column of the loops equals, so without an edited cell only the selection
  // counts.
  int er = -1, ec = -1;
  t.GetEditedCell(er, ec);
  const TXNTableRows& rows = t.Rows();
  for (int r = 0; r < rows.Count(); ++r) {
    for (int c = 0; c < rows.GetColCount(); ++c) {
      TXNTableCellData* cell = t.GetCells(r, c);
      if (!cell) continue;
      if (!t.IsCellSelected(r, c) && !(r == er && c == ec)) continue;
      // Answering false ends the whole walk, not just the row. The state checks use this to stop
      // at the first cell that differs.
      if (!visit(*cell, r, c)) return;
    }
  }
}

// One undo group of the editor around several cell changes, closed also
// when the change fails.
class CellGroup {
 public:
  explicit CellGroup(TCustomXnVellumEdit* ed) : ed_(ed) {
    ed_->BeginUndoGroup(xnutModifyItem);
    ed_->SetUndoGroupMode(true);
  }
  // Runs on each way out of a body, early returns and exceptions included. A group left in this
  // mode would draw later, unrelated changes into the same undo step.
  ~CellGroup() { ed_->SetUndoGroupMode(false); }
  // A copy would end the group a second time, and the first one destroyed would end it too early.
  CellGroup(const CellGroup&) = delete;
  CellGroup& operator=(const CellGroup&) = delete;

 private:
  TCustomXnVellumEdit* ed_;
};

// An edited cell becomes a one-cell selection: its editor closes and hands
// its typing to the editor's history before a command opens its own group,
// so that one Undo takes back the command and only it.
void SelectEditedCell(TXNTableItemInfo& t) {
  int er = -1, ec = -1;
  int top = 0, left = 0, cols = 0, rows = 0;
  // The `false` asks for a real selection, leaving the edited cell out. If cells are already
  // selected, they stay as they are; otherwise the edited cell is selected with no further rows or
  // columns (0, 0).
  if (t.GetEditedCell(er, ec) && !t.GetNormalizedSelectionBounds(false, top, left, cols, rows)) t.Select(er, ec, 0, 0);
}

// Border sides of the border switches (Param).
enum Side { kLeft = 0, kRight, kTop, kBottom, kAll };

bool Shows(const TXNBooleanRect& b, int side) {
  switch (side) {
    case kLeft: return b.Left;
    case kRight: return b.Right;
    case kTop: return b.Top;
    case kBottom: return b.Bottom;
    // kAll lands here: it shows as set only when all four sides are visible, so one hidden side is
    // enough for the answer false.
    default: return b.Left && b.Right && b.Top && b.Bottom;
  }
}

}  // namespace

// Fills the context step by step and answers false at the first gap, so its fields may be used
// only after true. With nested tables Editor and Holder differ: Editor is the one GetControl
// resolves, Holder the one whose document contains the table.
bool TXnEditorActions::FindTable(TableCtx& c) const {
  c.Editor = GetControl();
  if (!c.Editor) return false;
  if (!c.Editor->GetCurrentItemEx(c.Holder, c.Table)) return false;
  c.ItemNo = c.Table->GetMyItemNo();
  return c.ItemNo >= 0;
}

// Beside answering whether the command is enabled, an applicability rule may set Checked or the
// missing-part text on the action itself, which is why it gets the action too.
void TXnEditorActions::UpdateTable(TXnAction& a, bool (TXnEditorActions::*applicable)(TableCtx&, TXnAction&)) {
  TableCtx c;
  if (!FindTable(c)) {
    // Away from a table no alignment or border shows as set.
    a.SetChecked(false);
    a.SetEnabled(false);
    return;
  }
  a.SetEnabled((this->*applicable)(c, a));
}

void TXnEditorActions::ExecTable(bool (TXnEditorActions::*command)(TableCtx&)) {
  TableCtx c;
  // The right to change is asked of the resolved editor, while the modification below is opened on
  // the holder, because ItemNo counts items in the holder's document.
  if (!FindTable(c) || !c.Editor->CanChange()) return;
  int data = 0;
  c.Holder->BeginItemModify(c.ItemNo, data);
  // A body answers true when the table stays and its changes need laying out. False skips
  // EndItemModify: the selection commands, a cancelled dialog and a removed table end that way.
  // `data` carries what BeginItemModify noted over to EndItemModify, so the same variable must
  // reach both.
  if ((this->*command)(c)) {
    // The body may have removed the table.
    if (c.Holder->EditData().GetItemCount() > c.ItemNo && c.Holder->GetItem(c.ItemNo) == c.Table)
      c.Holder->EndItemModify(c.ItemNo, data);
  }
  // EndItemModify re-lays what changed; a selection change only repaints.
  c.Holder->viewport()->update();
}

// current_ must point to the row being updated or run before this is called; the shared rules and
// bodies also read their Param from it.
void TXnEditorActions::UpdateTableRow(TXnAction& a) { UpdateTable(a, current_->Applicable); }
void TXnEditorActions::ExecTableRow() { ExecTable(current_->Command); }

// --- Applicability --------------------------------------------------------------------------

bool TXnEditorActions::RCBase(TableCtx& c, TXnAction&) { return c.Table->NotProtected() && SelBounds(*c.Table).Found; }
bool TXnEditorActions::TableNotProtected(TableCtx& c, TXnAction&) { return c.Table->NotProtected(); }
bool TXnEditorActions::CanMerge(TableCtx& c, TXnAction&) { return c.Table->CanMergeSelectedCells(true); }
bool TXnEditorActions::Always(TableCtx&, TXnAction&) { return true; }

bool TXnEditorActions::EditedCell(TableCtx& c, TXnAction&) {
  int r, col;
  return c.Table->GetEditedCell(r, col) != nullptr;
}

bool TXnEditorActions::CanSplit(TableCtx& c, TXnAction&) {
  if (!c.Table->NotProtected()) return false;
  const Bounds b = SelBounds(*c.Table);
  if (!b.Found) return false;
  const TXNTableCellData* main = c.Table->GetCells(b.Top, b.Left);
  // True when a single cell fills the whole selection. A merged cell of 2 rows by 3 columns gives
  // bounds with RowSpan 2 and ColSpan 3, equal to its own spans. Several cells can be split only
  // if they could first be merged.
  const bool one = main && main->FColSpan == b.ColSpan && main->FRowSpan == b.RowSpan;
  return one || c.Table->CanMergeSelectedCells(true);
}

bool TXnEditorActions::VAlignState(TableCtx& c, TXnAction& a) {
  if (!SelBounds(*c.Table).Found) {
    a.SetChecked(false);
    return false;
  }
  bool all = true;
  IterateCells(*c.Table, [&](TXNTableCellData& cell, int, int) {
    // Overwriting `all` is enough because the walk stops at the first mismatch: the last value is
    // false exactly when some cell differs. A mixed selection therefore shows as unchecked.
    all = cell.FVAlign == static_cast<TXNCellVAlign>(current_->Param);
    return all;
  });
  a.SetChecked(all);
  return true;
}

bool TXnEditorActions::BorderState(TableCtx& c, TXnAction& a) {
  if (!SelBounds(*c.Table).Found) {
    a.SetChecked(false);
    return false;
  }
  bool all = true;
  IterateCells(*c.Table, [&](TXNTableCellData& cell, int, int) {
    // Param names the side here, or kAll. As in VAlignState, the first cell without it ends the
    // walk and leaves the switch unchecked.
    all = Shows(cell.FVisibleBorders, current_->Param);
    return all;
  });
  a.SetChecked(all);
  return true;
}

bool TXnEditorActions::AnySelection(TableCtx& c, TXnAction&) { return SelBounds(*c.Table).Found; }

bool TXnEditorActions::PropertiesHook(TableCtx& c, TXnAction& a) {
  const bool cell = current_->Param == 1;
  // An unset hook is reported through the action's missing text, which is cleared again once a
  // frame sets the hook. The answer below depends only on the table's protection.
  a.SetMissing((cell ? OnCellProperties : OnTableProperties) ? "" : "the property dialog comes with the text frames");
  return c.Table->NotProtected();
}

// --- Bodies ---------------------------------------------------------------------------------

bool TXnEditorActions::InsertRowsAbove(TableCtx& c) {
  c.Table->InsertRowsAbove(1);
  return true;
}

bool TXnEditorActions::InsertRowsBelow(TableCtx& c) {
  const Bounds b = SelBounds(*c.Table);
  if (!b.Found) return false;
  int count = 1;
  // The count is asked for only when the selection reaches the last row. In a table of 4 rows, Top
  // 2 with RowSpan 2 gives 4 >= 4 and prompts; Top 1 with RowSpan 2 gives 3 and inserts one row at
  // once.
  if (InsertRowsBelowAllowMultiple && b.Top + b.RowSpan >= c.Table->Rows().Count()) {
    if (!GetInteger("Add Rows", "Row &Count:", count, dialog_parent_)) return false;
  }
  // The prompt accepts 0, which means no rows: the table is left alone.
  if (count <= 0) return false;
  c.Table->InsertRowsBelow(count);
  return true;
}

bool TXnEditorActions::InsertColLeft(TableCtx& c) {
  c.Table->InsertColsLeft(1);
  return true;
}

bool TXnEditorActions::InsertColRight(TableCtx& c) {
  c.Table->InsertColsRight(1);
  return true;
}

namespace {

// Selects the table alone in its editor and deletes it.
void RemoveTable(TCustomXnVellumEdit* holder, TXNTableItemInfo& table, int item_no) {
  // With cells selected a deletion would clear their text instead.
  table.Deselect();
  // The selection runs from just before the table to just after it in the holder's document, so
  // the deletion takes the item as a whole.
  holder->SetSelectionBounds(item_no, holder->GetOffsBeforeItem(item_no), item_no,
                             holder->GetOffsAfterItem(item_no));
  holder->DeleteSelection();
}

}  // namespace

// Serves rows and columns alike, as DeleteCols forwards here and Param 0 means rows. The order
// matters: the edited cell becomes a selection before the undo group opens, so its typing stays a
// separate undo step.
bool TXnEditorActions::DeleteRows(TableCtx& c) {
  const Bounds b = SelBounds(*c.Table);
  if (!b.Found) return false;
  const bool rows = current_->Param == 0;
  const bool everything = rows ? b.RowSpan >= c.Table->Rows().Count() : b.ColSpan >= c.Table->Rows().GetColCount();
  // A selection over all rows (or all columns) would leave an empty table, so the table itself
  // goes. The context's table must not be touched afterwards, and false tells ExecTable there is
  // no modification to end.
  if (everything) {
    RemoveTable(c.Holder, *c.Table, c.ItemNo);
    return false;
  }
  SelectEditedCell(*c.Table);
  CellGroup group(c.Holder);
  rows ? c.Table->DeleteSelectedRows() : c.Table->DeleteSelectedCols();
  // Merged cells can leave rows or columns with no cell of their own after the deletion; these are
  // dropped inside the same undo group.
  c.Table->DeleteEmptyRows();
  c.Table->DeleteEmptyCols();
  return true;
}

bool TXnEditorActions::DeleteCols(TableCtx& c) { return DeleteRows(c); }

bool TXnEditorActions::DeleteTable(TableCtx& c) {
  if (prompt_.MessageBox("You really want to delete table?", "Warning!", kMbYesNo | kMbIconWarning) == kIdYes)
    RemoveTable(c.Holder, *c.Table, c.ItemNo);
  // False for both answers: after Yes the table is gone, after No nothing has changed.
  return false;
}

bool TXnEditorActions::MergeCells(TableCtx& c) {
  SelectEditedCell(*c.Table);
  CellGroup group(c.Holder);
  // The bounds are read before merging because they name the top left corner, where the merged
  // cell is selected again at the end.
  const Bounds b = SelBounds(*c.Table);
  c.Table->MergeSelectedCells(true);
  c.Table->DeleteEmptyRows();
  c.Table->DeleteEmptyCols();
  if (b.Found) c.Table->Select(b.Top, b.Left, 0, 0);
  return true;
}

bool TXnEditorActions::SplitCells(TableCtx& c) {
  TXNTableItemInfo& t = *c.Table;
  const Bounds b = SelBounds(t);
  bool rows_span = false, cols_span = false;
  // The answer is always true, so every cell is looked at: one spanning cell anywhere is enough to
  // offer its direction in the dialog.
  IterateCells(t, [&](TXNTableCellData& cell, int, int) {
    rows_span = rows_span || cell.FRowSpan > 1;
    cols_span = cols_span || cell.FColSpan > 1;
    return true;
  });
  TFSplitForm form(dialog_parent_);
  form.SetUnmerge(rows_span, cols_span);
  form.SetCanMerge(t.CanMergeSelectedCells(true));
  if (!XnRunDialog(form)) return false;
  // Restoring the original cells and splitting into a given number are exclusive. The counts and
  // the merge box are not read on this path.
  if (form.Unmerging()) {
    t.UnmergeSelectedCells(form.UnmergeRows(), form.UnmergeCols());
    return true;
  }
  SelectEditedCell(t);
  CellGroup group(c.Holder);
  // After merging, the result is selected by its corner so that the split below works on that one
  // cell. Without merging, the split applies to the selected cells.
  if (form.MergeFirst()) {
    t.MergeSelectedCells(true);
    if (b.Found) t.Select(b.Top, b.Left, 0, 0);
  }
  // The dialog allows 0 and 1, and both mean no split in that direction. Columns 3 with Rows 1
  // splits into columns only.
  if (form.Columns() > 1) t.SplitSelectedCellsVertically(form.Columns());
  if (form.Rows() > 1) t.SplitSelectedCellsHorizontally(form.Rows());
  t.DeleteEmptyRows();
  t.DeleteEmptyCols();
  return true;
}

bool TXnEditorActions::SelectTable(TableCtx& c) {
  // Takes a first row and a count. This and the next three bodies answer false because they change
  // only the selection, which the repaint in ExecTable shows.
  c.Table->SelectRows(0, c.Table->Rows().Count());
  return false;
}

bool TXnEditorActions::SelectRows(TableCtx& c) {
  const Bounds b = SelBounds(*c.Table);
  if (b.Found) c.Table->SelectRows(b.Top, b.RowSpan);
  return false;
}

bool TXnEditorActions::SelectCols(TableCtx& c) {
  const Bounds b = SelBounds(*c.Table);
  if (b.Found) c.Table->SelectCols(b.Left, b.ColSpan);
  return false;
}

bool TXnEditorActions::SelectCell(TableCtx& c) {
  int r = -1, col = -1;
  if (c.Table->GetEditedCell(r, col)) c.Table->Select(r, col, 0, 0);
  return false;
}

bool TXnEditorActions::VAlign(TableCtx& c) {
  CellGroup group(c.Holder);
  const auto value = static_cast<TXNCellVAlign>(current_->Param);
  IterateCells(*c.Table, [&](TXNTableCellData&, int r, int col) {
    c.Table->SetCellVAlign(value, r, col);
    return true;
  });
  return true;
}

bool TXnEditorActions::Border(TableCtx& c) {
  // The new state is the opposite of the check mark, so the command must have been updated for the
  // current selection first. With mixed cells the mark is off, so the first run turns the side on
  // everywhere and the next turns it off.
  const bool on = !list_.Get(current_->Def.Name).Checked();
  const int side = current_->Param;
  CellGroup group(c.Holder);
  IterateCells(*c.Table, [&](TXNTableCellData& cell, int r, int col) {
    // Works on a copy of the cell's borders, so the sides the command does not name keep their
    // state. The setter takes left, top, right, bottom, a different order from the tests below.
    TXNBooleanRect b = cell.FVisibleBorders;
    if (side == kLeft || side == kAll) b.Left = on;
    if (side == kRight || side == kAll) b.Right = on;
    if (side == kTop || side == kAll) b.Top = on;
    if (side == kBottom || side == kAll) b.Bottom = on;
    c.Table->SetCellVisibleBorders(b.Left, b.Top, b.Right, b.Bottom, r, col);
    return true;
  });
  return true;
}

bool TXnEditorActions::NoBorders(TableCtx& c) {
  CellGroup group(c.Holder);
  IterateCells(*c.Table, [&](TXNTableCellData&, int r, int col) {
    c.Table->SetCellVisibleBorders(false, false, false, false, r, col);
    return true;
  });
  return true;
}

bool TXnEditorActions::TableProperties(TableCtx& c) {
  if (!OnTableProperties) return false;
  // The hook runs inside the modification ExecTable opened, so what it changes is laid out when
  // that ends.
  OnTableProperties(c.Holder, c.ItemNo, c.Table);
  return true;
}

bool TXnEditorActions::CellProperties(TableCtx& c) {
  if (!OnCellProperties) return false;
  OnCellProperties(c.Holder, c.ItemNo, c.Table);
  return true;
}

// --- Insert Table and Fill Color -----------------------------------------------------------

int XnAutoCellWidth(int text_width, int cols, int cell_hspacing, int border_width, int border_hspacing,
                    int cell_border_width) {
  if (cols <= 0) return 0;
  const int t = text_width - 10;
  // Takes off the gaps between cells, the outer border with its spacing on both sides and two
  // borders per cell. With text width 770, 2 columns, spacing 2 and 2, and borders of 1: 760 - 2 -
  // 6 - 4 = 748, so 374 each. The division drops any remainder.
  const int w =
      (t - (cols - 1) * cell_hspacing - 2 * (border_width + border_hspacing) - 2 * cols * cell_border_width) / cols;
  // Below 1 a width would read as a percentage: such cells stay automatic.
  return w > 0 ? w : 0;
}

void TXnEditorActions::ExecInsertTable() {
  TCustomXnVellumEdit* ed = GetControl();
  TFInsertTable dialog(dialog_parent_);
  dialog.SetRows(InsertTable.RowCount);
  dialog.SetColumns(InsertTable.ColCount);
  dialog.SetBestWidth(InsertTable.BestWidth);
  if (!XnRunDialog(dialog)) return;
  // Kept only after the user confirms, so a cancelled dialog leaves the last accepted numbers for
  // next time.
  InsertTable.BestWidth = dialog.GetBestWidth();
  InsertTable.RowCount = dialog.GetRows();
  InsertTable.ColCount = dialog.GetColumns();
  RegisterXNTableItem();
  // With the caret in a cell this is that cell's editor, so the new table is created for, and
  // measured against, the cell's own document.
  TCustomXnVellumEdit* inner = ed->GetTopLevelEditor();
  auto table = TXNTableItemInfo::CreateEx(InsertTable.RowCount, InsertTable.ColCount, &inner->EditData());
  TXNTableItemInfo& t = *table;
  t.FOptions = TXNTableOptions{xntoEditing, xntoRowSizing, xntoColSizing, xntoRowSelect, xntoColSelect};
  t.FPrintOptions = TXNTablePrintOptions{xntoHalftoneBorders, xntoRowsSplit};
  t.FColor = clNone;
  t.FHeadingRowCount = 0;
  t.FBorderWidth = 1;
  t.FBorderColor = clWindowText;
  t.FBorderLightColor = clBtnHighlight;
  t.FBorderStyle = xntbColor;
  t.FBorderVSpacing = 2;
  t.FBorderHSpacing = 2;
  t.FCellBorderWidth = 1;
  t.FCellBorderColor = clWindowText;
  t.FCellBorderLightColor = clBtnHighlight;
  t.FCellPadding = 1;
  t.FCellBorderStyle = xntbColor;
  t.FVRuleWidth = t.FHRuleWidth = 0;
  t.FVRuleColor = t.FHRuleColor = clWindowText;
  t.FCellVSpacing = t.FCellHSpacing = 2;
  t.FVOutermostRule = t.FHOutermostRule = false;
  t.SetBestWidth(InsertTable.BestWidth);
  if (InsertTable.BestWidth == 0) {
    // The room a line has: the client width less the margins. The client
    // width itself made the cells overrun the right margin.
    auto& doc = inner->EditData();
    // A text width of 0 or more set on the document wins. Otherwise a document 800 wide with
    // margins of 15 on each side leaves 770.
    const int text_width =
        doc.TextWidth >= 0 ? doc.TextWidth : doc.GetWidth() - doc.GetLeftMargin() - doc.GetRightMargin();
    const int w = XnAutoCellWidth(text_width, InsertTable.ColCount, t.FCellHSpacing, t.FBorderWidth,
                                  t.FBorderHSpacing, t.FCellBorderWidth);
    for (int r = 0; r < t.Rows().Count(); ++r)
      for (int col = 0; col < t.Rows().GetColCount(); ++col)
        if (TXNTableCellData* cell = t.GetCells(r, col)) cell->SetBestWidth(w);
  }
  // Runs after all defaults are in place and before the table enters the document, so a frame can
  // still change any of them without an undo step.
  if (OnInserting) OnInserting(&t);
  // `t` still names the table after the handle has been moved on, but it is used only when the
  // editor reports that it took the item.
  if (ed->InsertItem("", std::move(table))) t.EditCell(0, 0);
}

void TXnEditorActions::ExecFillColor() {
  TCustomXnVellumEdit* ed = GetControl();
  TFFillColorForm form(prompt_, dialog_parent_);
  TableCtx c;
  const bool table = FindTable(c);
  int defaultCode = 0;
  if (table) {
    const Bounds b = SelBounds(*c.Table);
    int er = -1, ec = -1;
    const bool edited = c.Table->GetEditedCell(er, ec) != nullptr;
    if (b.Found && FillColorAllowApplyingTo.Contains(xnafcaCell)) {
      form.AddApplyTo("cell", 2);
      // A selected cell makes "cell" the default target, with the colour shown only if all the
      // cells share it. A cell that is merely being edited gets the entry but no preset; the
      // choice by index below settles its target.
      if (!edited) {
        defaultCode = 2;
        TColor first = clNone;
        bool same = true, any = false;
        IterateCells(*c.Table, [&](TXNTableCellData& cell, int, int) {
          if (!any) first = cell.FColor, any = true;
          same = same && cell.FColor == first;
          return same;
        });
        if (any && same) form.SetChosenColor(first);
      }
    }
    if (FillColorAllowApplyingTo.Contains(xnafcaTable)) {
      form.AddApplyTo("table", 1);
      if (!b.Found) {
        form.SetChosenColor(c.Table->FColor);
        defaultCode = 1;
      }
    }
  }
  // Without a table no entry was added, so this return also guards the code below, which uses the
  // context's holder and table unchecked.
  if (form.ApplyToCount() == 0) {
    ed->EditData().Beep();
    return;
  }
  if (defaultCode) {
    form.ChooseApplyTo(defaultCode);
  } else {
    // With a selection the first entry, else the second when there is one.
    form.ChooseApplyToIndex(ed->SelectionExists() || form.ApplyToCount() < 2 ? 0 : 1);
  }
  if (!XnRunDialog(form) || form.Indeterminate()) return;
  if (!ed->CanChange()) return;
  int data = 0;
  c.Holder->BeginItemModify(c.ItemNo, data);
  // Codes are those given to AddApplyTo above: 1 is the table, 2 the cells. The table takes one
  // change, whereas cells are grouped so that one Undo restores them all.
  if (form.ApplyToCode() == 1) {
    c.Table->SetColor(form.ChosenColor());
  } else {
    CellGroup group(c.Holder);
    IterateCells(*c.Table, [&](TXNTableCellData&, int r, int col) {
      c.Table->SetCellColor(form.ChosenColor(), r, col);
      return true;
    });
  }
  c.Holder->EndItemModify(c.ItemNo, data);
  c.Holder->viewport()->update();
}

}  // namespace lumen
