// The item primitives: inserting, deleting and re-styling items, each with
// its undo record.

#include <algorithm>

#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// Inserts, deletes, splits, joins and restyles items, and puts a record of what each step changed
// on the undo list when there is one. Larger steps are built from smaller ones that add their own
// records, so the order of calls is also the order undo has to unwind. Paragraph values spread
// through Do_Para and SetParaStyle to the items that continue a paragraph. FullReformat reports
// that the document's width may have changed. Where values change, WidthRule decides that: with a
// document 500 wide, going from 500 to 400 or from 300 to 600 counts, from 300 to 400 does not.
bool WidthRule(int OldW, int NewW, int DocW) { return NewW != OldW && (NewW > DocW || OldW >= DocW); }

}  // namespace

// Walks forward until the next item can start a border or the list ends. ItemNo itself is not
// tested, so any item of a paragraph can be passed; one with no followers gives its own number
// back.
int TXNEditXNData::GetParaEndItemNo(int ItemNo) const {
  while (ItemNo + 1 < GetItemCount() && !GetItem(ItemNo + 1)->CanBeBorderStart()) ++ItemNo;
  return ItemNo;
}

void TXNEditXNData::Do_DeleteItem(int ItemNo, bool& FullReformat) {
  // Measured while the item is still in the list. An item exactly as wide as the document may be
  // the one that sets its width, so removing it can narrow everything.
  FullReformat = CalculateMinItemWidthPlusEx(ItemNo) == DocumentWidth;
  Do_DeleteItem(ItemNo);
}

void TXNEditXNData::Do_DeleteItem(int ItemNo) {
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoDeleteItemInfo>();
    r->Action = xnuDeleteItem;
    r->ItemNo = ItemNo;
    // The record takes over both the item and its text, which keeps the item alive for undo.
    // Without an undo list the item is simply removed.
    r->Item = ExtractItem(ItemNo, r->s, r.get());
    list->AddInfo(std::move(r));
  } else {
    DeleteItems(ItemNo, 1);
  }
}

void TXNEditXNData::Do_DeleteItems(int StartItemNo, int EndItemNo, bool& FullReformat) {
  FullReformat = EndItemNo >= StartItemNo && CalculateMinItemsWidthPlusEx(StartItemNo, EndItemNo) == DocumentWidth;
  Do_DeleteItems(StartItemNo, EndItemNo);
}

void TXNEditXNData::Do_DeleteItems(int StartItemNo, int EndItemNo) {
  if (EndItemNo < StartItemNo) return;
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoDeleteItemsInfo>();
    r->Action = xnuDeleteItems;
    r->StartItemNo = StartItemNo;
    // Going from the end keeps the lower numbers valid while items leave the list. It also stores
    // them last first: deleting 3 to 5 gives the list 5, 4, 3.
    for (int i = EndItemNo; i >= StartItemNo; --i) {
      std::string text;
      auto item = ExtractItem(i, text, r.get());
      r->List.push_back({std::move(text), std::move(item)});
    }
    list->AddInfo(std::move(r));
  } else {
    DeleteItems(StartItemNo, EndItemNo - StartItemNo + 1);
  }
}

// Inserting runs before the item is in the list and Inserted after, once its number is real. The
// raw pointer is taken first because the move into InsertEntry empties Item. No undo record is
// added here; that is the caller's part.
void TXNEditXNData::PutItem(int ItemNo, std::string& s, std::unique_ptr<TCustomXNItemInfo> Item) {
  TCustomXNItemInfo* item = Item.get();
  item->Inserting(this, s, false);
  InsertEntry(ItemNo, s, std::move(Item));
  item->Inserted(this, ItemNo);
  AddMarkerInList(ItemNo);
}

