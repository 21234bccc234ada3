/*
 * Scores formatting read from RTF against the entries of a style sheet and converts RTF borders to
 * pixels. For a run, XnRtfRunLook first flattens the reader's properties into a comparable look,
 * which XnRtfClosestTextStyle then scores against each eligible style. Paragraphs have no such
 * step: their twip values are converted inside the score, border sides through BorderRTF2XN. The
 * candidate functions build index lists that narrow either search, so a list belongs to the sheet
 * it was built from.
 */
#include "richtext/tools/rtf/closest_styles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/common/ascii_text.h"
#include "richtext/layout/xn_unicode.h"

namespace lumen {

int XnRtfRound(double Value) { return static_cast<int>(std::nearbyint(Value)); }

TXnRtfRunLook XnRtfRunLook(const TXNRTFCharProperties& Chars, const TXNRTFFont* Font, double PixelsPerTwip) {
  TXnRtfRunLook run;
  // A font name set on the run wins over the font table entry. Font may be null; the charset is
  // then 1, which scores as a partial match against a style with a different charset.
  run.FontName = !Chars.FFontName.empty() ? Chars.FFontName : Font ? Font->Name : std::string();
  run.Charset = Font ? Font->Charset : 1;
  run.SScript = Chars.FSScriptType;
  // Sub- and superscript runs are compared at half size: 12 becomes 6, and 13 gives 6.5, which
  // also rounds to 6.
  run.Size = run.SScript == rtf_ss_Normal ? Chars.FSize : XnRtfRound(Chars.FSize / 2.0);
  run.Color = Chars.FColor;
  run.BackColor = Chars.FBackColor;
  run.Style = Chars.FStyle;
  run.AllCaps = Chars.FStyleEx.Contains(rtf_fs_AllCaps);
  run.CharScaleX = Chars.FCharScaleX;
  run.CharSpacingPx = XnRtfRound(Chars.FCharSpacingTw * PixelsPerTwip);
  return run;
}

int XnRtfTextStyleScore(const TXnFontInfo& Style, const TXnRtfRunLook& Run) {
  int score = 0;
  if (EqualsIgnoreCase(Run.FontName, Style.FontName)) score += 10000;
  if (Run.Charset == Style.Charset)
    score += 50000;
  else if (Run.Charset == 1 || Style.Charset == 1)
    score += 12500;
  score += XN_CompareInts(Run.Size, Style.Size, 10000);
  score += XN_CompareColors(Style.Color, Run.Color, 3333, 3000);
  score += XN_CompareColors(Style.BackColor, Run.BackColor, 10000, 50000);
  if (Style.StyleEx.Contains(xnfsAllCaps) == Run.AllCaps) score += 50000;
  // A flag agrees when both sides have it or both lack it. For a bold run, a bold style earns 4 *
  // 50000 here and 50000 below because both sets are non-empty, 250000 in all; a plain style earns
  // 150000.
  for (TFontStyle fs : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (Style.Style.Contains(fs) == Run.Style.Contains(fs)) score += 50000;
  if (Style.Style.Empty() == Run.Style.Empty()) score += 50000;
  score += XnRtfRound((1.0 - std::abs(Style.CharScale - Run.CharScaleX) / 100.0) * 300);
  score += XN_CompareInts(Run.CharSpacingPx, Style.CharSpacing, 10000);
  const int shift = Style.VShift == 0 ? rtf_ss_Normal : Style.VShift < 0 ? rtf_ss_Subscript : rtf_ss_Superscript;
  if (shift == Run.SScript) score += 50000;
  // An extended style flag cuts the whole total to a quarter, even an all-caps flag that has just
  // matched, so this has to stay after the last term.
  if (!Style.StyleEx.Empty()) score /= 4;
  return score;
}

namespace {

// Every index, or the candidates that exist.
std::vector<int> Indices(int Count, const std::vector<int>* Candidates) {
  // A null list means no limit, but an empty list yields no index and the searches then return 0.
  // The order of the candidates is kept, which decides ties.
  std::vector<int> out;
  if (!Candidates) {
    for (int i = 0; i < Count; ++i) out.push_back(i);
  } else {
    for (int i : *Candidates)
      if (i >= 0 && i < Count) out.push_back(i);
  }
  return out;
}

}  // namespace

int XnRtfClosestTextStyle(const TXNRStyle& Sheet, const TXnRtfRunLook& Run, bool Unicode, bool Hyperlink,
                          const std::vector<int>* Candidates) {
  int best = 0, result = 0;
  for (int i : Indices(Sheet.TextStyles.Count(), Candidates)) {
    const TXnFontInfo& style = Sheet.TextStyles[i];
    // Styles skipped here do not compete, yet 0 is still returned when nothing qualifies, so the
    // result can be a style whose flags differ or one outside Candidates.
    if (style.Unicode != Unicode || style.Jump != Hyperlink) continue;
    const int score = XnRtfTextStyleScore(style, Run);
    if (score > best) {
      best = score;
      result = i;
    }
  }
  return result;
}

TXnRtfBorderLook BorderRTF2XN(TXNRTFBorderType Type, int WidthTw, bool SidesSwapped, double PixelsPerTwip) {
  const double w = WidthTw * PixelsPerTwip;
  TXnRtfBorderLook b;
  const TXNBorderStyle thickInside = SidesSwapped ? xnbThickOutside : xnbThickInside;
  const TXNBorderStyle thickOutside = SidesSwapped ? xnbThickInside : xnbThickOutside;
  switch (Type) {
    case rtf_brdr_None:
      break;
    case rtf_brdr_SingleThickness: case rtf_brdr_Shadow: case rtf_brdr_Dot: case rtf_brdr_Dash:
    case rtf_brdr_DashSmall: case rtf_brdr_DotDash: case rtf_brdr_DotDotDash: case rtf_brdr_Wavy:
    case rtf_brdr_Striped: case rtf_brdr_Emboss: case rtf_brdr_Engrave: case rtf_brdr_Inset:
    case rtf_brdr_Outset:
      b = {xnbSingle, XnRtfRound(w), 0};
      break;
    case rtf_brdr_DoubleThickness:
      b = {xnbSingle, XnRtfRound(2 * w), 0};
      break;
    case rtf_brdr_Hairline:
      b = {xnbSingle, 1, 0};
      break;
    case rtf_brdr_Double: case rtf_brdr_DoubleWavy:
      b.Style = xnbDouble;
      b.Width = XnRtfRound(w);
      b.InnerWidth = 2 * b.Width - 1;
      break;
    case rtf_brdr_Triple:
      b.Style = xnbTriple;
      b.Width = XnRtfRound(w);
      b.InnerWidth = 2 * b.Width - 1;
      break;
    case rtf_brdr_ThickThinSmall: case rtf_brdr_ThinThickSmall:
      // Both small kinds take the same widths; only the thick line's side
      // differs.
      b.Style = Type == rtf_brdr_ThickThinSmall ? thickOutside : thickInside;
      b.Width = XnRtfRound(w / 2);
      // For w = 4 the line is 2 and the inner width is 2 + 3 / 2 = 3, since integer division drops
      // the half. The medium kinds get 4 + 1 = 5 from the same w.
      b.InnerWidth = b.Width + (b.Width + 1) / 2;
      break;
    case rtf_brdr_ThickThinMed: case rtf_brdr_ThinThickMed:
      b.Style = Type == rtf_brdr_ThickThinMed ? thickOutside : thickInside;
      b.Width = XnRtfRound(w / 2);
      b.InnerWidth = 2 * b.Width + (b.Width + 1) / 2;
      break;
    case rtf_brdr_ThickThinLarge: case rtf_brdr_ThinThickLarge:
      b.Style = Type == rtf_brdr_ThickThinLarge ? thickOutside : thickInside;
      b.Width = 1;
      b.InnerWidth = XnRtfRound(w) + 1;
      break;
    case rtf_brdr_ThinThickThinSmall:
      b.Style = xnbTriple;
      b.Width = XnRtfRound(w / 3);
      b.InnerWidth = 2 * b.Width - 1;
      break;
    case rtf_brdr_ThinThickThinMed:
      b.Style = xnbTriple;
      b.Width = XnRtfRound(w / 2);
      b.InnerWidth = 3 * b.Width - 1;
      break;
    case rtf_brdr_ThinThickThinLarge:
      b.Style = xnbTriple;
      b.Width = 1;
      b.InnerWidth = XnRtfRound(w);
      break;
  }
  // A type without a case leaves b at its defaults, like rtf_brdr_None: xnbNone with zero widths.
  return b;
}

namespace {

bool ShowsSide(const TXNBorder& border, TXNRTFSide side) {
  if (border.Style == xnbNone) return false;
  const TXNBooleanRect& v = border.VisibleBorders;
  return side == rtf_side_Left ? v.Left : side == rtf_side_Top ? v.Top : side == rtf_side_Right ? v.Right : v.Bottom;
}

int BorderTerm(const TXnParaInfo& Style, const TXNRTFParaProperties& Para, double ppt) {
  const TXNBorder& own = Style.Border;
  if (!Para.HasBorder()) return own.Style == xnbNone ? 20000 : 0;
  int score = 0;
  for (int i = 0; i < 4; ++i) {
    // Relies on the sides being numbered 0 to 3. A side without a record counts as rtf_brdr_None.
    const auto side = static_cast<TXNRTFSide>(i);
    const TXNRTFBorderSide* rtf = Para.Border()->Side(side);
    const TXNRTFBorderType type = rtf ? rtf->FBorderType : rtf_brdr_None;
    const TXnRtfBorderLook look =
        BorderRTF2XN(type, rtf ? rtf->FWidthTw : 0, side == rtf_side_Right || side == rtf_side_Bottom, ppt);
    const bool shows = ShowsSide(own, side);
    // A side shown by just one of the two adds nothing. The second branch can dereference rtf,
    // because a null side gives xnbNone above.
    if (look.Style == xnbNone) {
      if (!shows) score += 20000;
    } else if (shows) {
      score += XN_CompareInts(look.Width, own.Width, 1000) + XN_CompareInts(look.InnerWidth, own.InternalWidth, 1000) +
               XN_CompareColors(own.Color, rtf->FColor, 3333, 3000) + (look.Style == own.Style ? 6000 : 5000);
    }
  }
  return score;
}

}  // namespace

int XnRtfParaStyleScore(const TXnParaInfo& Style, const TXNRTFParaProperties& Para, double ppt) {
  auto px = [&](int tw) { return XnRtfRound(tw * ppt); };
  int score = XN_CompareInts(px(Para.FLeftIndentTw), Style.LeftIndent, 1000) +
              XN_CompareInts(px(Para.FRightIndentTw), Style.RightIndent, 1000) +
              XN_CompareInts(px(Para.FFirstIndentTw), Style.FirstIndent, 1000) +
              XN_CompareInts(px(Para.FSpaceBeforeTw), Style.SpaceBefore, 1000) +
              XN_CompareInts(px(Para.FSpaceAfterTw), Style.SpaceAfter, 1000);
  score += XN_CompareColors(Style.Background.Color, Para.FColor, 10000, 50000);
  // Compares raw numbers, so both alignment enums must keep the same numbering.
  if (static_cast<int>(Style.Alignment) == static_cast<int>(Para.FAlignment)) score += 50000;
  if (Para.FLineSpacingMulti) {
    // Turns 240ths of a line into a percentage with a floor of 100: 360 gives 150, while 120 gives
    // 50 and is raised to 100. Without the multiple flag, line spacing has no effect on the score.
    const int ls = std::max(std::abs(Para.FLineSpacing) * 100 / 240, 100);
    if (Style.LineSpacingType == xnlsSpaceBetween)
      score += Style.LineSpacing > 1 ? -20000 : ls <= 100 ? 5000 : 0;
    else
      score += XN_CompareInts(ls, std::max(Style.LineSpacing, 100), 5000);
  }
  return score + BorderTerm(Style, Para, ppt);
}

int XnRtfClosestParaStyle(const TXNRStyle& Sheet, const TXNRTFParaProperties& Para, double PixelsPerTwip,
                          const std::vector<int>* Candidates) {
  // The score can be negative, for example through the line spacing penalty. Such a style cannot
  // win, because a candidate must beat 0.
  int best = 0, result = 0;
  for (int i : Indices(Sheet.ParaStyles.Count(), Candidates)) {
    const int score = XnRtfParaStyleScore(Sheet.ParaStyles[i], Para, PixelsPerTwip);
    if (score > best) {
      best = score;
      result = i;
    }
  }
  return result;
}

std::vector<int> XnRtfParaCandidates(const TXNRStyle& Sheet, int CssTab) {
  std::vector<int> out;
  // CSS styles and paragraph styles are paired by index, so the shorter list sets the bound.
  const int n = std::min(Sheet.CssStyles.Count(), Sheet.ParaStyles.Count());
  for (int i = 0; i < n; ++i) {
    const TXNCSSStyleItem& css = Sheet.CssStyles.GetItem(i);
    if (css.CssId != CssTab) continue;
    if (css.StyleMode != xncsmNormal || css.ParaFormat != xnprfNone || EqualsIgnoreCase(css.CssTagName, "body"))
      out.push_back(i);
  }
  return out;
}

std::vector<int> XnRtfTextCandidates(const TXNRStyle& Sheet, int CssTab, int ParaStyle) {
  std::vector<int> out;
  const int n = std::min(Sheet.CssStyles.Count(), Sheet.TextStyles.Count());
  for (int i = 0; i < n; ++i) {
    const TXNCSSStyleItem& css = Sheet.CssStyles.GetItem(i);
    // ParaStyle is accepted whatever its CssId or mode, provided it is below n. One test per index
    // keeps it from being listed twice when it is also a class.
    if (i == ParaStyle || (css.CssId == CssTab && css.StyleMode == xncsmClass)) out.push_back(i);
  }
  return out;
}

}  // namespace lumen
