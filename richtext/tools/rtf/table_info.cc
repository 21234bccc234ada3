/*
 * Fits rows with differing cell boundaries into one grid while keeping HRules sorted. AssignRow
 * adds a grid row, adds the row's measures to running sums, then hands the cells to FirstRow,
 * which creates the rules, or LaterRow, which finds, splits or appends them. Rule index i is also
 * the index of the column that starts there, so rules and columns must be inserted together. The
 * grid holds at least one column more than the rules bound. Finalize turns the sums into averages
 * and pixels, so it belongs after the last row.
 */
#include "richtext/tools/rtf/table_info.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "richtext/tools/rtf/closest_styles.h"

namespace lumen {

namespace {

constexpr TXNRTFSide kSides[] = {rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom};

TColor SideColor(const TXNRTFParaBorder& Border, TXNRTFSide Side) {
  return Border.HasSide(Side) ? Border.Side(Side)->FColor : clNone;
}

// A border's two colours: the left side's (else the top's) and the right
// side's (else the bottom's).
std::pair<TColor, TColor> BorderColors(const TXNRTFParaBorder& Border) {
  TColor first = SideColor(Border, rtf_side_Left);
  if (first == clNone) first = SideColor(Border, rtf_side_Top);
  TColor second = SideColor(Border, rtf_side_Right);
  if (second == clNone) second = SideColor(Border, rtf_side_Bottom);
  return {first, second};
}

}  // namespace

TXnTableInfo::TXnTableInfo(std::unique_ptr<TXnRtfTableGrid> Grid, double Ppt) : table_(std::move(Grid)), ppt_(Ppt) {}

// With rules 0, 100, 200, a Tw of 101 stops at index 2, is too far from 200, but is 1 from 100 and
// gives 1. A Tw of 150 gives -3, which callers turn back into insertion index 2 with -1 - (-3).
// The offset of one keeps "insert at 0" distinct from "found at 0".
int TXnTableInfo::FindRule(int Tw) const {
  const auto at = std::lower_bound(HRules.begin(), HRules.end(), Tw);
  const int i = static_cast<int>(at - HRules.begin());
  if (i < static_cast<int>(HRules.size()) && HRules[static_cast<size_t>(i)] - Tw <= XN_TableGridEps) return i;
  if (i > 0 && Tw - HRules[static_cast<size_t>(i - 1)] <= XN_TableGridEps) return i - 1;
  return -1 - i;
}

// Growing methods call this before they touch HRules or the grid, so a throw leaves the two in
// step.
void TXnTableInfo::CheckSize(long Rows, long Cols) {
  if (Cols > kXnRtfMaxTableCols + 2 || Rows * Cols > kXnRtfMaxTableCells)
    throw std::length_error("the pasted table is too large");
}

void TXnTableInfo::EnsureCols(int Count) {
  CheckSize(table_->RowCount(), Count);
  if (table_->ColCount() < Count) table_->InsertCols(table_->ColCount(), Count - table_->ColCount());
}

// Clips the span to the grid and skips a merge that already has the wanted shape, so callers may
// ask for the same merge repeatedly.
void TXnTableInfo::MergeOver(int Row, int Col, int RowSpan, int ColSpan) {
  RowSpan = std::min(RowSpan, table_->RowCount() - Row);
  ColSpan = std::min(ColSpan, table_->ColCount() - Col);
  if (RowSpan < 1 || ColSpan < 1) return;
  int rs = 0, cs = 0;
  table_->GetSpan(Row, Col, rs, cs);
  if (rs == RowSpan && cs == ColSpan) return;
  table_->MergeCells(Row, Col, RowSpan, ColSpan);
}

// Covered cells are left alone, since they have no look or content of their own. The empty
// paragraph keeps the hidden cell from being left without any item.
void TXnTableInfo::Hide(int Row, int Col) {
  if (!table_->IsMainCell(Row, Col)) return;
  table_->Cell(Row, Col).VisibleBorders = {false, false, false, false};
  table_->EmptyCell(Row, Col);
  table_->AddEmptyPara(Row, Col);
}

// After SplitAt, each earlier cell that began at Col sits at Col + 1 with a new blank cell before
// it. The look is copied to the left cell first, because the merge keeps the left cell as main. A
// cell that already spanned the split has grown over it, so Col is covered there and is skipped.
// The last row is left out because LaterRow is still placing its cells.
void TXnTableInfo::MergeBack(int Col) {
  // Only a column holding earlier rows' cells needs them back whole.
  if (Col + 1 > static_cast<int>(HRules.size()) - 2) return;
  const int last = table_->RowCount() - 1;
  for (int r = 0; r < last; ++r)
    if (table_->IsMainCell(r, Col)) table_->EmptyCell(r, Col);
  for (int r = 0; r < last; ++r) {
    if (!table_->IsMainCell(r, Col) || !table_->IsMainCell(r, Col + 1)) continue;
    table_->Cell(r, Col) = table_->Cell(r, Col + 1);
    int rs = 0, cs = 0;
    table_->GetSpan(r, Col + 1, rs, cs);
    MergeOver(r, Col, rs, cs + 1);
  }
}

// Index must be at least 1 and below the number of rules. With rules 0, 100, 300, adding 200 gives
// Index 2: a column goes in before column 1, the old 100-300 cells move to column 2, and MergeBack
// joins columns 1 and 2 in the earlier rows.
void TXnTableInfo::SplitAt(int Index, int Tw, int R) {
  (void)R;
  CheckSize(table_->RowCount(), table_->ColCount() + 1);
  HRules.insert(HRules.begin() + Index, Tw);
  table_->InsertCols(Index - 1, 1);
  EnsureCols(static_cast<int>(HRules.size()));
  MergeBack(Index - 1);
}

// Without NewColumn the spare column becomes the real one. With rules 0, 100, 200 and three
// columns, appending 300 puts column 2 to use and EnsureCols adds column 3 as the next spare. The
// insertion must come before push_back, as it counts from the old last rule.
void TXnTableInfo::AppendRule(int Tw, bool NewColumn, int R) {
  CheckSize(table_->RowCount(), table_->ColCount() + 1);
  if (NewColumn) table_->InsertCols(static_cast<int>(HRules.size()) - 1, 1);
  HRules.push_back(Tw);
  EnsureCols(static_cast<int>(HRules.size()));
  const int col = static_cast<int>(HRules.size()) - 2;
  if (R > 0) {
    MergeOver(0, col, R, 1);
    Hide(0, col);
  }
}

// A and B are the rule indexes of the cell's left and right edges. They matter only for the width
// of a cell when no preferred width has been met so far.
void TXnTableInfo::SetCellProps(int Row, int Col, const TXNRTFCellProperties& Props, int A, int B,
                                int RowHeightTw) {
  TXnRtfCellLook& cell = table_->Cell(Row, Col);
  ++CellCount;
  cell.Color = Props.FColor;
  if (VellumSpecial)
    cell.BestHeight = Props.BestHeight;
  else if (RowHeightTw > 0)
    cell.BestHeight = XnRtfRound(RowHeightTw * ppt_);
  // Only sides that exist are counted, so Finalize averages the width of real borders and missing
  // ones do not thin it.
  for (TXNRTFSide s : kSides) {
    const bool has = Props.FBorder.HasSide(s);
    cell.VisibleBorders[s] = has;
    if (has) {
      CellBorderWidthTw += Props.FBorder.Side(s)->FWidthTw;
      ++CellBorderCount;
    }
  }
  const auto [first, second] = BorderColors(Props.FBorder);
  cell.BorderColor = first;
  cell.BorderLightColor = second;
  if (first != clNone && second != clNone && first != second) CellFlatBorder = false;
  if (VellumSpecial) {
    cell.BestWidth = Props.FBestWidth;
  } else {
    // The flag stays set for the rest of the table: from the first cell with a preferred width on,
    // a cell without one gets 0 instead of its rule distance. Negative widths are divided by 50 to
    // give a percentage, so -5000 becomes -100.
    Word2000 = Word2000 || Props.FBestWidth != 0;
    if (Word2000)
      cell.BestWidth = Props.FBestWidth > 0 ? XnRtfRound(Props.FBestWidth * ppt_) : Props.FBestWidth / 50;
    else
      cell.BestWidth = XnRtfRound((HRules[static_cast<size_t>(B)] - HRules[static_cast<size_t>(A)]) * ppt_);
  }
  cell.VAlign = Props.FVAlign == rtf_val_Bottom ? xnrcvBottom : Props.FVAlign == rtf_val_Center ? xnrcvMiddle : xnrcvTop;
}

void TXnTableInfo::AssignRow(int R, const TXNRTFRowProperties& Row) {
  // Checked for the row about to be added, before AddRow changes the grid.
  CheckSize(table_->RowCount() + 1, std::max(table_->ColCount(), table_->ScratchCount() + 1));
  table_->AddRow();
  EnsureCols(table_->ScratchCount() + 1);
  TXnRtfTableLook& look = table_->Table();
  // Each heading row sets the count to the rows so far, so the last heading row decides.
  if (Row.FHeading) look.HeadingRowCount = table_->RowCount();

  // Spacing and padding add up over the rows; Finalize averages them.
  if (Row.GetUseSpacing(rtf_side_Top)) {
    if (R > 0)
      VSpacingTw += Row.GetSpacingTw(rtf_side_Top);
    else
      VBorderSpacing1Tw = Row.GetSpacingTw(rtf_side_Top);
  }
  // Adds the previous row's bottom spacing, so it must run before the field is overwritten below.
  // Three rows with top 10 and bottom 20 add up to 60 over two gaps, 30 each, while the first top
  // and the last bottom give the outer 30.
  VSpacingTw += VBorderSpacing2Tw;
  UseHSpacing = UseHSpacing || Row.GetUseSpacing(rtf_side_Left) || Row.GetUseSpacing(rtf_side_Right);
  UseVSpacing = UseVSpacing || Row.GetUseSpacing(rtf_side_Top) || Row.GetUseSpacing(rtf_side_Bottom);
  if (Row.GetUseSpacing(rtf_side_Bottom)) VBorderSpacing2Tw = Row.GetSpacingTw(rtf_side_Bottom);
  for (TXNRTFSide s : {rtf_side_Left, rtf_side_Right}) {
    if (Row.GetUseSpacing(s)) {
      HSpacingTw += Row.GetSpacingTw(s);
    } else {
      // Without explicit spacing, the row's gap less the padding on that side stands in for it.
      HSpacingTw += Row.FGapHTw;
      if (Row.GetUsePadding(s)) HSpacingTw -= Row.GetPaddingTw(s);
    }
  }
  for (TXNRTFSide s : kSides) {
    if (Row.FBorder.HasSide(s)) {
      BorderWidthTw += Row.FBorder.Side(s)->FWidthTw;
      ++BorderCount;
    }
    if (Row.GetUsePadding(s)) CellPaddingTw += Row.GetPaddingTw(s);
    // Counts sides without padding as zero: a row with 100 on the left and right only averages 200
    // / 4 = 50.
    ++CellPaddingCount;
  }

  // A pixel width is never replaced by a percentage; the widest row wins.
  if (Row.VellumSpecial) {
    BestWidth = Row.FBestWidth;
    VellumSpecial = true;
  } else if ((BestWidth <= 0 && Row.FBestWidth < BestWidth) || (BestWidth >= 0 && Row.FBestWidth > BestWidth)) {
    // Percentages are negative, so the smaller number is the wider one: -5000 replaces -2500. Once
    // a percentage is held, a positive width does not replace it either.
    BestWidth = Row.FBestWidth;
  }

  const auto [first, second] = BorderColors(Row.FBorder);
  if (first != clNone) look.BorderLightColor = first;
  if (second != clNone) look.BorderColor = second;

  if (R == 0 || HRules.empty())
    FirstRow(Row);
  else
    LaterRow(R, Row);
  PrevColCount = table_->ColCount() - 1;
}

void TXnTableInfo::FirstRow(const TXNRTFRowProperties& Row) {
  const int R = table_->RowCount() - 1;
  // Left edge 0 with boundaries 100, 100 and 50 gives rules 0, 100, 102 and 104, since each step
  // must exceed XN_TableGridEps.
  HRules.assign(1, Row.FLeftTw);
  // Boundaries that do not move right would give cells no width: each
  // takes the least room that still keeps its own rule.
  for (int i = 0; i < Row.FCellProps.Count(); ++i)
    HRules.push_back(std::max(Row.FCellProps.Get(i).FRightBoundaryTw, HRules.back() + XN_TableGridEps + 1));
  EnsureCols(static_cast<int>(HRules.size()));
  for (int i = 0; i < Row.FCellProps.Count(); ++i) {
    const TXNRTFCellProperties& cell = Row.FCellProps.Get(i);
    // Looking up the main cell of the left neighbour makes a run of merged cells extend one and
    // the same cell, keeping its row span.
    if (cell.FHMerge == rtf_cm_Merged && i > 0) {
      int mr = 0, mc = 0, rs = 0, cs = 0;
      table_->GetMainCell(R, i - 1, mr, mc);
      table_->GetSpan(mr, mc, rs, cs);
      MergeOver(mr, mc, rs, i - mc + 1);
    }
    if (!table_->IsMainCell(R, i)) continue;
    SetCellProps(R, i, cell, i, i + 1, Row.FHeightTw);
    table_->EmptyCell(R, i);
    if (i < table_->ScratchCount()) table_->TakeScratch(i, R, i);
  }
}

// Returns the rule index at which the row's first cell starts. The columns left of it in row R
// become one hidden filler.
int TXnTableInfo::PlaceLeftEdge(int R, const TXNRTFRowProperties& Row) {
  const int L = Row.FLeftTw;
  const int found = FindRule(L);
  int k = found;
  if (found < 0) {
    const int at = -1 - found;
    if (at == static_cast<int>(HRules.size())) {
      // The row starts right of the table: a hidden filler on its left,
      // and the gap column hidden in the rows above.
      CheckSize(table_->RowCount(), table_->ColCount() + 2);
      HRules.push_back(L);
      k = at;
      // With rules 0 and 100 and a row starting at 300, k is 2: column 1 is the gap from 100 to
      // 300 and column 2 is ready for the row's first cell.
      table_->InsertCols(k - 1, 2);
      if (R > 0) {
        MergeOver(0, k - 1, R, 1);
        Hide(0, k - 1);
      }
      MergeOver(R, 0, 1, k);
      Hide(R, 0);
      table_->Cell(R, 0).BestWidth = XnRtfRound((HRules[static_cast<size_t>(k)] - HRules[0] - 2 * Row.FGapHTw) * ppt_);
      return k;
    }
    if (at == 0) {
      // The row starts left of the table: a new first column, hidden in
      // the rows above.
      CheckSize(table_->RowCount(), table_->ColCount() + 1);
      // Every rule and every column moves up by one together, so indexes still match. Row R starts
      // in the new column and needs no filler.
      HRules.insert(HRules.begin(), L);
      table_->InsertCols(0, 1);
      EnsureCols(static_cast<int>(HRules.size()));
      table_->EmptyCell(R, 0);
      table_->Cell(R, 0) = table_->Cell(R, 1);
      if (R > 0) {
        MergeOver(0, 0, R, 1);
        Hide(0, 0);
      }
      return 0;
    }
    SplitAt(at, L, R);
    k = at;
  }
  if (k > 0) {
    MergeOver(R, 0, 1, k);
    Hide(R, 0);
  }
  return k;
}

// start is both the rule index and the column of the next cell, and b is the rule where that cell
// ends, so each cell covers columns start to b - 1. R must be above 0, because a vertical merge
// looks at row R - 1.
void TXnTableInfo::LaterRow(int R, const TXNRTFRowProperties& Row) {
  int start = PlaceLeftEdge(R, Row);
  const int n = Row.FCellProps.Count();
  for (int i = 0; i < n; ++i) {
    const TXNRTFCellProperties& cell = Row.FCellProps.Get(i);
    int B = cell.FRightBoundaryTw;
    if (cell.FHMerge == rtf_cm_First) {
      // The first cell of a merge ends at the next rule, so the cells
      // merged into it keep the table's columns.
      const bool hasRule = start + 1 < static_cast<int>(HRules.size());
      const bool hasNext = i + 1 < n;
      const int nextCell = hasNext ? Row.FCellProps.Get(i + 1).FRightBoundaryTw : 0;
      if (hasRule)
        B = hasNext ? std::min(HRules[static_cast<size_t>(start + 1)], nextCell) : HRules[static_cast<size_t>(start + 1)];
      else if (hasNext)
        B = nextCell;
    }
    // Keeps the right edge far enough from the left one that FindRule cannot return start, so b is
    // greater than start and the cell covers at least one column.
    B = std::max(B, HRules[static_cast<size_t>(start)] + XN_TableGridEps + 1);
    int b = FindRule(B);
    if (b < 0) {
      const int at = -1 - b;
      if (at == static_cast<int>(HRules.size())) {
        AppendRule(B, start != static_cast<int>(HRules.size()) - 1, R);
        b = static_cast<int>(HRules.size()) - 1;
      } else {
        SplitAt(at, B, R);
        b = at;
      }
    }
    MergeOver(R, start, 1, b - start);
    // The cell on the left grows over this one, which then stops being a main cell and skips the
    // settings below.
    if (start > 0 && cell.FHMerge == rtf_cm_Merged) {
      int mr = 0, mc = 0;
      table_->GetMainCell(R, start - 1, mr, mc);
      MergeOver(mr, mc, R - mr + 1, b - mc);
    }
    // A main cell in row 1 met from row 3 gets a row span of 3 - 1 + 1 = 3. It keeps its own width
    // if that is larger.
    if (cell.FVMerge == rtf_cm_Merged) {
      int mr = 0, mc = 0, rs = 0, cs = 0;
      table_->GetMainCell(R - 1, start, mr, mc);
      table_->GetSpan(mr, mc, rs, cs);
      MergeOver(mr, mc, R - mr + 1, std::max(cs, b - mc));
    }
    if (table_->IsMainCell(R, start)) {
      SetCellProps(R, start, cell, start, b, Row.FHeightTw);
      table_->EmptyCell(R, start);
      if (i < table_->ScratchCount()) table_->TakeScratch(i, R, start);
    }
    start = b;
  }
  // Columns past the row's last cell, the spare included, are hidden one by one.
  for (int c = start; c < table_->ColCount(); ++c) Hide(R, c);
}

// Four rules bound three columns, so a grid of five loses two, starting at column 3.
void TXnTableInfo::DeleteSurplusColumns() {
  const int rules = static_cast<int>(HRules.size());
  const int surplus = table_->ColCount() - rules + 1;
  if (rules > 0 && surplus > 0) table_->DeleteCols(rules - 1, surplus);
}

// Call it once: cell widths are reduced in place, and a second call would take the padding off
// again.
void TXnTableInfo::Finalize(TXnRtfGlueMode Glue, bool HideGrid, bool ExplicitWidth) {
  TXnRtfTableLook& look = table_->Table();
  if (CellFlatBorder) look.CellBorderStyle = xnrtbColor;
  if (look.BorderColor == look.BorderLightColor) look.BorderStyle = xnrtbColor;
  const int padding = CellPaddingCount > 0 ? XnRtfRound(CellPaddingTw * ppt_ / CellPaddingCount) : 0;
  look.CellPadding = padding;

  const int rows = table_->RowCount(), cols = table_->ColCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (!table_->IsMainCell(r, c)) continue;
      TXnRtfCellLook& cell = table_->Cell(r, c);
      // The test leaves percentages alone, as they are negative, and keeps narrow cells from
      // reaching zero or below.
      if (!VellumSpecial && 2 * padding < cell.BestWidth) cell.BestWidth -= 2 * padding;
      if (table_->CellIsEmpty(r, c)) table_->AddEmptyPara(r, c);
    }

