// The caret: its positions on the caret's screen line, placing it, and the
// cursor keys.

#include <algorithm>

#include "richtext/layout/xn_unicode.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {
// OnChangeCaretLine starts with this index. If no position claims the caret, CaretOffs stays
// outside CharEnds and ChangeCaret throws.
constexpr int kNoPosition = 100000;

// The boundary after unit j of a Unicode text splits a surrogate pair: one
// character, so the caret never stands there.
bool SplitsPair(const std::u16string& u, int j) {
  // j counts units from 0. For a text holding only the pair D83D DE00, j = 0 gives true and j = 1
  // gives false. An empty string, which callers pass for text that isn't Unicode, gives false for
  // every j.
  return j >= 0 && j + 1 < static_cast<int>(u.size()) && u[j] >= 0xD800 && u[j] <= 0xDBFF && u[j + 1] >= 0xDC00 &&
         u[j + 1] <= 0xDFFF;
}

}  // namespace

// Gives an empty document one empty text item, so that the caret has a place to stand. It does
// nothing once there are items, so the position getters can call it each time.
void TXNEditXNData::PrepareForEdit() {
  if (GetItemCount() > 0 || !GetXNStyle()) return;
  auto item = std::make_unique<TXNTextItemInfo>(this);
  item->FItemParaState = xnipsUnknown;
  item->FFieldStyle = FCurHtmlStyle;
  AddItem("", std::move(item));
  // The item must be added before this. Format_ calls PrepareForEdit too, and with an item present
  // that call returns at once.
  Format(false);
  CaretDrawItemNo = 0;
  OnChangeCaretLine(-2);
  // For an empty piece, BuildSimple adds one position and takes it only when DLOffs > -2. The -2
  // passed above therefore claims nothing, and the index is set by hand.
  CaretOffs = 0;
  ChangeCaret(false, false, true, false);
}

// Returns -1 when there is no caret. While a paste is active its own caret stands in for the one
// on screen.
int TXNEditXNData::GetCurItemNo() {
  PrepareForEdit();
  if (FPaste.active) return FPaste.caretItem;
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems.Count()) return -1;
  return DrawItems[CaretDrawItemNo].ItemNo;
}

// Reads the position's own draw item, which can be the piece before CaretDrawItemNo, since the
// start of a later piece on a line is stored as the end of the one before.
int TXNEditXNData::GetOffsetInCurItem() {
  PrepareForEdit();
  if (FPaste.active) return FPaste.caretOffs;
  if (CaretDrawItemNo < 0 || CaretOffs < 0 || CaretOffs >= static_cast<int>(CharEnds.size())) return -1;
  const TXNCharPos& p = CharEnds[CaretOffs];
  const TXNDrawLineInfo& d = DrawItems[p.DrawItemNo];
  // Converts an offset in a line piece to one in the whole item. Text offsets count from 1, so a
  // piece starting at character 11 with the caret at offset 3 gives 11 + 3 - 1 = 13. Other items
  // aren't split this way and keep the offset.
  return GetItemStyle(d.ItemNo) >= 0 ? d.Offs + p.Offset - 1 : p.Offset;
}

// Starts a search at the caret, or as the base class does when there is none. A caret on the
// item's edge in the search direction moves to the near edge of the neighbour. Going up from the
// start of item 0 gives item -1 with offset 0.
void TXNEditXNData::SearchStart(bool Down, int& ItemNo, int& Offs) {
  ItemNo = GetCurItemNo();
  Offs = GetOffsetInCurItem();
  if (ItemNo < 0 || Offs < 0) {
    TVellumXNData::SearchStart(Down, ItemNo, Offs);
    return;
  }
  if (Down && Offs >= GetOffsAfterItem(ItemNo) && ItemNo + 1 < GetItemCount()) {
    ++ItemNo;
    Offs = GetOffsBeforeItem(ItemNo);
  } else if (!Down && Offs <= GetOffsBeforeItem(ItemNo)) {
    --ItemNo;
    Offs = ItemNo >= 0 ? GetOffsAfterItem(ItemNo) : 0;
  }
}

bool TXNEditXNData::IsRightToLeftPara(int ItemNo) const {
  return GetParaBiDiMode(GetItemFieldStyle(ItemNo)) == xnbdRightToLeft;
}

