/*
 * Copies, compares and draws with text styles, and looks styles up by charset. For drawing, Apply
 * sets the font and spacing on the canvas, ApplyColor sets the text colour and background brush
 * from the selection or hover state, and Draw then paints a run with whatever the canvas holds.
 * Draw leaves the brush clear, so ApplyColor has to run again before another run that needs a
 * background.
 */
#include "richtext/model/text_style.h"

#include <stdexcept>

#include "foundation/text_helpers.h"
#include "richtext/model/css_convert.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

// Fields are copied by name, so a new one has to be added here, and in IsEqual if it should tell
// two styles apart.
void TXnFontInfo::Assign(const TXnFontInfo& S) {
  if (&S == this) return;
  Charset = S.Charset;
  FontName = S.FontName;
  Size = S.Size;
  Style = S.Style;
  VShift = S.VShift;
  Color = S.Color;
  BackColor = S.BackColor;
  HoverBackColor = S.HoverBackColor;
  HoverColor = S.HoverColor;
  StyleEx = S.StyleEx;
  Jump = S.Jump;
  JumpCursor = S.JumpCursor;
  CharScale = S.CharScale;
  CharSpacing = S.CharSpacing;
  NextStyleNo = S.NextStyleNo;
  BiDiMode = S.BiDiMode;
  Unicode = S.Unicode;
  Protection = S.Protection;
  Options = S.Options;
  AssignBase(S);
}

// The base style number never counts here; the next style number is left out only when references
// are ignored.
bool TXnFontInfo::IsSimpleEqual(const TXnFontInfo& V, bool IgnoreReferences) const {
  TXNFontInfoProperties ignore;
  if (IgnoreReferences) ignore.Include(xnfiNextStyleNo);
  ignore.Include(xnfiBaseStyleNo);
  return IsEqual(V, ignore);
}

// A property passes when it is in Ignore or equal on both sides. Font names compare without case,
// and the style flags are tested one by one so that each can be ignored separately. Whether the
// hover values count depends on this object's Jump alone.
bool TXnFontInfo::IsEqual(const TXnFontInfo& V, TXNFontInfoProperties Ignore) const {
  auto same = [&](TXNFontInfoProperty p, bool equal) { return Ignore.Contains(p) || equal; };
  if (!same(xnfiFontName, EqualsIgnoreCase(FontName, V.FontName)) || !same(xnfiSize, Size == V.Size) ||
      !same(xnfiCharset, Charset == V.Charset) || !same(xnfiUnicode, Unicode == V.Unicode) ||
      !same(xnfiBold, Style.Contains(fsBold) == V.Style.Contains(fsBold)) ||
      !same(xnfiItalic, Style.Contains(fsItalic) == V.Style.Contains(fsItalic)) ||
      !same(xnfiUnderline, Style.Contains(fsUnderline) == V.Style.Contains(fsUnderline)) ||
      !same(xnfiStrikeout, Style.Contains(fsStrikeOut) == V.Style.Contains(fsStrikeOut)) ||
      !same(xnfiOverline, StyleEx.Contains(xnfsOverline) == V.StyleEx.Contains(xnfsOverline)) ||
      !same(xnfiAllCaps, StyleEx.Contains(xnfsAllCaps) == V.StyleEx.Contains(xnfsAllCaps)) ||
      !same(xnfiVShift, VShift == V.VShift) || !same(xnfiColor, Color == V.Color) ||
      !same(xnfiBackColor, BackColor == V.BackColor) || !same(xnfiJump, Jump == V.Jump)) {
    return false;
  }
  // Hover values mean something only for jump styles.
  if (Jump && (!same(xnfiHoverBackColor, HoverBackColor == V.HoverBackColor) ||
               !same(xnfiHoverColor, HoverColor == V.HoverColor) ||
               !same(xnfiJumpCursor, JumpCursor == V.JumpCursor))) {
    return false;
  }
  return same(xnfiNextStyleNo, NextStyleNo == V.NextStyleNo) &&
         same(xnfiProtection, Protection == V.Protection) &&
         same(xnfiCharScale, CharScale == V.CharScale) &&
         same(xnfiBaseStyleNo, BaseStyleNo == V.BaseStyleNo) &&
         same(xnfiBiDiMode, BiDiMode == V.BiDiMode) &&
         same(xnfiCharSpacing, CharSpacing == V.CharSpacing) &&
         same(xnfiHTMLCode, Options.Contains(xnteoHTMLCode) == V.Options.Contains(xnteoHTMLCode)) &&
         same(xnfiRTFCode, Options.Contains(xnteoRTFCode) == V.Options.Contains(xnteoRTFCode));
}

