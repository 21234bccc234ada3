// Inserting at the caret: one item (typed text, page objects, pasted items),
// plain and Unicode text, document text and RTF, and joining what was
// added with its neighbours.

#include <algorithm>

#include "richtext/layout/xn_unicode.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

bool IsFullWidth(const TCustomXNItemInfo& item) { return item.GetBoolValue(xnbpFullWidth); }
bool IsMarker(const TCustomXNItemInfo& item) { return item.FStyleNo == kXnStyleMarker; }

// Starts a line with the given line-break flag (clearing same-as-previous).
void StartLine(TCustomXNItemInfo& item, bool BR) {
  item.FItemOptions.Exclude(xnioSameAsPrev);
  item.FItemOptions.Set(xnioBR, BR);
  item.AutoSetItemParaState();
}

void ContinueLine(TCustomXNItemInfo& item) {
  item.FItemOptions.Exclude(xnioBR);
  item.FItemOptions.Exclude(xnioPageBreakBefore);
  item.FItemOptions.Include(xnioSameAsPrev);
  item.AutoSetItemParaState();
}

}  // namespace

std::unique_ptr<TCustomXNItemInfo> XN_CreateTextCopy(const TCustomXNItemInfo& li, TCustomXNData* XNData) {
  auto item = std::make_unique<TXNTextItemInfo>(XNData);
  item->Assign(li);
  const bool same = li.GetSameAsPrev(), unicode = li.FItemOptions.Contains(xnioUnicode);
  item->FItemOptions = TXNItemOptions();
  item->FItemOptions.Set(xnioSameAsPrev, same);
  item->FItemOptions.Set(xnioUnicode, unicode);
  item->FTag = li.FTag;
  if (const auto* text = dynamic_cast<const TXNTextItemInfo*>(&li)) item->FSymbol = text->FSymbol;
  return item;
}

struct TXNEditXNData::InsertPlace {
  std::unique_ptr<TCustomXNItemInfo>& info;
  std::string& s;
  int CaretItem = 0;
  int CaretOffs = 0;
  int InsertPoint = 0;
  TXnFieldStyle ItemStyle;
  int ItemParaNo = -1;
  int NewListNo = -1;
  int ItemsAdded = 1;
  bool Consumed = false;
};

bool TXNEditXNData::InsBesideNonText(InsertPlace& p) {
  const int item = p.CaretItem;
  TCustomXNItemInfo& cur = *GetItem(item);
  if (IsProtected(item, xnprModifyProtect)) return false;
  if (IsMarker(*p.info)) {
    // A list item of a paste starts its own paragraph after the item (or
    // before one that starts a line); beside a marker, or inside a line,
    // the caret's paragraph keeps its form and the marker goes.
    if (IsMarker(cur) || (p.CaretOffs < 1 && cur.GetSameAsPrev())) {
      p.Consumed = true;
      return true;
    }
    if (p.CaretOffs >= 1) {
      p.InsertPoint = item + 1;
      StartLine(*p.info, false);
      return true;
    }
  }
  if (p.CaretOffs >= 1) {
    p.InsertPoint = item + 1;
    p.ItemStyle = cur.FFieldStyle;
    p.ItemParaNo = -1;
    if (IsFullWidth(cur)) StartLine(*p.info, false);
    return true;
  }
  p.InsertPoint = item;
  if (cur.GetSameAsPrev()) {
    p.ItemStyle = p.info->FFieldStyle;
    p.ItemParaNo = -1;
    if (IsFullWidth(*p.info) && item > 0 && GetItemStyle(item - 1) == kXnStyleMarker) {
      TXnFieldStyle fs = cur.FFieldStyle;
      InsEmptyString(p.InsertPoint, fs, true, false);
      ++p.InsertPoint;
      ++p.ItemsAdded;
    }
    return true;
  }
  const bool br = cur.GetBR() && !IsMarker(*p.info);
  StartLine(*p.info, br);
  if (br) {
    p.ItemStyle = p.info->FFieldStyle;
    p.ItemParaNo = -1;
  }
  p.info->FItemOptions.Set(xnioPageBreakBefore, cur.GetPageBreakBefore());
  bool fr = false;
  const TXnFieldStyle style = p.info->FFieldStyle;
  Do_NewLine(item, true, style, -1, fr);
  return true;
}

