#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas.h"
#include "richtext/model/field_style.h"
#include "richtext/model/style_info.h"
#include "richtext/model/style_info_list.h"

namespace lumen {

class TXNRStyle;

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TXnSmallSet<TFontStyle>;

enum TXNFontStyle : uint8_t { xnfsOverline = 0, xnfsAllCaps = 1, xnfsAllLower = 2 };
using TXNFontStyles = TXnSmallSet<TXNFontStyle>;

enum TXNProtectOption : uint8_t {
  xnprStyleProtect, xnprModifyProtect, xnprDeleteProtect, xnprConcateProtect,
  xnprXNFInsertProtect, xnprDoNotAutoSwitch, xnprParaStartProtect, xnprSticking,
};
using TXNProtectOptions = TXnSmallSet<TXNProtectOption>;

enum TXNTextOption : uint8_t { xnteoHTMLCode, xnteoRTFCode };
using TXNTextOptions = TXnSmallSet<TXNTextOption>;

enum TXNTextDrawStateMember : uint8_t {
  xntsSelected, xntsHover, xntsItemStart, xntsItemEnd, xntsDrawItemStart, xntsDrawItemEnd,
  xntsControlFocused,
};
using TXNTextDrawState = TXnSmallSet<TXNTextDrawStateMember>;

// The values a text-style comparison may ignore.
enum TXNFontInfoProperty : uint8_t {
  xnfiFontName, xnfiSize, xnfiCharset, xnfiUnicode, xnfiBold, xnfiItalic, xnfiUnderline,
  xnfiStrikeout, xnfiOverline, xnfiAllCaps, xnfiVShift, xnfiColor, xnfiBackColor, xnfiJump,
  xnfiHoverBackColor, xnfiHoverColor, xnfiJumpCursor, xnfiNextStyleNo, xnfiProtection,
  xnfiCharScale, xnfiBaseStyleNo, xnfiBiDiMode, xnfiCharSpacing, xnfiHTMLCode, xnfiRTFCode,
};
using TXNFontInfoProperties = TXnSmallSet<TXNFontInfoProperty, uint32_t>;

inline constexpr int kCrHandPoint = 101;  // the jump cursor's number

// A text style: font, colours, effects and the CSS rule it stands for.
class TXnFontInfo : public TCustomXNInfo {
 public:
  // Copies every value but the CSS ones (CssId, CssTag, CssClass), then the
  // base fields.
  void Assign(const TXnFontInfo& Source);

  // Size, charset, Unicode, style bits, face (ignoring case), shift,
  // colours, jump; for jump styles also the hover values and cursor;
  // NextStyleNo unless IgnoreReferences; protection, options, scale,
  // spacing and direction.
  bool IsSimpleEqual(const TXnFontInfo& Value, bool IgnoreReferences) const;
  // The same values, each unless its member is in IgnoreList.
  bool IsEqual(const TXnFontInfo& Value, TXNFontInfoProperties IgnoreList) const;

  // The font of this style for a surface: face, size (a height from
  // PixelsPerInch when that is not 0; `FallbackSize` points when Size is not
  // positive), style bits, charset and scale. The colour is left to
  // ApplyColor.
  FontDesc FontFor(TColor color, int PixelsPerInch, int FallbackSize) const;
  // Selects the font into the surface and sets the reading order and
  // character extra (none for right-to-left text).
  void Apply(Canvas& Canvas, TXNBiDiMode DefBiDiMode, int PixelsPerInch = 0,
             int FallbackSize = 12) const;
  // Text and brush colours for a draw state (see the sheet's selection and
  // hover colours); a brush of clNone is clear.
  void ApplyColor(Canvas& Canvas, const TXNRStyle& Sheet, TXNTextDrawState DrawState) const;
  // Draws a run of text in the rectangle (Left, Top, Width, Height) with the
  // applied font and colours; SpaceBefore is a gap at the left that holds no
  // text. Underline and overline across the gap are drawn here.
  void Draw(std::string_view s, Canvas& Canvas, bool Printing, TXNTextDrawState DrawState,
            const TXNRStyle& Sheet, int Height, int Width, int Top, int Left,
            int SpaceBefore) const;
  void Draw(std::u16string_view s, Canvas& Canvas, bool Printing, TXNTextDrawState DrawState,
            const TXNRStyle& Sheet, int Height, int Width, int Top, int Left,
            int SpaceBefore) const;

  uint8_t Charset = kDefaultCharset;
  std::string FontName = "Arial";
  int Size = 10;  // points
  TFontStyles Style;
  int VShift = 0;
  TColor Color = clWindowText;
  TColor BackColor = clNone;  // clNone = transparent
  TColor HoverBackColor = clNone;
  TColor HoverColor = clNone;  // clNone = the sheet's hover colour
  TXNFontStyles StyleEx;
  bool Jump = false;
  int JumpCursor = kCrHandPoint;
  int CharScale = 100;   // percent
  int CharSpacing = 0;   // extra pixels between characters
  int NextStyleNo = -1;
  TXNBiDiMode BiDiMode = xnbdUnspecified;
  bool Unicode = false;
  TXNProtectOptions Protection;
  TXNTextOptions Options;
  int CssId = 0;
  std::string CssTag;    // stored, not read
  std::string CssClass;

 private:
  template <typename Text>
  void DrawRun(Text s, Canvas& canvas, bool printing, TXNTextDrawState state,
               const TXNRStyle& sheet, int height, int width, int top, int left,
               int space_before) const;
};

// The text styles of a sheet. An index outside the list gives the fallback
// style: style 0 in white on red.
class TXnFontInfos : public TXnStyleInfoList<TXnFontInfo> {
 public:
  TXnFontInfos() : TXnStyleInfoList(&MarkFallback) {}

  // BaseStyle itself when its charset is Charset and it is not Unicode;
  // else the first other non-Unicode style of that charset equal to it but
  // for charset and Unicode; -1 when none.
  int FindStyleWithCharset(int BaseStyle, uint8_t Charset) const;

  // When not 0, replaces the surface's density in font heights. Assign
  // leaves it as it is.
  int PixelsPerInch = 0;

 private:
  static void MarkFallback(TXnFontInfo& Style);
};

}  // namespace lumen
