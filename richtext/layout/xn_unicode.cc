/*
 * Treats item text as raw bytes whose item options say whether a character takes one byte or two,
 * and turns 1-based character indices into byte offsets on that basis. Measuring and drawing widen
 * the bytes to UTF-16 first where the canvas or ICU needs it. For runs of mixed direction, one
 * step works out visual order, direction and advance per character, and both caret placement and
 * selection drawing walk that result from left to right. Line breaking looks up a class per UTF-16
 * unit in a table built on first use, then judges neighbouring pairs by a second, fixed table. The
 * rest are small conversions and scoring functions; the class table is the one piece of state kept
 * between calls.
 */
#include "richtext/layout/xn_unicode.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/canvas/code_page.h"
#include "richtext/model/capitalize.h"
#include "richtext/model/css_convert.h"
#include "richtext/model/xn_data.h"

namespace lumen {

// --- Item text ---------------------------------------------------------------

namespace {
// Bytes per character, the factor between character indices and byte offsets in the functions
// below.
int Width(TXNItemOptions o) { return XNU_IsUnicode(o) ? 2 : 1; }
}  // namespace

// The division drops an odd last byte of Unicode text, so half a character is not counted.
int XNU_Length(std::string_view s, TXNItemOptions o) { return static_cast<int>(s.size()) / Width(o); }

// Unicode text with Index 2 and Count 3 yields bytes 2 to 7. Index 0 spends one of Count on the
// missing position, so Count 3 gives characters 1 and 2. A Count reaching past the end is cut
// there by substr.
std::string XNU_Copy(std::string_view s, int Index, int Count, TXNItemOptions o) {
  const int w = Width(o);
  const long start = static_cast<long>(Index - 1) * w;
  if (Count <= 0 || start >= static_cast<long>(s.size())) return {};
  const long from = std::max(0L, start);
  return std::string(s.substr(from, static_cast<size_t>(Count) * w - (from - start)));
}

// Unlike XNU_Copy, an Index below 1 counts as 1 and Count stays whole: Index 0 with Count 3
// removes characters 1 to 3.
void XNU_Delete(std::string& s, int Index, int Count, TXNItemOptions o) {
  const int w = Width(o);
  const size_t start = static_cast<size_t>(std::max(Index - 1, 0)) * w;
  // erase throws for a start beyond the text, so such a call has to end here.
  if (Count <= 0 || start >= s.size()) return;
  s.erase(start, static_cast<size_t>(Count) * w);
}

// Source goes in byte for byte and must already be in the encoding of s. An Index below 1 inserts
// at the front, one past the end appends.
void XNU_Insert(std::string_view Source, std::string& s, int Index, TXNItemOptions o) {
  const size_t at = std::min(static_cast<size_t>(std::max(Index - 1, 0)) * Width(o), s.size());
  s.insert(at, Source);
}

bool XNU_IsSpace(std::string_view s, int Index, TXNItemOptions o) {
  if (Index < 1) return false;
  if (!XNU_IsUnicode(o)) return static_cast<size_t>(Index) <= s.size() && s[Index - 1] == ' ';
  // Both bytes have to match: U+0120 also has the low byte 0x20 but is no space.
  const size_t b = static_cast<size_t>(Index - 1) * 2;
  return b + 1 < s.size() && s[b] == ' ' && s[b + 1] == 0;
}

std::u16string XNU_Units(std::string_view s) {
  std::u16string out;
  XNU_Units(s, out);
  return out;
}

void XNU_Units(std::string_view s, std::u16string& out) {
  out.resize(s.size() / 2);
  // The bytes go through uint8_t because a signed char such as 0xE9 would extend to 0xFFE9 and
  // overwrite the high half.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<uint8_t>(s[2 * i]) |
                                   static_cast<uint8_t>(s[2 * i + 1]) << 8);
}