FontDesc TXnFontInfo::FontFor(TColor color, int PixelsPerInch, int FallbackSize) const {
  FontDesc f;
  f.face = FontName;
  // A rule without a usable size (a non-integer or missing value) derives
  // 0; text in it is drawn at the default size rather than invisibly.
  const int size = Size > 0 ? Size : FallbackSize;
  // Points become pixels at 72 to the inch: size 12 at 96 pixels per inch gives 16. With 0 the
  // pixel height is not set and only the point size is passed on.
  if (PixelsPerInch != 0) {
    f.pixel_height = MulDiv(size, PixelsPerInch, 72);
  }
  f.size = size;
  f.charset = Charset;
  f.bold = Style.Contains(fsBold);
  f.italic = Style.Contains(fsItalic);
  f.underline = Style.Contains(fsUnderline);
  f.strikeout = Style.Contains(fsStrikeOut);
  f.color = color;
  f.width_scale = CharScale;
  return f;
}

void TXnFontInfo::Apply(Canvas& canvas, TXNBiDiMode DefBiDiMode, int PixelsPerInch,
                        int FallbackSize) const {
  // Keeps the colour already on the canvas; setting it is left to ApplyColor.
  canvas.SetFont(FontFor(canvas.Font().color, PixelsPerInch, FallbackSize));
  const TXNBiDiMode mode = BiDiMode == xnbdUnspecified ? DefBiDiMode : BiDiMode;
  if (mode == xnbdRightToLeft) {
    // Right-to-left text gets no extra character spacing, whatever CharSpacing says.
    canvas.SetCharacterExtra(0);
    canvas.SetRightToLeft(true);
  } else {
    canvas.SetCharacterExtra(CharSpacing);
    canvas.SetRightToLeft(false);
  }
}

void TXnFontInfo::ApplyColor(Canvas& canvas, const TXNRStyle& Sheet, TXNTextDrawState DrawState) const {
  TColor text;
  TColor back;
  // Selection wins over hover when both are set.
  if (DrawState.Contains(xntsSelected)) {
    const bool focused = DrawState.Contains(xntsControlFocused);
    back = focused ? Sheet.SelColor : Sheet.InactiveSelColor;
    text = focused ? Sheet.SelTextColor : Sheet.InactiveSelTextColor;
    // A sheet with no selected text colour lets the style's own colour show on the selection
    // background.
    if (text == clNone) text = Color;
  } else if (DrawState.Contains(xntsHover)) {
    text = HoverColor;
    // The style's hover colour comes first, then the sheet's, then the normal text colour. The
    // hover background has no such fallback: clNone there means no background.
    if (text == clNone) text = Sheet.HoverColor;
    if (text == clNone) text = Color;
    back = HoverBackColor;
  } else {
    text = Color;
    back = BackColor;
  }
  canvas.SetFontColor(text);
  canvas.SetBrush(Brush{back, back == clNone ? BrushStyle::kClear : BrushStyle::kSolid});
}

namespace {

void ClearBrush(Canvas& canvas) {
  Brush b = canvas.GetBrush();
  b.style = BrushStyle::kClear;
  canvas.SetBrush(b);
}

// The pen is off during the fill so that no outline is drawn, then put back.
void FillWithoutPen(Canvas& canvas, const Rect& r) {
  const Pen saved = canvas.GetPen();
  canvas.SetPen(Pen{saved.color, saved.width, PenStyle::kClear});
  canvas.FillRect(r);
  canvas.SetPen(saved);
}

}  // namespace

