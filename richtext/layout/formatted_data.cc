/*
 * Lays a document's items out as draw lines, which are placed pieces of items, and answers
 * questions about them, such as which piece holds an offset or how narrow the text can get.
 * Format_ settles the widths and sends the items through FormatItem, which adds to DrawItems while
 * a LayoutState carries the pen from item to item; a line is aligned when the next one starts.
 * After an edit, FormatParas or FormatParaFromLine picks a range, and FormatParasExact lays it out
 * and moves the lines below. The lookups read DrawItems, whose item numbers must match the items.
 */
#include "richtext/layout/formatted_data.h"

#include <algorithm>
#include <climits>

#include "richtext/layout/xn_unicode.h"
#include "richtext/model/css_convert.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

// --- Draw lines -------------------------------------------------------------------

void TXNDrawLines::Clear() {
  items_.clear();
  start_deleted_ = -1;
  deleted_count_ = 0;
}

void TXNDrawLines::MarkForDelete(int Index1, int Index2) {
  // Frees the pieces but keeps their slots, so that Insert can refill them without shifting the
  // rest of the vector. Until DeleteMarked has run, slots not yet refilled hold null and must not
  // be read. An empty range marks nothing.
  for (int i = Index1; i <= Index2; ++i) items_[i].reset();
  start_deleted_ = Index1;
  deleted_count_ = std::max(Index2 - Index1 + 1, 0);
}

void TXNDrawLines::Insert(int Index, std::unique_ptr<TXNDrawLineInfo> Item) {
  // Refills marked slots first, in order; Index has to be the first one left, as it is when
  // LastDrawItem starts at the first marked slot. With 5 to 7 marked, four inserts fill 5, 6 and 7
  // and push a new slot in at 8.
  if (deleted_count_ > 0) {
    items_[Index] = std::move(Item);
    ++start_deleted_;
    --deleted_count_;
    return;
  }
  items_.insert(items_.begin() + Index, std::move(Item));
}

void TXNDrawLines::DeleteMarked() {
  if (deleted_count_ > 0)
    items_.erase(items_.begin() + start_deleted_, items_.begin() + start_deleted_ + deleted_count_);
  deleted_count_ = 0;
}

void TXNDrawLines::GetString(int Index, const TCustomXNData& Items, std::string& s) const {
  const TXNDrawLineInfo& d = *items_[Index];
  s = XNU_Copy(Items.GetItemText(d.ItemNo), d.Offs, d.Length, Items.GetItemOptions(d.ItemNo));
}

void TXNDrawLines::GetSubString(int Index, const TCustomXNData& Items, std::string& s,
                                int AStartIndex, int ALength) const {
  const TXNDrawLineInfo& d = *items_[Index];
  // Cuts the request off at the end of the piece: from character 8 of a piece of 10, a request for
  // 5 gives 3.
  const int n = AStartIndex + ALength > d.Length + 1 ? d.Length - AStartIndex + 1 : ALength;
  // Both offsets count from 1, hence the -1: character 3 of a piece that starts at 21 is character
  // 23 of the item.
  s = XNU_Copy(Items.GetItemText(d.ItemNo), d.Offs + AStartIndex - 1, n,
               Items.GetItemOptions(d.ItemNo));
}

void XN_InfoAboutSaD(TXNScreenAndDevice& sad, Canvas& c) {
  const Resolution dev = c.DeviceResolution(), scr = c.ScreenResolution();
  sad.ppixDevice = dev.x;
  sad.ppiyDevice = dev.y;
  sad.ppixScreen = scr.x;
  sad.ppiyScreen = scr.y;
}

// --- Layout state ---------------------------------------------------------------------

struct TCustomXNFormattedData::LayoutState {
  int x = 0;
  // Baseline of the current line in document coordinates. The next line's top is worked out as
  // baseline + prevdesc, which is why paragraph spacing is added to prevdesc.
  int baseline = 0;
  int prevdesc = 0;
  int prevabove = 0;
  int LineWidth = -1;
  int FirstIndent = 0;
  int LastDrawItem = 0;
  // Makes one call of FinishScreenLine do nothing: at the start of a layout there is no line of
  // its own to align yet.
  bool DontFSL = true;
  bool IsParaStart = true;
  int FirstParaItemNo = -1;
  int LastTextStyle = -1;
  FontMetrics TextMetric;
  int VerticalOffs = 0;
  int ExtraSpaceBelowLine = 0;
  TXNFlags flags;
  // The measured text of the item being laid out (one call per run); the
  // buffers are reused from run to run.
  TextPositions measured;
  std::u16string units;
};

TCustomXNFormattedData::TCustomXNFormattedData(TXNRStyle* Style) : TCustomXNData(Style) {}

TCustomXNFormattedData::TXNPointerState& TCustomXNFormattedData::Pointer() {
  // Created on first use, so a document that needs no link or pointer data holds none;
  // PointerState reads without creating it.
  if (!pointer_) pointer_ = std::make_unique<TXNPointerState>();
  return *pointer_;
}

const TCustomXNFormattedData::TXNPointerState& TCustomXNFormattedData::PointerState() const {
  static const TXNPointerState kNone;
  return pointer_ ? *pointer_ : kNone;
}
TCustomXNFormattedData::~TCustomXNFormattedData() = default;

void TCustomXNFormattedData::GetSADForFormatting(Canvas& c, TXNScreenAndDevice& sad) {
  XN_InfoAboutSaD(sad, c);
}

Canvas* TCustomXNFormattedData::GetCanvas() {
  TCustomXNData* root = GetRootData();
  // A sub-document asks the outermost document, so one canvas serves the whole nest.
  if (root != this)
    if (auto* f = dynamic_cast<TCustomXNFormattedData*>(root)) return f->GetCanvas();
  return canvas_;
}

int TCustomXNFormattedData::DevX(int v) const {
  // Scales screen pixels to the device: 16 at 96 per inch become 100 at 600 per inch. Equal
  // resolutions return the value untouched.
  return sad_.ppixDevice == sad_.ppixScreen ? v : MulDiv(v, sad_.ppixDevice, sad_.ppixScreen);
}
int TCustomXNFormattedData::DevY(int v) const {
  return sad_.ppiyDevice == sad_.ppiyScreen ? v : MulDiv(v, sad_.ppiyDevice, sad_.ppiyScreen);
}

const TXnParaInfo& TCustomXNFormattedData::ParaOf(int ItemNo) const {
  return GetXNStyle()->ParaStyles[GetItemPara(ItemNo)];
}

bool TCustomXNFormattedData::InLastPara(int ItemNo) const {
  for (int i = ItemNo + 1; i < GetItemCount(); ++i)
    if (IsParaStart(i)) return false;
  return true;
}

// Drops what belongs to the old layout: link areas and the pointer state hold draw line numbers,
// which could name other pieces after the next one.
void TCustomXNFormattedData::ClearTemporal() {
  DrawItems.Clear();
  nJmps = 0;
  FActiveItem = nullptr;
  if (pointer_) {
    pointer_->Jumps.clear();
    pointer_->LastDIMovedAbove = -1;
    pointer_->LastXNDataMovedAbove = nullptr;
  }
  State.Exclude(xnstMakingSelection);
  State.Exclude(xnstDrawHover);
}

void TCustomXNFormattedData::Clear() {
  const bool was = State.Contains(xnstClearing);
  State.Include(xnstClearing);
  Deselect(true);
  ClearTemporal();
  TCustomXNData::Clear();
  if (!was) State.Exclude(xnstClearing);
}

// --- Full format --------------------------------------------------------------------------

void TCustomXNFormattedData::Format(bool NoCaching) {
  Format_(false, true, false, 0, GetCanvas(), false, NoCaching);
}

