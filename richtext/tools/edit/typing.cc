// Typing at the caret and Enter.

#include <algorithm>

#include "richtext/layout/xn_unicode.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// Puts typed characters into an editable document at the caret and splits or opens lines on Enter.
// Typing passes from KeyPress through InsertTextTyping, which extends an existing text item when
// its style fits and otherwise hands the text to InsertString as a new insertion. OnEnterPress_
// picks one of four handlers by the caret's place in its section and item. The handlers share the
// caret state, the current styles and the undo lists, and change the item list first, then
// reformat the affected draw items, then place the caret, whose position depends on the new
// layout.
bool StyleIsUnicode(const TXNRStyle* sheet, int StyleNo) {
  return sheet && StyleNo >= 0 && StyleNo < sheet->TextStyles.Count() && sheet->TextStyles[StyleNo].Unicode;
}

}  // namespace

// Turns one key into text in the form the current style uses: converted through XNU_KeyToUnicode
// for a Unicode style, the raw byte otherwise. A key that converts to nothing is dropped silently,
// without a beep.
void TXNEditXNData::KeyPress(char Key) {
  TXNRStyle* sheet = GetXNStyle();
  if (!sheet || FPartialSelectedItem || !CanDelete()) {
    Beep();
    return;
  }
  std::string text;
  if (StyleIsUnicode(sheet, FCurTextStyleNo)) {
    text = XNU_KeyToUnicode(Key);
    if (text.empty()) return;
  } else {
    if (FCurHtmlStyle.FStyleTabId == 0) FCurHtmlStyle.FStyleTabId = sheet->CurrentCssTabId;
    text.assign(1, Key);
  }
  InsertTextTyping(text);
}

void TXNEditXNData::InsertTypedItem(const std::string& Text) {
  BeginUndoSequence(xnutInsert, true);
  // Typed text always joins the caret's line, whatever was inserted last.
  FirstTimeInsert = true;
  std::string s = Text;
  TXnFieldStyle style = FCurHtmlStyle;
  InsertString(s, style, false);
  FirstTimeInsert = false;
  Invalidate();
  Change();
}

// Inserts Typed into an existing text item before its p-th character, counting from 1. With "abc",
// p = 2 and "X" the item becomes "aXbc" and the caret goes to p + len = 3.
void TXNEditXNData::TypeInPlace(int ItemNo, int p, const std::string& Typed) {
  TCustomXNItemInfo* item = GetItem(ItemNo);
  const TXNItemOptions o = item->FItemOptions;
  // Typed text comes in the form of the current style; a stored text may
  // hold a Unicode item in a single-byte style, or the other way round.
  const bool typedWide = StyleIsUnicode(GetXNStyle(), FCurTextStyleNo);
  const bool itemWide = o.Contains(xnioUnicode);
  const std::string Text = typedWide == itemWide ? Typed
                           : itemWide
                               ? XNU_AnsiToUnicode(XNU_GetKeyboardCodePage(), Typed)
                               : XNU_UnicodeToAnsi(static_cast<int>(GetStyleCodePage(item->FStyleNo)), Typed);
  // A conversion that yields nothing ends here, before any undo record or text change.
  if (Text.empty()) return;
  const int len = XNU_Length(Text, o);
  const bool restyle = GetItemText(ItemNo).empty() && !item->FFieldStyle.IsSuchStyle(FCurHtmlStyle);
  // A single character is recorded through AddTyping and written straight into the item. Longer
  // text, or an item that must also change its look, goes through the Do_ primitives inside one
  // undo sequence, so that both changes belong to the same step.
  if (len == 1 && !restyle) {
    UndoList.AddTyping(ItemNo, p, o.Contains(xnioUnicode));
    std::string s = GetItemText(ItemNo);
    XNU_Insert(Text, s, p, o);
    ItemAction(xniaTextModifying, item, s, this);
    SetItemText(ItemNo, std::move(s));
  } else {
    BeginUndoSequence(xnutMiscTyping, true);
    if (restyle) {
      // An empty item takes the current look; recorded so undo gives the
      // old one back.
      bool fr = false;
      Do_ParaValues(ItemNo, {item->FParaNo}, {FCurHtmlStyle}, {}, fr);
    }
    Do_InsertSubstring(ItemNo, p, Text);
  }
  // If the item's minimum width now exceeds the document width, the whole document is formatted
  // again. Otherwise formatting the paragraphs of the caret's screen line, bounded by the first
  // and last CharEnds, is enough.
  if (CalculateMinItemWidthPlusEx(ItemNo) > DocumentWidth) {
    Format_(false, true, false, 0, GetCanvas(), false, false);
    Invalidate();
  } else {
    FormatParas(CharEnds.front().DrawItemNo, CharEnds.back().DrawItemNo, 0);
  }
  PlaceCaret(ItemNo, p + len, false, true);
  Change();
}