void TXNEditXNData::Do_InsertItem(int ItemNo, std::string& s, std::unique_ptr<TCustomXNItemInfo> Item,
                                  bool FromUndo, bool& FullReformat) {
  FullReformat = false;
  int LastAffected = -1;
  // Taken before the insertion, so the number counts without the new item. If items 4 and 5
  // continue a paragraph and a paragraph start goes in at 4, this gives 5, and the followers then
  // stand at 5 and 6, hence the + 1 on both ends below.
  if (Item->CanBeBorderStart() && ItemNo < GetItemCount() && !GetItem(ItemNo)->CanBeBorderStart())
    LastAffected = GetParaEndItemNo(ItemNo);
  TCustomXNItemInfo* item = Item.get();
  PutItem(ItemNo, s, std::move(Item));
  if (FromUndo) item->MovingFromUndoList(ItemNo, this);
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoInsertItemInfo>();
    r->Action = xnuInsertItem;
    r->ItemNo = ItemNo;
    r->LastAffectedItemNo = LastAffected;
    list->AddInfo(std::move(r));
  }
  if (LastAffected >= 0) {
    // The following items now belong to the new item's paragraph.
    bool fr = false;
    const TXnFieldStyle style = item->FFieldStyle;
    Do_Para(ItemNo + 1, LastAffected + 1, style, fr);
  }
}

// Adds the record for a run of items and hands back a pointer that the undo list owns, or null for
// no items or no undo list. It comes before Do_InsertItems_2 so that the paragraph record made
// there lies on top of this one. The items may already be in place, as when AfterAddingText calls
// it.
TXNUndoInsertItemsInfo* TXNEditXNData::Do_InsertItems_1(int ItemNo, int Count) {
  TXNUndoList* list = GetUndoList();
  if (Count == 0 || !list) return nullptr;
  auto r = std::make_unique<TXNUndoInsertItemsInfo>();
  r->Action = xnuInsertItems;
  r->ItemNo = ItemNo;
  r->Count = Count;
  TXNUndoInsertItemsInfo* raw = r.get();
  list->AddInfo(std::move(r));
  return raw;
}

// Needs all the items in place, as the numbers count them. With 3 items put in at 4, last is 6; if
// 7 and 8 continue its paragraph, affected becomes 8 and both take over the values of item 6.
// Otherwise the record gets -1.
void TXNEditXNData::Do_InsertItems_2(int ItemNo, int Count, TXNUndoInsertItemsInfo* ui, bool& FullReformat) {
  FullReformat = false;
  const int last = ItemNo + Count - 1;
  int affected = -1;
  if (last + 1 < GetItemCount() && !GetItem(last + 1)->CanBeBorderStart()) {
    affected = GetParaEndItemNo(last);
    // A copy, because the range given to Do_Para begins with the very item the style comes from.
    const TXnFieldStyle style = GetItemFieldStyle(last);
    Do_Para(last, affected, style, FullReformat);
  }
  if (ui) ui->LastAffectedItemNo = affected;
}

void TXNEditXNData::Do_InsertItems(int ItemNo, TXNItemList& sl, bool FromUndo, bool& FullReformat) {
  FullReformat = false;
  if (sl.empty()) return;
  const int count = static_cast<int>(sl.size());
  TXNUndoInsertItemsInfo* ui = Do_InsertItems_1(ItemNo, count);
  // Each entry goes in at the same number and pushes the earlier ones back, so the list must hold
  // the last item first, the order Do_DeleteItems stores. Entries 5, 4, 3 put in at 3 end up as 3,
  // 4, 5.
  for (auto& [text, item] : sl) {
    TCustomXNItemInfo* raw = item.get();
    PutItem(ItemNo, text, std::move(item));
    if (FromUndo) raw->MovingFromUndoList(ItemNo, this);
  }
  sl.clear();
  Do_InsertItems_2(ItemNo, count, ui, FullReformat);
}

// Applies one paragraph's values to item i, unless its paragraph style is
// protected and it does not continue a line already in that style.
bool TXNEditXNData::ParaChangeAllowed(int i, int ParaNo) const {
  // Only answers whether the change may be made; SetParaStyle does the writing. Without a style
  // sheet, or with a paragraph number outside it, there is no protection to look up and the change
  // is allowed.
  TXNRStyle* sheet = GetXNStyle();
  const TCustomXNItemInfo* item = GetItem(i);
  if (!sheet || item->FParaNo < 0 || item->FParaNo >= sheet->ParaStyles.Count()) return true;
  if (!sheet->ParaStyles[item->FParaNo].Options.Contains(xnpaoStyleProtect)) return true;
  // SetParaStyle goes upwards, so item i - 1 may have received ParaNo a moment ago. A protected
  // item that continues its line then follows it, while a protected item that starts a paragraph
  // keeps its own style.
  return (item->GetSameAsPrev() || item->GetBR()) && i > 0 && GetItemPara(i - 1) == ParaNo;
}

