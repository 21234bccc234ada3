// Hit testing, the selection and the mouse that drives it, hyperlink hover
// and jumps, and text search. Positions are draw-line numbers with offsets
// inside the draw line: 1..Length + 1 for text, 0 or 1 for other items.

#include <algorithm>
#include <cstdlib>

#include "richtext/layout/formatted_data.h"
#include "richtext/layout/vellum_data.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/capitalize.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

namespace {

bool UnicodeItem(const TCustomXNData& d, int ItemNo) {
  return d.GetItemOptions(ItemNo).Contains(xnioUnicode);
}

// A surrogate pair counts as two, in line with the offsets used for selection and search.
int CharCount(const std::string& s, bool Unicode) {
  return static_cast<int>(Unicode ? s.size() / 2 : s.size());
}

// The low byte comes first. The casts to uint8_t stop a byte of 0x80 or more from being
// sign-extended into the high half. Index0 must be below the run's CharCount.
char16_t UnitAt(const std::string& s, int Index0) {
  return static_cast<char16_t>(static_cast<uint8_t>(s[2 * Index0]) |
                               (static_cast<uint8_t>(s[2 * Index0 + 1]) << 8));
}

// Lower 1-based index of the draw line whose Top is the last at or above Y,
// over draw lines 1..count - 1.
int SearchTop(const TXNDrawLines& dl, int Y) {
  int lo = 1, hi = dl.Count() - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (Y < dl[mid].Top)
      hi = mid;
    else
      lo = mid;
  }
  return (hi > lo && Y >= dl[hi].Top) ? hi : lo;
}

// The right and bottom edges are excluded, so a point on the border of two touching boxes belongs
// to one of them.
bool Holds(const TXNDrawLineInfo& d, int X, int Y) {
  return d.Left <= X && X < d.Left + d.Width && d.Top <= Y && Y < d.Top + d.Height;
}

}  // namespace

// Index is 1-based and must lie inside the text; the callers compare it with the text's length
// first.
bool TCustomXNFormattedData::IsDelimiter(std::string_view Str, int Index,
                                         TXNItemOptions ItemOptions) const {
  char ch;
  if (ItemOptions.Contains(xnioUnicode)) {
    const char16_t u = UnitAt(std::string(Str), Index - 1);
    // Delimiters are compared as single bytes, so a unit above 255 cannot be one. Narrowing it
    // without this test would make it match by its low byte.
    if (u > 255) return false;
    ch = static_cast<char>(u);
  } else {
    ch = Str[Index - 1];
  }
  return GetDelimiters().find(ch) != std::string::npos;
}

// --- Hit testing ---------------------------------------------------------------------------

int TCustomXNFormattedData::FindDrawItemAtPos(int X, int Y) const {
  // Takes document coordinates and answers -1 for a point in no box, unlike FindDrawItemForSel,
  // which settles for a near line when not strict.
  const int count = DrawItems.Count();
  if (count == 0) return -1;
  if (Holds(DrawItems[0], X, Y)) return 0;
  if (count == 1) return -1;
  int lo = SearchTop(DrawItems, Y);
  // SearchTop may land on a short line whose taller neighbour began higher. Stepping back takes in
  // such neighbours: a line at top 0 with height 30 still reaches past a line at top 10.
  const int T = DrawItems[lo].Top;
  while (lo > 0 && DrawItems[lo - 1].Top + DrawItems[lo - 1].Height > T) --lo;
  // The first round tries the lines that begin within the height of line lo, the second does the
  // same from the first line beyond them. A point held by neither group is a miss.
  for (int band = 0; band < 2 && lo < count; ++band) {
    const int bandBottom = DrawItems[lo].Top + DrawItems[lo].Height - 1;
    int k = lo;
    for (; k < count && DrawItems[k].Top <= bandBottom; ++k)
      if (Holds(DrawItems[k], X, Y)) return k;
    lo = k;
  }
  return -1;
}

// Turns a document point into a caret position: Y picks the row, X picks the draw line in it, and
// the distance to the caret places picks the offset. No stays -1 if nothing qualifies, which in
// strict mode includes points beside the text.
void TCustomXNFormattedData::FindDrawItemForSel(int X, int Y, int& No, int& Offs, bool Strict) {
  No = -1;
  Offs = -1;
  const int count = DrawItems.Count();
  if (count == 0) return;
  int index = 0;
  if (!(Y < DrawItems[0].Top + DrawItems[0].Height) && count > 1) index = SearchTop(DrawItems, Y);
  int first, last;
  GetScreenLineBounds(index, first, last);
  // Rows can overlap vertically, for instance next to a tall item. If a line in the following row
  // already starts at or above Y, that row is used instead.
  if (last + 1 < count) {
    int nf, nl;
    GetScreenLineBounds(last + 1, nf, nl);
    for (int k = nf; k <= nl; ++k)
      if (DrawItems[k].Top <= Y) {
        first = nf;
        last = nl;
        break;
      }
  }
  // In a right-to-left row the walk goes from the last draw line to the first, so that it still
  // meets the boxes from left to right and the comparison with the next line's Left holds.
  const bool LTR = GetParaBiDiMode(GetItemPara(DrawItems[first].ItemNo)) != xnbdRightToLeft;
  const int firstinline = LTR ? first : last;
  const int lastinline = LTR ? last : first;
  const int delta = LTR ? 1 : -1;
  TXNRStyle* sheet = GetXNStyle();
  Canvas* c = GetCanvas();
  std::string s;
  std::vector<int> ext;
  for (int i = firstinline;; i += delta) {
    const TXNDrawLineInfo& d = DrawItems[i];
    // When not strict, a gap between two lines belongs to the one on its left, and the outermost
    // lines take what lies beyond them. This keeps a drag alive outside the text.
    bool candidate;
    if (Strict)
      candidate = d.Left <= X && X < d.Left + d.Width && d.Top <= Y && Y <= d.Top + d.Height;
    else
      candidate = (X >= d.Left && (i == lastinline || X < DrawItems[i + delta].Left)) ||
                  (i == firstinline && X < d.Left);
    if (candidate) {
      No = i;
      const int style = GetItemStyle(d.ItemNo);
      if (style < 0) {
        // The half nearer to where reading starts gives offset 0. In a left-to-right row that is
        // the left half, in a right-to-left row the right half.
        const bool leftHalf = X < d.Left + d.Width / 2;
        Offs = (leftHalf == LTR) ? 0 : 1;
      } else if (sheet && c) {
        // Measuring depends on the font set on the canvas, so the style is applied first. With no
        // sheet or no canvas the line is still reported, but Offs stays -1.
        sheet->ApplyStyle(*c, style, xnhaDefault, GetParaBiDiMode(GetItemPara(d.ItemNo)));
        DrawItems.GetString(i, *this, s);
        const bool unicode = UnicodeItem(*this, d.ItemNo);
        // Widths must come from the capitalized text that is shown, since capital letters are
        // usually wider than small ones.
        s = XN_ReturnCapitalized(s, sheet->TextStyles.GetItem(style));
        const int n = CharCount(s, unicode);
        const TXNItemOptions opts = GetItemOptions(d.ItemNo);
        if (n == 0) {
          Offs = 1;
        } else {
          // best counts the characters before the caret, from 0 to n, and is turned into a 1-based
          // offset at the end.
          int best = 0;
          std::vector<int> pcp;
          // In bidirectional text caret places need not grow with the character index, so each is
          // compared by its own distance from X.
          if (GetItemBiDiMode(d.ItemNo) != xnbdUnspecified && XNU_GetTextCaretPos(*c, s, pcp, opts)) {
            int bestDist = std::abs(X - pcp[0] - d.Left - d.SpaceBefore);
            for (int k = 1; k <= n && k < static_cast<int>(pcp.size()); ++k) {
              const int dist = std::abs(X - pcp[k] - d.Left - d.SpaceBefore);
              if (dist < bestDist) bestDist = dist, best = k;
            }
          } else {
            int fit = 0;
            // ext[k - 1] is the width of the first k characters, and the generous limit keeps the
            // measurement from stopping at the line's edge. With Left 100, no gap, widths 8, 15,
            // 24 and X 113, the distances are 13, 5, 2, 11, so best is 2 and the offset 3.
            XNU_GetTextExtentExPoint(*c, s, d.Width * 10, fit, &ext, opts);
            int bestDist = std::abs(X - d.Left);
            for (int k = 1; k <= n && k <= static_cast<int>(ext.size()); ++k) {
              const int dist = std::abs(X - ext[k - 1] - d.Left - d.SpaceBefore);
              if (dist < bestDist) bestDist = dist, best = k;
            }
          }
          // Never between the halves of a surrogate pair.
          if (unicode && best > 0 && best < n && UnitAt(s, best) >= 0xDC00 && UnitAt(s, best) <= 0xDFFF)
            ++best;
          // Length + 1, the place after the last character, is the highest valid offset in a line.
          Offs = std::min(best + 1, d.Length + 1);
          if (Offs < 1 && d.Length > 0) Offs = 1;
        }
      }
    }
    if (i == lastinline) break;
  }
  // The caret is not left on a list marker; it moves in front of the draw line that follows.
  // SetSelectionBounds applies the same rule to items.
  if (No >= 0 && GetItemStyle(DrawItems[No].ItemNo) == kXnStyleMarker && No + 1 < count) {
    ++No;
    Offs = GetOffsBeforeDrawItem(No);
  }
}