// Chooses where typed text goes: into the caret's item if its style number matches, into the start
// of the following item if that one fits, or into a new insertion at the caret.
void TXNEditXNData::InsertTextTyping(const std::string& Text) {
  TXNRStyle* sheet = GetXNStyle();
  if (!sheet || FPartialSelectedItem || !CanDelete()) {
    Beep();
    return;
  }
  if (Text.empty()) return;
  const int ItemNo = GetCurItemNo();
  const int offs = GetOffsetInCurItem();
  if (ItemNo < 0) return;
  TCustomXNItemInfo* item = GetItem(ItemNo);
  if (item->FItemProtected) {
    const auto* area = dynamic_cast<const TXnEditAreaInfo*>(item);
    if (area && item->FStyleNo == kXnStyleEditArea) {
      // An edit area's border accepts typing only on its outer side: after a left border (offset
      // 1), before any other one (offset 0). Other protected items refuse it with a beep.
      if (area->FEditAreaMode == xneamLeftBord && offs == 1) {
        InsertTypedItem(Text);
        return;
      }
      if (area->FEditAreaMode != xneamLeftBord && offs == 0) {
        InsertTypedItem(Text);
        return;
      }
    }
    Beep();
    return;
  }
  const bool text = item->IsText();
  if (text && item->FStyleNo == FCurTextStyleNo) {
    TypeInPlace(ItemNo, offs, Text);
    return;
  }
  // Text offsets run from 1 to length + 1, so in "abc" only 4 counts as the end. For a non-text
  // item, 1 is already behind it.
  const bool atEnd = text ? offs > ItemLength(ItemNo) : offs >= 1;
  if (!atEnd || CaretDrawItemNo >= DrawItems.Count() - 1) {
    InsertTypedItem(Text);
    return;
  }
  const int next = DrawItems[CaretDrawItemNo + 1].ItemNo;
  // The next draw item may be a further piece of the same item, hence the first test. A different
  // item is used only if it is text on the same line with both the current style number and the
  // current field style.
  if (next != ItemNo && GetItemStyle(next) >= 0 && GetItem(next)->GetSameAsPrev() &&
      GetItem(next)->FFieldStyle.IsSuchStyle(FCurHtmlStyle) && GetItemStyle(next) == FCurTextStyleNo) {
    if (GetItem(next)->FItemProtected) {
      InsertTypedItem(Text);
      return;
    }
    // The caret moves to the next item before typing there, since TypeInPlace formats by CharEnds,
    // which describe the caret's line. Position 1 is before that item's first character.
    CaretDrawItemNo = CaretDrawItemNo + 1;
    OnChangeCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
    TypeInPlace(next, 1, Text);
    return;
  }
  InsertTypedItem(Text);
}

// --- Enter ---

void TXNEditXNData::OnEnterPress_(bool Shift) {
  const int ItemNo = GetCurItemNo();
  if (ItemNo < 0) return;
  if (IsParaProtected(GetItemPara(ItemNo), xnpaoDoNotWantReturns)) {
    Beep();
    return;
  }
  BeginUndoSequence(xnutMiscTyping, true);
  if (CaretAtTheEndOfParaSection() || CaretAtTheBeginningOfParaSection()) {
    AddEmptyLine(Shift);
    return;
  }
  if (IsItemParaProtected(ItemNo)) {
    Beep();
    return;
  }
  // The width is measured before anything changes, because the handlers pass it to NFR2 for
  // comparison with the width afterwards.
  const int OldWidth = CalculateMinItemWidthPlusEx(ItemNo);
  const bool FullFormat = IsParaProtected(GetItemPara(ItemNo), xnpaoNoWrap) && OldWidth >= DocumentWidth;
  int First = 0, Last = 0;
  CaretParaBounds(First, Last);
  const int offs = GetOffsetInCurItem();
  const bool text = GetItemStyle(ItemNo) >= 0;
  // For "abc" inside a section, offset 1 moves the whole item down, offsets 2 and 3 split it, and
  // offset 4 starts the new line at the next item.
  if ((!text && offs == 0) || (text && offs <= 1))
    WrapCurrentItem(Shift, FullFormat, OldWidth, First, Last);
  else if (text && offs <= ItemLength(ItemNo))
    BreakTextItem(Shift, FullFormat, OldWidth, First, Last);
  else
    WrapNextItem(Shift, FullFormat, OldWidth, First, Last);
}