// MoveRightTo shifts the drawn caret: ChangeCaret adds MoveRightTo - 1 to X, so 0, 1 and 2 mean
// one pixel left, no shift and one pixel right. When several positions on a line are taken, the
// last one wins.
void TXNEditXNData::AddCharPos(int X, int DrawItemNo, int Offset, int MoveRightTo, bool Take) {
  CharEnds.push_back({X, DrawItemNo, Offset, MoveRightTo});
  if (Take) CaretOffs = static_cast<int>(CharEnds.size()) - 1;
}

// Adds the positions of one piece from the summed widths of its characters, or just its two edges
// if it isn't text. CharEnds must be filled piece by piece in line order, because CaretOffs is an
// index into it.
void TXNEditXNData::BuildSimple(int i, int First, int DLOffs) {
  const TXNDrawLineInfo& d = DrawItems[i];
  const bool text = GetItemStyle(d.ItemNo) >= 0;
  std::string s;
  if (text) DrawItems.GetString(i, *this, s);
  const bool rtl = !text && IsRightToLeftPara(d.ItemNo);
  // Only the line's first piece gets a position before it; for later ones the end of the previous
  // piece serves. An empty text piece skips it too, or its single place would be listed twice.
  if (i == First && !(text && s.empty())) {
    if (rtl)
      AddCharPos(d.Left + d.Width, i, 0, 2, i == CaretDrawItemNo && DLOffs < 0);
    else
      AddCharPos(d.Left, i, text ? 1 : 0, 1, i == CaretDrawItemNo && DLOffs < 0);
  }
  int M = 0;
  if (text && !s.empty() && GetCanvas()) {
    Canvas& c = *GetCanvas();
    TXNRStyle& sheet = *GetXNStyle();
    const int style = GetItemStyle(d.ItemNo);
    sheet.ApplyStyle(c, style, xnhaDefault, GetParaBiDiMode(GetItemPara(d.ItemNo)));
    std::vector<int> dx;
    const TXNItemOptions o = GetItemOptions(d.ItemNo);
    // The limit of ten times the piece's width keeps the measuring from stopping at the edge, so
    // that M can cover the whole piece. The capitalized form is measured because its widths can
    // differ from those of the stored text.
    XNU_GetTextExtentExPoint(c, XN_ReturnCapitalized(s, sheet.TextStyles[style]), 10 * d.Width, M, &dx, o);
    const std::u16string units = XNU_IsUnicode(o) ? XNU_Units(s) : std::u16string();
    // dx[j] is the width up to and including character j, so the position after it has offset j +
    // 2. For "abc", M is 3 and the loop adds offsets 2 and 3; offset 1 came from the first-piece
    // case and offset 4 is added below.
    for (int j = 0; j <= M - 2; ++j) {
      if (SplitsPair(units, j)) continue;
      AddCharPos(dx[j] + d.Left + d.SpaceBefore, i, j + 2, 1, i == CaretDrawItemNo && DLOffs == j);
    }
  }
  // Claims the end for a caret at the start of the next piece, or for one past the loop's last
  // offset. With M = 0, an item that isn't text has DLOffs -2 before it and -1 after it, and only
  // -1 passes this test.
  const bool take = (CaretDrawItemNo == i + 1 && DLOffs < 0) || (CaretDrawItemNo == i && DLOffs > M - 2);
  // In a right-to-left paragraph an item that isn't text ends at its left edge, so the two edges
  // swap.
  if (rtl)
    AddCharPos(d.Left, i, GetOffsAfterDrawItem(i), 1, take);
  else
    AddCharPos(d.Left + d.Width, i, GetOffsAfterDrawItem(i), text ? 1 : 2, take);
}

