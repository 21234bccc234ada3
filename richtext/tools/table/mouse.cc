// The table under the mouse: opening a cell, dragging a cell selection,
// selecting rows and columns from the outer edges, and dragging the rules
// between columns, which writes the cells' best widths with undo.

#include <algorithm>
#include <functional>

#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/item.h"

namespace lumen {

namespace {

// Cursors the platform knows.
constexpr int crArrow = -2;
constexpr int crHSplit = -14;
constexpr int crVSplit = -15;
constexpr int crXNSelectRow = 104;
constexpr int crXNSelectCol = 105;

// Keeps the view where it is for the scope's lifetime.
class NoScrollScope {
 public:
  explicit NoScrollScope(TCustomXNData& Data) : data_(Data), was_(Data.State.Contains(xnstNoScroll)) {
    data_.State.Include(xnstNoScroll);
  }
  ~NoScrollScope() { data_.State.Set(xnstNoScroll, was_); }
  NoScrollScope(const NoScrollScope&) = delete;
  NoScrollScope& operator=(const NoScrollScope&) = delete;

 private:
  TCustomXNData& data_;
  bool was_;
};

bool InContent(const TXNTableCellData& cell, int P, int X, int Y) {
  return X >= cell.FLeft + P && X < cell.FLeft + cell.FWidth - P && Y >= cell.FTop + P &&
         Y < cell.FTop + cell.FHeight - P;
}

}  // namespace

bool TXNTableItemInfo::EnterItem(TXNEnterDirection From, int Coord) {
  if (FRows->Empty() || !FOptions.Contains(xntoEditing)) return false;
  const int m = FRows->Count(), n = FRows->GetColCount();
  int row = 0, col = 0;
  bool atEnd = false;
  switch (From) {
    case xnedLeft: break;
    case xnedRight: row = m - 1, col = n - 1, atEnd = true; break;
    case xnedTop: col = GetColNo(Coord); break;
    case xnedBottom: row = m - 1, col = GetColNo(Coord), atEnd = true; break;
    default: return false;
  }
  if (col < 0) return false;
  EditCell_(row, col, false);
  int er, ec;
  if (TXNTableInplaceEditor* editor = GetEditedCell(er, ec)) {
    TXNEditXNData& d = editor->EditData();
    const int last = d.GetItemCount() - 1;
    if (atEnd && last >= 0)
      d.SetCaretToItem(last, d.GetOffsAfterItem(last));
    else if (last >= 0)
      d.SetCaretToItem(0, d.GetOffsBeforeItem(0));
  }
  return true;
}

bool TXNTableItemInfo::StartSelecting(int Row, int Col) {
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument());
  if (!doc || !doc->GetOptions().Contains(xnoAllowSelection)) return false;
  // The cell's own editor may have started it: it stays open.
  FState.Exclude(xntsSelExists);
  FSelStartRow = Row, FSelStartCol = Col;
  FSelRowOffs = FSelColOffs = 0;
  UpdateCellSel();
  ClearPartialSelection();
  doc->Invalidate();
  // The pointer's moves over the document come to the table until the
  // button goes up.
  doc->Pointer().FMouseCaptureItemNo = GetMyItemNo();
  FMakingSelection = true;
  return true;
}

void TXNTableItemInfo::RebuildDocumentJumps() {
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument());
  if (!doc) return;
  doc->ClearJumps();
  int first = 0;
  doc->BuildJumpsCoords(first, nullptr);
}