void TXNEditXNData::AddEmptyLine(bool Shift) {
  const int ItemNo = GetCurItemNo();
  if (IsProtected(ItemNo, xnprParaStartProtect) && IsNotEditArea(ItemNo)) {
    Beep();
    return;
  }
  TXNRStyle* sheet = GetXNStyle();
  const bool atEnd = CaretAtTheEndOfParaSection();
  int textStyle = FCurTextStyleNo;
  // A style protected against modification is not given to the new empty line, which falls back to
  // text style 0.
  if (sheet && textStyle >= 0 && textStyle < sheet->TextStyles.Count() &&
      sheet->TextStyles[textStyle].Protection.Contains(xnprModifyProtect))
    textStyle = 0;
  std::unique_ptr<TCustomXNItemInfo> line = CreateTextItem(GetItem(ItemNo)->FTag, FCurParaStyleNo, textStyle,
                                                            false, false);
  line->FFieldStyle = FCurHtmlStyle;
  // Draw item numbers of the caret's line are taken before the item list changes; FormatParas
  // later receives them with the count of items added.
  const int lineFirst = CharEnds.front().DrawItemNo, lineLast = CharEnds.back().DrawItemNo;
  const bool single = CharEnds.size() == 1;
  bool fr = false;
  int added = 1;
  if (Shift) {
    line->FParaNo = GetItemPara(ItemNo);
    line->FFieldStyle = GetItemFieldStyle(ItemNo);
    if ((atEnd && CaretOffs > 0) || single) {
      line->FItemOptions.Include(xnioBR);
    } else {
      line->FItemOptions.Set(xnioBR, GetItem(ItemNo)->GetBR());
    }
  }
  const int marker = GetFirstParaSectionItem(ItemNo);
  const bool markerLine = GetItemStyle(marker) == kXnStyleMarker;
  int at, caretItem, newMarker = -1;
  if (atEnd) {
    at = ItemNo + 1;
    if (!Shift && ReplicateMarker(ItemNo, at, fr, true)) {
      newMarker = at;
      ++at;
      ++added;
      line->FItemOptions.Include(xnioSameAsPrev);
    }
    caretItem = at;
  } else {
    at = ItemNo;
    if (markerLine) {
      // The new line stays on the marker; the old text moves below.
      line->FItemOptions = TXNItemOptions{xnioSameAsPrev};
      line->FItemOptions.Set(xnioUnicode, StyleIsUnicode(sheet, textStyle));
      if (Shift) {
        const TXnFieldStyle style = FCurHtmlStyle;
        Do_NewLine(ItemNo, false, style, -1, fr);
        Do_BR(ItemNo, true, fr);
      } else {
        // With the old text at item 5, the marker copy goes in at 5 and the text moves to 6.
        // Inserting the empty line at 5 then shifts them to 6 and 7, so newMarker is 6 and the
        // caret goes to 5 + 2 = 7, the old text.
        if (ReplicateMarker(marker, ItemNo, fr, true)) {
          ++added;
          newMarker = ItemNo + 1;  // once the new line is in before it
        }
        const TXnFieldStyle style = FCurHtmlStyle;
        Do_NewLine(ItemNo + added - 1, true, style, -1, fr);
      }
    } else if (!Shift) {
      // A line-break line opened above keeps its paragraph.
      line->FItemOptions.Set(xnioBR, GetItem(ItemNo)->GetBR());
      if (GetItem(ItemNo)->GetBR()) {
        line->FParaNo = GetItemPara(ItemNo);
        line->FFieldStyle = GetItemFieldStyle(ItemNo);
      }
    }
    caretItem = ItemNo + added;
  }
  line->AutoSetItemParaState();
  // This must come before Do_InsertItem, while ItemNo still names the old item.
  if (Shift && !atEnd && !markerLine) Do_BR(ItemNo, true, fr);
  std::string empty;
  Do_InsertItem(at, empty, std::move(line), false, fr);
  FormatParas(lineFirst, lineLast, added);
  if (atEnd) {
    AdjustCaret(caretItem, 1, false);
  } else {
    AdjustCaret(caretItem, GetOffsBeforeItem(caretItem), false);
  }
  if (newMarker >= 0) UpdateRangeAfterMarkers(newMarker, newMarker);
}