// Asks the text layout for each caret place, as bidirectional text needs, where X may not grow
// with the offset. Every return of false comes before the first AddCharPos, so BuildSimple can
// then do the same piece without doubling positions.
bool TXNEditXNData::BuildAdvanced(int i, int First, int DLOffs) {
  const TXNDrawLineInfo& d = DrawItems[i];
  if (GetItemStyle(d.ItemNo) < 0 || !GetCanvas()) return false;
  std::string s;
  DrawItems.GetString(i, *this, s);
  if (s.empty()) return false;
  Canvas& c = *GetCanvas();
  TXNRStyle& sheet = *GetXNStyle();
  const int style = GetItemStyle(d.ItemNo);
  sheet.ApplyStyle(c, style, xnhaDefault, GetParaBiDiMode(GetItemPara(d.ItemNo)));
  std::vector<int> pcp;
  if (!XNU_GetTextCaretPos(c, XN_ReturnCapitalized(s, sheet.TextStyles[style]), pcp, GetItemOptions(d.ItemNo)))
    return false;
  const int len = d.Length;
  if (static_cast<int>(pcp.size()) < len + 1) return false;
  const std::u16string units = XNU_IsUnicode(GetItemOptions(d.ItemNo)) ? XNU_Units(s) : std::u16string();
  // pcp[k] is the place before character k, counted from 0, and pcp[len] is the end; hence len + 1
  // entries are required above. The place k = 0 is added only for the line's first piece.
  for (int k = i == First ? 0 : 1; k <= len; ++k) {
    if (SplitsPair(units, k - 1)) continue;
    // Offset k + 1 matches DLOffs = offset - 2 when k == DLOffs + 1. The other cases clamp a
    // DLOffs that is too small or too large, and map the start of the next piece to the end of
    // this one.
    const bool take = (i == CaretDrawItemNo && DLOffs < 0 && k == 0) || (i == CaretDrawItemNo && k == DLOffs + 1) ||
                      (CaretDrawItemNo == i + 1 && DLOffs < 0 && k == len) ||
                      (i == CaretDrawItemNo && DLOffs > len - 2 && k == len);
    AddCharPos(pcp[k] + d.Left + d.SpaceBefore, i, k + 1, 0, take);
  }
  return true;
}

// Rebuilds CharEnds for the screen line of CaretDrawItemNo, which must be set first, and finds
// CaretOffs in it. DLOffs is the offset within the draw item minus 2: before the first character
// of a text it is -1, after that character 0. The caret isn't shown at its new place until
// ChangeCaret runs.
void TXNEditXNData::OnChangeCaretLine(int DLOffs) {
  CharEnds.clear();
  if (CaretDrawItemNo < 0) return;
  CaretOffs = kNoPosition;
  int First = 0, Last = 0;
  GetScreenLineBounds(CaretDrawItemNo, First, Last);
  // The caret can't stand on a list marker that has content after it on the line. It moves to the
  // start of that content, and the marker gets no positions.
  if (GetItemStyle(DrawItems[First].ItemNo) == kXnStyleMarker && First < Last) {
    if (CaretDrawItemNo == First) {
      CaretDrawItemNo = First + 1;
      DLOffs = GetOffsBeforeDrawItem(First + 1) - 2;
    }
    ++First;
  }
  // A position asked for inside a surrogate pair is the one before it.
  if (DLOffs >= 0 && GetItemStyle(DrawItems[CaretDrawItemNo].ItemNo) >= 0 &&
      XNU_IsUnicode(GetItemOptions(DrawItems[CaretDrawItemNo].ItemNo))) {
    std::string s;
    DrawItems.GetString(CaretDrawItemNo, *this, s);
    // The builders skip that position, so without this step nothing would claim the caret. For a
    // pair in units 0 and 1, DLOffs 0 becomes -1, the place before the pair.
    if (SplitsPair(XNU_Units(s), DLOffs)) --DLOffs;
  }
  for (int i = First; i <= Last; ++i) {
    if (GetItemBiDiMode(DrawItems[i].ItemNo) == xnbdUnspecified || !BuildAdvanced(i, First, DLOffs))
      BuildSimple(i, First, DLOffs);
  }
}

