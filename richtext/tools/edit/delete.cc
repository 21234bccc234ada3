// Deleting: the selection, Delete and Backspace.

#include <algorithm>

#include "richtext/layout/xn_unicode.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// Removes content from the document for three commands: deleting the selection, Delete and
// Backspace. The key handlers first settle the cases that only move the caret or step to a
// neighbouring screen line, then open an undo group and pick a worker by where the caret stands.
// Delete inside a line moves the caret past the next character and lets the Backspace worker take
// it. The workers share a pattern: test protection, measure the old width, change items through
// the recorded primitives, re-lay the touched lines, then place the caret. Widths, offsets and
// marker data must be read before the items change, because indexes and pointers shift afterwards.
bool IsEmptyText(const TCustomXNData& d, int ItemNo) {
  return d.GetItemStyle(ItemNo) >= 0 && d.GetItemText(ItemNo).empty();
}

// Items with this property keep a line to themselves, so the deletion code tests it before letting
// a neighbour continue their line.
bool FullWidth(const TCustomXNData& d, int ItemNo) { return d.GetItem(ItemNo)->GetBoolValue(xnbpFullWidth); }

}  // namespace

// --- The selection ---

bool TXNEditXNData::DeleteSelection_() {
  // Without a selection and without a partly selected item there is nothing to delete, and that
  // counts as success.
  if (!SelectionExists(true)) {
    // The selected cells of a table are cleared by the table.
    if (!FPartialSelectedItem) return true;
    if (!FPartialSelectedItem->CanDeletePartiallySelected()) {
      Beep();
      return false;
    }
    FPartialSelectedItem->DeletePartiallySelected();
    return true;
  }
  // A table cell being edited takes its own deletions.
  if (!CanDelete() || GetChosenXNData()) {
    Beep();
    return false;
  }
  // Opened after the refusals above, so a refused deletion leaves no empty undo group behind.
  BeginUndoSequence(xnutDelete, true);
  int sdi, edi, so, eo;
  // Both forms of the selection, as draw lines and as item positions, are read before Deselect
  // drops it. The draw lines describe the layout before the deletion, which Reformat_ later
  // matches to the new item count through -ItemsDeleted.
  GetSelBounds(sdi, edi, so, eo, true);
  int DIStart = 0, DIEnd = 0;
  GetParaBounds(sdi, edi, DIStart, DIEnd);
  int StartNo, EndNo, StartOffs, EndOffs;
  StoreSelBounds(StartNo, EndNo, StartOffs, EndOffs, true);
  Deselect(false);
  // A selection that starts at the front of an item continuing a line is moved to the end of the
  // item before. With "ab" and "cd" on one line and "cd" selected, the start becomes offset 3 in
  // "ab", so "cd" goes as the last item and "ab" loses nothing.
  if (StartNo > 0 && GetItem(StartNo)->GetSameAsPrev() && StartOffs <= GetOffsBeforeItem(StartNo)) {
    --StartNo;
    StartOffs = GetOffsAfterItem(StartNo);
  }
  AdjustMarkerPos(StartNo, StartOffs);
  AdjustMarkerPos(EndNo, EndOffs);

  int ItemsDeleted = 0, DeletedWidth = 0;
  // ShouldAddEmpty means the deletion would leave a line without any item. SubstringDeleted means
  // the last item, or its tail, survives and has to be brought onto the first item's line.
  bool ShouldAddEmpty = true, SubstringDeleted = false, FullReformat = false, fr = false;
  std::unique_ptr<TXnIntegerList> ListNos;
  int LastMarkerIndex = -1, MarkerFirstItem = -1;
  // Has to run before anything is deleted: it looks up the markers in the range, and those may be
  // gone afterwards.
  PrepareForUpdateRangeAfterMarkers(StartNo, EndNo, ListNos, LastMarkerIndex, MarkerFirstItem, true);
  if (StartNo == EndNo) {
    // A single item leaves its line empty unless the next item continues that line.
    ShouldAddEmpty = StartNo + 1 >= GetItemCount() || !GetItem(StartNo + 1)->GetSameAsPrev();
  } else {
    // From the last item.
    DeletedWidth = CalculateMinItemWidthPlusEx(EndNo);
    // Working from the last item back keeps the lower indexes valid. With EndOffs 4 in a text
    // item, characters 1 to 3 go; with EndOffs 1 nothing is cut, but the item still has to join
    // the first line.
    if (EndOffs < GetOffsAfterItem(EndNo)) {
      if (GetItemStyle(EndNo) >= 0 && EndOffs > 1) Do_DeleteSubstring(EndNo, 1, EndOffs - 1);
      SubstringDeleted = true;
      ShouldAddEmpty = false;
    } else {
      // The last item goes whole, so whatever follows it decides whether the line still has
      // content.
      ShouldAddEmpty = EndNo + 1 >= GetItemCount() || !GetItem(EndNo + 1)->GetSameAsPrev();
      DelItem(EndNo, fr);
      FullReformat = FullReformat || fr;
      ++ItemsDeleted;
    }
    // The middle.
    if (EndNo - StartNo > 1) {
      // Whole lines: a list line whose marker goes loses its indent too.
      DeletedWidth = std::max(DeletedWidth, CalculateParaSectionsMinWidthDef(StartNo + 1, EndNo - 1));
      // With StartNo 2 and EndNo 6, items 3 to 5 go here, which is 6 - 2 - 1 = 3 items.
      ItemsDeleted += EndNo - StartNo - 1;
      DelItems(StartNo + 1, EndNo - 1, fr);
      FullReformat = FullReformat || fr;
    }
    // Over several items the selection runs to the end of the first one, so from here that item is
    // handled like a selection inside a single item.
    EndOffs = GetOffsAfterItem(StartNo);
  }

  // From the first item.
  DeletedWidth = std::max(DeletedWidth, CalculateMinItemWidthPlusEx(StartNo));
  // The caret defaults to the cut in the first item; the branches below move it when that item
  // disappears.
  int CaretItem = StartNo, CaretOffs_ = StartOffs;
  TCustomXNItemInfo* start = GetItem(StartNo);
  if (StartOffs <= GetOffsBeforeItem(StartNo) && EndOffs >= GetOffsAfterItem(StartNo)) {
    // An item that continued a line leaves the items before it on that line, so no empty text is
    // needed. The exception is a list marker just before it, which would be left without text.
    if (ShouldAddEmpty && start->GetSameAsPrev())
      ShouldAddEmpty = StartNo > 0 && GetItemStyle(StartNo - 1) == kXnStyleMarker;
    // Copied out now because start must not be used once DelItem has removed the item.
    const bool br = start->GetBR(), same = start->GetSameAsPrev(), page = start->GetPageBreakBefore();
    TXnFieldStyle fs = start->FFieldStyle;
    DelItem(StartNo, fr);
    FullReformat = FullReformat || fr;
    ++ItemsDeleted;
    if (ShouldAddEmpty) {
      // The empty text takes over the deleted item's line flag, field style and page break, so the
      // paragraph survives. One item out and one in leaves the count unchanged, hence the
      // decrement; offset 1 is the start of the empty text.
      TCustomXNItemInfo* empty = InsEmptyString(StartNo, fs, same, br);
      if (page && !same) empty->FItemOptions.Include(xnioPageBreakBefore);
      --ItemsDeleted;
      CaretOffs_ = 1;
    } else if (!same && StartNo < GetItemCount()) {
      // The item that moved into StartNo takes over the line start, with the deleted item's style
      // and line-break flag. A protected paragraph start keeps its own values, except at item 0.
      if (!(StartNo > 0 && IsProtected(StartNo, xnprParaStartProtect))) {
        Do_NewLine(StartNo, false, fs, -1, fr);
        FullReformat = FullReformat || fr;
        if (br) Do_BR(StartNo, true, fr);
      }
      CaretOffs_ = GetOffsBeforeItem(StartNo);
    } else {
      // The line goes on from the item before, so the caret moves to its end. A surviving tail
      // that still starts its own line is pulled up behind that item, unless one of the two is
      // full width.
      CaretItem = StartNo - 1;
      CaretOffs_ = GetOffsAfterItem(CaretItem);
      if (StartNo < GetItemCount() && SubstringDeleted && !GetItem(StartNo)->GetSameAsPrev() &&
          !FullWidth(*this, CaretItem) && !FullWidth(*this, StartNo)) {
        Do_NewLine(StartNo, true, fs, -1, fr);
        FullReformat = FullReformat || fr;
      }
    }
  } else {
    // Offset k lies before character k: in "hello", offsets 2 to 4 remove two characters from
    // index 2, leaving "hlo".
    if (start->IsText() && EndOffs > StartOffs) Do_DeleteSubstring(StartNo, StartOffs, EndOffs - StartOffs);
    // Nothing joins the line of a full-width item.
    if (StartNo + 1 < GetItemCount() && SubstringDeleted && !GetItem(StartNo + 1)->GetSameAsPrev() &&
        !FullWidth(*this, StartNo) && !FullWidth(*this, StartNo + 1)) {
      const TXnFieldStyle fs = start->FFieldStyle;
      Do_NewLine(StartNo + 1, true, fs, fr);
      FullReformat = FullReformat || fr;
    }
  }
  // Deleting a paragraph start may leave text on the line of a full-width
  // item; it starts a line of its own.
  for (int i = std::max(StartNo - 1, 0); i <= StartNo && i + 1 < GetItemCount(); ++i) {
    // The loop looks at the pairs on either side of StartNo, the seams where the deletion may have
    // brought new neighbours together.
    if (GetItem(i + 1)->GetSameAsPrev() && FullWidth(*this, i) && !FullWidth(*this, i + 1)) {
      const TXnFieldStyle fs = GetItemFieldStyle(i + 1);
      Do_NewLine(i + 1, false, fs, -1, fr);
      FullReformat = FullReformat || fr;
    }
  }
  // Joining waits until the line flags are final; it turns two items into one, so the count drops
  // once more.
  if (CaretItem >= 0 && CanJoin(CaretItem)) {
    Join(CaretItem);
    ++ItemsDeleted;
  }
  // Content as wide as the document may have set its width, so removing it calls for a full
  // layout. With a DocumentWidth of 800, a deleted width of 820 re-lays everything, while 300
  // alone re-lays just the lines DIStart to DIEnd.
  Reformat_(FullReformat || DeletedWidth >= DocumentWidth, DIStart, std::min(DIEnd, DrawItems.Count() - 1),
            -ItemsDeleted);
  CaretItem = std::clamp(CaretItem, 0, GetItemCount() - 1);
  // The current styles are kept here; the next call then applies the field style of the caret's
  // item to its paragraph, within the undo group opened above.
  PlaceCaret(CaretItem, CaretOffs_, true, false);
  ApplyParaStyle(GetItemFieldStyle(GetCurItemNo()), false);
  if (ListNos && ListNos->Count() > 0)
    UpdateAfterMarkers(GetFirstParaItem(std::min(StartNo, GetItemCount() - 1)), LastMarkerIndex, -1, ListNos.get());
  // Also drops the redo list, since ChangeEx is called with ClearRedo set.
  Change();
  DoSelect();
  return true;
}