// Writes the low byte first by arithmetic, so the stored form does not depend on the byte order of
// the machine.
std::string XNU_GetRawUnicode(std::u16string_view s) {
  std::string out(s.size() * 2, '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    out[2 * i] = static_cast<char>(s[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
  return out;
}

int XNU_TextWidth(std::string_view s, Canvas& canvas, TXNItemOptions o) {
  return XNU_IsUnicode(o) ? canvas.TextWidth(XNU_Units(s)) : canvas.TextWidth(s);
}

void XNU_GetTextExtentExPoint(Canvas& canvas, std::string_view s, int MaxExtent, int& Fit,
                              std::vector<int>* Dx, TXNItemOptions o) {
  Fit = 0;
  // Empty text needs no measuring call, but Dx is still cleared so that no extents of an earlier
  // call remain in it.
  if (s.empty()) {
    if (Dx) Dx->clear();
    return;
  }
  TextPositions p = XNU_IsUnicode(o) ? canvas.MeasurePositions(XNU_Units(s), MaxExtent)
                                     : canvas.MeasurePositions(s, MaxExtent);
  Fit = p.fit;
  if (Dx) *Dx = std::move(p.positions);
}

// A zero unit does not end the search, so Length must stay within the buffer.
const char16_t* XNU_StrScanW(const char16_t* Str, char16_t Ch, int Length) {
  for (int i = 0; i < Length; ++i)
    if (Str[i] == Ch) return Str + i;
  return nullptr;
}

namespace {

// Visual order and advances of a run: visual[j] is the logical character
// shown at visual position j, rtl[k] whether character k reads right to left.
struct Placement {
  std::vector<int> visual;
  std::vector<bool> rtl;
  // Like rtl, indexed by logical character; only visual is indexed by screen position.
  std::vector<int> advance;
};

// Fills out for the whole run, or returns false when ICU reports an error, in which case out must
// not be used.
bool Place(Canvas& canvas, const std::u16string& text, Placement& out) {
  const int n = static_cast<int>(text.size());
  UErrorCode err = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(n, 0, &err);
  if (U_FAILURE(err)) return false;
  // The paragraph level comes from the canvas: 1 reads right to left, 0 left to right. It decides
  // where neutral characters and the runs themselves go.
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), n,
                canvas.RightToLeft() ? 1 : 0, nullptr, &err);
  out.visual.assign(static_cast<size_t>(n), 0);
  out.rtl.assign(static_cast<size_t>(n), false);
  if (U_SUCCESS(err) && n > 0) ubidi_getVisualMap(bidi, out.visual.data(), &err);
  // ICU gives right-to-left characters odd embedding levels. The levels belong to bidi, so they
  // are read before it is closed.
  for (int k = 0; U_SUCCESS(err) && k < n; ++k) out.rtl[k] = (ubidi_getLevelAt(bidi, k) & 1) != 0;
  // Closed before the error test, so that a failure above does not leak the object.
  ubidi_close(bidi);
  if (U_FAILURE(err)) return false;
  const std::vector<int> pos = canvas.MeasurePositions(std::u16string_view(text), -1).positions;
  out.advance.resize(static_cast<size_t>(n));
  // The measured positions are running totals: 5, 12, 20 become the advances 5, 7, 8.
  for (int k = 0; k < n; ++k) out.advance[k] = pos[k] - (k ? pos[k - 1] : 0);
  return true;
}

// The bidirectional algorithm needs UTF-16, so one-byte text is converted by the charset of the
// canvas's current font. The run's font must therefore be selected before the call.
std::u16string RunUnits(std::string_view s, TXNItemOptions o, Canvas& canvas) {
  if (XNU_IsUnicode(o)) return XNU_Units(s);
  return CodePageToUtf16(s, CharsetToCodePage(canvas.Font().charset));
}

}  // namespace

