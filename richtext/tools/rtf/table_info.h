#pragma once

// RTF table import: RTF gives a table row by row, each row with its own left
// edge and cell boundaries in twips; a document table is one grid of rows
// and columns with merged cells. TXnTableInfo keeps the table's column
// rules (every boundary seen, sorted), adds a rule whenever a row brings a
// new boundary, splits columns there and merges earlier rows back so they
// look as before, and turns row and cell properties into the table's and
// cells' settings. It works on the table through TXnRtfTableGrid, so the
// rule logic stands apart from the table item that stores the result.
// No Qt.

#include <array>
#include <memory>
#include <vector>

#include "platform/canvas/canvas_types.h"
#include "richtext/tools/rtf/reader.h"
#include "richtext/tools/rtf/state.h"

namespace lumen {

// A boundary this close to an existing rule (in twips) uses that rule.
inline constexpr int XN_TableGridEps = 1;
// Bounds on one imported table: rows whose boundaries keep moving add
// columns to every row, so pasted text could otherwise build a grid far
// larger than itself.
inline constexpr int kXnRtfMaxTableCols = kXnRtfMaxCellsPerRow;
inline constexpr long kXnRtfMaxTableCells = 100000;

enum TXnRtfCellVAlign : uint8_t { xnrcvTop = 0, xnrcvMiddle, xnrcvBottom };
enum TXnRtfTableBorderStyle : uint8_t { xnrtbRaisedColor = 0, xnrtbLoweredColor, xnrtbColor };
// How a table without spacing glues its cells: with negative spacing the
// table item draws shared borders once.
enum TXnRtfGlueMode : uint8_t { xnrgNone = 0, xnrgNegativeSpacing };

// A cell's settings, in pixels.
struct TXnRtfCellLook {
  TColor Color = clNone;
  int BestHeight = 0;
  int BestWidth = 0;  // negative: a percentage
  std::array<bool, 4> VisibleBorders{true, true, true, true};  // indexed by TXNRTFSide
  TColor BorderColor = clWindowText;
  TColor BorderLightColor = clWindowText;
  TXnRtfCellVAlign VAlign = xnrcvTop;
};

// The table's settings, in pixels.
struct TXnRtfTableLook {
  TColor Color = clNone;
  TXnRtfTableBorderStyle BorderStyle = xnrtbRaisedColor;
  TXnRtfTableBorderStyle CellBorderStyle = xnrtbLoweredColor;
  TColor BorderColor = clWindowText, BorderLightColor = clWindowText;
  TColor CellBorderColor = clWindowText, CellBorderLightColor = clWindowText;
  int HeadingRowCount = 0;
  int CellPadding = 0;
  int CellVSpacing = 0, CellHSpacing = 0;  // -1: glued
  int BorderVSpacing = 0, BorderHSpacing = 0;
  int BestWidth = 0;  // negative: a percentage, 0 automatic
  int BorderWidth = 0, CellBorderWidth = 0;
  bool HideGridLines = false;
};

// The table being built, as the import sees it: a grid whose cells may be
// merged. (Row, Col) is always inside the grid. A main cell is one that is
// not covered by another cell's merge; only main cells have a look and
// content. The scratch row holds the content of the RTF row being read, one
// scratch cell per RTF cell.
class TXnRtfTableGrid {
 public:
  virtual ~TXnRtfTableGrid() = default;

  virtual int RowCount() const = 0;
  virtual int ColCount() const = 0;
  // Appends a row of unmerged empty cells.
  virtual void AddRow() = 0;
  // Inserts Count columns before column Col (Col == ColCount: at the end).
  // A merged cell whose columns go on both sides of Col grows over the new
  // ones; every other new cell is an unmerged empty cell.
  virtual void InsertCols(int Col, int Count) = 0;
  // Deletes Count columns from Col; merged cells shrink.
  virtual void DeleteCols(int Col, int Count) = 0;

  virtual bool IsMainCell(int Row, int Col) const = 0;
  virtual void GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const = 0;
  // The span of main cell (Row, Col).
  virtual void GetSpan(int Row, int Col, int& RowSpan, int& ColSpan) const = 0;
  // Main cell (Row, Col) covers RowSpan x ColSpan cells from it; what the
  // covered cells held joins it.
  virtual void MergeCells(int Row, int Col, int RowSpan, int ColSpan) = 0;