// For callers that don't need to know which document holds the word. Note that ItemNo and Offs may
// then refer to a nested document.
bool TCustomXNFormattedData::FindWordAt(std::string& Word, int X, int Y, int& StyleNo, int& ItemNo,
                                        int& Offs) {
  TCustomXNFormattedData* holder = this;
  return FindWordAt(Word, X, Y, StyleNo, ItemNo, Offs, holder);
}

// X and Y are client coordinates. The result is false when no item lies under the point, and
// ItemNo is then -1. True with an empty Word means that an item was hit, but on a delimiter or in
// empty text.
bool TCustomXNFormattedData::FindWordAt(std::string& Word, int X, int Y, int& StyleNo, int& ItemNo, int& Offs,
                                        TCustomXNFormattedData*& XNData) {
  XNData = this;
  const int dno = FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs());
  if (dno < 0) {
    ItemNo = -1;
    return false;
  }
  const TXNDrawLineInfo& d = DrawItems[dno];
  ItemNo = d.ItemNo;
  StyleNo = GetItemStyle(ItemNo);
  const std::string& text = GetItemText(ItemNo);
  // This serves non-text items: their own text is the answer if no nested document is found under
  // the point, and Offs is then left as the caller set it.
  Word = text;
  if (StyleNo < 0) {
    // An item holding documents answers with the word of the one under
    // the point, in that document's own client coordinates.
    TCustomXNItemInfo* item = GetItem(ItemNo);
    item->ResetSubCoords();
    int l = 0, t = 0;
    if (!GetItemClientCoords(ItemNo, l, t)) return true;
    // Made relative to the item's corner first, because the item looks up its documents in its own
    // space.
    int sx = X - l, sy = Y - t;
    auto* sub = dynamic_cast<TCustomXNFormattedData*>(item->GetSubXNDataAt(sx, sy));
    // The comparison with this keeps the call below from recursing into the same document without
    // end.
    if (!sub || sub == this) return true;
    item->SubXNDataPoint(*sub, sx, sy);
    return sub->FindWordAt(Word, sx, sy, StyleNo, ItemNo, Offs, XNData);
  }
  TXNRStyle* sheet = GetXNStyle();
  Canvas* c = GetCanvas();
  const bool unicode = UnicodeItem(*this, ItemNo);
  const TXNItemOptions opts = GetItemOptions(ItemNo);
  const int docX = X + GetHOffs();
  // The number of characters in the draw line that lie before the pointer. It stays 0 without a
  // sheet or canvas, so the word at the start of the line is taken.
  int k = 0;
  if (sheet && c) {
    sheet->ApplyStyle(*c, StyleNo, xnhaDefault, GetParaBiDiMode(GetItemPara(ItemNo)));
    std::string s;
    DrawItems.GetString(dno, *this, s);
    s = XN_ReturnCapitalized(s, sheet->TextStyles.GetItem(StyleNo));
    std::vector<int> pcp;
    if (GetItemBiDiMode(ItemNo) != xnbdUnspecified && XNU_GetTextCaretPos(*c, s, pcp, opts)) {
      int bestDist = std::abs(docX - pcp[0] - d.Left - d.SpaceBefore);
      for (int j = 1; j < static_cast<int>(pcp.size()); ++j) {
        const int dist = std::abs(docX - pcp[j] - d.Left - d.SpaceBefore);
        if (dist < bestDist) bestDist = dist, k = j;
      }
    } else {
      // Here the limit is the distance from the text's start to the pointer, so the count that
      // fits is the index wanted and the widths are not needed.
      XNU_GetTextExtentExPoint(*c, s, docX - d.Left - d.SpaceBefore, k, nullptr, opts);
    }
  }
  const int len = CharCount(text, unicode);
  // d.Offs is 1-based and k counts the characters passed, so the sum is the character under the
  // pointer: Offs 11 and k 3 give 14. The cap keeps a point behind the last character on that
  // character.
  int first = std::min(k + d.Offs, len);
  auto sub = [&](int from, int to) {
    return unicode ? text.substr(static_cast<size_t>(from - 1) * 2, static_cast<size_t>(to - from + 1) * 2)
                   : text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  };
  // first is 0 when the item's text is empty, and must be tested before IsDelimiter reads the
  // character.
  if (first < 1 || IsDelimiter(text, first, opts)) {
    Offs = std::max(first, 1);
    Word.clear();
    return true;
  }
  while (first > 1 && !IsDelimiter(text, first - 1, opts)) --first;
  // The word is widened over the whole item, not just the draw line, so a word broken across lines
  // is found complete. In "one two", with the space as a delimiter, a hit on character 6 gives
  // "two" with Offs 5.
  int last = first;
  while (last < len && !IsDelimiter(text, last + 1, opts)) ++last;
  Word = sub(first, last);
  Offs = first;
  return true;
}

