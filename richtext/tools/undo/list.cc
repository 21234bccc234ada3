/*
 * Undoes and redoes edits by running groups of records backwards through the document's Do_
 * primitives. TXNUndoList hands its last group to TXNUndoInfos, whose Undo and Redo differ in the
 * kind of sequence they open for the opposite records; both then run PerformUndo. That walk first
 * works out which items and lines are touched, runs the records last to first, then lays out
 * either those paragraphs or the whole document. Afterwards Pop drops the group unless it holds a
 * typing run or a nested list with steps left. Typing records edit the item text directly and add
 * their opposite to the other list themselves.
 */
#include "richtext/tools/undo/list.h"

#include <algorithm>

#include "richtext/layout/xn_unicode.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// Characters in s, counting two bytes as one in Unicode text.
int CharCount(const std::string& s, bool Unicode) {
  return Unicode ? static_cast<int>(s.size() / 2) : static_cast<int>(s.size());
}

TXNItemOptions UnicodeOptions(bool Unicode) {
  TXNItemOptions o;
  if (Unicode) o.Include(xnioUnicode);
  return o;
}

}  // namespace

void TXNUndoItemNoInfo::SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData&) {
  // A negative item number names no item, so the caller's range stays as it was.
  if (ItemNo < 0) return;
  StartItem = ItemNo;
  EndItem = LastAffectedItemNo < 0 ? ItemNo : LastAffectedItemNo;
}

void TXNUndoDeleteSubstringInfo::Undo(TXNEditXNData& d) { d.Do_InsertSubstring(ItemNo, Index, s); }

void TXNUndoInsertSubstringInfo::Undo(TXNEditXNData& d) { d.Do_DeleteSubstring(ItemNo, Index, Length); }

// Takes back the last character of the run. With Index 5 and Length 3 it removes the character at
// 7, leaves Length 2, and reports offset 8, the place just after the removed character, to the
// redo list. The next undo reports 7, which lets AddUntyping join the two.
void TXNUndoTypingInfo::Undo(TXNEditXNData& d) {
  const TXNItemOptions o = UnicodeOptions(Unicode);
  std::string text = d.GetItemText(ItemNo);
  const std::string c = XNU_Copy(text, Index + Length - 1, 1, o);
  XNU_Delete(text, Index + Length - 1, 1, o);
  --Length;
  d.SetItemText(ItemNo, std::move(text));
  d.RedoList.AddUntyping(c, ItemNo, Index + Length + 1);
}

// Retypes the last character of s, which is the leftmost one not yet restored. With Index 8 and
// two characters in s, it goes in at 6; the next redo has one left and inserts at 7. AddTyping
// gets those same positions and so rebuilds a single run.
void TXNRedoTypingInfo::Undo(TXNEditXNData& d) {
  const int l = CharCount(s, Unicode);
  const TXNItemOptions o = UnicodeOptions(Unicode);
  std::string text = d.GetItemText(ItemNo);
  XNU_Insert(XNU_Copy(s, l, 1, o), text, Index - l, o);
  XNU_Delete(s, l, 1, o);
  d.SetItemText(ItemNo, std::move(text));
  d.UndoList.AddTyping(ItemNo, Index - l, Unicode);
}

void TXNUndoChangeTextInfo::Undo(TXNEditXNData& d) { d.Do_ChangeText(ItemNo, s); }

void TXNUndoBRInfo::Undo(TXNEditXNData& d) {
  bool fr = false;
  d.Do_BR(ItemNo, WasBR, fr);
}

void TXNUndoPageBreakInfo::Undo(TXNEditXNData& d) { d.Do_PageBreak(ItemNo, WasPageBreak); }

void TXNUndoReformateRange::SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData& d) {
  // The range was taken from the layout; the reformat after undoing wants
  // the items those lines show.
  const int last = d.DrawItems.Count() - 1;
  // Without a layout there are no lines to map, so the range is left alone.
  if (ItemNo < 0 || last < 0) return;
  StartItem = d.DrawItems[std::min(ItemNo, last)].ItemNo;
  // The clamp keeps the end at or after the start and inside the present layout: with 10 draw
  // items, 12 to 15 becomes 9 to 9, and an end of -1 falls back to the start.
  EndItem = d.DrawItems[std::clamp(LastAffectedItemNo, std::min(ItemNo, last), last)].ItemNo;
}

