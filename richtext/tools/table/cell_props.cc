// The properties of a table's cells as one undoable change each: colours,
// alignment, sizes, borders and the field attributes of a cell, and the
// copying of one cell's attributes to another. Both the grid operations and
// the table's own operations record through these; they call neither back,
// so the grid operations lean on the table item only downward.

#include <algorithm>
#include <string>
#include <string_view>

#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/table/undo.h"

namespace lumen {
namespace {

constexpr char kBadIndex[] = "Invalid row or column index";

// Throws for a position outside the grid, but answers null for a slot covered by a merged cell.
// The setters below treat that null as nothing to do, so a caller must name the main cell's own
// slot for a change to happen.
TXNTableCellData* CellAt(const TXNTableRows& Rows, int Row, int Col) {
  if (Row < 0 || Row >= Rows.Count() || Col < 0 || Col >= Rows.Get(Row)->Count()) throw EXnVellumError(kBadIndex);
  return Rows.Cell(Row, Col);
}

}  // namespace

// Changes one named property, through an undo record when the table sits in an editing document
// and directly on the cell otherwise. An ItemNo of -1 means the table looks up its own number. The
// value is not compared with the old one, so setting it again still opens an undo sequence.
void TXNTableItemInfo::SetCellProperty(int ItemNo, std::string_view PropertyName, int Value, int Row, int Col,
                                       bool AffectSize, bool AffectWidth) {
  TXNTableCellData* cell = CellAt(*FRows, Row, Col);
  if (!cell) return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    // The flag is off while the document makes the change and must come back on both after success
    // and after an exception. Left off, later setters would take the branch without undo, and
    // TXNTableCellData::GetMarkers would answer null.
    FState.Exclude(xntsInserted);
    try {
      if (ItemNo == -1) ItemNo = GetMyItemNo();
      ed->BeginUndoSequence(xnutModifyItem, true);
      // The cast holds because the factory passed in the same call makes this very class; a new
      // property record needs both places changed together. A null answer means there is no record
      // to fill, and the change needs no further step here.
      if (auto* r = static_cast<TXNUndoModifyCellIntProperty*>(
              ed->Do_ModifyItemIntProperty(ItemNo, cell, std::string(PropertyName), Value, AffectSize, AffectWidth,
                                           &XNUndoClass<TXNUndoModifyCellIntProperty>))) {
        r->Row = Row;
        r->Col = Col;
      }
    } catch (...) {
      FState.Include(xntsInserted);
      throw;
    }
    FState.Include(xntsInserted);
  } else {
    cell->SetIntProperty(PropertyName, Value);
  }
  Changed();
}

// Copies the source cell's look, and its sizes when IncludeSize is set. Outside an editing
// document the cell does the copying itself; inside one the integer properties travel as one list,
// so that a single record covers them.
void TXNTableItemInfo::AssignCellAttributes(int ItemNo, int Row, int Col, const TXNTableCellData& SourceCell,
                                            bool IncludeSize, int DivColSpan, int DivRowSpan) {
  TXNTableCellData* cell = CellAt(*FRows, Row, Col);
  if (!cell) return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (!ed) {
    cell->AssignAttributesFrom(SourceCell, IncludeSize, DivColSpan, DivRowSpan);
    Changed();
    return;
  }
  cell->FVisibleBorders = SourceCell.FVisibleBorders;
  TXNIntPropList list{{"Color", SourceCell.FColor},
                      {"BorderColor", SourceCell.FBorderColor},
                      {"BorderLightColor", SourceCell.FBorderLightColor},
                      {"VAlign", SourceCell.FVAlign},
                      {"HAlign", SourceCell.FHAlign}};
  if (IncludeSize) {
    // Integer division keeps the sign, so a percentage stays one: -50 over 2 columns gives -25. It
    // also truncates, so 101 over 2 gives 50 and 1 over 2 gives 0, which means no wanted size. A
    // divisor of 0 leaves the size undivided.
    list.emplace_back("BestWidth", DivColSpan != 0 ? SourceCell.FBestWidth / DivColSpan : SourceCell.FBestWidth);
    list.emplace_back("BestHeight", DivRowSpan != 0 ? SourceCell.FBestHeight / DivRowSpan : SourceCell.FBestHeight);
  }
  if (ItemNo == -1) ItemNo = GetMyItemNo();
  ed->BeginUndoSequence(xnutModifyItem, true);
  if (auto* r = static_cast<TXNUndoModifyCellIntProperties*>(ed->Do_ModifyItemIntProperties(
          ItemNo, cell, list, IncludeSize, IncludeSize, &XNUndoClass<TXNUndoModifyCellIntProperties>))) {
    r->Row = Row;
    r->Col = Col;
  }
  Changed();
}

