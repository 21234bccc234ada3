// The table item: construction, named properties, the hooks a document
// calls, the documents it holds, the cell selection and the cell editor.

#include "richtext/tools/table/item.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "richtext/model/item_registry.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/undo.h"

namespace lumen {

// Gives a document item that lays out rows of cells, where a cell is itself a document, and ties
// its changes, selection, editor and undo to the document around it. Property setters look up a
// table of get and store functions; once the item is inserted, they go through the editor's undo.
// The insertion hooks keep the owner pointer and state flags that later calls test before acting.
// At most one cell at a time is open in an inplace editor, which carries its own undo lists, and
// these are folded into the outer document's lists before the editor is destroyed. The
// registration itself sits behind a once flag, so repeated or concurrent calls register the class
// a single time.
void RegisterXNTableItem() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterVellumItemClass(kXnStyleTable, &XnItemClassOf<TXNTableItemInfo>); });
}

// A new table starts as one row by one column. The document is handed to the rows before Reset, so
// it is already in place when the first cell is made. Without a document the style tab falls back
// to 0.
TXNTableItemInfo::TXNTableItemInfo(TCustomXNData* XNData)
    : TXNFullLineItemInfo(XNData), FRows(std::make_unique<TXNTableRows>(this)) {
  FStyleNo = kXnStyleTable;
  FFieldStyle.Clear();
  FFieldStyle.FStyleTabId = XNData ? XNData->FCurrentCssTabId : 0;
  FRows->FMainXNData = XNData;
  FRows->Reset(1, 1);
}

// The editor is put in its clearing state before it is destroyed. The document may still point at
// this item as its partially selected one, and that pointer has to be dropped while FRows, through
// which the document is found, is still alive.
TXNTableItemInfo::~TXNTableItemInfo() {
  if (FInplaceEditor) FInplaceEditor->SetClearingState();
  FInplaceEditor.reset();
  ClearPartialSelection();
}

// Replaces the 1 by 1 grid of the constructor. Negative counts are raised to 0, so CreateEx(-2, 3,
// doc) resets the rows to 0 by 3.
std::unique_ptr<TXNTableItemInfo> TXNTableItemInfo::CreateEx(int nRows, int nCols, TCustomXNData* XNData) {
  auto table = std::make_unique<TXNTableItemInfo>(XNData);
  table->FRows->Reset(std::max(nRows, 0), std::max(nCols, 0));
  return table;
}

// Answers with this item's index in its document, or -1 when it has none. The cached index is used
// only after checking that it is in range and that this very item still stands there, so inserting
// or deleting items before the table needs no notice here; a stale index just costs a new lookup.
int TXNTableItemInfo::GetMyItemNo() {
  TCustomXNData* doc = FRows->FMainXNData;
  if (!doc) return -1;
  if (CachedItemNo >= 0 && CachedItemNo < doc->GetItemCount() && doc->GetItem(CachedItemNo) == this)
    return CachedItemNo;
  CachedItemNo = doc->GetItemNo(this);
  return CachedItemNo;
}

TXNEditXNData* TXNTableItemInfo::EditData() const { return dynamic_cast<TXNEditXNData*>(FRows->FMainXNData); }

// Looks at the document that directly holds the table. A table inside a cell that is not being
// edited gives false even when the root is an editor; xntsEditMode, set in Inserting, is the flag
// that looks at the root.
bool TXNTableItemInfo::IsInEditor() const { return EditData() != nullptr; }

TXNTableEditorHost* TXNTableItemInfo::Host() const {
  return dynamic_cast<TXNTableEditorHost*>(FRows->FMainXNData);
}

// True means the change may go ahead. The host is asked only when the table lies directly in an
// editor, and a document that is no host cannot refuse.
bool TXNTableItemInfo::BeforeChange() {
  if (!IsInEditor()) return true;
  TXNTableEditorHost* host = Host();
  return !host || host->TableBeforeChange();
}

bool TXNTableItemInfo::GetBoolValue(TXNItemBoolProperty Prop) const {
  switch (Prop) {
    case xnbpFullWidth:
    case xnbpDrawingChangesFont:
    case xnbpCanSaveUnicode:
    case xnbpAlwaysInText: return true;
    default: return TXNFullLineItemInfo::GetBoolValue(Prop);
  }
}

bool TXNTableItemInfo::GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const {
  if (Prop == xnbpPrintToBMP) return false;
  return TXNFullLineItemInfo::GetBoolValueEx(Prop, Style);
}

// Default alignment is looked up as left, so the paragraph style always comes from a definite
// alignment. Without a style the paragraph number is left as it was.
void TXNTableItemInfo::SetFullLineParaNo(TXNRStyle* Style) {
  if (!Style) return;
  FParaNo = Style->GetParaStyleFromAlign(FFieldStyle.FStyleTabId, FHAlign == xnhaDefault ? xnhaLeft : FHAlign);
}

// --- Named properties ------------------------------------------------------------