// Walks the characters in visual order with p as the left edge of the current one, and stores the
// caret that follows character k at k + 1. Two left-to-right characters 5 and 7 wide give 0, 6,
// 13; the same two right to left give 12, 7, 0.
bool XNU_GetTextCaretPos(Canvas& canvas, std::string_view s, std::vector<int>& PCP,
                         TXNItemOptions o) {
  Placement pl;
  const std::u16string text = RunUnits(s, o, canvas);
  if (!Place(canvas, text, pl)) return false;
  const int n = static_cast<int>(text.size());
  PCP.assign(static_cast<size_t>(n) + 1, 0);
  int p = 0;
  for (int j = 0; j < n; ++j) {
    const int k = pl.visual[j];
    const int dx = pl.advance[k];
    if (pl.rtl[k]) {
      // The caret after a right-to-left character is at its left edge. The first logical character
      // also sets the caret before it, at its right edge.
      PCP[k + 1] = p;
      if (k == 0) PCP[0] = p + dx;
    } else {
      PCP[k + 1] = p + dx + 1;
      if (k == 0) PCP[0] = p;
    }
    p += dx;
  }
  return true;
}

// Scans the run in visual order, keeping in start the offset of the current character from Left.
// Unselected characters only advance it; each selected stretch becomes one clipped drawing call.
bool XNU_DrawSelectedTextEx(int Left, int Top, int Height, std::string_view s, Canvas& canvas,
                            int Index1, int Index2, TXNItemOptions o, TXNBiDiMode BiDiMode) {
  if (BiDiMode == xnbdUnspecified) return false;
  Placement pl;
  const std::u16string text = RunUnits(s, o, canvas);
  if (!Place(canvas, text, pl)) return false;
  const int n = static_cast<int>(text.size());
  // k counts from 0 while Index1 and Index2 count from 1 and are both included; an Index2 below
  // Index1 selects nothing.
  auto selected = [&](int k) { return k + 1 >= Index1 && k + 1 <= Index2; };
  int start = 0;
  for (int j = 0; j < n;) {
    if (!selected(pl.visual[j])) {
      start += pl.advance[pl.visual[j]];
      ++j;
      continue;
    }
    // The longest run from here consecutive both visually and logically.
    int end = j + 1, width = pl.advance[pl.visual[j]];
    // The first step fixes the direction of the piece, 1 for left to right and -1 for right to
    // left; any other jump leaves a single character. With everything selected, the visual order 0
    // 1 4 3 2 5 gives the pieces 0 1, then 4 3 2, then 5.
    const int step = end < n ? pl.visual[end] - pl.visual[j] : 0;
    while (end < n && selected(pl.visual[end]) && (step == 1 || step == -1) &&
           pl.visual[end] - pl.visual[end - 1] == step) {
      width += pl.advance[pl.visual[end]];
      ++end;
    }
    const Rect piece{Left + start, Top, Left + start + width, Top + Height};
    // The whole run is drawn from its own origin each time, since its characters drawn alone could
    // be shaped or ordered differently and shift against the unselected text.
    if (XNU_IsUnicode(o))
      canvas.ExtTextOut(Left, Top, kEtoClipped | kEtoOpaque, &piece, std::u16string_view(text));
    else
      canvas.ExtTextOut(Left, Top, kEtoClipped | kEtoOpaque, &piece, s);
    start += width;
    j = end;
  }
  return true;
}

int XNU_GetKeyboardCodePage() { return AnsiCodePage(); }

std::string XNU_KeyToUnicode(char Key) {
  return XNU_AnsiToUnicode(XNU_GetKeyboardCodePage(), std::string_view(&Key, 1));
}

void XN_PictureToDevice(Canvas& canvas, int x, int y, int width, int height,
                        const TXNScreenAndDevice& sad, const CanvasImage& gr) {
  if (gr.IsNull()) return;
  // The picture's own size is scaled too: 100 pixels at 96 per inch become 625 at 600 per inch. A
  // width of 0 is kept as 0, not replaced.
  const int w = MulDiv(width < 0 ? gr.Width() : width, sad.ppixDevice, sad.ppixScreen);
  const int h = MulDiv(height < 0 ? gr.Height() : height, sad.ppiyDevice, sad.ppiyScreen);
  canvas.StretchDraw(Rect{x, y, x + w, y + h}, gr);
}

