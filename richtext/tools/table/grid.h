#pragma once

// The grid of a table item: rows of cell slots, each cell a document of its
// own. A merged cell covers a rectangle of slots; every other slot of that
// rectangle is nil and every nil slot is covered by exactly one cell, its
// main cell. Rows and cells are owned by the grid, or by the undo record
// that took them out of it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/layout/formatted_data.h"
#include "richtext/model/field_style.h"
#include "richtext/model/int_properties.h"
#include "richtext/model/para_style.h"

namespace lumen {

class TXNTableItemInfo;
class TXNTableRows;
class TXNTableRow;
class TXNUndoInfo;
class TXNUndoModifyItemProps;
class TXNUndoMerge;
class TXNUndoDeleteRows;
class TXNUndoDeleteCols;
class TCustomXNUndoWithCells;
class TXNUndoCellsClear;
class TXNUndoInsertTableRows;
class TXNUndoInsertTableCell;
class TXNUndoSpreadOverEmptyCells;
class TXNUndoFreeEmptyCell;
class TXNUndoInsertEmptyCell;
class TXNUndoCellSpitHorz;
class TXNUndoCellSpitVert;
class TXNUndoUnmerge;
class XnfElement;

// The ordinals are stored data.
enum TXNCellHAlign : uint8_t { xncLeft = 0, xncCenter, xncRight, xncHDefault };
enum TXNCellVAlign : uint8_t { xncVDefault = 0, xncTop, xncMiddle, xncBottom, xncVBaseline };

// A wanted length: 0 not set, above 0 pixels, below 0 a percentage of the
// available width (its magnitude).
using TXNHTMLLength = int32_t;

// One cell: a formatted sub-document with the cell's attributes. A cell is
// never without items (a new one holds one empty text item). It knows its
// row while it sits in a slot; while an undo record keeps it, it knows the
// record (ContainerUndoItem) and no row.
class TXNTableCellData : public TXNItemFormattedData, public TXNIntPropertyObject {
 public:
  // A cell for Row (null: placed later) whose field style takes CSS table
  // CssTabId, with one empty text item in that field style. The reader
  // asks for none: it fills the cell and adds the item only when the
  // stored cell held nothing.
  TXNTableCellData(TXNTableRow* Row, int CssTabId, bool WithEmptyItem = true);
  ~TXNTableCellData() override;

  TXNTableRow* GetRow() const;
  // Null while an undo record keeps the cell or it has no row.
  TXNTableItemInfo* GetTable() const;
  // The document that holds the cell's content now: the cell editor's
  // while this cell is edited, else the cell itself.
  TCustomXNFormattedData* GetXNData();
  // Two or more items: true; none: false; one: false when it is a text
  // item with empty text (with CheckStyles, only when its field style is
  // also a cleared one).
  bool HasData(bool CheckStyles);
  // False when a text item of the cell is in a delete-protected text style.
  bool CanClear();

  // Colour, border colours, visible borders and vertical alignment of Cell
  // (not the horizontal one); with IncludeSize also its best width div
  // DivColSpan and best height div DivRowSpan.
  void AssignAttributesFrom(const TXNTableCellData& Cell, bool IncludeSize, int DivColSpan, int DivRowSpan);
  // The layout box of Cell.
  void AssignSizeFrom(const TXNTableCellData& Cell);
  void SetBestWidth(TXNHTMLLength Value) { FBestWidth = Value; }
  void SetBestHeight(TXNHTMLLength Value) { FBestHeight = Value; }
  void SetBgImageId(int Value) { FBgImageId = Value; }
  // The cell editor over this cell takes the colour too.
  void SetColor(TColor Value);
  void SetVisibleBorders(const TXNBooleanRect& Value) { FVisibleBorders = Value; }

  // "BestWidth", "BestHeight", "Color", "BorderColor", "BorderLightColor",
  // "VAlign", "HAlign" (the alignments masked to 7 bits when set), "NoWrap",
  // "Header" (0 or 1) and "BgImageId".
  int GetIntProperty(std::string_view Name) const override;
  void SetIntProperty(std::string_view Name, int Value) override;
  // Whether a change of property Name needs the table's size or width
  // laid out again; EXnPropertyError for an unknown name.
  static void GetPropertyFlags(std::string_view Name, bool& AffectSize, bool& AffectWidth);