void TXNUndoReformateRange::Undo(TXNEditXNData& d) {
  d.Do_ReformateRange(ItemNo, LastAffectedItemNo, SuperReformat);
}

void TXNUndoDeleteItemInfo::Undo(TXNEditXNData& d) {
  bool fr = false;
  // The item itself goes back to the document and the record gives up ownership, so this record
  // can be undone once.
  d.Do_InsertItem(ItemNo, s, std::move(Item), true, fr);
}

void TXNUndoItemRangeInfo::SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData&) {
  StartItem = StartItemNo;
  EndItem = LastAffectedItemNo < 0 ? StartItemNo : LastAffectedItemNo;
}

void TXNUndoDeleteItemsInfo::Undo(TXNEditXNData& d) {
  bool fr = false;
  d.Do_InsertItems(StartItemNo, List, true, fr);
}

void TXNUndoInsertItemInfo::Undo(TXNEditXNData& d) { d.Do_DeleteItem(ItemNo); }

// The last number is inclusive: ItemNo 4 with Count 3 deletes items 4 to 6.
void TXNUndoInsertItemsInfo::Undo(TXNEditXNData& d) { d.Do_DeleteItems(ItemNo, ItemNo + Count - 1); }

void TXNUndoNewLineInfo::Undo(TXNEditXNData& d) {
  bool fr = false;
  d.Do_NewLineRestore(ItemNo, WasSameAsPrev, FWasStyle, WasParaNo, fr);
}

void TXNUndoParaListInfo::SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData&) {
  StartItem = StartItemNo;
  EndItem = StartItemNo + static_cast<int>(List.size());
}

void TXNUndoParaListInfo::Undo(TXNEditXNData& d) {
  bool fr = false;
  d.Do_ParaValues(StartItemNo, List, ListStyleList, StyleNos, fr);
}

void TXNUndoStyleCssInfo::Undo(TXNEditXNData& d) { d.Do_StyleCss(ItemNo, FStyleNo, FHtmlStyle); }

void TXNUndoModifyItemInfo::Undo(TXNEditXNData& d) { d.Do_ModifyItem(ItemNo, s, std::move(Item)); }

// --- Item properties and changes inside items ---

TCustomXNFormattedData* TXNUndoModifyItemProps::GetUndoListOwnerXNData() const {
  // The pointer is null until the record is added to a list.
  return FUndoList ? FUndoList->FXNData : nullptr;
}

// The primitive makes the opposite record from the class passed in. When it returns null there is
// no record to fill; otherwise a subclass copies its own extra fields across.
void TXNUndoModifyItemIntProperty::Undo(TXNEditXNData& d) {
  if (auto* opposite = d.Do_ModifyItemIntProperty(ItemNo, SubObject, PropertyName, Value, AffectSize,
                                                  AffectWidth, GetOppositeClass()))
    SetOppositeUndoInfoProps(opposite);
}

void TXNUndoModifyItemIntProperties::Undo(TXNEditXNData& d) {
  if (auto* opposite =
          d.Do_ModifyItemIntProperties(ItemNo, SubObject, PropList, AffectSize, AffectWidth, GetOppositeClass()))
    SetOppositeUndoInfoProps(opposite);
}

// Records run backwards, so the closing bracket is undone first and has to become the opening one
// in the opposite list.
void TXNUndoModifyItemTerminator::Undo(TXNEditXNData& d) { d.Do_ItemModifyTerminator(ItemNo, !Opening); }

// Defined here because destroying the unique_ptr member needs the complete TXNUndoList, which the
// header only declares ahead of this class.
TXNCompositeUndo::TXNCompositeUndo() = default;
TXNCompositeUndo::~TXNCompositeUndo() = default;

void TXNCompositeUndo::SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData&) {
  StartItem = EndItem = ItemNo;
}

void TXNCompositeUndo::Undo(TXNEditXNData& d) {
  if (UndoList) UndoList->Undo(d);
}

// --- Groups ---

