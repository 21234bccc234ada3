/*
 * Keeps the item list of a rich-text document: lookups, paragraph walks, appending, moving and
 * freeing items, and the numbering list of paragraph markers. Lines and paragraphs exist only as
 * flags on the items, so their bounds are found by walking the list. AddItem settles those flags
 * before it stores an entry, while InsertEntry stores one as it stands. FreeItem takes a marker
 * off the numbering list before its object dies. That list belongs to the root document and is
 * shared with the documents nested in items, which is why marker searches go down into items and
 * up through parents.
 */
#include "richtext/model/xn_data.h"

#include <algorithm>
#include <iterator>

#include "platform/canvas/code_page.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"

namespace lumen {

void XNCheckUni(std::string_view Text) {
  if (Text.size() % 2 != 0) throw EXnVellumError("Can't perform Unicode operation");
}

TCustomXNData::TCustomXNData(TXNRStyle* Style) : style_(Style) {}

// Virtual calls made during this destructor resolve to this class: ItemAction is the empty one and
// GetAbsoluteRootData answers this document. A derived class that relies on its own overrides has
// to clear before its own destructor ends.
TCustomXNData::~TCustomXNData() { Clear(); }

TCustomXNData::ExportScope::ExportScope(const TCustomXNData& Data) {
  const int n = Data.GetItemCount();
  items_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    TCustomXNItemInfo* item = Data.GetItem(i);
    item->StartExport();
    // The pointers are borrowed. An item may leave the document while the scope lives, but it must
    // not be freed, since the destructor still calls EndExport on it.
    items_.push_back(item);
  }
}

TCustomXNData::ExportScope::~ExportScope() {
  for (TCustomXNItemInfo* item : items_) item->EndExport();
}

// A document's own sheet wins; without one the question passes up the parents until a document has
// a sheet or there is no parent left, which gives null.
TXNRStyle* TCustomXNData::GetXNStyle() const {
  if (style_) return style_;
  const TCustomXNData* parent = GetParentData();
  return parent ? parent->GetXNStyle() : nullptr;
}

void TCustomXNData::ItemAction(TXNItemAction, TCustomXNItemInfo*, std::string&, TCustomXNData*) {}

void TCustomXNData::XNFGetLimits(bool, int& StartItem, int& EndItem, int& StartOffs, int& EndOffs) {
  StartItem = 0;
  // An empty document yields the range 0 to -1, so a loop from StartItem to EndItem runs zero
  // times.
  EndItem = GetItemCount() - 1;
  StartOffs = 0;
  EndOffs = 0;
  if (GetItemCount() > 0) {
    StartOffs = GetOffsBeforeItem(0);
    // Offsets count positions between characters from 1. If the last item is a text of 3
    // characters, EndOffs is 4; for a non-text item with a negative style number it is 1.
    EndOffs = GetOffsAfterItem(EndItem);
  }
}

// --- Items ------------------------------------------------------------------------

int TCustomXNData::GetItemNo(const TCustomXNItemInfo* Item) const {
  for (int i = 0; i < items_.size(); ++i) {
    if (items_[i].item.get() == Item) return i;
  }
  return -1;
}

bool TCustomXNData::GetPageBreaksBeforeItems(int Index) const {
  if (Index < 0 || Index >= GetItemCount()) throw EXnVellumError("Item index is out of bounds");
  // The marker comes first on the line, so its option decides for the text behind it: with a
  // marker at 4 and its text at 5, asking for 5 answers the option of item 4.
  if (Index > 0 && GetItemStyle(Index - 1) == kXnStyleMarker) return GetItem(Index - 1)->GetPageBreakBefore();
  return GetItem(Index)->GetPageBreakBefore();
}

void TCustomXNData::AdjustInItemsRange(int& ItemNo) const {
  // The upper bound is applied first so that an empty document ends at 0 and not at -1. That 0 is
  // then no valid item, and callers have to check the count themselves.
  if (ItemNo >= GetItemCount()) ItemNo = GetItemCount() - 1;
  if (ItemNo < 0) ItemNo = 0;
}