// Applies the position chosen by CaretOffs: works out the caret's rectangle, updates the active
// item and the hot link, and takes the current styles unless told not to. Call it after
// OnChangeCaretLine, or after moving CaretOffs within the line. The first parameter isn't used.
void TXNEditXNData::ChangeCaret(bool, bool ScrollToCaret, bool DontChangeStyle, bool RefreshBefore) {
  if (State.Contains(xnstSkipFormatting)) return;
  if (RefreshBefore) Invalidate();
  int NewHeight = 0;
  if (CaretDrawItemNo >= 0) {
    // Puts the caret at the start of the document before throwing, so that the editor is left with
    // a valid position.
    if (CaretOffs < 0 || CaretOffs >= static_cast<int>(CharEnds.size())) {
      CaretDrawItemNo = 0;
      int offs = 0;
      AdjustMarkerCaret(true, offs);
      OnChangeCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
      CaretOffs = 0;
      throw EXnVellumError(
          "Invalid caret position. Please contact the developer, if you can reproduce this problem");
    }
    // The chosen position may belong to a neighbouring piece, so the draw item is brought into
    // line with it before its height and item are read.
    CaretDrawItemNo = CharEnds[CaretOffs].DrawItemNo;
    const TXNDrawLineInfo& d = DrawItems[CaretDrawItemNo];
    // The caret is two pixels taller than the piece and starts one above it, so it reaches one
    // past each end unless the maximum height cuts it short.
    NewHeight = std::min(d.Height + 2, kVellumEditMaxCaretHeight);
    CaretX = CharEnds[CaretOffs].X + CharEnds[CaretOffs].MoveRightTo - 1;
    CaretY = d.Top - 1;
  }
  CaretHeight = NewHeight;
  if (CaretHeight != 0) {
    const int ItemNo = DrawItems[CaretDrawItemNo].ItemNo;
    TCustomXNItemInfo* item = GetItem(ItemNo);
    // Keeps the item really under the caret for the paragraph style, since item may be switched
    // below to the one that supplies the text style.
    const TCustomXNItemInfo& caretItem = *item;
    TXNRStyle* sheet = GetXNStyle();
    // An item that shows an active state (a form field) is active while the
    // caret is on it.
    if (item->GetBoolValue(xnbpDisplayActiveState)) {
      // Comparing first limits the repaint to a real change of active item, not every caret move.
      if (FActiveItem != item) {
        FActiveItem = item;
        Invalidate();
      }
    } else if (FActiveItem) {
      FActiveItem = nullptr;
      Invalidate();
    }
    // A selection made backwards whose end stands at the end of its line
    // piece takes its styles from the item that continues the line there.
    if (item->FStyleNo >= 0 && FSelStartNo >= 0 && FSelEndNo >= 0 && FSelEndNo < DrawItems.Count() &&
        (FSelEndNo < FSelStartNo || (FSelEndNo == FSelStartNo && FSelEndOffs < FSelStartOffs)) &&
        FSelEndOffs == GetOffsAfterDrawItem(FSelEndNo) && FSelEndNo + 1 < DrawItems.Count()) {
      const int next = DrawItems[FSelEndNo + 1].ItemNo;
      // GetSameAsPrev must hold, or the styles would come from an item that starts a new line or
      // paragraph.
      if (next != ItemNo && GetItem(next)->GetSameAsPrev()) item = GetItem(next);
    }
    // A link under the caret is drawn hot, as under the mouse.
    if (item->GetBoolValueEx(xnbpHotColdJump, sheet)) {
      // Shares the hover state with the mouse, so a repaint is asked for only when the link's id
      // changes or nothing was hot before.
      if (!State.Contains(xnstDrawHover) || Pointer().LastJumpMovedAbove != item->FJumpID) {
        Pointer().LastJumpMovedAbove = item->FJumpID;
        Pointer().LastDIMovedAbove = CaretDrawItemNo;
        State.Include(xnstDrawHover);
        Invalidate();
      }
    } else if (State.Contains(xnstDrawHover)) {
      Pointer().LastJumpMovedAbove = -1;
      Pointer().LastDIMovedAbove = -1;
      State.Exclude(xnstDrawHover);
      Invalidate();
    }
    if (!DontChangeStyle) TakeCaretStyles(caretItem, *item);
    if (ScrollToCaret) ShowRectangle(CaretX, CaretY, 5, CaretHeight);
  }
  AfterCaretMove();
}

// Sets the styles for new input. The paragraph comes from ParaItem; the text style comes from
// TextItem, and stays as it was if that item isn't text.
void TXNEditXNData::TakeCaretStyles(const TCustomXNItemInfo& ParaItem, const TCustomXNItemInfo& TextItem) {
  FCurParaStyleNo = ParaItem.FParaNo;
  FCurHtmlStyle = ParaItem.FFieldStyle;
  if (TextItem.FStyleNo < 0) return;
  const TXNRStyle* sheet = GetXNStyle();
  const bool keep = sheet && TextItem.FStyleNo < sheet->TextStyles.Count() &&
                    sheet->TextStyles[TextItem.FStyleNo].Protection.Contains(xnprDoNotAutoSwitch);
  // A style marked xnprDoNotAutoSwitch isn't picked up by moving the caret into it; the last style
  // taken from ordinary text stays current.
  if (keep) {
    FCurTextStyleNo = FPrevTextStyleNo;
    FCurHtmlStyle = FPrevHtmlStyle;
  } else {
    FCurTextStyleNo = FPrevTextStyleNo = TextItem.FStyleNo;
    FPrevHtmlStyle = TextItem.FFieldStyle;
  }
}

