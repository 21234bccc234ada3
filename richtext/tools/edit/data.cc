/*
 * Keeps the editor's state whole around the base document: it resets the caret and undo lists,
 * restores the caret after formatting, and makes small changes that can be undone. A sequence is
 * opened first, which sets UndoDest to the undo list, the redo list or none. The Do_ methods then
 * change an item and, if GetUndoList gives a list, add a record with what is needed to reverse the
 * step. They don't format; some report through FullReformat whether the whole document must be
 * laid out again. The caret is stored by draw item, so it is converted to an item and offset
 * before formatting and back after it.
 */
#include "richtext/tools/edit/data.h"

#include <stdexcept>

#include "richtext/layout/xn_unicode.h"
#include "richtext/tools/table/item.h"

namespace lumen {

TXNEditXNData::TXNEditXNData(TXNViewWindow* Window, TXNRStyle* AStyle)
    : TVellumXNData(Window, AStyle), UndoList(this), RedoList(this) {
  TabNavigation = xntnNone;
  // What an editor loads or pastes may hold tables.
  RegisterXNTableItem();
}

// CharEnds refers to draw items by number, so it must go when they do. An index of -1 means no
// caret.
void TXNEditXNData::ClearTemporal() {
  CharEnds.clear();
  CaretDrawItemNo = CaretOffs = -1;
  TVellumXNData::ClearTemporal();
}

void TXNEditXNData::Clear() {
  TVellumXNData::Clear();
  UndoList.Clear();
  RedoList.Clear();
  FPrevTextStyleNo = 0;
  FPrevHtmlStyle = TXnFieldStyle();
  FCurHtmlStyle = TXnFieldStyle();
  FCurParaStyleNo = 0;
  FCurTextStyleNo = 0;
  // Makes the next Format_ take the current styles from the item at the caret, since those of the
  // old content were just reset.
  State.Include(xnstEditorUnformatted);
}

void TXNEditXNData::Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, Canvas* ACanvas,
                            bool OnlyTail, bool NoCaching) {
  PrepareForEdit();
  // Nested formatting, a missing style sheet or suppressed formatting leaves the caret alone.
  const bool caretWork = depth == 0 && GetXNStyle() && !State.Contains(xnstSkipFormatting);
  int ItemNo = -1, Offs = 0;
  const bool keep = caretWork && (OnlyResized || OnlyTail) && CaretDrawItemNo >= 0 && CaretOffs >= 0 &&
                    CaretOffs < static_cast<int>(CharEnds.size());
  // Must come before the base call, which rebuilds the draw items that these numbers refer to.
  // Only a resize or a tail format keeps the place; otherwise the caret goes to the document's
  // start.
  if (keep) DrawItem2Item(CharEnds[CaretOffs].DrawItemNo, CharEnds[CaretOffs].Offset, ItemNo, Offs);
  TVellumXNData::Format_(OnlyResized, ForceFormat, NoScroll, depth, ACanvas, OnlyTail, NoCaching);
  if (!caretWork) return;
  if (keep && ItemNo < GetItemCount()) {
    int di = 0, dio = 0;
    Item2DrawItem(ItemNo, Offs, di, dio);
    CaretDrawItemNo = di;
    OnChangeCaretLine(dio - 2);
  } else if (DrawItems.Count() > 0) {
    CaretDrawItemNo = 0;
    OnChangeCaretLine(GetOffsBeforeItem(0) - 2);
  } else {
    CaretDrawItemNo = CaretOffs = -1;
    CharEnds.clear();
  }
  // The third argument is false only for the first format after Clear. Later formats therefore
  // don't overwrite a style the user has chosen but not yet typed with.
  ChangeCaret(false, false, !State.Contains(xnstEditorUnformatted), false);
  State.Exclude(xnstEditorUnformatted);
}

// --- Undo sequences ---

TXNUndoList* TXNEditXNData::GetUndoList() {
  switch (UndoDest) {
    case udUndo: return UndoList.Limit == 0 ? nullptr : &UndoList;
    case udRedo: return &RedoList;
    default: return nullptr;
  }
}

void TXNEditXNData::BeginUndoSequence(TXNUndoType UndoType, bool AllowFinalize) {
  BeginNamedUndoSequence(UndoType, "", AllowFinalize);
}

void TXNEditXNData::BeginNamedUndoSequence(TXNUndoType UndoType, const std::string& Caption, bool AllowFinalize) {
  if (AllowFinalize && !State.Contains(xnstFinalizingUndo)) {
    // An item edited inside (a table's cell editor) keeps a group of its
    // own; it goes into this list before the new group opens. The flag
    // stops the item's own sequences from finalizing again.
    State.Include(xnstFinalizingUndo);
    try {
      if (FPartialSelectedItem)
        FPartialSelectedItem->FinalizeUndoGroup();
      else if (TCustomXNItemInfo* chosen = GetChosenItem())
        chosen->FinalizeUndoGroup();
    } catch (...) {
      // Left set, the flag would stop later sequences from finalizing an inner item's group.
      State.Exclude(xnstFinalizingUndo);
      throw;
    }
    State.Exclude(xnstFinalizingUndo);
  }
  // The group keeps the caret's place from before the change. If BeginItem refuses, UndoDest is
  // udNone and the following steps aren't recorded.
  UndoDest = UndoList.BeginItem(UndoType, Caption, GetCurItemNo(), GetOffsetInCurItem()) ? udUndo : udNone;
}

void TXNEditXNData::BeginRedoSequence(TXNUndoType UndoType, const std::string& Caption) {
  UndoDest = RedoList.BeginItem(UndoType, Caption, GetCurItemNo(), GetOffsetInCurItem()) ? udRedo : udNone;
}