bool TXNEditXNData::InsReplacingEmpty(InsertPlace& p) {
  const int item = p.CaretItem;
  if (IsProtected(item, xnprModifyProtect) || IsSticking(item - 1) || IsSticking(item)) return false;
  TCustomXNItemInfo& info = *p.info;
  // A list marker always has a text item on its line (the stored form
  // gives it one on reading): a rule or table, or an item that starts a
  // line of its own (a pasted line break), goes after the empty item.
  if (item > 0 && GetItemStyle(item - 1) == kXnStyleMarker &&
      (IsFullWidth(info) || (!IsMarker(info) && !info.GetSameAsPrev() && GetItem(item)->GetSameAsPrev()))) {
    p.InsertPoint = item + 1;
    return true;
  }
  TXNRStyle* sheet = GetXNStyle();
  if (auto* marker = dynamic_cast<TXNMarkerItemInfo*>(&info);
      marker && marker->FListNo >= 0 && sheet && marker->FListNo < sheet->ListStyles.Count() &&
      sheet->ListStyles.GetItem(marker->FListNo).HasVariableWidth()) {
    // A pasted numbered list goes on with the list of the paragraph above.
    const int start = GetFirstParaItem(item);
    if (start > 0) {
      const auto* above = dynamic_cast<const TXNMarkerItemInfo*>(GetItem(GetFirstParaItem(start - 1)));
      if (above && above->FListNo >= 0 && above->FListNo < sheet->ListStyles.Count() &&
          sheet->ListStyles.GetItem(above->FListNo).IsSimpleEqual(sheet->ListStyles.GetItem(marker->FListNo))) {
        marker->FListNo = above->FListNo;
        p.NewListNo = above->FListNo;
      }
    }
  }
  const TCustomXNItemInfo& empty = *GetItem(item);
  if (!empty.GetSameAsPrev()) {
    if (IsMarker(info)) {
      StartLine(info, false);
    } else {
      StartLine(info, empty.GetBR());
      if (empty.GetBR()) {
        p.ItemStyle = empty.FFieldStyle;
        p.ItemParaNo = -1;
      }
    }
    info.FItemOptions.Set(xnioPageBreakBefore, empty.GetPageBreakBefore());
  }
  bool fr = false;
  DelItem(item, fr);
  p.InsertPoint = item;
  --p.ItemsAdded;
  info.FFieldStyle.CloneStyle(&FCurHtmlStyle);
  info.FParaNo = FCurParaStyleNo;
  if (IsMarker(info) && p.InsertPoint > 0 && GetItemStyle(p.InsertPoint - 1) == kXnStyleMarker) {
    DelItem(p.InsertPoint - 1, fr);
    --p.InsertPoint;
    --p.ItemsAdded;
  }
  return true;
}