  // The cell leaves the grid for the undo record Container (its items are
  // told, it forgets its row), or comes back into Row.
  void MovingToUndoList(TXNUndoInfo* Container);
  void MovingFromUndoList(TXNTableRow* Row);
  void SetRow(TXNTableRow* Row);

  // --- Stored form ---
  // One "td" line: the attributes, then the content document's text.
  void SaveXNF(std::string& Stream);
  // Reads the attributes of Element (a "td" element's text, or nothing)
  // into this new cell, its field style on the style sheet tab CssTabId; RowSpan
  // and ColSpan receive the spans it asks for. Answers the element's data,
  // the cell's document, which LoadContent reads afterwards. TagEnd: where
  // the walk that found Element saw its tag end (its first ">"), npos when
  // it did not look.
  std::string_view ReadAttributes(std::string_view Element, size_t TagEnd, int CssTabId, int& RowSpan, int& ColSpan);
  // Loads Data as the cell's document, for the table's document XNData
  // and its style sheet Sheet, under the sheet's paragraph style ParaStyle
  // (the one of ParaAlign); a cell left without items gets its empty text
  // item back. NoLineEnds: Data is known to hold no CR LF. Items, when
  // given, are Data's item elements, found with the table's rows and cells
  // (Data then holds no CR LF): they are read without another walk.
  void LoadContent(std::string_view Data, std::optional<std::span<const std::string_view>> Items,
                   TCustomXNData* XNData, TXNRStyle* Sheet, int ParaStyle, bool NoLineEnds);
  // The paragraph alignment the cell's alignment gives.
  TXnHAlign ParaAlign() const;
  // The "td" or "th" element of the HTML export.
  std::string SaveToHTMLString();

  // --- The sub-document's answers to layout and the model ---
  // The content width: the box less the table's padding on both sides.
  int GetWidth() override;
  int GetHeight() override { return FHeight; }
  // The cell background is painted by the table.
  TColor GetColor() override { return clNone; }
  int GetAreaWidth() override { return GetWidth(); }
  // The content's top-left corner in the coordinates of the root document:
  // the table document's origin, the table's place in it, the cell's box
  // and padding (Ex: and the vertical alignment's shift).
  void GetOrigin(int& ALeft, int& ATop) override;
  void GetOriginEx(int& ALeft, int& ATop) override;
  // A document nested in the cell (a cell of a table inside it) becomes
  // the chosen one: the table chooses this cell first, which in an editor
  // opens the cell's editor and moves the nested table into its document;
  // the choice then goes to the document holding the cell's items.
  void AssignChosenXNData(TCustomXNData* XNData, TCustomXNItemInfo* Item) override;
  // An item of the cell took the focus: the table's focused cell follows.
  void AdjustFocus(int NewFocusedItemNo, TCustomXNData* TopLevelXNData, int TopLevelItemNo) override;
  // The content's minimum width at scale Sad (null: the screen), kept
  // until the content is said to have changed (MinWidthStale).
  int GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* Canvas);
  void MinWidthStale() { FMinWidth = -1; }
  // The content's laid-out height, at least the best height in pixels.
  int GetCellHeight() const { return FBestHeight > DocumentHeight ? FBestHeight : DocumentHeight; }
  // The table's item number, and the cell's place in reading order.
  void GetParentInfo(int& ParentItemNo, int& Location) const override;
  // Passed to the table's document (or to the document that owns the undo
  // list keeping the cell).
  void ItemAction(TXNItemAction Action, TCustomXNItemInfo* Item, std::string& Text,
                  TCustomXNData* XNData) override;
  // The root's list; none while an undo record keeps the cell or the table
  // is in no document.
  TXNMarkerList* GetMarkers(bool AllowCreate) override;
  TXNOptions GetOptions() const override;