// Relies on the draw line number stored in the item. If that number names no line, the result is
// false and Left and Top are untouched. ItemNo itself must be valid.
bool TCustomXNFormattedData::GetItemCoords(int ItemNo, int& Left, int& Top) const {
  const int dno = GetItem(ItemNo)->FDrawItemNo;
  if (dno < 0 || dno >= DrawItems.Count()) return false;
  Left = DrawItems[dno].Left;
  Top = DrawItems[dno].Top;
  return true;
}

bool TCustomXNFormattedData::GetItemClientCoords(int ItemNo, int& Left, int& Top) {
  if (!GetItemCoords(ItemNo, Left, Top)) return false;
  Left -= GetHOffs();
  Top -= GetVOffs();
  return true;
}

// Answers just while an item holds the mouse and has a position to show. The item gives that
// position relative to itself: 30 in an item whose client left is 100 becomes 130 for a vertical
// line.
bool TCustomXNFormattedData::GetMouseFeedback(bool& Vertical, int& ClientPos) {
  const int captured = PointerState().FMouseCaptureItemNo;
  if (captured < 0 || captured >= GetItemCount()) return false;
  const auto* item = dynamic_cast<const TXNMouseItem*>(GetItem(captured));
  int pos = 0, left = 0, top = 0;
  if (!item || !item->GetFeedbackRule(Vertical, pos) || !GetItemClientCoords(captured, left, top))
    return false;
  ClientPos = pos + (Vertical ? left : top);
  return true;
}

// --- Selection -----------------------------------------------------------------------------

void TCustomXNFormattedData::Deselect(bool MakeEvent) {
  // Ignores a call made while another is resetting the bounds. The flag is dropped before
  // DoSelect, so a handler finds the selection already empty and may change it.
  if (State.Contains(xnstDeselecting)) return;
  State.Include(xnstDeselecting);
  State.Exclude(xnstMakingSelection);
  FSelStartNo = FSelEndNo = -1;
  FSelStartOffs = FSelEndOffs = 0;
  FocusedItemNo = -1;
  State.Exclude(xnstDeselecting);
  if (MakeEvent) DoSelect();
}

void TCustomXNFormattedData::SelectAll() {
  if (GetItemCount() == 0 || DrawItems.Count() == 0) return;
  // A chosen cell has its own selection, which is given up before the whole document is selected.
  UnassignChosenXNData(GetChosenXNData());
  FSelStartNo = 0;
  FSelStartOffs = GetOffsBeforeDrawItem(0);
  FSelEndNo = DrawItems.Count() - 1;
  FSelEndOffs = GetOffsAfterDrawItem(FSelEndNo);
  DoOnSelection();
  DoSelect();
}

// Equal ends are a caret, not a selection. With AllowReset such a caret is also cleared, and the
// event goes out, except during a drag, where the first end is the anchor that the next mouse move
// needs.
bool TCustomXNFormattedData::SelectionExists(bool AllowReset) {
  int sn, en, so, eo;
  GetSelBounds(sn, en, so, eo, true);
  if (sn == -1 || sn != en || so != eo) return sn != -1 && en != -1;
  if (AllowReset && !State.Contains(xnstMakingSelection)) Deselect(true);
  return false;
}

// Start is where the selection began and End is where it was last moved to, so End may come first
// in the document. Normalize puts them in document order, for callers that need a range rather
// than a direction.
void TCustomXNFormattedData::GetSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs,
                                          bool Normalize) const {
  StartNo = FSelStartNo;
  EndNo = FSelEndNo;
  StartOffs = FSelStartOffs;
  EndOffs = FSelEndOffs;
  // Ends that name no draw line (lines gone since) select nothing.
  const int count = DrawItems.Count();
  // One bad end discards both, as half a selection has no meaning. The stored fields are left
  // alone, because this method is const.
  if (StartNo >= count || EndNo >= count || StartNo < -1 || EndNo < -1) {
    StartNo = EndNo = -1;
    StartOffs = EndOffs = 0;
  }
  // Lines are compared first and offsets break the tie: start 5/3 with end 2/1 becomes 2/1 to 5/3.
  if (Normalize && (StartNo > EndNo || (StartNo == EndNo && StartOffs > EndOffs))) {
    std::swap(StartNo, EndNo);
    std::swap(StartOffs, EndOffs);
  }
}

// Gives the selection as item numbers and item offsets. Draw line numbers change when text wraps
// differently, so this is the form to keep across a new layout; RestoreSelBounds converts it back.
void TCustomXNFormattedData::StoreSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs,
                                            bool Normalize) const {
  int sn, en, so, eo;
  GetSelBounds(sn, en, so, eo, Normalize);
  StartOffs = so;
  EndOffs = eo;
  DrawItem2Item(sn, so, StartNo, StartOffs);
  DrawItem2Item(en, eo, EndNo, EndOffs);
}

// Sets the fields without an event or a redraw. The caller has to follow up, as SetSelectionBounds
// and SearchText do.
void TCustomXNFormattedData::RestoreSelBounds(int StartNo, int EndNo, int StartOffs, int EndOffs) {
  FSelStartOffs = StartOffs;
  FSelEndOffs = EndOffs;
  Item2DrawItem(StartNo, StartOffs, FSelStartNo, FSelStartOffs);
  Item2DrawItem(EndNo, EndOffs, FSelEndNo, FSelEndOffs);
}

void TCustomXNFormattedData::GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo,
                                                int& EndItemOffs, bool Normalize) const {
  StoreSelBounds(StartItemNo, EndItemNo, StartItemOffs, EndItemOffs, Normalize);
}

void TCustomXNFormattedData::SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo,
                                                int EndItemOffs) {
  if (StartItemNo >= 0 && EndItemNo >= 0) {
    // An end on a list marker moves to the start of the next item, so that the selection matches
    // what the mouse could produce. Negative item numbers skip this, since they name no item to
    // look up.
    auto offMarker = [&](int& no, int& offs) {
      if (GetItemStyle(no) == kXnStyleMarker && no + 1 < GetItemCount()) {
        ++no;
        offs = GetOffsBeforeItem(no);
      }
    };
    offMarker(StartItemNo, StartItemOffs);
    offMarker(EndItemNo, EndItemOffs);
  }
  RestoreSelBounds(StartItemNo, EndItemNo, StartItemOffs, EndItemOffs);
  DoOnSelection();
  DoSelect();
}

// Choosing the same document again just updates its item and keeps the selection inside it.
// Another document first makes the old one deselect and clean up; null leaves nothing chosen.
void TCustomXNFormattedData::AssignChosenXNData(TCustomXNData* XNData, TCustomXNItemInfo* Item) {
  if (XNData == chosen_data_) {
    chosen_item_ = XNData ? Item : nullptr;
    return;
  }
  UnassignChosenXNData(GetChosenXNData());
  chosen_data_ = XNData;
  chosen_item_ = XNData ? Item : nullptr;
}

bool TCustomXNFormattedData::ChosenStillHeld() {
  if (!chosen_data_) return false;
  // The item may have left the document, or the cell its table (rows
  // deleted, cells merged or cleared) since it was chosen.
  bool held = chosen_item_ && GetItemNo(chosen_item_) >= 0;
  // The item is asked for its documents after it was found in this document, not before, because
  // the pointer may be left over from an item that is gone.
  if (held) {
    held = false;
    for (int i = 0, n = chosen_item_->SubXNDataCount(); i < n && !held; ++i)
      held = chosen_item_->SubXNData(i) == chosen_data_;
  }
  // The two pointers are dropped together, so later calls do not meet half of a stale pair.
  if (!held) chosen_data_ = nullptr, chosen_item_ = nullptr;
  return held;
}