void TXNUndoInfos::Undo(TXNEditXNData& d, bool Reformat) {
  d.BeginRedoSequence(UndoType, Caption);
  PerformUndo(d, Reformat);
}

void TXNUndoInfos::Redo(TXNEditXNData& d, bool Reformat) {
  d.BeginNamedUndoSequence(UndoType, Caption, true);
  PerformUndo(d, Reformat);
}

// The order of the steps matters: the affected range, its lines and its old width must be read
// while the layout still matches the document, and the new width only after the records have run.
// An empty group returns before anything is touched.
void TXNUndoInfos::PerformUndo(TXNEditXNData& d, bool Reformat) {
  if (records_.empty()) return;
  d.Deselect(true);
  // The range starts inside out, from the last item to the first, so that the min and max below
  // can pull it into shape.
  int StartItem = d.GetItemCount() - 1, EndItem = 0, ItemsAdded = 0;
  bool RF = false, SRF = false;
  int S = 0, E = 0;
  // A record's item numbers hold for the document its predecessors in this
  // walk leave behind; the range must name items of the document as laid
  // out now. Items those predecessors took out sat before the record's
  // item (a list group undoes its lowest paragraph first, each dropping a
  // marker), so its item is that many further down in the layout.
  int ItemsRemoved = 0;
  for (int i = Count() - 1; i >= 0; --i) {
    TXNUndoInfo* r = Get(i);
    RF = RF || r->RequiresFormat();
    SRF = SRF || r->RequiresSuperFormat();
    r->SetItemsRange(S, E, d);
    if (ItemsAdded > 0) E += ItemsAdded;
    E += ItemsRemoved;
    const int n = r->ItemsAdded();
    // Three records that remove items 0, 1 and 2 in turn get the ends 0, 2 and 4, the numbers
    // those items have in the present layout.
    if (n < 0) ItemsRemoved -= n;
    if (n > 0) E += n;
    ItemsAdded += n;
    StartItem = std::min(StartItem, S);
    EndItem = std::max(EndItem, E);
  }
  if (EndItem < StartItem) std::swap(StartItem, EndItem);
  StartItem = std::max(StartItem, 0);
  EndItem = std::max(EndItem, StartItem);
  // When a group takes out more items than the range spans, the end is moved so that it meets the
  // start once they are gone: removing three items at 4 gives an end of 7, and 7 - 3 is 4.
  if (EndItem + ItemsAdded < StartItem) EndItem = StartItem - ItemsAdded;
  EndItem = std::min(EndItem, d.GetItemCount() - 1);

  // Line numbers are taken before the records run, since the draw items still describe the old
  // document. An item with no line falls back to the first or last one, and the bounds are then
  // widened to whole paragraphs.
  int StartDI = -1, EndDI = -1;
  const int drawCount = d.DrawItems.Count();
  if (drawCount > 0 && d.GetItemCount() > 0) {
    int offs = 0;
    d.Item2DrawItem(StartItem, 1, StartDI, offs);
    d.Item2DrawItem(std::max(EndItem, 0), 1, EndDI, offs);
    if (StartDI < 0) StartDI = 0;
    if (EndDI < 0) EndDI = drawCount - 1;
    d.GetParaBounds(StartDI, EndDI, StartDI, EndDI);
  }

  // The paragraphs of the whole group decide whether the page changes
  // width, before and after, as an edit decides from the widths of its own:
  // a record alone cannot (a line break undone pulls an item onto a
  // restored list marker's line without its record seeing the line grow),
  // and asking each record about the paragraph it touches walked that
  // paragraph once per record, so undoing a paste of n runs into one
  // paragraph cost n * n.
  const bool Relays = Reformat && RF && StartDI >= 0;
  const int OldWidth = Relays ? d.CalculateParaSectionsMinWidthDef(StartItem, EndItem) : 0;

  // Last to first, because a record's item numbers hold for the document as it stood right after
  // its own change.
  for (int i = Count() - 1; i >= 0; --i) Get(i)->Undo(d);

  bool RFR = false;
  if (Relays && d.GetItemCount() > 0) {
    const int last = d.GetItemCount() - 1;
    const int first = std::min(StartItem, last);
    // The same paragraphs in the new numbering: items 4 to 7 with three removed become 4 to 4. The
    // clamp covers a document that has become shorter than the old range.
    const int NewWidth = d.CalculateParaSectionsMinWidthDef(first, std::clamp(EndItem + ItemsAdded, first, last));
    // With a page of 600, going from 500 to 550 cannot move its width. Going from 500 to 700 can,
    // and so can going from 600 to 400, because the old paragraph may have been what held the page
    // that wide.
    RFR = NewWidth != OldWidth && (NewWidth > d.DocumentWidth || OldWidth >= d.DocumentWidth);
  }
  if (Reformat && RF) {
    if (StartDI < 0 || d.DrawItems.Count() == 0) {
      d.Format(false);
    } else if (RFR && d.CalculateMinDocWidthPlus(nullptr, d.GetCanvas()) != d.DocumentWidth) {
      // The widths above only raise the suspicion; the whole document is measured to confirm it,
      // and that costly step is skipped when RFR is false.
      d.Format(false);
    } else {
      // The bounds are the old line numbers, so ItemsAdded has to go along to tell how far the
      // items have shifted.
      d.FormatParas(StartDI, EndDI, ItemsAdded);
    }
  }
  if (CaretItemNo >= 0 && CaretItemNo < d.GetItemCount() && d.DrawItems.Count() > 0)
    d.SetCaretToItem(CaretItemNo, CaretOffs);
  d.Invalidate();
  if (SRF) d.Format_(true, true, true, 0, nullptr, false, true);
}