// Markers after a deleted one count one less: their paragraphs are laid
// out again, unless the whole document just was.
void TXNEditXNData::UpdateMarkersAfterDeletion(bool FullReformat, int ItemNo, int LastMarkerIndex,
                                               const TXnIntegerList* ListNos) {
  // An empty or null ListNos means no numbered marker was affected, so there is nothing to
  // renumber.
  if (FullReformat || !ListNos || ListNos->Count() == 0 || GetItemCount() == 0) return;
  UpdateAfterMarkers(GetFirstParaItem(std::clamp(ItemNo, 0, GetItemCount() - 1)), LastMarkerIndex, -1, ListNos);
}

// --- Delete ---

void TXNEditXNData::OnDeletePress_(bool Ctrl, bool MovedFromLineEnd) {
  const int ItemNo = GetCurItemNo();
  if (ItemNo < 0) return;
  if (IsItemParaProtected(ItemNo)) {
    Beep();
    return;
  }
  // The two tests differ when a text item wraps: the caret can be at the end of the screen line
  // while characters of the same item follow on the next one.
  const bool lineEnd = CaretOffs == static_cast<int>(CharEnds.size()) - 1;
  const bool afterEnd = GetOffsetInCurItem() >= GetOffsAfterItem(ItemNo);
  const bool hasNext = ItemNo + 1 < GetItemCount();
  if (lineEnd && afterEnd) {
    // Text cannot be merged with a full-width item, so Delete just steps right. An empty text
    // before such an item is let through and is deleted further down.
    if (FullWidth(*this, ItemNo) ||
        (hasNext && FullWidth(*this, ItemNo + 1) && !IsEmptyText(*this, ItemNo))) {
      OnRightPress(false, false);
      return;
    }
    // At the document's end nothing follows the caret, but an empty last item can still be removed
    // through Backspace. Returning here also guarantees that item ItemNo + 1 exists for the
    // line-end cases below.
    if (!hasNext) {
      if (IsEmptyText(*this, ItemNo)) OnBackSpacePress_(false, false);
      return;
    }
  }
  int First = 0, Last = 0;
  CaretParaBounds(First, Last);
  if (lineEnd && afterEnd && GetItem(ItemNo + 1)->GetSameAsPrev()) {
    // The paragraph wraps here: delete at the next screen line's start.
    const int next = CharEnds.back().DrawItemNo + 1;
    // The caret is set to the start of the next screen line and its positions are rebuilt before
    // the call repeats. No undo group is open yet, so the repeated call opens the one that is
    // used.
    CaretDrawItemNo = next;
    OnChangeCaretLine(GetOffsBeforeDrawItem(next) - 2);
    CaretOffs = 0;
    ChangeCaret(false, true, false, false);
    OnDeletePress_(Ctrl, true);
    return;
  }
  // Opened before the workers test protection, so a refusal leaves the group empty. DelAtTheMiddle
  // relies on that to recognise a refused deletion.
  BeginUndoSequence(xnutDelete, true);
  if (!lineEnd || !afterEnd || (hasNext && GetItem(ItemNo + 1)->GetSameAsPrev()))
    DelAtTheMiddle(Ctrl, MovedFromLineEnd);
  else
    DelAtTheEndOfParaSection(ItemNo, First, Last);
}