bool TXNTableItemInfo::ItemMouseDown(TXNMouseButton Button, TXNShiftState Shift, int X, int Y, int ItemNo,
                                     TCustomXNFormattedData& XNData) {
  if (FRows->Empty() || BusyCount > 0 || XNData.State.Contains(xnstIgnoreNextMouseDown)) return false;
  MyClientLeft = MyClientTop = 0;
  const int P = GetCellPadding();
  int Row, Col;
  if (GetCellAt(X, Y, Row, Col)) {
    // A right click over selected cells, or over a table selected whole,
    // keeps that selection for the menu it opens.
    if (Button == mbRight && (IsCellSelected(Row, Col) || CompletelySelected())) return false;
    if (Button != mbMiddle && CanChange() && FOptions.Contains(xntoEditing)) {
      EditCell_(Row, Col, false);
      int er, ec;
      // An editor took the cell: the press is its own. With Ctrl held its
      // links react to the press.
      if (GetEditedCell(er, ec) && er == Row && ec == Col) {
        if (Shift.Contains(ssCtrl)) RebuildDocumentJumps();
        return false;
      }
    }
    DestroyInplace(true);
    XNData.FocusParentControl();
    if (Button == mbLeft) {
      // The document's own selection goes after the table, where its caret
      // would be; the page must not jump there under the pointer (to the
      // end of a table taller than the view).
      NoScrollScope still(XNData);
      XNData.SetSelectionBounds(ItemNo, 1, ItemNo, 1);
      MyClientLeft = MyClientTop = 0;
    }
    TXNTableCellData* cell = FRows->Cell(Row, Col);
    // The cell clicked into is the one the document works in: what is
    // selected there is copied, and a press elsewhere lets it go.
    if (Button != mbMiddle) {
      XNData.AssignChosenXNData(cell, this);
      ChosenCellRow = Row;
      ChosenCellCol = Col;
    }
    if (InContent(*cell, P, X, Y)) cell->MouseDown(Button, Shift, X - cell->FLeft - P, Y - cell->FTop - P);
    if (Button == mbLeft && StartSelecting(Row, Col)) {
      XNData.Invalidate();
      return true;
    }
    return false;
  }
  // Beside the cells with another button, or on a table that offers
  // nothing at its edges: the press leaves the cell that was edited.
  const bool edges = FOptions.Contains(xntoRowSizing) || FOptions.Contains(xntoColSizing) ||
                     FOptions.Contains(xntoColSelect) || FOptions.Contains(xntoRowSelect);
  if (Button != mbLeft || !edges) {
    DestroyInplace(true);
    XNData.FocusParentControl();
    return false;
  }
  int min = -1, zero = 0;
  const bool sizing = CanChange() && FOptions.Contains(xntoColSizing) && NotProtected();
  const int VNo = sizing || FOptions.Contains(xntoRowSelect) ? GetVerticalRuleNo(X, min, zero) : -1;
  if (VNo > 0 && sizing) {
    DRNo = VNo, DRMin = min, DRDelta = zero - X;
    DRPos = zero;
    FState.Include(xntsVerticalDraggedRule);
    FState.Set(xntsDRChangeTableWidth, Shift.Contains(ssShift));
    SaveInplace();
    return true;
  }
  const bool rowSizing = CanChange() && FOptions.Contains(xntoRowSizing) && NotProtected();
  const int HNo = rowSizing || FOptions.Contains(xntoColSelect) ? GetHorizontalRuleNo(Y, min, zero) : -1;
  if (HNo > 0 && rowSizing) {
    DRNo = HNo, DRMin = min, DRDelta = zero - Y;
    FState.Exclude(xntsVerticalDraggedRule);
    DRPos = zero;
    SaveInplace();
    return true;
  }
  if (HNo == 0 && FOptions.Contains(xntoColSelect) && NotProtected()) {
    const int c = GetColNo(X);
    if (c < 0) return false;
    SelectCols(c, 1);
    return true;
  }
  if (VNo == 0 && FOptions.Contains(xntoRowSelect) && NotProtected()) {
    const int r = GetRowNo(Y);
    if (r < 0) return false;
    SelectRows(r, 1);
    return true;
  }
  return false;
}