// Moves the caret off a list marker: forward if Right is set or the marker comes first, otherwise
// back to the end of the previous piece. With no piece after it, it goes back; a marker standing
// alone keeps the caret.
void TXNEditXNData::AdjustMarkerCaret(bool Right, int& Offs) {
  if (CaretDrawItemNo < 0 || GetItemStyle(DrawItems[CaretDrawItemNo].ItemNo) != kXnStyleMarker) return;
  if ((CaretDrawItemNo == 0 || Right) && CaretDrawItemNo + 1 < DrawItems.Count()) {
    ++CaretDrawItemNo;
    Offs = GetOffsBeforeDrawItem(CaretDrawItemNo);
  } else if (CaretDrawItemNo > 0) {
    --CaretDrawItemNo;
    Offs = GetOffsAfterDrawItem(CaretDrawItemNo);
  }
}

void TXNEditXNData::AdjustMarkerPos(int& ItemNo, int& Offs) {
  if (GetItemStyle(ItemNo) != kXnStyleMarker) return;
  // Offset 1 is behind the marker and leads on to its text; any other offset goes to the end of
  // the item before, if there is one.
  if (ItemNo > 0 && Offs != 1) {
    --ItemNo;
    Offs = GetOffsAfterItem(ItemNo);
  } else if (ItemNo + 1 < GetItemCount()) {
    ++ItemNo;
    Offs = GetOffsBeforeItem(ItemNo);
  }
}

// Makes the caret follow the selection's moving end, which is first pushed past a list marker so
// that both name the same place.
void TXNEditXNData::DoOnSelection() {
  Selecting();
  if (FSelEndNo < 0 || FSelEndNo >= DrawItems.Count()) return;
  if (GetItemStyle(DrawItems[FSelEndNo].ItemNo) == kXnStyleMarker && FSelEndNo + 1 < DrawItems.Count()) {
    ++FSelEndNo;
    FSelEndOffs = GetOffsBeforeDrawItem(FSelEndNo);
  }
  CaretDrawItemNo = FSelEndNo;
  OnChangeCaretLine(FSelEndOffs - 2);
  ChangeCaret(false, true, false, false);
}

// Only picks the line and position; the caller must finish with ChangeCaret.
void TXNEditXNData::SetCaretToDrawItem(int DrawItemNo, int Offs, bool Right) {
  CaretDrawItemNo = DrawItemNo;
  AdjustMarkerCaret(Right, Offs);
  OnChangeCaretLine(Offs - 2);
}

void TXNEditXNData::SetCaretToItem(int ItemNo, int Offs) {
  int di = 0, dio = 0;
  AdjustMarkerPos(ItemNo, Offs);
  Item2DrawItem(ItemNo, Offs, di, dio);
  if (di < 0) return;
  SetCaretToDrawItem(di, dio, true);
  ChangeCaret(false, false, false, false);
}

int TXNEditXNData::LastCaretPos() const { return static_cast<int>(CharEnds.size()) - 1; }

bool TXNEditXNData::CaretAtTheBeginningOfParaSection() {
  // GetOffsetInCurItem is compared with the limits of this item, so the draw item must first match
  // the chosen position.
  CaretDrawItemNo = CharEnds[CaretOffs].DrawItemNo;
  const int ItemNo = DrawItems[CaretDrawItemNo].ItemNo;
  if (CaretOffs != 0 || GetOffsetInCurItem() > GetOffsBeforeItem(ItemNo)) return false;
  // Text right after a list marker counts as the beginning, although it continues the marker's
  // line.
  return !GetItem(ItemNo)->GetSameAsPrev() || (ItemNo > 0 && GetItemStyle(ItemNo - 1) == kXnStyleMarker);
}

bool TXNEditXNData::CaretAtTheEndOfParaSection() {
  if (CaretOffs != LastCaretPos()) return false;
  const int ItemNo = GetCurItemNo();
  if (ItemNo + 1 < GetItemCount() && GetItem(ItemNo + 1)->GetSameAsPrev()) return false;
  return GetItemStyle(ItemNo) < 0 || GetOffsetInCurItem() >= GetOffsAfterItem(ItemNo);
}