  virtual TXnRtfCellLook& Cell(int Row, int Col) = 0;
  virtual bool CellIsEmpty(int Row, int Col) const = 0;
  virtual void EmptyCell(int Row, int Col) = 0;
  // Adds one empty text item that starts a paragraph.
  virtual void AddEmptyPara(int Row, int Col) = 0;
  virtual TXnRtfTableLook& Table() = 0;

  virtual int ScratchCount() const = 0;
  // Moves what scratch cell Index holds into main cell (Row, Col).
  virtual void TakeScratch(int Index, int Row, int Col) = 0;
  // Adds an empty scratch cell at the end.
  virtual void AddScratchCell() = 0;
  // Leaves one empty scratch cell.
  virtual void ResetScratch() = 0;
  virtual bool ScratchIsEmpty(int Index) const = 0;
  // Adds one empty text item that starts a paragraph to scratch cell Index.
  virtual void AddScratchEmptyPara(int Index) = 0;
};

// One table being imported: its rules and what its rows have added up to.
class TXnTableInfo {
 public:
  // Grid is owned; Ppt converts twips to pixels.
  TXnTableInfo(std::unique_ptr<TXnRtfTableGrid> Grid, double Ppt);

  TXnRtfTableGrid& Grid() { return *table_; }
  std::unique_ptr<TXnRtfTableGrid> TakeGrid() { return std::move(table_); }

  // Adds the row just read (row index R, counted from 0) from the reader's
  // row properties and the scratch row's content. Throws std::length_error
  // when the table would pass kXnRtfMaxTableCols or kXnRtfMaxTableCells
  // (the reader then ends the read as aborted).
  void AssignRow(int R, const TXNRTFRowProperties& Row);
  // Sets the table's spacing, padding, widths and borders from what the
  // rows added up to.
  void Finalize(TXnRtfGlueMode Glue, bool HideGrid, bool ExplicitWidth);
  // Deletes the columns beyond the rules (the grid keeps one spare while
  // rows are added).
  void DeleteSurplusColumns();

  std::vector<int> HRules;  // twips: the left edge, then every boundary
  int ParentRow = 0, ParentCol = 0;
  int PrevColCount = 0;
  int VSpacingTw = 0, VBorderSpacing1Tw = 0, VBorderSpacing2Tw = 0, HSpacingTw = 0;
  int CellPaddingTw = 0, CellPaddingCount = 0;
  int BestWidth = 0;
  int BorderWidthTw = 0, BorderCount = 0;
  int CellBorderWidthTw = 0, CellBorderCount = 0;
  int CellCount = 0;
  bool UseHSpacing = false, UseVSpacing = false;
  bool Word2000 = false;
  bool CellFlatBorder = true;
  bool VellumSpecial = false;
  bool RowFinished = false;

 private:
  // The index of the rule within XN_TableGridEps of Tw; else -1 - the index
  // it would be inserted at.
  int FindRule(int Tw) const;
  // Inserts rule Tw at Index with a column before it, splitting the column
  // that held it, and merges earlier rows back over the split.
  void SplitAt(int Index, int Tw, int R);
  // Appends rule Tw; with a new column when NewColumn. The column up to it
  // is merged over the rows above and hidden.
  void AppendRule(int Tw, bool NewColumn, int R);
  void MergeBack(int Col);
  void Hide(int Row, int Col);
  void EnsureCols(int Count);
  // Throws when Rows x Cols passes the bounds.
  static void CheckSize(long Rows, long Cols);
  void MergeOver(int Row, int Col, int RowSpan, int ColSpan);
  void SetCellProps(int Row, int Col, const TXNRTFCellProperties& Props, int A, int B, int RowHeightTw);
  void FirstRow(const TXNRTFRowProperties& Row);
  void LaterRow(int R, const TXNRTFRowProperties& Row);
  int PlaceLeftEdge(int R, const TXNRTFRowProperties& Row);

  std::unique_ptr<TXnRtfTableGrid> table_;
  double ppt_;  // pixels per twip
};

}  // namespace lumen