void TCustomXNFormattedData::Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth,
                                     Canvas* ACanvas, bool OnlyTail, bool NoCaching) {
  // One-shot guard: SetDocumentAreaSize below can resize the view and so lead back here, and that
  // inner call uses up the flag instead of laying out again.
  if (AlreadyFormatted) {
    AlreadyFormatted = false;
    return;
  }
  // depth counts the retries made when setting the area size changes the window size. Depth 2 is
  // turned away, so scroll bars that come and go cannot keep the layout running for ever.
  if (depth > 1 || !GetXNStyle() || State.Contains(xnstSkipFormatting)) return;
  Canvas* c = ACanvas ? ACanvas : GetCanvas();
  if (!c) throw EXnVellumError("No canvas to format on");
  if (depth == 0) {
    StartFormatting();
    if (OnlyResized) State.Include(xnstResizing);
  }
  // Closes the layout from a destructor, so it runs on each way out after this point, an exception
  // included. Calls at a greater depth leave the closing to the outermost one.
  struct Finish {
    TCustomXNFormattedData* d;
    int depth;
    bool resized;
    ~Finish() {
      if (depth != 0) return;
      d->EndFormatting();
      if (resized) d->State.Exclude(xnstResizing);
      d->LastItemFormatted = d->GetItemCount() - 1;
      d->Formatted(0, d->GetItemCount() - 1, false);
    }
  } finish{this, depth, OnlyResized};

  // The selection as item positions: draw-line numbers mean other text
  // after the lines are laid out again.
  TXNItemSelection kept;
  if (depth == 0) kept = KeepSelection();

  // The scroll anchor: the item at the top of the window and how far into it.
  int FV = -1, DeltaFV = 0;
  if (depth == 0 && OnlyResized && !NoScroll && DrawItems.Count() > 0) {
    FV = std::min(GetDrawItemNo(GetVOffs(), gdinFirstVisible), DrawItems.Count() - 1);
    // From here FV is an item number: line numbers change with the layout, item numbers do not. If
    // the item starts at 400 and the view stands at 430, DeltaFV is 30; when the new layout puts
    // the item at 520, the view goes to 550.
    FV = DrawItems[FV].ItemNo;
    // Measured from the item's first line, where the view is put back.
    DeltaFV = GetVOffs() - DrawItems[FindDrawItemByItem(FV)].Top;
  } else if (depth == 0 && OnlyTail) {
    // Here FV is a plain scroll offset, put back at the end unless the view is to follow the end
    // of the text.
    FV = GetVOffs();
  }

  const int OldTextWidth = TextWidth, OldDocumentWidth = DocumentWidth;
  GetSADForFormatting(*c, sad_);
  sad_.LeftMargin = DevX(GetLeftMargin());
  sad_.RightMargin = DevX(GetRightMargin());
  const TXNScreenAndDevice* msad =
      sad_.ppixDevice == sad_.ppixScreen && sad_.ppiyDevice == sad_.ppiyScreen ? nullptr : &sad_;
  DocumentWidth = std::max(GetWidth() - sad_.LeftMargin - sad_.RightMargin,
                           CalculateMinDocWidthPlus(msad, c));
  const int DevMinTextWidth = DevX(GetMinTextWidth()), DevMaxTextWidth = DevX(GetMaxTextWidth());
  if (DevMinTextWidth > DocumentWidth) DocumentWidth = DevMinTextWidth;
  if (GetOptions().Contains(xnoClientTextWidth))
    // Text wraps at the window's edge even where something wider makes the
    // document scroll sideways.
    TextWidth = std::max(GetWidth() - sad_.LeftMargin - sad_.RightMargin, DevMinTextWidth);
  else if (GetMaxTextWidth() > 0 && DevMaxTextWidth - sad_.LeftMargin - sad_.RightMargin < DocumentWidth)
    TextWidth = DevMaxTextWidth - sad_.LeftMargin - sad_.RightMargin;
  else
    TextWidth = DocumentWidth;

  if (!(OnlyResized && OldTextWidth == TextWidth && OldDocumentWidth == DocumentWidth) ||
      ForceFormat) {
    LayoutState st;
    st.flags = GetFlags();
    int start = 0;
    if (OnlyTail && LastItemFormatted >= 0) {
      start = LastItemFormatted + 1;
      // Takes off what the last layout put below its last line, the bottom margin and the space
      // after the last paragraph, so the new items go on from that line's bottom. AddParaSpacing
      // counts the paragraph space again when a new paragraph follows.
      st.baseline = DocumentHeight - GetBottomMargin() - DevY(ParaOf(LastItemFormatted).SpaceAfter);
    } else {
      st.baseline = GetTopMargin();
      const int before = DrawItems.Count();
      ClearTemporal();
      // About as many lines as last time, and at least one per item.
      DrawItems.Reserve(std::max(before, GetItemCount()));
    }
    st.LastDrawItem = DrawItems.Count();
    for (int i = start; i < GetItemCount(); ++i) {
      if (IsParaStart(i)) st.FirstParaItemNo = i;
      FormatItem(i, st, *c, NoCaching);
    }
    // No further item comes to trigger it, so the last line is aligned here, as the end of a
    // paragraph: it is not stretched when justified.
    FinishScreenLine(st, st.LineWidth + st.FirstIndent, true, st.ExtraSpaceBelowLine, st.DontFSL);
    DocumentHeight = GetBottomMargin() + st.baseline + st.prevdesc + st.ExtraSpaceBelowLine;
    if (GetItemCount() > 0) DocumentHeight += DevY(ParaOf(GetItemCount() - 1).SpaceAfter);
    AdjustVScrollUnits();
    AdjustJumpsCoords();
  }

  const int cw = GetWidth(), ch = GetHeight();
  AlreadyFormatted = true;
  SetDocumentAreaSize(GetLeftMargin() + DocumentWidth + GetRightMargin(), DocumentHeight, true);
  AlreadyFormatted = false;
  if (cw != GetWidth() || ch != GetHeight()) {
    // Another window size means other wrapping, so the layout runs once more. EndFormatting and
    // StartFormatting keep the calls in pairs, since the inner call does not open a bracket of its
    // own.
    EndFormatting();
    Format_(OnlyResized, ForceFormat, false, depth + 1, c, false, NoCaching);
    StartFormatting();
  }
  if (depth == 0) {
    if (OnlyResized && !NoScroll) {
      const int d = FV < 0 ? -1 : FindDrawItemByItem(FV);
      ScrollTo(d < 0 ? 0 : DrawItems[d].Top + DeltaFV, false);
    }
    if (OnlyTail) ScrollTo(GetOptions().Contains(xnoScrollToEnd) ? DocumentHeight : FV, false);
    RestoreSelection(kept);
    AdjustChildrenCoords();
  }
}

TCustomXNFormattedData::TXNItemSelection TCustomXNFormattedData::KeepSelection() const {
  TXNItemSelection k;
  if (FSelStartNo < 0 || FSelEndNo < 0) return k;
  // Not normalized: the end that moves stays the end that moves.
  StoreSelBounds(k.StartNo, k.EndNo, k.StartOffs, k.EndOffs, false);
  return k;
}

void TCustomXNFormattedData::RestoreSelection(const TXNItemSelection& Kept) {
  if (Kept.StartNo < 0 || Kept.EndNo < 0) return;
  const int n = GetItemCount();
  // Items may have gone since: a position past the end is the end.
  auto clampPos = [&](int& no, int& offs) {
    if (no >= n) {
      no = n - 1;
      offs = GetOffsAfterItem(no);
    }
    offs = std::clamp(offs, GetOffsBeforeItem(no), GetOffsAfterItem(no));
  };
  if (n == 0 || DrawItems.Count() == 0) {
    FSelStartNo = FSelEndNo = -1;
    FSelStartOffs = FSelEndOffs = 0;
    return;
  }
  int sn = Kept.StartNo, so = Kept.StartOffs, en = Kept.EndNo, eo = Kept.EndOffs;
  clampPos(sn, so);
  clampPos(en, eo);
  RestoreSelBounds(sn, en, so, eo);
}

void TCustomXNFormattedData::FormatItem(int ItemNo, LayoutState& st, Canvas& c, bool NoCaching) {
  ++ItemsLaidOut;
  if (GetItemStyle(ItemNo) < 0) {
    FormatNonText(ItemNo, st, c, NoCaching);
    return;
  }
  const TXNRStyle& sheet = *GetXNStyle();
  const int styleNo = GetItemStyle(ItemNo);
  const bool caps = styleNo < sheet.TextStyles.Count() &&
                    sheet.TextStyles[styleNo].StyleEx.Contains(xnfsAllCaps);
  const std::string& raw = GetItemText(ItemNo);
  std::string capped;
  // Laid out and measured in capitals; the item keeps the text as it was typed.
  if (caps) capped = XN_ReturnCapitalized(raw, sheet.TextStyles[styleNo]);
  const std::string& text = caps ? capped : raw;
  // Justified text goes in word by word, so that each word becomes a piece that FinishScreenLine
  // can move apart; other text needs one piece per line.
  if (ParaOf(ItemNo).Alignment == xnaJustify)
    FormatWords(text, ItemNo, st, c);
  else
    FormatLine(text, 0, XNU_Length(text, GetItemOptions(ItemNo)), ItemNo, st, c);
}

void TCustomXNFormattedData::ApplyTextStyle(int ItemNo, LayoutState& st, Canvas& c) {
  const int styleNo = GetItemStyle(ItemNo);
  TXNRStyle& sheet = *GetXNStyle();
  // The style is set on the canvas when it differs from the last one, and the metrics kept with it
  // are reused. Code that changes the canvas font in between has to set LastTextStyle to -1, or
  // the next run may be measured with the wrong font.
  if (styleNo != st.LastTextStyle) {
    st.LastTextStyle = styleNo;
    sheet.ApplyStyle(c, styleNo, xnhaDefault, GetParaBiDiMode(GetItemPara(ItemNo)));
    if (styleNo < sheet.TextStyles.Count() && sheet.TextStyles[styleNo].CharSpacing != 0 &&
        sad_.ppixDevice != sad_.ppixScreen)
      c.SetCharacterExtra(DevX(sheet.TextStyles[styleNo].CharSpacing));
    st.TextMetric = c.Metrics();
    // VShift is a percentage of the font height, and a positive one raises the text: 25 with a
    // height of 20 gives 5.
    const int vshift = styleNo < sheet.TextStyles.Count() ? sheet.TextStyles[styleNo].VShift : 0;
    st.VerticalOffs = MulDiv(st.TextMetric.height, vshift, 100);
  }
}

void TCustomXNFormattedData::AddParaSpacing(int ItemNo, LayoutState& st, bool) {
  // The spacings add up, and the larger one does not swallow the other: with prevdesc 4, a
  // SpaceAfter of 6 above and a SpaceBefore of 10 here, the next line starts 20 below the
  // baseline. The ParaSpace of the paragraph above comes on top, unless IsParaMarker holds for it.
  if (ItemNo > 0) {
    const TXnParaInfo& prev = ParaOf(ItemNo - 1);
    st.prevdesc += DevY(prev.SpaceAfter);
    if (!InLastPara(ItemNo - 1) && !IsParaMarker(ItemNo - 1)) st.prevdesc += DevY(prev.ParaSpace);
  }
  st.prevdesc += DevY(ParaOf(ItemNo).SpaceBefore);
}

