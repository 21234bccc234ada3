// Plain, Unicode, document (XNF) and RTF text at the caret, and joining
// what was added with its neighbours.

#include <algorithm>

#include "richtext/layout/xn_unicode.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

bool StyleIsUnicode(const TXNRStyle* sheet, int StyleNo) {
  return sheet && StyleNo >= 0 && StyleNo < sheet->TextStyles.Count() && sheet->TextStyles[StyleNo].Unicode;
}

void SetSymbol(TCustomXNItemInfo& item, bool Symb) {
  if (auto* text = dynamic_cast<TXNTextItemInfo*>(&item)) text->FSymbol = Symb;
}

}  // namespace

void TXNEditXNData::ChangeEx(bool ClearRedo) {
  Modified = true;
  if (ClearRedo) RedoList.Clear();
}

// Joining merges text into one item, which a protected item must not take.
bool TXNEditXNData::CanJoin(int FirstItemNo) const {
  return XN_CanConcateItems(FirstItemNo, false) && !GetItem(FirstItemNo)->FItemProtected &&
         !GetItem(FirstItemNo + 1)->FItemProtected;
}

// Putting deleted items back hands the first one's field style on to the
// items that continue its paragraph. A record of their values taken before
// the deletion is undone after that and gives them back exactly.
void TXNEditXNData::KeepParaValues(int StartItemNo, int EndItemNo) {
  if (!GetUndoList() || EndItemNo + 1 >= GetItemCount() || GetItem(EndItemNo + 1)->CanBeBorderStart()) return;
  const int last = GetParaEndItemNo(EndItemNo + 1);
  std::vector<int> paras, styleNos;
  std::vector<TXnFieldStyle> styles;
  for (int i = StartItemNo; i <= last; ++i) {
    paras.push_back(GetItemPara(i));
    styles.push_back(GetItemFieldStyle(i));
    styleNos.push_back(GetItemStyle(i));
  }
  bool fr = false;
  Do_ParaValues(StartItemNo, paras, styles, styleNos, fr);
}

void TXNEditXNData::DelItem(int ItemNo, bool& FullReformat) {
  KeepParaValues(ItemNo, ItemNo);
  Do_DeleteItem(ItemNo, FullReformat);
}

void TXNEditXNData::DelItems(int StartItemNo, int EndItemNo, bool& FullReformat) {
  KeepParaValues(StartItemNo, EndItemNo);
  Do_DeleteItems(StartItemNo, EndItemNo, FullReformat);
}

void TXNEditXNData::Join(int FirstItemNo) {
  KeepParaValues(FirstItemNo, FirstItemNo + 1);
  Do_Concate(FirstItemNo);
}

TXNRTFReaderProperties* TXNEditXNData::GetRTFProperties() {
  if (!FRTFReadProperties) FRTFReadProperties = std::make_unique<TXNRTFReaderProperties>();
  return FRTFReadProperties.get();
}

void TXNEditXNData::CaretParaBounds(int& First, int& Last) {
  if (CharEnds.empty()) {
    First = Last = std::max(CaretDrawItemNo, 0);
    return;
  }
  GetParaBounds(CharEnds.front().DrawItemNo, CharEnds.back().DrawItemNo, First, Last);
}

void TXNEditXNData::PlaceCaret(int ItemNo, int Offs, bool DontChangeStyle, bool RefreshBefore) {
  ItemNo = std::clamp(ItemNo, 0, GetItemCount() - 1);
  int di = 0, dio = 0;
  Item2DrawItem(ItemNo, Offs, di, dio);
  if (di < 0) return;
  CaretDrawItemNo = di;
  AdjustMarkerCaret(true, dio);
  OnChangeCaretLine(dio - 2);
  ChangeCaret(false, true, DontChangeStyle, RefreshBefore);
}

void TXNEditXNData::AdjustCaret(int ItemNo, int Offs, bool ApplyPara) {
  PlaceCaret(ItemNo, Offs, false, true);
  if (ApplyPara) ApplyParaStyle(FCurHtmlStyle, false);
}