// Reading the chosen document goes through the check, so a caller gets null once the cell has
// gone, even if nobody unassigned it.
TCustomXNData* TCustomXNFormattedData::GetChosenXNData() { return ChosenStillHeld() ? chosen_data_ : nullptr; }

TCustomXNItemInfo* TCustomXNFormattedData::GetChosenItem() { return ChosenStillHeld() ? chosen_item_ : nullptr; }

void TCustomXNFormattedData::UnassignChosenXNData(TCustomXNData* XNData) {
  // The item's clean-up may come back here (a table closing its editor).
  if (!XNData || XNData != chosen_data_ || unassigning_chosen_ || !ChosenStillHeld()) return;
  // Marks the clean-up as running; a nested call returns at the test above instead of cleaning up
  // twice.
  unassigning_chosen_ = true;
  // The destructor lowers the flag on leaving the method, by an exception too. If it stayed up, no
  // later call could unassign anything.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{unassigning_chosen_};
  // Kept in a local because the fields are cleared before CleanUpChosen runs; code called from
  // there then sees no chosen document.
  TCustomXNItemInfo* item = chosen_item_;
  if (auto* chosen = dynamic_cast<TCustomXNFormattedData*>(chosen_data_)) chosen->Deselect(false);
  chosen_data_ = nullptr;
  chosen_item_ = nullptr;
  if (item) item->CleanUpChosen();
}

// Swaps the pointer with no deselecting and no clean-up of the item. The item is kept when a
// document is given, so that document must belong to the same item, or ChosenStillHeld will drop
// both.
void TCustomXNFormattedData::SilentReplaceChosenXNData(TCustomXNData* XNData) {
  chosen_data_ = XNData;
  if (!XNData) chosen_item_ = nullptr;
}

std::string TCustomXNFormattedData::GetSelText(bool Unicode) {
  // Text selected in a chosen cell is the selection.
  if (auto* chosen = dynamic_cast<TCustomXNFormattedData*>(GetChosenXNData()); chosen && chosen != this)
    return chosen->GetSelText(Unicode);
  // False is passed so that asking for the text does not clear a caret or raise an event.
  if (!SelectionExists(false)) return {};
  std::string out;
  // The selection limits come from XNFGetLimits, so the document's own
  // plain-text writer does the work.
  if (!SaveTextToStream("", out, 80, true, true, Unicode)) return {};
  return out;
}

// --- Mouse ---------------------------------------------------------------------------------

TXNMouseItem* TCustomXNFormattedData::MouseItemAt(int DrawItemNo, int X, int Y, int& ItemNo, int& IX,
                                                  int& IY) {
  // A line number of -1 is accepted, so a hit test's result can be passed straight in. ItemNo is
  // filled in even when the item takes no mouse input, and MouseDown relies on that to tell
  // whether the press was in the chosen item.
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count()) return nullptr;
  ItemNo = DrawItems[DrawItemNo].ItemNo;
  auto* item = dynamic_cast<TXNMouseItem*>(GetItem(ItemNo));
  if (!item) return nullptr;
  // The item receives the point relative to its draw line's corner, in document space.
  IX = X + GetHOffs() - DrawItems[DrawItemNo].Left;
  IY = Y + GetVOffs() - DrawItems[DrawItemNo].Top;
  return item;
}

// The press is reported first, then offered to an item that handles the mouse, and only otherwise
// may it start a selection. An item that wants the following moves as well returns true and is
// captured until the button is released.
void TCustomXNFormattedData::MouseDown(TXNMouseButton Button, TXNShiftState Shift, int X, int Y) {
  const int dno = FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs());
  Pointer().LastDIMovedAbove = dno;
  if (IsAssignedXNMouseDown()) DoXNMouseDown(Button, Shift, dno < 0 ? -1 : DrawItems[dno].ItemNo, X, Y);
  // A link pressed here (one inside a table's cell too) jumps when the
  // button is released over it.
  auto pressLink = [&] {
    // Cleared first, so a press beside the links does not leave an earlier one waiting for the
    // release.
    Pointer().LastJumpDowned = -1;
    for (const TXNJumpInfo& j : Pointer().Jumps) {
      const int l = j.l - GetHOffs(), t = j.t - GetVOffs();
      if (l <= X && X <= l + j.w && t <= Y && Y <= t + j.h) {
        Pointer().LastJumpDowned = j.id;
        break;
      }
    }
  };
  int ItemNo = -1, IX = 0, IY = 0;
  TXNMouseItem* mouse_item = MouseItemAt(Pointer().LastDIMovedAbove, X, Y, ItemNo, IX, IY);
  // A press elsewhere leaves the chosen cell.
  if (chosen_item_ && (ItemNo < 0 || GetItem(ItemNo) != chosen_item_)) UnassignChosenXNData(GetChosenXNData());
  if (TXNMouseItem* item = mouse_item) {
    // The item handles presses over itself; the document's selection stays.
    if (item->ItemMouseDown(Button, Shift, IX, IY, ItemNo, *this)) Pointer().FMouseCaptureItemNo = ItemNo;
    // A cell editor that opened took the press, and the link with it.
    if (Button == mbLeft) {
      pressLink();
      if (HasChildControls()) Pointer().LastJumpDowned = -1;
    }
    return;
  }
  if (Button == mbLeft) pressLink();
  // DblClick sets this flag so that the next press does not replace the word it selected; MouseUp
  // clears it. A link under the press has been noted by then.
  if (Button != mbLeft || State.Contains(xnstIgnoreNextMouseDown)) return;
  const TXNOptions opts = GetOptions();
  // In single-click mode the event that otherwise reports a double click is raised by the press.
  if (opts.Contains(xnoSingleClick) && IsAssignedXNDblClick()) {
    std::string word;
    int style = 0, item = 0, offs = 0;
    if (FindWordAt(word, X, Y, style, item, offs)) DoXNDblClick(word, style);
  }
  if (opts.Contains(xnoAllowSelection) && Shift.Contains(ssLeft)) {
    // Clears a leftover caret first, so that a Shift press does not extend from it unseen.
    SelectionExists(true);
    int no, offs;
    FindDrawItemForSel(X + GetHOffs(), Y + GetVOffs(), no, offs, false);
    FSelEndNo = no;
    FSelEndOffs = offs;
    // With Shift the old start stays as the anchor: start 2/4 and a press at 5/1 select from 2/4
    // to 5/1. Without Shift, or with no anchor, both ends go to the point and the drag begins as a
    // caret.
    if (!Shift.Contains(ssShift) || FSelStartNo == -1) {
      FSelStartNo = no;
      FSelStartOffs = offs;
    }
    // A press that found no position starts no drag.
    State.Set(xnstMakingSelection, no != -1);
    DoOnSelection();
    Invalidate();
  }
}

