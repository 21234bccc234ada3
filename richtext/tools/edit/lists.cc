// List markers of the selected paragraphs: added, replaced, re-levelled or
// taken away, as one undo step.

#include <algorithm>

#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// Level clamped into the levels of list style ListNo.
int ClampLevel(const TXNRStyle* sheet, int ListNo, int Level) {
  if (!sheet || ListNo < 0 || ListNo >= sheet->ListStyles.Count()) return std::max(Level, 0);
  const int count = sheet->ListStyles.GetItem(ListNo).Levels.Count();
  if (Level >= count) Level = count - 1;
  return std::max(Level, 0);
}

void Shift(int& No, int From, int By) {
  if (No >= From) No += By;
}

}  // namespace

void TXNEditXNData::ApplyListStyle_(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool,
                                    TXNParaListOperation Operation, int& ItemsAdded, int& StartNo, int& EndNo,
                                    int& SelStartNo, int& SelEndNo, TXnIntegerList& ListNos,
                                    int& LastVWMarkerIndex) {
  ItemsAdded = 0;
  LastVWMarkerIndex = -1;
  if (GetItemCount() == 0) return;
  ExpandToPara(StartNo, EndNo, StartNo, EndNo);
  if (EndNo < StartNo) return;
  const TXNRStyle* sheet = GetXNStyle();
  bool fr = false;
  for (int i = EndNo; i >= StartNo; --i) {
    if (!IsParaStart(i) || GetItem(i)->GetBoolValue(xnbpFullWidth)) continue;
    auto* old = GetItemStyle(i) == kXnStyleMarker ? static_cast<TXNMarkerItemInfo*>(GetItem(i)) : nullptr;
    if (old) {
      if (old->FListNo >= 0 && old->FListNo < (sheet ? sheet->ListStyles.Count() : 0) &&
          sheet->ListStyles.GetItem(old->FListNo).HasVariableWidth()) {
        ListNos.AddUnique(old->FListNo);
        LastVWMarkerIndex = old->GetIndexInList(GetMarkers(false));
      }
    }
    std::unique_ptr<TXNMarkerItemInfo> marker;
    if (Operation == xnplopLevel && old) {
      marker = TXNMarkerItemInfo::CreateEx(this, old->FListNo, old->FLevel + AListLevel, old->FStartFrom, old->FReset);
      marker->FLevel = ClampLevel(sheet, marker->FListNo, marker->FLevel);
    } else if (Operation == xnplopChange) {
      const int Level = AListLevel >= 0 ? AListLevel : old ? old->FLevel : 0;
      marker = TXNMarkerItemInfo::CreateEx(this, AListNo, Level, AStartFrom, AUseStartFrom && i == StartNo);
    }
    if (old && marker && marker->FListNo == old->FListNo && marker->FLevel == old->FLevel &&
        marker->FStartFrom == old->FStartFrom && marker->FReset == old->FReset)
      continue;  // the same marker: nothing to record
    if (old && marker) {
      // A marker replaced in place: the paragraph's items keep their own
      // field styles, which taking the marker away and inserting another
      // would overwrite with the first item's.
      const bool text = i + 1 < GetItemCount() && !IsParaStart(i + 1);
      const TCustomXNItemInfo& from = text ? *GetItem(i + 1) : *old;
      marker->FParaNo = from.FParaNo;
      marker->FFieldStyle = from.FFieldStyle;
      Do_ModifyItem(i, "", std::move(marker));
      continue;
    }
    if (old) {  // taken away
      const TXnFieldStyle style = old->FFieldStyle;
      const int paraNo = old->FParaNo;
      const bool pageBreak = old->GetPageBreakBefore();
      if (i + 1 < GetItemCount() && !IsParaStart(i + 1)) {
        // The first item starts the paragraph with the marker's values; the
        // others keep their own classes. It does so before the marker goes,
        // so that undo puts the marker back before a paragraph start and
        // restyles nothing after it.
        Do_NewLine(i + 1, false, paraNo, fr);
        Do_ParaValues(i + 1, {paraNo}, {style}, {}, fr);
        GetItem(i + 1)->AutoSetItemParaState();
      }
      Do_DeleteItem(i, fr);
      --ItemsAdded;
      // The caret is never on a marker: a bound at i is the item after it.
      Shift(SelStartNo, i + 1, -1);
      Shift(SelEndNo, i + 1, -1);
      --EndNo;
      if (pageBreak && i < GetItemCount() && !GetItem(i)->GetSameAsPrev()) Do_PageBreak(i, true);
      continue;
    }
    if (!marker) continue;
    TCustomXNItemInfo* item = GetItem(i);
    marker->FParaNo = item->FParaNo;
    marker->FFieldStyle = item->FFieldStyle;
    marker->FItemParaState = xnipsStart;
    Shift(SelStartNo, i, 1);
    Shift(SelEndNo, i, 1);
    ++EndNo;
    std::string empty;
    Do_InsertItem(i, empty, std::move(marker), false, fr);
    // The old first item continues the marker's line; its paragraph values
    // stay, they are the marker's.
    Do_NewLine(i + 1, true, GetItemPara(i), fr);
    GetItem(i + 1)->AutoSetItemParaState();
    ++ItemsAdded;
  }
}

void TXNEditXNData::ApplyListStyle(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool ARecursive,
                                   TXNParaListOperation Operation) {
  PrepareForEdit();
  if (DrawItems.Count() == 0) return;
  TXnIntegerList ListNos;
  int LastVWMarkerIndex = -1;
  int EndNo = 0;
  BeginUndoSequence(xnutList, true);
  SetUndoGroupMode(true);
  try {
    int StartNo = 0, StartOffs = 0, EndOffs = 0;
    GetSelectionBoundsEx(StartNo, StartOffs, EndNo, EndOffs, true);
    int SL = 0, SO = 0, EL = 0, EO = 0;
    GetSelectionBoundsEx(SL, SO, EL, EO, false);
    int firstDI = 0, lastDI = 0;
    Item2FirstDrawItem(StartNo, firstDI);
    Item2FirstDrawItem(EndNo, lastDI);
    GetParaBounds(firstDI, lastDI, firstDI, lastDI);
    ExpandToPara(StartNo, EndNo, StartNo, EndNo);
    const int OldWidth = CalculateParaSectionsMinWidthDef(StartNo, EndNo);
    int ItemsAdded = 0;
    ApplyListStyle_(AListNo, AListLevel, AStartFrom, AUseStartFrom, ARecursive, Operation, ItemsAdded, StartNo,
                    EndNo, SL, EL, ListNos, LastVWMarkerIndex);
    const int NewWidth = CalculateParaSectionsMinWidthDef(StartNo, EndNo);
    const bool FullFormat = NewWidth != OldWidth && (NewWidth > DocumentWidth || OldWidth >= DocumentWidth);
    Reformat_(FullFormat, firstDI, lastDI, ItemsAdded);
    SetSelectionBounds(SL, SO, EL, EO);
    SetCaretToItem(EL, EO);
    ChangeCaret(false, true, false, false);
  } catch (...) {
    SetUndoGroupMode(false);
    Change();
    throw;
  }
  SetUndoGroupMode(false);
  Change();
  UpdateAfterMarkers(EndNo, LastVWMarkerIndex, -1, &ListNos);
  if (TXNUndoList* list = GetUndoList()) list->PopIfEmpty();
}

}  // namespace lumen
