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

// Screen and device densities by which lengths are scaled when drawing for
// a printer.
struct TXNScreenAndDevice {
  int ppixScreen = 96;
  int ppiyScreen = 96;
  int ppixDevice = 96;
  int ppiyDevice = 96;
  int LeftMargin = 0;
  int RightMargin = 0;
};

// Four flags, one per side.
class TXNBooleanRect {
 public:
  explicit TXNBooleanRect(bool Value = false) { SetAll(Value); }
  void SetAll(bool Value) { Left = Top = Right = Bottom = Value; }
  void SetValues(bool ALeft, bool ATop, bool ARight, bool ABottom) {
    Left = ALeft;
    Top = ATop;
    Right = ARight;
    Bottom = ABottom;
  }
  bool IsEqual(const TXNBooleanRect& Other) const { return IsEqual2(Other.Left, Other.Top, Other.Right, Other.Bottom); }
  bool IsEqual2(bool ALeft, bool ATop, bool ARight, bool ABottom) const {
    return Left == ALeft && Top == ATop && Right == ARight && Bottom == ABottom;
  }
  bool IsAllEqual(bool Value) const { return IsEqual2(Value, Value, Value, Value); }
  bool IsEqualEx(const TXNBooleanRect& Other, bool IgnoreLeft, bool IgnoreTop, bool IgnoreRight,
                 bool IgnoreBottom) const;

  bool Left, Top, Right, Bottom;
};

// Four lengths, one per side.
class TXNRect {
 public:
  void SetAll(int Value) { Left = Top = Right = Bottom = Value; }
  // Grows `R` by the four values (left and top subtract, right and bottom
  // add).
  void InflateRect(Rect& R) const;
  // The same with the values scaled from screen to device density.
  void InflateRectSaD(Rect& R, const TXNScreenAndDevice& Sad) const;
  bool IsEqual(const TXNRect& Other) const {
    return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
  }
  bool IsEqualEx(const TXNRect& Other, bool IgnoreLeft, bool IgnoreTop, bool IgnoreRight,
                 bool IgnoreBottom) const;

  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

enum TXNBorderStyle : uint8_t {
  xnbNone = 0, xnbSingle, xnbDouble, xnbTriple, xnbThickInside, xnbThickOutside,
};

// A paragraph's border.
class TXNBorder {
 public:
  // Nothing for style none; else `R` grown by the offsets and drawn.
  void Draw(Rect R, Canvas& Canvas) const;
  // The same for a device: `R` scaled from screen to device, the offsets,
  // one pixel, the gap and the width scaled too.
  void DrawSaD(Rect R, Canvas& Canvas, const TXNScreenAndDevice& Sad) const;
  // none 0, single W, double 2W+I, triple 3W+2I, thick 3W+I.
  int GetTotalWidth() const;
  bool IsEqual(const TXNBorder& Other) const;

  int Width = 1;
  int InternalWidth = 1;  // gap between the lines of a multi-line border
  TColor Color = clWindowText;
  TXNBorderStyle Style = xnbNone;
  TXNBooleanRect VisibleBorders{true};
  TXNRect BorderOffsets;

 private:
  void DoDraw(Rect R, Canvas& Canvas, int OnePixel, int Gap, int LineWidth) const;
};

// A paragraph's background colour and how far it reaches past the text.
class TXNBackgroundRect {
 public:
  void PrepareDraw(Rect& R) const { BorderOffsets.InflateRect(R); }
  void PrepareDrawSaD(Rect& R, const TXNScreenAndDevice& Sad) const {
    BorderOffsets.InflateRectSaD(R, Sad);
  }
  // Nothing for clNone; else `R` and one more pixel to the right and bottom
  // filled with the colour.
  void Draw(const Rect& R, Canvas& Canvas) const;
  bool IsEqual(const TXNBackgroundRect& Other) const {
    return Color == Other.Color && BorderOffsets.IsEqual(Other.BorderOffsets);
  }