bool TXNEditXNData::InsIntoText(InsertPlace& p) {
  const int item = p.CaretItem;
  TCustomXNItemInfo& info = *p.info;
  const bool afterMarker = item > 0 && GetItemStyle(item - 1) == kXnStyleMarker;
  if (IsMarker(info)) {
    // A list item of a paste starts a paragraph of its own: the text before
    // the caret stays where it is, the text after it follows the item. At
    // the start of a list item's text the paragraph is a list item already.
    if (afterMarker && p.CaretOffs <= 1) {
      p.Consumed = true;
      return true;
    }
    StartLine(info, false);
  }
  if (p.CaretOffs > 1 || (IsFullWidth(info) && afterMarker)) {
    if (p.CaretOffs > ItemLength(item)) {
      p.ItemStyle = info.FFieldStyle;
      p.ItemParaNo = -1;
      p.InsertPoint = item + 1;
      return !IsSticking(item);
    }
    if (IsProtected(item, xnprModifyProtect)) return false;
    p.ItemStyle = info.FFieldStyle;
    p.ItemParaNo = -1;
    ++p.ItemsAdded;
    p.InsertPoint = item + 1;
    const int offs = std::max(p.CaretOffs, 1);
    std::string tail = XNU_Copy(GetItemText(item), offs, ItemLength(item) - offs + 1, GetItemOptions(item));
    Do_DeleteSubstring(item, offs, -1);
    auto copy = XN_CreateTextCopy(*GetItem(item), this);
    ContinueLine(*copy);
    bool fr = false;
    Do_InsertItem(item + 1, tail, std::move(copy), false, fr);
    return true;
  }
  p.InsertPoint = item;
  if (IsSticking(item - 1)) return false;
  TCustomXNItemInfo& cur = *GetItem(item);
  if (IsFullWidth(info) || cur.GetSameAsPrev()) {
    p.ItemStyle = info.FFieldStyle;
    p.ItemParaNo = -1;
    return true;
  }
  const bool br = cur.GetBR() && !IsMarker(info);
  StartLine(info, br);
  if (br) {
    p.ItemStyle = info.FFieldStyle;
    p.ItemParaNo = -1;
  }
  info.FItemOptions.Set(xnioPageBreakBefore, cur.GetPageBreakBefore());
  bool fr = false;
  const TXnFieldStyle style = p.ItemStyle;
  Do_NewLine(item, true, style, -1, fr);
  return true;
}

bool TXNEditXNData::InsSomething(std::unique_ptr<TCustomXNItemInfo>& Info, std::string& s, int& NewListNo,
                                 bool& FullReformat, int& ItemsAdded, int& InsertPoint) {
  NewListNo = -1;
  FullReformat = false;
  ItemsAdded = 1;
  InsertPoint = -1;
  // Whatever happens, the next insertion decides its line joining afresh.
  const bool firstTime = FirstTimeInsert;
  FirstTimeInsert = false;
  TXNRStyle* sheet = GetXNStyle();
  InsertPlace p{Info, s, 0, 0, 0, {}, -1, -1, 1, false};
  TCustomXNItemInfo& info = *Info;
  p.ItemParaNo = sheet && info.FParaNo >= 0 && info.FParaNo < sheet->ParaStyles.Count() ? info.FParaNo : -1;
  info.FFieldStyle.FCloneCssStyleMode = TXnCloneCssStyleModes{xncsClassName, xncsParaClass, xncsParaFormat,
                                                               xncssTabId};
  info.FFieldStyle.FCloneStyleMode = TXnCloneStyleModes();
  // A rule or table keeps the class it was given, also where it replaces
  // an empty line, whose style it takes otherwise.
  if (IsFullWidth(info) && !info.FFieldStyle.FStyleClassName.empty())
    info.FFieldStyle.FCloneCssStyleMode.Exclude(xncsClassName);
  if (sheet) info.FFieldStyle.FStyleTabId = sheet->CurrentCssTabId;
  p.ItemStyle = info.FFieldStyle;

  p.CaretItem = GetCurItemNo();
  p.CaretOffs = GetOffsetInCurItem();
  if (p.CaretItem < 0) {
    Info.reset();
    return false;
  }
  TCustomXNItemInfo& cur = *GetItem(p.CaretItem);
  if (DrawItems.Count() > 0 && !IsFullWidth(info) && !IsMarker(info) && firstTime) {
    ContinueLine(info);
    info.FParaNo = cur.FParaNo;
    if (!info.FFieldStyle.FStyleClassName.empty()) info.FFieldStyle.FCloneCssStyleMode.Exclude(xncsClassName);
    info.FFieldStyle.CloneStyle(&cur.FFieldStyle);
  }
  if (cur.FFieldStyle.FStyleTabId <= 0 && sheet) cur.FFieldStyle.FStyleTabId = sheet->CurrentCssTabId;
  info.AutoSetItemParaState();

  bool ok;
  if (!cur.IsText())
    ok = InsBesideNonText(p);
  else if (!GetItemText(p.CaretItem).empty())
    ok = InsIntoText(p);
  else
    ok = InsReplacingEmpty(p);
  NewListNo = p.NewListNo;
  ItemsAdded = p.ItemsAdded;
  if (!ok) {
    Info.reset();
    return false;
  }
  if (p.Consumed) {
    Info.reset();
    ItemsAdded = 0;
    return true;
  }
  bool fr = false;
  if (IsFullWidth(info) && p.InsertPoint < GetItemCount()) {
    Do_NewLine(p.InsertPoint, false, p.ItemStyle, -1, fr);
    FullReformat = FullReformat || fr;
    Do_BR(p.InsertPoint, false, fr);
    FullReformat = FullReformat || fr;
    if (info.FStyleNo == kXnStyleBreak) info.FParaNo = 0;
  }
  const bool rule = info.FStyleNo == kXnStyleBreak;
  const bool marker = IsMarker(info);
  const int paraNo = info.FParaNo;
  TXnFieldStyle markerStyle = info.FFieldStyle;
  Do_InsertItem(p.InsertPoint, s, std::move(Info), false, fr);
  FullReformat = FullReformat || fr;
  // A marker always has a text item on its line: the caret goes there, so
  // that what is pasted next lands in the list item.
  if (marker && (p.InsertPoint + 1 >= GetItemCount() || !GetItem(p.InsertPoint + 1)->GetSameAsPrev())) {
    InsEmptyString(p.InsertPoint + 1, markerStyle, true, false);
    ++ItemsAdded;
  }
  if (p.ItemParaNo >= 0 && p.ItemParaNo != paraNo && !rule) {
    int a = 0, b = 0;
    ExpandToPara(p.InsertPoint, p.InsertPoint, a, b);
    Do_Para(a, b, p.ItemStyle, fr);
    FullReformat = FullReformat || fr;
  }
  InsertPoint = p.InsertPoint;
  return true;
}

