// How items that are not text size, paint and print themselves: the base
// hooks, the bullet and the horizontal rule. The web objects and the list
// marker have theirs beside their classes.

#include <algorithm>
#include <memory>

#include "richtext/model/item_info.h"
#include "richtext/model/stored_limits.h"
#include "richtext/model/xn_data.h"

namespace lumen {

namespace {

// The rule's own colour, or the colour of text style 0.
TColor RuleColor(const TXNBreakItemInfo& Rule, const TXNRStyle& Style) {
  if (Rule.FColor != clNone) return Rule.FColor;
  // Text style 0 is read only when the list holds at least one style; with an empty list the
  // sheet's default text style supplies the colour instead.
  return Style.TextStyles.Count() > 0 ? Style.TextStyles.GetItem(0).Color : Style.DefaultTextStyle.Color;
}

// Selection has two colours: one while the control has the focus, the other while it has not. The
// bullet passes the result straight to its blend.
TColor SelectionColor(TXNItemDrawStates State, const TXNRStyle& Style) {
  return State.Contains(xnidsControlFocused) ? Style.SelColor : Style.InactiveSelColor;
}

}  // namespace

// --- The base: sizes nothing, draws nothing ----------------------------------------------

void TCustomXNItemInfo::OnDocWidthChange(int, TXNDrawLineInfo&, bool, Canvas&, TCustomXNData*,
                                         const TXNScreenAndDevice*, int& HShift, bool) {
  // Written even though nothing is sized here, so that the caller does not shift the line by a
  // leftover value.
  HShift = 0;
}

void TCustomXNItemInfo::PaintFullWidth(int, int, int, Canvas&, TXNItemDrawStates, const TXNRStyle&, const Rect&,
                                       const TXNDrawLineInfo*) const {}

void TCustomXNItemInfo::Paint(int, int, Canvas&, TXNItemDrawStates, const TXNRStyle&,
                              const TXNDrawLineInfo*) const {}

bool TCustomXNItemInfo::PrintToBitmap(CanvasImage&, Canvas&, bool, const TXNRStyle&, const TXNDrawLineInfo*,
                                      int) const {
  return false;
}

void TCustomXNItemInfo::Print(Canvas&, int, int, int, bool, bool, const TXNScreenAndDevice&, const TXNRStyle&,
                              const TXNDrawLineInfo*, int) const {}

int TCustomXNItemInfo::GetHypertextCursor(const TXNRStyle* Style) const {
  // Without a sheet there is no configured jump cursor, so the hand cursor stands in.
  return Style ? Style->JumpCursor : kCrHandPoint;
}

// --- TXNBulletItemInfo ------------------------------------------------------------------

bool TXNBulletItemInfo::GetBoolValue(TXNItemBoolProperty Prop) const {
  // Everything below that measures or draws tests the list for null as well, so an item without
  // one has an image size of 0 by 0 and paints nothing.
  if (Prop == xnbpValid) return FImageList != nullptr;
  if (Prop == xnbpDisplayActiveState) return true;
  return TXNRectItemInfo::GetBoolValue(Prop);
}

int TXNBulletItemInfo::GetImageWidth(const TXNRStyle*) const { return FImageList ? FImageList->Width() : 0; }
int TXNBulletItemInfo::GetImageHeight(const TXNRStyle*) const { return FImageList ? FImageList->Height() : 0; }
// The 2 is the one-pixel margin on both sides and must agree with the +1 offsets and the hover
// frame in Paint: a 16-pixel image gives 18.
int TXNBulletItemInfo::GetWidth() const { return GetImageWidth(nullptr) + 2; }
int TXNBulletItemInfo::GetHeight() const { return GetImageHeight(nullptr) + 2; }

int TXNBulletItemInfo::GetMinWidth(const TXNScreenAndDevice* Sad, Canvas*, TCustomXNData*) const {
  const int w = GetWidth();
  // Only the horizontal resolutions matter for a width: 18 pixels from a 96 ppi screen to a 192
  // ppi device become 36.
  return Sad ? MulDiv(w, Sad->ppixDevice, Sad->ppixScreen) : w;
}

void TXNBulletItemInfo::Paint(int X, int Y, Canvas& canvas, TXNItemDrawStates State, const TXNRStyle& Style,
                              const TXNDrawLineInfo*) const {
  if (!FImageList) return;
  // GetImageIndex is virtual, so a subclass can show another image under the mouse; here both
  // states give FImageIndex.
  const int index = GetImageIndex(State.Contains(xnidsHover));
  if (State.Contains(xnidsSelected))
    FImageList->DrawBlended(canvas, X + 1, Y + 1, index, SelectionColor(State, Style));
  else
    FImageList->Draw(canvas, X + 1, Y + 1, index);
  // The frame comes after the image and runs along the outer edge of the margin. The clear brush
  // keeps its inside from covering the image, and Save and Restore keep the pen and brush from
  // reaching whatever is drawn next.
  if (State.Contains(xnidsHover) && Style.HoverColor != clNone) {
    canvas.Save();
    canvas.SetPen(Pen{Style.HoverColor, 1, PenStyle::kSolid});
    canvas.SetBrush(Brush{Style.HoverColor, BrushStyle::kClear});
    canvas.Rectangle(Rect{X, Y, X + FImageList->Width() + 2, Y + FImageList->Height() + 2});
    canvas.Restore();
  }
}

bool TXNBulletItemInfo::PrintToBitmap(CanvasImage& Bitmap, Canvas& Surface, bool, const TXNRStyle&,
                                      const TXNDrawLineInfo*, int) const {
  if (!FImageList) return false;
  // The drawing goes to a separate surface of the same size, so the backdrop in Bitmap has to be
  // copied over first or it would be lost when Bitmap is replaced by the result.
  std::unique_ptr<Canvas> c = Surface.NewImageCanvas(Bitmap.Width(), Bitmap.Height());
  if (!Bitmap.IsNull()) c->DrawImage(0, 0, Bitmap);
  FImageList->Draw(*c, 0, 1, GetImageIndex(false));
  Bitmap = c->Image();
  return true;
}

// --- TXNBreakItemInfo -------------------------------------------------------------------

void TXNBreakItemInfo::PaintFullWidth(int Left, int Right, int Y, Canvas& canvas, TXNItemDrawStates State,
                                      const TXNRStyle& Style, const Rect&, const TXNDrawLineInfo*) const {
  // Five pixels stay free at either end; a line from 0 to 300 leaves 290 for the rule.
  int w = Right - Left - 10;
  if (FLWMeasure == xnhtmlmAbsolute) {
    // Never wider than the room there is.
    if (FLineWidth > 0 && FLineWidth < w) w = FLineWidth;
  } else {
    // Drawn clamped; the stored width is the user's and is left alone. An
    // unset width is the whole line.
    // Scaled before dividing: dividing first rounds the length down to
    // whole hundreds of pixels (a full rule 200 pixels long in 290).
    const int percent = FLineWidth < 0 ? 100 : std::min(FLineWidth, 100);
    // The default measure comes through here too. With 290 pixels of room, a width of 50 gives
    // 145, and -1 gives the full 290.
    w = w * percent / 100;
  }
  int start = 0;
  switch (FRuleHAlign) {
    case xnhaLeft:
      start = Left + 5;
      break;
    case xnhaRight:
      start = Right - 5 - w;
      break;
    case xnhaDefault:
    case xnhaCenter:
      // Default alignment centres. Between 0 and 300 a 145-pixel rule starts at 150 - 72 = 78 and
      // ends at 223.
      start = (Left + Right) / 2 - w / 2;
      break;
  }
  const int end = start + w;
  const TColor color = RuleColor(*this, Style);
  // An unset or zero thickness is drawn as 2; Print uses the same fallback, so both start from one
  // value.
  const int h = FLineHeight <= 0 ? 2 : XnClampSize(FLineHeight);
  const int top = Y + 5;
  canvas.Save();
  // Without shading the rule is one stroke whose pen is as thick as the rule; otherwise it is a
  // hollow one-pixel outline, h high, with two short strokes from its top-left corner.
  if (FNoShade) {
    canvas.SetPen(Pen{color, h, PenStyle::kSolid});
    canvas.MoveTo(start, top);
    canvas.LineTo(end, top);
  } else {
    canvas.SetPen(Pen{color, 1, PenStyle::kSolid});
    canvas.SetBrush(Brush{color, BrushStyle::kClear});
    canvas.Rectangle(Rect{start, top, end, top + h});
    canvas.MoveTo(start + 1, Y + 6);
    canvas.LineTo(end, top);
    canvas.MoveTo(start + 1, Y + 6);
    canvas.LineTo(start, Y + h + 4);
  }
  if (State.Contains(xnidsSelected)) {
    const TColor sel = State.Contains(xnidsControlFocused) ? Style.SelColor : Style.InactiveSelColor;
    // A sheet may have no selection colour, in which case a selected rule gets no frame.
    if (sel != clNone) {
      canvas.SetPen(Pen{sel, 1, PenStyle::kSolid});
      canvas.SetBrush(Brush{sel, BrushStyle::kClear});
      canvas.Rectangle(Rect{start - 1, Y + 6, end + 1, Y + h + 6});
    }
  }
  canvas.Restore();
}


void TXNBreakItemInfo::Print(Canvas& canvas, int X, int Y, int X2, bool, bool, const TXNScreenAndDevice& Sad,
                             const TXNRStyle& Style, const TXNDrawLineInfo*, int) const {
  const int h = FLineHeight <= 0 ? 2 : XnClampSize(FLineHeight);
  // Horizontal and vertical distances are scaled separately because a printer's two resolutions
  // can differ.
  const int dx = MulDiv(5, Sad.ppixDevice, Sad.ppixScreen);
  const int top = Y + MulDiv(5, Sad.ppiyDevice, Sad.ppiyScreen);
  canvas.Save();
  // The floor of 1 keeps a thin rule from being scaled to a thickness of 0 on a device coarser
  // than the screen.
  canvas.SetPen(Pen{RuleColor(*this, Style), std::max(1, MulDiv(h, Sad.ppiyDevice, Sad.ppiyScreen)),
                    PenStyle::kSolid});
  canvas.MoveTo(X + dx, top);
  canvas.LineTo(X2 - dx, top);
  canvas.Restore();
}

}  // namespace lumen