namespace {

using T = TXNTableItemInfo;

// One named property: how to read it, how to store it, and whether a change alters the table's
// size or its width. Store writes the fields directly, with no undo and no Changed(); those belong
// to SetProperty.
struct TableProperty {
  std::string_view Name;
  bool AffectSize;
  bool AffectWidth;
  int (*Get)(const T&);
  void (*Store)(T&, int);
};

// The colour the cell editor shows for its cell: the cell's, else the
// table's.
TColor EditedCellColor(const T& t) {
  // Falls back to the table's colour in three cases: no cell is being edited, the slot has no
  // cell, or the cell's own colour is clNone.
  int row = -1, col = -1;
  if (!t.GetEditedCell(row, col)) return t.FColor;
  const TXNTableCellData* cell = t.GetCells(row, col);
  return cell && cell->FColor != clNone ? cell->FColor : t.FColor;
}

// The count must match the entries. Too small a number does not compile, while too large a number
// leaves blank entries with an empty name and null functions. A Store that writes more than its
// own field needs the same extra fields listed in WithSideEffects, or undo cannot give them back.
constexpr std::array<TableProperty, 26> kTableProperties{{
    {"BorderColor", false, false, [](const T& t) { return static_cast<int>(t.FBorderColor); },
     [](T& t, int v) { t.FBorderColor = t.FCellBorderColor = v; }},
    {"BorderHSpacing", true, true, [](const T& t) { return t.FBorderHSpacing; },
     [](T& t, int v) { t.FBorderHSpacing = v; }},
    {"BorderLightColor", false, false, [](const T& t) { return static_cast<int>(t.FBorderLightColor); },
     [](T& t, int v) { t.FBorderLightColor = v; }},
    {"BorderStyle", false, false, [](const T& t) { return static_cast<int>(t.FBorderStyle); },
     [](T& t, int v) { t.FBorderStyle = static_cast<TXNTableBorderStyle>(v); }},
    {"BorderVSpacing", true, false, [](const T& t) { return t.FBorderVSpacing; },
     [](T& t, int v) { t.FBorderVSpacing = v; }},
    {"BorderWidth", true, true, [](const T& t) { return t.FBorderWidth; },
     [](T& t, int v) {
       t.FBorderWidth = v;
       // The cells' border follows only as on or off: a table border of 3 gives cells a border of
       // 1, and 0 gives 0. A different cell border therefore has to be set after this one.
       t.FCellBorderWidth = v != 0 ? 1 : 0;
     }},
    {"CellBorderColor", false, false, [](const T& t) { return static_cast<int>(t.FCellBorderColor); },
     [](T& t, int v) { t.FCellBorderColor = v; }},
    {"CellBorderLightColor", false, false, [](const T& t) { return static_cast<int>(t.FCellBorderLightColor); },
     [](T& t, int v) { t.FCellBorderLightColor = v; }},
    {"CellBorderWidth", true, true, [](const T& t) { return t.FCellBorderWidth; },
     [](T& t, int v) { t.FCellBorderWidth = v; }},
    {"CellHSpacing", true, true, [](const T& t) { return t.FCellHSpacing; },
     [](T& t, int v) { t.FCellHSpacing = v; }},
    {"CellPadding", true, true, [](const T& t) { return t.FCellPadding; },
     [](T& t, int v) {
       t.FCellPadding = v;
       // An open editor holds its own margins, so it has to be told as well. The flag marks the
       // editor's content as due for formatting with the new padding.
       if (t.FInplaceEditor) {
         t.FInplaceEditor->SetMargins(v);
         t.FState.Include(xntsFormatInplace);
       }
     }},
    {"CellSpacing", true, true, [](const T& t) { return t.FCellSpacing; },
     [](T& t, int v) { t.FCellSpacing = t.FCellVSpacing = t.FCellHSpacing = t.FBorderVSpacing = t.FBorderHSpacing = v; }},
    {"CellVSpacing", true, false, [](const T& t) { return t.FCellVSpacing; },
     [](T& t, int v) { t.FCellVSpacing = v; }},
    {"Color", false, false, [](const T& t) { return static_cast<int>(t.FColor); },
     [](T& t, int v) {
       t.FColor = v;
       // FColor must be stored first, because EditedCellColor falls back to it for a cell without
       // a colour of its own. A cell that has one keeps it.
       if (t.FInplaceEditor) t.FInplaceEditor->SetCellColor(EditedCellColor(t));
     }},
    {"HAlign", false, false, [](const T& t) { return static_cast<int>(t.FHAlign); },
     [](T& t, int v) { t.FHAlign = static_cast<TXnHAlign>(v); }},
    {"HeadingRowCount", false, false, [](const T& t) { return t.FHeadingRowCount; },
     [](T& t, int v) { t.FHeadingRowCount = v; }},
    {"HOutermostRule", false, false, [](const T& t) { return t.FHOutermostRule ? 1 : 0; },
     [](T& t, int v) { t.FHOutermostRule = v != 0; }},
    {"VOutermostRule", false, false, [](const T& t) { return t.FVOutermostRule ? 1 : 0; },
     [](T& t, int v) { t.FVOutermostRule = v != 0; }},
    {"HRuleColor", false, false, [](const T& t) { return static_cast<int>(t.FHRuleColor); },
     [](T& t, int v) { t.FHRuleColor = v; }},
    {"VRuleColor", false, false, [](const T& t) { return static_cast<int>(t.FVRuleColor); },
     [](T& t, int v) { t.FVRuleColor = v; }},
    {"HRuleWidth", false, false, [](const T& t) { return t.FHRuleWidth; }, [](T& t, int v) { t.FHRuleWidth = v; }},
    {"VRuleWidth", false, false, [](const T& t) { return t.FVRuleWidth; }, [](T& t, int v) { t.FVRuleWidth = v; }},
    {"CellBorderStyle", false, false, [](const T& t) { return static_cast<int>(t.FCellBorderStyle); },
     [](T& t, int v) { t.FCellBorderStyle = static_cast<TXNTableBorderStyle>(v); }},
    // Set through SetProperty only by callers that want the change undone
    // with the others (the property dialog); the plain setters store.
    {"BestWidth", true, true, [](const T& t) { return t.FBestWidth; }, [](T& t, int v) { t.FBestWidth = v; }},
    {"BestHeight", true, false, [](const T& t) { return t.FBestHeight; }, [](T& t, int v) { t.FBestHeight = v; }},
    {"BgImageId", false, false, [](const T& t) { return t.FBgImageId; }, [](T& t, int v) { t.FBgImageId = v; }},
}};

// Names are matched exactly, case included. An unknown name throws rather than returning a null
// entry, so callers use the reference unchecked.
const TableProperty& FindTableProperty(std::string_view Name) {
  for (const TableProperty& p : kTableProperties)
    if (p.Name == Name) return p;
  throw EXnPropertyError("Property " + std::string(Name) + " does not exist");
}

// The property with the ones its setter changes as well, each with the
// value it gets. Undo keeps all their former values, so that undoing gives
// each of them back.
TXNIntPropList WithSideEffects(std::string_view Name, int Value) {
  // The named property comes first, then those its Store changes along with it. BorderWidth set to
  // 3 gives BorderWidth 3 and CellBorderWidth 1; CellSpacing set to 4 gives five entries, each
  // with 4. A property without side effects gives a list of one, which SetProperty uses to pick
  // the simpler undo record.
  TXNIntPropList list{{std::string(Name), Value}};
  if (Name == "BorderColor") list.emplace_back("CellBorderColor", Value);
  if (Name == "BorderWidth") list.emplace_back("CellBorderWidth", Value != 0 ? 1 : 0);
  if (Name == "CellSpacing") {
    for (const char* side : {"CellVSpacing", "CellHSpacing", "BorderVSpacing", "BorderHSpacing"})
      list.emplace_back(side, Value);
  }
  return list;
}

}  // namespace

int TXNTableItemInfo::GetIntProperty(std::string_view Name) const { return FindTableProperty(Name).Get(*this); }

// The bare store: it records no undo and does not call Changed(). SetProperty uses it for a table
// that is not in an editor and adds those steps around it.
void TXNTableItemInfo::SetIntProperty(std::string_view Name, int Value) {
  FindTableProperty(Name).Store(*this, Value);
}

void TXNTableItemInfo::GetPropertyFlags(std::string_view Name, bool& AffectSize, bool& AffectWidth) {
  const TableProperty& p = FindTableProperty(Name);
  AffectSize = p.AffectSize;
  AffectWidth = p.AffectWidth;
}

// An inserted table takes the full way through SetProperty, with the size flags from the property
// table. A table still being built or read just stores the value, since no document depends on it
// yet.
void TXNTableItemInfo::SetNamed(std::string_view Name, int Value) {
  const TableProperty& p = FindTableProperty(Name);
  if (FState.Contains(xntsInserted)) {
    SetProperty(Name, Value, p.AffectSize, p.AffectWidth);
  } else {
    p.Store(*this, Value);
  }
}