  // Ordered by size, so that no padding lies between the fields.
  TXNUndoInfo* ContainerUndoItem = nullptr;  // the record keeping the cell; not owned
  TColor FColor = clNone;  // clNone: the table's
  int FBgImageId = 0;
  TXNHTMLLength FBestWidth = 0;
  TXNHTMLLength FBestHeight = 0;
  int FRowSpan = 1;
  int FColSpan = 1;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;  // layout box in the table, padding included
  TColor FBorderColor = clNone;              // clNone: the table's cell border colours
  TColor FBorderLightColor = clNone;
  int FOrderIndex = -1;  // place in reading order, kept by the grid
  int FMinWidth = -1;    // screen minimum width; -1: not measured
  TXNBooleanRect FVisibleBorders{true};
  TXNCellVAlign FVAlign = xncVDefault;
  TXNCellHAlign FHAlign = xncHDefault;
  bool FCellNoWrap = false;
  bool FCellHeader = false;

  // The cell's field style. Most cells never get more of one than the sheet
  // tab and the paragraph format, so a whole style is made only on the
  // first write; a grid of thousands of cells stays that much smaller.
  TXnFieldStyle FieldStyle() const;
  TXnFieldStyle& EditFieldStyle();
  void SetFieldStyle(const TXnFieldStyle& Value) { EditFieldStyle() = Value; }
  const std::string& StyleClassName() const;
  // Cell's field style, made here only when Cell has a whole one.
  void AssignFieldStyleFrom(const TXNTableCellData& Cell);

 private:
  std::unique_ptr<TXnFieldStyle> field_style_;  // null: only the two below
  int field_tab_id_ = 0;
  TXNParaFormat field_para_format_ = xnprfNone;
};

// One row: an ordered list of cell slots.
class TXNTableRow : public TXNDataList {
 public:
  TXNTableRow(TXNTableRows* Rows, int CssTabId);
  ~TXNTableRow() override;

  TCustomXNData* GetParentXNData() const override;
  int Count() const { return static_cast<int>(slots_.size()); }
  TXNTableCellData* Get(int Index) const { return slots_[Index].get(); }
  // A new cell appended or inserted at Index.
  TXNTableCellData* Add();
  TXNTableCellData* Insert(int Index);
  // Count nil slots at Index.
  void InsertEmpty(int Index, int Count = 1);
  // Cell (or nil) into a new slot at Index, or into slot Index in place of
  // what was there, which is handed back.
  void InsertPointer(int Index, std::unique_ptr<TXNTableCellData> Cell);
  std::unique_ptr<TXNTableCellData> Put(int Index, std::unique_ptr<TXNTableCellData> Cell);
  // Removes slot Index and hands its cell (or nil) back.
  std::unique_ptr<TXNTableCellData> Extract(int Index);

  void SaveXNF(std::string& Stream);
  // The attributes of this new row from Source ("tr" or an empty element).
  void ReadAttributes(const XnfElement& Source, TCustomXNData* XNData);

  TXNCellVAlign FVAlign = xncVDefault;
  TXNCellHAlign FHAlign = xncHDefault;  // stored only
  TXnFieldStyle FFieldStyle;
  std::string FAnchor;
  int FTemplateIndex = 0;
  TXNTableRows* FRows;  // null while an undo record keeps the row

 private:
  void Changed() const;
  std::vector<std::unique_ptr<TXNTableCellData>> slots_;
};

// The grid: the rows in order, with the grid-level operations. Every row has
// the same number of slots; the column count is that of row 0.
class TXNTableRows {
 public:
  explicit TXNTableRows(TXNTableItemInfo* Table);
  ~TXNTableRows();
  TXNTableRows(const TXNTableRows&) = delete;
  TXNTableRows& operator=(const TXNTableRows&) = delete;

  int Count() const { return static_cast<int>(rows_.size()); }
  TXNTableRow* Get(int Index) const { return rows_[Index].get(); }
  int GetColCount() const { return rows_.empty() ? 0 : rows_[0]->Count(); }
  bool Empty() const { return rows_.empty() || rows_[0]->Count() == 0; }
  // The slot's cell, nil for a covered slot; no range check.
  TXNTableCellData* Cell(int Row, int Col) const { return rows_[Row]->Get(Col); }
  // The cell covering slot (Row, Col), with its own row and column; null
  // (-1, -1) when none does.
  TXNTableCellData* GetMainCell(int Row, int Col, int& MRow, int& MCol) const;
  // -1, -1 when Cell is not in the grid.
  void GetCellPosition(const TXNTableCellData* Cell, int& Row, int& Col) const;
  // The cells in reading order (rows from the top, slots from the left).
  const std::vector<TXNTableCellData*>& ReadingOrder() const;