void TCustomXNFormattedData::MouseMove(TXNShiftState Shift, int X, int Y) {
  // The captured number is checked against the item count, since items may have been removed while
  // the button was down.
  const bool captured = Pointer().FMouseCaptureItemNo >= 0 && Pointer().FMouseCaptureItemNo < GetItemCount();
  // A link under the pointer (inside a table's cell too) comes before the
  // item that holds it.
  if (captured || !GetFlags().Contains(xnflUseJumps) || !JumpAt(X, Y)) {
    // The captured item, else the item under the pointer unless the
    // document is selecting text across it.
    int ItemNo = -1, IX = 0, IY = 0;
    // -1 during a text drag makes MouseItemAt return null, so the move goes on to extend the
    // selection instead of ending in an item that it crosses.
    const int dno = captured ? FindDrawItemByItem(Pointer().FMouseCaptureItemNo)
                    : State.Contains(xnstMakingSelection) ? -1
                                                          : FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs());
    if (TXNMouseItem* item = MouseItemAt(dno, X, Y, ItemNo, IX, IY)) {
      item->ItemMouseMove(Shift, IX, IY, ItemNo, *this);
      return;
    }
  }
  if (State.Contains(xnstMakingSelection)) {
    // A pointer outside the window is pulled to its edge, unless the flag says that the
    // coordinates can be used as they are. The inner max keeps the limits in order, as std::clamp
    // requires.
    if (!GetFlags().Contains(xnflMouseXYAlwaysCorrect)) {
      X = std::clamp(X, 0, std::max(GetWidth(), 0));
      Y = std::clamp(Y, 0, std::max(GetHeight(), 0));
    }
    int no, offs;
    FindDrawItemForSel(X + GetHOffs(), Y + GetVOffs(), no, offs, false);
    // Small moves often give the same caret position; comparing first spares the event and the
    // redraw.
    if (no != FSelEndNo || offs != FSelEndOffs) {
      FSelEndNo = no;
      FSelEndOffs = offs;
      DoOnSelection();
      Invalidate();
    }
  }
  if (!GetFlags().Contains(xnflUseJumps)) return;
  const TXNJumpInfo* hit = JumpAt(X, Y);
  if (!hit) {
    // The hover state is reset before the rectangle is invalidated and the event raised, so
    // painting finds the link in its normal look. The old id is saved because that reset wipes it.
    if (Pointer().LastJumpMovedAbove != -1 || State.Contains(xnstDrawHover)) {
      const int old = Pointer().LastJumpMovedAbove;
      State.Exclude(xnstDrawHover);
      Pointer().LastJumpMovedAbove = -1;
      Pointer().LastXNDataMovedAbove = nullptr;
      if (old != -1) InvalidateJumpRect(old);
      DoXNMouseMove(-1);
    }
    SetCursor(GetNormalCursor());
    return;
  }
  SetCursor(hit->Cursor);
  // The event and the repaints happen when the pointer enters a different link, not on each move
  // inside one.
  if (Pointer().LastJumpMovedAbove != hit->id) {
    const int old = Pointer().LastJumpMovedAbove;
    // The ids in Jumps are local to the document; FFirstJumpNo turns them into the numbers used in
    // events, here and in ReleaseJump.
    DoXNMouseMove(hit->id + FFirstJumpNo);
    if (State.Contains(xnstDrawHover) && old != -1) InvalidateJumpRect(old);
    Pointer().LastJumpMovedAbove = hit->id;
    Pointer().LastDIMovedAbove = hit->DrawItemNo;
    Pointer().LastXNDataMovedAbove = this;
    State.Include(xnstDrawHover);
    InvalidateJumpRect(hit->id);
  }
}

// The release goes to a mouse item if there is one. Otherwise it ends the drag or handles the
// right button, then sets the focus, raises the events, and follows a link last.
void TCustomXNFormattedData::MouseUp(TXNMouseButton Button, TXNShiftState Shift, int X, int Y) {
  {
    int ItemNo = -1, IX = 0, IY = 0;
    const bool captured = Pointer().FMouseCaptureItemNo >= 0 && Pointer().FMouseCaptureItemNo < GetItemCount();
    const int dno = captured ? FindDrawItemByItem(Pointer().FMouseCaptureItemNo)
                    : State.Contains(xnstMakingSelection) ? -1
                                                          : FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs());
    // The capture ends before the item is called, but after its draw line was looked up, as the
    // lookup needs the number.
    Pointer().FMouseCaptureItemNo = -1;
    if (TXNMouseItem* item = MouseItemAt(dno, X, Y, ItemNo, IX, IY)) {
      State.Exclude(xnstIgnoreNextMouseDown);
      item->ItemMouseUp(Button, Shift, IX, IY, ItemNo, *this);
      // The item has let the mouse go: a link pressed inside it jumps.
      if (Button == mbLeft && Pointer().LastJumpDowned != -1 && !SelectionExists(false) && !FPartialSelectedItem)
        ReleaseJump(X, Y);
      return;
    }
  }
  // Taken before the drag is ended. A click without movement leaves equal ends, which are no
  // selection, so a link still jumps; text selected by dragging over a link stops the jump.
  const bool DoNotJump = SelectionExists(true);
  State.Exclude(xnstIgnoreNextMouseDown);
  if (State.Contains(xnstMakingSelection) && Button == mbLeft) {
    if (!GetFlags().Contains(xnflMouseXYAlwaysCorrect)) {
      X = std::clamp(X, 0, std::max(GetWidth(), 0));
      Y = std::clamp(Y, 0, std::max(GetHeight(), 0));
    }
    // The release point becomes the moving end directly; the anchor in FSelStartNo stays.
    FindDrawItemForSel(X + GetHOffs(), Y + GetVOffs(), FSelEndNo, FSelEndOffs, false);
    State.Exclude(xnstMakingSelection);
    DoOnSelection();
    Invalidate();
    DoSelect();
  } else if (Button == mbRight && GetOptions().Contains(xnoRClickDeselects)) {
    int no, offs;
    FindDrawItemForSel(X + GetHOffs(), Y + GetVOffs(), no, offs, false);
    // A right click inside the selection keeps it, and one outside puts a caret there. For a
    // selection from 2/1 to 3/5, a click at 3/5 still counts as inside and 3/6 as outside.
    if (no >= 0) {
      int sn, en, so, eo;
      GetSelBounds(sn, en, so, eo, true);
      const bool before = no < sn || (no == sn && offs < so);
      const bool after = no > en || (no == en && offs > eo);
      if (sn < 0 || before || after) {
        FSelStartNo = FSelEndNo = no;
        FSelStartOffs = FSelEndOffs = offs;
      }
    }
    DoOnSelection();
    Invalidate();
    DoSelect();
  }
  // The hit test is repeated because the selection events above run handlers that may have changed
  // the document.
  Pointer().LastDIMovedAbove = FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs());
  const int ItemNo = Pointer().LastDIMovedAbove < 0 ? -1 : DrawItems[Pointer().LastDIMovedAbove].ItemNo;
  if (!DoNotJump && (Button == mbLeft || Button == mbRight) && ItemNo >= 0 &&
      GetItem(ItemNo)->GetBoolValue(xnbpAllowsFocus)) {
    auto* root = dynamic_cast<TXNControlData*>(GetAbsoluteRootData());
    if (root && root->TabNavigation != xntnNone) {
      // The old focus is cleared from the root, so a focused part elsewhere in the tree loses it
      // before the new item takes it.
      root->ClearFocus();
      // A document inside an item (a table's cell) passes the focus up,
      // so the item holding it knows which of its parts has it.
      if (root == this)
        root->AdjustFocus(ItemNo, this, ItemNo);
      else
        AdjustFocus(ItemNo, this, ItemNo);
    }
  }
  if (IsAssignedXNMouseUp()) DoXNMouseUp(Button, Shift, ItemNo, X, Y);
  if (Button == mbRight && IsAssignedXNRightClick()) {
    std::string word;
    int style = 0, item = -1, offs = 0;
    if (FindWordAt(word, X, Y, style, item, offs)) {
      // The event wants screen coordinates, and the copies leave X and Y in client space for the
      // link test that follows.
      int sx = X, sy = Y;
      ClientToScreen(sx, sy);
      DoXNRightClick(word, style, sx, sy);
    }
  }
  if (Button == mbLeft && Pointer().LastJumpDowned != -1 && !DoNotJump)
    ReleaseJump(X, Y);
  else if (Button == mbLeft)
    Pointer().LastJumpDowned = -1;
}