// This setter and those after it differ in the name they pass. The compiler does not check that
// name against kTableProperties, so a misspelt one shows up only as an EXnPropertyError when the
// setter is called.
void TXNTableItemInfo::SetBorderColor(TColor Value) { SetNamed("BorderColor", Value); }
void TXNTableItemInfo::SetBorderHSpacing(int Value) { SetNamed("BorderHSpacing", Value); }
void TXNTableItemInfo::SetBorderLightColor(TColor Value) { SetNamed("BorderLightColor", Value); }
void TXNTableItemInfo::SetBorderStyle(TXNTableBorderStyle Value) { SetNamed("BorderStyle", Value); }
void TXNTableItemInfo::SetBorderVSpacing(int Value) { SetNamed("BorderVSpacing", Value); }
void TXNTableItemInfo::SetBorderWidth(int Value) { SetNamed("BorderWidth", Value); }
void TXNTableItemInfo::SetCellBorderColorProp(TColor Value) { SetNamed("CellBorderColor", Value); }
void TXNTableItemInfo::SetCellBorderLightColorProp(TColor Value) { SetNamed("CellBorderLightColor", Value); }
void TXNTableItemInfo::SetCellBorderWidth(int Value) { SetNamed("CellBorderWidth", Value); }
void TXNTableItemInfo::SetCellHSpacing(int Value) { SetNamed("CellHSpacing", Value); }
void TXNTableItemInfo::SetCellPadding(int Value) { SetNamed("CellPadding", Value); }
void TXNTableItemInfo::SetCellSpacing(int Value) { SetNamed("CellSpacing", Value); }
void TXNTableItemInfo::SetCellVSpacing(int Value) { SetNamed("CellVSpacing", Value); }
void TXNTableItemInfo::SetColor(TColor Value) { SetNamed("Color", Value); }
void TXNTableItemInfo::SetHAlign(TXnHAlign Value) { SetNamed("HAlign", Value); }
void TXNTableItemInfo::SetHeadingRowCount(int Value) { SetNamed("HeadingRowCount", Value); }
// Boolean properties travel as integers so that they share the same path and undo records: true
// becomes 1, and Store turns any nonzero value back into true.
void TXNTableItemInfo::SetHOutermostRule(bool Value) { SetNamed("HOutermostRule", Value ? 1 : 0); }
void TXNTableItemInfo::SetHRuleColor(TColor Value) { SetNamed("HRuleColor", Value); }
void TXNTableItemInfo::SetHRuleWidth(int Value) { SetNamed("HRuleWidth", Value); }
void TXNTableItemInfo::SetVOutermostRule(bool Value) { SetNamed("VOutermostRule", Value ? 1 : 0); }
void TXNTableItemInfo::SetVRuleColor(TColor Value) { SetNamed("VRuleColor", Value); }
void TXNTableItemInfo::SetVRuleWidth(int Value) { SetNamed("VRuleWidth", Value); }
void TXNTableItemInfo::SetCellBorderStyle(TXNTableBorderStyle Value) { SetNamed("CellBorderStyle", Value); }

// Sets a property with undo when the table is inserted in an editor, and plainly otherwise. Either
// way the inserted flag is off during the change, is put back even when an exception passes
// through, and Changed() is called only after success.
void TXNTableItemInfo::SetProperty(std::string_view PropertyName, int Value, bool AffectSize, bool AffectWidth) {
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  const bool was_inserted = FState.Contains(xntsInserted);
  if (ed) {
    // The open cell editor's edits happened before this change, so they go into the undo list
    // first. This must also come before the inserted flag is cleared: with the flag off,
    // GetEditorItemNoForUndo would give -1 and the folded record would not know its item.
    MergeInplaceUndo(false);
    // With the flag off, UndoEnabled, InitUndo and ChangeEx treat the table as lying outside any
    // document, so nothing called during the change can record or announce it a second time.
    FState.Exclude(xntsInserted);
    try {
      ed->BeginUndoSequence(xnutModifyItem, true);
      const int item_no = GetMyItemNo();
      // A property that changes others too is recorded as one list, so that a single undo restores
      // the former value of each. BorderWidth, for example, also restores a CellBorderWidth that
      // had been set separately.
      const TXNIntPropList list = WithSideEffects(PropertyName, Value);
      if (list.size() == 1) {
        ed->Do_ModifyItemIntProperty(item_no, nullptr, std::string(PropertyName), Value, AffectSize, AffectWidth,
                                     &XNUndoClass<TXNUndoModifyItemIntProperty>);
      } else {
        ed->Do_ModifyItemIntProperties(item_no, nullptr, list, AffectSize, AffectWidth,
                                       &XNUndoClass<TXNUndoModifyItemIntProperties>);
      }
      ed->Invalidate();
    } catch (...) {
      FState.Set(xntsInserted, was_inserted);
      throw;
    }
  } else {
    FState.Exclude(xntsInserted);
    try {
      SetIntProperty(PropertyName, Value);
    } catch (...) {
      FState.Set(xntsInserted, was_inserted);
      throw;
    }
  }
  FState.Set(xntsInserted, was_inserted);
  Changed();
}

// --- Life in a document ------------------------------------------------------------

namespace {

// Whether documents in XNData reach the root's list of markers: a cell of a
// table reaches it only while that table lies in a document that does.
bool MarkersReachable(TCustomXNData* XNData) {
  // Climbs from cell to table to the document holding that table, until it reaches a document that
  // is not a cell. One table on the way that is not inserted, or one without a document, makes the
  // answer false.
  while (auto* cell = dynamic_cast<TXNTableCellData*>(XNData)) {
    TXNTableItemInfo* table = cell->GetTable();
    if (!table || !table->GetState().Contains(xntsInserted)) return false;
    XNData = table->GetDocument();
  }
  return XNData != nullptr;
}

// Items pasted into a document come from no stored object: the table's
// rows and the items of its cells (nested tables included) lose the
// template index they were read with.
void ForgetTemplateIndex(TXNTableCellData& Cell);

// Recurses together with the version for a cell: table to cells, cell to items, and back here for
// a nested table, so nesting of any depth is covered. Slots without a cell are passed over.
void ForgetTemplateIndex(TXNTableItemInfo& Table) {
  TXNTableRows& rows = Table.Rows();
  for (int r = 0; r < rows.Count(); ++r) {
    TXNTableRow* row = rows.Get(r);
    row->FTemplateIndex = 0;
    for (int c = 0; c < row->Count(); ++c) {
      if (TXNTableCellData* cell = row->Get(c)) ForgetTemplateIndex(*cell);
    }
  }
}

void ForgetTemplateIndex(TXNTableCellData& Cell) {
  Cell.FGetTemplateIndexVar = 0;
  for (int i = 0; i < Cell.GetItemCount(); ++i) {
    TCustomXNItemInfo* item = Cell.GetItem(i);
    item->FTemplateIndex = 0;
    // Only tables hold tables; the style number spares a cast per item.
    if (item->FStyleNo != kXnStyleTable) continue;
    if (auto* nested = dynamic_cast<TXNTableItemInfo*>(item)) ForgetTemplateIndex(*nested);
  }
}

}  // namespace

// The row is set before the cell is told of the insertion, so that the cell already knows its
// place in the table. The qualified call runs the base version of Inserting, whatever the cell
// class defines itself.
void TXNTableItemInfo::TellCell(TXNTableRow& Row, TXNTableCellData& Cell, bool Safe, bool Forget) {
  Cell.SetRow(&Row);
  Cell.TCustomXNData::Inserting(&Cell, Safe);
  if (Forget) ForgetTemplateIndex(Cell);
}

// Comes before Inserted and prepares for it: sets the owner and the state flags, tells the cells,
// and decides whether Inserted may skip the markers. A null document clears the inserted and edit
// mode flags.
void TXNTableItemInfo::Inserting(TCustomXNData* XNData, std::string& Text, bool Safe) {
  FRows->FMainXNData = XNData;
  // The cached index belonged to the former document and means nothing in the new one.
  CachedItemNo = -1;
  FState.Set(xntsInserted, XNData != nullptr);
  TCustomXNData* root = XNData ? XNData->GetAbsoluteRootData() : nullptr;
  FState.Set(xntsEditMode, XNData && dynamic_cast<TXNEditXNData*>(root) != nullptr);
  // A template index of 0 on the table itself marks it as coming from no stored object, so its
  // rows and cells must lose theirs too. A nonzero index leaves them as they were read.
  const bool forget = FTemplateIndex == 0;
  // A read into this document told every cell already (the read forgets
  // templates only where this would).
  const bool told = XNData && XNData == read_into_ && !Safe && forget;
  // Markers may be skipped only when the cells were told during a read into this same document and
  // that read met nothing but plain text. The two read fields are cleared next, so the shortcut
  // holds for this one insertion.
  skip_cell_markers_ = told && read_plain_;
  read_into_ = nullptr;
  read_plain_ = false;
  if (!told) {
    // One walk over the cells: a large table is inserted by the thousand
    // cells, and each walk touches all their items again.
    for (int r = 0; r < FRows->Count(); ++r) {
      TXNTableRow* row = FRows->Get(r);
      if (forget) row->FTemplateIndex = 0;
      for (int c = 0; c < row->Count(); ++c) {
        if (TXNTableCellData* cell = row->Get(c)) TellCell(*row, *cell, Safe, forget);
      }
    }
  }
  TXNFullLineItemInfo::Inserting(XNData, Text, Safe);
}