void TCustomXNFormattedData::OnStartNewLine(int ItemNo, LayoutState& st) {
  // The old line is finished first, while LineWidth and FirstIndent still describe it; after that
  // they are set for the new one. Callers set st.IsParaStart beforehand, since it chooses the
  // indents and the paragraph spacing, and they reset x and move the baseline themselves.
  FinishScreenLine(st, st.LineWidth + st.FirstIndent, st.IsParaStart, st.ExtraSpaceBelowLine,
                   st.DontFSL);
  const TXnParaInfo& pi = ParaOf(ItemNo);
  int LeftIndent = 0, RightIndent = 0;
  GetIndents(ItemNo, st.IsParaStart, st.FirstParaItemNo, LeftIndent, RightIndent);
  if (st.IsParaStart && !GetItem(ItemNo)->GetBR()) AddParaSpacing(ItemNo, st, true);
  // With a TextWidth of 500 and indents of 20 and 30, 450 are left. Text that may not wrap is
  // aligned in the whole document width.
  st.LineWidth = (pi.Options.Contains(xnpaoNoWrap) ? DocumentWidth : TextWidth) -
                 DevX(LeftIndent + RightIndent);
  st.FirstIndent = DevX(LeftIndent) + sad_.LeftMargin;
}

// Gives the indents of the line that starts with ItemNo in screen units; the caller scales them.
// FirstParaItemNo works both ways: a negative value is looked up when it is needed and stored for
// the next call.
void TCustomXNFormattedData::GetIndents(int ItemNo, bool IsParaStart, int& FirstParaItemNo,
                                        int& LeftIndent, int& RightIndent) {
  TCustomXNItemInfo* item = GetItem(ItemNo);
  const TXnParaInfo& pi = ParaOf(ItemNo);
  const bool rtl = GetParaBiDiMode(GetItemPara(ItemNo)) == xnbdRightToLeft;
  auto levelOf = [&](int i) -> const TXNListLevel* {
    if (i < 0 || GetItemStyle(i) != kXnStyleMarker) return nullptr;
    return static_cast<TXNMarkerItemInfo*>(GetItem(i))->GetLevelInfo(GetXNStyle());
  };
  // Lines of a list item hang at the level's indent (mirrored right to left).
  auto listIndent = [&](int indent) {
    // True means both sides are set: right to left, the list indent is on the right and the
    // paragraph's own left indent stays. False leaves the right side to the caller.
    if (rtl) {
      RightIndent = indent;
      LeftIndent = pi.LeftIndent;
      return true;
    }
    LeftIndent = indent;
    return false;
  };
  if (IsParaStart) {
    if (const TXNListLevel* own = levelOf(ItemNo)) {
      if (listIndent(own->MarkerIndent)) return;
      RightIndent = pi.RightIndent;
      return;
    }
  }
  if (FirstParaItemNo < 0) FirstParaItemNo = GetFirstParaItem(ItemNo);
  if (const TXNListLevel* level = levelOf(FirstParaItemNo)) {
    if (listIndent(level->LeftIndent)) return;
  } else {
    LeftIndent = pi.LeftIndent;
    // The first-line indent is for the paragraph's opening line, not for a line after a line break
    // or an item that fills the width.
    if (IsParaStart && !item->GetBR() && !item->GetBoolValue(xnbpFullWidth)) LeftIndent += pi.FirstIndent;
  }
  RightIndent = pi.RightIndent;
}

void TCustomXNFormattedData::AdjustLineHeight(LayoutState& st, int h) {
  // The line grows downwards: a piece needing 20 above the baseline where 12 were given moves the
  // pieces already on the line, and the baseline, down by 8. The walk back ends with the piece
  // that opened the line.
  if (st.prevabove >= h) return;
  const int dy = h - st.prevabove;
  for (int i = st.LastDrawItem - 1; i >= 0; --i) {
    DrawItems[i].Top += dy;
    if (DrawItems[i].FromNewLine) break;
  }
  st.baseline += dy;
  st.prevabove = h;
}

void TCustomXNFormattedData::FormatWords(const std::string& Text, int ItemNo, LayoutState& st,
                                         Canvas& c) {
  const TXNItemOptions o = GetItemOptions(ItemNo);
  const int len = XNU_Length(Text, o);
  if (len == 0) {
    // Even an empty item gets a piece, which gives its line a height.
    FormatLine(Text, 0, 0, ItemNo, st, c);
    return;
  }
  // Pieces start at a space (the first at the text start) and reach the next.
  int start = 0;
  while (start < len) {
    // The space leads its word: "to be or" is cut into "to", " be" and " or". XNU_IsSpace counts
    // characters from 1, so end + 1 is the character at index end.
    int end = start + 1;
    while (end < len && !XNU_IsSpace(Text, end + 1, o)) ++end;
    FormatLine(Text, start, end - start, ItemNo, st, c);
    start = end;
  }
}

// Cuts Len characters from StartOffs on into pieces that fit their lines. FormatWords calls it
// several times for one item, so whatever concerns the item's beginning depends on StartOffs being
// 0.
void TCustomXNFormattedData::FormatLine(const std::string& Text, int StartOffs, int Len, int ItemNo,
                                        LayoutState& st, Canvas& c) {
  TCustomXNItemInfo* li = GetItem(ItemNo);
  const TXnParaInfo& pi = ParaOf(ItemNo);
  if (!li->GetSameAsPrev() && StartOffs == 0) st.IsParaStart = true;
  const bool unicode = XNU_IsUnicode(GetItemOptions(ItemNo));
  const TXNRStyle& sheet = *GetXNStyle();
  const int styleNo = GetItemStyle(ItemNo);
  const bool jump = styleNo < sheet.TextStyles.Count() && sheet.TextStyles[styleNo].Jump;
  const bool trim = st.flags.Contains(xnflTrim);
  ApplyTextStyle(ItemNo, st, c);
  const FontMetrics& tm = st.TextMetric;
  const int ExternalLeading = st.flags.Contains(xnflUseExternalLeading) ? tm.external_leading : 0;
  const int above = tm.ascent + ExternalLeading + st.VerticalOffs;
  const bool share = ShareItems();

  auto insert = [&](std::unique_ptr<TXNDrawLineInfo> d, bool atStart) {
    // The item remembers its first piece. Shared items are not written to, as the line numbers in
    // them are not this document's.
    if (atStart && !share) li->FDrawItemNo = st.LastDrawItem;
    DrawItems.Insert(st.LastDrawItem, std::move(d));
    ++st.LastDrawItem;
  };

  if (Len == 0) {
    const int cy = tm.height;
    int y;
    if (li->GetSameAsPrev()) {
      AdjustLineHeight(st, above);
      y = st.baseline - above;
      st.prevdesc = std::max(st.prevdesc, tm.descent - st.VerticalOffs);
    } else {
      OnStartNewLine(ItemNo, st);
      st.x = 0;
      st.baseline += st.ExtraSpaceBelowLine;
      y = st.baseline + st.prevdesc;
      st.prevabove = above;
      st.baseline += st.prevdesc + st.prevabove;
      st.prevdesc = tm.descent - st.VerticalOffs;
    }
    auto d = std::make_unique<TXNDrawLineInfo>(st.x + st.FirstIndent, y, 0, cy, ItemNo,
                                               !li->GetSameAsPrev());
    d->Offs = StartOffs + 1;
    d->Length = 0;
    if (jump) li->FJumpID = -3;
    insert(std::move(d), true);
    st.IsParaStart = false;
    return;
  }

  // Every character of the run measured in one call; runs are cut from it.
  const std::vector<int>& P = st.measured.positions;
  const char16_t* u = nullptr;
  if (unicode) {
    XNU_Units(std::string_view(Text).substr(static_cast<size_t>(StartOffs) * 2,
                                            static_cast<size_t>(Len) * 2),
              st.units);
    u = st.units.data();
    c.MeasurePositionsInto(std::u16string_view(st.units), -1, st.measured);
  } else {
    c.MeasurePositionsInto(std::string_view(Text).substr(StartOffs, Len), -1, st.measured);
  }
  ++MeasureCalls;
  const char* a = Text.data() + StartOffs;
  auto isSpace = [&](int k) { return unicode ? u[k] == u' ' : a[k] == ' '; };
  // P holds running right edges, so a width is a difference: with 7, 12, 20, the last two
  // characters take 20 - 7 = 13.
  auto width = [&](int from, int n) { return n <= 0 ? 0 : P[from + n - 1] - (from > 0 ? P[from - 1] : 0); };
  // Reads st.units, which is filled for Unicode runs; single-byte runs must not ask it.
  auto clusterEnd = [&](int at) {
    while (at < Len && XNU_ContinuesCluster(st.units, at)) ++at;
    return at;
  };

  const bool noWrap = pi.Options.Contains(xnpaoNoWrap);
  const bool afterMarker = PrevIsMarker(ItemNo);
  bool AtStart = StartOffs == 0;
  bool newline = AtStart && !li->GetSameAsPrev();
  int pos = 0, r = Len;
  // The new line has been started but nothing stands on it yet.
  bool lineOpen = false;
  // pos is the next character and r how many are left. A turn either places a piece or goes round
  // again after moving to a new line or eating a space, so the loop comes to an end.
  while (r > 0) {
    bool spaceEated = false;
    if (newline && !lineOpen) {
      // lineOpen keeps this to one call per line, as the call also closes the line above.
      OnStartNewLine(ItemNo, st);
      st.x = 0;
      // A wrapped line does not begin with a space. The last character left is kept even if it is
      // one, so that a piece remains to be placed.
      if (trim && !st.IsParaStart && r > 1 && isSpace(pos)) {
        ++pos;
        --r;
      }
    }
    const int SpaceAfter = std::max(st.LineWidth - st.x, 0);
    int n;
    const int cx = width(pos, r);
    if (noWrap || (cx > 0 && cx <= SpaceAfter)) {
      n = r;
    } else {
      const int base = pos > 0 ? P[pos - 1] : 0;
      // Counts the characters whose right edge still fits. With edges 7, 12, 20, 26, pos 1 and 14
      // free, the limit is 21 and n is 2.
      n = static_cast<int>(std::upper_bound(P.begin() + pos, P.begin() + pos + r, base + SpaceAfter) -
                           (P.begin() + pos));
      if (unicode)
        while (n > 0 && n < r && XNU_ContinuesCluster(st.units, pos + n)) --n;
    }
    // Nothing fits. On a fresh line one character (a whole cluster in Unicode) is placed anyway,
    // or the loop would not end; right after a list marker too, which keeps the text beside its
    // marker. Elsewhere the run moves down and tries again.
    if (n == 0) {
      if (newline || (AtStart && afterMarker)) {
        n = unicode ? clusterEnd(pos + 1) - pos : 1;
      } else {
        st.x = 0;
        st.IsParaStart = false;
        newline = true;
        continue;
      }
    }
    if (n < r) {
      int k = -1;
      if (unicode) {
        const char16_t* b = XNU_FindLineBreak(u + pos, n);
        if (b) k = static_cast<int>(b - (u + pos));
      } else {
        for (int i = n - 1; i >= 0; --i)
          if (a[pos + i] == ' ') {
            k = i;
            break;
          }
      }
      // A break at the run's very first character when something stands
      // before the run on the line: the whole run moves down (an empty run
      // left behind would take a share of a justified line's spacing).
      if (k == 0 && trim && !newline && isSpace(pos)) k = -1;
      // On a fresh line a break at the first character would leave the
      // line empty (a run starting with two spaces, the first one already
      // eaten): eat this space as well and fit the rest on the same line.
      if (k == 0 && trim && newline && isSpace(pos)) {
        ++pos;
        --r;
        lineOpen = true;
        continue;
      }
      if (k >= 0) {
        if (trim && isSpace(pos + k)) {
          // The space at the break belongs to neither line: "the cat sat" with room for 6
          // characters gives "the", and the next line starts at "cat".
          spaceEated = true;
          n = k;
        } else {
          // Any other break character, or a space when trimming is off, stays at the end of the
          // line.
          n = k + 1;
        }
      } else if (!newline && !(AtStart && afterMarker)) {
        // No break point fits here, but the word may fit whole on a line of its own, so it moves
        // down. On a fresh line this branch is not taken and the word is cut at n.
        st.IsParaStart = false;
        newline = true;
        continue;
      }
    }
    const int offs = StartOffs + pos + 1;
    const int w = width(pos, n);
    pos += n;
    r -= n;
    if (spaceEated && r > 0) {
      ++pos;
      --r;
    }
    int y;
    if (newline) {
      st.x = 0;
      st.baseline += st.ExtraSpaceBelowLine;
      // With baseline 100, prevdesc 5 and 12 needed above, the top is 105 and the new baseline
      // 117.
      y = st.baseline + st.prevdesc;
      st.prevabove = above;
      st.baseline += st.prevdesc + st.prevabove;
    } else {
      AdjustLineHeight(st, above);
      y = st.baseline - above;
    }
    auto d = std::make_unique<TXNDrawLineInfo>(st.x + st.FirstIndent, y, w, tm.height, ItemNo, newline);
    d->Offs = offs;
    d->Length = n;
    insert(std::move(d), AtStart);
    if (jump && st.flags.Contains(xnflUseJumps)) {
      // The position is left out, because alignment may still move the piece; AdjustJumpsCoords
      // fills it in after the layout.
      TXNJumpInfo j;
      j.XNData = this;
      j.w = w;
      j.h = tm.height;
      // Later words of a justified run come in separate calls after nJmps has moved on, so they
      // take the number before it and stay one link.
      j.id = StartOffs > 0 ? nJmps - 1 : nJmps;
      j.DrawItemNo = st.LastDrawItem - 1;
      j.Cursor = sheet.TextStyles[styleNo].JumpCursor;
      Pointer().Jumps.push_back(j);
    }
    if (newline || st.prevdesc < tm.descent - st.VerticalOffs) st.prevdesc = tm.descent - st.VerticalOffs;
    st.x += w;
    newline = true;
    lineOpen = false;
    st.IsParaStart = false;
    AtStart = false;
  }
  if (jump && StartOffs == 0) {
    li->FJumpID = nJmps;
    ++nJmps;
  }
}