void TXNEditXNData::WrapCurrentItem(bool Shift, bool FullFormat, int OldWidth, int First, int Last) {
  const int ItemNo = GetCurItemNo();
  if (IsProtected(ItemNo, xnprParaStartProtect)) {
    Beep();
    return;
  }
  bool fr = false, full = FullFormat;
  int added = 0;
  if (Shift) {
    Do_NewLine(ItemNo, false, -1, fr);
    full = full || fr;
    Do_BR(ItemNo, true, fr);
  } else if (ReplicateMarker(ItemNo - 1, ItemNo, fr, true)) {
    added = 1;
  } else {
    const TXnFieldStyle style = FCurHtmlStyle;
    Do_NewLine(ItemNo, false, style, -1, fr);
  }
  // A list marker copied to the new section joins the item after it: the
  // two together may need more room than the document has.
  full = full || fr || NFR2(ItemNo, OldWidth);
  Reformat_(full, First, Last, added);
  AdjustCaret(ItemNo + added, GetOffsBeforeItem(ItemNo + added), false);
  if (added > 0) UpdateRangeAfterMarkers(ItemNo, ItemNo);
}

void TXNEditXNData::WrapNextItem(bool Shift, bool FullFormat, int OldWidth, int First, int Last) {
  const int ItemNo = GetCurItemNo();
  const int next = ItemNo + 1;
  if (next >= GetItemCount()) return;
  if (IsProtected(next, xnprParaStartProtect) && IsNotEditArea(next)) {
    Beep();
    return;
  }
  bool fr = false, full = FullFormat;
  int added = 0;
  const TXnFieldStyle style = FCurHtmlStyle;
  if (Shift) {
    Do_NewLine(next, false, style, -1, fr);
    full = full || fr;
    Do_BR(next, true, fr);
  } else if (ReplicateMarker(ItemNo, next, fr, true)) {
    added = 1;
  } else {
    Do_NewLine(next, false, style, -1, fr);
  }
  // As in WrapCurrentItem: the marker copied joins the next item.
  full = full || fr || NFR2(next, OldWidth);
  // The next item starts in the draw item after the caret's, which may lie past Last, so the range
  // is stretched to cover it.
  int lastDI = Last;
  if (CaretDrawItemNo + 1 < DrawItems.Count()) lastDI = std::max(Last, CaretDrawItemNo + 1);
  Reformat_(full, First, lastDI, added);
  AdjustCaret(next + added, GetOffsBeforeItem(next + added), false);
  if (added > 0) UpdateRangeAfterMarkers(next, next);
}

void TXNEditXNData::BreakTextItem(bool Shift, bool FullFormat, int OldWidth, int First, int Last) {
  const int ItemNo = GetCurItemNo();
  if (IsProtected(ItemNo, xnprParaStartProtect) || IsProtected(ItemNo, xnprModifyProtect)) {
    Beep();
    return;
  }
  const int p = GetOffsetInCurItem();
  const TXNItemOptions o = GetItemOptions(ItemNo);
  // The tail is copied before the deletion shortens the item. For "abcd" with p = 3, the length is
  // 4 - 3 + 1 = 2: "cd" goes to the new item and "ab" stays.
  std::string tail = XNU_Copy(GetItemText(ItemNo), p, ItemLength(ItemNo) - p + 1, o);
  Do_DeleteSubstring(ItemNo, p, -1);
  auto copy = XN_CreateTextCopy(*GetItem(ItemNo), this);
  // The copy inherits the options of the split item, so the flag is cleared to make the tail start
  // a line. It is set again below only when a marker copy precedes the tail and must share its
  // line.
  copy->FItemOptions.Exclude(xnioSameAsPrev);
  bool fr = false, full = FullFormat;
  int added = 1, at = ItemNo + 1;
  if (Shift) {
    copy->FItemOptions.Include(xnioBR);
  } else if (ReplicateMarker(ItemNo, at, fr, true)) {
    ++at;
    ++added;
    copy->FItemOptions.Include(xnioSameAsPrev);
  }
  full = full || fr;
  copy->AutoSetItemParaState();
  Do_InsertItem(at, tail, std::move(copy), false, fr);
  // As in WrapCurrentItem: the marker copied joins the text's rest.
  full = full || fr || NFR2(at, OldWidth);
  Reformat_(full, First, Last, added);
  AdjustCaret(at, 1, false);
  if (added > 1) UpdateRangeAfterMarkers(ItemNo + 1, ItemNo + 1);
}

}  // namespace lumen
