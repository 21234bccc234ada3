// Making items for insertion, repeating list markers, and reformatting after
// an edit.

#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// SameAsPrev wins over BR in the paragraph state, though both option flags can be set. Flags are
// only added, so the item should come in without them.
void SetLineFlags(TCustomXNItemInfo& item, bool SameAsPrev, bool BR) {
  if (SameAsPrev) item.FItemOptions.Include(xnioSameAsPrev);
  if (BR) item.FItemOptions.Include(xnioBR);
  item.FItemParaState = SameAsPrev ? xnipsMiddle : BR ? xnipsBR : xnipsStart;
}

}  // namespace

// Makes a text item from style numbers. The Unicode flag must agree with the text style, because
// it decides how the item's string is read and measured; a style number out of range leaves it
// unset.
std::unique_ptr<TCustomXNItemInfo> TXNEditXNData::CreateTextItem(intptr_t Tag, int ParaStyle, int FontStyle,
                                                                 bool SameAsPrev, bool BR) {
  auto item = std::make_unique<TXNTextItemInfo>(this);
  item->FStyleNo = FontStyle;
  TXNRStyle* sheet = GetXNStyle();
  if (sheet && FontStyle >= 0 && FontStyle < sheet->TextStyles.Count() && sheet->TextStyles[FontStyle].Unicode)
    item->FItemOptions.Include(xnioUnicode);
  item->FParaNo = ParaStyle;
  if (SameAsPrev) item->FItemOptions.Include(xnioSameAsPrev);
  if (BR) item->FItemOptions.Include(xnioBR);
  item->FTag = Tag;
  return item;
}

std::unique_ptr<TCustomXNItemInfo> TXNEditXNData::CreateTextItem(TXnFieldStyle& HtmlStyle, bool SameAsPrev, bool BR) {
  auto item = std::make_unique<TXNTextItemInfo>(this);
  TXNRStyle* sheet = GetXNStyle();
  if (sheet) {
    // HtmlStyle is the caller's object, so a missing table id is filled in there too, not just in
    // the new item.
    if (HtmlStyle.FStyleTabId <= 0) HtmlStyle.FStyleTabId = sheet->CurrentCssTabId;
    item->HtmlStyleToItem(HtmlStyle, *sheet, kXnHtmlToStyleAll);
  } else {
    item->FFieldStyle = HtmlStyle;
  }
  SetLineFlags(*item, SameAsPrev, BR);
  return item;
}

// Takes only the three style fields from Source. Its options and tag aren't carried over, and the
// line flags come from the parameters.
std::unique_ptr<TCustomXNItemInfo> TXNEditXNData::CreateTextItem2(const TCustomXNItemInfo& Source, bool SameAsPrev,
                                                                  bool BR) {
  auto item = std::make_unique<TXNTextItemInfo>(this);
  item->FFieldStyle = Source.FFieldStyle;
  item->FStyleNo = Source.FStyleNo;
  item->FParaNo = Source.FParaNo;
  SetLineFlags(*item, SameAsPrev, BR);
  return item;
}

TCustomXNItemInfo* TXNEditXNData::InsString(std::string s, int Index, TXnFieldStyle& HtmlStyle, bool SameAsPrev,
                                            bool BR, bool& FullReformat) {
  auto item = CreateTextItem(HtmlStyle, SameAsPrev, BR);
  // Taken before the move, which gives up ownership. The returned pointer is only a view of the
  // inserted item and must not be deleted.
  TCustomXNItemInfo* raw = item.get();
  Do_InsertItem(Index, s, std::move(item), false, FullReformat);
  return raw;
}

TCustomXNItemInfo* TXNEditXNData::InsString2(std::string s, int Index, const TCustomXNItemInfo& Source,
                                             bool SameAsPrev, bool BR, bool& FullReformat) {
  auto item = CreateTextItem2(Source, SameAsPrev, BR);
  TCustomXNItemInfo* raw = item.get();
  Do_InsertItem(Index, s, std::move(item), false, FullReformat);
  return raw;
}