// Delete inside a line takes the character (or item) after the caret as
// Backspace would from one position further on.
void TXNEditXNData::DelAtTheMiddle(bool Ctrl, bool) {
  (void)Ctrl;
  // The target is the position just after what is to be deleted. From offset 2 in "abc" it is 3,
  // and Backspace from there removes "b"; from the end of an item it lies after the first
  // character of the next item.
  int item = GetCurItemNo();
  int offs = GetOffsetInCurItem();
  if (GetItemStyle(item) >= 0 && offs <= ItemLength(item)) {
    offs = NextCharStr(*this, item, offs);
  } else if (GetItemStyle(item) < 0 && offs == 0) {
    offs = 1;
  } else if (item + 1 < GetItemCount()) {
    ++item;
    offs = GetItemStyle(item) >= 0 ? NextCharStr(*this, item, 1) : 1;
  } else {
    return;
  }
  // Kept so that a refused deletion can put the caret back.
  const int fromItem = GetCurItemNo(), fromOffs = GetOffsetInCurItem();
  PlaceCaret(item, offs, false, false);
  int First = 0, Last = 0;
  CaretParaBounds(First, Last);
  BsNotAtTheBeginning(false, true, First, Last);
  // A refused deletion leaves the caret where it was.
  if (UndoList.Count() > 0 && UndoList[UndoList.Count() - 1].Count() == 0) SetCaretToItem(fromItem, fromOffs);
}

