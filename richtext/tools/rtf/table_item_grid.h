#pragma once

// The RTF table import's grid over a real table item: the rows and merges
// go to the item's grid as they are made, the looks wait beside it until
// the table is taken and are then written onto the table and its cells.
// The scratch row is a one-row table of cell documents, one per RTF cell of
// the row being read. No Qt.

#include <memory>
#include <string>
#include <unordered_map>

#include "richtext/tools/rtf/table_info.h"
#include "richtext/tools/table/item.h"

namespace lumen {

class TCustomXNData;
class TCustomXNItemInfo;

class TXnRtfItemGrid : public TXnRtfTableGrid {
 public:
  // A table of 0 rows and 0 columns and a scratch row for XNData, the
  // document that receives items when the table starts.
  explicit TXnRtfItemGrid(TCustomXNData* XNData);
  ~TXnRtfItemGrid() override;

  int RowCount() const override;
  int ColCount() const override { return cols_; }
  void AddRow() override;
  void InsertCols(int Col, int Count) override;
  void DeleteCols(int Col, int Count) override;
  bool IsMainCell(int Row, int Col) const override;
  void GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const override;
  void GetSpan(int Row, int Col, int& RowSpan, int& ColSpan) const override;
  void MergeCells(int Row, int Col, int RowSpan, int ColSpan) override;
  TXnRtfCellLook& Cell(int Row, int Col) override;
  bool CellIsEmpty(int Row, int Col) const override;
  void EmptyCell(int Row, int Col) override;
  void AddEmptyPara(int Row, int Col) override;
  TXnRtfTableLook& Table() override { return look_; }
  int ScratchCount() const override;
  void TakeScratch(int Index, int Row, int Col) override;
  void AddScratchCell() override;
  void ResetScratch() override;
  bool ScratchIsEmpty(int Index) const override;
  void AddScratchEmptyPara(int Index) override;

  // The document that scratch cell Index is.
  TCustomXNData& ScratchCell(int Index) const;
  // Takes item ItemNo of scratch cell Index out, with its text.
  std::unique_ptr<TCustomXNItemInfo> TakeScratchItem(int Index, int ItemNo, std::string& Text);
  // The table with the looks written onto it; the grid keeps its scratch
  // row and has no table afterwards.
  std::unique_ptr<TXNTableItemInfo> TakeItem();

 private:
  class ScratchCellData;
  TXNTableCellData* At(int Row, int Col) const;
  TXNTableCellData* MainAt(int Row, int Col) const;
  void ApplyLooks();
  // Forgets the looks of cells that left the grid (their addresses may be
  // reused by new cells).
  void ForgetGoneCells();
  ScratchCellData* NewScratchCell();

  std::unique_ptr<TXNTableItemInfo> table_;
  std::unique_ptr<TXNTableItemInfo> scratch_;
  int cols_ = 0;
  TXnRtfTableLook look_;
  std::unordered_map<const TXNTableCellData*, TXnRtfCellLook> looks_;
};

}  // namespace lumen