// Returns a pointer into Pointer().Jumps, valid as long as that list is not changed; ClearJumps
// empties it.
const TXNJumpInfo* TCustomXNFormattedData::JumpAt(int X, int Y) {
  for (const TXNJumpInfo& j : Pointer().Jumps) {
    const Rect r = Rect::FromSize(j.l - GetHOffs(), j.t - GetVOffs(), j.w, j.h);
    if (r.Contains({X, Y})) return &j;
  }
  return nullptr;
}

void TCustomXNFormattedData::ReleaseJump(int X, int Y) {
  const int id = Pointer().LastJumpDowned;
  // Cleared before the jump, so one press gives at most one jump, even if the handler causes more
  // mouse events.
  Pointer().LastJumpDowned = -1;
  if (!IsAssignedJump()) return;
  for (const TXNJumpInfo& j : Pointer().Jumps) {
    const int l = j.l - GetHOffs(), t = j.t - GetVOffs();
    // A link may own several rectangles with the same id, so the loop goes on until one of them
    // holds the point. Releasing over another part of the pressed link therefore still jumps.
    if (j.id == id && l <= X && X <= l + j.w && t <= Y && Y <= t + j.h) {
      DoJump(id + FFirstJumpNo);
      break;
    }
  }
}

void TCustomXNFormattedData::MouseLeave() {
  if (!GetFlags().Contains(xnflUseJumps)) return;
  // Saved first because ClearLastJump resets it, and the link has to be repainted without its
  // hover look.
  const int old = Pointer().LastJumpMovedAbove;
  ClearLastJump();
  if (old != -1) InvalidateJumpRect(old);
}

void TCustomXNFormattedData::DblClick(int X, int Y) {
  const TXNOptions opts = GetOptions();
  const bool selects = opts.Contains(xnoDblClickSelectsWord);
  // In single-click mode the press has already raised the event, so a double click is of interest
  // just for selecting the word.
  if (!selects && (opts.Contains(xnoSingleClick) || !IsAssignedXNDblClick())) return;
  std::string word;
  int style = 0, item = -1, offs = 0;
  TCustomXNFormattedData* holder = this;
  const bool found = FindWordAt(word, X, Y, style, item, offs, holder);
  if (!found) return;
  if (selects && opts.Contains(xnoAllowSelection)) {
    // The word is selected in the document that holds it (a cell's).
    const bool unicode = item >= 0 && UnicodeItem(*holder, item);
    // A non-text item is selected from before it to after it, offsets 0 to 1. A word runs from its
    // first character to the caret behind it: "two" at offset 5 gives 5 to 8.
    if (style < 0)
      holder->SetSelectionBounds(item, 0, item, 1);
    else
      holder->SetSelectionBounds(item, offs, item, offs + CharCount(word, unicode));
    if (holder != this) {
      // The nested document keeps its own state flags, so its drag is stopped and its next press
      // ignored as well as this document's.
      holder->State.Include(xnstIgnoreNextMouseDown);
      holder->State.Exclude(xnstMakingSelection);
    }
    State.Exclude(xnstMakingSelection);
    Invalidate();
    DoXNDblClick(word, style);
    State.Include(xnstIgnoreNextMouseDown);
  } else if (IsAssignedXNDblClick()) {
    DoXNDblClick(word, style);
  }
}

// --- Links ---------------------------------------------------------------------------------

void TCustomXNFormattedData::InvalidateJumpRect(int id) {
  // A sheet that asks for full redraw gets the whole window repainted. Otherwise the rectangles
  // with this id are repainted with 5 extra units on each side: left 40, width 60 becomes left 35,
  // width 70.
  TXNRStyle* sheet = GetXNStyle();
  if (sheet && sheet->FullRedraw) {
    Invalidate();
    return;
  }
  for (const TXNJumpInfo& j : Pointer().Jumps)
    if (j.id == id)
      InvalidateRect(Rect::FromSize(j.l - GetHOffs() - 5, j.t - GetVOffs() - 5, j.w + 10, j.h + 10));
}

void TCustomXNFormattedData::ClearLastJump() {
  TXNPointerState& p = Pointer();
  // The hover may belong to another document. That one is reset and told first, while the pointer
  // to it is still at hand; this one follows.
  if (TCustomXNFormattedData* other = p.LastXNDataMovedAbove; other && other != this) {
    other->State.Exclude(xnstDrawHover);
    other->Pointer().LastJumpMovedAbove = -1;
    other->Pointer().LastJumpDowned = -1;
    other->DoXNMouseMove(-1);
  }
  State.Exclude(xnstDrawHover);
  p.LastJumpMovedAbove = -1;
  p.LastJumpDowned = -1;
  p.LastXNDataMovedAbove = nullptr;
  DoXNMouseMove(-1);
}

void TCustomXNFormattedData::ClearJumps() {
  // The list goes together with the hover and press state, whose ids refer to its entries.
  Pointer().Jumps.clear();
  ClearLastJump();
}

// --- Search --------------------------------------------------------------------------------

namespace {

// 1-based position of the first (or last) acceptable occurrence of sub in
// str; 0 for none.
int FindPos(const std::string& sub, const std::string& str, bool WholeWord, bool Last,
            const std::string& delims) {
  auto isDelim = [&](char ch) { return delims.find(ch) != std::string::npos; };
  int found = 0;
  // Moves on by one character, so overlapping matches count: the last "aa" in "aaa" is at 2. sub
  // must not be empty, and both callers return early in that case.
  for (size_t p = str.find(sub); p != std::string::npos; p = str.find(sub, p + 1)) {
    if (WholeWord) {
      // The two ends of the string count as word limits, so a word that fills the whole string is
      // accepted.
      const bool startOk = p == 0 || isDelim(str[p - 1]);
      const size_t after = p + sub.size();
      const bool endOk = after >= str.size() || isDelim(str[after]);
      if (!startOk || !endOk) continue;
    }
    found = static_cast<int>(p) + 1;
    if (!Last) break;
  }
  return found;
}

}  // namespace