// --- Cursor keys ---

bool TXNEditXNData::OnHomePress(bool Ctrl) {
  if (Ctrl) {
    CaretDrawItemNo = 0;
    OnChangeCaretLine(GetOffsBeforeItem(0) - 2);
  }
  CaretOffs = 0;
  ChangeCaret(false, true, false, false);
  return Ctrl;
}

bool TXNEditXNData::OnEndPress(bool Ctrl) {
  if (Ctrl) {
    CaretDrawItemNo = DrawItems.Count() - 1;
    OnChangeCaretLine(0);
  }
  // Overrides whatever position the rebuild chose, so the offset passed above with Ctrl doesn't
  // matter.
  CaretOffs = LastCaretPos();
  ChangeCaret(false, true, false, false);
  return Ctrl;
}

bool TXNEditXNData::OnLeftPress(bool Shift, bool Ctrl) {
  (void)Shift;
  const int ItemNo = GetCurItemNo();
  // The number of characters before the caret in a text item.
  const int p = GetOffsetInCurItem() - 1;
  if (Ctrl && GetItemStyle(ItemNo) >= 0 && p > 0) {
    const std::string& s = GetItemText(ItemNo);
    const TXNItemOptions o = GetItemOptions(ItemNo);
    int n = 1;
    // Counts back to a character that follows a space. In "ab cd" with the caret at the end, p is
    // 5; the scan stops at the space, k = 3, with n = 2, and the new offset 5 - 2 + 1 = 4 is
    // before "c".
    for (int k = p - 1; k >= 1; --k) {
      if (XNU_IsSpace(s, k, o) && !XNU_IsSpace(s, k + 1, o)) break;
      ++n;
    }
    if (n > CaretOffs) {
      int di = 0, dio = 0;
      Item2DrawItem(ItemNo, p - n + 1, di, dio);
      SetCaretToDrawItem(di, dio, false);
    } else {
      CaretOffs -= n;
    }
  } else if (CaretOffs > 0) {
    --CaretOffs;
  } else if (CharEnds[0].DrawItemNo > 0) {
    const int prev = CharEnds[0].DrawItemNo - 1;
    // If the piece before is this line's own marker, passing false carries the caret over it to
    // the end of the previous line. A marker that is the document's first piece sends it forward
    // again, so it stays put.
    SetCaretToDrawItem(prev, GetOffsAfterDrawItem(prev), false);
  } else {
    return true;
  }
  ChangeCaret(false, true, false, false);
  return false;
}

bool TXNEditXNData::OnRightPress(bool Shift, bool Ctrl) {
  (void)Shift;
  // Doesn't check that there is a next piece, so callers test lastDrawItem first.
  auto toNextLine = [&]() {
    const int next = CharEnds[LastCaretPos()].DrawItemNo + 1;
    SetCaretToDrawItem(next, GetOffsBeforeDrawItem(next), true);
  };
  const bool lastDrawItem = CharEnds[LastCaretPos()].DrawItemNo == DrawItems.Count() - 1;
  if (Ctrl) {
    if (CaretOffs + 1 > LastCaretPos()) {
      if (lastDrawItem) return true;
      toNextLine();
    } else {
      ++CaretOffs;
    }
    // GetCurItemNo reads CaretDrawItemNo, so it must follow the step just made, which may have
    // entered another item.
    CaretDrawItemNo = CharEnds[CaretOffs].DrawItemNo;
    const int ItemNo = GetCurItemNo();
    if (GetItemStyle(ItemNo) >= 0) {
      const std::string& s = GetItemText(ItemNo);
      const TXNItemOptions o = GetItemOptions(ItemNo);
      const int len = ItemLength(ItemNo);
      const int a = GetOffsetInCurItem();
      int n = 0;
      // In "ab cd" from offset 1, the step above gives a = 2. The scan stops at the space with n =
      // 1, and the target a + n + 1 = 4 is before "c". With no further word it runs to len and the
      // target is the end of the item.
      while (a + n < len) {
        if (XNU_IsSpace(s, a + n, o) && !XNU_IsSpace(s, a + n + 1, o)) break;
        ++n;
      }
      if (CaretOffs + n + 1 <= LastCaretPos()) {
        CaretOffs += n + 1;
      } else {
        int di = 0, dio = 0;
        Item2DrawItem(ItemNo, a + n + 1, di, dio);
        SetCaretToDrawItem(di, dio, true);
      }
    }
  } else if (CaretOffs == LastCaretPos()) {
    if (lastDrawItem) return true;
    toNextLine();
  } else {
    ++CaretOffs;
  }
  ChangeCaret(false, true, false, false);
  return false;
}