int TCustomXNData::ItemLength(int ItemNo) const {
  const TCustomXNItemInfo* item = GetItem(ItemNo);
  if (!item->IsText()) return 1;
  const size_t bytes = items_[ItemNo].text.size();
  // Unicode text is stored as two bytes per unit, so 6 bytes count as 3. A surrogate pair
  // therefore counts as 2 here, although NextCharStr steps over it at once.
  return static_cast<int>(item->FItemOptions.Contains(xnioUnicode) ? bytes / 2 : bytes);
}

uint32_t TCustomXNData::GetDefaultCodePage() const {
  const TXNRStyle* sheet = GetXNStyle();
  return sheet ? sheet->DefCodePage : 0;
}

uint32_t TCustomXNData::GetStyleCodePage(int StyleNo) const {
  TXNRStyle* sheet = GetXNStyle();
  if (!sheet) return 0;
  if (StyleNo < 0) return sheet->DefCodePage;
  return static_cast<uint32_t>(CharsetToCodePage(sheet->TextStyles.GetItem(StyleNo).Charset));
}

uint32_t TCustomXNData::GetStyleCodePage(const TXnFieldStyle& FieldStyle) const {
  TXNRStyle* sheet = GetXNStyle();
  if (!sheet) return 0;
  const int index = sheet->GetCssTextStyleIndex(FieldStyle);
  // The mapping can answer an index outside the text styles; both ends are tested before the style
  // is read.
  if (index < 0 || index >= sheet->TextStyles.Count()) return sheet->DefCodePage;
  return static_cast<uint32_t>(CharsetToCodePage(sheet->TextStyles.GetItem(index).Charset));
}

TXNBiDiMode TCustomXNData::GetItemBiDiMode(int ItemNo) const {
  TXNRStyle* sheet = GetXNStyle();
  const TCustomXNItemInfo* item = GetItem(ItemNo);
  // The item's style number is used directly as an index into the text styles, so it must be valid
  // whenever the sheet has any. An unspecified direction falls through to the paragraph and then
  // to the document.
  if (sheet && item->IsText() && sheet->TextStyles.Count() > 0) {
    const TXNBiDiMode own = sheet->TextStyles.GetItem(item->FStyleNo).BiDiMode;
    if (own != xnbdUnspecified) return own;
  }
  return GetParaBiDiMode(item->FFieldStyle);
}

TXNBiDiMode TCustomXNData::GetParaBiDiMode(int ParaNo) const {
  TXNRStyle* sheet = GetXNStyle();
  if (sheet && sheet->ParaStyles.Count() > 0) {
    const TXNBiDiMode own = sheet->ParaStyles.GetItem(ParaNo).BiDiMode;
    if (own != xnbdUnspecified) return own;
  }
  return GetBiDiMode();
}

TXNBiDiMode TCustomXNData::GetParaBiDiMode(const TXnFieldStyle& FieldStyle) const {
  TXNRStyle* sheet = GetXNStyle();
  if (sheet && sheet->ParaStyles.Count() > 0) {
    const TXNBiDiMode own = sheet->GetParaStyle(FieldStyle).BiDiMode;
    if (own != xnbdUnspecified) return own;
  }
  return GetBiDiMode();
}

void TCustomXNData::Beep() const {
  const TXNRStyle* sheet = GetXNStyle();
  // The only effect is the callback. It is tested first because calling an empty TXnCallback would
  // dereference a null pointer.
  if (sheet && sheet->UseSound && OnBeep) OnBeep();
}

int NextCharStr(const TCustomXNData& Data, int ItemNo, int Index) {
  const TCustomXNItemInfo* item = Data.GetItem(ItemNo);
  if (!item->FItemOptions.Contains(xnioUnicode)) return Index + 1;
  // Step over a surrogate pair as one character.
  const std::string& text = Data.GetItemText(ItemNo);
  // Reads the 1-based unit i from its low and high byte. Positions outside the text read as 0,
  // which is no surrogate, so a lone half at the end counts as one character.
  const auto unit = [&](int i) {
    const size_t at = static_cast<size_t>(i - 1) * 2;
    if (i < 1 || at + 1 >= text.size()) return char16_t{0};
    return static_cast<char16_t>(static_cast<unsigned char>(text[at]) | (static_cast<unsigned char>(text[at + 1]) << 8));
  };
  const char16_t u = unit(Index);
  // With the units D83D DE00 at 1 and 2, Index 1 answers 3. A high half without a low half behind
  // it advances by one.
  return (u >= 0xD800 && u < 0xDC00 && (unit(Index + 1) & 0xFC00) == 0xDC00) ? Index + 2 : Index + 1;
}