  // Cells that touch draw a shared border once.
  if (!UseVSpacing || (!UseHSpacing && Glue == xnrgNone)) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        if (!table_->IsMainCell(r, c)) continue;
        int mr = 0, mc = 0;
        // Reads only right and bottom flags and clears only left and top ones, so the visiting
        // order does not matter. A merged cell is compared with the neighbours of its top left
        // corner alone.
        if (!UseHSpacing && c > 0) {
          table_->GetMainCell(r, c - 1, mr, mc);
          if (table_->Cell(mr, mc).VisibleBorders[rtf_side_Right])
            table_->Cell(r, c).VisibleBorders[rtf_side_Left] = false;
        }
        if (!UseVSpacing && r > 0) {
          table_->GetMainCell(r - 1, c, mr, mc);
          if (table_->Cell(mr, mc).VisibleBorders[rtf_side_Bottom])
            table_->Cell(r, c).VisibleBorders[rtf_side_Top] = false;
        }
      }
  }

  if (UseVSpacing) {
    // A table of one row has no gap to average and would divide by zero.
    if (rows > 1) look.CellVSpacing = XnRtfRound(ppt_ * VSpacingTw / (rows - 1));
    look.BorderVSpacing = XnRtfRound(ppt_ * (VBorderSpacing1Tw + VBorderSpacing2Tw));
  } else {
    look.CellVSpacing = look.BorderVSpacing = Glue == xnrgNegativeSpacing ? -1 : 0;
  }
  if (UseHSpacing)
    look.CellHSpacing = rows > 0 ? XnRtfRound(ppt_ * HSpacingTw / rows) : 0;
  else
    look.CellHSpacing = Glue == xnrgNegativeSpacing ? -1 : 0;
  look.BorderHSpacing = look.CellHSpacing;

  if (VellumSpecial)
    look.BestWidth = BestWidth;
  else if (BestWidth > 0)
    look.BestWidth = BorderCount > 0 ? XnRtfRound(ppt_ * (BestWidth - static_cast<double>(BorderWidthTw) / BorderCount))
                                     : XnRtfRound(ppt_ * BestWidth);
  else if (BestWidth < 0)
    look.BestWidth = BestWidth / 50;
  else if (ExplicitWidth && !HRules.empty())
    look.BestWidth = XnRtfRound(ppt_ * (HRules.back() - HRules.front()));
  else
    look.BestWidth = 0;

  if (CellBorderCount > 0) look.CellBorderWidth = XnRtfRound(ppt_ * CellBorderWidthTw / CellBorderCount);
  if (BorderCount > 0) look.BorderWidth = XnRtfRound(ppt_ * BorderWidthTw / BorderCount);
  // Without spacing, a table border as wide as the cell borders is dropped, and the glued spacing
  // of -1 around it becomes 0.
  if (!UseHSpacing && !UseVSpacing && look.BorderWidth == look.CellBorderWidth)
    look.BorderWidth = look.BorderHSpacing = look.BorderVSpacing = 0;
  if (HideGrid) look.HideGridLines = true;
}

}  // namespace lumen
