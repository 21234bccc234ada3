#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

enum TXnStyleType { xnstClass, xnstRedefineTag };
enum TXnCSSType { xncsstIncluded, xncsstEmbeded, xncsstLink };
enum TXnCSSPseudoClass {
  xncsspcNone, xncsspcLink, xncsspcFocus, xncsspcVisited, xncsspcHover, xncsspcActive
};
enum TXnTextDecoration { xntdNone, xntdUnderline, xntdOverline, xntdLineTrough, xntdBlink };
enum TXnFontStyle { xnfsDefault, xnfsNormal, xnfsItalic, xnfsOblique };
enum TXnTextTransform { xnftDefault, xnftCapitalize, xnftUppercase, xnftLowercase, xnftNone };
enum TXnSizeMeasure {
  xnsmDefault, xnsmPIXELS, xnsmPOINT, xnsmIN, xnsmCM, xnsmMM,
  xnsmPICAS, xnsmEMS, xnsmEXS, xnsmPERCENT, xnsmMULTIPLE
};

// A set of TXnTextDecoration members.
class TXnTextDecorations {
 public:
  TXnTextDecorations() = default;
  TXnTextDecorations(std::initializer_list<TXnTextDecoration> members) {
    for (TXnTextDecoration m : members) Include(m);
  }
  bool Contains(TXnTextDecoration m) const { return bits_ & Bit(m); }
  void Include(TXnTextDecoration m) { bits_ = static_cast<uint8_t>(bits_ | Bit(m)); }
  void Exclude(TXnTextDecoration m) { bits_ = static_cast<uint8_t>(bits_ & ~Bit(m)); }
  bool Empty() const { return bits_ == 0; }
  bool operator==(const TXnTextDecorations&) const = default;

 private:
  static uint8_t Bit(TXnTextDecoration m) { return static_cast<uint8_t>(1u << m); }
  uint8_t bits_ = 0;
};

// Which program writes the record: the address of a background picture in
// the written CSS differs between them.
enum class TXnStyleBuild { Editor, PageServer };

// The declarations of one CSS rule as a flat record, written as CSS text by
// GetStyle. Every string property is empty when not set; a "...Measure" is
// the unit of the property before it; an "...All" flag set means that one
// side's value (top; left for the places) stands for all four.
//
// The properties are public members named as the record's properties. The
// record owns its font-family list. Copyable.
class TXnHtmlFontStyle {
 public:
  explicit TXnHtmlFontStyle(TXnStyleBuild build = TXnStyleBuild::Editor) : build_(build) {}

  TXnStyleBuild Build() const { return build_; }

  // Every property, identity included, back to its default (the state after
  // construction); the build stays.
  void Clear();
  // The declarations as CSS text, without selector or braces, in a fixed
  // order; for xncsstIncluded each declaration begins with CR LF.
  std::string GetStyle() const;
  // True when every property but the identity ones equals Other's ("All"
  // flags included; strings and family names compared case-sensitively).
  bool IsEqual(const TXnHtmlFontStyle& Other) const;
  // Copies the identity properties. With Force, copies every other property
  // too. Without, lays Source over this record: its non-empty strings,
  // non-zero measures and enumerations, a non-empty decoration set and a
  // non-empty family list are copied; then each "All" flag is set exactly
  // when its four sides (values, and measures where they have them) agree.
  void SetStyleFromHtmlFontStyle(const TXnHtmlFontStyle& Source, bool Force);
  void SetFontFamily(const std::vector<std::string>& Value) { FontFamily = Value; }

  // `Str` followed by the unit of `Measure` when it is a whole number
  // (optional sign, digits; written back in plain decimal); otherwise `Str`
  // unchanged, so "1.5" and "auto" get no unit.
  static std::string IsNumbers(std::string_view Str, TXnSizeMeasure Measure);
  // The CSS unit of a measure ("px", "pt", ..., "%"; nothing for multiple).
  static std::string SizemToHtm(TXnSizeMeasure Measure);

  // Identity
  std::string StyleName;
  TXnStyleType StyleType = xnstClass;
  std::string TagName;
  TXnCSSType CSSType = xncsstIncluded;
  TXnCSSPseudoClass CSSPseudoClass = xncsspcNone;

  // Font
  std::string FontColor;
  std::vector<std::string> FontFamily;
  std::string FontSize;
  std::string FontLineHeight;
  TXnSizeMeasure FontLineHeightMeasure = xnsmPIXELS;
  TXnTextDecorations TextDecoration;
  TXnFontStyle FontStyle = xnfsDefault;
  std::string FontWeight;
  std::string FontVariant;
  TXnTextTransform TextTransform = xnftDefault;
  TXnSizeMeasure SizeMeasure = xnsmPIXELS;  // unit of FontSize

  // Background
  std::string BackgroundColor;
  std::string BgImageIndex;  // a picture id, or "none"
  std::string BgRepeat;
  std::string BgAttachment;
  std::string BgHorPosition;
  TXnSizeMeasure BgHorPosMeasure = xnsmPIXELS;
  std::string BgVertPosition;
  TXnSizeMeasure BgVertPosMeasure = xnsmPIXELS;

