// The table's cells, rows and grid: structure, attributes and the links
// between them. The grid operations are in table_grid_ops.cc, the stored
// form in table_storage.cc.

#include "richtext/tools/table/grid.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "richtext/model/text_style.h"
#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/undo/list.h"

namespace lumen {

// --- Cell --------------------------------------------------------------------------

TXNTableCellData::TXNTableCellData(TXNTableRow* Row, int CssTabId, bool WithEmptyItem) : TXNItemFormattedData(Row) {
  // A new field style is a cleared one.
  field_tab_id_ = CssTabId;
  State = {};
  // Has to follow the assignment of the sheet tab, since FieldStyle builds its answer from it.
  if (WithEmptyItem) AddNL("", FieldStyle(), xnipsStart);
}

TXNTableCellData::~TXNTableCellData() {
  // The items go while the cell still knows where their markers are listed.
  Clear();
}

// Answers a copy, built from the two small fields when the cell has no whole style. Writing to the
// copy leaves the cell as it was; EditFieldStyle is the way to change it.
TXnFieldStyle TXNTableCellData::FieldStyle() const {
  if (field_style_) return *field_style_;
  TXnFieldStyle style;
  style.FStyleTabId = field_tab_id_;
  style.FStyleParaFormat = field_para_format_;
  return style;
}

// Makes the whole style on first use, seeded with the tab and paragraph format so that the answer
// of FieldStyle does not change by the switch. From then on FieldStyle reads the whole style and
// no longer the two small fields.
TXnFieldStyle& TXNTableCellData::EditFieldStyle() {
  if (!field_style_) {
    field_style_ = std::make_unique<TXnFieldStyle>();
    field_style_->FStyleTabId = field_tab_id_;
    field_style_->FStyleParaFormat = field_para_format_;
  }
  return *field_style_;
}

void TXNTableCellData::AssignFieldStyleFrom(const TXNTableCellData& Cell) {
  if (&Cell == this) return;
  field_tab_id_ = Cell.field_tab_id_;
  field_para_format_ = Cell.field_para_format_;
  if (Cell.field_style_)
    EditFieldStyle() = *Cell.field_style_;
  else
    field_style_.reset();
}

// Answers a reference, so the case without a whole style needs a string that outlives the call. A
// reference into the whole style ends when AssignFieldStyleFrom drops that style.
const std::string& TXNTableCellData::StyleClassName() const {
  static const std::string kNone;
  return field_style_ ? field_style_->FStyleClassName : kNone;
}

// The cast relies on FList holding nothing but a TXNTableRow, which the constructor, SetRow and
// the two undo moves keep up.
TXNTableRow* TXNTableCellData::GetRow() const { return static_cast<TXNTableRow*>(FList); }

void TXNTableCellData::SetRow(TXNTableRow* Row) { FList = Row; }

// Null in three cases: an undo record keeps the cell, the cell has no row, or its row has been
// taken out of the grid and has no FRows.
TXNTableItemInfo* TXNTableCellData::GetTable() const {
  if (ContainerUndoItem || !GetRow()) return nullptr;
  const TXNTableRows* rows = GetRow()->FRows;
  return rows ? rows->FTable : nullptr;
}

// The table may have an editor open over another cell, so the edited position is compared with
// this cell before the editor's document is answered.
TCustomXNFormattedData* TXNTableCellData::GetXNData() {
  if (TXNTableItemInfo* table = GetTable()) {
    int row = -1, col = -1;
    if (TXNTableInplaceEditor* editor = table->GetEditedCell(row, col)) {
      if (table->GetCells(row, col) == this) return &editor->EditData();
    }
  }
  return this;
}

bool TXNTableCellData::HasData(bool CheckStyles) {
  TCustomXNFormattedData* d = GetXNData();
  const int count = d->GetItemCount();
  if (count >= 2) return true;
  if (count == 0) return false;
  // Exactly one item is left to judge here. An item that is not text, such as a picture, counts as
  // data even though it has no text.
  const TCustomXNItemInfo* item = d->GetItem(0);
  if (!item->IsText() || !d->GetItemText(0).empty()) return true;
  if (!CheckStyles) return false;
  TXnFieldStyle cleared;
  cleared.Clear();
  return !item->FFieldStyle.IsSuchStyle(cleared);
}

// Looks at the document that holds the content now, so protected text typed in an open editor
// counts too. Without a style sheet there is no protection to find, and the answer is true.
bool TXNTableCellData::CanClear() {
  TCustomXNFormattedData* d = GetXNData();
  TXNRStyle* sheet = d->GetXNStyle();
  if (!sheet) return true;
  for (int i = 0; i < d->GetItemCount(); ++i) {
    const int style = d->GetItemStyle(i);
    // Style numbers outside the sheet are passed over, which also keeps the index into TextStyles
    // in range.
    if (style >= 0 && style < sheet->TextStyles.Count() &&
        sheet->TextStyles[style].Protection.Contains(xnprDeleteProtect))
      return false;
  }
  return true;
}

void TXNTableCellData::AssignAttributesFrom(const TXNTableCellData& Cell, bool IncludeSize, int DivColSpan,
                                            int DivRowSpan) {
  FColor = Cell.FColor;
  FBorderColor = Cell.FBorderColor;
  FBorderLightColor = Cell.FBorderLightColor;
  FVisibleBorders = Cell.FVisibleBorders;
  FVAlign = Cell.FVAlign;
  if (IncludeSize) {
    FBestWidth = DivColSpan != 0 ? Cell.FBestWidth / DivColSpan : Cell.FBestWidth;
    FBestHeight = DivRowSpan != 0 ? Cell.FBestHeight / DivRowSpan : Cell.FBestHeight;
  }
}

void TXNTableCellData::AssignSizeFrom(const TXNTableCellData& Cell) {
  FLeft = Cell.FLeft;
  FTop = Cell.FTop;
  FWidth = Cell.FWidth;
  FHeight = Cell.FHeight;
}

// Stores the colour in the cell and also hands it to an editor open over this cell, which would
// otherwise keep showing the old one.
void TXNTableCellData::SetColor(TColor Value) {
  FColor = Value;
  if (TXNTableItemInfo* table = GetTable()) {
    int row = -1, col = -1;
    if (TXNTableInplaceEditor* editor = table->GetEditedCell(row, col)) {
      if (table->GetCells(row, col) == this) editor->SetCellColor(Value);
    }
  }
}

namespace {

// One named integer property: the layout flags that GetPropertyFlags answers, and how to read and
// write it. Plain function pointers suffice because the lambdas capture nothing.
struct CellProperty {
  std::string_view Name;
  bool AffectSize;
  bool AffectWidth;
  int (*Get)(const TXNTableCellData&);
  void (*Set)(TXNTableCellData&, int);
};

// The number in the type must match the entries: too small does not compile, while too large adds
// entries with an empty name and null functions. The alignment setters drop everything above the
// low 7 bits, so 130 is stored as 2, which is xncMiddle for VAlign.
constexpr std::array<CellProperty, 10> kCellProperties{{
    {"BestWidth", true, true, [](const TXNTableCellData& c) { return c.FBestWidth; },
     [](TXNTableCellData& c, int v) { c.SetBestWidth(v); }},
    {"BestHeight", true, false, [](const TXNTableCellData& c) { return c.FBestHeight; },
     [](TXNTableCellData& c, int v) { c.SetBestHeight(v); }},
    {"Color", false, false, [](const TXNTableCellData& c) { return static_cast<int>(c.FColor); },
     [](TXNTableCellData& c, int v) { c.SetColor(v); }},
    {"BorderColor", false, false, [](const TXNTableCellData& c) { return static_cast<int>(c.FBorderColor); },
     [](TXNTableCellData& c, int v) { c.FBorderColor = v; }},
    {"BorderLightColor", false, false,
     [](const TXNTableCellData& c) { return static_cast<int>(c.FBorderLightColor); },
     [](TXNTableCellData& c, int v) { c.FBorderLightColor = v; }},
    {"VAlign", true, false, [](const TXNTableCellData& c) { return static_cast<int>(c.FVAlign); },
     [](TXNTableCellData& c, int v) { c.FVAlign = static_cast<TXNCellVAlign>(v & 0x7F); }},
    {"HAlign", true, false, [](const TXNTableCellData& c) { return static_cast<int>(c.FHAlign); },
     [](TXNTableCellData& c, int v) { c.FHAlign = static_cast<TXNCellHAlign>(v & 0x7F); }},
    {"NoWrap", true, true, [](const TXNTableCellData& c) { return static_cast<int>(c.FCellNoWrap); },
     [](TXNTableCellData& c, int v) { c.FCellNoWrap = v != 0; }},
    {"Header", true, true, [](const TXNTableCellData& c) { return static_cast<int>(c.FCellHeader); },
     [](TXNTableCellData& c, int v) { c.FCellHeader = v != 0; }},
    {"BgImageId", false, false, [](const TXNTableCellData& c) { return c.FBgImageId; },
     [](TXNTableCellData& c, int v) { c.SetBgImageId(v); }},
}};

// Names match by exact spelling and case. The throw here is what GetIntProperty, SetIntProperty
// and GetPropertyFlags give for an unknown name.
const CellProperty& FindCellProperty(std::string_view Name) {
  for (const CellProperty& p : kCellProperties)
    if (p.Name == Name) return p;
  throw EXnPropertyError("Property " + std::string(Name) + " does not exist");
}

}  // namespace

int TXNTableCellData::GetIntProperty(std::string_view Name) const { return FindCellProperty(Name).Get(*this); }

void TXNTableCellData::SetIntProperty(std::string_view Name, int Value) { FindCellProperty(Name).Set(*this, Value); }

void TXNTableCellData::GetPropertyFlags(std::string_view Name, bool& AffectSize, bool& AffectWidth) {
  const CellProperty& p = FindCellProperty(Name);
  AffectSize = p.AffectSize;
  AffectWidth = p.AffectWidth;
}

void TXNTableCellData::MovingToUndoList(TXNUndoInfo* Container) {
  // Markers leave the root's list while the cell still reaches it.
  for (int i = 0; i < GetItemCount(); ++i) GetItem(i)->MovingToUndoList(i, this, Container);
  State.Exclude(xnstCompletelySelected);
  // From here on GetTable and GetMarkers answer null, and ItemAction goes to the document that
  // owns the undo list. That is why the items are told first.
  ContainerUndoItem = Container;
  FList = nullptr;
}

// The reverse order of MovingToUndoList: the row comes back and the record is forgotten before the
// items are told, so that they can reach the table and its marker list through the cell.
void TXNTableCellData::MovingFromUndoList(TXNTableRow* Row) {
  FList = Row;
  ContainerUndoItem = nullptr;
  for (int i = 0; i < GetItemCount(); ++i) GetItem(i)->MovingFromUndoList(i, this);
}

// Both answers stay -1 when the cell is in no table, for instance while an undo record keeps it.
void TXNTableCellData::GetParentInfo(int& ParentItemNo, int& Location) const {
  ParentItemNo = -1;
  Location = -1;
  TXNTableItemInfo* table = GetTable();
  if (!table) return;
  table->Rows().ReadingOrder();  // brings FOrderIndex up to date
  ParentItemNo = table->GetMyItemNo();
  Location = FOrderIndex;
}

void TXNTableCellData::ItemAction(TXNItemAction Action, TCustomXNItemInfo* Item, std::string& Text,
                                  TCustomXNData* XNData) {
  // A kept cell has no row to go through, so the call takes the path over the record and its list.
  // If the record is in no list yet, or the list has no document, the call ends here.
  if (ContainerUndoItem) {
    if (ContainerUndoItem->FUndoList && ContainerUndoItem->FUndoList->FXNData)
      ContainerUndoItem->FUndoList->FXNData->ItemAction(Action, Item, Text, XNData);
    return;
  }
  if (TCustomXNData* parent = GetParentData()) parent->ItemAction(Action, Item, Text, XNData);
}


TXNMarkerList* TXNTableCellData::GetMarkers(bool AllowCreate) {
  if (ContainerUndoItem) return nullptr;
  TXNTableItemInfo* table = GetTable();
  // Belonging to a grid is not enough: the table must also be marked as inserted, a flag that
  // SetCellProperty turns off for the length of its change.
  if (!table || !table->GetState().Contains(xntsInserted)) return nullptr;
  TCustomXNData* parent = GetParentData();
  return parent ? parent->GetMarkers(AllowCreate) : nullptr;
}

// A cell in the grid answers its own options, one kept by an undo record those of the document
// owning the list. In both cases xnoClientTextWidth is taken out last, so neither source can bring
// it in.
TXNOptions TXNTableCellData::GetOptions() const {
  TXNOptions options = Options;
  if (ContainerUndoItem && ContainerUndoItem->FUndoList && ContainerUndoItem->FUndoList->FXNData)
    options = ContainerUndoItem->FUndoList->FXNData->GetOptions();
  options.Exclude(xnoClientTextWidth);
  return options;
}

// --- Row ---------------------------------------------------------------------------

TXNTableRow::TXNTableRow(TXNTableRows* Rows, int CssTabId) : TXNDataList(nullptr), FRows(Rows) {
  FFieldStyle.FStyleTabId = CssTabId;
}

TXNTableRow::~TXNTableRow() {
  // The cells' documents may still ask their row for the table.
  for (auto& slot : slots_) slot.reset();
}

TCustomXNData* TXNTableRow::GetParentXNData() const { return FRows ? FRows->FMainXNData : nullptr; }

void TXNTableRow::Changed() const {
  if (FRows) FRows->Changed();
}

namespace {
int RowCssTabId(const TXNTableRow& Row) { return Row.FFieldStyle.FStyleTabId; }
}  // namespace

TXNTableCellData* TXNTableRow::Add() { return Insert(Count()); }

// Index may equal Count(), which appends. It is not checked, so anything beyond that is the
// caller's mistake to avoid.
TXNTableCellData* TXNTableRow::Insert(int Index) {
  auto cell = std::make_unique<TXNTableCellData>(this, RowCssTabId(*this));
  TXNTableCellData* raw = cell.get();
  slots_.insert(slots_.begin() + Index, std::move(cell));
  Changed();
  return raw;
}

void TXNTableRow::InsertEmpty(int Index, int Count) {
  // Grown in place and turned into position: no list of nils is made on
  // the way (a read makes every row this way).
  const auto old = static_cast<std::ptrdiff_t>(slots_.size());
  slots_.resize(slots_.size() + static_cast<size_t>(Count));
  // With slots A, B and InsertEmpty(1, 2) the list grows to A, B, nil, nil; rotating from position
  // 1 with the old end, 2, as the new start gives A, nil, nil, B.
  std::rotate(slots_.begin() + Index, slots_.begin() + old, slots_.end());
  Changed();
}

void TXNTableRow::InsertPointer(int Index, std::unique_ptr<TXNTableCellData> Cell) {
  if (Cell) Cell->SetRow(this);
  slots_.insert(slots_.begin() + Index, std::move(Cell));
  Changed();
}

// After the swap the parameter holds the former cell, which goes back to the caller as its new
// owner. That cell still names this row until it is placed elsewhere, moved to an undo record or
// freed.
std::unique_ptr<TXNTableCellData> TXNTableRow::Put(int Index, std::unique_ptr<TXNTableCellData> Cell) {
  if (Cell) Cell->SetRow(this);
  std::swap(slots_[Index], Cell);
  Changed();
  return Cell;
}

// Removes the slot itself, so the cells to its right move one column left. To empty a slot and
// keep the row's length, Put a null cell.
std::unique_ptr<TXNTableCellData> TXNTableRow::Extract(int Index) {
  std::unique_ptr<TXNTableCellData> cell = std::move(slots_[Index]);
  slots_.erase(slots_.begin() + Index);
  Changed();
  return cell;
}

// --- Grid --------------------------------------------------------------------------

TXNTableRows::TXNTableRows(TXNTableItemInfo* Table) : FTable(Table) {}

// Members are destroyed in reverse order of declaration, so left to themselves the rows would go
// after order_. Here they go while the whole grid still stands.
TXNTableRows::~TXNTableRows() {
  for (auto& row : rows_) row.reset();
}

// Finds the main cell of a covered slot by going up from its row and, in a row, left to the
// nearest cell. With a 2x2 cell at (1,1), slot (2,2) first meets the cell at (2,0), whose column
// span of 1 does not reach; in row 1 it meets (1,1), where both distances are 1 and below the span
// of 2.
TXNTableCellData* TXNTableRows::GetMainCell(int Row, int Col, int& MRow, int& MCol) const {
  MRow = MCol = -1;
  if (Row < 0 || Row >= Count() || Col < 0 || Col >= rows_[Row]->Count()) return nullptr;
  if (TXNTableCellData* own = Cell(Row, Col)) {
    MRow = Row;
    MCol = Col;
    return own;
  }
  for (int r = Row; r >= 0; --r) {
    // Starts at the last slot when the row is shorter than Col. An empty row gives -1, which is
    // caught below before a slot is read.
    int c = std::min(Col, rows_[r]->Count() - 1);
    while (c > 0 && !Cell(r, c)) --c;
    TXNTableCellData* cell = c >= 0 ? Cell(r, c) : nullptr;
    // The nearest cell is the one candidate of this row: a cell further left that covered Col
    // would also cover the slot where this one sits.
    if (cell && Col - c < cell->FColSpan && Row - r < cell->FRowSpan) {
      MRow = r;
      MCol = c;
      return cell;
    }
  }
  return nullptr;
}

// Searches slot by slot. Cell must not be null, because a covered slot holds null and would match.
void TXNTableRows::GetCellPosition(const TXNTableCellData* Cell, int& Row, int& Col) const {
  for (int r = 0; r < Count(); ++r) {
    for (int c = 0; c < rows_[r]->Count(); ++c) {
      if (rows_[r]->Get(c) == Cell) {
        Row = r;
        Col = c;
        return;
      }
    }
  }
  Row = Col = -1;
}

// Built on demand and kept until Changed is called. The walk also numbers the cells: in a 2x2 grid
// whose top row is merged, the top cell gets 0 and the lower two get 1 and 2. Code that reads
// FOrderIndex calls this first, as GetParentInfo does, and code that alters slots must call
// Changed.
const std::vector<TXNTableCellData*>& TXNTableRows::ReadingOrder() const {
  if (order_valid_) return order_;
  order_.clear();
  // At most one cell per slot: the list grows no more than once.
  order_.reserve(rows_.size() * static_cast<size_t>(GetColCount()));
  for (const auto& row : rows_) {
    for (int c = 0; c < row->Count(); ++c) {
      if (TXNTableCellData* cell = row->Get(c)) {
        cell->FOrderIndex = static_cast<int>(order_.size());
        order_.push_back(cell);
      }
    }
  }
  order_valid_ = true;
  return order_;
}

std::unique_ptr<TXNTableCellData> TXNTableRows::NewCell(TXNTableRow* Row) const {
  return std::make_unique<TXNTableCellData>(Row, Row->FFieldStyle.FStyleTabId);
}

void TXNTableRows::Reset(int nRows, int nCols) {
  rows_.clear();
  for (int r = 0; r < nRows; ++r) Add(nCols);
  Changed();
}

// Until the slots are filled the grid breaks the rule that a nil slot has a main cell, and
// GetMainCell answers null for them.
void TXNTableRows::ResetEmpty(int nRows, int nCols) {
  rows_.clear();
  // A grid that belongs to no document uses sheet tab 0 for its rows, here as in Insert.
  const int css = FMainXNData ? FMainXNData->FCurrentCssTabId : 0;
  rows_.reserve(static_cast<size_t>(nRows));
  for (int r = 0; r < nRows; ++r) {
    auto row = std::make_unique<TXNTableRow>(this, css);
    row->InsertEmpty(0, nCols);
    rows_.push_back(std::move(row));
  }
  Changed();
}

TXNTableRow* TXNTableRows::Add(int nCols) { return Insert(Count(), nCols); }

TXNTableRow* TXNTableRows::Insert(int Index, int nCols) {
  auto row = std::make_unique<TXNTableRow>(this, FMainXNData ? FMainXNData->FCurrentCssTabId : 0);
  // The row is filled before it joins the grid, so an exception while cells are made frees the row
  // and leaves the other rows as they were.
  for (int c = 0; c < nCols; ++c) row->Add();
  TXNTableRow* raw = row.get();
  rows_.insert(rows_.begin() + Index, std::move(row));
  Changed();
  return raw;
}

// Takes over a row, cells included, and ties it to this grid. Row must not be null. Its slot count
// is not adjusted, so it has to match the grid's columns already.
void TXNTableRows::InsertPointer(int Index, std::unique_ptr<TXNTableRow> Row) {
  Row->FRows = this;
  rows_.insert(rows_.begin() + Index, std::move(Row));
  Changed();
}

std::unique_ptr<TXNTableRow> TXNTableRows::Extract(int Index) {
  std::unique_ptr<TXNTableRow> row = std::move(rows_[Index]);
  rows_.erase(rows_.begin() + Index);
  // Without FRows the row's cells find no table and no parent document, and the row's own changes
  // no longer mark this grid's reading order stale. InsertPointer sets the link again.
  row->FRows = nullptr;
  Changed();
  return row;
}

}  // namespace lumen