// Goes through the cells in reading order and through the items of each from first to last, so
// markers reach the list in the order they are read. Calling Inserted on each item also reaches
// nested tables, which then register their own cells.
void TXNTableItemInfo::RegisterCellMarkers() {
  for (TXNTableCellData* cell : FRows->ReadingOrder()) {
    for (int i = 0; i < cell->GetItemCount(); ++i) {
      cell->AddMarkerInList(i);
      cell->GetItem(i)->Inserted(cell, i);
    }
  }
}

// Finishes what Inserting prepared. Markers are registered once per table, guarded by
// xntsJustCreated.
void TXNTableItemInfo::Inserted(TCustomXNData* XNData, int ItemNo) {
  TXNFullLineItemInfo::Inserted(XNData, ItemNo);
  const bool skip = skip_cell_markers_;
  // Cleared whether or not the markers are handled now, so that a table that has to wait does a
  // full walk when its turn comes.
  skip_cell_markers_ = false;
  // A table inserted into a cell of a table that lies in no document yet
  // (both read from stored text) waits until that one is inserted.
  if (FState.Contains(xntsJustCreated) && MarkersReachable(XNData)) {
    // Plain text items have no markers to list and nothing to do when
    // inserted.
    if (!skip) RegisterCellMarkers();
    // The flag goes only once the markers are registered. A table whose document does not yet
    // reach the root keeps it, and is handled when the outer table calls Inserted on the items of
    // its cells.
    FState.Exclude(xntsJustCreated);
  }
}

// Editor and partial selection go first, because dropping them needs the document pointer that is
// cleared further down. The cells hand their contents to the same undo container before the table
// lets go of its document.
void TXNTableItemInfo::MovingToUndoList(int ItemNo, TCustomXNData* XNData, TXNUndoInfo* Container) {
  if (FInplaceEditor) FInplaceEditor->SetClearingState();
  FInplaceEditor.reset();
  ClearPartialSelection();
  for (TXNTableCellData* cell : FRows->ReadingOrder()) cell->MovingToUndoList(Container);
  FRows->FMainXNData = nullptr;
  FState.Exclude(xntsInserted);
  TXNFullLineItemInfo::MovingToUndoList(ItemNo, XNData, Container);
}

void TXNTableItemInfo::MovingFromUndoList(int ItemNo, TCustomXNData* XNData) {
  TXNFullLineItemInfo::MovingFromUndoList(ItemNo, XNData);
  // The document is set before the cells are told, so a cell that asks its table for the document
  // finds the new one. Each cell also gets its row again.
  FRows->FMainXNData = XNData;
  for (int r = 0; r < FRows->Count(); ++r) {
    TXNTableRow* row = FRows->Get(r);
    for (int c = 0; c < row->Count(); ++c) {
      if (TXNTableCellData* cell = row->Get(c)) cell->MovingFromUndoList(row);
    }
  }
}

// --- Documents held ----------------------------------------------------------------

int TXNTableItemInfo::SubXNDataCount() const { return static_cast<int>(FRows->ReadingOrder().size()); }

// Indexes follow reading order, the same one SubXNDataCount counts. An index out of range gives
// null instead of throwing.
TCustomXNData* TXNTableItemInfo::SubXNData(int Index) const {
  const auto& order = FRows->ReadingOrder();
  return Index >= 0 && Index < static_cast<int>(order.size()) ? order[Index] : nullptr;
}

// Steps through the cells' documents with a cursor that the caller keeps in StoreState. First,
// last and the two chosen positions make a new cursor; next and previous move the one they are
// given. Null means there is no such document, and at either end the cursor stays where it was.
TCustomXNData* TXNTableItemInfo::GetSubXNData(std::unique_ptr<TXNStoreSubXNData>& StoreState,
                                              TXNSubXNDataPos Position) {
  // The cell's current document: its editor's while it is edited.
  auto current = [&](int row, int col) -> TCustomXNData* {
    TXNTableCellData* cell = GetCells(row, col);
    return cell ? cell->GetXNData() : nullptr;
  };
  auto make = [&](int row, int col) -> TCustomXNData* {
    StoreState = std::make_unique<TXNTableStoreSubXNData>(row, col);
    return current(row, col);
  };
  switch (Position) {
    case xndFirst:
      StoreState.reset();
      if (FRows->Empty()) return nullptr;
      return make(0, 0);
    case xndLast: {
      StoreState.reset();
      if (FRows->Empty()) return nullptr;
      const int row = FRows->Count() - 1;
      int mrow = -1, mcol = -1;
      // The bottom right slot may be covered by a merged cell, so the cell that covers it is
      // taken.
      if (!FRows->GetMainCell(row, FRows->Get(row)->Count() - 1, mrow, mcol)) return nullptr;
      // The cursor stands on the main cell's own slot, so that stepping
      // back from it never meets the same cell again.
      return make(mrow, mcol);
    }
    case xndChosenUp:
    case xndChosenDown: {
      StoreState.reset();
      int top = 0, left = 0, cols = 0, rows = 0;
      if (!GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
        // A cell clicked into (or found in) without an editor.
        ValidateChosen();
        if (ChosenCellRow < 0) return nullptr;
        return make(ChosenCellRow, ChosenCellCol);
      }
      // Going up starts at the bottom right of the selection, going down at its top left. With top
      // 1, left 0, 2 rows and 3 columns, up begins at slot (2, 2) and down at slot (1, 0).
      const int row = Position == xndChosenUp ? top + rows - 1 : top;
      const int col = Position == xndChosenUp ? left + cols - 1 : left;
      int mrow = -1, mcol = -1;
      if (!FRows->GetMainCell(row, col, mrow, mcol)) return nullptr;
      return make(mrow, mcol);
    }
    case xndNext:
    case xndPrev: {
      auto* cursor = dynamic_cast<TXNTableStoreSubXNData*>(StoreState.get());
      if (!cursor) return nullptr;
      int row = -1, col = -1;
      // The new position goes into locals first, so a failed step leaves the cursor untouched. The
      // step is quiet, as reaching the end is the normal way for such a walk to finish.
      if (!GetCellTo(cursor->Row, cursor->Col, Position == xndNext ? xncdNext : xncdPrev, row, col, true))
        return nullptr;
      cursor->Row = row;
      cursor->Col = col;
      return current(row, col);
    }
  }
  return nullptr;
}