void TXNEditXNData::InsertText_(const std::string& Text, bool, bool CaretBefore, bool Symb) {
  if (Text.empty()) {
    Invalidate();
    return;
  }
  TXNRStyle* sheet = GetXNStyle();
  const bool ToUnicode = StyleIsUnicode(sheet, FCurTextStyleNo);
  const int CodePage = static_cast<int>(GetStyleCodePage(FCurTextStyleNo));
  const int tabs = sheet ? sheet->SpacesInTab : 8;
  // Lines end at CR (a following LF skipped) or a lone LF; each line after
  // the first is a paragraph.
  std::vector<TextSegment> segs(1);
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      segs.emplace_back();
    } else {
      segs.back().text += c;
    }
  }
  for (TextSegment& seg : segs) {
    seg.text = XN_ReplaceTabsA(seg.text, tabs);
    if (ToUnicode) seg.text = XNU_AnsiToUnicode(CodePage, seg.text);
  }
  InsertSegments(segs, ToUnicode, CaretBefore, Symb);
}

void TXNEditXNData::InsertTextW_(const std::string& Text, bool CaretBefore, bool Symb) {
  if (Text.size() < 2) {
    Invalidate();
    return;
  }
  TXNRStyle* sheet = GetXNStyle();
  const bool ConvertToAnsi = !StyleIsUnicode(sheet, FCurTextStyleNo);
  const int CodePage = static_cast<int>(GetStyleCodePage(FCurTextStyleNo));
  const int tabs = sheet ? sheet->SpacesInTab : 8;
  const std::u16string units = XNU_Units(Text);
  std::vector<std::u16string> texts(1);
  std::vector<TextSegment> segs(1);
  bool pendingBreak = false;
  auto end = [&](bool newPara) {
    // An empty segment that only waits for a page break adds nothing.
    if (texts.back().empty() && segs.back().pageBreak && segs.size() > 1) {
      segs.back().newPara = segs.back().newPara || newPara;
      return;
    }
    segs.push_back(TextSegment{"", newPara, pendingBreak});
    texts.emplace_back();
    pendingBreak = false;
  };
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (c == 0 || c == 11 || c == 0x2028) {
      end(false);
    } else if (c == 0x2029) {
      end(true);
    } else if (c == u'\r' || c == u'\n') {
      const char16_t pair = c == u'\r' ? u'\n' : u'\r';
      if (i + 1 < units.size() && units[i + 1] == pair) ++i;
      end(true);
    } else if (c == 12) {
      if (!texts.back().empty()) {
        pendingBreak = true;
        end(true);
      } else if (segs.size() > 1) {
        segs.back().pageBreak = true;
      }
    } else {
      texts.back() += c;
    }
  }
  if (segs.size() > 1 && texts.back().empty() && segs.back().pageBreak) {
    segs.pop_back();
    texts.pop_back();
  }
  for (size_t k = 0; k < segs.size(); ++k) {
    segs[k].text = XN_ReplaceTabsW(XNU_GetRawUnicode(texts[k]), tabs);
    if (ConvertToAnsi) segs[k].text = XNU_UnicodeToAnsi(CodePage, segs[k].text);
  }
  InsertSegments(segs, !ConvertToAnsi, CaretBefore, Symb);
}

