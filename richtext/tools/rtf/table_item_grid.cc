/*
 * Carries out the grid operations on a real table item, with a second one-row item as the scratch
 * row for incoming content. A covered position is a null cell pointer, which is how main cells are
 * told apart. Looks are kept aside in a map keyed by cell pointer, so an operation that removes
 * cells must also drop their entries. TakeItem writes the looks into the item and gives it away,
 * which ends the use of the table side.
 */
#include "richtext/tools/rtf/table_item_grid.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "richtext/model/xn_data.h"

namespace lumen {

// A scratch cell hands its items out one by one: an unfinished row's text
// goes where the table went, item after item.
class TXnRtfItemGrid::ScratchCellData : public TXNTableCellData {
 public:
  ScratchCellData(TXNTableRow* Row, int CssTabId) : TXNTableCellData(Row, CssTabId, false) {}
  using TCustomXNData::ExtractItem;
};

namespace {

TXNTableBorderStyle ItemBorderStyle(TXnRtfTableBorderStyle Style) {
  switch (Style) {
    case xnrtbRaisedColor: return xntbRaisedColor;
    case xnrtbLoweredColor: return xntbLoweredColor;
    case xnrtbColor: return xntbColor;
  }
  return xntbColor;
}

TXNCellVAlign ItemVAlign(TXnRtfCellVAlign Align) {
  switch (Align) {
    case xnrcvTop: return xncTop;
    case xnrcvMiddle: return xncMiddle;
    case xnrcvBottom: return xncBottom;
  }
  return xncTop;
}

// Tables moved between cell documents follow the cell they now lie in.
void AdoptTables(TCustomXNData& Cell, int FirstItemNo) {
  // Only items from FirstItemNo on are checked, and only at the top level; a table nested deeper
  // still lies in its own inner cell.
  for (int i = FirstItemNo; i < Cell.GetItemCount(); ++i)
    if (auto* table = dynamic_cast<TXNTableItemInfo*>(Cell.GetItem(i))) table->Rows().FMainXNData = &Cell;
}

}  // namespace

TXnRtfItemGrid::TXnRtfItemGrid(TCustomXNData* XNData)
    : table_(TXNTableItemInfo::CreateEx(0, 0, XNData)), scratch_(TXNTableItemInfo::CreateEx(1, 0, XNData)) {
  // The scratch item is created with a row but no cells; this gives it the first one.
  ResetScratch();
}

TXnRtfItemGrid::~TXnRtfItemGrid() = default;

TXNTableCellData* TXnRtfItemGrid::At(int Row, int Col) const { return table_->Rows().Cell(Row, Col); }

// Also accepts a covered position and returns the cell that covers it, whereas At returns null
// there.
TXNTableCellData* TXnRtfItemGrid::MainAt(int Row, int Col) const {
  int mr = -1, mc = -1;
  return table_->Rows().GetMainCell(Row, Col, mr, mc);
}

int TXnRtfItemGrid::RowCount() const { return table_->Rows().Count(); }

// The new row takes its width from cols_, which holds the column count even while the table has no
// rows.
void TXnRtfItemGrid::AddRow() { table_->Rows().Add(cols_); }

void TXnRtfItemGrid::InsertCols(int Col, int Count) {
  if (Count <= 0) return;
  // The grid's own insertion grows a merged cell that spans Col over the
  // new columns and gives every other row new cells.
  if (RowCount() > 0) table_->Rows().InsertCols(Col, Count, -1, false);
  cols_ += Count;
}

// With rows present the count is read back from the table after the deletion, and looks of deleted
// cells are dropped so that no entry keeps a dead pointer as its key.
void TXnRtfItemGrid::DeleteCols(int Col, int Count) {
  if (Count <= 0 || RowCount() == 0) {
    cols_ -= std::max(Count, 0);
    return;
  }
  table_->Rows().DeleteCols(Col, Count, false);
  cols_ = table_->Rows().GetColCount();
  ForgetGoneCells();
}

bool TXnRtfItemGrid::IsMainCell(int Row, int Col) const { return At(Row, Col) != nullptr; }

void TXnRtfItemGrid::GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const {
  table_->Rows().GetMainCell(Row, Col, MainRow, MainCol);
}

void TXnRtfItemGrid::GetSpan(int Row, int Col, int& RowSpan, int& ColSpan) const {
  const TXNTableCellData* main = MainAt(Row, Col);
  RowSpan = main ? main->FRowSpan : 1;
  ColSpan = main ? main->FColSpan : 1;
}

// A merge over columns 1 and 2 that meets an existing merge of columns 0 and 1 takes the old one
// apart first, because its main column 0 lies outside the rectangle. Merges wholly inside are left
// for the table to absorb.
void TXnRtfItemGrid::MergeCells(int Row, int Col, int RowSpan, int ColSpan) {
  TXNTableRows& rows = table_->Rows();
  // Merges reaching out of the rectangle come apart first, so that the
  // grid takes the rectangle as asked.
  for (int r = Row; r < Row + RowSpan; ++r)
    for (int c = Col; c < Col + ColSpan; ++c) {
      int mr = -1, mc = -1;
      const TXNTableCellData* main = rows.GetMainCell(r, c, mr, mc);
      if (!main) continue;
      if (mr < Row || mc < Col || mr + main->FRowSpan > Row + RowSpan || mc + main->FColSpan > Col + ColSpan)
        rows.UnmergeCell(mr, mc, true, true);
    }
  // Must run before the merge: afterwards At gives null for the covered positions, and their
  // entries could no longer be found by position.
  for (int r = Row; r < Row + RowSpan; ++r)
    for (int c = Col; c < Col + ColSpan; ++c)
      if ((r != Row || c != Col) && At(r, c)) looks_.erase(At(r, c));
  // The table takes the column span before the row span, the reverse of this method's order.
  rows.MergeCells(Row, Col, ColSpan, RowSpan, true, false);
  // Starts at item 0, since content of the covered cells has joined this one and may have brought
  // tables along.
  AdoptTables(*At(Row, Col), 0);
}

// The first access creates an entry with default settings. The position must be a main cell, or
// the entry would be filed under a null key.
TXnRtfCellLook& TXnRtfItemGrid::Cell(int Row, int Col) { return looks_[At(Row, Col)]; }

bool TXnRtfItemGrid::CellIsEmpty(int Row, int Col) const { return At(Row, Col)->GetItemCount() == 0; }

void TXnRtfItemGrid::EmptyCell(int Row, int Col) { At(Row, Col)->Clear(); }

void TXnRtfItemGrid::AddEmptyPara(int Row, int Col) {
  TXNTableCellData* cell = At(Row, Col);
  cell->AddNL("", cell->FieldStyle(), xnipsStart);
}

int TXnRtfItemGrid::ScratchCount() const { return scratch_->Rows().Get(0)->Count(); }

TCustomXNData& TXnRtfItemGrid::ScratchCell(int Index) const { return *scratch_->Rows().Cell(0, Index); }

// Appends to what the cell already holds, so callers empty it first when they want only the
// scratch content. Only the items added here are checked for tables.
void TXnRtfItemGrid::TakeScratch(int Index, int Row, int Col) {
  TXNTableCellData* cell = At(Row, Col);
  const int first = cell->GetItemCount();
  cell->DrainFrom(&ScratchCell(Index));
  AdoptTables(*cell, first);
}

// The row owns the cell; the returned pointer is only borrowed and ends with the next
// ResetScratch.
TXnRtfItemGrid::ScratchCellData* TXnRtfItemGrid::NewScratchCell() {
  TXNTableRow* row = scratch_->Rows().Get(0);
  auto cell = std::make_unique<ScratchCellData>(row, row->FFieldStyle.FStyleTabId);
  ScratchCellData* raw = cell.get();
  row->InsertPointer(row->Count(), std::move(cell));
  return raw;
}

void TXnRtfItemGrid::AddScratchCell() { NewScratchCell(); }

void TXnRtfItemGrid::ResetScratch() {
  scratch_->Rows().Reset(1, 0);
  NewScratchCell();
}

bool TXnRtfItemGrid::ScratchIsEmpty(int Index) const { return ScratchCell(Index).GetItemCount() == 0; }

void TXnRtfItemGrid::AddScratchEmptyPara(int Index) {
  auto* cell = static_cast<TXNTableCellData*>(&ScratchCell(Index));
  cell->AddNL("", cell->FieldStyle(), xnipsStart);
}

std::unique_ptr<TCustomXNItemInfo> TXnRtfItemGrid::TakeScratchItem(int Index, int ItemNo, std::string& Text) {
  // The cast holds because scratch cells are created through NewScratchCell, which makes them
  // ScratchCellData.
  return static_cast<ScratchCellData&>(ScratchCell(Index)).ExtractItem(ItemNo, Text);
}

// Stored pointers are only compared with those of the present cells, never followed, so entries of
// deleted cells can be handled here.
void TXnRtfItemGrid::ForgetGoneCells() {
  std::unordered_set<const TXNTableCellData*> present;
  for (const TXNTableCellData* cell : table_->Rows().ReadingOrder()) present.insert(cell);
  for (auto it = looks_.begin(); it != looks_.end();)
    it = present.count(it->first) ? std::next(it) : looks_.erase(it);
}

void TXnRtfItemGrid::ApplyLooks() {
  TXNTableItemInfo& t = *table_;
  t.FColor = look_.Color;
  t.FBorderStyle = ItemBorderStyle(look_.BorderStyle);
  t.FCellBorderStyle = ItemBorderStyle(look_.CellBorderStyle);
  t.FBorderColor = look_.BorderColor;
  t.FBorderLightColor = look_.BorderLightColor;
  t.FCellBorderColor = look_.CellBorderColor;
  t.FCellBorderLightColor = look_.CellBorderLightColor;
  t.FHeadingRowCount = look_.HeadingRowCount;
  t.FCellPadding = look_.CellPadding;
  t.FCellVSpacing = look_.CellVSpacing;
  t.FCellHSpacing = look_.CellHSpacing;
  t.FBorderVSpacing = look_.BorderVSpacing;
  t.FBorderHSpacing = look_.BorderHSpacing;
  // The stored form and the HTML keep one spacing: the horizontal one,
  // glued cells (-1) touching.
  t.FCellSpacing = std::max(look_.CellHSpacing, 0);
  t.FBestWidth = look_.BestWidth;
  t.FBorderWidth = look_.BorderWidth;
  t.FCellBorderWidth = look_.CellBorderWidth;
  if (look_.HideGridLines) t.FOptions.Include(xntoHideGridLines);
  for (TXNTableCellData* cell : t.Rows().ReadingOrder()) {
    // A cell whose look was never asked for gets the defaults here, with all four borders visible.
    const TXnRtfCellLook& look = looks_[cell];
    cell->FColor = look.Color;
    cell->FBestHeight = look.BestHeight;
    cell->FBestWidth = look.BestWidth;
    const auto& v = look.VisibleBorders;
    cell->FVisibleBorders.SetValues(v[rtf_side_Left], v[rtf_side_Top], v[rtf_side_Right], v[rtf_side_Bottom]);
    cell->FBorderColor = look.BorderColor;
    cell->FBorderLightColor = look.BorderLightColor;
    cell->FVAlign = ItemVAlign(look.VAlign);
  }
}

// The looks must be applied while the item is still held. Afterwards table_ is null, so methods
// that reach the table must not be called; the scratch row stays usable.
std::unique_ptr<TXNTableItemInfo> TXnRtfItemGrid::TakeItem() {
  ApplyLooks();
  looks_.clear();
  cols_ = 0;
  return std::move(table_);
}

}  // namespace lumen