// Finds the neighbour of a cell and returns its main slot. The start may be a slot covered by a
// merged cell; it is moved to the main one first. On failure both results are -1.
bool TXNTableItemInfo::GetCellTo(int Row, int Col, TXNCellDirection Dir, int& NewRow, int& NewCol, bool Quiet) {
  NewRow = NewCol = -1;
  const int m = FRows->Count();
  if (Row < 0 || Row >= m || Col < 0 || Col >= FRows->Get(Row)->Count()) return false;
  int mrow = -1, mcol = -1;
  const TXNTableCellData* cell = FRows->GetMainCell(Row, Col, mrow, mcol);
  if (!cell) return false;
  const int n = FRows->GetColCount();
  switch (Dir) {
    case xncdLeft:
      if (mcol <= 0) return false;
      return FRows->GetMainCell(mrow, mcol - 1, NewRow, NewCol) != nullptr;
    case xncdUp:
      if (mrow <= 0) return false;
      return FRows->GetMainCell(mrow - 1, mcol, NewRow, NewCol) != nullptr;
    case xncdRight:
      // Spans are stepped over, not into. From a main cell at (1, 1) that is 2 columns wide and 3
      // rows high, right looks at slot (1, 3) and down at slot (4, 1).
      if (mcol + cell->FColSpan >= n) return false;
      return FRows->GetMainCell(mrow, mcol + cell->FColSpan, NewRow, NewCol) != nullptr;
    case xncdDown:
      if (mrow + cell->FRowSpan >= m) return false;
      return FRows->GetMainCell(mrow + cell->FRowSpan, mcol, NewRow, NewCol) != nullptr;
    case xncdNext:
      // Next runs to the end of the row and then goes on from column 0 of the row below, skipping
      // slots that hold no cell of their own.
      for (int r = mrow, c = mcol + 1; r < m; ++r, c = 0) {
        for (; c < FRows->Get(r)->Count(); ++c) {
          if (FRows->Cell(r, c)) {
            NewRow = r;
            NewCol = c;
            return true;
          }
        }
      }
      break;
    case xncdPrev:
      for (int r = mrow, c = mcol - 1; r >= 0; --r) {
        for (; c >= 0; --c) {
          if (FRows->Cell(r, c)) {
            NewRow = r;
            NewCol = c;
            return true;
          }
        }
        // Going back from column 0, c is already -1, so the inner loop is skipped and the walk
        // goes on at the last column of the row above. In a 2 by 2 table without merged cells, (1,
        // 0) leads to (0, 1).
        if (r > 0) c = FRows->Get(r - 1)->Count() - 1;
      }
      break;
    case xncdDocTop:
    case xncdDocBottom: return false;
  }
  if (!Quiet && FRows->FMainXNData) FRows->FMainXNData->Beep();
  return false;
}

// --- Cell selection ----------------------------------------------------------------

void TXNTableItemInfo::ClearPartialSelection() {
  // Safe to call at any time: the pointer is cleared only if it names this table, so another
  // item's partial selection is not disturbed. FRows is tested because the destructor calls this
  // too.
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(FRows ? FRows->FMainXNData : nullptr);
  if (doc && doc->FPartialSelectedItem == this) doc->FPartialSelectedItem = nullptr;
}

// The offsets run from the start cell to the opposite corner, so 0 and 0 select one cell, and
// negative ones select up or to the left. A table that is not inserted has nowhere to show a
// selection and is left alone.
void TXNTableItemInfo::Select(int StartRow, int StartCol, int RowOffs, int ColOffs) {
  if (!FState.Contains(xntsInserted)) return;
  DestroyInplace(true);
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(FRows->FMainXNData);
  if (!doc || !doc->GetOptions().Contains(xnoAllowSelection)) return;
  // A document has one partially selected item at a time. The former one must drop its own
  // selection before the pointer moves here, or its cells would stay marked.
  if (doc->FPartialSelectedItem && doc->FPartialSelectedItem != this) doc->FPartialSelectedItem->DeselectPartial();
  doc->FPartialSelectedItem = this;
  FState.Include(xntsSelExists);
  FSelStartRow = StartRow;
  FSelStartCol = StartCol;
  FSelRowOffs = RowOffs;
  FSelColOffs = ColOffs;
  UpdateCellSel();
  doc->Invalidate();
}

void TXNTableItemInfo::SelectRows(int StartRow, int Count) {
  // Counts become offsets by taking off 1: SelectRows(2, 3) passes a row offset of 2 and so covers
  // rows 2 to 4.
  Select(StartRow, 0, Count - 1, FRows->GetColCount() - 1);
}

void TXNTableItemInfo::SelectCols(int StartCol, int Count) { Select(0, StartCol, FRows->Count() - 1, Count - 1); }

void TXNTableItemInfo::Deselect() {
  DestroyInplace(true);
  FState.Exclude(xntsSelExists);
  FSelStartRow = FSelStartCol = -1;
  FSelRowOffs = FSelColOffs = 0;
  // Has to follow the reset of the start cell. With the start at -1 there is no anchor to spare,
  // so the selection inside each cell is cleared as well.
  UpdateCellSel();
  ClearPartialSelection();
  UnAssignActiveCell();
  if (auto* doc = dynamic_cast<TCustomXNFormattedData*>(FRows->FMainXNData)) doc->Invalidate();
}

// Turns start and offsets into a rectangle with its top left corner and spans, whichever way the
// selection was made. Without a cell selection the edited cell can stand in for it, if the caller
// asks. The two sizes come back as columns first, then rows.
bool TXNTableItemInfo::GetNormalizedSelectionBounds(bool IncludeEditedCell, int& TopRow, int& LeftCol,
                                                    int& ColSpan, int& RowSpan) {
  if (FState.Contains(xntsSelExists) && (FSelStartRow < 0 || FSelStartCol < 0)) FState.Exclude(xntsSelExists);
  if (!FState.Contains(xntsSelExists)) {
    int row = -1, col = -1;
    if (IncludeEditedCell && GetEditedCell(row, col)) {
      if (const TXNTableCellData* cell = GetCells(row, col)) {
        TopRow = row;
        LeftCol = col;
        ColSpan = cell->FColSpan;
        RowSpan = cell->FRowSpan;
        return true;
      }
    }
    return false;
  }
  const int m = FRows->Count();
  const int n = FRows->GetColCount();
  // The far corner is kept inside the grid, as rows or columns may have gone since the selection
  // was made.
  const int endRow = std::clamp(FSelStartRow + FSelRowOffs, 0, std::max(m - 1, 0));
  const int endCol = std::clamp(FSelStartCol + FSelColOffs, 0, std::max(n - 1, 0));
  int arow = -1, acol = -1, erow = -1, ecol = -1;
  const TXNTableCellData* a = FRows->GetMainCell(std::min(FSelStartRow, m - 1), std::min(FSelStartCol, n - 1), arow, acol);
  const TXNTableCellData* e = FRows->GetMainCell(endRow, endCol, erow, ecol);
  if (!a || !e) return false;
  TopRow = std::min(arow, erow);
  LeftCol = std::min(acol, ecol);
  // The corners are widened to the full extent of their main cells. Start (2, 3) with offsets -1
  // and -2 ends at (1, 1); without merged cells that gives top 1, left 1, ColSpan 3 and RowSpan 2.
  const int bottom = std::max(arow + a->FRowSpan - 1, erow + e->FRowSpan - 1);
  const int right = std::max(acol + a->FColSpan - 1, ecol + e->FColSpan - 1);
  ColSpan = right + 1 - LeftCol;
  RowSpan = bottom + 1 - TopRow;
  return true;
}

bool TXNTableItemInfo::IsCellSelected(int Row, int Col) const {
  if (!FState.Contains(xntsSelExists)) return false;
  int top = 0, left = 0, cols = 0, rows = 0;
  if (!const_cast<TXNTableItemInfo*>(this)->GetNormalizedSelectionBounds(false, top, left, cols, rows)) return false;
  int r = -1, c = -1;
  const TXNTableCellData* cell = FRows->GetMainCell(Row, Col, r, c);
  if (!cell) return false;
  // Tests for overlap, not containment: a merged cell counts as selected as soon as one of its
  // slots lies in the rectangle.
  return left < c + cell->FColSpan && c < left + cols && top < r + cell->FRowSpan && r < top + rows;
}