namespace {

// Plain ASCII can be compared byte by byte with simple case folding, which ContainsAsciiCaseless
// depends on.
bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether What occurs in Text, letters compared without case unless
// MatchCase. ASCII texts only.
bool ContainsAsciiCaseless(std::string_view Text, std::string_view What, bool MatchCase) {
  if (MatchCase) return Text.find(What) != std::string_view::npos;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::search(Text.begin(), Text.end(), What.begin(), What.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != Text.end();
}

}  // namespace

void TCustomXNFormattedData::SearchStart(bool Down, int& ItemNo, int& Offs) {
  if (FSelStartNo >= 0 && FSelEndNo >= 0) {
    int sn, so;
    // The search goes on from the moving end of the selection, which is why the bounds are not
    // normalized. select in SearchText puts that end on the far side of the match in the search
    // direction, so the same match is not found again.
    StoreSelBounds(sn, ItemNo, so, Offs, false);
  } else if (Down) {
    ItemNo = GetFirstItemVisible();
    Offs = GetOffsBeforeItem(std::max(ItemNo, 0));
  } else {
    ItemNo = GetLastItemVisible();
    Offs = GetOffsAfterItem(std::max(ItemNo, 0));
  }
  // With no visible item the number would be -1; the search then starts at item 0.
  ItemNo = std::max(ItemNo, 0);
}

// Looks inside the item where the search stands, then at the rest of the item at the start
// position, then at whole items until the document ends. It does not wrap around. A match is
// selected and scrolled into view in the document that holds it.
bool TCustomXNFormattedData::SearchText(bool Down, bool MatchCase, bool WholeWord, std::string s) {
  if (s.empty() || GetItemCount() == 0) return false;
  const int cp = static_cast<int>(GetDefaultCodePage());
  const uint8_t charset = 1;  // the document's default code page
  if (!MatchCase) s = ReturnCapitalized(s, charset);
  const std::string delims = GetDelimiters();

  // Inside an item's documents (a table's cells) from the cursor on; the
  // item opens the one where the text is found.
  auto searchInItem = [&](TCustomXNItemInfo* item, std::unique_ptr<TXNStoreSubXNData>& cursor,
                          TCustomXNData* sub) {
    while (sub && cursor) {
      auto* doc = dynamic_cast<TCustomXNFormattedData*>(sub);
      // The nested document runs the full search itself and selects its match; the item then opens
      // the part that the cursor stands on.
      if (doc && doc != this && doc->SearchText(Down, MatchCase, WholeWord, s)) {
        item->ChooseSubXNData(*cursor);
        return true;
      }
      sub = item->GetSubXNData(cursor, Down ? xndNext : xndPrev);
    }
    return false;
  };
  // First where the search stands now: the chosen cell, or the selected
  // cells.
  TCustomXNItemInfo* inside = GetChosenItem();
  // With no cell being edited, a selection of table cells gives the starting place.
  if (!inside) inside = FPartialSelectedItem;
  if (inside) {
    std::unique_ptr<TXNStoreSubXNData> cursor;
    TCustomXNData* sub = inside->GetSubXNData(cursor, Down ? xndChosenDown : xndChosenUp);
    if (searchInItem(inside, cursor, sub)) return true;
  }

  int strt, offs;
  SearchStart(Down, strt, offs);
  // Past the item just searched inside, to the whole of the item beyond it:
  // going up, that item is searched from its end.
  if (inside && strt >= 0 && strt < GetItemCount() && GetItem(strt) == inside) {
    strt += Down ? 1 : -1;
    // The item just searched was the last one in this direction, so there is nothing left to look
    // at.
    if (strt < 0 || strt >= GetItemCount()) return false;
    offs = Down ? 0 : GetOffsAfterItem(strt);
  }

  // The item's text as the search sees it, and a way back to characters.
  auto searchable = [&](int ItemNo) {
    std::string t = GetItemText(ItemNo);
    if (UnicodeItem(*this, ItemNo)) t = XNU_UnicodeToAnsi(cp, t);
    if (!MatchCase) t = ReturnCapitalized(t, charset);
    return t;
  };
  auto select = [&](int ItemNo, int at, int len) {
    // The find is this document's own: a chosen cell is left.
    UnassignChosenXNData(GetChosenXNData());
    int start = at, end = at + len;
    // Going up, the moving end is the start of the match. A match at 5 of length 3 is stored as 5
    // to 8 going down, and the next search begins at 8; going up it is 8 to 5, and the next search
    // sees characters 1 to 4.
    if (!Down) std::swap(start, end);
    RestoreSelBounds(ItemNo, ItemNo, start, end);
    if (FSelStartNo >= 0) {
      // Going up the ends are swapped, so the smaller line number is the one where the match
      // begins.
      const TXNDrawLineInfo& d = DrawItems[std::min(FSelStartNo, FSelEndNo)];
      ShowRectangle(d.Left, d.Top, d.Width, d.Height);
    }
    Invalidate();
    DoOnSelection();
    DoSelect();
    return true;
  };
  const int len = static_cast<int>(s.size());

  if (strt >= 0 && strt < GetItemCount() && GetItemStyle(strt) >= 0) {
    const std::string t = searchable(strt);
    if (Down) {
      const int from = std::max(offs, 1);
      const std::string part = from - 1 < static_cast<int>(t.size()) ? t.substr(from - 1) : std::string();
      // so is counted within the part, from 1. With the part starting at 8, a find at 3 in it is
      // at 10 in the item.
      const int so = FindPos(s, part, WholeWord, false, delims);
      if (so > 0) return select(strt, from + so - 1, len);
    } else {
      const int upto = std::clamp(offs - 1, 0, static_cast<int>(t.size()));
      const int so = FindPos(s, t.substr(0, upto), WholeWord, true, delims);
      if (so > 0) return select(strt, so, len);
    }
    // The first item has been searched from the caret on; the loop below starts with its neighbour
    // and takes items whole.
    strt += Down ? 1 : -1;
  }
  for (int i = strt; i >= 0 && i < GetItemCount(); i += Down ? 1 : -1) {
    if (GetItemStyle(i) < 0) {
      TCustomXNItemInfo* item = GetItem(i);
      if (item->SubXNDataCount() == 0) continue;
      std::unique_ptr<TXNStoreSubXNData> cursor;
      // Going up, an item's documents are visited from the last to the first.
      TCustomXNData* sub = item->GetSubXNData(cursor, Down ? xndFirst : xndLast);
      if (searchInItem(item, cursor, sub)) return true;
      continue;
    }
    const int so = FindPos(s, searchable(i), WholeWord, !Down, delims);
    if (so > 0) return select(i, so, len);
  }
  return false;
}

// Works out the result of replacing without changing the document: Plan receives the new text of
// each changed item, the number of replacements and the final caret place. False means that the
// plan cannot express the change, and Plan is then empty. An empty search text is a success with
// nothing to do.
bool TCustomXNFormattedData::PlanReplaceAll(bool Down, bool MatchCase, bool WholeWord, const std::string& What,
                                            const std::string& With, ReplacePlan& Plan) {
  Plan = ReplacePlan();
  if (What.empty() || GetItemCount() == 0) return true;
  // Line ends make paragraphs and tabs become spaces: more than a text change.
  if (With.find_first_of("\r\n\t") != std::string::npos) return false;
  const TXNRStyle* sheet = GetXNStyle();
  const int cp = static_cast<int>(GetDefaultCodePage());
  const uint8_t charset = 1;  // as SearchText
  const std::string s = MatchCase ? What : ReturnCapitalized(What, charset);
  const std::string delims = GetDelimiters();
  const int len = static_cast<int>(s.size());

  int strt, offs;
  SearchStart(Down, strt, offs);
  bool refused = false;
  // Replaces in item i as the search meets the matches one after another;
  // Bound is the caret offset the first search there starts from (0: the
  // whole item).
  const bool ascii_what = IsAscii(What);
  auto replace_in = [&](int i, int Bound) {
    const TCustomXNItemInfo* item = GetItem(i);
    const bool unicode = UnicodeItem(*this, i);
    // Most items hold no match: an ASCII text is passed over without a copy
    // when the find text is not in it in any letter case.
    if (!unicode && ascii_what && Bound == 0 && IsAscii(GetItemText(i)) &&
        !ContainsAsciiCaseless(GetItemText(i), What, MatchCase))
      return;
    std::string text = GetItemText(i);
    // Rebuilt after each replacement, so positions in it refer to the current text and not to the
    // one before.
    auto searchable = [&] {
      std::string t = text;
      if (unicode) t = XNU_UnicodeToAnsi(cp, t);
      if (!MatchCase) t = ReturnCapitalized(t, charset);
      return t;
    };
    std::string t = searchable();
    int count = 0;
    for (;;) {
      int at = 0;  // 1-based offset of the match
      if (Down) {
        // The search resumes behind the inserted text, so a replacement that contains the search
        // text does not feed itself: replacing "a" by "aa" at 4 goes on at 6.
        const int from = std::max(Bound, 1);
        if (from - 1 >= static_cast<int>(t.size())) break;
        const int so = FindPos(s, t.substr(static_cast<size_t>(from - 1)), WholeWord, false, delims);
        if (so == 0) break;
        at = from + so - 1;
      } else {
        const int upto = Bound == 0 ? static_cast<int>(t.size()) : std::clamp(Bound - 1, 0, static_cast<int>(t.size()));
        at = FindPos(s, t.substr(0, static_cast<size_t>(upto)), WholeWord, true, delims);
        if (at == 0) break;
      }
      const int chars = CharCount(text, unicode);
      const auto* text_item = dynamic_cast<const TXNTextItemInfo*>(item);
      const bool style_unicode = sheet && item->FStyleNo < sheet->TextStyles.Count() &&
                                 sheet->TextStyles[item->FStyleNo].Unicode;
      const bool para_read_only = sheet && item->FParaNo >= 0 && item->FParaNo < sheet->ParaStyles.Count() &&
                                  sheet->ParaStyles[item->FParaNo].Options.Contains(xnpaoReadOnly);
      // Tested once a match is found, so a protected item without one does no harm. A converted
      // text whose size differs from the character count is refused, because its positions could
      // not be mapped back. So is a match that makes up the item's whole text.
      if (!text_item || text_item->FSymbol || item->FItemProtected || item->HasStyleLink() || para_read_only ||
          style_unicode != unicode || static_cast<int>(t.size()) != chars || len >= chars) {
        refused = true;
        return;
      }
      if (unicode) {
        const std::string with = XNU_AnsiToUnicode(static_cast<int>(GetStyleCodePage(item->FStyleNo)), With);
        // Character positions become byte positions: a match at 4 of length 3 replaces 6 bytes
        // from byte 6 on.
        text.replace(static_cast<size_t>(2 * (at - 1)), static_cast<size_t>(2 * len), with);
        // Going up, the bound is the start of the replacement, so the next search sees just the
        // text before it.
        Bound = Down ? at + static_cast<int>(with.size() / 2) : at;
      } else {
        text.replace(static_cast<size_t>(at - 1), static_cast<size_t>(len), With);
        Bound = Down ? at + static_cast<int>(With.size()) : at;
      }
      t = searchable();
      ++count;
      // Overwritten by each replacement, so the plan ends with the caret at the last one made.
      Plan.CaretItemNo = i;
      Plan.CaretOffs = Bound;
      // An empty part before the caret: nothing more upward.
      if (!Down && Bound <= 1) break;
    }
    if (count == 0) return;
    // An item appears once with its final text, however many matches it had; Count adds up the
    // single replacements.
    Plan.Changes.push_back({i, std::move(text)});
    Plan.Count += count;
  };

  const int step = Down ? 1 : -1;
  if (strt >= 0 && strt < GetItemCount() && GetItemStyle(strt) >= 0) {
    // The bound is at least 1, because 0 would tell replace_in to take the whole item.
    replace_in(strt, Down ? std::max(offs, 1) : std::max(offs, 1));
    strt += step;
  }
  // An item holding documents of its own refuses the plan, because Changes has a place for an
  // item's text but not for text nested inside it.
  for (int i = strt; !refused && i >= 0 && i < GetItemCount(); i += step) {
    if (GetItemStyle(i) >= 0)
      replace_in(i, 0);
    else if (GetItem(i)->SubXNDataCount() > 0)
      refused = true;
  }
  // Changes gathered before the refusal are thrown away, so a caller cannot apply half of them.
  if (refused) Plan = ReplacePlan();
  return !refused;
}

// --- Keyboard focus ----------------------------------------------------------------------------

int TCustomXNFormattedData::GetNextFocusedItem(int ItemNo, bool GoForward,
                                               TCustomXNData*& TopLevelXNData,
                                               int& TopLevelItemNo) {
  const int n = GetItemCount();
  // The number may be left from a time when the document had more items.
  if (FocusedItemNo < -1 || FocusedItemNo >= n) FocusedItemNo = -1;
  auto takes_focus = [&](int i) { return GetItem(i)->GetBoolValue(xnbpAllowsFocus); };
  int i;
  if (GoForward) {
    i = ItemNo;
    // An item that takes the focus itself is stepped over. One that does not is visited again,
    // since the focus may be inside it and MoveFocus can go to its next part. -1 starts at the
    // first item.
    if (ItemNo == -1 || (ItemNo >= 0 && ItemNo < n && takes_focus(ItemNo))) ++i;
    if (i < 0) i = 0;
  } else {
    // Going back, -1 means behind the last item, so the step below lands on item n - 1.
    i = ItemNo == -1 ? n : ItemNo;
    if (i >= n || (i >= 0 && takes_focus(i))) --i;
    if (i >= n) i = n - 1;
  }
  for (; i >= 0 && i < n; i += GoForward ? 1 : -1) {
    if (takes_focus(i)) {
      TopLevelXNData = this;
      TopLevelItemNo = i;
      return i;
    }
    // The item may pass the focus to something nested and then names it in the two output
    // arguments. The return value is still the number of the item in this document.
    if (GetItem(i)->MoveFocus(GoForward, TopLevelXNData, TopLevelItemNo)) return i;
  }
  return -1;
}

void TCustomXNFormattedData::ClearFocus() {
  // A number out of range is dropped first, as GetItem needs a valid one. The item clears what is
  // focused inside it, and a valid FocusedItemNo is kept.
  if (FocusedItemNo < -1 || FocusedItemNo >= GetItemCount()) FocusedItemNo = -1;
  if (FocusedItemNo != -1) GetItem(FocusedItemNo)->ClearFocus();
}

}  // namespace lumen