// Joins the paragraph after the caret to the current one. An empty text on either side is simply
// deleted; otherwise two texts that can be concatenated become one item, and other items are moved
// onto this line as they are. The caller must have made sure that a next item exists.
void TXNEditXNData::DelAtTheEndOfParaSection(int ItemNo, int First, int Last) {
  if (!IsEmptyText(*this, ItemNo)) {
    const int next = ItemNo + 1;
    if (!IsEmptyText(*this, next)) {
      if (XN_CanConcateItems(ItemNo, true) && !GetItem(ItemNo)->FItemProtected)
        DelConcateItems(ItemNo, First, Last);
      else
        DelMoveToThis(ItemNo, First, Last);
    } else {
      DelDeleteEmptyString(next, false, First, Last);
    }
  } else {
    DelDeleteEmptyString(ItemNo, true, First, Last);
  }
}

// Deletes an empty line: the caret's own when Current is set, else the one after the caret. The
// caret ends at the start of what moved into the gap, or at the end of the item before.
void TXNEditXNData::DelDeleteEmptyString(int ItemNo, bool Current, int First, int Last) {
  if (IsProtected(ItemNo, xnprDeleteProtect) || IsItemParaProtected(ItemNo)) {
    Beep();
    return;
  }
  bool fr = false, full = false;
  // The empty line started a paragraph. A line-break line after it must now start one itself, or
  // it would become part of the paragraph above.
  if (Current && ItemNo + 1 < GetItemCount() && !GetItem(ItemNo)->GetBR() &&
      !GetItem(ItemNo + 1)->GetSameAsPrev()) {
    Do_BR(ItemNo + 1, false, fr);
    full = full || fr;
  }
  int removed = 1;
  std::unique_ptr<TXnIntegerList> ListNos;
  int LastMarkerIndex = -1, MarkerFirstItem = -1;
  if (ItemNo > 0 && GetItemStyle(ItemNo - 1) == kXnStyleMarker) {
    // An empty list line goes with its marker.
    PrepareForUpdateRangeAfterMarkers(ItemNo - 1, ItemNo - 1, ListNos, LastMarkerIndex, MarkerFirstItem, true);
    // The text goes first, then ItemNo steps back so that the shared DelItem below removes the
    // marker, making two items removed.
    DelItem(ItemNo, fr);
    full = full || fr;
    --ItemNo;
    ++removed;
  }
  DelItem(ItemNo, fr);
  full = full || fr;
  Reformat_(full, First, std::min(Last, DrawItems.Count() - 1), -removed);
  if (Current && ItemNo < GetItemCount()) {
    AdjustCaret(ItemNo, GetOffsBeforeItem(ItemNo), !Current);
  } else if (ItemNo > 0) {
    AdjustCaret(ItemNo - 1, GetOffsAfterItem(ItemNo - 1), !Current);
  } else {
    AdjustCaret(0, GetOffsBeforeItem(0), !Current);
  }
  UpdateMarkersAfterDeletion(full, ItemNo, LastMarkerIndex, ListNos.get());
}