// The first segment goes in at the caret through the insertion tests; the
// others follow it directly (a paragraph of a list gets a copy of the
// marker) and are recorded as one insertion by AfterAddingText.
void TXNEditXNData::InsertSegments(std::vector<TextSegment>& Segs, bool Unicode, bool CaretBefore, bool Symb) {
  int DIStartNo = 0, DIEndNo = 0;
  CaretParaBounds(DIStartNo, DIEndNo);
  // When the caret's paragraph sets the document's width, a break put
  // into it (between a list marker and a wide picture, say) can narrow
  // the document: the whole document re-breaks then.
  const int OldWidth =
      DrawItems.Count() > 0
          ? CalculateParaSectionsMinWidthDef(DrawItems[DIStartNo].ItemNo, DrawItems[DIEndNo].ItemNo)
          : 0;
  TXnFieldStyle cur = FCurHtmlStyle;
  std::unique_ptr<TCustomXNItemInfo> first = CreateTextItem(cur, false, false);
  first->FItemOptions.Set(xnioUnicode, Unicode);
  SetSymbol(*first, Symb);
  int NewListNo = -1, ItemsAdded = 0, InsertPoint = -1;
  bool FullReformat = false;
  // The first segment joins the caret's line, as typed text does.
  FirstTimeInsert = true;
  if (!InsSomething(first, Segs[0].text, NewListNo, FullReformat, ItemsAdded, InsertPoint) || InsertPoint < 0) {
    Beep();
    return;
  }
  FullReformat = FullReformat || OldWidth >= DocumentWidth;
  const int FirstIP = InsertPoint;
  const int start = GetFirstParaItem(InsertPoint);
  const int MarkerItemNo = GetItemStyle(start) == kXnStyleMarker ? start : -1;
  for (size_t k = 1; k < Segs.size(); ++k) {
    TextSegment& seg = Segs[k];
    std::unique_ptr<TCustomXNItemInfo> item;
    if (MarkerItemNo >= 0 && seg.newPara) {
      bool fr = false;
      ReplicateMarker(MarkerItemNo, InsertPoint + 1, fr, false);
      ++InsertPoint;
      ++ItemsAdded;
      GetItem(InsertPoint)->FItemOptions.Set(xnioPageBreakBefore, seg.pageBreak);
      item = CreateTextItem(0, FCurParaStyleNo, FCurTextStyleNo, true, false);
      item->FFieldStyle = FCurHtmlStyle;
    } else {
      TXnFieldStyle fs = FCurHtmlStyle;
      item = CreateTextItem(fs, false, !seg.newPara);
      item->FItemOptions.Set(xnioPageBreakBefore, seg.pageBreak && seg.newPara);
    }
    item->FItemOptions.Set(xnioUnicode, Unicode);
    item->AutoSetItemParaState();
    SetSymbol(*item, Symb);
    TCustomXNItemInfo* raw = item.get();
    raw->Inserting(this, seg.text, false);
    InsertEntry(InsertPoint + 1, seg.text, std::move(item));
    ++InsertPoint;
    ++ItemsAdded;
    raw->Inserted(this, InsertPoint);
    AddMarkerInList(InsertPoint);
  }
  AfterAddingText(FirstIP, InsertPoint, ItemsAdded, DIStartNo, DIEndNo, FullReformat, CaretBefore);
}

void TXNEditXNData::AfterAddingText(int StartItemNo, int EndItemNo, int ItemsAdded, int DIStartNo, int DIEndNo,
                                    bool FullReformat, bool CaretBefore) {
  bool fr = false;
  if (EndItemNo > StartItemNo) {
    TXNUndoInsertItemsInfo* ui = Do_InsertItems_1(StartItemNo + 1, EndItemNo - StartItemNo);
    Do_InsertItems_2(StartItemNo + 1, EndItemNo - StartItemNo, ui, fr);
    FullReformat = FullReformat || fr;
  }
  int Offs = CaretBefore ? 1 : ItemLength(EndItemNo) + 1;
  if (EndItemNo + 1 < GetItemCount() && CanJoin(EndItemNo)) {
    Join(EndItemNo);
    --ItemsAdded;
  }
  if (StartItemNo > 0 && CanJoin(StartItemNo - 1)) {
    if (CaretBefore || StartItemNo == EndItemNo) Offs += ItemLength(StartItemNo - 1);
    Join(StartItemNo - 1);
    --StartItemNo;
    --EndItemNo;
    --ItemsAdded;
  }
  StartItemNo = std::clamp(StartItemNo, 0, GetItemCount() - 1);
  EndItemNo = std::clamp(EndItemNo, 0, GetItemCount() - 1);
  const bool full = FullReformat || CalculateMinItemsWidthPlusEx(StartItemNo, EndItemNo) > DocumentWidth;
  Reformat_(full, DIStartNo, DIEndNo, ItemsAdded);
  PlaceCaret(CaretBefore ? StartItemNo : EndItemNo, Offs, false, true);
  if (!full && GetItemStyle(GetFirstParaItem(StartItemNo)) == kXnStyleMarker)
    UpdateRangeAfterMarkers(StartItemNo, EndItemNo);
}