// Brings the cells' own flags in line with the table's selection, so it must run after each change
// of the selection fields. A cell outside the rectangle also loses the selection inside it, except
// the start cell, where text may still be selected.
void TXNTableItemInfo::UpdateCellSel() {
  const TXNTableCellData* anchor =
      FSelStartRow >= 0 && FSelStartRow < FRows->Count() && FSelStartCol >= 0 &&
              FSelStartCol < FRows->Get(FSelStartRow)->Count()
          ? GetCells(FSelStartRow, FSelStartCol)
          : nullptr;
  for (int r = 0; r < FRows->Count(); ++r) {
    for (int c = 0; c < FRows->Get(r)->Count(); ++c) {
      TXNTableCellData* cell = GetCells(r, c);
      if (!cell) continue;
      if (IsCellSelected(r, c)) {
        cell->State.Include(xnstCompletelySelected);
      } else {
        cell->State.Exclude(xnstCompletelySelected);
        if (cell != anchor) cell->Deselect(true);
      }
    }
  }
}

bool TXNTableItemInfo::CompletelySelected() {
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument());
  if (!doc) return false;
  int sn = -1, so = 0, en = -1, eo = 0;
  doc->GetSelectionBounds(sn, so, en, eo, true);
  const int no = GetMyItemNo();
  if (sn < 0 || no < 0) return false;
  // Offset 0 lies before the table and offset 1 after it. For a table at item 4, bounds (4, 0) to
  // (4, 1) or (3, 2) to (5, 0) cover it, while (4, 1) to (5, 0) start behind it and do not.
  return (sn < no || (sn == no && so == 0)) && (en > no || (en == no && eo == 1));
}

// One selected cell that refuses to be cleared blocks the whole deletion. Without a cell
// selection, or outside an editor, the editing option alone decides.
bool TXNTableItemInfo::CanDeletePartiallySelected() {
  if (!FOptions.Contains(xntoEditing)) return false;
  if (!IsInEditor() || !FState.Contains(xntsSelExists)) return true;
  for (int r = 0; r < FRows->Count(); ++r) {
    for (int c = 0; c < FRows->Get(r)->Count(); ++c) {
      TXNTableCellData* cell = GetCells(r, c);
      if (cell && IsCellSelected(r, c) && !cell->CanClear()) return false;
    }
  }
  return true;
}

// --- Cell editor -------------------------------------------------------------------

TXNTableInplaceEditor* TXNTableItemInfo::GetEditedCell(int& Row, int& Col) const {
  if (!FInplaceEditor) {
    Row = Col = -1;
    return nullptr;
  }
  Row = FInplaceEditor->Row();
  Col = FInplaceEditor->Col();
  return FInplaceEditor.get();
}

bool TXNTableItemInfo::DoOnCellEditing(int Row, int Col, bool Automatic) {
  bool allow = true;
  if (FOnCellEditing) FOnCellEditing(*this, Row, Col, Automatic, allow);
  return allow;
}

// Opens the editor on the main cell of the given slot. Unquestioning skips the OnCellEditing
// handler; RestoreInplace uses that to reopen a cell already agreed to. Check FInplaceEditor
// afterwards, since several conditions leave it null.
void TXNTableItemInfo::EditCell_(int Row, int Col, bool Unquestioning) {
  // A nested table is edited inside the editor of its own cell.
  if (auto* cell = dynamic_cast<TXNTableCellData*>(FRows->FMainXNData)) {
    TXNTableItemInfo* outer = cell->GetTable();
    int r = -1, c = -1;
    if (outer) outer->GetCellPosition(cell, r, c);
    if (r < 0) throw EXnVellumError("Internal error");
    outer->EditCell_(r, c, Unquestioning);
  }
  // The owner is read again on purpose. Editing the outer cell moves its content into that
  // editor's document; if the table still lies in a plain cell, the outer editor did not open and
  // this one cannot either.
  if (dynamic_cast<TXNTableCellData*>(FRows->FMainXNData)) return;
  if (!FState.Contains(xntsInserted) || !IsInEditor()) return;
  int mrow = -1, mcol = -1;
  if (!FRows->GetMainCell(Row, Col, mrow, mcol)) return;
  // The handler is asked before the current editor is closed, so a refusal leaves the user where
  // they were.
  if (!Unquestioning && !DoOnCellEditing(mrow, mcol, false)) return;
  DestroyInplace(true);
  TXNTableEditorHost* host = Host();
  if (!host) return;
  // The cell chosen before goes with its selection; the edited one is the
  // chosen one from now on.
  UnAssignActiveCell();
  FInplaceEditor = host->CreateTableInplace(*this, mrow, mcol);
  if (FInplaceEditor) {
    if (auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument()))
      doc->AssignChosenXNData(FRows->Cell(mrow, mcol), this);
    ChosenCellRow = mrow;
    ChosenCellCol = mcol;
  }
  // In a read-only control links work without Ctrl, the cell's in its
  // editor too.
  if (FInplaceEditor && host->TableReadOnly()) RebuildDocumentJumps();
}

// Closes the cell editor and saves its history in the outer document first. With ReformatCell the
// cell is also given up as the document's chosen one; without it the editor is just put in its
// clearing state.
void TXNTableItemInfo::DestroyInplace(bool ReformatCell) {
  if (!FInplaceEditor || destroying_inplace_) return;
  // Giving up the chosen cell can lead back into this method. The flag makes such an inner call
  // return at once, and the small struct resets it on each way out, exceptions included.
  destroying_inplace_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{destroying_inplace_};
  // The edited cell stops being the document's chosen one.
  if (ReformatCell) {
    if (auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument()))
      doc->UnassignChosenXNData(FRows->Cell(FInplaceEditor->Row(), FInplaceEditor->Col()));
  } else {
    FInplaceEditor->SetClearingState();
  }
  // The calls above may have run other code of this table, so the editor is tested again before
  // its history is used.
  if (!FInplaceEditor) return;
  // The edits made in the cell live in the editor's own lists and would be lost with it, so they
  // are folded out before the reset.
  MergeInplaceUndo(true);
  FInplaceEditor.reset();
}

// --- The chosen cell ---------------------------------------------------------------

void TXNTableItemInfo::ValidateChosen() {
  // Rows and columns may have been deleted or merged since the cell was chosen. A slot now covered
  // by a merged cell moves to the main one, and a slot that is gone becomes -1 in both fields, so
  // later code needs to test the row alone.
  if (ChosenCellRow < 0 || ChosenCellCol < 0) {
    ChosenCellRow = ChosenCellCol = -1;
    return;
  }
  int mr = -1, mc = -1;
  const bool inside = ChosenCellRow < FRows->Count() && ChosenCellCol < FRows->Get(ChosenCellRow)->Count();
  if (!inside || !FRows->GetMainCell(ChosenCellRow, ChosenCellCol, mr, mc)) mr = mc = -1;
  ChosenCellRow = mr;
  ChosenCellCol = mc;
}

bool TXNTableItemInfo::CellIsChosen() {
  ValidateChosen();
  if (ChosenCellRow < 0) return false;
  TXNTableCellData* cell = FRows->Cell(ChosenCellRow, ChosenCellCol);
  return cell && cell->GetXNData()->SelectionExists(false);
}

// The document is told while the position is still known; only then is it forgotten.
void TXNTableItemInfo::UnAssignActiveCell() {
  ValidateChosen();
  if (ChosenCellRow >= 0) {
    if (auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument()))
      doc->UnassignChosenXNData(FRows->Cell(ChosenCellRow, ChosenCellCol));
  }
  ChosenCellRow = ChosenCellCol = -1;
}