// Asked after a group has been undone, and decided by its first record. A run of three typed
// characters answers false twice and true after the third undo.
bool TXNUndoInfos::CanDelete() const {
  if (records_.empty()) return true;
  if (auto* t = dynamic_cast<TXNUndoTypingInfo*>(records_[0].get())) return t->Length == 0;
  if (auto* t = dynamic_cast<TXNRedoTypingInfo*>(records_[0].get())) return t->s.empty();
  if (auto* c = dynamic_cast<TXNCompositeUndo*>(records_[0].get())) return !c->UndoList || c->UndoList->Count() == 0;
  return true;
}

void TXNUndoInfos::ChangeUndoList(TXNUndoList* UndoList) {
  // Records point back to their list, so a group that changes lists must be repointed or they
  // would still refer to the former one.
  for (auto& r : records_) r->FUndoList = UndoList;
}

// --- The list ---

void TXNUndoList::DropEmptyLast() {
  if (!groups_.empty() && groups_.back()->Count() == 0) groups_.pop_back();
}

bool TXNUndoList::BeginItem(TXNUndoType UndoType, const std::string& Caption, int CaretItemNo, int CaretOffs) {
  if (Limit == 0) return false;
  // In group mode new records join the last group. A typing group is passed over, since AddInfo
  // refuses to extend it.
  if (GroupModeCount >= 1 && !groups_.empty() && !groups_.back()->IsTyping()) return true;
  // A full list gives up its oldest group; a negative Limit means no bound.
  if (Limit > 0 && Count() == Limit) groups_.erase(groups_.begin());
  auto g = std::make_unique<TXNUndoInfos>();
  g->UndoType = UndoType;
  g->Caption = Caption;
  g->CaretItemNo = CaretItemNo;
  g->CaretOffs = CaretOffs;
  if (!groups_.empty() && groups_.back()->Count() == 0) {
    // The empty group's caret is where the operation really started.
    g->CaretItemNo = groups_.back()->CaretItemNo;
    g->CaretOffs = groups_.back()->CaretOffs;
    // The caption carries over as well, in place of the one passed in, while UndoType stays that
    // of the new operation.
    g->Caption = groups_.back()->Caption;
    groups_.pop_back();
  }
  groups_.push_back(std::move(g));
  return true;
}

void TXNUndoList::AddInfo(std::unique_ptr<TXNUndoInfo> Info) {
  if (groups_.empty()) throw EXnVellumError("Can't modify empty undo list");
  // A typing run stays alone in its group, which is why AddTyping and AddUntyping can judge a
  // group by its first record.
  if (groups_.back()->IsTyping()) throw EXnVellumError("Incorrect adding into undo list");
  Info->FUndoList = this;
  groups_.back()->Add(std::move(Info));
}