// Every line fitted DocumentWidth after the last layout. An item that
// continues a line of the same paragraph style, and needs no more room than
// the item before it on that line, leaves the line's minimum width as it
// was: the line need not be walked again (a paste of n runs into one
// paragraph walked it n times). During a paste the line's indent is known
// from the kept starts, so a wider item is weighed alone against the page.
bool TXNEditXNData::InsertedItemKeepsLineWidth(int ItemNo, int ParaNo) {
  if (ItemNo < 1 || ItemNo >= GetItemCount() || !GetItem(ItemNo)->GetSameAsPrev()) return false;
  if (GetItemPara(ItemNo) != ParaNo || GetItemPara(ItemNo - 1) != ParaNo) return false;
  // A line that never wraps is as wide as all its items together.
  if (ParaOf(ItemNo).Options.Contains(xnpaoNoWrap)) return false;
  Canvas* c = GetCanvas();
  const int w = CalculateMinItemWidthPlus_WithoutPSWidth(ItemNo, nullptr, c);
  if (w <= CalculateMinItemWidthPlus_WithoutPSWidth(ItemNo - 1, nullptr, c)) return true;
  if (!FKeepParaStart) return false;
  int paraFirst = KeptStart(FPasteParaStart, ItemNo, false);
  return GetMaxIndent(KeptStart(FPasteLineStart, ItemNo, true), paraFirst) + w <= DocumentWidth;
}