  // Block
  std::string BlWordSpacing;
  TXnSizeMeasure BlWordSpacingMeasure = xnsmEMS;
  std::string BlLetterSpacing;
  TXnSizeMeasure BlLetterSpacingMeasure = xnsmEMS;
  std::string BlVertAlign;
  std::string BlTextAlign;
  std::string BlTextIndent;
  TXnSizeMeasure BlTextIndentMeasure = xnsmPOINT;
  std::string BlWhiteSpace;
  std::string BlDisplay;

  // Box
  std::string BoxWidth;
  TXnSizeMeasure BoxWidthMeasure = xnsmPIXELS;
  std::string BoxHeight;
  TXnSizeMeasure BoxHeightMeasure = xnsmPIXELS;
  std::string BoxFloat;
  std::string BoxClear;
  bool BoxPadAll = true;
  std::string BoxPadTop;
  TXnSizeMeasure BoxPadTopMeasure = xnsmPIXELS;
  std::string BoxPadRight;
  TXnSizeMeasure BoxPadRightMeasure = xnsmPIXELS;
  std::string BoxPadBottom;
  TXnSizeMeasure BoxPadBottomMeasure = xnsmPIXELS;
  std::string BoxPadLeft;
  TXnSizeMeasure BoxPadLeftMeasure = xnsmPIXELS;
  bool BoxMarAll = true;
  std::string BoxMarTop;
  TXnSizeMeasure BoxMarTopMeasure = xnsmPIXELS;
  std::string BoxMarRight;
  TXnSizeMeasure BoxMarRightMeasure = xnsmPIXELS;
  std::string BoxMarBottom;
  TXnSizeMeasure BoxMarBottomMeasure = xnsmPIXELS;
  std::string BoxMarLeft;
  TXnSizeMeasure BoxMarLeftMeasure = xnsmPIXELS;

  // Border
  bool BorderStyleAll = true;
  std::string BorderStyleTop;
  std::string BorderStyleRight;
  std::string BorderStyleBottom;
  std::string BorderStyleLeft;
  bool BorderWidthAll = true;
  std::string BorderWidthTop;
  TXnSizeMeasure BorderWidthTopMeasure = xnsmPIXELS;
  std::string BorderWidthRight;
  TXnSizeMeasure BorderWidthRightMeasure = xnsmPIXELS;
  std::string BorderWidthBottom;
  TXnSizeMeasure BorderWidthBottomMeasure = xnsmPIXELS;
  std::string BorderWidthLeft;
  TXnSizeMeasure BorderWidthLeftMeasure = xnsmPIXELS;
  bool BorderColorAll = true;
  std::string BorderColorTop;
  std::string BorderColorRight;
  std::string BorderColorBottom;
  std::string BorderColorLeft;

  // List
  std::string ListType;
  std::string ListBulletImageIndex;  // a picture id, or "none"
  std::string ListPosition;

  // Positioning
  std::string PosType;
  std::string PosWidth;
  TXnSizeMeasure PosWidthMeasure = xnsmPIXELS;
  std::string PosHeight;
  TXnSizeMeasure PosHeightMeasure = xnsmPIXELS;
  std::string PosVisibility;
  std::string PosZIndex;
  std::string PosOverflow;
  bool PlaceAll = true;
  std::string PlaceLeft;
  TXnSizeMeasure PlaceLeftMeasure = xnsmPIXELS;
  std::string PlaceTop;
  TXnSizeMeasure PlaceTopMeasure = xnsmPIXELS;
  std::string PlaceRight;
  TXnSizeMeasure PlaceRightMeasure = xnsmPIXELS;
  std::string PlaceBottom;
  TXnSizeMeasure PlaceBottomMeasure = xnsmPIXELS;
  bool ClipAll = true;
  std::string ClipTop;
  TXnSizeMeasure ClipTopMeasure = xnsmPIXELS;
  std::string ClipRight;
  TXnSizeMeasure ClipRightMeasure = xnsmPIXELS;
  std::string ClipBottom;
  TXnSizeMeasure ClipBottomMeasure = xnsmPIXELS;
  std::string ClipLeft;
  TXnSizeMeasure ClipLeftMeasure = xnsmPIXELS;

  // Extensions
  std::string PageBreakBefore;
  std::string PageBreakAfter;
  std::string VisualEffectCursor;
  std::string VisualEffectFilter;

  // Scrollbar
  std::string ScrollBarFaceColor;
  std::string ScrollBarHighLightColor;
  std::string ScrollBarShadowColor;
  std::string ScrollBarArrowColor;
  std::string ScrollBarBaseColor;
  std::string ScrollBarDarkShadowColor;
  std::string ScrollBar3DLightColor;  // stored, copied and compared; not written

 private:
  // The address of picture `id` in the written CSS, as url(...).
  std::string PictureUrl(std::string_view id) const;

  TXnStyleBuild build_;
};

}  // namespace lumen