void TCustomXNFormattedData::FormatNonText(int ItemNo, LayoutState& st, Canvas& c, bool NoCaching) {
  TCustomXNItemInfo* li = GetItem(ItemNo);
  const TXnParaInfo& pi = ParaOf(ItemNo);
  if (!li->GetSameAsPrev()) st.IsParaStart = true;
  const bool share = ShareItems();
  const bool printing = st.flags.Contains(xnflPrinting);
  TXNRStyle* sheet = GetXNStyle();
  auto* rect = dynamic_cast<TXNRectItemInfo*>(li);
  auto* nontext = dynamic_cast<TXNNonTextItemInfo*>(li);
  // The item sizes itself against the room it has (a list marker measures
  // its number here); the screen needs no scaling record.
  const TXNScreenAndDevice* msad = Scaled() ? &sad_ : nullptr;
  int hshift = 0;
  auto insert = [&](std::unique_ptr<TXNDrawLineInfo> d) {
    if (!share) li->FDrawItemNo = st.LastDrawItem;
    DrawItems.Insert(st.LastDrawItem, std::move(d));
    ++st.LastDrawItem;
  };
  // Items that are not a TXNRectItemInfo take whole lines and are finished inside this block; the
  // others flow with the text further down.
  if (!rect) {
    // A line of its own: the rule, the table.
    FinishScreenLine(st, st.LineWidth + st.FirstIndent, true, st.ExtraSpaceBelowLine, st.DontFSL);
    st.baseline += st.ExtraSpaceBelowLine;
    // Already added to the baseline, so it is cleared to keep it from being added again.
    st.ExtraSpaceBelowLine = 0;
    st.IsParaStart = true;
    AddParaSpacing(ItemNo, st, true);
    // For the printer an item may give a draw line that it can cut across
    // pages, sized by the item itself.
    std::unique_ptr<TXNDrawLineInfo> d = printing ? li->CreatePrintingDrawItem(this, sad_) : nullptr;
    const bool sizedByItem = d != nullptr;
    if (!d) d = std::make_unique<TXNDrawLineInfo>();
    const bool rule = GetItemStyle(ItemNo) == kXnStyleBreak;
    int y5 = 0;
    if (rule) {
      st.prevdesc += DevY(sheet->ParaStyles[0].SpaceBefore);
      // The rule stands in the middle of its height: with y5 = 5 the piece is 11 high, 6 down to
      // the baseline and 5 below it.
      y5 = DevY(5);
      d->SetData(sad_.LeftMargin, st.baseline + st.prevdesc, ItemNo, true);
      d->SetSize(TextWidth, 2 * y5 + 1);
    } else {
      st.LineWidth = TextWidth - DevX(pi.LeftIndent + pi.RightIndent);
      const int posx = DevX(pi.LeftIndent) + sad_.LeftMargin;
      // Has to come before the size is read, since the item sizes itself for the width it is given
      // here.
      li->OnDocWidthChange(st.LineWidth, *d, printing, c, this, msad, hshift, NoCaching);
      if (li->GetBoolValue(xnbpDrawingChangesFont)) st.LastTextStyle = -1;
      if (!sizedByItem)
        d->SetSize(DevX(nontext ? nontext->GetWidth() : 0), DevY(nontext ? nontext->GetHeight() : 0));
      int shift = 0;
      if (pi.Alignment == xnaRight)
        shift = st.LineWidth - d->Width;
      else if (pi.Alignment == xnaCenter || FHAlignment == xnhaCenterJustify)
        shift = std::max((st.LineWidth - d->Width) / 2, 0);
      else if (FHAlignment == xnhaRightJustify)
        shift = st.LineWidth - d->Width;
      d->SetData(posx + shift + hshift, st.baseline + st.prevdesc, ItemNo, true);
    }
    const int h = d->Height;
    const int left = d->Left, top = d->Top;
    insert(std::move(d));
    // A table numbers the links of its cells after the ones before it.
    if (st.flags.Contains(xnflUseJumps))
      if (auto* holder = dynamic_cast<TXNMouseItem*>(li)) holder->BuildJumps(left, top, nJmps, Pointer().Jumps);
    if (rule) {
      st.baseline += st.prevdesc + y5 + 1;
      st.prevdesc = y5;
      st.prevabove = y5;
    } else {
      st.baseline += st.prevdesc + h;
      st.prevabove = h;
      st.prevdesc = 0;
    }
    st.DontFSL = false;
    st.IsParaStart = false;
    return;
  }
  // Inline: list markers, pictures, fields.
  auto d = std::make_unique<TXNDrawLineInfo>();
  li->OnDocWidthChange(TextWidth - DevX(pi.LeftIndent + pi.RightIndent + pi.FirstIndent), *d, printing, c, this,
                       msad, hshift, NoCaching);
  if (li->GetBoolValue(xnbpDrawingChangesFont)) st.LastTextStyle = -1;
  int w, h;
  if (li->GetBoolValueEx(xnbpActualPrintSize, sheet)) {
    w = d->Width;
    h = d->Height;
  } else {
    w = DevX(rect->GetWidth());
    h = DevY(rect->GetHeight());
  }
  // FVShift is an absolute distance or a percentage of the height: 25 percent of 40 raises the
  // item by 10.
  const int VO = rect->FVShiftAbs ? DevY(rect->FVShift) : MulDiv(h, rect->FVShift, 100);
  const int desc = DevY(rect->GetDescent());
  // On the baseline all but the descent stands above, 34 of 40 with a descent of 6; otherwise half
  // stands above, 20 of 40.
  const int above = rect->FVAlign == xnvaBaseline ? h - desc : h / 2;
  int y;
  bool fromNewLine;
  // Stays on the line when it fits, when the paragraph may not wrap, or next to its list marker,
  // even if it sticks out.
  if (li->GetSameAsPrev() &&
      (st.LineWidth >= st.x + w || pi.Options.Contains(xnpaoNoWrap) || PrevIsMarker(ItemNo))) {
    AdjustLineHeight(st, above + VO);
    y = st.baseline - above - VO;
    st.prevdesc = std::max(st.prevdesc, h - above - VO);
    fromNewLine = false;
  } else {
    // Moved down by wrapping, so neither first-line indent nor paragraph spacing applies.
    if (li->GetSameAsPrev()) st.IsParaStart = false;
    OnStartNewLine(ItemNo, st);
    fromNewLine = true;
    st.x = 0;
    st.baseline += st.ExtraSpaceBelowLine;
    y = st.baseline + st.prevdesc;
    st.prevabove = above + VO;
    st.baseline += st.prevdesc + st.prevabove;
    st.prevdesc = h - st.prevabove;
  }
  d->SetData(st.x + st.FirstIndent + hshift, y, ItemNo, fromNewLine);
  d->SetSize(w, h);
  d->Offs = 0;
  d->Length = 0;
  st.x += w + hshift;
  insert(std::move(d));
  if (li->GetBoolValue(xnbpDrawingChangesFont)) st.LastTextStyle = -1;
  if (li->GetBoolValueEx(xnbpJump, sheet)) {
    if (st.flags.Contains(xnflUseJumps)) {
      TXNJumpInfo j;
      j.XNData = this;
      j.w = w;
      j.h = h;
      j.id = nJmps;
      j.DrawItemNo = st.LastDrawItem - 1;
      j.Cursor = li->GetHypertextCursor(sheet);
      Pointer().Jumps.push_back(j);
    }
    li->FJumpID = nJmps;
    ++nJmps;
  }
  st.IsParaStart = false;
}