bool TXNEditXNData::InsertSomething(std::unique_ptr<TCustomXNItemInfo>& Info, std::string& s, bool CaretBefore) {
  int NewListNo = -1, ItemsAdded = 0, InsertPoint = -1;
  bool FullReformat = false;
  const int lineFirst = CharEnds.empty() ? 0 : CharEnds.front().DrawItemNo;
  int lineLast = CharEnds.empty() ? 0 : CharEnds.back().DrawItemNo;
  const int caretItem = GetCurItemNo();
  const int caretPara = caretItem >= 0 && caretItem < GetItemCount() ? GetItemPara(caretItem) : -1;
  const bool inserted = InsSomething(Info, s, NewListNo, FullReformat, ItemsAdded, InsertPoint);
  // Nothing below the caret's item, or the item before it, is touched by
  // an insertion at the caret.
  ForgetParaStartFrom((InsertPoint < 0 ? caretItem : std::min(caretItem, InsertPoint)) - 1);
  if (!inserted) {
    Beep();
    return false;
  }
  if (InsertPoint < 0) return true;
  const bool marker = GetItemStyle(InsertPoint) == kXnStyleMarker && InsertPoint + 1 < GetItemCount();
  const bool text = GetItemStyle(InsertPoint) >= 0;
  const int offs = CaretBefore ? (text ? 1 : 0) : (text ? ItemLength(InsertPoint) + 1 : 1);
  if (FPaste.active) {
    // The layout is left to the end of the paste, and with it the width
    // rule: the first pasted item has the document's width asked there.
    FPaste.changed = true;
    MoveDeferredCaret(InsertPoint, offs);
    return true;
  }
  // A rule or table starts a paragraph of what followed it: that item's old
  // lines are laid out again with the rest of its paragraph.
  if (GetItem(InsertPoint)->GetBoolValue(xnbpFullWidth) && InsertPoint + 1 < GetItemCount()) {
    const int oldNext = InsertPoint + 1 - ItemsAdded;
    while (lineLast + 1 < DrawItems.Count() && DrawItems[lineLast + 1].ItemNo <= oldNext) ++lineLast;
  }
  // The whole document's minimum width is asked only when the item's line
  // does not settle it: measuring every item at every insertion made a
  // paste of n items cost n * n.
  if ((!FullReformat && (InsertedItemKeepsLineWidth(InsertPoint, caretPara) ||
                         CalculateMinItemWidthPlusEx(InsertPoint) <= DocumentWidth)) ||
      CalculateMinDocWidthPlus(nullptr, GetCanvas()) == DocumentWidth) {
    FormatParaFromLine(lineFirst, lineLast, ItemsAdded);
  } else {
    Format_(false, true, false, 0, GetCanvas(), false, false);
    Invalidate();
    ChangeCaret(false, false, true, false);
  }
  if (marker) {
    // No caret stands beside a marker: it goes to the start of its text.
    PlaceCaret(InsertPoint + 1, GetOffsBeforeItem(InsertPoint + 1), false, false);
    return true;
  }
  PlaceCaret(InsertPoint, offs, false, false);
  return true;
}

void TXNEditXNData::MoveDeferredCaret(int ItemNo, int Offs) {
  ItemNo = std::clamp(ItemNo, 0, GetItemCount() - 1);
  if (GetItemStyle(ItemNo) == kXnStyleMarker && ItemNo + 1 < GetItemCount()) {
    ++ItemNo;
    Offs = GetOffsBeforeItem(ItemNo);
  }
  FPaste.caretItem = ItemNo;
  FPaste.caretOffs = Offs;
  if (!State.Contains(xnstSkipFormatting)) TakeCaretStyles(*GetItem(ItemNo), *GetItem(ItemNo));
}

void TXNEditXNData::BeginDeferredPaste() {
  FPaste = {};
  const int caret = GetCurItemNo(), offs = GetOffsetInCurItem();
  if (caret < 0 || offs < 0 || DrawItems.Count() == 0) return;
  int start = 0, end = 0;
  Item2FirstDrawItem(GetFirstParaItem(caret), start);
  // The item after the caret's may take another line start (a rule or
  // table pasted before it); the rest of its paragraph is laid out with it.
  if (caret + 2 < GetItemCount())
    Item2FirstDrawItem(caret + 2, end), --end;
  else
    end = DrawItems.Count() - 1;
  if (start < 0 || end < start) return;
  FPaste = {true, false, caret, offs, start, end, GetItemCount()};
}

void TXNEditXNData::EndDeferredPaste() {
  if (!FPaste.active) return;
  const DeferredPaste paste = FPaste;
  FPaste.active = false;
  if (!paste.changed) return;
  if (CalculateMinDocWidthPlus(nullptr, GetCanvas()) != DocumentWidth) {
    Format_(false, true, false, 0, GetCanvas(), false, false);
    Invalidate();
  } else {
    FormatParas(paste.startDrawItem, paste.endDrawItem, GetItemCount() - paste.itemsBefore);
  }
  PlaceCaret(paste.caretItem, paste.caretOffs, false, false);
}