TCustomXNItemInfo* TXNEditXNData::InsEmptyString(int Index, TXnFieldStyle& HtmlStyle, bool SameAsPrev, bool BR) {
  bool fr = false;
  // The reformat result is dropped here, so a caller that needs it must use InsString.
  return InsString("", Index, HtmlStyle, SameAsPrev, BR, fr);
}

// Copies the list marker that opens the reference item's paragraph to InsertItemNo. Returns false,
// inserting nothing, for a negative reference or a paragraph without a marker. FullReformat can
// become true only when EditFlag is set.
bool TXNEditXNData::ReplicateMarker(int ReferenceItemNo, int InsertItemNo, bool& FullReformat, bool EditFlag) {
  FullReformat = false;
  if (ReferenceItemNo < 0) return false;
  const int start = GetFirstParaItem(ReferenceItemNo);
  auto* marker = dynamic_cast<TXNMarkerItemInfo*>(GetItem(start));
  if (!marker) return false;
  auto copy = XN_DuplicateItem(*marker, this);
  static_cast<TXNMarkerItemInfo*>(copy.get())->FReset = false;  // continues the numbering
  // The text is fetched by its index before the insertion, which may shift item numbers.
  std::string text = GetItemText(start);
  if (EditFlag)
    Do_InsertItem(InsertItemNo, text, std::move(copy), false, FullReformat);
  else
    PutItem(InsertItemNo, text, std::move(copy));
  return true;
}

void TXNEditXNData::Reformat_(bool FullFormat, int StartDrawItem, int EndDrawItem, int ItemsAdded) {
  // Even when a full format is asked for, it is done only if the document's minimum width really
  // changed; otherwise formatting the affected paragraphs is enough.
  if (FullFormat && CalculateMinDocWidthPlus(nullptr, GetCanvas()) != DocumentWidth) {
    Format_(false, true, false, 0, GetCanvas(), false, false);
    Invalidate();
    return;
  }
  FormatParasExact(StartDrawItem, EndDrawItem, ItemsAdded, false);
}

// Formats the whole document or just ItemNo's paragraph, and keeps the caret in place. The caret
// is held as an item and offset, because formatting can renumber the draw items.
void TXNEditXNData::Reformat(bool FullFormat, bool ForceFormat, bool NoScroll, int ItemNo, bool UpdateView) {
  int caretItem = -1, caretOffs = 0;
  if (CaretDrawItemNo >= 0 && CaretOffs >= 0 && CaretOffs < static_cast<int>(CharEnds.size()))
    DrawItem2Item(CharEnds[CaretOffs].DrawItemNo, CharEnds[CaretOffs].Offset, caretItem, caretOffs);
  if (FullFormat) {
    Format_(true, ForceFormat, NoScroll, 0, GetCanvas(), false, false);
    Invalidate();
  } else {
    int di = 0;
    // For the caret's own item its current draw item is already known, so no lookup is needed.
    if (ItemNo == caretItem)
      di = CaretDrawItemNo;
    else
      Item2FirstDrawItem(ItemNo, di);
    FormatParas(di, di, 0);
  }
  if (caretItem >= 0 && caretItem < GetItemCount()) {
    int di = 0, dio = 0;
    Item2DrawItem(caretItem, caretOffs, di, dio);
    CaretDrawItemNo = di;
    OnChangeCaretLine(dio - 2);
  }
  // UpdateView both scrolls to the caret and repaints; with false the caret is still updated.
  ChangeCaret(false, UpdateView, false, UpdateView);
}

// Call this before changing the item and hand the value unchanged to EndItemModify, which compares
// the widths.
void TXNEditXNData::BeginItemModify(int ItemNo, int& ModifyData) { ModifyData = CalculateMinItemWidthPlusEx(ItemNo); }

void TXNEditXNData::EndItemModify(int ItemNo, int ModifyData) {
  const int now = CalculateMinItemWidthPlusEx(ItemNo);
  // With a document width of 500, a change from 300 to 400 stays local. From 300 to 600 the item
  // outgrows the document, and from 500 to 400 it may have been what set the width, so both need a
  // full format.
  const bool full = now != ModifyData && (ModifyData >= DocumentWidth || now > DocumentWidth);
  Reformat(full, true, false, ItemNo, true);
}

}  // namespace lumen