void TXNTableItemInfo::ItemMouseMove(TXNShiftState Shift, int X, int Y, int, TCustomXNFormattedData& XNData) {
  if (FRows->Empty()) return;
  MyClientLeft = MyClientTop = 0;
  if (DRNo > 0) {
    // The rule follows the pointer on the view's overlay, never before
    // the start of the column (row) before it.
    const int pos = (FState.Contains(xntsVerticalDraggedRule) ? X : Y) + DRDelta;
    const int now = DRMin >= 0 ? std::max(pos, DRMin) : pos;
    if (now != DRPos) {
      DRPos = now;
      XNData.Invalidate();
    }
    return;
  }
  // The pointer still belongs to the table, which does nothing with it
  // while its document is being written out.
  if (BusyCount > 0) return;
  int Row, Col;
  if (GetCellAt(X, Y, Row, Col)) {
    if (FMakingSelection && Shift.Contains(ssLeft)) {
      const int ro = Row - FSelStartRow, co = Col - FSelStartCol;
      if (ro != FSelRowOffs || co != FSelColOffs) {
        FSelRowOffs = ro, FSelColOffs = co;
        const bool exists = ro != 0 || co != 0;
        FState.Set(xntsSelExists, exists);
        if (exists) {
          if (XNData.FPartialSelectedItem && XNData.FPartialSelectedItem != this)
            XNData.FPartialSelectedItem->DeselectPartial();
          XNData.FPartialSelectedItem = this;
        }
        UpdateCellSel();
        XNData.Invalidate();
        // A selection dragged from the edited cell shows that cell selected
        // in its editor.
        if (FInplaceEditor) FInplaceEditor->SelectCompletely(exists);
      }
    }
    // Inside one cell the pointer selects the cell's text.
    TXNTableCellData* cell = FRows->Cell(Row, Col);
    const int P = GetCellPadding();
    if ((!FMakingSelection || !FState.Contains(xntsSelExists)) && cell && InContent(*cell, P, X, Y)) {
      cell->MouseMove(Shift, X - cell->FLeft - P, Y - cell->FTop - P);
      return;
    }
    XNData.SetCursor(crArrow);
    return;
  }
  int min, zero;
  const int v = GetVerticalRuleNo(X, min, zero), h = GetHorizontalRuleNo(Y, min, zero);
  const bool selecting = XNData.GetOptions().Contains(xnoAllowSelection) && NotProtected();
  if (v == 0 && FOptions.Contains(xntoRowSelect) && selecting)
    XNData.SetCursor(crXNSelectRow);
  else if (v > 0 && CanChange() && FOptions.Contains(xntoColSizing) && NotProtected())
    XNData.SetCursor(crHSplit);
  else if (h == 0 && FOptions.Contains(xntoColSelect) && selecting)
    XNData.SetCursor(crXNSelectCol);
  else if (h > 0 && CanChange() && FOptions.Contains(xntoRowSizing) && NotProtected())
    XNData.SetCursor(crVSplit);
  else
    XNData.SetCursor(crArrow);
}