// Aligns the line that ends at LastDrawItem - 1. LineWidth is its right limit, with the indent and
// left margin included; parafinished marks a line that ends a paragraph, which is not stretched
// when justified. ExtraSpace is set to 0 first, so no earlier line's value lingers.
void TCustomXNFormattedData::FinishScreenLine(LayoutState& st, int LineWidth, bool parafinished,
                                              int& ExtraSpace, bool& dontdoit) {
  ExtraSpace = 0;
  if (dontdoit) {
    dontdoit = false;
    return;
  }
  const int i = st.LastDrawItem - 1;
  if (i < 0 || GetItem(DrawItems[i].ItemNo)->GetBoolValue(xnbpFullWidth)) return;
  const TXnParaInfo& pi = ParaOf(DrawItems[i].ItemNo);
  int first = i;
  while (first > 0 && !DrawItems[first].FromNewLine) --first;
  int dx = 0;
  const bool justify = pi.Alignment == xnaJustify;
  if (pi.Alignment != xnaLeft && !(justify && parafinished)) {
    // Free room at the right: a limit of 520 and text ending at 460 move the line by 60 when right
    // aligned and by 30 when centred.
    dx = LineWidth - (DrawItems[i].Left + DrawItems[i].Width);
    if (pi.Alignment == xnaCenter) dx = std::max(dx / 2, 0);
  }
  if (pi.LineSpacingType == xnlsSpaceBetween && pi.LineSpacing >= 0) {
    ExtraSpace = DevY(pi.LineSpacing);
  } else if (pi.LineSpacingType == xnlsPercent && pi.LineSpacing > 100) {
    int top = INT_MAX, bottom = INT_MIN;
    for (int j = first; j <= i; ++j) {
      // Items that are not text do not count, so a tall picture does not enlarge the extra space:
      // text from 100 to 120 at 150 percent adds 10.
      if (GetItemStyle(DrawItems[j].ItemNo) < 0) continue;
      top = std::min(top, DrawItems[j].Top);
      bottom = std::max(bottom, DrawItems[j].Top + DrawItems[j].Height);
    }
    if (top != INT_MAX) ExtraSpace = (bottom - top) * (pi.LineSpacing - 100) / 100;
  }
  if (ExtraSpace != 0)
    for (int j = first; j <= i; ++j) DrawItems[j].ExtraSpaceBelow = ExtraSpace;
  if (!(justify && !parafinished)) {
    if (dx != 0)
      for (int j = first; j <= i; ++j) DrawItems[j].Left += dx;
    RearrangeLine(i, st);
    return;
  }
  if (i > first) {
    int SpaceCount = 0;
    // The first piece is left out, as widening its leading space would push the beginning of the
    // line away from the edge.
    for (int j = first + 1; j <= i; ++j) {
      const TXNDrawLineInfo& d = DrawItems[j];
      if (GetItemStyle(d.ItemNo) >= 0 && XNU_IsSpace(GetItemText(d.ItemNo), d.Offs, GetItemOptions(d.ItemNo)))
        ++SpaceCount;
    }
    for (int j = first + 1; j <= i; ++j) {
      TXNDrawLineInfo& d = DrawItems[j];
      if (SpaceCount > 0 && GetItemStyle(d.ItemNo) >= 0 &&
          XNU_IsSpace(GetItemText(d.ItemNo), d.Offs, GetItemOptions(d.ItemNo))) {
        // Dividing the rest by the spaces left spreads the remainder and uses up dx exactly: 10
        // over 3 spaces gives 3, 3 and 4.
        const int f = dx / SpaceCount;
        d.SpaceBefore += f;
        d.Width += f;
        --SpaceCount;
        dx -= f;
      }
      d.Left = DrawItems[j - 1].Left + DrawItems[j - 1].Width;
    }
  }
  RearrangeLine(i, st);
}

void TCustomXNFormattedData::RearrangeLine(int Last, LayoutState&) {
  const int itemNo = DrawItems[Last].ItemNo;
  // Right-to-left lines are put together from the left like the others and mirrored here, once
  // they are aligned.
  if (GetParaBiDiMode(GetItemPara(itemNo)) != xnbdRightToLeft) return;
  int First = Last;
  while (First > 0 && !DrawItems[First].FromNewLine) --First;
  TXNDrawLineInfo& f = DrawItems[First];
  // The first-line indent, or a marker's overhang, was counted on the left; on a line that opens
  // with the start of its item it is taken off there again.
  if (!GetItem(f.ItemNo)->GetSameAsPrev() && f.Offs <= GetOffsBeforeItem(f.ItemNo)) {
    int a;
    if (GetItemStyle(f.ItemNo) == kXnStyleMarker)
      a = DevX(-static_cast<TXNNonTextItemInfo*>(GetItem(f.ItemNo))->GetLeftOverhang());
    else
      a = DevX(ParaOf(f.ItemNo).FirstIndent);
    if (a != 0)
      for (int j = First; j <= Last; ++j) DrawItems[j].Left -= a;
  }
  if (Last == First) return;
  std::vector<int> gaps(Last - First + 1, 0);
  for (int j = First + 1; j <= Last; ++j)
    gaps[j - First] = DrawItems[j].Left - (DrawItems[j - 1].Left + DrawItems[j - 1].Width);
  int curx = DrawItems[First].Left;
  // Places the pieces in reverse: widths 30 and 50 from 10 on put the second at 10 and the first
  // at 60.
  for (int j = Last; j >= First; --j) {
    DrawItems[j].Left = curx;
    curx += gaps[j - First] + DrawItems[j].Width;
  }
}

// --- Partial reformat ------------------------------------------------------------------------

void TCustomXNFormattedData::FormatParas(int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted) {
  const int count = DrawItems.Count();
  // Nothing laid out yet, or a range outside the lines: nothing to widen.
  if (count == 0 || StartDrawItemNo < 0 || EndDrawItemNo >= count || StartDrawItemNo > EndDrawItemNo) {
    Format(false);
    return;
  }
  const int lastItem = GetItemCount() - 1;
  // Goes back to the first piece of an item that does not continue the one before it, so to the
  // start of the paragraph or of a line after a line break. Layout can begin there without knowing
  // the line above.
  int start = StartDrawItemNo;
  while (start > 0 && (GetItem(DrawItems[start].ItemNo)->GetSameAsPrev() ||
                       DrawItems[start - 1].ItemNo == DrawItems[start].ItemNo))
    --start;
  int end = EndDrawItemNo, last;
  // Old item numbers: the draw lines still carry them.
  const int oldLastItem = lastItem - ItemsInserted;
  // After an insert of 2 into 10 items the last item is 11, and the draw lines still call it 9. If
  // the range ends in that item, all remaining lines go with it.
  if (end < count && DrawItems[end].ItemNo != oldLastItem) {
    const int item = DrawItems[end].ItemNo;
    while (end < count && DrawItems[end].ItemNo == item) ++end;
    // The rest of the paragraph is laid out again too, its line-break
    // lines included (an edit above them may have given the paragraph
    // another form, a list item's indent or none), and the document's last
    // item (it may continue the edited line).
    while (end < count && DrawItems[end].ItemNo + ItemsInserted <= lastItem &&
           !IsParaStart(DrawItems[end].ItemNo + ItemsInserted))
      ++end;
    last = end >= count ? count - 1 : end - 1;
  } else {
    last = count - 1;
  }
  FormatParasExact(start, last, ItemsInserted, false);
}