// --- Clusters ----------------------------------------------------------------

bool XNU_ContinuesCluster(std::u16string_view text, size_t i) {
  // The first unit has nothing before it to continue, and an index past the end has no unit.
  if (i == 0 || i >= text.size()) return false;
  const char16_t c = text[i];
  // A low surrogate belongs to the unit before it only if that is a high surrogate.
  if (c >= 0xDC00 && c <= 0xDFFF) return text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
  char32_t cp = c;
  // The property lookup needs the full code point: D83C DFFB combines to U+1F3FB, a skin tone
  // modifier that extends the emoji before it. An unpaired surrogate is looked up as it is.
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] <= 0xDFFF)
    cp = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  switch (u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_SPACING_MARK:
    case U_GCB_ZWJ:
      return true;
    default:
      return false;
  }
}

// --- Line breaking -------------------------------------------------------------

const TXNLineBreakAction BreakPairs[20][20] = {
#define R(...) {__VA_ARGS__}
    // OP CL QU GL NS EX SY IS PR PO NU AL ID IN HY BA BB B2 ZW CM
    R(bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_IBK),  // OP
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_IBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // CL
    R(bk_PBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_IBK),  // QU
    R(bk_IBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_IBK),  // GL
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // NS
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // EX
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_IBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // SY
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_IBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // IS
    R(bk_IBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_IBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // PR
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // PO
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_IBK, bk_IBK, bk_IBK, bk_DBK, bk_IBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // NU
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_IBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // AL
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_IBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // ID
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // IN
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // HY
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // BA
    R(bk_IBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_IBK),  // BB
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_PBK, bk_PBK, bk_IBK),  // B2
    R(bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // ZW
    R(bk_DBK, bk_PBK, bk_IBK, bk_IBK, bk_IBK, bk_PBK, bk_PBK, bk_PBK, bk_DBK, bk_DBK, bk_IBK, bk_IBK, bk_DBK, bk_IBK, bk_IBK, bk_IBK, bk_DBK, bk_DBK, bk_PBK, bk_IBK),  // CM
#undef R
};

namespace {

// Control characters and surrogates are settled before ICU is asked. The test for controls must
// come after those for tab and the line characters, which it would otherwise class as marks.
TXNLineBreakClass ClassFromIcu(char16_t c) {
  // Controls other than the line-structure ones attach like marks.
  if (c == 0x09) return xnu_lb_BA;
  // XNU_FindLineBreak handles spaces itself and does not look up their class, so the value for
  // 0x20 has no effect there.
  if (c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20) return xnu_lb_AL;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return xnu_lb_CM;
  // Units are classed one at a time, so both halves of a surrogate pair are letters. The pair
  // table allows a break between letters only across a space, which keeps the halves together.
  if (c >= 0xD800 && c <= 0xDFFF) return xnu_lb_AL;
  if (c == 0x30FC) return xnu_lb_ID;  // the prolonged sound mark breaks like kana
  switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_OPEN_PUNCTUATION: return xnu_lb_OP;
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS: return xnu_lb_CL;
    case U_LB_QUOTATION: return xnu_lb_QU;
    case U_LB_GLUE:
    case U_LB_WORD_JOINER: return xnu_lb_GL;
    case U_LB_NONSTARTER:
    case U_LB_CONDITIONAL_JAPANESE_STARTER: return xnu_lb_NS;
    case U_LB_EXCLAMATION: return xnu_lb_EX;
    case U_LB_BREAK_SYMBOLS: return xnu_lb_SY;
    case U_LB_INFIX_NUMERIC: return xnu_lb_IS;
    case U_LB_PREFIX_NUMERIC: return xnu_lb_PR;
    case U_LB_POSTFIX_NUMERIC: return xnu_lb_PO;
    case U_LB_NUMERIC: return xnu_lb_NU;
    // Hangul syllables and leading jamo break like ideographs, while vowel and trailing jamo below
    // count as marks and so stay attached to them.
    case U_LB_IDEOGRAPHIC:
    case U_LB_H2:
    case U_LB_H3:
    case U_LB_JL: return xnu_lb_ID;
    case U_LB_JV:
    case U_LB_JT:
    case U_LB_COMBINING_MARK:
    case U_LB_ZWJ: return xnu_lb_CM;
    case U_LB_INSEPARABLE: return xnu_lb_IN;
    case U_LB_HYPHEN: return xnu_lb_HY;
    case U_LB_BREAK_AFTER: return xnu_lb_BA;
    case U_LB_BREAK_BEFORE: return xnu_lb_BB;
    case U_LB_BREAK_BOTH: return xnu_lb_B2;
    case U_LB_ZWSPACE: return xnu_lb_ZW;
    case U_LB_COMPLEX_CONTEXT: {
      // Thai and Lao letters break like letters, their vowel signs attach.
      const int8_t gc = u_charType(c);
      return gc == U_NON_SPACING_MARK || gc == U_COMBINING_SPACING_MARK ? xnu_lb_CM : xnu_lb_AL;
    }
    default: return xnu_lb_AL;
  }
}

// Built on the first call, one byte for each of the 65536 units, so any char16_t is a valid index.
// The table is never freed, and so remains usable while other static objects are destroyed.
const std::array<uint8_t, 0x10000>& ClassTable() {
  static const std::array<uint8_t, 0x10000>* table = [] {
    auto* t = new std::array<uint8_t, 0x10000>;
    for (unsigned c = 0; c < 0x10000; ++c) (*t)[c] = ClassFromIcu(static_cast<char16_t>(c));
    return t;
  }();
  return *table;
}

}  // namespace

