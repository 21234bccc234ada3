/*
 * Paints paragraph borders and backgrounds, and copies, compares and searches paragraph styles. A
 * border is drawn either in screen pixels or scaled to a device; both ways inflate the rectangle
 * by the offsets and then meet in DoDraw, which takes only finished pixel values. Style equality
 * is decided in TXnParaInfo::IsEqual, whose result array is indexed by TXNParaInfoProperty, so its
 * order must match that enum. FindSuchStyle turns its mask of wanted properties into the ignore
 * set that IsEqual expects.
 */
#include "richtext/model/para_style.h"

#include "foundation/text_helpers.h"
#include "richtext/model/css_convert.h"

namespace lumen {

// An ignored side counts as equal, so with all four flags set any two values match.
bool TXNBooleanRect::IsEqualEx(const TXNBooleanRect& O, bool IgnoreLeft, bool IgnoreTop,
                               bool IgnoreRight, bool IgnoreBottom) const {
  return (IgnoreLeft || Left == O.Left) && (IgnoreTop || Top == O.Top) &&
         (IgnoreRight || Right == O.Right) && (IgnoreBottom || Bottom == O.Bottom);
}

void TXNRect::InflateRect(Rect& R) const {
  R.left -= Left;
  R.top -= Top;
  R.right += Right;
  R.bottom += Bottom;
}

// Only the offsets are scaled here, so R must already be in device pixels. An offset of 8 with 96
// screen and 600 device pixels per inch adds 8 * 600 / 96 = 50.
void TXNRect::InflateRectSaD(Rect& R, const TXNScreenAndDevice& Sad) const {
  R.left -= MulDiv(Left, Sad.ppixDevice, Sad.ppixScreen);
  R.top -= MulDiv(Top, Sad.ppiyDevice, Sad.ppiyScreen);
  R.right += MulDiv(Right, Sad.ppixDevice, Sad.ppixScreen);
  R.bottom += MulDiv(Bottom, Sad.ppiyDevice, Sad.ppiyScreen);
}

bool TXNRect::IsEqualEx(const TXNRect& O, bool IgnoreLeft, bool IgnoreTop, bool IgnoreRight,
                        bool IgnoreBottom) const {
  return (IgnoreLeft || Left == O.Left) && (IgnoreTop || Top == O.Top) &&
         (IgnoreRight || Right == O.Right) && (IgnoreBottom || Bottom == O.Bottom);
}

void TXNBorder::Draw(Rect R, Canvas& canvas) const {
  if (Style == xnbNone) return;
  BorderOffsets.InflateRect(R);
  DoDraw(R, canvas, 1, InternalWidth, Width);
}

void TXNBorder::DrawSaD(Rect R, Canvas& canvas, const TXNScreenAndDevice& Sad) const {
  if (Style == xnbNone) return;
  // R arrives in screen pixels and has to be scaled before the offsets are added, because
  // InflateRectSaD scales the offsets itself.
  R = {MulDiv(R.left, Sad.ppixDevice, Sad.ppixScreen), MulDiv(R.top, Sad.ppiyDevice, Sad.ppiyScreen),
       MulDiv(R.right, Sad.ppixDevice, Sad.ppixScreen),
       MulDiv(R.bottom, Sad.ppiyDevice, Sad.ppiyScreen)};
  BorderOffsets.InflateRectSaD(R, Sad);
  // One density serves the pen width and the gap on all four sides, so upright and level lines
  // stay equally thick even where the device densities differ.
  auto vertical = [&](int v) { return MulDiv(v, Sad.ppiyDevice, Sad.ppiyScreen); };
  DoDraw(R, canvas, vertical(1), vertical(InternalWidth), vertical(Width));
}

// Draws one rectangle per line, from the innermost outwards. R is a copy, so growing it between
// passes does not reach the caller.
void TXNBorder::DoDraw(Rect R, Canvas& canvas, int OnePixel, int Gap, int LineWidth) const {
  const int lines = Style == xnbDouble || Style == xnbThickInside || Style == xnbThickOutside ? 2
                    : Style == xnbTriple                                                    ? 3
                                                                                            : 1;
  // Each side is drawn there and back so that both of its ends are painted.
  auto side = [&](int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    canvas.LineTo(x1, y1);
  };
  for (int n = lines; n >= 1; --n) {
    // The count runs down, so n == 1 is the outermost line and, for the two-line thick styles, n
    // == 2 is the innermost.
    const bool thick = (n == 1 && Style == xnbThickOutside) || (n == 2 && Style == xnbThickInside);
    canvas.SetPen(Pen{Color, thick ? 2 * LineWidth : LineWidth, PenStyle::kSolid});
    if (VisibleBorders.Top) side(R.left, R.top, R.right, R.top);
    if (VisibleBorders.Right) side(R.right, R.top, R.right, R.bottom);
    if (VisibleBorders.Bottom) side(R.right, R.bottom, R.left, R.bottom);
    if (VisibleBorders.Left) side(R.left, R.bottom, R.left, R.top);
    // With a width and gap of 1 the step is 2: a left side at 10 is followed by one at 8, leaving
    // column 9 free.
    const int grow = OnePixel + Gap;
    R = {R.left - grow, R.top - grow, R.right + grow, R.bottom + grow};
    // Here the thick line is 2 pixels wide, and an even width cannot lie evenly about one pixel
    // column. The outer rectangle is therefore shifted by one more pixel on two sides only. After
    // the last pass the change has no effect.
    if (LineWidth == 1) {
      if (Style == xnbThickOutside) {
        R.right += OnePixel;
        R.bottom += OnePixel;
      } else if (Style == xnbThickInside) {
        R.left -= OnePixel;
        R.top -= OnePixel;
      }
    }
  }
  // Later drawing finds a one-pixel pen in the border colour instead of the last, possibly doubled
  // width; the pen set before the call is not restored.
  canvas.SetPen(Pen{Color, 1, PenStyle::kSolid});
}

int TXNBorder::GetTotalWidth() const {
  switch (Style) {
    case xnbNone: return 0;
    case xnbSingle: return Width;
    case xnbDouble: return 2 * Width + InternalWidth;
    case xnbTriple: return 3 * Width + 2 * InternalWidth;
    // The thick line counts as two widths and the thin one as one: width 2 and gap 1 give 3 * 2 +
    // 1 = 7. BorderOffsets are not part of the total.
    case xnbThickInside:
    case xnbThickOutside: return 3 * Width + InternalWidth;
  }
  return 0;
}

bool TXNBorder::IsEqual(const TXNBorder& O) const {
  return Style == O.Style && Color == O.Color && Width == O.Width &&
         InternalWidth == O.InternalWidth && BorderOffsets.IsEqual(O.BorderOffsets) &&
         VisibleBorders.IsEqual(O.VisibleBorders);
}

void TXNBackgroundRect::Draw(const Rect& R, Canvas& canvas) const {
  if (Color == clNone) return;
  canvas.SetBrush(Brush{Color, BrushStyle::kSolid});
  // The pen is hidden during the fill so that no outline is added. Its colour and width survive,
  // but its style is solid afterwards, whatever it was before.
  Pen pen = canvas.GetPen();
  pen.style = PenStyle::kClear;
  canvas.SetPen(pen);
  canvas.FillRect(Rect{R.left, R.top, R.right + 1, R.bottom + 1});
  pen.style = PenStyle::kSolid;
  canvas.SetPen(pen);
  // A clear brush keeps shapes drawn later from being filled with this colour.
  canvas.SetBrush(Brush{Color, BrushStyle::kClear});
}

void TXnParaInfo::Assign(const TXnParaInfo& S) {
  if (&S == this) return;
  FirstIndent = S.FirstIndent;
  LeftIndent = S.LeftIndent;
  RightIndent = S.RightIndent;
  SpaceBefore = S.SpaceBefore;
  SpaceAfter = S.SpaceAfter;
  Alignment = S.Alignment;
  LineSpacing = S.LineSpacing;
  LineSpacingType = S.LineSpacingType;
  Background = S.Background;
  Border = S.Border;
  Options = S.Options;
  BiDiMode = S.BiDiMode;
  NextParaNo = S.NextParaNo;
  AssignBase(S);
}

bool TXnParaInfo::IsSimpleEqual(const TXnParaInfo& V, bool IgnoreReferences) const {
  TXNParaInfoProperties ignore;
  // Only NextParaNo is left out; the other properties still count.
  if (IgnoreReferences) ignore.Include(xnpiNextParaNo);
  return IsEqual(V, ignore);
}

// Slot p holds the result for the property with value p. A new property needs its enum value, its
// entry at the same position and a higher count; a missing last entry would be false and make
// styles differ unless ignored. CSS values, ParaFormat, ParaSpace and the base fields are not
// compared.
bool TXnParaInfo::IsEqual(const TXnParaInfo& V, TXNParaInfoProperties Ignore) const {
  const bool equal[kXnParaInfoPropertyCount] = {
      FirstIndent == V.FirstIndent,
      LeftIndent == V.LeftIndent,
      RightIndent == V.RightIndent,
      SpaceBefore == V.SpaceBefore,
      SpaceAfter == V.SpaceAfter,
      Alignment == V.Alignment,
      NextParaNo == V.NextParaNo,
      LineSpacing == V.LineSpacing,
      LineSpacingType == V.LineSpacingType,
      Background.Color == V.Background.Color,
      Background.BorderOffsets.Left == V.Background.BorderOffsets.Left,
      Background.BorderOffsets.Top == V.Background.BorderOffsets.Top,
      Background.BorderOffsets.Right == V.Background.BorderOffsets.Right,
      Background.BorderOffsets.Bottom == V.Background.BorderOffsets.Bottom,
      Border.Color == V.Border.Color,
      Border.Style == V.Border.Style,
      Border.Width == V.Border.Width,
      Border.InternalWidth == V.Border.InternalWidth,
      Border.BorderOffsets.Left == V.Border.BorderOffsets.Left,
      Border.BorderOffsets.Top == V.Border.BorderOffsets.Top,
      Border.BorderOffsets.Right == V.Border.BorderOffsets.Right,
      Border.BorderOffsets.Bottom == V.Border.BorderOffsets.Bottom,
      Border.VisibleBorders.Left == V.Border.VisibleBorders.Left,
      Border.VisibleBorders.Top == V.Border.VisibleBorders.Top,
      Border.VisibleBorders.Right == V.Border.VisibleBorders.Right,
      Border.VisibleBorders.Bottom == V.Border.VisibleBorders.Bottom,
      Options.Contains(xnpaoNoWrap) == V.Options.Contains(xnpaoNoWrap),
      Options.Contains(xnpaoReadOnly) == V.Options.Contains(xnpaoReadOnly),
      Options.Contains(xnpaoStyleProtect) == V.Options.Contains(xnpaoStyleProtect),
      Options.Contains(xnpaoDoNotWantReturns) == V.Options.Contains(xnpaoDoNotWantReturns),
      BiDiMode == V.BiDiMode,
  };
  for (int p = 0; p < kXnParaInfoPropertyCount; ++p) {
    if (!equal[p] && !Ignore.Contains(static_cast<TXNParaInfoProperty>(p))) return false;
  }
  return true;
}

bool TXnParaInfo::ExtraLineSpacing() const {
  // The same number can fall on either side: 50 is not extra as a percentage but is as space
  // between lines.
  return LineSpacingType == xnlsPercent ? LineSpacing >= 101 : LineSpacing >= 1;
}

void TXnParaInfo::SetCssClass(std::string_view Value) {
  if (TagToParaFormat(Value) != xnprfNone || EqualsIgnoreCase(Value, "body")) {
    // A format name also removes a class stored earlier.
    css_class_.clear();
    return;
  }
  css_class_ = std::string(Value);
}

void TXnParaInfos::MarkFallback(TXnParaInfo& f) {
  f.SpaceBefore = f.SpaceAfter = f.LeftIndent = f.RightIndent = 1;
  f.Border.Style = xnbSingle;
  f.Border.Color = clRed;
  f.Border.Width = 2;
  f.Border.BorderOffsets.SetAll(1);
}

int TXnParaInfos::FindSuchStyle(int BaseStyle, const TXnParaInfo& Style,
                                TXNParaInfoProperties Mask) const {
  // The mask is inverted and cut to the 31 property bits. A mask holding only xnpiAlignment, bit
  // 5, gives 0x7FFFFFDF, so everything but the alignment is ignored. An empty mask ignores
  // everything and matches the first style tried.
  const TXNParaInfoProperties ignore =
      TXNParaInfoProperties::FromBits(~Mask.Bits() & ((1u << kXnParaInfoPropertyCount) - 1));
  // The base style is tried first so that it wins over an equal style with a lower index. The
  // range check matters because GetItem answers a bad index with the fallback style, which could
  // compare equal.
  if (BaseStyle >= 0 && BaseStyle < Count() && GetItem(BaseStyle).IsEqual(Style, ignore)) return BaseStyle;
  for (int i = 0; i < Count(); ++i) {
    if (i != BaseStyle && GetItem(i).IsEqual(Style, ignore)) return i;
  }
  return -1;
}

}  // namespace lumen