// This setter and the five after it pass the same size and width flags that kCellProperties in
// grid.cc lists for the property, so a change to one place belongs in the other too.
void TXNTableItemInfo::SetCellBestWidth_(int ItemNo, TXNHTMLLength Value, int Row, int Col) {
  SetCellProperty(ItemNo, "BestWidth", Value, Row, Col, true, true);
}

void TXNTableItemInfo::SetCellBestHeight_(int ItemNo, TXNHTMLLength Value, int Row, int Col) {
  SetCellProperty(ItemNo, "BestHeight", Value, Row, Col, true, false);
}

void TXNTableItemInfo::SetCellColor_(int ItemNo, TColor Value, int Row, int Col) {
  SetCellProperty(ItemNo, "Color", Value, Row, Col, false, false);
}

void TXNTableItemInfo::SetCellBorderColor_(int ItemNo, TColor Value, int Row, int Col) {
  SetCellProperty(ItemNo, "BorderColor", Value, Row, Col, false, false);
}

void TXNTableItemInfo::SetCellVAlign_(int ItemNo, TXNCellVAlign Value, int Row, int Col) {
  SetCellProperty(ItemNo, "VAlign", Value, Row, Col, true, false);
}

void TXNTableItemInfo::SetCellHAlign_(int ItemNo, TXNCellHAlign Value, int Row, int Col) {
  SetCellProperty(ItemNo, "HAlign", Value, Row, Col, true, false);
}

namespace {

// Decides whether a field style change is worth recording. A field added to TXnFieldStyle has to
// be added here as well, or a change to that field alone would count as no change and be dropped.
bool SameFieldStyle(const TXnFieldStyle& a, const TXnFieldStyle& b) {
  return a.FStyleClassName == b.FStyleClassName && a.FStyleTabId == b.FStyleTabId &&
         a.FStyleParaFormat == b.FStyleParaFormat && a.FStyleParaClass == b.FStyleParaClass && a.FId == b.FId &&
         a.FAccessKey == b.FAccessKey && a.FTabIndex == b.FTabIndex && a.FTitle == b.FTitle &&
         a.FCloneStyleMode == b.FCloneStyleMode && a.FCloneCssStyleMode == b.FCloneCssStyleMode &&
         a.FRestrictType == b.FRestrictType && a.FRequired == b.FRequired &&
         a.FRestrictFieldName == b.FRestrictFieldName && a.FRestrictNumFrom == b.FRestrictNumFrom &&
         a.FRestrictNumTo == b.FRestrictNumTo && a.FFieldQueryType == b.FFieldQueryType &&
         a.FFieldQuery == b.FFieldQuery;
}

// Compares the events pairwise by position, so the same events in another order count as
// different.
bool SameEvents(const TXnFieldHtmlEvents& a, const TXnFieldHtmlEvents& b) {
  const TXnFieldHtmlEventCollection& x = a.FEventCollection;
  const TXnFieldHtmlEventCollection& y = b.FEventCollection;
  if (x.Count() != y.Count()) return false;
  for (int i = 0; i < x.Count(); ++i) {
    if (x.GetItem(i).FEventType != y.GetItem(i).FEventType ||
        x.GetItem(i).FEventStrings != y.GetItem(i).FEventStrings)
      return false;
  }
  return true;
}

}  // namespace