  // A fresh grid of nRows rows of nCols new cells.
  void Reset(int nRows, int nCols);
  TXNTableRow* Add(int nCols);
  TXNTableRow* Insert(int Index, int nCols);
  void InsertPointer(int Index, std::unique_ptr<TXNTableRow> Row);
  std::unique_ptr<TXNTableRow> Extract(int Index);
  // Nil slots only: the reader fills them.
  void ResetEmpty(int nRows, int nCols);
  // The reading order is stale.
  void Changed() const { order_valid_ = false; }

  // --- Grid operations (ItemNo is the table's item number for undo, -1
  // without undo) ---
  void InsertRows(int Index, int Count, int CopyIndex, bool DivideHeights);
  void InsertCols(int Index, int Count, int CopyIndex, bool DivideWidths);
  void DeleteRows(int Index, int Count, bool DecreaseHeight);
  void DeleteCols(int Index, int Count, bool DecreaseWidth);
  void MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC, bool ChangeBestWidth);
  bool CanMergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC) const;
  // Cuts the spans to the grid; true when there is something to merge.
  bool StartMergeCells(int TopRow, int LeftCol, int& ColSpan, int& RowSpan) const;
  void UnmergeCell(int Row, int Col, bool UnmergeRows, bool UnmergeCols);
  void UnmergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool UnmergeRows, bool UnmergeCols);
  // Each answers the number of columns (rows) added to the grid.
  int SplitCellVertically(int Row, int Col, int ColCount);
  int SplitCellHorizontally(int Row, int Col, int RowCount);
  int SplitCellsVertically(int TopRow, int LeftCol, int ColSpan, int RowSpan, int ColCount);
  int SplitCellsHorizontally(int TopRow, int LeftCol, int ColSpan, int RowSpan, int RowCount);
  // True when no slot of columns LeftCol..+ColSpan holds a cell in rows
  // TopRow..+RowSpan nor in rows TopRow2..+RowSpan2.
  bool IsEmptyRows(int TopRow, int LeftCol, int ColSpan, int RowSpan, int TopRow2, int RowSpan2) const;
  // The same for rows TopRow..+RowSpan in columns LeftCol..+ColSpan and
  // LeftCol2..+ColSpan2.
  bool IsEmptyCols(int TopRow, int LeftCol, int ColSpan, int RowSpan, int LeftCol2, int ColSpan2) const;
  // The best width of a rectangle for a merge: per row the pixel widths
  // are summed until a percentage is met, then the percentages; over the
  // rows a percentage beats pixels and a larger value a smaller one.
  TXNHTMLLength GetBestWidth(int TopRow, int LeftCol, int ColSpan, int RowSpan) const;

  // --- Recording steps: each makes its record and fills it when the
  // table records (ItemNo is not -1), else answers null ---
  TXNUndoInsertTableRows* Do_BeforeInsertRows(int ItemNo, int Row, int Count);
  TXNUndoInsertTableCell* Do_BeforeInsertCell(int ItemNo, int Row, int Col);
  TXNUndoSpreadOverEmptyCells* Do_BeforeSpreadOverEmptyCells(int ItemNo, int Row, int Col, int ColSpan);
  TXNUndoFreeEmptyCell* Do_BeforeFreeEmptyCells(int ItemNo, int Row, int Col, int ColSpan, int RowSpan);
  TXNUndoInsertEmptyCell* Do_BeforeInsertEmptyCells(int ItemNo, int Row, int Col, int ColCount, int RowCount);
  TXNUndoCellSpitHorz* Do_BeforeSplitCellHorz(int ItemNo, int Row, int Col, int Row2, bool DecreaseHeight);
  TXNUndoCellSpitVert* Do_BeforeSplitCellVert(int ItemNo, int Row, int Col, int Col2, bool DecreaseWidth);
  TXNUndoDeleteRows* Do_BeforeDeleteRows(int ItemNo, int Row, int Count);
  TXNUndoDeleteCols* Do_BeforeDeleteCols(int ItemNo, int Col, int Count);
  TXNUndoCellsClear* Do_BeforeClearCells(int ItemNo, const std::vector<int>& RowList, const std::vector<int>& ColList);
  TXNUndoMerge* Do_BeforeMergeCells(int ItemNo, int Row, int Col, int ColSpan, int RowSpan);
  TXNUndoUnmerge* Do_BeforeUnmergeCell(int ItemNo, int Row, int Col, bool UnmergeRows, bool UnmergeCols);

  // --- Changing steps ---
  void Do_SetSpan(int ItemNo, int Row, int Col, int Span, bool IsColSpan);
  void Do_InsertRows(int Row, int Count);
  void Do_DeleteRowsFree(int Row, int Count);
  void Do_InsertCell(int Row, int Col);
  void Do_DeleteCell(int Row, int Col);
  void Do_SpreadOverEmptyCells(int Row, int Col, int ColSpan);
  void Do_UnSpreadOverEmptyCells(int Row, int Col, int ColSpan);
  void Do_FreeEmptyCells(int Row, int Col, int ColSpan, int RowSpan);
  void Do_UnFreeEmptyCells(int Row, int Col, int ColSpan, int RowSpan);
  void Do_InsertEmptyCells(int Row, int Col, int ColCount, int RowCount);
  void Do_DeleteEmptyCells(int Row, int Col, int ColCount, int RowCount);
  void Do_SplitCellHorz(int Row, int Col, int Row2, bool DecreaseHeight);
  void Do_UnSplitCellHorz(int Row, int Col, int Row2, TXNHTMLLength OldBestHeight);
  void Do_SplitCellVert(int Row, int Col, int Col2, bool DecreaseWidth);
  void Do_UnSplitCellVert(int Row, int Col, int Col2, TXNHTMLLength OldBestWidth);
  // Removed rows and cells go to ui when given, else they are freed.
  void Do_DeleteRows(int Row, int Count, TXNUndoDeleteRows* ui);
  void Do_UnDeleteRows(int Row, TXNUndoDeleteRows& ui);
  void Do_DeleteCols(int Col, int Count, TXNUndoDeleteCols* ui);
  void Do_UnDeleteCols(int Col, int Count, TCustomXNUndoWithCells& ui);
  void Do_ClearCells(const std::vector<int>& RowList, const std::vector<int>& ColList, TXNUndoCellsClear* ui);
  void Do_UnClearCells(TXNUndoCellsClear& ui);
  void Do_MergeCells(int Row, int Col, int ColSpan, int RowSpan, TXNUndoMerge* ui, bool ChangeBestWidth);
  void Do_UndoMergeCells(TXNUndoMerge& ui);
  void Do_UnmergeCell(int Row, int Col, bool UnmergeRows, bool UnmergeCols);
  void Do_UndoUnmergeCell(int Row, int Col, int OldColSpan, int OldRowSpan, TXNHTMLLength OldBestWidth,
                          TXNHTMLLength OldBestHeight);
  // What a merge record keeps of the rectangle before a merge.
  void FillMergeRecord(TXNUndoMerge& ui, int Row, int Col, int ColSpan, int RowSpan);

  TCustomXNData* FMainXNData = nullptr;  // the document holding the table; null while in an undo list
  TXNTableItemInfo* FTable;

 private:
  // The table's item number for undo, and a record of class T when one is
  // made (Do_Before… steps).
  int UndoItemNo() const;
  template <class T>
  T* Record(int ItemNo, bool AffectSize, bool AffectWidth) const;
  // Unmerges the columns of the cell at (Row, Col): new cells of best
  // width W and row span RowSpan.
  void UnmergeColsOf(int Row, int Col, TXNHTMLLength W, int RowSpan);
  std::unique_ptr<TXNTableCellData> NewCell(TXNTableRow* Row) const;

  std::vector<std::unique_ptr<TXNTableRow>> rows_;
  mutable std::vector<TXNTableCellData*> order_;
  mutable bool order_valid_ = false;
};

}  // namespace lumen
