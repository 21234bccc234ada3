#pragma once

// The table item (style -60): a full-line item holding a grid of cells,
// each cell a rich-text document of its own that may hold tables again.
// This unit gives the table's data, its named properties, its stored form,
// its HTML and plain text, its grid operations with undo and the hooks a
// document calls (inserting, undo lists, documents held, partial
// selection). Layout, painting, the mouse and the cell editor control sit
// on top of it and reach it through the hooks and the two interfaces below.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/layout/printable_data.h"
#include "richtext/model/item_info.h"
#include "richtext/tools/table/grid.h"

namespace lumen {

class TXNEditXNData;

// The ordinals are stored data.
enum TXNTableOption : uint8_t {
  xntoEditing = 0, xntoRowSizing, xntoColSizing, xntoRowSelect, xntoColSelect, xntoRTFSaveCellPixelBestWidth,
  xntoRTFAllowAutofit, xntoHideGridLines, xntoOverlappingCorners, xntoCellBelowBorders,
};
using TXNTableOptions = TXnSmallSet<TXNTableOption, uint16_t>;
enum TXNTablePrintOption : uint8_t { xntoHalftoneBorders = 0, xntoRowsSplit, xntoWhiteBackground };
using TXNTablePrintOptions = TXnSmallSet<TXNTablePrintOption>;
enum TXNTableBorderStyle : uint8_t { xntbRaised = 0, xntbLowered, xntbColor, xntbRaisedColor, xntbLoweredColor };
enum TXNTableState : uint8_t {
  xntsInserted = 0,   // the table lies in a document
  xntsEditMode,       // that document belongs to an editor
  xntsModified,       // the layout must be computed again
  xntsFormatInplace,  // the cell editor reformats at its next resize
  xntsVerticalDraggedRule, xntsDRChangeTableWidth,
  xntsJustCreated,    // the cells' list markers wait for the first insertion
  xntsInplaceIsReformatting,
  xntsSelExists,      // a cell selection exists
};
using TXNTableStates = TXnSmallSet<TXNTableState, uint16_t>;
// Neighbouring cells for GetCellTo.
enum TXNCellDirection : uint8_t {
  xncdLeft = 0, xncdUp, xncdRight, xncdDown, xncdDocTop, xncdDocBottom, xncdNext, xncdPrev,
};

// What stored or pasted text may ask of a table before it is refused as
// malformed: slots in one grid, tables nested in cells, and cells made for
// slots that have no "td" element of their own (at most one per byte of the
// table's element), so that a short text cannot make millions of cells.
inline constexpr int64_t kXnTableMaxSlots = int64_t{1} << 20;
inline constexpr int kXnTableMaxDepth = 32;
// Any length a table lays out with is held inside this, whatever geometry
// it carries: far beyond a real table, yet small enough that the printer's
// scale and the offsets added to it stay inside int.
inline constexpr int kXnTableMaxLength = 1 << 28;

// The pen of the grid an editor draws where cells show no border, for every
// table of the program; PenStyle::kClear hides it. Starts dotted. Views
// that show it repaint themselves after a change.
extern PenStyle VellumTableGridStyle;

// The cell editor as the table drives it. The control itself comes with the
// table's mouse and cell editing; while it is open the edited cell's items
// live in its document. Destroying it moves them back into the cell.
class TXNTableInplaceEditor {
 public:
  virtual ~TXNTableInplaceEditor() = default;
  virtual int Row() const = 0;
  virtual int Col() const = 0;
  virtual TXNEditXNData& EditData() = 0;
  virtual void SetReadOnly(bool Value) = 0;
  // The cell padding and the cell colour changed while the editor is open.
  virtual void SetMargins(int Value) = 0;
  virtual void SetCellColor(TColor Value) = 0;
  // Has the editor undo (Redo: redo) its own last group once the event
  // being handled is over.
  virtual void PostInplaceUndo(bool Redo) = 0;
  // The table or its document is going away: close without laying out
  // the cell again or moving the focus.
  virtual void SetClearingState() {}
  // The table's top-left corner now stands at (Left, Top) in the client
  // coordinates of the control showing it: the editor follows its cell.
  virtual void AdjustPosition(int Left, int Top) { (void)Left, (void)Top; }
  // The editor's document numbers its links from FirstJumpNo on, as part
  // of the whole document's; answers how many it has.
  virtual int BuildJumps(int FirstJumpNo) {
    (void)FirstJumpNo;
    return 0;
  }
  // A cell selection dragged from inside the editor covers its cell: the
  // editor shows the cell selected (false: as it was).
  virtual void SelectCompletely(bool Select) { (void)Select; }
  // A cell selection started in the editor is being dragged; the editor
  // must not be closed meanwhile.
  virtual bool Busy() const { return false; }
  // The cell is taller than the editor may be: the editor scrolls it and
  // covers only its top.
  virtual bool NormalScrolling() const { return false; }
  // How far below its cell's top the editor stands (a short text aligned
  // to the middle or the bottom of its cell).
  virtual int ExtraVOffs() const { return 0; }
};

// What an editor's document offers its tables; the table finds it on its
// document.
class TXNTableEditorHost {
 public:
  virtual ~TXNTableEditorHost() = default;
  // A cell editor over cell (Row, Col) of Table, the cell's items moved
  // into its document; null when none can be opened now.
  virtual std::unique_ptr<TXNTableInplaceEditor> CreateTableInplace(TXNTableItemInfo& Table, int Row, int Col) = 0;
  // Whether the document may change now.
  virtual bool TableBeforeChange() { return true; }
  // The control showing the document is read-only: links work without Ctrl.
  virtual bool TableReadOnly() { return false; }
};

// The cell editor cannot be closed now (a cell selection is being dragged
// from inside it).
class EXNTableInplaceError : public EXnVellumError {
 public:
  using EXnVellumError::EXnVellumError;
};

// Asked before a cell is edited or cleared; AllowEdit starts true.
using TXNCellEditingEvent =
    std::function<void(TXNTableItemInfo& Sender, int Row, int Col, bool Automatic, bool& AllowEdit)>;

// The cursor over the cells while the document walks the documents the
// table holds.
class TXNTableStoreSubXNData : public TXNStoreSubXNData {
 public:
  TXNTableStoreSubXNData(int ARow, int ACol) : Row(ARow), Col(ACol) {}
  std::unique_ptr<TXNStoreSubXNData> Duplicate() const override {
    return std::make_unique<TXNTableStoreSubXNData>(Row, Col);
  }
  int Row;
  int Col;
};

// The results of one layout pass; layout fills them.
class TXNTableItemFormattingInfo {
 public:
  void Clear() {
    ColWidths.clear(), RowHeights.clear(), ColStarts.clear(), RowStarts.clear();
    ColWidths.shrink_to_fit(), RowHeights.shrink_to_fit(), ColStarts.shrink_to_fit(), RowStarts.shrink_to_fit();
  }
  void QuickClear() { ColWidths.clear(), RowHeights.clear(), ColStarts.clear(), RowStarts.clear(); }
  std::vector<int> ColWidths, RowHeights, ColStarts, RowStarts;
  int FWidth = 0;
  int FHeight = 0;
  int FTargetWidth = -1;  // the width the last pass aimed at
  // Printing only: per slot, row by row, the printed copy of the cell's
  // document placed at its content rectangle (null for a covered slot and
  // for a plain empty cell). A layout holding these is a printed one.
  std::vector<std::shared_ptr<TRectPtblXNData>> Rows;
  bool Printing() const { return !Rows.empty(); }
};

// A part of a table printed on one page: rows StartRow.. (RowCount of
// them), below the heading rows when the table repeats them.
class TXNTablePrintPart : public TXNMultiDrawItemPart {
 public:
  int GetSoftPageBreakInfo() const override { return StartRow; }
  int StartRow = 0;
  int RowCount = 0;
};

// The draw line of a table in a document laid out for printing: the
// table's layout at the printer's scale with printed copies of its cells,
// cut into parts of whole row bands at page breaks.
class TXNTablePrintInfo : public TXNMultiDrawItemInfo {
 public:
  TXNTablePrintInfo(TXNTableItemInfo& ATable, const TXNScreenAndDevice& ASad);
  // One part of all rows below the heading rows; 0 when the table's print
  // options do not let its rows be split.
  int InitSplit() override;
  bool CanSplitFirst(int Y) override;
  bool SplitAt(int Y) override;
  // Above the first line of text in the cells that Y would cut.
  int GetPageBreakBefore(int Part, int Y) const override;
  // The parts' rows: heading rows repeated on every part.
  int HeadingRows() const;