void TCustomXNFormattedData::FormatParaFromLine(int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted) {
  // Does less work than FormatParas in a long paragraph: it looks above the edited line for a
  // place to restart, and hands the job to FormatParas when there is none.
  const int count = DrawItems.Count();
  if (count == 0 || StartDrawItemNo < 0 || EndDrawItemNo >= count || StartDrawItemNo > EndDrawItemNo) {
    FormatParas(StartDrawItemNo, EndDrawItemNo, ItemsInserted);
    return;
  }
  // Items before the edited line keep their numbers: the draw lines there
  // name today's items. The line before the edited one is laid out again
  // too (what went in may pull a word up onto it); a line further up
  // breaks where it did, its next line starting with the same word.
  int line = StartDrawItemNo;
  while (line > 0 && !DrawItems[line].FromNewLine) --line;
  int start = -1;
  // Goes up line by line, starting with the one above. FormatItem lays out whole items, so a
  // restart needs a line whose first piece holds the first character of a text item, with another
  // item ending the line before.
  for (int s = line; s > 0 && start < 0;) {
    int p = s - 1;
    while (p > 0 && !DrawItems[p].FromNewLine) --p;
    s = p;
    const int item = DrawItems[s].ItemNo;
    if (item < 0 || item >= GetItemCount() || !GetItem(item)->GetSameAsPrev()) break;  // the paragraph's start
    if (s > 0 && DrawItems[s - 1].ItemNo != item && GetItemStyle(item) >= 0 && ItemLength(item) > 0 &&
        DrawItems[s].Offs == 1)
      start = s;
  }
  if (start < 0) {
    FormatParas(StartDrawItemNo, EndDrawItemNo, ItemsInserted);
    return;
  }
  const int lastItem = GetItemCount() - 1;
  int end = EndDrawItemNo, last;
  const int oldLastItem = lastItem - ItemsInserted;
  if (DrawItems[end].ItemNo != oldLastItem) {
    const int item = DrawItems[end].ItemNo;
    while (end < count && DrawItems[end].ItemNo == item) ++end;
    while (end < count && DrawItems[end].ItemNo + ItemsInserted <= lastItem &&
           !IsParaStart(DrawItems[end].ItemNo + ItemsInserted))
      ++end;
    last = end >= count ? count - 1 : end - 1;
  } else {
    last = count - 1;
  }
  FormatParasExact(start, last, ItemsInserted, false, true);
}

// Replaces the given draw lines by a new layout and shifts what follows. The range must hold whole
// items, from an item's first piece to an item's last. Lines after the edit still carry old item
// numbers, which ItemsInserted turns into new ones.
void TCustomXNFormattedData::FormatParasExact(int StartDrawItemNo, int EndDrawItemNo,
                                              int ItemsInserted, bool NoCaching, bool MidPara) {
  State.Include(xnstFormatParas);
  Canvas* c = GetCanvas();
  int StartItemNo = DrawItems[StartDrawItemNo].ItemNo;
  int EndItemNo = DrawItems[EndDrawItemNo].ItemNo + ItemsInserted;
  AdjustInItemsRange(StartItemNo);
  AdjustInItemsRange(EndItemNo);
  EndItemNo = std::max(EndItemNo, StartItemNo);
  const int DLC = DrawItems.Count();

  // The range starts below the lowest point of the line above, whose pieces may differ in height;
  // with no line above, it starts at the top margin.
  int PrevParBottom = GetTopMargin();
  if (StartDrawItemNo > 0) {
    int j = StartDrawItemNo - 1;
    for (;; --j) {
      const TXNDrawLineInfo& d = DrawItems[j];
      PrevParBottom = std::max(PrevParBottom, d.Top + d.Height + d.ExtraSpaceBelow);
      if (d.FromNewLine || j == 0) break;
    }
  }
  int NextParTop = -1;
  if (EndDrawItemNo < DLC - 1) {
    NextParTop = INT_MAX;
    for (int j = EndDrawItemNo + 1; j < DLC; ++j) {
      if (j > EndDrawItemNo + 1 && DrawItems[j].FromNewLine) break;
      NextParTop = std::min(NextParTop, DrawItems[j].Top);
    }
  }
  Rect repaint{0, PrevParBottom - GetVOffs() - 10, GetWidth(), 0};

  // A fresh LayoutState has DontFSL set, so the line above the range is not aligned again.
  LayoutState st;
  st.flags = GetFlags();
  st.baseline = PrevParBottom;
  st.LastDrawItem = StartDrawItemNo;
  GetSADForFormatting(*c, sad_);
  sad_.LeftMargin = DevX(GetLeftMargin());
  sad_.RightMargin = DevX(GetRightMargin());

  if (MidPara) {
    // A wrapped line of the paragraph: no paragraph spacing, no first-line
    // indent; the run starts the line as a wrap would start it.
    st.FirstParaItemNo = ParaStartForLayout(StartItemNo);
    st.IsParaStart = false;
  }
  // Marking comes after the item numbers and edges have been read, as the marked slots are empty
  // from here on.
  DrawItems.MarkForDelete(StartDrawItemNo, EndDrawItemNo);
  for (int i = StartItemNo; i <= EndItemNo; ++i) {
    if (IsParaStart(i)) st.FirstParaItemNo = i;
    FormatItem(i, st, *c, NoCaching);
  }
  FinishScreenLine(st, st.LineWidth + st.FirstIndent, true, st.ExtraSpaceBelowLine, st.DontFSL);
  st.baseline += st.ExtraSpaceBelowLine;
  DrawItems.DeleteMarked();

  const bool hasNext = EndItemNo < GetItemCount() - 1;
  // The next paragraph is moved and not laid out, so the spacing before it is counted here.
  if (!hasNext || IsParaStart(EndItemNo + 1)) {
    const TXnParaInfo& pe = ParaOf(EndItemNo);
    st.prevdesc += pe.SpaceAfter;
    if (hasNext && !IsParaMarker(EndItemNo)) st.prevdesc += pe.ParaSpace;
    if (hasNext) st.prevdesc += ParaOf(EndItemNo + 1).SpaceBefore;
  }
  const int NB = st.baseline + st.prevdesc;
  repaint.bottom = NB - GetVOffs() + 10;
  const int newEnd = st.LastDrawItem;  // first draw line after the new ones
  if (ItemsInserted != 0 || DrawItems.Count() != DLC || NB != NextParTop) {
    // If the next line stood at 300 and now belongs at 320, all lines below go down by 20.
    const int dy = NextParTop < 0 ? 0 : NB - NextParTop;
    int ParBottom = NB;
    for (int j = newEnd; j < DrawItems.Count(); ++j) {
      TXNDrawLineInfo& d = DrawItems[j];
      d.Top += dy;
      d.ItemNo += ItemsInserted;
      // The first piece of an item below the range may have a new index, which the item must know
      // for Item2DrawItem.
      if (!ShareItems() && (j == 0 || DrawItems[j - 1].ItemNo != d.ItemNo))
        GetItem(d.ItemNo)->FDrawItemNo = j;
      ParBottom = std::max(ParBottom, d.Top + d.Height);
    }
    if (hasNext) ParBottom += DevY(ParaOf(GetItemCount() - 1).SpaceAfter);
    repaint.bottom = GetHeight();
    if (GetBottomMargin() + ParBottom != DocumentHeight) {
      const int oldV = GetVOffs();
      DocumentHeight = GetBottomMargin() + ParBottom;
      AdjustVScrollUnits();
      // Guards against a second layout started by the new size, as in Format_.
      AlreadyFormatted = true;
      SetDocumentAreaSize(GetAreaWidth(), DocumentHeight, false);
      AlreadyFormatted = false;
      if (oldV != GetVOffs()) repaint = Rect{0, 0, GetWidth(), GetHeight()};
    }
  }
  AdjustChildrenCoords();
  LastItemFormatted = GetItemCount() - 1;
  InvalidateRect(repaint);
  State.Exclude(xnstFormatParas);
  Formatted(StartItemNo, EndItemNo, true);
}

int TCustomXNFormattedData::ParaStartForLayout(int ItemNo) {
  const int first = GetFirstParaItem(ItemNo);
  ParaStartSteps += ItemNo - first;
  return first;
}

// Widens the range to whole paragraphs and by one more paragraph on either side where there is
// one. The walk back stops at the first piece of an item that starts a paragraph; the walk forward
// ends one past the last piece, hence the final - 1.
void TCustomXNFormattedData::GetParaBounds(int DINo1, int DINo2, int& ParaStart, int& ParaEnd) {
  auto back = [&](int d) {
    while (d > 0 && (!IsParaStart(DrawItems[d].ItemNo) || DrawItems[d - 1].ItemNo == DrawItems[d].ItemNo))
      --d;
    return d;
  };
  ParaStart = back(DINo1);
  if (ParaStart > 0) ParaStart = back(ParaStart - 1);
  const int count = DrawItems.Count();
  auto forward = [&](int d) {
    const int item = DrawItems[d].ItemNo;
    while (d < count && DrawItems[d].ItemNo == item) ++d;
    while (d < count && !IsParaStart(DrawItems[d].ItemNo)) ++d;
    return d;
  };
  ParaEnd = forward(DINo2);
  if (ParaEnd < count) ParaEnd = forward(ParaEnd);
  ParaEnd -= 1;
}

// --- Minimum widths ------------------------------------------------------------------------

int TCustomXNFormattedData::CalculateMinDocWidthPlus(const TXNScreenAndDevice* sad, Canvas* c) {
  if (sad && sad->ppixDevice == sad->ppixScreen && sad->ppiyDevice == sad->ppiyScreen) sad = nullptr;
  if (GetItemCount() == 0) return 0;
  int first = 0;
  return CalculateParaSectionsMinWidth(0, GetItemCount() - 1, first, sad, c);
}