int PrevCharStr(const TCustomXNData& Data, int ItemNo, int Index) {
  const TCustomXNItemInfo* item = Data.GetItem(ItemNo);
  if (!item->FItemOptions.Contains(xnioUnicode)) return Index - 1;
  if (Index <= 1) return 1;
  const std::string& text = Data.GetItemText(ItemNo);
  const auto unit = [&](int i) {
    const size_t at = static_cast<size_t>(i - 1) * 2;
    if (i < 1 || at + 1 >= text.size()) return char16_t{0};
    return static_cast<char16_t>(static_cast<unsigned char>(text[at]) | (static_cast<unsigned char>(text[at + 1]) << 8));
  };
  const int prev = Index - 1;
  // The mirror of NextCharStr: with a pair at 1 and 2, Index 3 looks at unit 2, finds a low half
  // with its high half before it, and answers 1.
  return ((unit(prev) & 0xFC00) == 0xDC00 && prev > 1 && (unit(prev - 1) & 0xFC00) == 0xD800) ? prev - 1 : prev;
}

// --- Paragraphs --------------------------------------------------------------------

int TCustomXNData::GetFirstParaItem(int ItemNo) const {
  while (ItemNo > 0 && !IsParaStart(ItemNo)) --ItemNo;
  // The walk stops at item 0 even if that item is not flagged as a start. A negative ItemNo also
  // gives 0, so the result names a real item only when the document has one.
  return std::max(ItemNo, 0);
}

int TCustomXNData::GetFirstParaSectionItem(int ItemNo) const {
  while (ItemNo > 0 && !IsFromNewLine(ItemNo)) --ItemNo;
  return std::max(ItemNo, 0);
}