// Merges the next paragraph's first text into item ItemNo. Both paragraphs change, so both are
// tested for protection.
void TXNEditXNData::DelConcateItems(int ItemNo, int First, int Last) {
  if (IsItemParaProtected(ItemNo) || IsItemParaProtected(ItemNo + 1) ||
      IsProtected(ItemNo + 1, xnprParaStartProtect)) {
    Beep();
    return;
  }
  const int OldWidth = CalculateMinItemWidthPlusEx(ItemNo);
  // Taken before Join lengthens the text: joining "abc" and "def" must leave the caret at offset
  // 4, before the "d", not at the end.
  const int offs = GetOffsAfterItem(ItemNo);
  Join(ItemNo);
  Reformat_(OldWidth >= DocumentWidth, First, std::min(Last, DrawItems.Count() - 1), -1);
  AdjustCaret(ItemNo, offs, true);
}

// Brings the next paragraph up behind item ItemNo without merging the two items, for pairs that
// cannot be concatenated.
void TXNEditXNData::DelMoveToThis(int ItemNo, int First, int Last) {
  if (IsItemParaProtected(ItemNo) || IsItemParaProtected(ItemNo + 1) ||
      IsProtected(ItemNo + 1, xnprParaStartProtect)) {
    Beep();
    return;
  }
  // The paragraph that joins may be what kept the document wide (a list
  // item's indent goes with its marker): then the whole page narrows.
  const int OldWidth = CalculateMinItemsWidthPlusEx(ItemNo + 1, GetParaEndItemNo(ItemNo + 1));
  bool fr = false, full = OldWidth >= DocumentWidth;
  int removed = 0;
  const int offs = GetOffsAfterItem(ItemNo);
  Do_NewLine(ItemNo + 1, true, -1, fr);
  full = full || fr;
  std::unique_ptr<TXnIntegerList> ListNos;
  int LastMarkerIndex = -1, MarkerFirstItem = -1;
  // A list marker has no place inside a line, so it is removed. Its text already continues the
  // marker's line and so follows ItemNo directly, where it may be joinable after all.
  if (GetItemStyle(ItemNo + 1) == kXnStyleMarker) {
    PrepareForUpdateRangeAfterMarkers(ItemNo + 1, ItemNo + 1, ListNos, LastMarkerIndex, MarkerFirstItem, true);
    DelItem(ItemNo + 1, fr);
    full = full || fr;
    ++removed;
    if (ItemNo + 1 < GetItemCount() && CanJoin(ItemNo)) {
      Join(ItemNo);
      ++removed;
    }
  }
  Reformat_(full, First, std::min(Last, DrawItems.Count() - 1), -removed);
  AdjustCaret(ItemNo, offs, true);
  UpdateMarkersAfterDeletion(full, ItemNo, LastMarkerIndex, ListNos.get());
}

// --- Backspace ---

