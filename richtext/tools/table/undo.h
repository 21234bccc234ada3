#pragma once

// Undo records of a table's grid steps and cell attributes. Every record
// keeps the table's item number; the grid steps' records share one template:
// with Flag false the step has been done and undoing the record undoes it,
// with Flag true undoing does the step again. Undoing first makes the
// opposite record in the list recording now (the fields copied, Flag
// flipped), then acts, then marks the table changed. A record owns the rows
// and cells it keeps and frees them with itself; what goes back into the
// grid leaves the record first.

#include <memory>
#include <vector>

#include "foundation/field_language.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_style.h"
#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/grid.h"
#include "richtext/tools/undo/list.h"

namespace lumen {

// The table at ItemNo of the document being undone; EXnVellumError when
// that item is no table.
TXNTableItemInfo& TableForUndo(TXNEditXNData& XNData, int ItemNo);
// A record of UndoInfoClass (action xnuModifyItem, ItemNo, the two
// flags) in the current group of XNData's recording list; null when XNData
// records nothing now.
TXNUndoModifyItemProps* AddTableUndoInfo(TCustomXNData* XNData, TXNUndoModifyItemPropsClass UndoInfoClass,
                                         int ItemNo, bool AffectSize, bool AffectWidth);
TXNTableRows& GridOf(TXNTableItemInfo& Table);
void TableChangedByUndo(TXNTableItemInfo& Table);

template <class Self, class Fields>
class TXNTableUndo : public TXNUndoModifyItemProps, public Fields {
 public:
  TXNUndoModifyItemPropsClass GetOppositeClass() const override { return &XNUndoClass<Self>; }
  void Undo(TXNEditXNData& XNData) override {
    TXNTableItemInfo& table = TableForUndo(XNData, ItemNo);
    auto* opposite =
        static_cast<Self*>(AddTableUndoInfo(&XNData, GetOppositeClass(), ItemNo, AffectSize, AffectWidth));
    if (opposite) {
      static_cast<Fields&>(*opposite) = static_cast<const Fields&>(*this);
      opposite->Flag = !Flag;
    }
    Self& self = static_cast<Self&>(*this);
    if (Flag) {
      self.Again(GridOf(table), opposite);
    } else {
      self.Back(GridOf(table), opposite);
    }
    TableChangedByUndo(table);
  }

  bool Flag = false;
};

// --- The grid steps' records ---

struct XnUndoRowsFields {
  int Row = 0;
  int Count = 0;
};
class TXNUndoInsertTableRows : public TXNTableUndo<TXNUndoInsertTableRows, XnUndoRowsFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoInsertTableRows*) { Grid.Do_DeleteRowsFree(Row, Count); }
  void Again(TXNTableRows& Grid, TXNUndoInsertTableRows*) { Grid.Do_InsertRows(Row, Count); }
};

struct XnUndoCellFields {
  int Row = 0;
  int Col = 0;
};
class TXNUndoInsertTableCell : public TXNTableUndo<TXNUndoInsertTableCell, XnUndoCellFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoInsertTableCell*) { Grid.Do_DeleteCell(Row, Col); }
  void Again(TXNTableRows& Grid, TXNUndoInsertTableCell*) { Grid.Do_InsertCell(Row, Col); }
};

struct XnUndoSpreadFields {
  int Row = 0;
  int Col = 0;
  int ColSpan = 1;
};
class TXNUndoSpreadOverEmptyCells : public TXNTableUndo<TXNUndoSpreadOverEmptyCells, XnUndoSpreadFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoSpreadOverEmptyCells*) { Grid.Do_UnSpreadOverEmptyCells(Row, Col, ColSpan); }
  void Again(TXNTableRows& Grid, TXNUndoSpreadOverEmptyCells*) { Grid.Do_SpreadOverEmptyCells(Row, Col, ColSpan); }
};

struct XnUndoRectFields {
  int Row = 0;
  int Col = 0;
  int ColSpan = 1;
  int RowSpan = 1;
};
class TXNUndoFreeEmptyCell : public TXNTableUndo<TXNUndoFreeEmptyCell, XnUndoRectFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoFreeEmptyCell*) { Grid.Do_UnFreeEmptyCells(Row, Col, ColSpan, RowSpan); }
  void Again(TXNTableRows& Grid, TXNUndoFreeEmptyCell*) { Grid.Do_FreeEmptyCells(Row, Col, ColSpan, RowSpan); }
};

