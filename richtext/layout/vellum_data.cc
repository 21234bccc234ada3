/*
 * Holds the document data of a view: it paints it, moves the keyboard focus between items, keeps
 * the scroll position, and loads, saves and refreshes the text with its layout record. The focus
 * is kept twice: FocusedItemNo is the item in this document, and the TopLevelFocused pair names
 * the data and item that really have it, possibly in nested data. Vertical scrolling counts in
 * units of FSmallStep pixels, horizontal scrolling in pixels. Loading does not format, so
 * FormatView has to follow.
 */
#include "richtext/layout/vellum_data.h"

#include <algorithm>
#include <exception>

#include "richtext/model/style_sheet.h"

namespace lumen {

namespace {

// Loaded in place of an empty text: a version, no background, 5-pixel
// margins.
constexpr const char* kEmptyDocument =
    "<data><vers 1=\"v1.0\" 2=\"2\"></vers>\r\n"
    "<back 1=\"0\" 2=\"0\" 3=\"536870911\"></back>\r\n"
    "<layout 1=\"5\" 2=\"5\" 3=\"5\" 4=\"5\" 5=\"0\" 6=\"0\" 7=\"0\"></layout>\r\n"
    "</data>";

}  // namespace

// An exception while painting does not leave this method: the catch restores the canvas state
// saved before PaintTo, and the message is drawn in red over whatever was already painted. The
// focus rectangle is drawn last in both cases, so that the content cannot cover it.
void TXNControlData::PaintBuffered(Canvas& c, const Rect& Clip, const TXNBackground& Background,
                                   TColor BackColor) {
  Background.Draw(c, Clip, GetHOffs(), GetVOffs(), GetWidth(), GetHeight(), BackColor);
  std::string failure;
  try {
    c.Save();
    PaintTo(c, Clip);
    c.Restore();
  } catch (const std::exception& e) {
    c.Restore();
    failure = e.what();
  }
  if (failure.empty()) {
    DrawFocusedRect(c, Clip);
    return;
  }
  FontDesc f;
  f.face = "Arial";
  f.size = 10;
  f.color = clRed;
  c.SetFont(f);
  c.SetBrush(Brush{clWhite, BrushStyle::kSolid});
  c.TextOut(0, 0, "Error:" + failure);
  DrawFocusedRect(c, Clip);
}

// A wrapped item has several consecutive draw lines, and each gets its own rectangle, in view
// coordinates and 1 px larger on every side: a line at x 20 with width 30 gives 19 to 51. The list
// is empty when there is no focus, when the index is past the items, or when the style does not
// ask for this kind of mark.
std::vector<Rect> TXNControlData::FocusRects() {
  std::vector<Rect> rects;
  auto* top = dynamic_cast<TCustomXNFormattedData*>(TopLevelFocusedXNData);
  if (TopLevelFocusedItemNo < 0 || !top || TopLevelFocusedItemNo >= top->GetItemCount()) return rects;
  if (!top->GetItem(TopLevelFocusedItemNo)->GetBoolValueEx(xnbpXORFocus, GetXNStyle())) return rects;
  int ox = 0, oy = 0;
  top->GetOriginEx(ox, oy);
  int d = -1;
  top->Item2FirstDrawItem(TopLevelFocusedItemNo, d);
  for (; d >= 0 && d < top->DrawItems.Count() && top->DrawItems[d].ItemNo == TopLevelFocusedItemNo;
       ++d) {
    const TXNDrawLineInfo& dl = top->DrawItems[d];
    rects.push_back(Rect::FromSize(ox + dl.Left - GetHOffs() - 1, oy + dl.Top - GetVOffs() - 1,
                                   dl.Width + 2, dl.Height + 2));
  }
  return rects;
}

void TXNControlData::DrawFocusedRect(Canvas& c, const Rect& Clip) {
  const std::vector<Rect> rects = FocusRects();
  if (rects.empty()) return;
  c.SetFontColor(clBlack);
  c.SetBrush(Brush{c.GetBrush().color, BrushStyle::kSolid});
  for (const Rect& r : rects)
    c.DrawFocusRect(Rect{r.left - Clip.left, r.top - Clip.top, r.right - Clip.left,
                         r.bottom - Clip.top});
}

// The window paints the rectangle with the rest, so taking it off or
// putting it on is a repaint of where it stands.
static void RepaintFocus(TXNControlData& d) {
  // Works from the current focus fields, so it must run once before they change, for the old
  // place, and once after, for the new one.
  for (const Rect& r : d.FocusRects()) d.InvalidateRect(Rect{r.left, r.top, r.right + 1, r.bottom + 1});
}

// Stay means an item has the focus or the key was swallowed. When no next item exists, the answer
// depends on the start: LeaveViewOrWrap if an item had the focus, FocusView if none had and the
// focus did not come from the view itself, and LeaveView otherwise.
TXNTabResult TXNControlData::DoTabNavigation(bool Shift, TXNTabFrom PrevCtrl) {
  if (State.Contains(xnstDoNotTab)) {
    State.Exclude(xnstDoNotTab);
    return TXNTabResult::Stay;
  }
  if (FocusedItemNo != -1 && PrevCtrl == TXNTabFrom::Nowhere) return TXNTabResult::Stay;
  const bool had = FocusedItemNo != -1;
  RepaintFocus(*this);
  const int next =
      GetNextFocusedItem(FocusedItemNo, !Shift, TopLevelFocusedXNData, TopLevelFocusedItemNo);
  if (next == -1) {
    TopLevelFocusedXNData = nullptr;
    TopLevelFocusedItemNo = -1;
  }
  if (PrevCtrl != TXNTabFrom::View && next == -1 && !had) return TXNTabResult::FocusView;
  FocusedItemNo = next;
  auto* top = dynamic_cast<TCustomXNFormattedData*>(TopLevelFocusedXNData);
  if (TopLevelFocusedItemNo != -1 && top) {
    top->GetItem(TopLevelFocusedItemNo)->Focusing();
    RepaintFocus(*this);
    int d = -1;
    top->Item2FirstDrawItem(TopLevelFocusedItemNo, d);
    // An item may have no draw line, for example before formatting; then there is nothing to
    // scroll to.
    if (d >= 0 && d < top->DrawItems.Count()) {
      const TXNDrawLineInfo& dl = top->DrawItems[d];
      top->ShowRectangle(dl.Left, dl.Top, dl.Width, dl.Height);
    }
  }
  if (next != -1) return TXNTabResult::Stay;
  return had ? TXNTabResult::LeaveViewOrWrap : TXNTabResult::LeaveView;
}

void TXNControlData::ExecuteFocused() {
  if (TopLevelFocusedXNData && TopLevelFocusedItemNo >= 0 &&
      TopLevelFocusedItemNo < TopLevelFocusedXNData->GetItemCount())
    TopLevelFocusedXNData->GetItem(TopLevelFocusedItemNo)->Execute(this);
}

void TXNControlData::AdjustFocus(int NewFocusedItemNo, TCustomXNData* TopLevelXNData,
                                 int TopLevelItemNo) {
  TCustomXNFormattedData::AdjustFocus(NewFocusedItemNo, TopLevelXNData, TopLevelItemNo);
  TopLevelFocusedItemNo = TopLevelItemNo;
  TopLevelFocusedXNData = TopLevelXNData;
}

// A call made while a deselection is under way returns at once, so the focus is not cleared twice.
// The repaint is asked for before the index is reset, since the index tells whether a mark is on
// screen.
void TXNControlData::Deselect(bool MakeEvent) {
  if (State.Contains(xnstDeselecting)) return;
  ClearFocus();
  if (TopLevelFocusedItemNo != -1) Invalidate();
  TopLevelFocusedItemNo = -1;
  TopLevelFocusedXNData = nullptr;
  TCustomXNFormattedData::Deselect(MakeEvent);
}

// The focused data is held by plain pointer and may be nested in an item, so it is let go before
// the base class clears its state.
void TXNControlData::ClearTemporal() {
  if (DrawItems.Count() > 0) {
    ClearFocus();
    TopLevelFocusedItemNo = -1;
    TopLevelFocusedXNData = nullptr;
  }
  TCustomXNFormattedData::ClearTemporal();
}

TVellumXNData::TVellumXNData(TXNViewWindow* Window, TXNRStyle* Style)
    : TXNControlData(Style), window_(Window) {}

TColor TVellumXNData::GetColor() {
  if (Color != clNone) return Color;
  return GetXNStyle() ? GetXNStyle()->Color : clWindow;
}

// Keeps the document height within kMaxVUnits scroll units by enlarging the step, and returns to
// the default step once that is enough. The division rounds down, so one more pixel may be needed:
// were the limit 30000, a height of 100000 would give step 3 and 33333 units, and step 4 brings it
// to 25000.
void TVellumXNData::AdjustVScrollUnits() {
  const int H = DocumentHeight;
  if (H / FSmallStep > kMaxVUnits) {
    int step = H / kMaxVUnits;
    if (H / step > kMaxVUnits) ++step;
    SetVSmallStep(step);
  } else if (FSmallStep > kDefSmallStep && H / kDefSmallStep <= kMaxVUnits) {
    SetVSmallStep(kDefSmallStep);
  }
}

void TVellumXNData::SetVSmallStep(int Value) {
  if (Value <= 0 || DocumentHeight / Value > kMaxVUnits) return;
  FSmallStep = Value;
}

// Rounds up, so that a last partial unit can be reached: with step 10, a height of 101 gives 11
// units.
void TVellumXNData::SetDocumentAreaSize(int Width, int Height, bool UpdateH) {
  UpdateScrollBars(Width, (Height + FSmallStep - 1) / FSmallStep, UpdateH);
}

void TVellumXNData::UpdateScrollBars(int XS, int YS, bool UpdateH) {
  if (UpdateH) {
    XSize = XS;
    HPos = std::clamp(HPos, 0, std::max(0, XSize - GetWidth()));
  }
  YSize = YS;
  // Rounds down, so the last position still shows the end. With step 10, a view of 45 px has a
  // page of 4, and 11 units allow position 7, which shows 70 to 115.
  FVScrollPage = GetHeight() / FSmallStep;
  VPos = std::clamp(VPos, 0, std::max(0, YSize - FVScrollPage));
  if (window_) window_->ScrollBarsChanged();
}

// Clamps to the last page and does nothing when the position stays the same, so OnVScrolled is
// raised only for real changes. Child coordinates are moved before the repaint is requested. With
// Redraw false the repaint is left to the caller.
void TVellumXNData::SetVPos(int Units, bool Redraw) {
  const int p = std::clamp(Units, 0, std::max(0, YSize - FVScrollPage));
  if (p == VPos) return;
  VPos = p;
  AdjustChildrenCoords();
  if (window_) {
    window_->ScrollBarsChanged();
    if (Redraw) window_->Invalidate();
  }
  if (OnVScrolled) OnVScrolled();
}

void TVellumXNData::SetHPos(int Pixels) {
  const int p = std::clamp(Pixels, 0, std::max(0, XSize - GetWidth()));
  if (p == HPos) return;
  HPos = p;
  AdjustChildrenCoords();
  if (window_) {
    window_->ScrollBarsChanged();
    window_->Invalidate();
  }
  if (OnHScrolled) OnHScrolled();
}

void TVellumXNData::FormatView() {
  XSize = GetWidth();
  // The items keep the sizes they take on the screen (a list marker's
  // descent is read from it while the line is placed).
  Format_(false, true, false, 0, GetCanvas(), false, false);
  if (GetOptions().Contains(xnoFormatInvalidate)) Invalidate();
}

bool TVellumXNData::LoadXNFFromString(std::string_view Str, int CssTabId, int DbId,
                                      bool TableTechBorder) {
  return LoadWithLayout(Str, CssTabId, DbId, TableTechBorder, TXNLayoutInfo());
}

// Values are settled in this order: the text's own record, then the owner's Layout as OnLayout
// left it, and that only if Loaded is set; otherwise the margins in force stay. With an owner's
// margin of 20, a text that says 5 gets 5, and a text without a record gets 20. Colour and layout
// are taken over whatever the result of the load.
bool TVellumXNData::LoadWithLayout(std::string_view Str, int CssTabId, int DbId, bool TableTechBorder,
                                   TXNLayoutInfo Layout) {
  TColor color = Color;
  if (OnLayout) OnLayout(Layout, xndsmLoadFromBase);
  // What the text's own layout record says goes over the owner's record; a
  // margin left at -1 shows that the text has none.
  TXNLayoutInfo read = Layout;
  read.LeftMargin = -1;
  FFirstIteration = true;
  FbProtect = false;
  const bool ok = TCustomXNData::LoadXNFFromString(Str.empty() ? std::string_view(kEmptyDocument) : Str,
                                                   color, &Background, &read, CssTabId, DbId,
                                                   TableTechBorder ? 1 : 0);
  if (read.LeftMargin >= 0) {
    ApplyLayoutInfo(read);
  } else {
    // No record in the text: the owner's values stand for the document's.
    read = Layout;
    if (Layout.Loaded) ApplyLayoutInfo(Layout);
  }
  DocumentLayout = read;
  // This mark comes from the caller and not from the text, which is why RefreshFromCache passes it
  // along.
  DocumentLayout.IsTextTemplate = Layout.IsTextTemplate;
  Color = color;
  return ok;
}

TXNLayoutInfo TVellumXNData::CreateLayoutInfo() const {
  // What the last load said of the document (template, form), with the
  // view's own values over it.
  TXNLayoutInfo layout = DocumentLayout;
  layout.Loaded = false;
  layout.LeftMargin = LeftMargin;
  layout.RightMargin = RightMargin;
  layout.TopMargin = TopMargin;
  layout.BottomMargin = BottomMargin;
  layout.MinTextWidth = MinTextWidth;
  layout.MaxTextWidth = MaxTextWidth;
  layout.BiDiMode = BiDiMode;
  return layout;
}

void TVellumXNData::ApplyLayoutInfo(const TXNLayoutInfo& Layout) {
  LeftMargin = Layout.LeftMargin;
  RightMargin = Layout.RightMargin;
  TopMargin = Layout.TopMargin;
  BottomMargin = Layout.BottomMargin;
  MinTextWidth = Layout.MinTextWidth;
  MaxTextWidth = Layout.MaxTextWidth;
  BiDiMode = Layout.BiDiMode;
}

void TVellumXNData::ResetLayoutInfo() {
  TXNLayoutInfo own;
  own.LeftMargin = own.RightMargin = own.TopMargin = own.BottomMargin = kDefaultMargin;
  ApplyLayoutInfo(own);
}

// OnLayout gets a temporary record, so what a handler changes goes into the text and not into the
// view's own margins.
bool TVellumXNData::SaveXNFToStream(std::string& Stream) {
  TXNLayoutInfo layout = CreateLayoutInfo();
  if (OnLayout) OnLayout(layout, xndsmSaveToBase);
  return TCustomXNData::SaveXNFToStream(Stream, Color, &Background, &layout, false);
}

// Writes the document to text and reads it back, then scrolls to the item that was first visible.
// The item number is taken before the load, because the load replaces the items.
void TVellumXNData::RefreshFromCache(int CssTabId, int DbId, bool PostFormat, bool TableTechBorder) {
  // Taken out and put back, so that a refresh started while this one loads
  // cannot write into the text being read.
  std::string text = std::move(refresh_text_);
  text.clear();
  // A document that cannot be written (its template could not be read) is
  // left as it is rather than replaced by an empty one.
  if (!SaveXNFToStream(text) && GetItemCount() > 0) {
    refresh_text_ = std::move(text);
    return;
  }
  const int first = GetFirstItemVisible();
  TXNLayoutInfo layout;
  layout.IsTextTemplate = DocumentLayout.IsTextTemplate;
  LoadWithLayout(text, CssTabId, DbId, TableTechBorder, layout);
  if (PostFormat) FormatView();
  int left = 0, top = 0;
  // The reload may give fewer items, so the number is checked again, and there is no scrolling
  // when the item has no coordinates.
  if (first >= 0 && first < GetItemCount() && GetItemCoords(first, left, top)) ScrollTo(top, true);
  FDataSaveMode = xndsmRefresh;
  refresh_text_ = std::move(text);
}

}  // namespace lumen