void TXNEditXNData::InsertString(std::string& s, TXnFieldStyle& HtmlStyle, bool CaretBefore) {
  std::unique_ptr<TCustomXNItemInfo> item = CreateTextItem(HtmlStyle, false, false);
  TXNRStyle* sheet = GetXNStyle();
  if (sheet && item->FStyleNo >= 0 && item->FStyleNo < sheet->TextStyles.Count() &&
      sheet->TextStyles[item->FStyleNo].Unicode)
    item->FItemOptions.Include(xnioUnicode);
  InsertSomething(item, s, CaretBefore);
}

bool TXNEditXNData::InsertFirstXNFItem(int& Index, std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item,
                                       bool EditFlag, bool& FullReformat, int& NewListNo) {
  if (!EditFlag) return TVellumXNData::InsertFirstXNFItem(Index, Text, Item, EditFlag, FullReformat, NewListNo);
  int added = 0;
  if (!InsSomething(Item, Text, NewListNo, FullReformat, added, Index)) {
    Beep();
    return false;
  }
  return true;
}

bool TXNEditXNData::InsertPastedItem(int Index, std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item,
                                     bool First) {
  if (!FPastingEd) return TVellumXNData::InsertPastedItem(Index, Text, Item, First);
  if (First) {
    bool fr = false;
    int listNo = -1;
    ForgetParaStartFrom(0);
    if (!InsertFirstXNFItem(Index, Text, Item, true, fr, listNo)) return false;
    if (FPaste.active) {
      // Whether the paste made the document wider is asked once, at its
      // end: the first item may have given the caret's paragraph its
      // paragraph style and indents, and any later one may be wider.
      if (Index >= 0) {
        FPaste.changed = true;
        MoveDeferredCaret(Index, GetItemStyle(Index) == kXnStyleMarker ? 0 : GetOffsAfterItem(Index));
      }
      return true;
    }
    // The first item goes in unformatted: lay out its paragraphs and put
    // the caret after it, so the next one lands behind it.
    Format_(false, true, false, 0, GetCanvas(), false, false);
    if (Index >= 0 && GetItemStyle(Index) == kXnStyleMarker && Index + 1 < GetItemCount())
      AdjustCaret(Index + 1, GetOffsBeforeItem(Index + 1), false);
    else if (Index >= 0)
      AdjustCaret(Index, GetOffsAfterItem(Index), false);
    return true;
  }
  return InsertSomething(Item, Text, false);
}

void TXNEditXNData::ForgetParaStartFrom(int ItemNo) {
  for (StartMemo* m : {&FPasteParaStart, &FPasteLineStart}) {
    if (m->First >= ItemNo)
      *m = {};
    else
      m->KnownTo = std::min(m->KnownTo, ItemNo - 1);
  }
}

int TXNEditXNData::KeptStart(StartMemo& Memo, int ItemNo, bool Line) {
  if (ItemNo <= 0) return 0;
  auto starts = [&](int i) { return i == 0 || (Line ? IsFromNewLine(i) : IsParaStart(i)); };
  const bool known = Memo.First >= 0 && Memo.First <= ItemNo && Memo.KnownTo >= Memo.First;
  const int floor = known ? Memo.KnownTo : -1;
  int i = ItemNo;
  while (i > floor && !starts(i)) {
    --i;
    ++ParaStartSteps;
  }
  const int first = i > floor ? i : Memo.First;
  if (known && first == Memo.First)
    Memo.KnownTo = std::max(Memo.KnownTo, ItemNo);
  else
    Memo = {first, ItemNo};
  return first;
}

int TXNEditXNData::ParaStartForLayout(int ItemNo) {
  if (!FKeepParaStart) return TVellumXNData::ParaStartForLayout(ItemNo);
  return KeptStart(FPasteParaStart, ItemNo, false);
}

}  // namespace lumen