// A counter, so grouping can be nested; each call with true needs one with false.
void TXNEditXNData::SetUndoGroupMode(bool GroupUndo) { UndoList.GroupModeCount += GroupUndo ? 1 : -1; }

// Tells whether an item's width change needs a full format. OldWidth must be measured before the
// change, and an equal width gives false even for the widest item.
bool TXNEditXNData::NFR2(int ItemNo, int OldWidth) {
  const int w = CalculateMinItemWidthPlusEx(ItemNo);
  return w != OldWidth && (OldWidth >= DocumentWidth || w > DocumentWidth);
}

// --- Primitives ---

void TXNEditXNData::TextModifying(int ItemNo, std::string& Text) {
  ItemAction(xniaTextModifying, GetItem(ItemNo), Text, this);
}

void TXNEditXNData::Do_DeleteSubstring(int ItemNo, int Index, int ALength) {
  const TXNItemOptions o = GetItemOptions(ItemNo);
  std::string text = GetItemText(ItemNo);
  // -1 means up to the end. With 5 characters and Index 3, that is 5 - 3 + 1 = 3.
  if (ALength == -1) ALength = XNU_Length(text, o) - Index + 1;
  if (ALength == 0) return;
  // Copied before the deletion, because the undo record needs the removed text.
  const std::string removed = XNU_Copy(text, Index, ALength, o);
  XNU_Delete(text, Index, ALength, o);
  TextModifying(ItemNo, text);
  SetItemText(ItemNo, std::move(text));
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoDeleteSubstringInfo>();
    r->Action = xnuDeleteSubstring;
    r->ItemNo = ItemNo;
    r->Index = Index;
    r->s = removed;
    list->AddInfo(std::move(r));
  }
}

void TXNEditXNData::Do_InsertSubstring(int ItemNo, int Index, const std::string& s) {
  // An empty string changes nothing and adds no record, and it returns even before the item number
  // is checked.
  if (s.empty()) return;
  if (ItemNo < 0 || ItemNo >= GetItemCount() || GetItemStyle(ItemNo) < 0)
    throw std::runtime_error("Undo error");
  const TXNItemOptions o = GetItemOptions(ItemNo);
  std::string text = GetItemText(ItemNo);
  XNU_Insert(s, text, Index, o);
  TextModifying(ItemNo, text);
  SetItemText(ItemNo, std::move(text));
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoInsertSubstringInfo>();
    r->Action = xnuInsertSubstring;
    r->ItemNo = ItemNo;
    r->Index = Index;
    // The length is enough to undo an insertion, so the text itself isn't kept.
    r->Length = XNU_Length(s, o);
    list->AddInfo(std::move(r));
  }
}

void TXNEditXNData::Do_ChangeText(int ItemNo, const std::string& s) {
  if (GetItemText(ItemNo) == s) return;
  // The record holds the whole old text, as the two strings may have nothing in common.
  std::string old = GetItemText(ItemNo);
  std::string text = s;
  TextModifying(ItemNo, text);
  SetItemText(ItemNo, std::move(text));
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoChangeTextInfo>();
    r->Action = xnuChangeText;
    r->ItemNo = ItemNo;
    r->s = std::move(old);
    list->AddInfo(std::move(r));
  }
}

void TXNEditXNData::Do_BR(int ItemNo, bool BR, bool& FullReformat) {
  FullReformat = false;
  TCustomXNItemInfo* item = GetItem(ItemNo);
  // An item that continues a line can't start one with a line break, so it is left as it is.
  if (item->GetSameAsPrev() || item->GetBR() == BR) return;
  const int old = CalculateMinItemWidthPlusEx(ItemNo);
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoBRInfo>();
    r->Action = xnuBR;
    r->ItemNo = ItemNo;
    // Read before SetBR below, or the record would hold the new value.
    r->WasBR = item->GetBR();
    list->AddInfo(std::move(r));
  }
  item->SetBR(BR);
  const int now = CalculateMinItemWidthPlusEx(ItemNo);
  // A full format is needed if the item is now wider than the document or was wide enough to set
  // its width. For a width of 500, old = 500 and now = 450 gives true; old = 300 and now = 400
  // gives false.
  FullReformat = now > DocumentWidth || old >= DocumentWidth;
}

void TXNEditXNData::Do_PageBreak(int ItemNo, bool PageBreak) {
  // Before a list marker's text the flag is the marker's.
  if (ItemNo > 0 && GetItemStyle(ItemNo - 1) == kXnStyleMarker) --ItemNo;
  TCustomXNItemInfo* item = GetItem(ItemNo);
  if (item->GetPageBreakBefore() == PageBreak) return;
  // A page break can't be set in the middle of a line, but one already there can still be cleared.
  if (PageBreak && item->GetSameAsPrev()) return;
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoPageBreakInfo>();
    r->Action = xnuPageBreak;
    r->ItemNo = ItemNo;
    r->WasPageBreak = item->GetPageBreakBefore();
    list->AddInfo(std::move(r));
  }
  // Only the page-break flag changes (a line break stays), so the record's
  // one value is all that undoing needs.
  if (PageBreak)
    item->FItemOptions.Include(xnioPageBreakBefore);
  else
    item->FItemOptions.Exclude(xnioPageBreakBefore);
}

// Changes nothing in the document. It only records the range, so that formatting it becomes a step
// of the undo group.
void TXNEditXNData::Do_ReformateRange(int StartNo, int EndNo, bool SuperReformat) {
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoReformateRange>();
    r->Action = xnuMisc;
    r->ItemNo = StartNo;
    r->LastAffectedItemNo = EndNo;
    r->SuperReformat = SuperReformat;
    list->AddInfo(std::move(r));
  }
}

}  // namespace lumen