  TXNTableItemFormattingInfo Fmt;
  TXNScreenAndDevice sad;
  TXNTableItemInfo* FTable;
  bool FUseHeadingRowCount = false;

 private:
  int RowBottom(int Row) const;
  int Overhead() const;
};

class TXNTableItemInfo : public TXNFullLineItemInfo, public TXNIntPropertyObject, public TXNMouseItem {
 public:
  // A table of one row and one column for XNData (the item factory's).
  explicit TXNTableItemInfo(TCustomXNData* XNData);
  ~TXNTableItemInfo() override;
  // A table of nRows x nCols new cells for the document XNData.
  static std::unique_ptr<TXNTableItemInfo> CreateEx(int nRows, int nCols, TCustomXNData* XNData);
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TXNTableItemInfo>; }

  // --- Grid ---
  TXNTableRows& Rows() { return *FRows; }
  const TXNTableRows& Rows() const { return *FRows; }
  // The slot's cell, nil for a covered slot.
  TXNTableCellData* GetCells(int Row, int Col) const { return FRows->Cell(Row, Col); }
  void GetCellPosition(const TXNTableCellData* Cell, int& Row, int& Col) const {
    FRows->GetCellPosition(Cell, Row, Col);
  }
  // The table's item number in its document, -1 when it is in none.
  int GetMyItemNo();
  TCustomXNData* GetDocument() const { return FRows->FMainXNData; }
  // The layout is stale.
  void Changed() { FState.Include(xntsModified); }
  TXNTableStates GetState() const { return FState; }
  // The table lies in an editor's document.
  bool IsInEditor() const;
  bool CanChange() const { return IsInEditor(); }
  // In an editor: whether the editor lets the document change now.
  bool BeforeChange();
  bool NotProtected() const { return !FItemProtected; }