TXNLineBreakClass GetCharLineBreakClass(char16_t Ch) {
  return static_cast<TXNLineBreakClass>(ClassTable()[Ch]);
}

// Walks back from the first unit that does not fit, with cls as the class of the nearest non-space
// character to the right. In "ab cd" with Length 4, the pair c d is refused, then b c is accepted
// because a space follows b, and the result points at that space. A Length of 0 gives nullptr
// unless Str[0] is a space.
const char16_t* XNU_FindLineBreak(const char16_t* Str, int Length) {
  if (Str[Length] == u' ') return Str + Length;
  TXNLineBreakClass cls = GetCharLineBreakClass(Str[Length]);
  for (int i = Length - 1; i >= 0; --i) {
    // Spaces are passed over so that the table compares the characters on either side of them.
    if (Str[i] == u' ') continue;
    const TXNLineBreakClass cls2 = GetCharLineBreakClass(Str[i]);
    TXNLineBreakAction act = BreakPairs[cls2][cls];
    // An indirect break counts only when spaces separate the pair. A prohibited one stays
    // prohibited even across spaces.
    if (act == bk_IBK) act = Str[i + 1] == u' ' ? bk_DBK : bk_PBK;
    if (act == bk_DBK) {
      // Spaces after the break stay on this line, as far as they lie within Length, so that the
      // next line does not begin with them.
      int j = i;
      while (j + 1 < Length && Str[j + 1] == u' ') ++j;
      return Str + j;
    }
    cls = cls2;
  }
  return nullptr;
}

// --- Code pages -----------------------------------------------------------------

int XNU_Charset2CodePage(uint8_t Charset) { return CharsetToCodePage(Charset); }

std::string XNU_AnsiToUnicode(int CodePage, std::string_view s) {
  if (s.empty()) return {};
  return XNU_GetRawUnicode(CodePageToUtf16(s, CodePage));
}

std::string XNU_UnicodeToAnsi(int CodePage, std::string_view s) {
  // Has to come before XNU_Units, which would silently drop an odd last byte.
  XNCheckUni(s);
  if (s.empty()) return {};
  return Utf16ToCodePage(XNU_Units(s), CodePage);
}

// --- Small helpers ----------------------------------------------------------------