void TXNTableItemInfo::SetCellFieldStyle(const TXnFieldStyle& Value, int Row, int Col) {
  TXNTableCellData* cell = CellAt(*FRows, Row, Col);
  // An unchanged style returns before BeginUndoSequence, so it leaves no undo step and does not
  // mark the table changed.
  if (!cell || SameFieldStyle(cell->FieldStyle(), Value)) return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    ed->BeginUndoSequence(xnutModifyItem, true);
    if (auto* r = static_cast<TXNUndoModifyTableFieldAttributes*>(AddTableUndoInfo(
            ed, &XNUndoClass<TXNUndoModifyTableFieldAttributes>, GetMyItemNo(), false, false))) {
      r->Row = Row;
      r->Col = Col;
      // FieldStyle answers by value, so the record holds the old style even though SetFieldStyle
      // overwrites the cell's own below.
      r->Style = cell->FieldStyle();
    }
  }
  cell->SetFieldStyle(Value);
  Changed();
}

// Sets the field attributes of the table itself, as one change: one differing part is enough to
// record and replace the three of them. Unlike SetCellFieldStyle it writes no row or column into
// the record.
void TXNTableItemInfo::SetFieldAttributes(const TXnFieldStyle& Style, const TXnFieldLang& Lang,
                                          const TXnFieldHtmlEvents& Events) {
  if (SameFieldStyle(FFieldStyle, Style) && FFieldLang.Language() == Lang.Language() &&
      FFieldLang.LangDirect() == Lang.LangDirect() && SameEvents(FFieldEvents, Events))
    return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    ed->BeginUndoSequence(xnutModifyItem, true);
    if (auto* r = static_cast<TXNUndoModifyTableFieldAttributes*>(AddTableUndoInfo(
            ed, &XNUndoClass<TXNUndoModifyTableFieldAttributes>, GetMyItemNo(), false, false))) {
      // The old values must be copied before the assignments below replace them.
      r->Style = FFieldStyle;
      r->Lang.AssignFromSource(&FFieldLang);
      r->Events.AssignFromSource(&FFieldEvents);
    }
  }
  FFieldStyle = Style;
  FFieldLang.AssignFromSource(&Lang);
  FFieldEvents.AssignFromSource(&Events);
  Changed();
}

// Records the four old sides and then sets the new ones. The comparison with the current borders
// comes first, so repeating the same borders adds no undo step.
void TXNTableItemInfo::SetCellVisibleBorders_(int ItemNo, bool Left, bool Top, bool Right, bool Bottom, int Row,
                                              int Col) {
  TXNTableCellData* cell = CellAt(*FRows, Row, Col);
  if (!cell) return;
  if (cell->FVisibleBorders.IsEqual2(Left, Top, Right, Bottom)) return;
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    // Looked up only when a record is to be made; without an editing document the number is not
    // used.
    if (ItemNo == -1) ItemNo = GetMyItemNo();
    ed->BeginUndoSequence(xnutModifyItem, true);
    if (auto* r = static_cast<TXNUndoModifyCellVisibleBorders*>(
            AddTableUndoInfo(ed, &XNUndoClass<TXNUndoModifyCellVisibleBorders>, ItemNo, false, false))) {
      r->Row = Row;
      r->Col = Col;
      r->Left = cell->FVisibleBorders.Left;
      r->Top = cell->FVisibleBorders.Top;
      r->Right = cell->FVisibleBorders.Right;
      r->Bottom = cell->FVisibleBorders.Bottom;
    }
  }
  cell->FVisibleBorders.SetValues(Left, Top, Right, Bottom);
  Changed();
}

}  // namespace lumen