void TXNUndoList::AddInfos(std::unique_ptr<TXNUndoInfos> Infos) {
  Infos->ChangeUndoList(this);
  groups_.push_back(std::move(Infos));
}

// Typing at offsets 5, 6 and 7 of one item gives one record with Index 5 and Length 3. A character
// typed elsewhere does not continue the run and gets a record of its own.
void TXNUndoList::AddTyping(int CaretItemNo, int CaretOffs, bool Unicode) {
  if (Limit == 0) return;
  // The sequence just opened may have left an empty group on top, which would hide the run to be
  // continued.
  DropEmptyLast();
  if (!groups_.empty()) {
    auto* t = dynamic_cast<TXNUndoTypingInfo*>(groups_.back()->Get(0));
    if (t && t->ItemNo == CaretItemNo && t->Index + t->Length == CaretOffs) {
      ++t->Length;
      // The group's caret follows the newest character, so undoing puts the caret where that
      // character stood.
      ++groups_.back()->CaretOffs;
      return;
    }
  }
  BeginItem(xnutTyping, "", CaretItemNo, CaretOffs);
  auto t = std::make_unique<TXNUndoTypingInfo>();
  t->Action = xnuTyping;
  t->ItemNo = CaretItemNo;
  t->Index = CaretOffs;
  t->Length = 1;
  t->Unicode = Unicode;
  AddInfo(std::move(t));
}

void TXNUndoList::AddUntyping(const std::string& c, int CaretItemNo, int CaretOffs) {
  DropEmptyLast();
  if (!groups_.empty()) {
    auto* t = dynamic_cast<TXNRedoTypingInfo*>(groups_.back()->Get(0));
    // Index is the offset after the first character taken back. With Index 8 and one character
    // held, the next must arrive with offset 7 to belong to the same run.
    if (t && t->ItemNo == CaretItemNo && t->Index - CharCount(t->s, t->Unicode) == CaretOffs) {
      t->s += c;
      --groups_.back()->CaretOffs;
      return;
    }
  }
  BeginItem(xnutTyping, "", CaretItemNo, CaretOffs);
  auto t = std::make_unique<TXNRedoTypingInfo>();
  t->Action = xnuTyping;
  t->ItemNo = CaretItemNo;
  t->Index = CaretOffs;
  t->s = c;
  // c holds one character, so two bytes mean Unicode text.
  t->Unicode = c.size() == 2;
  AddInfo(std::move(t));
}

void TXNUndoList::Undo(TXNEditXNData& d) {
  if (groups_.empty()) throw EXnVellumError("Undo buffer is empty");
  // Opposite records go to the other list, so this group is still the last one when Pop looks at
  // it. A positive FReformatLock leaves the layout to the caller.
  groups_.back()->Undo(d, FReformatLock <= 0);
  Pop();
}

void TXNUndoList::Redo(TXNEditXNData& d) {
  if (groups_.empty()) throw EXnVellumError("Undo buffer is empty");
  groups_.back()->Redo(d, FReformatLock <= 0);
  Pop();
}

void TXNUndoList::Pop() {
  if (groups_.empty()) return;
  TXNUndoInfos& g = *groups_.back();
  if (g.CanDelete()) {
    groups_.pop_back();
    return;
  }
  // A typing run keeps its group, and the caret for its next undo is one character to the left;
  // for a run being retyped it is one to the right.
  if (dynamic_cast<TXNUndoTypingInfo*>(g.Get(0)))
    --g.CaretOffs;
  else
    ++g.CaretOffs;
}

void TXNUndoList::MoveAllTo(TXNUndoList& Target) {
  // Moving a list onto itself would append to the vector being walked and then clear it.
  if (&Target == this) return;
  for (auto& group : groups_) {
    group->ChangeUndoList(&Target);
    Target.groups_.push_back(std::move(group));
  }
  groups_.clear();
}

void TXNUndoList::PopIfEmpty() {
  // In group mode an empty group stays, because records may still be added to it.
  if (!groups_.empty() && groups_.back()->Count() == 0 && GroupModeCount <= 0) groups_.pop_back();
}

}  // namespace lumen