void TXNEditXNData::SetParaStyle(int StartItemNo, int EndItemNo, int ParaNo, bool& FullReformat) {
  const int old = CalculateParaSectionsMinWidthDef(StartItemNo, EndItemNo);
  // The order must stay ascending, since ParaChangeAllowed looks at the value just given to the
  // item before.
  for (int i = StartItemNo; i <= EndItemNo; ++i)
    if (ParaChangeAllowed(i, ParaNo)) GetItem(i)->FParaNo = ParaNo;
  FullReformat = WidthRule(old, CalculateParaSectionsMinWidthDef(StartItemNo, EndItemNo), DocumentWidth);
}

void TXNEditXNData::SetParaStyle(int StartItemNo, int EndItemNo, const TXnFieldStyle& HtmlStyle,
                                 bool& FullReformat) {
  TXNRStyle* sheet = GetXNStyle();
  // With no sheet or no matching style the number falls back to 0, so the items never get a
  // negative paragraph number from here.
  const int ParaNo = sheet ? std::max(sheet->GetParaTextCssStyle(HtmlStyle), 0) : 0;
  const int old = CalculateParaSectionsMinWidthDef(StartItemNo, EndItemNo);
  for (int i = StartItemNo; i <= EndItemNo; ++i) {
    if (!ParaChangeAllowed(i, ParaNo)) continue;
    // Paragraph values only: a text class belongs to its item, and taking
    // the paragraph's over would restyle every span after a split or join.
    TXnFieldStyle& fs = GetItem(i)->FFieldStyle;
    std::string cls = std::move(fs.FStyleClassName);
    fs = HtmlStyle;
    fs.FStyleClassName = std::move(cls);
    GetItem(i)->FParaNo = ParaNo;
  }
  FullReformat = WidthRule(old, CalculateParaSectionsMinWidthDef(StartItemNo, EndItemNo), DocumentWidth);
}

// Copies the present values, so it has to run before the change. The three lists run in parallel,
// entry k belonging to item FirstItemNo + k; callers clear the lists whose values they do not
// touch.
std::unique_ptr<TXNUndoParaListInfo> TXNEditXNData::ParaRecord(int FirstItemNo, int EndItemNo) const {
  auto r = std::make_unique<TXNUndoParaListInfo>();
  r->Action = xnuPara;
  r->StartItemNo = FirstItemNo;
  for (int i = FirstItemNo; i <= EndItemNo; ++i) {
    r->List.push_back(GetItemPara(i));
    r->ListStyleList.push_back(GetItemFieldStyle(i));
    r->StyleNos.push_back(GetItemStyle(i));
  }
  return r;
}

void TXNEditXNData::Do_Para(int FirstItemNo, int EndItemNo, int ParaNo, bool& FullReformat) {
  FullReformat = false;
  if (EndItemNo < FirstItemNo) return;
  EndItemNo = std::min(EndItemNo, GetItemCount() - 1);
  if (TXNUndoList* list = GetUndoList()) {
    auto r = ParaRecord(FirstItemNo, EndItemNo);
    // Only the paragraph numbers changed; field styles stay as they are.
    r->ListStyleList.clear();
    r->StyleNos.clear();
    list->AddInfo(std::move(r));
  }
  SetParaStyle(FirstItemNo, EndItemNo, ParaNo, FullReformat);
}

void TXNEditXNData::Do_Para(int FirstItemNo, int EndItemNo, const TXnFieldStyle& HtmlStyle, bool& FullReformat) {
  FullReformat = false;
  if (EndItemNo < FirstItemNo) return;
  EndItemNo = std::min(EndItemNo, GetItemCount() - 1);
  // The whole record is kept here, unlike in the overload for paragraph numbers, because
  // SetParaStyle overwrites the field styles too.
  if (TXNUndoList* list = GetUndoList()) list->AddInfo(ParaRecord(FirstItemNo, EndItemNo));
  SetParaStyle(FirstItemNo, EndItemNo, HtmlStyle, FullReformat);
}