// Hits the line one pixel below the target's top at the given X. X comes from the current position
// each time, so no column is remembered over several moves.
void TXNEditXNData::MoveToLine(int Target, int X) {
  int no = 0, offs = 0;
  FindDrawItemForSel(X, DrawItems[Target].Top + 1, no, offs, false);
  CaretDrawItemNo = no;
  OnChangeCaretLine(offs - 2);
  ChangeCaret(false, true, false, false);
}

bool TXNEditXNData::OnUpPress(bool Shift, bool Ctrl) {
  (void)Shift, (void)Ctrl;
  int D = CharEnds[0].DrawItemNo;
  // A marker as the very first piece means this is already the first line. Handling it here also
  // keeps D - 2 below from going negative.
  if (D > 0 && GetItemStyle(DrawItems[D - 1].ItemNo) == kXnStyleMarker && D == 1) D = 0;
  if (D == 0) {
    ScrollTo(0, true);
    return true;
  }
  int target = D - 1;
  // A marker just before the line's first position belongs to this same line, so the previous line
  // ends one piece earlier.
  if (GetItemStyle(DrawItems[target].ItemNo) == kXnStyleMarker) target = D - 2;
  MoveToLine(target, CharEnds[CaretOffs].X);
  return false;
}

bool TXNEditXNData::OnDownPress(bool Shift, bool Ctrl) {
  (void)Shift, (void)Ctrl;
  const int last = CharEnds[LastCaretPos()].DrawItemNo;
  if (last == DrawItems.Count() - 1) {
    ScrollTo(DocumentHeight, true);
    return true;
  }
  MoveToLine(last + 1, CharEnds[CaretOffs].X);
  return false;
}

bool TXNEditXNData::OnPgUpPress() {
  // Copied now, because OnChangeCaretLine rebuilds CharEnds.
  const int X = CharEnds[CaretOffs].X;
  int y = GetVOffs() - GetHeight() * 2 / 3;
  // Tries higher places until one lies in an earlier piece. With a view 600 high at offset 1000, y
  // is 600, then 300, then 0, which ends the loop and goes to the document's start. The step is at
  // least 1, so the loop ends even for a view of no height.
  while (y > 0) {
    int no = 0, offs = 0;
    FindDrawItemForSel(X, y, no, offs, false);
    if (no >= 0 && no < CaretDrawItemNo) {
      CaretDrawItemNo = no;
      OnChangeCaretLine(offs - 2);
      ChangeCaret(false, true, false, false);
      return false;
    }
    y -= std::max(GetHeight() / 2, 1);
  }
  OnHomePress(true);
  return false;
}

bool TXNEditXNData::OnPgDownPress() {
  const int X = CharEnds[CaretOffs].X;
  int y = GetVOffs() + GetHeight() * 2 / 3;
  while (y < DocumentHeight) {
    int no = 0, offs = 0;
    FindDrawItemForSel(X, y, no, offs, false);
    if (no > CaretDrawItemNo) {
      CaretDrawItemNo = no;
      OnChangeCaretLine(offs - 2);
      // Doesn't scroll to the caret, since the next call scrolls to the top of the piece found.
      ChangeCaret(false, false, false, false);
      ScrollTo(DrawItems[CaretDrawItemNo].Top, true);
      return false;
    }
    y += std::max(GetHeight() / 2, 1);
  }
  OnEndPress(true);
  return false;
}

// --- Shift selection ---

void TXNEditXNData::StartShiftMoving() {
  if (SelectionExists(false)) return;
  const TXNCharPos& p = CharEnds[CaretOffs];
  FSelStartNo = FSelEndNo = p.DrawItemNo;
  FSelStartOffs = FSelEndOffs = p.Offset;
}

void TXNEditXNData::EndShiftMoving() {
  const TXNCharPos& p = CharEnds[CaretOffs];
  // p refers into CharEnds, which DoOnSelection rebuilds, so both values are read before that
  // call.
  FSelEndNo = p.DrawItemNo;
  FSelEndOffs = p.Offset;
  DoOnSelection();
  DoSelect();
}

}  // namespace lumen