void TXNTableItemInfo::ItemMouseUp(TXNMouseButton Button, TXNShiftState Shift, int X, int Y, int ItemNo,
                                   TCustomXNFormattedData& XNData) {
  if (FRows->Empty() || BusyCount > 0) return;
  MyClientLeft = MyClientTop = 0;
  if (Button == mbLeft && DRNo > 0) {
    const int no = DRNo;
    DRNo = 0;
    DRPos = -1;
    XNData.Invalidate();
    if (BeforeChange()) {
      int data = 0;
      BeginModify(ItemNo, data);
      InitUndo();
      try {
        if (!FState.Contains(xntsVerticalDraggedRule)) {
          const int R = Y + DRDelta;
          SetHeight(no - 1, R - DRMin, R);
        } else {
          const int c = no - 1, n = FRows->GetColCount();
          const int R = std::max(X + DRDelta, DRMin);
          const int w = R - DRMin;
          if (IsPercentWidthColumn(c)) {
            SetPercentWidth(c, w, R);
          } else {
            SetWidth(c, w, false);
            if (!FState.Contains(xntsDRChangeTableWidth) && no != n && !IsPercentWidthColumn(no)) SetWidth(no, w, true);
          }
        }
      } catch (...) {
        DoneUndo();
        throw;
      }
      DoneUndo();
      Changed();
      EndModify(ItemNo, data);
      Change();
      XNData.Format(false);
      XNData.Invalidate();
    }
    RestoreInplace();
    return;
  }
  const int P = GetCellPadding();
  int Row = -1, Col = -1;
  auto release_in = [&](TXNTableCellData& cell) {
    cell.MouseUp(Button, Shift, X - cell.FLeft - P, Y - cell.FTop - P);
  };
  if (Button != mbLeft) {
    if (FInplaceEditor || !GetCellAt(X, Y, Row, Col)) return;
    TXNTableCellData* cell = FRows->Cell(Row, Col);
    if (!cell || !InContent(*cell, P, X, Y)) return;
    release_in(*cell);
    // A right click outside what is selected collapses the selection
    // after the table, as it does over text.
    if (Button == mbRight && XNData.GetOptions().Contains(xnoRClickDeselects) && !IsCellSelected(Row, Col) &&
        !CompletelySelected() && (ChosenCellRow != Row || ChosenCellCol != Col || !CellIsChosen()))
      XNData.SetSelectionBounds(ItemNo, 1, ItemNo, 1);
    return;
  }
  if (FMakingSelection && !FInplaceEditor) {
    // The anchor cell ends its text selection; a chosen cell now shown
    // selected whole has no selection of its own to keep.
    int ar = -1, ac = -1;
    if (FSelStartRow >= 0 && FSelStartRow < FRows->Count() && FSelStartCol >= 0 &&
        FSelStartCol < FRows->Get(FSelStartRow)->Count())
      if (TXNTableCellData* anchor = FRows->GetMainCell(FSelStartRow, FSelStartCol, ar, ac)) release_in(*anchor);
    if (TCustomXNData* chosen = XNData.GetChosenXNData(); chosen && chosen->State.Contains(xnstCompletelySelected))
      XNData.UnassignChosenXNData(chosen);
  } else if (!FMakingSelection && !FInplaceEditor && GetCellAt(X, Y, Row, Col)) {
    TXNTableCellData* cell = FRows->Cell(Row, Col);
    if (cell && InContent(*cell, P, X, Y)) release_in(*cell);
  }
  FMakingSelection = false;
}

bool TXNTableItemInfo::GetFeedbackRule(bool& Vertical, int& Pos) const {
  if (DRNo <= 0) return false;
  Vertical = FState.Contains(xntsVerticalDraggedRule);
  Pos = DRPos;
  return true;
}

void TXNTableItemInfo::SetHeight(int Row, int H, int Y) {
  const int m = FRows->Count(), n = FRows->GetColCount(), B = GetBordWidth(), CB = GetCellBordWidth();
  const int P = GetCellPadding();
  int h = Row < m - 1 ? H - 2 * P - (CB + FCellVSpacing / 2) : H - 2 * P - (B + FBorderVSpacing + CB + 1) / 2;
  const int y = Y - (H - h);
  h = std::max(h, 0);
  bool any = false;
  for (int c = 0; c < n; ++c) {
    const TXNTableCellData* cell = FRows->Cell(Row, c);
    if (cell && cell->FRowSpan == 1) {
      SetCellBestHeight(h, Row, c);
      any = true;
    }
  }
  // Cells spanning down into the row and ending in it.
  for (int c = 0; c < n; ++c) {
    if (FRows->Cell(Row, c)) continue;
    int mr, mc;
    TXNTableCellData* main = FRows->GetMainCell(Row, c, mr, mc);
    if (!main || mr == Row) continue;
    int nr, nc;
    if (Row < m - 1 && !FRows->Cell(Row + 1, c) && FRows->GetMainCell(Row + 1, c, nr, nc) == main) continue;
    SetCellBestHeight(any ? 0 : std::max(0, y - main->FTop), mr, mc);
  }
}