struct XnUndoEmptyCellsFields {
  int Row = 0;
  int Col = 0;
  int ColCount = 0;
  int RowCount = 0;
};
class TXNUndoInsertEmptyCell : public TXNTableUndo<TXNUndoInsertEmptyCell, XnUndoEmptyCellsFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoInsertEmptyCell*) { Grid.Do_DeleteEmptyCells(Row, Col, ColCount, RowCount); }
  void Again(TXNTableRows& Grid, TXNUndoInsertEmptyCell*) { Grid.Do_InsertEmptyCells(Row, Col, ColCount, RowCount); }
};

struct XnUndoSplitHorzFields {
  bool DecreaseHeight = false;
  int Row = 0;
  int Col = 0;
  int Row2 = 0;
  TXNHTMLLength OldBestHeight = 0;
};
class TXNUndoCellSpitHorz : public TXNTableUndo<TXNUndoCellSpitHorz, XnUndoSplitHorzFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoCellSpitHorz*) { Grid.Do_UnSplitCellHorz(Row, Col, Row2, OldBestHeight); }
  void Again(TXNTableRows& Grid, TXNUndoCellSpitHorz*) { Grid.Do_SplitCellHorz(Row, Col, Row2, DecreaseHeight); }
};

struct XnUndoSplitVertFields {
  bool DecreaseWidth = false;
  int Row = 0;
  int Col = 0;
  int Col2 = 0;
  TXNHTMLLength OldBestWidth = 0;
};
class TXNUndoCellSpitVert : public TXNTableUndo<TXNUndoCellSpitVert, XnUndoSplitVertFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoCellSpitVert*) { Grid.Do_UnSplitCellVert(Row, Col, Col2, OldBestWidth); }
  void Again(TXNTableRows& Grid, TXNUndoCellSpitVert*) { Grid.Do_SplitCellVert(Row, Col, Col2, DecreaseWidth); }
};

// Rows removed from the grid, kept in their order.
class TXNUndoDeleteRows : public TXNTableUndo<TXNUndoDeleteRows, XnUndoRowsFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoDeleteRows*) { Grid.Do_UnDeleteRows(Row, *this); }
  void Again(TXNTableRows& Grid, TXNUndoDeleteRows* Opposite) { Grid.Do_DeleteRows(Row, Count, Opposite); }
  std::vector<std::unique_ptr<TXNTableRow>> Rows;
};

// Cells kept by a record; nil entries stand for covered slots.
class TCustomXNUndoWithCells {
 public:
  std::vector<std::unique_ptr<TXNTableCellData>> CellsList;
};

struct XnUndoColsFields {
  int Col = 0;
  int Count = 0;
};
// Per row from the top, the slots of the removed columns from the right.
class TXNUndoDeleteCols : public TXNTableUndo<TXNUndoDeleteCols, XnUndoColsFields>, public TCustomXNUndoWithCells {
 public:
  void Back(TXNTableRows& Grid, TXNUndoDeleteCols*) { Grid.Do_UnDeleteCols(Col, Count, *this); }
  void Again(TXNTableRows& Grid, TXNUndoDeleteCols* Opposite) { Grid.Do_DeleteCols(Col, Count, Opposite); }
};

struct XnUndoClearFields {
  std::vector<int> RowList;
  std::vector<int> ColList;
};
// The cleared cells, one for each listed position.
class TXNUndoCellsClear : public TXNTableUndo<TXNUndoCellsClear, XnUndoClearFields>, public TCustomXNUndoWithCells {
 public:
  void Back(TXNTableRows& Grid, TXNUndoCellsClear*) { Grid.Do_UnClearCells(*this); }
  void Again(TXNTableRows& Grid, TXNUndoCellsClear* Opposite) { Grid.Do_ClearCells(RowList, ColList, Opposite); }
};

// One cell merged away: where it stood and how many items it gave.
struct TXNUndoMergeItem {
  int Row = 0;
  int Col = 0;
  int ItemCount = 0;
  std::unique_ptr<TXNTableCellData> Cell;
};