void TXNTableItemInfo::CleanUpChosen() {
  ValidateChosen();
  if (ChosenCellRow >= 0) {
    if (TXNTableCellData* cell = FRows->Cell(ChosenCellRow, ChosenCellCol)) {
      // What is chosen inside the cell goes with it, to any depth: its
      // selection, and the editors open in it with their history folded
      // into the one outside.
      TCustomXNFormattedData* now = cell->GetXNData();
      // GetXNData gives the editor's document while the cell is edited, so this must run before
      // DestroyInplace below. Inner choices are released before the selection around them.
      now->UnassignChosenXNData(now->GetChosenXNData());
      now->Deselect(false);
    }
  }
  ChosenCellRow = ChosenCellCol = -1;
  DestroyInplace(true);
}

// Makes a cell the chosen one of the document, opening its editor where there is one. Choosing the
// cell already chosen does nothing, which also stops the calls between cell and table from going
// round in circles.
void TXNTableItemInfo::ChooseSubXNData_(int Row, int Col) {
  ValidateChosen();
  int mr = -1, mc = -1;
  if (Row < 0 || Row >= FRows->Count() || Col < 0 || Col >= FRows->Get(Row)->Count()) return;
  TXNTableCellData* cell = FRows->GetMainCell(Row, Col, mr, mc);
  if (!cell || (mr == ChosenCellRow && mc == ChosenCellCol)) return;
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument());
  if (!doc) return;
  // What is selected in the cell (a search's find) stays selected there.
  int sn = -1, so = 0, en = -1, eo = 0;
  cell->GetXNData()->GetSelectionBounds(sn, so, en, eo, false);
  const int no = GetMyItemNo();
  // Puts the outer document's caret right behind the table, with no selection there, so the
  // selection inside the cell is the one that counts.
  if (no >= 0) doc->SetSelectionBounds(no, 1, no, 1);
  // A table nested in a cell: choosing this cell chooses that one first,
  // and in an editor the table lands in the editor's document.
  doc->AssignChosenXNData(cell, this);
  ChosenCellRow = mr;
  ChosenCellCol = mc;
  if (FState.Contains(xntsInserted) && IsInEditor()) EditCell(mr, mc);
  // Opening the editor may have given the cell another current document, so it is fetched again
  // here. The saved bounds are used only if their items exist in it.
  TCustomXNFormattedData* now = cell->GetXNData();
  if (sn >= 0 && en >= 0 && sn < now->GetItemCount() && en < now->GetItemCount())
    now->SetSelectionBounds(sn, so, en, eo);
  now->Invalidate();
  doc->Invalidate();
}

// The table chooses this cell first, which may open an editor and so change what GetXNData
// returns. The choice is then passed on to that editor's document, or kept here if the cell is not
// being edited. A null XNData skips the first step.
void TXNTableCellData::AssignChosenXNData(TCustomXNData* XNData, TCustomXNItemInfo* Item) {
  TXNTableItemInfo* table = XNData ? GetTable() : nullptr;
  int r = -1, c = -1;
  if (table) table->GetCellPosition(this, r, c);
  if (r >= 0) table->ChooseSubXNData_(r, c);
  if (TCustomXNFormattedData* now = GetXNData(); now != this) return now->AssignChosenXNData(XNData, Item);
  TXNItemFormattedData::AssignChosenXNData(XNData, Item);
}

void TXNTableItemInfo::ChooseSubXNData(const TXNStoreSubXNData& StoreState) {
  if (auto* cursor = dynamic_cast<const TXNTableStoreSubXNData*>(&StoreState))
    ChooseSubXNData_(cursor->Row, cursor->Col);
}

// --- Keyboard focus among the cells' items -------------------------------------------

void TXNTableItemInfo::ValidateFocused() {
  // Unlike the chosen cell, a focused slot that no longer has its own cell is dropped rather than
  // moved to the main one. Once this has run, a row of 0 or more means the cell exists.
  if (FocusedCellRow < 0 || FocusedCellRow >= FRows->Count() || FocusedCellCol < 0 ||
      FocusedCellCol >= FRows->Get(FocusedCellRow)->Count() || !FRows->Cell(FocusedCellRow, FocusedCellCol))
    FocusedCellRow = FocusedCellCol = -1;
}

// Moves on within the focused cell first, then from cell to cell until one has an item to focus.
// False means the table has no further item in that direction; its own focus is then cleared, so
// the next entry starts from an end again.
bool TXNTableItemInfo::MoveFocus(bool GoForward, TCustomXNData*& TopLevelXNData, int& TopLevelItemNo) {
  ValidateFocused();
  if (FRows->Empty()) return false;
  int r = FocusedCellRow, c = FocusedCellCol;
  if (r < 0) {
    r = c = 0;
    if (!GoForward) {
      // With nothing focused, going backward enters at the cell covering the bottom right slot,
      // and going forward at the top left.
      const int last = FRows->Count() - 1;
      if (!FRows->GetMainCell(last, FRows->Get(last)->Count() - 1, r, c)) r = c = 0;
    }
  }
  while (true) {
    if (TXNTableCellData* cell = FRows->Cell(r, c)) {
      TCustomXNFormattedData* d = cell->GetXNData();
      // Storing -1 in a cell that is left behind also resets it, so a later visit starts afresh
      // there.
      d->FocusedItemNo = d->GetNextFocusedItem(d->FocusedItemNo, GoForward, TopLevelXNData, TopLevelItemNo);
      if (d->FocusedItemNo != -1) {
        FocusedCellRow = r;
        FocusedCellCol = c;
        return true;
      }
    }
    int nr = -1, nc = -1;
    if (!GetCellTo(r, c, GoForward ? xncdNext : xncdPrev, nr, nc, true)) break;
    r = nr, c = nc;
  }
  FocusedCellRow = FocusedCellCol = -1;
  return false;
}

void TXNTableItemInfo::ClearFocus() {
  ValidateFocused();
  if (FocusedCellRow >= 0) FRows->Cell(FocusedCellRow, FocusedCellCol)->GetXNData()->ClearFocus();
  FocusedCellRow = FocusedCellCol = -1;
}

// Records the focused cell and passes the news outward with the item number of this table, so each
// enclosing document can do the same. The top level document and item are handed on unchanged.
void TXNTableItemInfo::AdjustFocus(int Row, int Col, TCustomXNData* TopLevelXNData, int TopLevelItemNo) {
  FocusedCellRow = Row;
  FocusedCellCol = Col;
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument());
  const int no = GetMyItemNo();
  if (doc && no >= 0) doc->AdjustFocus(no, TopLevelXNData, TopLevelItemNo);
}

bool TXNTableItemInfo::GetCellWhichOwnsControl(TXNControlHandle Control, int& ARow, int& ACol, int& AItemNo) {
  ARow = ACol = AItemNo = -1;
  if (!Control) return false;
  for (int r = 0; r < FRows->Count(); ++r) {
    for (int c = 0; c < FRows->Get(r)->Count(); ++c) {
      TXNTableCellData* cell = FRows->Cell(r, c);
      if (!cell) continue;
      // An edited cell's items live in its editor's document.
      TCustomXNData* d = cell->GetXNData();
      for (int i = 0; i < d->GetItemCount(); ++i) {
        // A nested table answers through its own OwnsControl, so the search goes to any depth, but
        // the result names the cell and item of this table that contain the control.
        if (!d->GetItem(i)->OwnsControl(Control)) continue;
        ARow = r, ACol = c, AItemNo = i;
        return true;
      }
    }
  }
  return false;
}