std::string XN_ReturnCapitalized(std::string_view s, const TXnFontInfo& TextStyle) {
  if (!TextStyle.StyleEx.Contains(xnfsAllCaps)) return std::string(s);
  // The style's Unicode flag, not item options, decides here how the bytes of s are read, so the
  // two must agree.
  if (!TextStyle.Unicode) return ReturnCapitalized(s, TextStyle.Charset);
  return XNU_GetRawUnicode(ReturnCapitalized(XNU_Units(s), TextStyle.Charset));
}

// Each tab becomes a fixed number of spaces with no regard to tab stops; zero or a negative number
// removes the tabs.
std::string XN_ReplaceTabsA(std::string_view s, int SpacesInTab) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\t')
      out.append(static_cast<size_t>(std::max(SpacesInTab, 0)), ' ');
    else
      out += c;
  }
  return out;
}

// Works on whole units because a byte 0x09 can be half of another character, as in U+0915.
std::string XN_ReplaceTabsW(std::string_view s, int SpacesInTab) {
  std::u16string out;
  for (char16_t c : XNU_Units(s)) {
    if (c == u'\t')
      out.append(static_cast<size_t>(std::max(SpacesInTab, 0)), u' ');
    else
      out += c;
  }
  return XNU_GetRawUnicode(out);
}

std::string XN_GetHTMLRGBStr(TColor Color) {
  if (Color == clNone) return {};
  // Window text is written as black whatever the system colour is.
  const TColor rgb = Color == clWindowText ? RgbColor(0, 0, 0) : ColorToRgb(Color);
  // Holds the seven characters, as in #FF8000, and the terminating zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb));
  return buf;
}

bool XN_PointInRect(int X, int Y, int Left, int Top, int Width, int Height) {
  return Left <= X && X < Left + Width && Top <= Y && Y < Top + Height;
}

// The search also ends at a terminating zero, so Length may exceed the string, and a Chr of zero
// is not found.
int XN_CharPos(const char* Str, char Chr, int Length) {
  if (!Str) return 0;
  for (int i = 0; i < Length && Str[i]; ++i)
    if (Str[i] == Chr) return i + 1;
  return 0;
}

// Equal values score the full Weight, and the score falls with the difference relative to New.
// With Weight 5, New 10 and Old 8 give 4, while Old 30 gives -5. A New of 0 cannot be divided by,
// so each unit of Old then costs one Weight: Old 3 gives -10.
int XN_CompareInts(int New, int Old, int Weight) {
  if (New == 0) return (1 - std::abs(Old)) * Weight;
  const double v = (1.0 - std::fabs(static_cast<double>(New) - Old) / std::fabs(static_cast<double>(New))) * Weight;
  return static_cast<int>(std::nearbyint(v));  // default rounding: ties to even
}

// Two clNone score highest, w2 + 3 * w1; a single clNone scores 0. Otherwise each channel costs up
// to w1, and w2 is added when both colours are light or both dark. With w1 10 and w2 5, red 255
// against red 155 gives -3 + 5 = 2.
int XN_CompareColors(TColor Color1, TColor Color2, int w1, int w2) {
  const bool none1 = Color1 == clNone, none2 = Color2 == clNone;
  if (none1 && none2) return w2 + 3 * w1;
  if (none1 || none2) return 0;
  const TColor a = ColorToRgb(Color1), b = ColorToRgb(Color2);
  const int ca[3] = {ColorRed(a), ColorGreen(a), ColorBlue(a)};
  const int cb[3] = {ColorRed(b), ColorGreen(b), ColorBlue(b)};
  int result = 0;
  bool light1 = false, light2 = false;
  for (int i = 0; i < 3; ++i) {
    // The integer division drops small differences: 20 at w1 10 costs nothing.
    result -= std::abs(ca[i] - cb[i]) * w1 / 255;
    // One channel above 64 is enough to make a colour light, so pure blue counts as light.
    light1 |= ca[i] > 64;
    light2 |= cb[i] > 64;
  }
  if (light1 == light2) result += w2;
  return result;
}

}  // namespace lumen