void TCustomXNData::ExpandToPara(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const {
  FirstItemNo = GetFirstParaItem(ItemNo1);
  // The search begins behind ItemNo2, so the range never ends before it. With paragraphs starting
  // at 0, 3 and 6, items 1 to 4 expand to 0 to 5.
  int i = ItemNo2 + 1;
  while (i < GetItemCount() && !IsParaStart(i)) ++i;
  LastItemNo = i - 1;
}

// Works like ExpandToPara but stops at every new line, so a line break inside a paragraph also
// bounds the range.
void TCustomXNData::ExpandToParaSection(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const {
  FirstItemNo = GetFirstParaSectionItem(ItemNo1);
  int i = ItemNo2 + 1;
  while (i < GetItemCount() && !IsFromNewLine(i)) ++i;
  LastItemNo = i - 1;
}

int TCustomXNData::GetParaNum(int ItemNo) const {
  int starts = 0;
  for (int i = 0; i <= ItemNo && i < GetItemCount(); ++i) {
    // The first item always opens the first paragraph.
    if (i == 0 || IsParaStart(i)) ++starts;
  }
  // Paragraph numbers are 0-based: with starts at 0, 3 and 6, item 4 has seen two starts and
  // answers 1. An empty document answers -1. Each call walks from the first item, which matters
  // inside loops.
  return starts - 1;
}

int TCustomXNData::LastParaNum() const { return GetParaNum(GetItemCount() - 1); }

bool TCustomXNData::IsParaMarker(int ItemNo) const {
  return GetItemStyle(GetFirstParaItem(ItemNo)) == kXnStyleMarker;
}

bool TCustomXNData::IsPrevTableViewer(int ItemNo) const {
  const int start = GetFirstParaItem(ItemNo);
  // The first paragraph has no item before it, so its own first item is tested instead.
  return GetItemStyle(start > 0 ? start - 1 : start) == kXnStyleTableViewer;
}

// --- Building ----------------------------------------------------------------------

TCustomXNItemInfo* TCustomXNData::AddItem(std::string Text, std::unique_ptr<TCustomXNItemInfo> Item) {
  // An item joins the last line only if it asks to, there is a last item, and that item does not
  // take the full width. In all other cases it opens a new line, whatever state it came with.
  const bool joins = (Item->FItemParaState == xnipsMiddle || Item->FItemParaState == xnipsEnd) &&
                     !items_.empty() && !items_.back().item->GetBoolValue(xnbpFullWidth);
  if (joins) {
    Item->SetSameAsPrev(true);
    // One line has one paragraph style, so a joining item gives up its own for that of the item
    // before it.
    Item->FFieldStyle.CloneStyle(&items_.back().item->FFieldStyle);
  } else {
    if (!items_.empty() && items_.back().item->FStyleNo == kXnStyleMarker) {
      // A marker is always followed by a text item on its own line.
      const TXnFieldStyle marker_style = items_.back().item->FFieldStyle;
      // The nested AddItem call gets the middle state and so takes the joining branch, which puts
      // the empty text on the marker's line. This relies on a marker not reporting full width.
      AddNL("", marker_style, xnipsMiddle);
    }
    Item->SetSameAsPrev(false);
    // A full-width item never keeps the line-break flag. The flag is read before SetBR overwrites
    // it.
    const bool br = Item->GetBR() && !Item->GetBoolValue(xnbpFullWidth);
    Item->SetBR(br);
    Item->FItemParaState = xnipsBR;
  }
  // The order matters: Inserting may change Text, so it runs before the text is moved into the
  // entry, while Inserted is given the item's number and so has to wait until the entry is in the
  // list.
  Item->Inserting(this, Text, false);
  TCustomXNItemInfo* added = Item.get();
  items_.push_back(Entry{std::move(Text), std::move(Item)});
  added->Inserted(this, GetItemCount() - 1);
  return added;
}

TCustomXNItemInfo* TCustomXNData::AddNL(std::string Text, const TXnFieldStyle& FieldStyle,
                                        TXnItemParaState ParaState) {
  std::unique_ptr<TCustomXNItemInfo> item = CreateVellumItem(0, this);
  item->FFieldStyle.AssignFromSource(&FieldStyle);
  item->FItemParaState = ParaState;
  return AddItem(std::move(Text), std::move(item));
}

void TCustomXNData::Inserting(TCustomXNData* XNData, bool Safe) {
  items_.ForEach([&](Entry& entry) { entry.item->Inserting(XNData, entry.text, Safe); });
}

// Only places the entry: no notification, no line flags and no marker registration, all of which
// are left to the caller. Index is clamped, and the item count as Index appends.
void TCustomXNData::InsertEntry(int Index, std::string Text, std::unique_ptr<TCustomXNItemInfo> Item) {
  Index = std::clamp(Index, 0, GetItemCount());
  items_.insert(Index, Entry{std::move(Text), std::move(Item)});
}

bool TCustomXNData::InsertFirstXNFItem(int& Index, std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item,
                                       bool, bool& FullReformat, int& NewListNo) {
  FullReformat = false;
  NewListNo = -1;
  Item->Inserting(this, Text, false);
  // The clamped value goes back to the caller through the reference, so Index names the item's
  // real place afterwards. Item is null after the insertion, while Text still holds the text.
  Index = std::clamp(Index, 0, GetItemCount());
  TCustomXNItemInfo* inserted = Item.get();
  InsertEntry(Index, Text, std::move(Item));
  inserted->Inserted(this, Index);
  // Registration looks the marker up by its number, so it can only follow the insertion; for other
  // items it does nothing.
  AddMarkerInList(Index);
  return true;
}

bool TCustomXNData::XN_CanConcateItems(int FirstItemNo, bool IgnorePara) const {
  // The last item has no successor to merge with, so its number is refused like one out of range.
  if (FirstItemNo < 0 || FirstItemNo + 1 >= GetItemCount()) return false;
  const auto* item1 = dynamic_cast<const TXNTextItemInfo*>(GetItem(FirstItemNo));
  const auto* item2 = dynamic_cast<const TXNTextItemInfo*>(GetItem(FirstItemNo + 1));
  if (!item1 || !item2 || !item1->IsText() || !item2->IsText()) return false;
  const bool joined = IgnorePara || item2->GetSameAsPrev();
  const bool empty1 = GetItemText(FirstItemNo).empty();
  const bool empty2 = GetItemText(FirstItemNo + 1).empty();
  // If either text is empty, sharing a line is enough: encoding, style and link are not compared,
  // as there are no characters on one side that could clash.
  if (!empty1 && empty2 && joined) return true;
  if (empty1 && joined) return true;
  // Single-byte and UTF-16 text cannot share one item.
  if (item1->FItemOptions.Contains(xnioUnicode) != item2->FItemOptions.Contains(xnioUnicode)) return false;
  // Two items without links agree, and so do two with matching links. A linked item next to an
  // unlinked one does not, which keeps a link from spreading over plain text.
  const bool same_link = (!item1->HasStyleLink() && !item2->HasStyleLink()) ||
                         (item1->FHtmlLink && item2->FHtmlLink && item1->FHtmlLink->IsSuchLink(*item2->FHtmlLink));
  return item1->FFieldStyle.IsSuchStyle(item2->FFieldStyle) && same_link && joined && !item1->FSymbol &&
         !item2->FSymbol;
}

void TCustomXNData::DrainFrom(TCustomXNData* Victim, int FirstItemNo) {
  if (!Victim || Victim == this) return;
  FirstItemNo = std::clamp(FirstItemNo, 0, Victim->GetItemCount());
  // Noted now, because the victim's count changes below and the final Clear depends on it.
  const bool whole = FirstItemNo == 0;
  // The victim's markers leave its list before their items change hands.
  if (Victim->GetAbsoluteRootData() == Victim) {
    if (whole) {
      Victim->DestroyMarkers();
    } else {
      // Only the tail leaves the list; markers before FirstItemNo stay registered, and the
      // numbering is redone after each removal.
      for (int i = FirstItemNo; i < Victim->GetItemCount(); ++i) Victim->DeleteMarkerFromList(Victim->GetItem(i), false);
    }
  }
  std::vector<Entry> moved;
  moved.reserve(static_cast<size_t>(Victim->GetItemCount() - FirstItemNo));
  // All entries leave the victim before the first one is appended here, so the victim's list is
  // already consistent when AddItem starts notifying items.
  for (int i = FirstItemNo; i < Victim->GetItemCount(); ++i) moved.push_back(std::move(Victim->items_[i]));
  Victim->items_.erase(FirstItemNo, Victim->GetItemCount() - FirstItemNo);
  for (Entry& entry : moved) {
    TCustomXNItemInfo* item = entry.item.get();
    // AddItem goes by the paragraph state and not by the line flags, so the state is rebuilt from
    // the flags first. Without this a moved item could join or break a line differently than it
    // did in the victim.
    if (item->GetSameAsPrev()) {
      item->FItemParaState = xnipsMiddle;
    } else if (item->GetBR()) {
      item->FItemParaState = xnipsBR;
    } else {
      item->FItemParaState = xnipsStart;
    }
    AddItem(std::move(entry.text), std::move(entry.item));
    // The marker was just appended, so it is the last item, even if AddItem put an empty text in
    // front of it to complete an earlier marker's line.
    if (item->FStyleNo == kXnStyleMarker) AddMarkerInList(GetItemCount() - 1);
  }
  if (whole) Victim->Clear();
}

void TCustomXNData::Restyle(int CssTabId) {
  TXNRStyle* sheet = GetXNStyle();
  const TXNRStyle::ResolveScope resolving(sheet);
  items_.ForEach([&](Entry& entry) {
    // The table id is stored even when no sheet is found; only the mapping to styles is left out
    // then.
    entry.item->FFieldStyle.FStyleTabId = CssTabId;
    if (sheet) entry.item->HtmlStyleToItem(*sheet);
  });
}

// --- Freeing -----------------------------------------------------------------------

void TCustomXNData::FreeItem(int ItemNo, bool Clearing) {
  TCustomXNItemInfo* item = items_[ItemNo].item.get();
  if (!item) return;
  // The notification and the marker removal both use the item, so they come before it is
  // destroyed.
  ItemAction(xniaDestroying, item, items_[ItemNo].text, this);
  DeleteMarkerFromList(item, Clearing);
  // The entry stays behind with a null item, so item numbers hold steady while a caller frees a
  // run. The caller must then erase the entry, as GetItemStyle and similar calls would dereference
  // the null.
  items_[ItemNo].item.reset();
}

std::unique_ptr<TCustomXNItemInfo> TCustomXNData::ExtractItem(int ItemNo, std::string& Text,
                                                             TXNUndoInfo* Container) {
  // The item hears of the move while its number still holds; the erase below shifts all later
  // items down by one. Ownership passes to the caller, and no destroying notification is sent.
  items_[ItemNo].item->MovingToUndoList(ItemNo, this, Container);
  Text = std::move(items_[ItemNo].text);
  std::unique_ptr<TCustomXNItemInfo> taken = std::move(items_[ItemNo].item);
  items_.erase(ItemNo);
  return taken;
}

void TCustomXNData::DeleteItems(int FirstItemNo, int Count) {
  if (FirstItemNo < 0 || FirstItemNo >= GetItemCount() || Count <= 0) return;
  // With 10 items, deleting 5 from item 8 is cut to 2.
  Count = std::min(Count, GetItemCount() - FirstItemNo);
  // All items are freed before the entries go in one erase. An ItemAction handler must expect null
  // for the numbers already passed.
  for (int i = FirstItemNo; i < FirstItemNo + Count; ++i) FreeItem(i, false);
  items_.erase(FirstItemNo, Count);
}

void TCustomXNData::Clear() {
  // Clear can be entered while the flag is already set; only the call that set it takes it back,
  // so IsClearing stays true until the outermost one is done.
  const bool was_clearing = State.Contains(xnstClearing);
  State.Include(xnstClearing);
  // The root's whole list goes at once rather than marker by marker.
  if (GetAbsoluteRootData() == this) markers_.reset();
  // In a nested document the list belongs to the root, so its markers are taken off one by one
  // here. Passing true skips the renumbering after each.
  for (int i = 0; i < GetItemCount(); ++i) FreeItem(i, true);
  items_.clear();
  if (!was_clearing) State.Exclude(xnstClearing);
}

void TCustomXNData::XN_ReplaceStr(std::string& Str, std::string_view OldStr, std::string_view NewStr) {
  // An empty OldStr matches everywhere, and a NewStr that contains OldStr creates a new match each
  // time; either would keep the loop from ending.
  if (OldStr.empty() || NewStr.find(OldStr) != std::string_view::npos) return;
  // Searching from the start also catches matches that a replacement forms: replacing "ab" by "b"
  // turns "aab" into "ab" and then into "b".
  for (size_t at = Str.find(OldStr); at != std::string::npos; at = Str.find(OldStr)) {
    Str.replace(at, OldStr.size(), NewStr);
  }
}

// --- List markers ------------------------------------------------------------------

TXNMarkerList* TCustomXNData::GetMarkers(bool AllowCreate) {
  TCustomXNData* root = GetAbsoluteRootData();
  if (root != this) return root->GetMarkers(AllowCreate);
  if (!markers_ && AllowCreate) markers_ = std::make_unique<TXNMarkerList>();
  return markers_.get();
}

void TCustomXNData::DestroyMarkers() {
  TCustomXNData* root = GetAbsoluteRootData();
  if (root != this) {
    root->DestroyMarkers();
    return;
  }
  // Frees the list alone; the marker items are owned by the document entries and live on.
  markers_.reset();
}

void TCustomXNData::AddMarkerInList(int ItemNo) {
  if (ItemNo < 0 || ItemNo >= GetItemCount() || GetItemStyle(ItemNo) != kXnStyleMarker) return;
  // The cast is unchecked, so the style number is a promise: an item with kXnStyleMarker has to be
  // a TXNMarkerItemInfo.
  auto* marker = static_cast<TXNMarkerItemInfo*>(GetItem(ItemNo));
  TXNMarkerList* list = GetMarkers(true);
  // A document held by an item that lies in no document yet (a table cell
  // while its table is read) reaches no list: the item registers its
  // markers once it is inserted.
  if (!list || list->Contains(marker)) return;
  // The list follows reading order, so the place is found from the nearest marker before this
  // item, which may lie in a nested document or in a parent. It is null when no marker comes
  // before.
  TXNMarkerItemInfo* previous = FindPreviousMarker(ItemNo - 1);
  const int index = list->InsertAfter(marker, previous);
  list->RecalcCounters(index, GetXNStyle());
}

void TCustomXNData::DeleteMarkerFromList(TCustomXNItemInfo* Item, bool Clearing) {
  if (!Item || Item->FStyleNo != kXnStyleMarker) return;
  TXNMarkerList* list = GetMarkers(false);
  if (!list) return;
  auto* marker = static_cast<TXNMarkerItemInfo*>(Item);
  const int index = marker->GetIndexInList(list);
  if (index < 0) return;
  list->Delete(index);
  // An empty list is dropped, and the local pointer dangles from then on, so nothing may use it
  // after this branch.
  if (list->Count() == 0) {
    DestroyMarkers();
  } else if (!Clearing) {
    list->RecalcCounters(index, GetXNStyle());
    // The marker's own list renumbers from its next marker, which need not
    // be the one that took its place.
    for (int j = index; j < list->Count(); ++j) {
      // If the list numbers are 1, 2, 1 and the first marker goes, index 0 now belongs to list 2;
      // the loop finds list 1 again at index 1 and renumbers there. The removed marker is still
      // alive here, so its list number can be read.
      if (list->Get(j)->FListNo != marker->FListNo) continue;
      if (j != index) list->RecalcCounters(j, GetXNStyle());
      break;
    }
  }
}

void TCustomXNData::RecalcMarker(int ItemNo, bool AllowCreateList) {
  if (ItemNo < 0 || ItemNo >= GetItemCount() || GetItemStyle(ItemNo) != kXnStyleMarker) return;
  TXNMarkerList* list = GetMarkers(AllowCreateList);
  if (!list) return;
  const int index = static_cast<TXNMarkerItemInfo*>(GetItem(ItemNo))->GetIndexInList(list);
  if (index >= 0) list->RecalcCounters(index, GetXNStyle());
}

// ItemNo may be any item of the paragraph. When the answer is -1 the output arguments are left
// untouched.
int TCustomXNData::GetListMarkerInfo(int ItemNo, int& ListNo, int& ListLevel, int& StartFrom,
                                     bool& UseStartFrom) const {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return -1;
  const int start = GetFirstParaItem(ItemNo);
  if (GetItemStyle(start) != kXnStyleMarker) return -1;
  const auto* marker = static_cast<const TXNMarkerItemInfo*>(GetItem(start));
  ListNo = marker->FListNo;
  ListLevel = marker->FLevel;
  StartFrom = marker->FStartFrom;
  UseStartFrom = marker->FReset;
  return start;
}

TXNMarkerItemInfo* TCustomXNData::FindPreviousMarkerIn(int ItemNo) {
  for (int i = std::min(ItemNo, GetItemCount() - 1); i >= 0; --i) {
    TCustomXNItemInfo* item = GetItem(i);
    if (item->FStyleNo == kXnStyleMarker) return static_cast<TXNMarkerItemInfo*>(item);
    // Nested documents are searched last to first, each from its end, because the walk runs
    // against reading order.
    for (int s = item->SubXNDataCount() - 1; s >= 0; --s) {
      TCustomXNData* sub = item->SubXNData(s);
      if (!sub) continue;
      if (TXNMarkerItemInfo* found = sub->FindPreviousMarkerIn(sub->GetItemCount() - 1)) return found;
    }
  }
  return nullptr;
}

TXNMarkerItemInfo* TCustomXNData::FindPreviousMarker(int ItemNo) {
  if (TXNMarkerItemInfo* found = FindPreviousMarkerIn(ItemNo)) return found;
  int holder = -1;
  int location = -1;
  GetParentInfo(holder, location);
  TCustomXNData* parent = GetAbsoluteParentData();
  if (holder < 0 || !parent || holder >= parent->GetItemCount()) return nullptr;
  TCustomXNItemInfo* holding = parent->GetItem(holder);
  // Only the sub-documents before this one are searched: at location 2 these are 1 and 0.
  for (int s = std::min(location, holding->SubXNDataCount()) - 1; s >= 0; --s) {
    TCustomXNData* sub = holding->SubXNData(s);
    if (!sub) continue;
    if (TXNMarkerItemInfo* found = sub->FindPreviousMarkerIn(sub->GetItemCount() - 1)) return found;
  }
  // The holding item has been dealt with, so the parent goes on from the item before it. The climb
  // ends at a top-level document, whose holder is -1.
  return parent->FindPreviousMarker(holder - 1);
}

namespace {
// Searches depth first through all nesting levels and compares addresses, so a copy of the marker
// does not match.
bool HoldsMarker(const TCustomXNItemInfo* item, const TXNMarkerItemInfo* marker) {
  if (item == marker) return true;
  for (int s = 0; s < item->SubXNDataCount(); ++s) {
    const TCustomXNData* sub = item->SubXNData(s);
    if (!sub) continue;
    for (int i = 0; i < sub->GetItemCount(); ++i) {
      if (HoldsMarker(sub->GetItem(i), marker)) return true;
    }
  }
  return false;
}
}  // namespace

int TCustomXNData::FindMarkerLocalLocationFrom(int StartItemNo, const TXNMarkerItemInfo* Marker) const {
  for (int i = std::max(StartItemNo, 0); i < GetItemCount(); ++i) {
    if (HoldsMarker(GetItem(i), Marker)) return i;
  }
  return -1;
}

int TCustomXNData::FindLastMarkerIndex(int StartAfterMeIndex, const std::vector<int>& ListStyles) {
  TXNMarkerList* list = GetMarkers(false);
  if (!list) return -1;
  // StartAfterMeIndex is itself excluded, so -1 covers the whole list. The second condition stops
  // the loop at 0 for values below -1.
  for (int i = list->Count() - 1; i > StartAfterMeIndex && i >= 0; --i) {
    if (std::find(ListStyles.begin(), ListStyles.end(), list->Get(i)->FListNo) != ListStyles.end()) return i;
  }
  return -1;
}

void TCustomXNData::CopyItemsFrom(const TCustomXNData& Source) {
  const int first = GetItemCount();
  // Source must be a different document, since its count is read anew on each round and would grow
  // with the copies.
  for (int i = 0; i < Source.GetItemCount(); ++i) {
    const TCustomXNItemInfo& from = *Source.GetItem(i);
    std::unique_ptr<TCustomXNItemInfo> copy = XN_DuplicateItem(from, this);
    copy->FItemProtected = from.FItemProtected;
    copy->FTemplateIndex = from.FTemplateIndex;
    if (const auto* marker = dynamic_cast<const TXNMarkerItemInfo*>(&from)) {
      // The numbering as the source has it now; the list follows below.
      auto& m = static_cast<TXNMarkerItemInfo&>(*copy);
      m.FCounter = marker->FCounter;
      m.FDisplayString = marker->FDisplayString;
      m.FWidth = marker->FWidth;
      m.FHeight = marker->FHeight;
      m.FDescent = marker->FDescent;
      m.FOverhang = marker->FOverhang;
    }
    // InsertEntry is used and not AddItem, so the copies keep the line flags they were duplicated
    // with and no empty text is added after a marker.
    InsertEntry(GetItemCount(), Source.GetItemText(i), std::move(copy));
  }
  TXNMarkerList* markers = nullptr;
  for (int i = first; i < GetItemCount(); ++i) {
    if (GetItemStyle(i) != kXnStyleMarker) continue;
    if (!markers) markers = GetMarkers(true);
    if (!markers) break;
    // Each marker goes behind the last one in the list, which keeps reading order only if the
    // copied items follow everything already registered. RecalcCounters is not called, so the
    // copied numbers stay as the source showed them.
    markers->InsertAfter(static_cast<TXNMarkerItemInfo*>(GetItem(i)),
                         markers->Count() ? markers->Get(markers->Count() - 1) : nullptr);
  }
}

}  // namespace lumen