// Sets the given values item by item without asking ParaChangeAllowed, so protected items get
// their exact values back as well. The range is not clamped: FirstItemNo plus the size of ParaNos
// must stay within the document. Given the present values, as KeepParaValues does, it changes
// nothing and just leaves a record.
void TXNEditXNData::Do_ParaValues(int FirstItemNo, const std::vector<int>& ParaNos,
                                  const std::vector<TXnFieldStyle>& Styles, const std::vector<int>& StyleNos,
                                  bool& FullReformat) {
  FullReformat = false;
  if (ParaNos.empty()) return;
  const int EndItemNo = FirstItemNo + static_cast<int>(ParaNos.size()) - 1;
  if (TXNUndoList* list = GetUndoList()) {
    auto r = ParaRecord(FirstItemNo, EndItemNo);
    // An empty list means that value is left alone, so the record leaves it out too.
    if (Styles.empty()) r->ListStyleList.clear();
    if (StyleNos.empty()) r->StyleNos.clear();
    list->AddInfo(std::move(r));
  }
  const int old = CalculateParaSectionsMinWidthDef(FirstItemNo, EndItemNo);
  for (size_t k = 0; k < ParaNos.size(); ++k) {
    TCustomXNItemInfo* item = GetItem(FirstItemNo + static_cast<int>(k));
    item->FParaNo = ParaNos[k];
    if (k < Styles.size()) item->FFieldStyle = Styles[k];
    if (k < StyleNos.size()) item->FStyleNo = StyleNos[k];
  }
  FullReformat = WidthRule(old, CalculateParaSectionsMinWidthDef(FirstItemNo, EndItemNo), DocumentWidth);
}

void TXNEditXNData::Do_ParaList(int FirstItemNo, const std::vector<int>& ParaList, bool& FullReformat) {
  Do_ParaValues(FirstItemNo, ParaList, {}, {}, FullReformat);
}

// Does what the Do_NewLine forms share before the values change, and returns false if the item
// already starts a line of its own and is to stay so. When joining to the previous item, a line
// break or page break before it is cleared first, each as its own step.
bool TXNEditXNData::NewLineBegin(int ItemNo, bool SameAsPrev, bool& FullReformat, int& LastAffected) {
  FullReformat = false;
  TCustomXNItemInfo* item = GetItem(ItemNo);
  if (!SameAsPrev && !item->GetSameAsPrev()) return false;
  if (SameAsPrev) {
    bool fr = false;
    Do_BR(ItemNo, false, fr);
    FullReformat = FullReformat || fr;
    Do_PageBreak(ItemNo, false);
  }
  LastAffected = ItemNo + 1 < GetItemCount() && !GetItem(ItemNo + 1)->CanBeBorderStart()
                     ? GetParaEndItemNo(ItemNo + 1)
                     : -1;
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoNewLineInfo>();
    r->Action = xnuNewLine;
    r->ItemNo = ItemNo;
    r->WasSameAsPrev = item->GetSameAsPrev();
    r->LastAffectedItemNo = LastAffected;
    // Every form keeps both values, so undoing restores the item's own
    // field style and paragraph number whichever form made the change.
    r->FWasStyle = item->FFieldStyle;
    r->WasParaNo = item->FParaNo;
    list->AddInfo(std::move(r));
  }
  // The record keeps -1 for "no followers", but callers use the result as the end of a range. For
  // item 4 standing alone they get 4; if 5 and 6 continue it, both the record and the callers get
  // 6.
  if (LastAffected < 0) LastAffected = ItemNo;
  return true;
}

// Runs after Do_Para, so ParaChangeAllowed still sees the item's old place in its line. The flag
// change has no record here: NewLineBegin has already stored the old flag.
void TXNEditXNData::NewLineEnd(int ItemNo, bool SameAsPrev, bool AutoState) {
  TCustomXNItemInfo* item = GetItem(ItemNo);
  if (SameAsPrev)
    item->FItemOptions.Include(xnioSameAsPrev);
  else
    item->FItemOptions.Exclude(xnioSameAsPrev);
  if (AutoState) item->AutoSetItemParaState();
}