bool TXNTableItemInfo::OwnsControl(TXNControlHandle Control) {
  int r, c, no;
  return GetCellWhichOwnsControl(Control, r, c, no);
}

bool TXNTableItemInfo::AdjustFocusToControl(TXNControlHandle Control, TCustomXNData*& TopLevelXNData,
                                            int& TopLevelItemNo) {
  int r, c, no;
  if (!GetCellWhichOwnsControl(Control, r, c, no)) return false;
  FocusedCellRow = r;
  FocusedCellCol = c;
  TCustomXNFormattedData* d = FRows->Cell(r, c)->GetXNData();
  d->FocusedItemNo = no;
  TCustomXNItemInfo* item = d->GetItem(no);
  // The item is asked first, as it may contain the control deeper down and set the top level
  // results itself. They are replaced by this cell's document and item only when the item owns the
  // control directly.
  item->AdjustFocusToControl(Control, TopLevelXNData, TopLevelItemNo);
  if (item->GetBoolValue(xnbpImmediateControlOwner)) {
    TopLevelItemNo = no;
    TopLevelXNData = d;
  }
  return true;
}

// Notes the edited cell and its selection, then closes the editor, so that RestoreInplace can
// bring both back. A busy editor cannot be closed, so this throws before anything is changed.
void TXNTableItemInfo::SaveInplace() {
  if (!FInplaceEditor) return;
  if (FInplaceEditor->Busy()) throw EXNTableInplaceError("Cannot destroy cell inplace editor at this time");
  FStoredInplace.Row = FInplaceEditor->Row();
  FStoredInplace.Col = FInplaceEditor->Col();
  FInplaceEditor->EditData().GetSelectionBoundsEx(FStoredInplace.StartNo, FStoredInplace.StartOffs,
                                                   FStoredInplace.EndNo, FStoredInplace.EndOffs, false);
  FStoredInplace.Stored = true;
  DestroyInplace(true);
}

void TXNTableItemInfo::RestoreInplace() {
  if (!FStoredInplace.Stored) return;
  // The rows may have changed in between, so the stored slot is looked up again by EditCell_. If
  // no editor opens, the stored state is kept for a later call.
  EditCell_(FStoredInplace.Row, FStoredInplace.Col, true);
  if (!FInplaceEditor) return;
  TXNEditXNData& d = FInplaceEditor->EditData();
  const int last = d.GetItemCount() - 1;
  // The cell may now hold fewer items than when the selection was saved. Bounds that no longer fit
  // are skipped and the editor keeps the caret it opened with.
  if (FStoredInplace.StartNo <= last && FStoredInplace.EndNo <= last)
    d.SetSelectionBounds(FStoredInplace.StartNo, FStoredInplace.StartOffs, FStoredInplace.EndNo,
                         FStoredInplace.EndOffs);
  d.Invalidate();
  FStoredInplace.Stored = false;
}

// Moves the cell editor's undo and redo lists into the outer document, each as one record that
// carries the whole list with its cell. Nothing happens without an open editor or an outer editor.
void TXNTableItemInfo::MergeInplaceUndo(bool DestroyLists) {
  (void)DestroyLists;  // the editor's lists are left empty either way
  if (!FInplaceEditor) return;
  TXNEditXNData* ed = EditData();
  if (!ed) return;
  TXNEditXNData& cell_data = FInplaceEditor->EditData();
  const TXNUndoDest was = ed->UndoDest;
  auto fold = [&](TXNUndoList& from, bool is_redo) {
    TXNUndoList& to = is_redo ? ed->RedoList : ed->UndoList;
    if (from.Count() == 0) {
      // With nothing to fold, a group that was opened in the outer list but never filled is
      // removed, so that it does not become an undo step that does nothing.
      to.PopIfEmpty();
      return;
    }
    // Taken before MoveAllTo empties the list. The group gets the caret of the last folded step,
    // while the record itself keeps the caret the cell has now.
    const int caret_item = from[from.Count() - 1].CaretItemNo;
    const int caret_offs = from[from.Count() - 1].CaretOffs;
    if (is_redo) {
      ed->BeginRedoSequence(xnutModifyItem, "");
    } else {
      ed->BeginUndoSequence(xnutModifyItem, false);
    }
    TXNUndoList* target = ed->GetUndoList();
    if (!target) {
      // Without a list to receive them the edits cannot be kept, and they are dropped so that the
      // cell's lists still end up empty.
      from.Clear();
      return;
    }
    auto record = std::make_unique<TXNUndoCellModify>();
    record->Action = xnuModifyItem;
    record->Row = FInplaceEditor->Row();
    record->Col = FInplaceEditor->Col();
    record->CaretItemNo = cell_data.GetCurItemNo();
    record->CaretOffs = cell_data.GetOffsetInCurItem();
    record->ItemNo = GetEditorItemNoForUndo();
    record->IsRedo = is_redo;
    record->UndoList = std::make_unique<TXNUndoList>(from.FXNData);
    record->UndoList->Limit = from.Limit;
    from.MoveAllTo(*record->UndoList);
    target->AddInfo(std::move(record));
    TXNUndoInfos& group = (*target)[target->Count() - 1];
    group.CaretItemNo = caret_item;
    group.CaretOffs = caret_offs;
  };
  fold(cell_data.UndoList, false);
  fold(cell_data.RedoList, true);
  // Folding redo steps directs the outer document at its redo list, so the former destination is
  // put back for whatever is recorded next.
  ed->UndoDest = was;
}

// --- Undo brackets -----------------------------------------------------------------

bool TXNTableItemInfo::UndoEnabled() const {
  TXNEditXNData* ed = EditData();
  return FState.Contains(xntsInserted) && ed && ed->UndoList.Limit != 0;
}

// Gives -1 when nothing would be recorded: no editor, not inserted, or an undo limit of 0. This
// also spares the lookup of the index.
int TXNTableItemInfo::GetEditorItemNoForUndo() { return UndoEnabled() ? GetMyItemNo() : -1; }

void TXNTableItemInfo::InitUndo() {
  TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr;
  if (ed) {
    ed->BeginUndoSequence(xnutModifyItem, true);
    ed->SetUndoGroupMode(true);
  }
  // Remembers whether this call opened a group, since the table's state may change before
  // DoneUndo. Brackets nest, and each DoneUndo takes the newest entry, so every InitUndo needs its
  // DoneUndo even when no group was opened.
  undo_brackets_.push_back(ed != nullptr);
}

void TXNTableItemInfo::DoneUndo() {
  // An unmatched call does nothing, so it cannot end a group that someone else opened.
  if (undo_brackets_.empty()) return;
  const bool opened = undo_brackets_.back();
  undo_brackets_.pop_back();
  if (opened) {
    if (TXNEditXNData* ed = EditData()) ed->SetUndoGroupMode(false);
  }
}

void TXNTableItemInfo::BeginModify(int ItemNo, int& ModifyData) {
  // Stays 0 when the table is not inserted in an editor. The caller passes the value on to
  // EndModify, which does nothing under the same condition.
  ModifyData = 0;
  if (TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr) ed->BeginItemModify(ItemNo, ModifyData);
}

void TXNTableItemInfo::EndModify(int ItemNo, int ModifyData) {
  if (TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr) ed->EndItemModify(ItemNo, ModifyData);
}

void TXNTableItemInfo::ChangeEx(bool ClearRedo) {
  if (TXNEditXNData* ed = FState.Contains(xntsInserted) ? EditData() : nullptr) ed->ChangeEx(ClearRedo);
}

}  // namespace lumen