  TColor Color = clNone;
  TXNRect BorderOffsets;
};

enum TXNAlignment : uint8_t { xnaLeft = 0, xnaRight, xnaCenter, xnaJustify };
enum TXNLineSpacingType : uint8_t { xnlsPercent = 0, xnlsSpaceBetween };
enum TXNParaOption : uint8_t { xnpaoNoWrap, xnpaoReadOnly, xnpaoStyleProtect, xnpaoDoNotWantReturns };
using TXNParaOptions = TXnSmallSet<TXNParaOption>;

// The values a paragraph-style comparison may ignore.
enum TXNParaInfoProperty : uint8_t {
  xnpiFirstIndent, xnpiLeftIndent, xnpiRightIndent, xnpiSpaceBefore, xnpiSpaceAfter,
  xnpiAlignment, xnpiNextParaNo, xnpiLineSpacing, xnpiLineSpacingType, xnpiBackground_Color,
  xnpiBackground_BO_Left, xnpiBackground_BO_Top, xnpiBackground_BO_Right,
  xnpiBackground_BO_Bottom, xnpiBorder_Color, xnpiBorder_Style, xnpiBorder_Width,
  xnpiBorder_InternalWidth, xnpiBorder_BO_Left, xnpiBorder_BO_Top, xnpiBorder_BO_Right,
  xnpiBorder_BO_Bottom, xnpiBorder_Vis_Left, xnpiBorder_Vis_Top, xnpiBorder_Vis_Right,
  xnpiBorder_Vis_Bottom, xnpiNoWrap, xnpiReadOnly, xnpiStyleProtect, xnpiDoNotWantReturns,
  xnpiBiDiMode,
};
inline constexpr int kXnParaInfoPropertyCount = 31;
using TXNParaInfoProperties = TXnSmallSet<TXNParaInfoProperty, uint32_t>;

// A paragraph style: indents, spacing, alignment, border, background and
// the CSS rule it stands for.
class TXnParaInfo : public TCustomXNInfo {
 public:
  // Copies indents, spacing, alignment, line spacing, background, border,
  // options, direction and NextParaNo, then the base fields; not the CSS
  // values, ParaFormat or ParaSpace.
  void Assign(const TXnParaInfo& Source);
  bool IsSimpleEqual(const TXnParaInfo& Value, bool IgnoreReferences) const;
  bool IsEqual(const TXnParaInfo& Value, TXNParaInfoProperties IgnoreList) const;
  // Percent spacing of 101 and more, or any space between lines.
  bool ExtraLineSpacing() const;

  const std::string& CssClass() const { return css_class_; }
  // Stores the class; "body", "p", "h1".."h6" and "pre" (any case) store the
  // empty text, since those name paragraph formats, not classes.
  void SetCssClass(std::string_view Value);

  int FirstIndent = 0;
  int LeftIndent = 0;
  int RightIndent = 0;
  int SpaceBefore = 0;
  int SpaceAfter = 0;
  TXNAlignment Alignment = xnaLeft;
  TXNBorder Border;
  TXNBackgroundRect Background;
  int NextParaNo = -1;
  int LineSpacing = 100;
  TXNLineSpacingType LineSpacingType = xnlsPercent;
  TXNParaOptions Options;
  TXNBiDiMode BiDiMode = xnbdUnspecified;
  int CssId = 0;
  TXNParaFormat ParaFormat = xnprfNone;
  std::string CssTag;  // stored, not read
  int ParaSpace = 20;  // line height from CSS in pixels

 private:
  std::string css_class_;
};

// The paragraph styles of a sheet. An index outside the list gives the
// fallback style: style 0 with a red border, one pixel of indents and
// spacing.
class TXnParaInfos : public TXnStyleInfoList<TXnParaInfo> {
 public:
  TXnParaInfos() : TXnStyleInfoList(&MarkFallback) {}

  // Compares only the members in Mask: BaseStyle when equal, else the first
  // other equal style, else -1.
  int FindSuchStyle(int BaseStyle, const TXnParaInfo& Style, TXNParaInfoProperties Mask) const;

 private:
  static void MarkFallback(TXnParaInfo& Style);
};

}  // namespace lumen