int TCustomXNFormattedData::CalculateParaSectionsMinWidth(int StartItemNo, int EndItemNo,
                                                          int& FirstParaItemNo,
                                                          const TXNScreenAndDevice* sad, Canvas* c) {
  if (GetItemCount() == 0) return 0;
  int first = 0, last = 0;
  ExpandToParaSection(StartItemNo, EndItemNo, first, last);
  int w = 0;
  for (int i = first; i <= last; ++i) {
    if (IsParaStart(i)) FirstParaItemNo = i;
    if (IsFromNewLine(i)) {
      ++MinWidthLines;
      w = std::max(w, CalculateParaSectionMinWidth(i, FirstParaItemNo, sad, c));
    }
  }
  return w;
}

int TCustomXNFormattedData::CalculateParaSectionsMinWidthDef(int StartItemNo, int EndItemNo) {
  int first = -1;
  return CalculateParaSectionsMinWidth(StartItemNo, EndItemNo, first, nullptr, nullptr);
}

int TCustomXNFormattedData::MinTextItemWidth(int ItemNo, Canvas& c, const TXNScreenAndDevice*) {
  TXNRStyle& sheet = *GetXNStyle();
  sheet.ApplyStyle(c, GetItemStyle(ItemNo), xnhaDefault, GetParaBiDiMode(GetItemPara(ItemNo)));
  ++MeasureCalls;
  return XNU_TextWidth(GetItemText(ItemNo), c, GetItemOptions(ItemNo));
}

int TCustomXNFormattedData::CalculateParaSectionMinWidth(int StartItemNo, int& FirstParaItemNo,
                                                         const TXNScreenAndDevice* sad, Canvas* c) {
  if (!c) c = GetCanvas();
  int first = 0, last = 0;
  ExpandToParaSection(StartItemNo, StartItemNo, first, last);
  // Text that cannot wrap needs all its items side by side, so their widths add up; otherwise the
  // widest item decides. Items of 40 and 60 with indents of 20 need 120 in the first case and 80
  // in the second.
  if (ParaOf(first).Options.Contains(xnpaoNoWrap)) {
    int w = CalculatePureParaSectionWidth(first, FirstParaItemNo, sad, c);
    for (int i = first; i <= last; ++i) {
      ++MinWidthItems;
      w += GetItemStyle(i) < 0 ? GetItem(i)->GetMinWidth(sad, c, this) : MinTextItemWidth(i, *c, sad);
    }
    return w;
  }
  return CalculateMinItemsWidthPlus(first, last, FirstParaItemNo, sad, c);
}

int TCustomXNFormattedData::CalculateParaSectionMinWidthDef(int StartItemNo) {
  int first = -1;
  return CalculateParaSectionMinWidth(StartItemNo, first, nullptr, nullptr);
}

int TCustomXNFormattedData::CalculatePureParaSectionWidth(int ItemNo, int& FirstParaItemNo,
                                                          const TXNScreenAndDevice* sad, Canvas*) {
  const int w = GetMaxIndent(GetFirstParaSectionItem(ItemNo), FirstParaItemNo);
  return sad ? MulDiv(w, sad->ppixDevice, sad->ppixScreen) : w;
}

// Sums the side indents in screen units, with the first-line indent when it is positive. A
// negative one is ignored, because the other lines still need the full left indent.
int TCustomXNFormattedData::GetMaxIndent(int ItemNo, int& FirstParaItemNo) {
  const TXnParaInfo& pi = ParaOf(ItemNo);
  if (FirstParaItemNo < 0) FirstParaItemNo = GetFirstParaItem(ItemNo);
  if (GetItemStyle(FirstParaItemNo) == kXnStyleMarker) {
    if (const TXNListLevel* level =
            static_cast<TXNMarkerItemInfo*>(GetItem(FirstParaItemNo))->GetLevelInfo(GetXNStyle())) {
      int w = level->LeftIndent;
      if (level->FirstIndent > 0) w += level->FirstIndent;
      w += GetParaBiDiMode(GetItemPara(ItemNo)) == xnbdRightToLeft ? pi.LeftIndent : pi.RightIndent;
      return w;
    }
  }
  int w = pi.LeftIndent + pi.RightIndent;
  if (pi.FirstIndent >= 1 && !GetItem(ItemNo)->GetBoolValue(xnbpFullWidth)) w += pi.FirstIndent;
  return w;
}

int TCustomXNFormattedData::CalculateMinItemsWidthPlus(int StartItemNo, int EndItemNo,
                                                       int& FirstParaItemNo,
                                                       const TXNScreenAndDevice* sad, Canvas* c) {
  if (EndItemNo < StartItemNo) return 0;
  int pw = CalculatePureParaSectionWidth(StartItemNo, FirstParaItemNo, sad, c);
  int w = 0;
  for (int i = StartItemNo; i <= EndItemNo; ++i) {
    if (IsParaStart(i)) FirstParaItemNo = i;
    if (i != StartItemNo && IsFromNewLine(i)) pw = CalculatePureParaSectionWidth(i, FirstParaItemNo, sad, c);
    w = std::max(w, pw + CalculateMinItemWidthPlus_WithoutPSWidth(i, sad, c));
  }
  return w;
}

int TCustomXNFormattedData::CalculateMinItemWidthPlus_WithoutPSWidth(int ItemNo,
                                                                     const TXNScreenAndDevice* sad,
                                                                     Canvas* c) {
  ++MinWidthItems;
  int w = GetItem(ItemNo)->GetMinWidth(sad, c, this);
  // The layout keeps an item beside its marker, so both need room on one line.
  if (GetItem(ItemNo)->GetSameAsPrev() && PrevIsMarker(ItemNo))
    w += GetItem(ItemNo - 1)->GetMinWidth(sad, c, this);
  return w;
}

int TCustomXNFormattedData::CalculateMinItemWidthPlusEx(int ItemNo) {
  int first = -1;
  return CalculateParaSectionMinWidth(ItemNo, first, nullptr, GetCanvas());
}

int TCustomXNFormattedData::CalculateMinItemsWidthPlusEx(int StartItemNo, int EndItemNo) {
  if (EndItemNo < StartItemNo) return 0;
  int FirstParaItemNo = -1;
  int s1a = 0, s1b = 0;
  // The range may begin and end inside a section. The first and last sections are measured over
  // the part that is in the range, unless they may not wrap, and the sections between them whole.
  ExpandToParaSection(StartItemNo, StartItemNo, s1a, s1b);
  Canvas* c = GetCanvas();
  int W;
  if (ParaOf(StartItemNo).Options.Contains(xnpaoNoWrap))
    W = CalculateParaSectionMinWidthDef(StartItemNo);
  else
    W = CalculateMinItemsWidthPlus(StartItemNo, std::min(s1b, EndItemNo), FirstParaItemNo, nullptr, c);
  if (EndItemNo > s1b) {
    int s2a = 0, s2b = 0;
    ExpandToParaSection(EndItemNo, EndItemNo, s2a, s2b);
    int w;
    if (ParaOf(EndItemNo).Options.Contains(xnpaoNoWrap))
      w = CalculateParaSectionMinWidth(EndItemNo, FirstParaItemNo, nullptr, c);
    else
      w = CalculateMinItemsWidthPlus(s2a, EndItemNo, FirstParaItemNo, nullptr, c);
    W = std::max(W, w);
    if (s2a - s1b > 1) W = std::max(W, CalculateParaSectionsMinWidth(s1b + 1, s2a - 1, FirstParaItemNo, nullptr, c));
  }
  return W;
}

// --- Lookups -------------------------------------------------------------------------------

int TCustomXNFormattedData::GetOffsBeforeDrawItem(int DrawItemNo) const {
  // Text offsets run from 1 to the length + 1; other items have 0 before and 1 after.
  return GetItemStyle(DrawItems[DrawItemNo].ItemNo) >= 0 ? 1 : 0;
}

int TCustomXNFormattedData::GetOffsAfterDrawItem(int DrawItemNo) const {
  return GetItemStyle(DrawItems[DrawItemNo].ItemNo) >= 0 ? DrawItems[DrawItemNo].Length + 1 : 1;
}

void TCustomXNFormattedData::GetScreenLineBounds(int DrawItemNo, int& First, int& Last) const {
  First = DrawItemNo;
  while (First > 0 && !DrawItems[First].FromNewLine) --First;
  Last = DrawItemNo + 1;
  while (Last < DrawItems.Count() && !DrawItems[Last].FromNewLine) ++Last;
  --Last;
}

void TCustomXNFormattedData::DrawItem2Item(int DrawItemNo, int DrawItemOffs, int& ItemNo,
                                           int& ItemOffs) const {
  // A number from before a re-layout may name no line, or a line of an item
  // that has gone: no position.
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count() || DrawItems[DrawItemNo].ItemNo < 0 ||
      DrawItems[DrawItemNo].ItemNo >= GetItemCount()) {
    // ItemOffs is left as it was, so callers have to test ItemNo first.
    ItemNo = -1;
    return;
  }
  const TXNDrawLineInfo& d = DrawItems[DrawItemNo];
  ItemNo = d.ItemNo;
  ItemOffs = GetItemStyle(ItemNo) >= 0 ? DrawItemOffs + d.Offs - 1 : DrawItemOffs;
}

void TCustomXNFormattedData::Item2DrawItem(int ItemNo, int ItemOffs, int& DrawItemNo,
                                           int& DrawItemOffs) const {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) {
    DrawItemNo = -1;
    return;
  }
  DrawItemNo = GetItem(ItemNo)->FDrawItemNo;
  // A document that shows another one's items keeps no line numbers in
  // them: search.
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count() || DrawItems[DrawItemNo].ItemNo != ItemNo)
    DrawItemNo = ShareItems() ? FindDrawItemByItem(ItemNo) : -1;
  if (DrawItemNo < 0) return;
  if (GetItemStyle(ItemNo) < 0) {
    DrawItemOffs = ItemOffs - DrawItems[DrawItemNo].Offs;
    return;
  }
  // An offset at a wrap point stays at the end of the upper line.
  while (DrawItemNo + 1 < DrawItems.Count() && DrawItems[DrawItemNo + 1].ItemNo == ItemNo &&
         DrawItems[DrawItemNo].Offs + DrawItems[DrawItemNo].Length < ItemOffs)
    ++DrawItemNo;
  // With a piece at 1 of length 10 and the next at 12, offset 11 stays at the end of the first
  // piece as 11, and 12 becomes offset 1 of the second.
  DrawItemOffs = ItemOffs - DrawItems[DrawItemNo].Offs + 1;
}