void TXNEditXNData::ConcateAfterAdding(int& InsertPoint, int& LastInserted, int& Offs, int& ItemsAdded) {
  bool fr = false;
  if (LastInserted + 1 < GetItemCount()) {
    if (CanJoin(LastInserted)) {
      Join(LastInserted);
      --ItemsAdded;
    } else if (GetItem(LastInserted)->GetBoolValue(xnbpFullWidth) && GetItem(LastInserted + 1)->GetSameAsPrev()) {
      const TXnFieldStyle fs = GetItemFieldStyle(LastInserted + 1);
      Do_NewLine(LastInserted + 1, false, fs, GetItemPara(LastInserted + 1), fr);
    }
  }
  bool AtEnd = true;
  for (int i = LastInserted; i >= InsertPoint + 1; --i) {
    if (CanJoin(i - 1)) {
      if (AtEnd) Offs += ItemLength(i - 1);
      Join(i - 1);
      --ItemsAdded;
      --LastInserted;
    } else {
      AtEnd = false;
    }
  }
  if (InsertPoint > 0) {
    if (CanJoin(InsertPoint - 1)) {
      if (AtEnd) Offs += ItemLength(InsertPoint - 1);
      Join(InsertPoint - 1);
      --ItemsAdded;
      --LastInserted;
      --InsertPoint;
    } else if (GetItemStyle(InsertPoint) >= 0 && GetItemText(InsertPoint).empty() &&
               GetItem(InsertPoint)->GetSameAsPrev() && GetItemStyle(InsertPoint - 1) != kXnStyleMarker) {
      DelItem(InsertPoint, fr);
      --ItemsAdded;
      --LastInserted;
    }
  }
}

bool TXNEditXNData::InsertXNFFromStreamEd_(std::string_view Stream) {
  BeginUndoSequence(xnutInsert, true);
  FPastingEd = true;
  // The first pasted item joins the caret's line; the rest keep their own.
  FirstTimeInsert = true;
  // The items go in one behind the other at the caret: the start of their
  // paragraph is kept from one to the next.
  ForgetParaStartFrom(0);
  FKeepParaStart = true;
  int Index = GetCurItemNo(), added = 0;
  bool answer = false;
  BeginDeferredPaste();
  try {
    answer = InsertXNFFromStream_(Stream, Index, added);
  } catch (...) {
    FPastingEd = false;
    FirstTimeInsert = false;
    FKeepParaStart = false;
    EndDeferredPaste();
    throw;
  }
  FPastingEd = false;
  FirstTimeInsert = false;
  FKeepParaStart = false;
  EndDeferredPaste();
  return answer;
}

bool TXNEditXNData::InsertRTFFromStreamEd_(std::string_view Stream) {
  TXNRTFReaderProperties* props = GetRTFProperties();
  if (!props) return false;
  int ItemNo = GetCurItemNo();
  const int offs = GetOffsetInCurItem();
  if (ItemNo >= 0 && (GetItemStyle(ItemNo) < 0 ? offs >= 1 : offs > ItemLength(ItemNo))) ++ItemNo;
  BeginUndoSequence(xnutInsert, true);
  const int before = GetItemCount();
  // The first pasted run joins the caret's line.
  FirstTimeInsert = true;
  TXNRTFErrorCode code = rtf_ec_OK;
  try {
    code = props->InsertFromStreamEd(Stream, *this, ItemNo);
  } catch (...) {
    FirstTimeInsert = false;
    throw;
  }
  FirstTimeInsert = false;
  // A refused first item was the document's beep already; nothing went in.
  if (props->FailedBecauseOfProtect || ItemNo < 0) {
    if (TXNUndoList* list = GetUndoList()) list->PopIfEmpty();
    if (props->FailedBecauseOfProtect) return false;
  }
  if (ItemNo >= 0) {
    // What went in before a reading error stays, so it is recorded too:
    // one undo step takes the whole paste away.
    int ItemsAdded = GetItemCount() - before;
    int LastInserted = ItemNo + props->NonFirstItemsAdded;
    int Offs = GetOffsAfterItem(LastInserted);
    bool fr = false;
    if (props->NonFirstItemsAdded > 0) {
      TXNUndoInsertItemsInfo* ui = Do_InsertItems_1(ItemNo + 1, props->NonFirstItemsAdded);
      Do_InsertItems_2(ItemNo + 1, props->NonFirstItemsAdded, ui, fr);
    }
    const bool full =
        props->FullReformat || fr || CalculateMinItemsWidthPlusEx(ItemNo, LastInserted) > DocumentWidth;
    ConcateAfterAdding(ItemNo, LastInserted, Offs, ItemsAdded);
    if (full || DrawItems.Count() == 0) {
      Format_(false, true, false, 0, GetCanvas(), false, false);
      Invalidate();
    } else {
      int First = 0, Last = 0;
      CaretParaBounds(First, Last);
      FormatParasExact(First, Last, ItemsAdded, false);
    }
    PlaceCaret(LastInserted, Offs, false, true);
    if (!full) UpdateRangeAfterMarkers(ItemNo, LastInserted);
    Change();
  }
  if (code != rtf_ec_OK) {
    Beep();
    return false;
  }
  return true;
}

}  // namespace lumen