void TXNEditXNData::OnBackSpacePress_(bool Ctrl, bool MultiDelete) {
  const int ItemNo = GetCurItemNo();
  if (ItemNo < 0) return;
  if (IsItemParaProtected(ItemNo)) {
    Beep();
    return;
  }
  const bool atItemStart = GetOffsetInCurItem() <= GetOffsBeforeItem(ItemNo);
  if (CaretOffs == 0 && atItemStart) {
    // Nothing lies before item 0. The return also makes ItemNo - 1 valid in the wrapped-line test
    // below, which asks for the same caret position.
    if (ItemNo == 0) return;
    if (FullWidth(*this, ItemNo) || (FullWidth(*this, ItemNo - 1) && !IsEmptyText(*this, ItemNo))) {
      OnLeftPress(false, false);
      return;
    }
  }
  int First = 0, Last = 0;
  CaretParaBounds(First, Last);
  if (CaretOffs == 0 && atItemStart && GetItem(ItemNo)->GetSameAsPrev() &&
      GetItemStyle(ItemNo - 1) != kXnStyleMarker) {
    // A wrapped line: Backspace at the end of the screen line above.
    const int prev = CharEnds.front().DrawItemNo - 1;
    // As with Delete, the caret moves to the neighbouring screen line and the key is handled again
    // from there, before any undo group is opened.
    CaretDrawItemNo = prev;
    OnChangeCaretLine(GetOffsAfterDrawItem(prev) - 2);
    ChangeCaret(false, true, false, false);
    OnBackSpacePress_(Ctrl, MultiDelete);
    return;
  }
  BeginUndoSequence(xnutDelete, true);
  if (CaretAtTheBeginningOfParaSection())
    BsAtTheBeginningOfParaSection(First, Last);
  else
    BsNotAtTheBeginning(Ctrl, MultiDelete, First, Last);
}

// One key press undoes one thing, tried in this order: a page break before the item, the list
// marker, an empty line at or before the caret, and last the paragraph break itself.
void TXNEditXNData::BsAtTheBeginningOfParaSection(int First, int Last) {
  const int ItemNo = GetCurItemNo();
  const bool afterMarker = ItemNo > 0 && GetItemStyle(ItemNo - 1) == kXnStyleMarker;
  if (GetPageBreaksBeforeItems(ItemNo)) {
    Do_PageBreak(ItemNo, false);
    Invalidate();
    Change();
    return;
  }
  if (ItemNo == 0) return;
  // Only the marker goes; BsDeleteItem then makes the text behind it start the line in its place.
  if (afterMarker) {
    BsDeleteItem(ItemNo - 1, First, Last);
  } else if (IsEmptyText(*this, ItemNo)) {
    BsDeleteCurrentEmptyString(First, Last);
  } else if (!IsEmptyText(*this, ItemNo - 1)) {
    if (XN_CanConcateItems(ItemNo - 1, true) && !GetItem(ItemNo - 1)->FItemProtected)
      BsConcateItems(First, Last);
    else
      BsMoveToPrev(First, Last);
  } else {
    BsDeletePrevEmptyString(First, Last);
  }
}

void TXNEditXNData::BsNotAtTheBeginning(bool Ctrl, bool MultiDelete, int First, int Last) {
  int ItemNo = GetCurItemNo();
  int offs = GetOffsetInCurItem();
  // Text offsets start at 1 and other items use 0 and 1, so these are the positions in front of an
  // item's content.
  if ((GetItemStyle(ItemNo) < 0 && offs == 0) || (GetItemStyle(ItemNo) >= 0 && offs <= 1)) {
    // At a boundary inside the line: the character before belongs to the
    // item before.
    if (ItemNo == 0) return;
    --ItemNo;
    offs = GetOffsAfterItem(ItemNo);
  }
  const bool text = GetItemStyle(ItemNo) >= 0;
  if (text) {
    // p is the index of the character before the caret: at offset 4 in "abcd" it is 3, the "c".
    const int p = offs - 1;
    const TXNItemOptions o = GetItemOptions(ItemNo);
    int n = 1;
    if (Ctrl) {
      // Extends the deletion back to the start of a word and stops at the space before it. In "ab
      // cd" with the caret at 6, p is 5; k = 4 raises n to 2, and k = 3 is a space followed by
      // "c", so just "cd" goes. Spaces directly before the caret go with the word in front of
      // them.
      const std::string& s = GetItemText(ItemNo);
      for (int k = p - 1; k >= 1; --k) {
        if (XNU_IsSpace(s, k, o) && !XNU_IsSpace(s, k + 1, o)) break;
        ++n;
      }
    } else {
      // A surrogate pair always goes whole: half of one is no character.
      n = p + 1 - PrevCharStr(*this, ItemNo, p + 1);
      // Outside Unicode text, a character made of several units loses just its last one unless
      // MultiDelete is set. Delete sets it, so that the whole character it stepped over is
      // removed.
      if (!MultiDelete && n > 1 && !o.Contains(xnioUnicode)) n = 1;
    }
    // Removing every character would leave an empty text item behind, so that case is treated
    // below as deleting the item.
    if (n < ItemLength(ItemNo)) {
      BsDeleteSubstring(ItemNo, p, n, First, Last);
      return;
    }
  }
  // An item directly after a list marker counts as the first of its line. If nothing follows it on
  // the line either, an empty text replaces it so that the line remains.
  const bool startsLine = !GetItem(ItemNo)->GetSameAsPrev() ||
                          (ItemNo > 0 && GetItemStyle(ItemNo - 1) == kXnStyleMarker);
  if (startsLine && (ItemNo + 1 >= GetItemCount() || !GetItem(ItemNo + 1)->GetSameAsPrev()))
    BsReplaceWithEmptyText(ItemNo, First, Last);
  else
    BsDeleteItem(ItemNo, First, Last);
}