bool TXNTableItemInfo::IsPercentWidthColumn(int Col) const {
  const int n = FRows->GetColCount();
  for (int r = 0; r < FRows->Count(); ++r) {
    const TXNTableCellData* cell = FRows->Cell(r, Col);
    if (cell) {
      if (cell->FColSpan <= 1 && cell->FBestWidth < 0) return true;
      continue;
    }
    int mr, mc;
    const TXNTableCellData* main = FRows->GetMainCell(r, Col, mr, mc);
    if (!main || main->FBestWidth >= 0) continue;
    bool ends = Col == n - 1 || FRows->Cell(r, Col + 1);
    if (!ends) {
      int nr, nc;
      ends = FRows->GetMainCell(r, Col + 1, nr, nc) != main;
    }
    if (ends) return true;
  }
  return false;
}

void TXNTableItemInfo::SetColumnBestWidths(int Col, int Value, bool Spans,
                                           const std::function<int(const TXNTableCellData&)>& SpanValue) {
  const int n = FRows->GetColCount();
  bool any = false;
  for (int r = 0; r < FRows->Count(); ++r) {
    const TXNTableCellData* cell = FRows->Cell(r, Col);
    if (cell && cell->FColSpan == 1) {
      SetCellBestWidth(Value, r, Col);
      any = true;
    }
  }
  if (!Spans) return;
  // Cells spanning over the column from the left and ending in it.
  for (int r = 0; r < FRows->Count(); ++r) {
    if (FRows->Cell(r, Col)) continue;
    int mr, mc;
    TXNTableCellData* main = FRows->GetMainCell(r, Col, mr, mc);
    if (!main || mc == Col) continue;
    int nr, nc;
    if (Col < n - 1 && !FRows->Cell(r, Col + 1) && FRows->GetMainCell(r, Col + 1, nr, nc) == main) continue;
    SetCellBestWidth(any ? 0 : SpanValue(*main), mr, mc);
  }
}

void TXNTableItemInfo::SetWidth(int Col, int W, bool Decrement) {
  const int n = FRows->GetColCount(), B = GetBordWidth(), CB = GetCellBordWidth(), P = GetCellPadding();
  int d = W;
  if (Decrement) {
    const int x = Col < n - 1 ? Fmt.ColStarts[Col + 1] - CB - (FCellHSpacing + 1) / 2
                              : Fmt.FWidth - (B + FBorderHSpacing + CB + 1) / 2;
    d = x - Fmt.ColStarts[Col - 1] - W - CB - (FCellHSpacing + 1) / 2;
  }
  int e = Col < n - 1 ? d - 2 * P - (CB + FCellHSpacing / 2) : d - 2 * P - (B + FBorderHSpacing + CB + 1) / 2;
  if (e <= 0) e = 1;
  SetColumnBestWidths(Col, e, !Decrement, [&](const TXNTableCellData& main) {
    return std::max(1, main.FWidth + W - 2 * P - Fmt.ColWidths[Col]);
  });
}

void TXNTableItemInfo::SetPercentWidth(int Col, int W, int X) {
  const int n = FRows->GetColCount(), B = GetBordWidth(), CB = GetCellBordWidth();
  const int w2 = Col < n - 1 ? W - (CB + FCellHSpacing / 2) : W - (B + FBorderHSpacing + CB) / 2;
  const int x2 = X - (W - w2);
  const int room = std::max(Fmt.FWidth - GetHorzExtra(), 1);
  const int V = -w2 * 100 / room;
  SetColumnBestWidths(Col, V >= 0 ? -1 : V, true, [&](const TXNTableCellData& main) {
    const int V2 = (main.FLeft - x2) * 100 / room;
    return V2 >= 0 ? -1 : V2;
  });
}

}  // namespace lumen