// Shared by both Draw overloads. The text starts after space_before, and that gap needs its own
// background and underline because the text output does not cover it.
template <typename Text>
void TXnFontInfo::DrawRun(Text s, Canvas& canvas, bool printing, TXNTextDrawState state,
                          const TXNRStyle& sheet, int height, int width, int top, int left,
                          int space_before) const {
  const int x = left + space_before;
  bool drawn = false;
  if (printing) {
    // In print the background of the whole run, gap included, is filled first; the brush is then
    // cleared so the text does not paint it again.
    if (canvas.GetBrush().style != BrushStyle::kClear) {
      FillWithoutPen(canvas, Rect::FromSize(left, top, width, height));
      ClearBrush(canvas);
    }
    // Printer fonts space characters differently; place each one where the
    // screen measured it, with the style's extra spacing.
    const int extra = canvas.CharacterExtra();
    if (extra != 0) {
      // Spacing is off while measuring, or it would be counted twice when added below. It is
      // restored after the output.
      canvas.SetCharacterExtra(0);
      const TextPositions measured = canvas.MeasurePositions(s, -1);
      std::vector<int> advances(measured.positions.size());
      int previous = 0;
      for (size_t i = 0; i < advances.size(); ++i) {
        const int advance = measured.positions[i] - previous;
        // Positions are running totals. With 5, 9, 9, 15 and an extra of 2 the advances are 7, 6,
        // 0 and 8: a character that adds no width gets no spacing either.
        advances[i] = advance > 0 ? advance + extra : 0;
        previous = measured.positions[i];
      }
      canvas.ExtTextOut(x, top, 0, nullptr, s, advances);
      canvas.SetCharacterExtra(extra);
      drawn = true;
    }
  }
  if (!drawn) canvas.TextOut(x, top, s);
  if (!printing && space_before > 0) {
    // With no text to select, the gap is filled in the unselected colours. This also changes the
    // font colour, which the underline below then uses.
    if (state.Contains(xntsSelected) && s.empty()) {
      TXNTextDrawState plain = state;
      plain.Exclude(xntsSelected);
      ApplyColor(canvas, sheet, plain);
    }
    if (canvas.GetBrush().style != BrushStyle::kClear) {
      canvas.FillRect(Rect::FromSize(left, top, space_before, height));
    }
  }
  ClearBrush(canvas);
  const bool underline_gap = space_before > 0 && canvas.Font().underline;
  const bool overline = StyleEx.Contains(xnfsOverline);
  if (!underline_gap && !overline) return;
  const FontMetrics metrics = canvas.Metrics();
  // A font that reports no thickness still gets a line one pixel wide.
  const int thickness = metrics.underline_thickness > 0 ? metrics.underline_thickness : 1;
  const Pen saved = canvas.GetPen();
  canvas.SetPen(Pen{canvas.Font().color, thickness, PenStyle::kSolid});
  if (underline_gap) {
    // With top 10, ascent 12, thickness 1 and position 2 the line is at 24. It runs one pixel past
    // the start of the text to meet the font's own underline.
    const int y = top + metrics.ascent + thickness / 2 + metrics.underline_position;
    canvas.Line(left, y, left + space_before + 1, y);
  }
  // Unlike the underline, this is drawn by hand over the full width, gap included.
  if (overline) canvas.Line(left, top, left + width, top);
  canvas.SetPen(saved);
}

void TXnFontInfo::Draw(std::string_view s, Canvas& canvas, bool Printing, TXNTextDrawState DrawState,
                       const TXNRStyle& Sheet, int Height, int Width, int Top, int Left,
                       int SpaceBefore) const {
  DrawRun(s, canvas, Printing, DrawState, Sheet, Height, Width, Top, Left, SpaceBefore);
}

void TXnFontInfo::Draw(std::u16string_view s, Canvas& canvas, bool Printing,
                       TXNTextDrawState DrawState, const TXNRStyle& Sheet, int Height, int Width,
                       int Top, int Left, int SpaceBefore) const {
  DrawRun(s, canvas, Printing, DrawState, Sheet, Height, Width, Top, Left, SpaceBefore);
}

void TXnFontInfos::MarkFallback(TXnFontInfo& Style) {
  Style.Color = clWhite;
  Style.BackColor = clRed;
}

// Gives the base style itself if it already fits, otherwise the lowest index that matches in
// everything but charset and Unicode, or -1 for none or a base out of range. Base and next style
// numbers must match too, as IsEqual is used and not IsSimpleEqual.
int TXnFontInfos::FindStyleWithCharset(int BaseStyle, uint8_t Charset) const {
  if (BaseStyle < 0 || BaseStyle >= Count()) return -1;
  const TXnFontInfo& base = GetItem(BaseStyle);
  if (base.Charset == Charset && !base.Unicode) return BaseStyle;
  const TXNFontInfoProperties ignore{xnfiCharset, xnfiUnicode};
  for (int i = 0; i < Count(); ++i) {
    const TXnFontInfo& s = GetItem(i);
    if (i != BaseStyle && !s.Unicode && s.Charset == Charset && s.IsEqual(base, ignore)) return i;
  }
  return -1;
}

}  // namespace lumen
