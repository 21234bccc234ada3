#pragma once

// Pasted RTF formatting placed onto the document's own styles: for a run the
// closest text style, for a paragraph the closest paragraph style. The
// document's styles come from the site's CSS, so nothing is ever added;
// each candidate is scored and the best one wins (the earlier on a tie, style
// 0 when none scores above 0).

#include <string>
#include <vector>

#include "richtext/model/style_sheet.h"
#include "richtext/tools/rtf/state.h"

namespace lumen {

// What a run looks like, in the units the scores compare.
struct TXnRtfRunLook {
  std::string FontName;
  uint8_t Charset = 1;
  int Size = 12;  // points, as the run is drawn (halved for sub- and superscript)
  TColor Color = clWindowText;
  TColor BackColor = clNone;
  TFontStyles Style;
  bool AllCaps = false;
  int CharScaleX = 100;
  int CharSpacingPx = 0;
  TXNRTFSScriptType SScript = rtf_ss_Normal;
};

// The run's look from the reader's character properties and font table
// entry. PixelsPerTwip converts the character spacing.
TXnRtfRunLook XnRtfRunLook(const TXNRTFCharProperties& Chars, const TXNRTFFont* Font, double PixelsPerTwip);

int XnRtfTextStyleScore(const TXnFontInfo& Style, const TXnRtfRunLook& Run);
// Styles whose Unicode flag differs from Unicode are passed over; a
// hyperlink run looks only at jump styles, any other run only at the rest.
// Candidates, in index order, limits the search (null: every style).
int XnRtfClosestTextStyle(const TXNRStyle& Sheet, const TXnRtfRunLook& Run, bool Unicode, bool Hyperlink,
                          const std::vector<int>* Candidates = nullptr);

int XnRtfParaStyleScore(const TXnParaInfo& Style, const TXNRTFParaProperties& Para, double PixelsPerTwip);
int XnRtfClosestParaStyle(const TXNRStyle& Sheet, const TXNRTFParaProperties& Para, double PixelsPerTwip,
                          const std::vector<int>* Candidates = nullptr);

// The styles an item of CSS table CssTab can carry, since an item keeps
// CSS classes and a paragraph format, not style numbers: as paragraph
// styles the paragraph formats (body, p, h1..h6, pre), the classes and the
// sheet's automatic combinations; as text styles the paragraph's own
// (ParaStyle, no class) and the classes.
std::vector<int> XnRtfParaCandidates(const TXNRStyle& Sheet, int CssTab);
std::vector<int> XnRtfTextCandidates(const TXNRStyle& Sheet, int CssTab, int ParaStyle);

// An RTF border side as a paragraph border: its style, line width W and
// inner width I in pixels. Sides right and bottom are drawn mirrored
// (SidesSwapped), which turns thick-inside into thick-outside.
struct TXnRtfBorderLook {
  TXNBorderStyle Style = xnbNone;
  int Width = 0;
  int InnerWidth = 0;
};
TXnRtfBorderLook BorderRTF2XN(TXNRTFBorderType Type, int WidthTw, bool SidesSwapped, double PixelsPerTwip);

// Delphi-style rounding (halves to even) used by every pixel conversion.
int XnRtfRound(double Value);

}  // namespace lumen
