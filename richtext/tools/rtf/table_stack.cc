/*
 * Turns the reader's table events into finished tables, with the innermost one on top. A row's
 * content gathers in the top grid's scratch cells, its end assigns them to the grid, and the
 * table's end has the host place it in the document or the enclosing cell. CurRow and CurCol
 * belong to the top table; the outer position waits in ParentRow and ParentCol. Cell, row and
 * table ends do nothing when no table is open.
 */
#include "richtext/tools/rtf/table_stack.h"

#include <utility>

namespace lumen {

void TXnRtfTableStack::ReaderTable(TXNRTFReader& Sender, TXNRTFTableEventKind WhatHappens) {
  switch (WhatHappens) {
    case xnf_tbl_TableStart: TableStart(); break;
    case xnf_tbl_CellEnd: CellEnd(); break;
    case xnf_tbl_RowEnd: RowEnd(Sender.RTFState().GetRowProps()); break;
    case xnf_tbl_TableEnd: TableEnd(); break;
  }
}

void TXnRtfTableStack::TableStart() {
  auto info = std::make_unique<TXnTableInfo>(host_.NewTable(), ppt_);
  info->ParentRow = CurRow;
  info->ParentCol = CurCol;
  CurRow = CurCol = 0;
  TXnRtfTableGrid& grid = info->Grid();
  grid.ResetScratch();
  host_.ReceiveIn(&grid, 0);
  stack_.push_back(std::move(info));
}

void TXnRtfTableStack::CellEnd() {
  if (stack_.empty()) return;
  TXnTableInfo& info = *stack_.back();
  TXnRtfTableGrid& grid = info.Grid();
  info.RowFinished = false;
  if (CurCol < grid.ScratchCount() && grid.ScratchIsEmpty(CurCol)) grid.AddScratchEmptyPara(CurCol);
  // After the first cell CurCol goes from 0 to 1, and scratch cell 1 must exist before items are
  // sent there.
  ++CurCol;
  while (grid.ScratchCount() <= CurCol) grid.AddScratchCell();
  host_.ReceiveIn(&grid, CurCol);
}

void TXnRtfTableStack::RowEnd(const TXNRTFRowProperties& Row) {
  if (stack_.empty()) return;
  TXnTableInfo& info = *stack_.back();
  TXnRtfTableGrid& grid = info.Grid();
  // The row is assigned before ResetScratch below, which would otherwise drop its content.
  info.AssignRow(CurRow, Row);
  info.RowFinished = true;
  ++CurRow;
  CurCol = 0;
  grid.ResetScratch();
  host_.ReceiveIn(&grid, 0);
}

void TXnRtfTableStack::TextArrived() {
  if (!stack_.empty()) stack_.back()->RowFinished = false;
}

void TXnRtfTableStack::TableEnd() {
  if (stack_.empty()) return;
  std::unique_ptr<TXnTableInfo> info = std::move(stack_.back());
  stack_.pop_back();
  info->Finalize(xnrgNegativeSpacing, false, false);
  // The table goes where its start was: the document, or the enclosing
  // table's cell being read.
  CurRow = info->ParentRow;
  CurCol = info->ParentCol;
  // Items are redirected before anything is placed, because the host places where items go now;
  // info keeps the grid alive until the unfinished row has been moved too.
  host_.ReceiveIn(stack_.empty() ? nullptr : &stack_.back()->Grid(), CurCol);
  info->DeleteSurplusColumns();
  TXnRtfTableGrid& grid = info->Grid();
  // A table without cells is left out.
  if (grid.RowCount() > 0 && grid.ColCount() > 0) host_.PlaceTable(grid);
  // A row that never ended keeps its text, after the table.
  if (!info->RowFinished) host_.PlaceScratch(grid, 0);
}

}  // namespace lumen