  bool GetBoolValue(TXNItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const override;
  int GetWidth() const override { return Fmt.FWidth; }
  int GetHeight() const override { return Fmt.FHeight; }
  // The paragraph style of the table's alignment (left for the default) in
  // its CSS table.
  void SetFullLineParaNo(TXNRStyle* Style) override;

  // --- Named properties ---
  // While the table is not inserted these store the value; once it is, the
  // change goes through SetProperty (undoable in an editor). The side
  // effects of each happen either way.
  void SetBorderColor(TColor Value);            // also the cell border colour
  void SetBorderHSpacing(int Value);
  void SetBorderLightColor(TColor Value);
  void SetBorderStyle(TXNTableBorderStyle Value);
  void SetBorderVSpacing(int Value);
  void SetBorderWidth(int Value);               // the cell border width to 1 (0 for 0)
  void SetCellBorderColorProp(TColor Value);
  void SetCellBorderLightColorProp(TColor Value);
  void SetCellBorderWidth(int Value);
  void SetCellHSpacing(int Value);
  void SetCellPadding(int Value);               // an open cell editor's margins too
  void SetCellSpacing(int Value);               // the four spacings too
  void SetCellVSpacing(int Value);
  void SetColor(TColor Value);                  // an open cell editor's colour too
  void SetHAlign(TXnHAlign Value);
  void SetHeadingRowCount(int Value);
  void SetHOutermostRule(bool Value);
  void SetHRuleColor(TColor Value);
  void SetHRuleWidth(int Value);
  void SetVOutermostRule(bool Value);
  void SetVRuleColor(TColor Value);
  void SetVRuleWidth(int Value);
  void SetCellBorderStyle(TXNTableBorderStyle Value);
  // These store directly.
  void SetBestWidth(TXNHTMLLength Value) { FBestWidth = Value; }
  void SetBestHeight(TXNHTMLLength Value) { FBestHeight = Value; }
  void SetBgImageId(int Value) { FBgImageId = Value; }
  // Reading and setting the properties above by name (setting stores and
  // runs the side effects); EXnPropertyError for an unknown name.
  int GetIntProperty(std::string_view Name) const override;
  void SetIntProperty(std::string_view Name, int Value) override;
  static void GetPropertyFlags(std::string_view Name, bool& AffectSize, bool& AffectWidth);

  // --- Stored form ---
  void PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag) override;
  // A grid without rows or columns writes nothing: it could not be read.
  void SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) override;
  // False for a malformed element (no rows or columns, more than the caps,
  // nested too deep); the document then skips it.
  bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) override;
  void AfterReadXNF(TCustomXNData* XNData) override;

  // --- Life in a document ---
  void Inserting(TCustomXNData* XNData, std::string& Text, bool Safe) override;
  void Inserted(TCustomXNData* XNData, int ItemNo) override;
  void MovingToUndoList(int ItemNo, TCustomXNData* XNData, TXNUndoInfo* Container) override;
  void MovingFromUndoList(int ItemNo, TCustomXNData* XNData) override;
  // Folds the cell editor's undo groups into the document's list.
  void FinalizeUndoGroup() override { MergeInplaceUndo(false); }
  void BeforeUndoChangeProperty() override { FState.Exclude(xntsInserted); }
  void AfterUndoChangeProperty() override {
    FState.Include(xntsInserted);
    Changed();
  }

  // --- Export ---
  // Counted in BusyCount: the mouse leaves the table alone meanwhile.
  void StartExport() override { ++BusyCount; }
  void EndExport() override {
    if (BusyCount > 0) --BusyCount;
  }
  void SaveToHTMLString(int& CssId, std::string& Html) override;
  // Per row its slots less one column separators and a row separator.
  std::string AsText(int LineWidth, TCustomXNData* XNData, std::string_view ItemText, bool TextOnly,
                     bool Unicode) const override;

  // --- Documents held: the cells in reading order ---
  int SubXNDataCount() const override;
  TCustomXNData* SubXNData(int Index) const override;
  TCustomXNData* GetSubXNData(std::unique_ptr<TXNStoreSubXNData>& StoreState, TXNSubXNDataPos Position) override;
  // The caret arrives: the editor opens on the first cell (from the left),
  // the last (from the right, caret at its end), or the cell of the first
  // (last) row under Coord (from the top, bottom); false for an empty grid,
  // a table that edits no cells, or a Coord between columns.
  bool EnterItem(TXNEnterDirection From, int Coord) override;
  // The neighbouring main cell of the main cell at (Row, Col); without one
  // false (and, unless Quiet, a beep for xncdNext and xncdPrev).
  bool GetCellTo(int Row, int Col, TXNCellDirection Dir, int& NewRow, int& NewCol, bool Quiet);

  // --- Cell selection ---
  bool PartiallySelected() const override { return FState.Contains(xntsSelExists); }
  void DeselectPartial() override { Deselect(); }
  // Only in a document that allows selections, and only while inserted.
  void Select(int StartRow, int StartCol, int RowOffs, int ColOffs);
  void SelectRows(int StartRow, int Count);
  void SelectCols(int StartCol, int Count);
  void Deselect();
  // The rectangle of the selection (widened by its two corner cells), or
  // with IncludeEditedCell the edited cell; false without either.
  bool GetNormalizedSelectionBounds(bool IncludeEditedCell, int& TopRow, int& LeftCol, int& ColSpan, int& RowSpan);
  bool IsCellSelected(int Row, int Col) const;
  void UpdateCellSel();
  // The whole table lies inside its document's selection.
  bool CompletelySelected();
  bool CanDeletePartiallySelected() override;
  // Clears the selected cells that the cell-editing event lets go.
  void DeletePartiallySelected() override;

  // --- Cell editor ---
  // The editor of the cell being edited, with its position; null, -1, -1.
  TXNTableInplaceEditor* GetEditedCell(int& Row, int& Col) const;
  void EditCell(int Row, int Col) { EditCell_(Row, Col, false); }
  // Opens the editor on the main cell of (Row, Col) through the document's
  // host; Unquestioning skips the cell-editing event.
  void EditCell_(int Row, int Col, bool Unquestioning);
  // Closes the editor (its items go back into the cell).
  void DestroyInplace(bool ReformatCell);
  // Close the editor around a change of the grid and open it again after.
  void SaveInplace();
  void RestoreInplace();
  // Moves the editor's undo and redo groups into the document's lists as
  // one record each; DestroyLists leaves the editor without lists.
  void MergeInplaceUndo(bool DestroyLists);
  bool DoOnCellEditing(int Row, int Col, bool Automatic);

  // --- The chosen cell: the cell whose document its table's document works
  // in (clicked into, edited, or where a search found its text) ---
  // Chooses the cell: the document's selection goes after the table, and
  // in an editor the cell is edited; the cell keeps its own selection.
  void ChooseSubXNData_(int Row, int Col);
  void ChooseSubXNData(const TXNStoreSubXNData& StoreState) override;
  // A cell is chosen and has a selection of its own.
  bool CellIsChosen();
  // A chosen position outside the grid is none; a covered slot its main
  // cell.
  void ValidateChosen();
  // The document lets the chosen cell go.
  void UnAssignActiveCell();
  // The document let the chosen cell go: its selection and editor go.
  void CleanUpChosen() override;
  int ChosenCellRow = -1, ChosenCellCol = -1;

  // --- Keyboard focus on items inside the cells (a view's Tab walk) ---
  // The next (previous) item taking the focus, cell after cell from the
  // focused one; false past the grid's end.
  bool MoveFocus(bool GoForward, TCustomXNData*& TopLevelXNData, int& TopLevelItemNo) override;
  void ClearFocus() override;
  void ValidateFocused();
  // An item of cell (Row, Col) took the focus: the cell is the focused one
  // and the table's document names the item (in TopLevelXNData).
  void AdjustFocus(int Row, int Col, TCustomXNData* TopLevelXNData, int TopLevelItemNo);
  // The cell whose document holds the item owning Control, with that
  // item's number there.
  bool GetCellWhichOwnsControl(TXNControlHandle Control, int& ARow, int& ACol, int& AItemNo);
  bool OwnsControl(TXNControlHandle Control) override;
  bool AdjustFocusToControl(TXNControlHandle Control, TCustomXNData*& TopLevelXNData, int& TopLevelItemNo) override;
  int FocusedCellRow = -1, FocusedCellCol = -1;

  // --- Undo brackets ---
  bool UndoEnabled() const;
  int GetEditorItemNoForUndo();
  void InitUndo();
  void DoneUndo();
  void BeginModify(int ItemNo, int& ModifyData);
  void EndModify(int ItemNo, int ModifyData);
  void Change() { ChangeEx(true); }
  void ChangeEx(bool ClearRedo);
  // The table's editable document, null when it lies in another one.
  TXNEditXNData* EditData() const;

  // --- Item-level grid operations (one undo step each in an editor) ---
  void InsertRows(int Index, int Count, int CopyIndex, bool Select);
  void InsertCols(int Index, int Count, int CopyIndex, bool Select);
  void InsertRowsAbove(int Count);
  void InsertRowsBelow(int Count);
  void InsertColsLeft(int Count);
  void InsertColsRight(int Count);
  void DeleteRows(int Index, int Count, bool DecreaseHeight);
  void DeleteCols(int Index, int Count, bool DecreaseWidth);
  void DeleteSelectedRows();
  void DeleteSelectedCols();
  void DeleteEmptyRows();
  void DeleteEmptyCols();
  void MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC);
  bool CanMergeSelectedCells(bool AllowMergeRC);
  void MergeSelectedCells(bool AllowMergeRC);
  void UnmergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool UnmergeRows, bool UnmergeCols);
  void UnmergeSelectedCells(bool UnmergeRows, bool UnmergeCols);
  void SplitSelectedCellsVertically(int ColCount);
  void SplitSelectedCellsHorizontally(int RowCount);

  // --- Properties with undo ---
  void SetProperty(std::string_view PropertyName, int Value, bool AffectSize, bool AffectWidth);
  void SetCellProperty(int ItemNo, std::string_view PropertyName, int Value, int Row, int Col, bool AffectSize,
                       bool AffectWidth);
  void AssignCellAttributes(int ItemNo, int Row, int Col, const TXNTableCellData& SourceCell, bool IncludeSize,
                            int DivColSpan, int DivRowSpan);
  void SetCellBestWidth(TXNHTMLLength Value, int Row, int Col) { SetCellBestWidth_(-1, Value, Row, Col); }
  void SetCellBestHeight(TXNHTMLLength Value, int Row, int Col) { SetCellBestHeight_(-1, Value, Row, Col); }
  void SetCellColor(TColor Value, int Row, int Col) { SetCellColor_(-1, Value, Row, Col); }
  void SetCellBorderColor(TColor Value, int Row, int Col) { SetCellBorderColor_(-1, Value, Row, Col); }
  void SetCellVAlign(TXNCellVAlign Value, int Row, int Col) { SetCellVAlign_(-1, Value, Row, Col); }
  void SetCellHAlign(TXNCellHAlign Value, int Row, int Col) { SetCellHAlign_(-1, Value, Row, Col); }
  void SetCellVisibleBorders(bool Left, bool Top, bool Right, bool Bottom, int Row, int Col) {
    SetCellVisibleBorders_(-1, Left, Top, Right, Bottom, Row, Col);
  }
  void SetCellBestWidth_(int ItemNo, TXNHTMLLength Value, int Row, int Col);
  void SetCellBestHeight_(int ItemNo, TXNHTMLLength Value, int Row, int Col);
  void SetCellColor_(int ItemNo, TColor Value, int Row, int Col);
  void SetCellBorderColor_(int ItemNo, TColor Value, int Row, int Col);
  void SetCellVAlign_(int ItemNo, TXNCellVAlign Value, int Row, int Col);
  void SetCellHAlign_(int ItemNo, TXNCellHAlign Value, int Row, int Col);
  void SetCellVisibleBorders_(int ItemNo, bool Left, bool Top, bool Right, bool Bottom, int Row, int Col);
  void SetCellNoWrap(bool Value, int Row, int Col) { SetCellProperty(-1, "NoWrap", Value, Row, Col, true, true); }
  void SetCellHeader(bool Value, int Row, int Col) { SetCellProperty(-1, "Header", Value, Row, Col, true, true); }
  void SetCellBgImageId(int Value, int Row, int Col) {
    SetCellProperty(-1, "BgImageId", Value, Row, Col, false, false);
  }
  // The cell's field style, or the table's field style, language and
  // events, with undo; unchanged values record nothing.
  void SetCellFieldStyle(const TXnFieldStyle& Value, int Row, int Col);
  void SetFieldAttributes(const TXnFieldStyle& Style, const TXnFieldLang& Lang, const TXnFieldHtmlEvents& Events);

  // A copy of Source's table: its settings, rows and cells with copies of
  // their documents (the layout, selection and editor are not copied).
  void Assign(const TCustomXNItemInfo& Source) override;

  // --- Printing ---
  // The table's print draw line with a printed copy of every cell that
  // has something to print.
  std::unique_ptr<TXNDrawLineInfo> CreatePrintingDrawItem(TCustomXNData* XNData,
                                                          const TXNScreenAndDevice& Sad) override;
  // Prints the table (Part < 0) or one part of it with its top-left at
  // (X, Y); DrawLine is the table's print draw line.
  void Print(Canvas& Canvas, int X, int Y, int X2, bool Preview, bool Correction, const TXNScreenAndDevice& Sad,
             const TXNRStyle& Style, const TXNDrawLineInfo* DrawLine, int Part) const override;

  // --- Layout (screen unless a scale record is given) ---
  int GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* Canvas, TCustomXNData* XNData) const override;
  void OnDocWidthChange(int DocWidth, TXNDrawLineInfo& DrawLine, bool Printing, Canvas& Canvas,
                        TCustomXNData* XNData, const TXNScreenAndDevice* Sad, int& HShift,
                        bool NoCaching) override;
  // The width pass into F at DocWidth; skipped when the width is the last
  // pass's and NoCaching is false.
  void InternalOnDocWidthChange(int DocWidth, TXNTableItemFormattingInfo& F, bool NoCaching, Canvas& Canvas);
  // Column starts and cell boxes from F's column widths (the cells are
  // formatted at their widths), and row starts and cell tops from its row
  // heights; the rounding of the spacing is spread over the columns (rows).
  void UpdateCellXCoords(TXNTableItemFormattingInfo& F, bool NoCaching, Canvas& Canvas);
  void UpdateCellYCoords(TXNTableItemFormattingInfo& F);
  // Row heights from the cells' laid-out heights, rows stretched under row
  // spans, then the row starts.
  void UpdateRowHeights(TXNTableItemFormattingInfo& F);
  // Every column has a pixel width and none a percentage.
  bool IsFixedWidthTable() const;
  // A cell of the column, or a span ending in it, has a percentage width.
  bool IsPercentWidthColumn(int Col) const;
  // Model lengths on the surface being measured for (the printer while
  // cursad is set).
  int GetDevX(int X) const;
  int GetDevY(int Y) const;
  // The widths and padding laid out and painted with: what is stored, held
  // inside [0, kXnTableMaxLength] (the stored value is kept as it is).
  int GetBordWidth() const { return ClampLength(FBorderWidth == 0 && FBorderTech ? 1 : FBorderWidth); }
  int GetCellBordWidth() const { return ClampLength(FCellBorderWidth == 0 && FBorderTech ? 1 : FCellBorderWidth); }
  int GetCellPadding() const { return ClampLength(FCellPadding); }
  static int ClampLength(int V) { return V < 0 ? 0 : V > kXnTableMaxLength ? kXnTableMaxLength : V; }
  // The table width that is neither column content nor padding.
  int GetHorzExtra() const;
  // The rows a page may break below (above) without cutting a row span.
  int GetSplitRowBelow(int Row) const;
  int GetSplitRowAbove(int Row) const;
  bool CanUseHeadingRowCount() const;
  int GetSoftPageBreakDY(int Row) const { return Fmt.RowStarts[Row]; }
  // Re-lays one cell after its text changed: its row, and the rows below
  // only by moving them; a change of the cell's minimum width lays out the
  // whole table again. False when the table had no layout yet.
  bool CellChanged(int Row, int Col, Canvas& Canvas);
  // Cells laid out or measured since the counter was last cleared.
  int64_t CellLayouts = 0;

  // --- Hit testing (table coordinates) ---
  // The index of the last start in List below Coord (0 for fewer than two).
  static int GetCrossed(int Coord, const std::vector<int>& List);
  // The column (row) whose content span holds the coordinate; -1 for none.
  int GetColNo(int X) const;
  int GetRowNo(int Y) const;
  // The main cell whose box holds (X, Y); GetCellAt remembers the last hit.
  bool GetCellAt(int X, int Y, int& Row, int& Col);
  // Row and Col name the slot's main cell even when the point lies on its
  // edge (the answer is then false).
  bool GetCellAt_(int X, int Y, int& Row, int& Col) const;
  // The rule under the coordinate: 0 the left (top) outer edge, n (m) the
  // right (bottom) one, 1 .. n-1 the inner rules, -1 none. Min is the start
  // of the column (row) before the rule, -1 for none; ZeroChange the rule's
  // own position.
  int GetVerticalRuleNo(int X, int& MinX, int& ZeroChangeX) const;
  int GetHorizontalRuleNo(int Y, int& MinY, int& ZeroChangeY) const;
  // The document of the cell at the point.
  TCustomXNData* GetSubXNDataAt(int X, int Y) override;
  // How far the cell's vertical alignment moves its content down.
  int GetExtraVOffs(const TXNTableCellData& Cell) const;

  // --- Links and the controls over the table ---
  // The cells' links in reading order; the edited cell's are numbered by
  // its editor, which keeps them itself.
  void BuildJumps(int Left, int Top, int& StartJumpNo, std::vector<TXNJumpInfo>& Jumps) override;
  // The table stands at (Left, Top) in client coordinates: an open cell
  // editor moves with its cell.
  void AdjustInserted(int Left, int Top, bool AdjustY) override;
  void ResetSubCoords() override;
  void SubXNDataPoint(TCustomXNData& Sub, int& X, int& Y) override;

  // --- Mouse (table coordinates) ---
  // A press over a cell opens its editor when the document has one to
  // give, else starts a cell selection; over the outer top or left edge it
  // selects a column or row; over an inner rule it starts dragging it.
  bool ItemMouseDown(TXNMouseButton Button, TXNShiftState Shift, int X, int Y, int ItemNo,
                     TCustomXNFormattedData& XNData) override;
  void ItemMouseMove(TXNShiftState Shift, int X, int Y, int ItemNo, TCustomXNFormattedData& XNData) override;
  // Ends the selection, or drops the dragged rule: the columns' (rows')
  // best sizes change in one undo step; with Shift held at the press the
  // table's width changes, else the column after the rule gives way.
  void ItemMouseUp(TXNMouseButton Button, TXNShiftState Shift, int X, int Y, int ItemNo,
                   TCustomXNFormattedData& XNData) override;
  // Starts a cell selection anchored at the cell; false when the document
  // allows no selection. From the cell's editor the editor stays open.
  bool StartSelecting(int Row, int Col);
  // A rule being dragged: its number (0: none), the start of the column
  // (row) before it, and the rule's position less the pointer's at the press.
  int DRNo = 0, DRMin = -1, DRDelta = 0;
  int DRPos = -1;  // where the dragged rule would drop now
  bool GetFeedbackRule(bool& Vertical, int& Pos) const override;
  bool FMakingSelection = false;

  // --- Painting ---
  void PaintFullWidth(int Left, int Right, int Y, Canvas& Canvas, TXNItemDrawStates State, const TXNRStyle& Style,
                      const Rect& ClipRect, const TXNDrawLineInfo* DrawLine) const override;
  // Paints rows FromRow.. of layout F with the table's top-left at (Left,
  // Top); ClipRect is in the same coordinates. Only the rows and columns
  // crossing ClipRect are drawn.
  void PaintTo(int Left, int Right, int Top, int FromRow, int RowCount, Canvas& Canvas, TXNItemDrawStates State,
               const TXNRStyle& Style, const TXNTableItemFormattingInfo& F, bool UseHeadingRowCount,
               const Rect& ClipRect) const;
  // One border of Width: 3-D or in Color; in an editor a dotted grid where
  // there is none (DrawEvenEmptyBorder). VisibleBorders null: all sides.
  void DrawBorder(Canvas& Canvas, int Left, int Top, int Right, int Bottom, int Col, int Row,
                  const TXNBooleanRect* VisibleBorders, const Rect& ClipRect, bool Printing, bool DrawEvenEmptyBorder,
                  TXNTableBorderStyle Style, TColor BackgroundColor, TColor Color, TColor LightColor,
                  int Width) const;
  // The cell's colour, else the table's, else the document's.
  TColor GetCellColor(const TXNTableCellData& Cell) const;
  // Cells painted since the counter was last cleared.
  mutable int64_t CellsPainted = 0;

  // --- Fields ---
  std::string FHtmlId;
  int FCellPadding = 1;
  int FCellSpacing = 2;
  TXNHTMLLength FBestWidth = 0;
  TXNHTMLLength FBestHeight = 0;  // stored and exported, not laid out
  int FBorderWidth = 0;
  TColor FBorderColor = clWindowText;
  TColor FColor = clWindow;  // clNone: transparent; the alignment on the line is the item's FHAlign
  int FBgImageId = 0;
  bool FBorderTech = false;  // zero border widths count as 1
  TXNCellEditingEvent FOnCellEditing;
  TXNTableStates FState{xntsJustCreated};
  int CachedItemNo = -1;
  std::unique_ptr<TXNTableRows> FRows;
  int FCellVSpacing = 2, FCellHSpacing = 2;
  int FCellBorderWidth = 0;
  int FHRuleWidth = 0, FVRuleWidth = 0;
  TColor FHRuleColor = clWindowText, FCellBorderColor = clWindowText, FVRuleColor = clWindowText;
  TXNTableBorderStyle FBorderStyle = xntbRaised, FCellBorderStyle = xntbLowered;
  int FBorderHSpacing = 2, FBorderVSpacing = 2;
  bool FHOutermostRule = false, FVOutermostRule = false;
  TColor FCellBorderLightColor = clBtnHighlight, FBorderLightColor = clBtnHighlight;
  int FSelStartCol = -1, FSelStartRow = -1;
  int FSelColOffs = 0, FSelRowOffs = 0;
  TXNTableOptions FOptions{xntoEditing, xntoRowSizing, xntoColSizing, xntoRowSelect, xntoColSelect};
  TXNTablePrintOptions FPrintOptions{xntoHalftoneBorders, xntoRowsSplit};
  std::string FTextRowSeparator = "\r\n";
  std::string FTextColSeparator = "\r\n";
  int FHeadingRowCount = 0;
  TXNTableItemFormattingInfo Fmt;
  std::unique_ptr<TXNTableInplaceEditor> FInplaceEditor;
  // The scale record while measuring for a printer; null on screen.
  mutable const TXNScreenAndDevice* cursad = nullptr;
  // Puts the scale record back when a pass that swapped it in ends.
  struct TCursadRestore {
    const TXNTableItemInfo* t;
    const TXNScreenAndDevice* old;
    ~TCursadRestore() { t->cursad = old; }
  };
  int MouseRow = -1, MouseCol = -1;
  // Exports of the table's document running now (StartExport less
  // EndExport); presses, moves and releases do nothing while it is positive.
  int BusyCount = 0;
  int LastDocWidth = 0;  // the width the document last offered on screen
  mutable int MyClientLeft = 0, MyClientTop = 0;

 private:
  struct StoredInplace {
    bool Stored = false;
    int Row = -1, Col = -1;
    int StartNo = -1, StartOffs = 0, EndNo = -1, EndOffs = 0;
  };
  // SetNamed: the setters' common way (store or SetProperty).
  void SetNamed(std::string_view Name, int Value);
  // The host of the table's document, null when it has none.
  TXNTableEditorHost* Host() const;
  void ClearPartialSelection();
  void CheckRowIndex(int Index, int CopyIndex) const;
  void CheckColIndex(int Index, int CopyIndex) const;
  void ReopenAfterDelete(int Row, int Col, bool ColsDeleted);
  bool ReadGrid(const XnfElement& Source, int nRows, int nCols, TCustomXNData* XNData);
  // Tells the items of Cell (in Row) that they lie in it, as inserting
  // the table does; with Forget the templates they were read with go.
  static void TellCell(TXNTableRow& Row, TXNTableCellData& Cell, bool Safe, bool Forget);
  // The document numbers its links again, the open cell editor's among them.
  void RebuildDocumentJumps();
  void RegisterCellMarkers();

  // Best sizes written by a dropped rule: Value to the column's own cells,
  // and with Spans SpanValue (or 0 when the column has cells of its own)
  // to the cells spanning into it from the left and ending there.
  void SetColumnBestWidths(int Col, int Value, bool Spans,
                           const std::function<int(const TXNTableCellData&)>& SpanValue);
  void SetWidth(int Col, int W, bool Decrement);
  void SetPercentWidth(int Col, int W, int X);
  // Best heights for row Row dropped H below its start, the rule at Y.
  void SetHeight(int Row, int H, int Y);
  static int RuleNo(int V, int Size, int Outer, int Gap, const std::vector<int>& Starts, int& Min,
                    int& ZeroChange);

  StoredInplace FStoredInplace;
  bool destroying_inplace_ = false;  // DestroyInplace is under way
  std::vector<bool> undo_brackets_;  // per open InitUndo: whether it switched group mode on
  // A read tells each cell's items of their cell while the cell is fresh
  // in memory: a walk over thousands of cells afterwards finds them all
  // out of the cache. Inserting into read_into_ then has nothing left to
  // do; when read_plain_ no cell held anything but plain text, nor has
  // registering the cells' markers. Both are used up by one Inserting.
  TCustomXNData* read_into_ = nullptr;
  bool read_plain_ = false;
  bool skip_cell_markers_ = false;  // set by Inserting for the Inserted that follows
};

// Registers the table with the item factory (once; later calls do
// nothing). Documents read tables only after this.
void RegisterXNTableItem();

}  // namespace lumen