void TXNEditXNData::Do_NewLine(int ItemNo, bool SameAsPrev, const TXnFieldStyle& HtmlStyle, bool& FullReformat) {
  FullReformat = false;
  if (GetItemStyle(ItemNo) == kXnStyleBreak) return;
  int last = 0;
  // Copied because the argument may refer to the field style of an item that Do_Para is about to
  // overwrite.
  const TXnFieldStyle style = HtmlStyle;
  if (!NewLineBegin(ItemNo, SameAsPrev, FullReformat, last)) return;
  bool fr = false;
  if (!SameAsPrev)
    Do_Para(ItemNo, last, style, fr);
  else if (ItemNo > 0)
    Do_Para(ItemNo, last, TXnFieldStyle(GetItemFieldStyle(ItemNo - 1)), fr);
  FullReformat = FullReformat || fr;
  NewLineEnd(ItemNo, SameAsPrev, true);
}

void TXNEditXNData::Do_NewLine(int ItemNo, bool SameAsPrev, int ParaNo, bool& FullReformat) {
  FullReformat = false;
  if (GetItemStyle(ItemNo) == kXnStyleBreak) return;
  int last = 0;
  if (!NewLineBegin(ItemNo, SameAsPrev, FullReformat, last)) return;
  bool fr = false;
  if (SameAsPrev && ItemNo > 0)
    Do_Para(ItemNo, last, GetItemPara(ItemNo - 1), fr);
  else if (!SameAsPrev && ParaNo != -1)
    Do_Para(ItemNo, last, ParaNo, fr);
  FullReformat = FullReformat || fr;
  NewLineEnd(ItemNo, SameAsPrev, false);
}

// ParaNo acts only as a switch here: -1 leaves the paragraph values as they are, and with any
// other value the number still comes from SetParaStyle's lookup of the style.
void TXNEditXNData::Do_NewLine(int ItemNo, bool SameAsPrev, const TXnFieldStyle& HtmlStyle, int ParaNo,
                               bool& FullReformat) {
  FullReformat = false;
  if (GetItem(ItemNo)->GetBoolValue(xnbpFullWidth)) return;
  int last = 0;
  const TXnFieldStyle style = HtmlStyle;
  if (!NewLineBegin(ItemNo, SameAsPrev, FullReformat, last)) return;
  bool fr = false;
  if (SameAsPrev && ItemNo > 0)
    Do_Para(ItemNo, last, TXnFieldStyle(GetItemFieldStyle(ItemNo - 1)), fr);
  else if (!SameAsPrev && ParaNo != -1)
    Do_Para(ItemNo, last, style, fr);
  FullReformat = FullReformat || fr;
  NewLineEnd(ItemNo, SameAsPrev, true);
}

// Puts back one item's flag, field style and paragraph number exactly as given. Unlike Do_NewLine
// it has no early exit, leaves the following items alone and skips the protection test, but it
// records the old values so the step can itself be reversed.
void TXNEditXNData::Do_NewLineRestore(int ItemNo, bool SameAsPrev, const TXnFieldStyle& HtmlStyle, int ParaNo,
                                      bool& FullReformat) {
  FullReformat = false;
  TCustomXNItemInfo* item = GetItem(ItemNo);
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoNewLineInfo>();
    r->Action = xnuNewLine;
    r->ItemNo = ItemNo;
    r->WasSameAsPrev = item->GetSameAsPrev();
    r->FWasStyle = item->FFieldStyle;
    r->WasParaNo = item->FParaNo;
    list->AddInfo(std::move(r));
  }
  const int old = CalculateMinItemWidthPlusEx(ItemNo);
  item->FFieldStyle = HtmlStyle;
  item->FParaNo = ParaNo;
  NewLineEnd(ItemNo, SameAsPrev, true);
  FullReformat = WidthRule(old, CalculateMinItemWidthPlusEx(ItemNo), DocumentWidth);
}