// Removes the n characters that end at p: with p = 5 and n = 2 these are characters 4 and 5, and
// the caret lands at offset 4.
void TXNEditXNData::BsDeleteSubstring(int ItemNo, int p, int n, int First, int Last) {
  if (IsProtected(ItemNo, xnprModifyProtect)) {
    Beep();
    return;
  }
  const int OldWidth = CalculateMinItemWidthPlusEx(ItemNo);
  Do_DeleteSubstring(ItemNo, p - n + 1, n);
  Reformat_(OldWidth >= DocumentWidth, First, Last, 0);
  AdjustCaret(ItemNo, p - n + 1, false);
}

void TXNEditXNData::BsReplaceWithEmptyText(int ItemNo, int First, int Last) {
  if (IsItemParaProtected(ItemNo) || IsProtected(ItemNo, xnprDeleteProtect)) {
    Beep();
    return;
  }
  // All that the new item needs from the old one, including its width, is read before DelItem
  // removes it.
  TCustomXNItemInfo* old = GetItem(ItemNo);
  const bool text = old->IsText();
  auto item = CreateTextItem(text ? old->FTag : 0, FCurParaStyleNo, FCurTextStyleNo, old->GetSameAsPrev(),
                             old->GetBR());
  // The empty text carries the current style, so typing goes on in the style in use at the caret.
  item->FFieldStyle = FCurHtmlStyle;
  if (!old->GetSameAsPrev() && old->GetPageBreakBefore()) item->FItemOptions.Include(xnioPageBreakBefore);
  item->AutoSetItemParaState();
  const int width = CalculateMinItemWidthPlusEx(ItemNo);
  bool fr = false, full = false;
  DelItem(ItemNo, fr);
  full = fr;
  std::string empty;
  Do_InsertItem(ItemNo, empty, std::move(item), false, fr);
  full = full || fr || width >= DocumentWidth;
  Reformat_(full, First, Last, 0);
  AdjustCaret(ItemNo, 1, false);
}

void TXNEditXNData::BsDeleteItem(int ItemNo, int First, int Last) {
  if (IsItemParaProtected(ItemNo) || IsProtected(ItemNo, xnprDeleteProtect)) {
    Beep();
    return;
  }
  // The end of the item before is read now, so that if a later Join lengthens that text the caret
  // still stands at the seam.
  int caretItem = ItemNo - 1;
  int caretOffs = caretItem >= 0 ? GetOffsAfterItem(caretItem) : 0;
  const TCustomXNItemInfo* item = GetItem(ItemNo);
  const bool same = item->GetSameAsPrev(), br = item->GetBR(), page = item->GetPageBreakBefore();
  const int width = CalculateMinItemWidthPlusEx(ItemNo);
  bool fr = false, full = false;
  int removed = 1;
  std::unique_ptr<TXnIntegerList> ListNos;
  int LastMarkerIndex = -1, MarkerFirstItem = -1;
  if (GetItemStyle(ItemNo) == kXnStyleMarker)
    PrepareForUpdateRangeAfterMarkers(ItemNo, ItemNo, ListNos, LastMarkerIndex, MarkerFirstItem, true);
  DelItem(ItemNo, fr);
  full = fr;
  if (ItemNo < GetItemCount() && GetItem(ItemNo)->GetSameAsPrev()) {
    // Inside a line the two neighbours now touch and are merged when possible, costing one more
    // item.
    if (same && ItemNo > 0) {
      if (CanJoin(ItemNo - 1)) {
        Join(ItemNo - 1);
        ++removed;
      }
    } else if (!same) {
      // The deleted item started the line, so the next one inherits that start with its line-break
      // flag and page break. Without this it would run on into the line above.
      Do_NewLine(ItemNo, false, -1, fr);
      full = full || fr;
      Do_BR(ItemNo, br, fr);
      full = full || fr;
      Do_PageBreak(ItemNo, page);
      caretItem = ItemNo;
      caretOffs = GetOffsBeforeItem(ItemNo);
    }
  }
  // Item 0 was deleted, so there is no item before it to hold the caret.
  if (caretItem < 0) {
    caretItem = 0;
    caretOffs = GetOffsBeforeItem(0);
  }
  full = full || width >= DocumentWidth;
  Reformat_(full, First, std::min(Last, DrawItems.Count() - 1), -removed);
  AdjustCaret(caretItem, caretOffs, false);
  UpdateMarkersAfterDeletion(full, caretItem, LastMarkerIndex, ListNos.get());
}