struct XnUndoMergeFields {
  int Row = 0;
  int Col = 0;
  int OldColSpan = 1;
  int OldRowSpan = 1;
  int NewColSpan = 1;
  int NewRowSpan = 1;
  TXNHTMLLength OldBestWidth = 0;
};
class TXNUndoMerge : public TXNTableUndo<TXNUndoMerge, XnUndoMergeFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoMerge*) { Grid.Do_UndoMergeCells(*this); }
  void Again(TXNTableRows& Grid, TXNUndoMerge* Opposite) {
    if (Opposite) Grid.FillMergeRecord(*Opposite, Row, Col, NewColSpan, NewRowSpan);
    Grid.Do_MergeCells(Row, Col, NewColSpan, NewRowSpan, Opposite, true);
  }
  std::vector<TXNUndoMergeItem> MergedItemsList;
};

struct XnUndoUnmergeFields {
  bool UnmergeCols = false;
  bool UnmergeRows = false;
  int Row = 0;
  int Col = 0;
  int OldColSpan = 1;
  int OldRowSpan = 1;
  TXNHTMLLength OldBestHeight = 0;
  TXNHTMLLength OldBestWidth = 0;
};
class TXNUndoUnmerge : public TXNTableUndo<TXNUndoUnmerge, XnUndoUnmergeFields> {
 public:
  void Back(TXNTableRows& Grid, TXNUndoUnmerge*) {
    Grid.Do_UndoUnmergeCell(Row, Col, OldColSpan, OldRowSpan, OldBestWidth, OldBestHeight);
  }
  void Again(TXNTableRows& Grid, TXNUndoUnmerge*) { Grid.Do_UnmergeCell(Row, Col, UnmergeRows, UnmergeCols); }
};

// A span set by Do_SetSpan: undoing sets OldSpan and keeps the current one
// in the opposite record.
class TXNUndoSpan : public TXNUndoModifyItemProps {
 public:
  TXNUndoModifyItemPropsClass GetOppositeClass() const override { return &XNUndoClass<TXNUndoSpan>; }
  void Undo(TXNEditXNData& XNData) override;
  bool IsColSpan = false;
  int Row = 0;
  int Col = 0;
  int OldSpan = 1;
};

// --- Records of cell attributes ---

// A cell property set by name: the cell is found again at (Row, Col) when
// the record is undone.
class TXNUndoModifyCellIntProperty : public TXNUndoModifyItemIntProperty {
 public:
  TXNUndoModifyItemPropsClass GetOppositeClass() const override {
    return &XNUndoClass<TXNUndoModifyCellIntProperty>;
  }
  void SetOppositeUndoInfoProps(TXNUndoModifyItemProps* UndoInfo) override;
  void Undo(TXNEditXNData& XNData) override;
  int Row = 0;
  int Col = 0;
};

class TXNUndoModifyCellIntProperties : public TXNUndoModifyItemIntProperties {
 public:
  TXNUndoModifyItemPropsClass GetOppositeClass() const override {
    return &XNUndoClass<TXNUndoModifyCellIntProperties>;
  }
  void SetOppositeUndoInfoProps(TXNUndoModifyItemProps* UndoInfo) override;
  void Undo(TXNEditXNData& XNData) override;
  int Row = 0;
  int Col = 0;
};

// The four visible-border flags of a cell as they were.
class TXNUndoModifyCellVisibleBorders : public TXNUndoModifyItemProps {
 public:
  TXNUndoModifyItemPropsClass GetOppositeClass() const override {
    return &XNUndoClass<TXNUndoModifyCellVisibleBorders>;
  }
  void Undo(TXNEditXNData& XNData) override;
  int Row = 0;
  int Col = 0;
  bool Left = true, Right = true, Top = true, Bottom = true;
};

// The field style of the cell at (Row, Col), or with Row -1 the table's own
// field style, language and events, as they were.
class TXNUndoModifyTableFieldAttributes : public TXNUndoModifyItemProps {
 public:
  TXNUndoModifyItemPropsClass GetOppositeClass() const override {
    return &XNUndoClass<TXNUndoModifyTableFieldAttributes>;
  }
  void Undo(TXNEditXNData& XNData) override;
  int Row = -1;
  int Col = -1;
  TXnFieldStyle Style;
  TXnFieldLang Lang;
  TXnFieldHtmlEvents Events;
};

// The undo (or redo) list of a closed cell editor, folded into the
// document's list as one record. Undoing it opens the editor on the cell
// again, hands it the groups and has it undo there.
class TXNUndoCellModify : public TXNCompositeUndo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  int Row = 0;
  int Col = 0;
  int CaretItemNo = 0;
  int CaretOffs = 0;
};

}  // namespace lumen