void TXNEditXNData::Do_Concate(int FirstItemNo) {
  TCustomXNItemInfo* first = GetItem(FirstItemNo);
  TCustomXNItemInfo* second = GetItem(FirstItemNo + 1);
  bool fr = false;
  // Text in different encodings cannot be appended, so the second item stays and the first goes,
  // along with any text it has. Such a pair may therefore be joined only when the first is empty.
  // If the second is empty there is nothing to convert and the normal way below works.
  if (first->FItemOptions.Contains(xnioUnicode) != second->FItemOptions.Contains(xnioUnicode) &&
      !GetItemText(FirstItemNo + 1).empty()) {
    // The second item must take over the first one's role as paragraph start or line break before
    // the first is deleted, while both numbers and the first one's style are still valid. If the
    // first merely continues a line, nothing needs passing on.
    if (!first->GetSameAsPrev() && !first->GetBR()) {
      const TXnFieldStyle style = first->FFieldStyle;
      Do_NewLine(FirstItemNo + 1, false, style, first->FParaNo, fr);
    } else if (first->GetBR()) {
      Do_BR(FirstItemNo + 1, true, fr);
    }
    Do_DeleteItem(FirstItemNo, fr);
    return;
  }
  // All of this is read before the text is merged and the second item leaves the list, after which
  // its pointer must not be used.
  const bool empty = GetItemText(FirstItemNo).empty();
  const int styleNo = second->FStyleNo;
  const TXnFieldStyle style = second->FFieldStyle;
  const std::string text = GetItemText(FirstItemNo + 1);
  // Positions count from 1, so length + 1 appends: after "abc" the text goes in at 4.
  Do_InsertSubstring(FirstItemNo, ItemLength(FirstItemNo) + 1, text);
  Do_DeleteItem(FirstItemNo + 1, fr);
  // An empty first item contributed no text, so the result takes the second one's text style. Its
  // paragraph values stay those of the first.
  if (empty) Do_StyleCss(FirstItemNo, styleNo, style);
}

void TXNEditXNData::Do_StyleCss(int ItemNo, int StyleNo, const TXnFieldStyle& HtmlStyle) {
  TCustomXNItemInfo* item = GetItem(ItemNo);
  const bool text = item->FStyleNo >= 0;
  if (!text && item->FStyleNo != kXnStyleCharacter && item->FStyleNo != -3) return;
  // No change means no record, so undo gets no step without effect.
  if (StyleNo == item->FStyleNo && item->FFieldStyle.IsSuchStyle(HtmlStyle)) return;
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoStyleCssInfo>();
    r->Action = xnuStyleCss;
    r->ItemNo = ItemNo;
    r->FHtmlStyle = item->FFieldStyle;
    r->FStyleNo = item->FStyleNo;
    list->AddInfo(std::move(r));
  }
  item->FFieldStyle.FStyleClassName = HtmlStyle.FStyleClassName;
  item->FFieldStyle.FStyleTabId = HtmlStyle.FStyleTabId;
  // For items other than text the negative style number tells what kind of item it is, so it must
  // stay.
  if (!text) return;
  if (StyleNo != -1) {
    item->FStyleNo = StyleNo;
  } else if (TXNRStyle* sheet = GetXNStyle()) {
    // No style of the sheet has this class and format: compose one.
    const int found = sheet->GetParaTextCssStyle(HtmlStyle);
    // A matching style already in the sheet is reused before a new one is made. With no sheet the
    // item keeps its number.
    item->FStyleNo =
        found >= 0 ? found : GetNewCssStyle(ItemNo, HtmlStyle.FStyleClassName, HtmlStyle.FStyleTabId, nullptr);
  }
}

void TXNEditXNData::Do_ModifyItem(int ItemNo, const std::string& s, std::unique_ptr<TCustomXNItemInfo> Item) {
  TCustomXNItemInfo* fresh = Item.get();
  TCustomXNItemInfo* replaced = GetItem(ItemNo);
  // The replacement takes over the options and the draw item number, so it keeps the old item's
  // place in its line. Both must be read before the old item is extracted or deleted below.
  fresh->FItemOptions = GetItemOptions(ItemNo);
  fresh->FDrawItemNo = replaced->FDrawItemNo;
  // The selection inside the old item now belongs to its replacement.
  if (FPartialSelectedItem == replaced) FPartialSelectedItem = fresh;
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoModifyItemInfo>();
    r->Action = xnuModifyItem;
    r->ItemNo = ItemNo;
    r->Item = ExtractItem(ItemNo, r->s, r.get());
    list->AddInfo(std::move(r));
  } else {
    // Nothing keeps the old item: it is destroyed, not moved to a record.
    DeleteItems(ItemNo, 1);
  }
  // PutItem wants text it may change, hence the copy. It adds no record of its own, so the one
  // above stands for the whole exchange.
  std::string text = s;
  PutItem(ItemNo, text, std::move(Item));
}

}  // namespace lumen