// Deletes the empty text under the caret, which ends up after the item before. The caller has
// already ruled out item 0.
void TXNEditXNData::BsDeleteCurrentEmptyString(int First, int Last) {
  const int ItemNo = GetCurItemNo();
  if (IsProtected(ItemNo, xnprDeleteProtect) || IsItemParaProtected(ItemNo)) {
    Beep();
    return;
  }
  const int prev = ItemNo - 1;
  bool fr = false;
  DelItem(ItemNo, fr);
  // The rest of the paragraph would join the line of a full-width item
  // before it: it starts a line of its own.
  if (ItemNo < GetItemCount() && GetItem(ItemNo)->GetSameAsPrev() && FullWidth(*this, prev) &&
      !FullWidth(*this, ItemNo)) {
    const TXnFieldStyle fs = GetItemFieldStyle(ItemNo);
    bool nl = false;
    Do_NewLine(ItemNo, false, fs, -1, nl);
    fr = fr || nl;
  }
  Reformat_(fr, First, std::min(Last, DrawItems.Count() - 1), -1);
  AdjustCaret(prev, GetOffsAfterItem(prev), true);
}

void TXNEditXNData::BsDeletePrevEmptyString(int First, int Last) {
  const int ItemNo = GetCurItemNo();
  const int prev = ItemNo - 1;
  if (IsProtected(prev, xnprDeleteProtect) || IsItemParaProtected(prev) || IsItemParaProtected(ItemNo)) {
    Beep();
    return;
  }
  bool fr = false, full = false;
  // The mirror of the case in DelDeleteEmptyString: when the removed line started a paragraph, the
  // line after it has to start one too.
  if (!GetItem(prev)->GetBR()) {
    Do_BR(ItemNo, false, fr);
    full = fr;
  }
  // With a marker at 4, the empty text at 5 and the caret's item at 6, item 6 takes the place of
  // the empty text behind the marker.
  if (ItemNo >= 2 && GetItemStyle(ItemNo - 2) == kXnStyleMarker) {
    // The line joins the marker's line: that paragraph is laid out again
    // with it.
    int markerLine = First;
    Item2FirstDrawItem(ItemNo - 2, markerLine);
    First = std::min(First, markerLine);
    Do_NewLine(ItemNo, true, -1, fr);
    full = full || fr;
  }
  DelItem(prev, fr);
  full = full || fr;
  Reformat_(full, First, std::min(Last, DrawItems.Count() - 1), -1);
  // The caret's item has moved down one index to prev, so this is the same place in the text as
  // before.
  AdjustCaret(prev, GetOffsBeforeItem(prev), false);
}

void TXNEditXNData::BsConcateItems(int First, int Last) {
  const int ItemNo = GetCurItemNo();
  const int prev = ItemNo - 1;
  if (IsItemParaProtected(prev) || IsItemParaProtected(ItemNo) || IsProtected(ItemNo, xnprParaStartProtect)) {
    Beep();
    return;
  }
  // Measured before Join: with "abc" before "def", L is 3 and the caret goes to offset 4, between
  // the two former texts.
  const int L = ItemLength(prev);
  Join(prev);
  FormatParasExact(First, std::min(Last, DrawItems.Count() - 1), -1, false);
  AdjustCaret(prev, L + 1, true);
}

void TXNEditXNData::BsMoveToPrev(int First, int Last) {
  const int ItemNo = GetCurItemNo();
  // A protected paragraph start blocks the move only where IsNotEditArea also holds for the item;
  // a read-only paragraph on either side blocks it in any case.
  if ((IsProtected(ItemNo, xnprParaStartProtect) && IsNotEditArea(ItemNo)) || IsItemParaProtected(ItemNo - 1) ||
      IsItemParaProtected(ItemNo)) {
    Beep();
    return;
  }
  bool fr = false;
  // Only the line flag changes and no item is removed, so indexes stay valid and the caret keeps
  // its place before the same item.
  Do_NewLine(ItemNo, true, -1, fr);
  Reformat_(fr, First, Last, 0);
  AdjustCaret(ItemNo, GetOffsBeforeItem(ItemNo), true);
}

}  // namespace lumen