void TCustomXNFormattedData::Item2FirstDrawItem(int ItemNo, int& DrawItemNo) const {
  DrawItemNo = ItemNo < 0 || ItemNo >= GetItemCount() ? -1 : GetItem(ItemNo)->FDrawItemNo;
  if (DrawItemNo >= DrawItems.Count()) DrawItemNo = -1;
}

int TCustomXNFormattedData::FindDrawItemByItem(int ItemNo) const {
  if (ItemNo < 0) return -1;
  for (int i = 0; i < DrawItems.Count(); ++i)
    if (DrawItems[i].ItemNo == ItemNo) return i;
  return -1;
}

int TCustomXNFormattedData::GetDrawItemNo(int BoundLine, int Option) const {
  const int count = DrawItems.Count();
  if (count == 0 || DrawItems[0].Top >= BoundLine) return 0;
  if (Option == gdinLastVisible && DrawItems[count - 1].Top < BoundLine) return count - 1;
  // Binary search for the first piece whose top is at or below BoundLine; piece 0 is known to lie
  // above it, so the search starts at 1. With a single piece lo is past the end, which the min
  // further down puts right.
  int lo = 1, hi = count - 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (DrawItems[mid].Top < BoundLine)
      lo = mid + 1;
    else
      hi = mid;
  }
  int mid = lo;
  mid = std::min(mid, count - 1);
  if (Option == gdinFirstVisible) {
    // The piece found starts at or below the bound, so a line above it may still reach into view.
    // The steps back give the last piece of the line two above: with lines opening at 0, 4, 7 and
    // 10, piece 11 leads to 6.
    int d = mid;
    auto lineStart = [&](int k) {
      while (k > 0 && !DrawItems[k].FromNewLine) --k;
      return k;
    };
    d = lineStart(d);
    d = std::max(d - 1, 0);
    d = lineStart(d);
    d = std::max(d - 1, 0);
    return d;
  }
  while (mid < count && DrawItems[mid].Top < BoundLine) ++mid;
  return std::min(mid, count - 1);
}

int TCustomXNFormattedData::GetFirstItemVisible() {
  if (DrawItems.Count() == 0) return -1;
  const int d = std::min(GetDrawItemNo(GetVOffs(), gdinFirstVisible), DrawItems.Count() - 1);
  return DrawItems[d].ItemNo;
}

int TCustomXNFormattedData::GetLastItemVisible() {
  if (DrawItems.Count() == 0) return -1;
  const int d = std::min(GetDrawItemNo(GetVOffs() + GetHeight(), gdinLastVisible), DrawItems.Count() - 1);
  return DrawItems[d].ItemNo;
}

// --- Links and scrolling -----------------------------------------------------------------

void TCustomXNFormattedData::BuildJumpsCoords(int& StartJumpNo, std::vector<TXNJumpInfo>* AJumps) {
  if (!GetXNStyle()) return;
  // Entries are appended to the caller's list or the document's own; what is already there stays.
  // On return StartJumpNo is the next free number.
  std::vector<TXNJumpInfo>& js = AJumps ? *AJumps : Pointer().Jumps;
  const TXNRStyle& sheet = *GetXNStyle();
  nJmps = 0;
  int prevItem = -1;
  for (int i = 0; i < DrawItems.Count(); ++i) {
    const TXNDrawLineInfo& d = DrawItems[i];
    // A table cell asked between a change of its items and its layout
    // may hold lines of items it no longer has.
    if (d.ItemNo < 0 || d.ItemNo >= GetItemCount()) continue;
    const int s = GetItemStyle(d.ItemNo);
    TCustomXNItemInfo* li = GetItem(d.ItemNo);
    int cursor = 0;
    if (s >= 0) {
      if (s >= sheet.TextStyles.Count() || !sheet.TextStyles[s].Jump) continue;
      cursor = sheet.TextStyles[s].JumpCursor;
    } else if (li->GetBoolValueEx(xnbpJump, &sheet)) {
      cursor = li->GetHypertextCursor(&sheet);
    } else {
      // The links inside the item (a table's cells) take the next numbers.
      if (auto* holder = dynamic_cast<TXNMouseItem*>(li)) {
        int next = StartJumpNo + nJmps;
        holder->BuildJumps(d.Left, d.Top, next, js);
        nJmps = next - StartJumpNo;
        prevItem = -1;
      }
      continue;
    }
    // Pieces of one wrapped link share a number: from StartJumpNo 5, a link on two lines has 5
    // twice and the next link 6.
    if (d.ItemNo != prevItem) ++nJmps;
    TXNJumpInfo j;
    j.XNData = this;
    j.l = d.Left;
    j.t = d.Top;
    j.w = d.Width;
    j.h = d.Height;
    j.id = StartJumpNo + nJmps - 1;
    j.DrawItemNo = i;
    j.Cursor = cursor;
    li->FJumpID = j.id;
    js.push_back(j);
    prevItem = d.ItemNo;
  }
  StartJumpNo += nJmps;
}

void TCustomXNFormattedData::AdjustChildrenCoords() {
  if (!HasChildControls()) return;
  for (int i = 0; i < DrawItems.Count(); ++i) {
    const TXNDrawLineInfo& d = DrawItems[i];
    if (GetItemStyle(d.ItemNo) >= 0) continue;
    if (auto* item = dynamic_cast<TXNMouseItem*>(GetItem(d.ItemNo)))
      item->AdjustInserted(d.Left - GetHOffs(), d.Top - GetVOffs(), true);
  }
}

void TCustomXNFormattedData::AdjustJumpsCoords() {
  if (!pointer_) return;
  for (TXNJumpInfo& j : pointer_->Jumps) {
    int ox = 0, oy = 0;
    // A cell laid out again since has other lines: its links are rebuilt
    // with the next change.
    if (j.DrawItemNo < 0 || j.DrawItemNo >= j.XNData->DrawItems.Count()) continue;
    // The list can hold links of cells as well, so the origin of each link's own document is
    // added.
    j.XNData->GetOriginEx(ox, oy);
    const TXNDrawLineInfo& d = j.XNData->DrawItems[j.DrawItemNo];
    j.l = d.Left + ox;
    j.t = d.Top + oy;
  }
}

void TCustomXNFormattedData::ShowRectangle(int Left, int Top, int Width, int Height) {
  // Puts the left edge a quarter of the window in: 900 in a window of 400 scrolls to 800.
  if (Left < GetHOffs() || Left + Width > GetHOffs() + GetWidth()) HScrollTo(Left - GetWidth() / 4);
  const int Bottom = Top + Height;
  const int v = GetVOffs(), step = GetVSmallStep();
  // Taller than the window with its top in view: leave it where it is.
  if (Height > GetHeight() - 2 * step && Top >= v + step && Top < v + GetHeight()) return;
  // Scrolls just far enough to leave one step below: a bottom at 500, a window of 300 and a step
  // of 10 lead to 210.
  if (Bottom > v + GetHeight())
    ScrollTo(Bottom + step - GetHeight(), true);
  else if (Top < v)
    ScrollTo(Top, true);
}

// --- Sub-documents ----------------------------------------------------------------------------

TXNItemFormattedData::TXNItemFormattedData(TXNDataList* AList) : FList(AList) {}

// A document held by no list (a table cell kept by an undo record) has no
// parent.
TCustomXNData* TXNItemFormattedData::GetParentData() const { return FList ? FList->GetParentXNData() : nullptr; }
TCustomXNData* TXNItemFormattedData::GetAbsoluteParentData() const {
  return FList ? FList->GetParentXNData() : nullptr;
}
void TCustomXNFormattedData::FocusParentControl() {
  TCustomXNData* root = GetRootData();
  if (root == this) return;
  if (auto* f = dynamic_cast<TCustomXNFormattedData*>(root)) f->FocusParentControl();
}

// Climbs through nested documents one parent at a time; a document without a parent is its own
// root.
TCustomXNData* TXNItemFormattedData::GetRootData() {
  TCustomXNData* p = GetParentData();
  return p ? p->GetRootData() : this;
}
TCustomXNData* TXNItemFormattedData::GetAbsoluteRootData() {
  TCustomXNData* p = GetAbsoluteParentData();
  return p ? p->GetAbsoluteRootData() : this;
}
TXNFlags TXNItemFormattedData::GetFlags() const { return FList ? FList->Flags : TXNFlags{xnflTrim, xnflMouseXYAlwaysCorrect}; }
void TXNItemFormattedData::SetFlags(TXNFlags) {
  throw EXnVellumError("This method is not supported for TXNItemFormattedData");
}

void TXNItemFormattedData::ShowRectangle(int Left, int Top, int Width, int Height) {
  // Scrolling is left to the root, so the rectangle is moved into its coordinates; a document held
  // by no list is its own root and does nothing.
  auto* root = dynamic_cast<TCustomXNFormattedData*>(GetRootData());
  if (!root || root == this) return;
  int ox = 0, oy = 0;
  GetOriginEx(ox, oy);
  root->ShowRectangle(Left + ox, Top + oy, Width, Height);
}

}  // namespace lumen
