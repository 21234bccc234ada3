/*
 * Turns a flat record of CSS properties into declaration text, and compares, copies and merges
 * such records. GetStyle goes through the properties in a fixed order and hands them to a
 * CssWriter, which collects the text and drops unset values. Tables of member pointers let IsEqual
 * and SetStyleFromHtmlFontStyle loop over the strings, units and "All" flags, so a new property of
 * these kinds must be listed there to be compared and copied. Four-sided properties share one
 * descriptor type, used both for writing and for working out the flags after a merge.
 */
#include "foundation/html_font_style.h"

#include <iterator>

#include "foundation/text_helpers.h"

namespace lumen {

namespace {

using T = TXnHtmlFontStyle;
using StringProp = std::string T::*;
using MeasureProp = TXnSizeMeasure T::*;
using FlagProp = bool T::*;

// Every string property of the groups Font to Scrollbar.
constexpr StringProp kStrings[] = {
    &T::FontColor, &T::FontSize, &T::FontLineHeight, &T::FontWeight, &T::FontVariant,
    &T::BackgroundColor, &T::BgImageIndex, &T::BgRepeat, &T::BgAttachment, &T::BgHorPosition,
    &T::BgVertPosition,
    &T::BlWordSpacing, &T::BlLetterSpacing, &T::BlVertAlign, &T::BlTextAlign, &T::BlTextIndent,
    &T::BlWhiteSpace, &T::BlDisplay,
    &T::BoxWidth, &T::BoxHeight, &T::BoxFloat, &T::BoxClear, &T::BoxPadTop, &T::BoxPadRight,
    &T::BoxPadBottom, &T::BoxPadLeft, &T::BoxMarTop, &T::BoxMarRight, &T::BoxMarBottom,
    &T::BoxMarLeft,
    &T::BorderStyleTop, &T::BorderStyleRight, &T::BorderStyleBottom, &T::BorderStyleLeft,
    &T::BorderWidthTop, &T::BorderWidthRight, &T::BorderWidthBottom, &T::BorderWidthLeft,
    &T::BorderColorTop, &T::BorderColorRight, &T::BorderColorBottom, &T::BorderColorLeft,
    &T::ListType, &T::ListBulletImageIndex, &T::ListPosition,
    &T::PosType, &T::PosWidth, &T::PosHeight, &T::PosVisibility, &T::PosZIndex, &T::PosOverflow,
    &T::PlaceLeft, &T::PlaceTop, &T::PlaceRight, &T::PlaceBottom,
    &T::ClipTop, &T::ClipRight, &T::ClipBottom, &T::ClipLeft,
    &T::PageBreakBefore, &T::PageBreakAfter, &T::VisualEffectCursor, &T::VisualEffectFilter,
    &T::ScrollBarFaceColor, &T::ScrollBarHighLightColor, &T::ScrollBarShadowColor,
    &T::ScrollBarArrowColor, &T::ScrollBarBaseColor, &T::ScrollBarDarkShadowColor,
    &T::ScrollBar3DLightColor,
};

// The units that belong to the strings above. The order does not matter, because IsEqual and the
// copy loops treat each entry on its own.
constexpr MeasureProp kMeasures[] = {
    &T::FontLineHeightMeasure, &T::SizeMeasure, &T::BgHorPosMeasure, &T::BgVertPosMeasure,
    &T::BlWordSpacingMeasure, &T::BlLetterSpacingMeasure, &T::BlTextIndentMeasure,
    &T::BoxWidthMeasure, &T::BoxHeightMeasure,
    &T::BoxPadTopMeasure, &T::BoxPadRightMeasure, &T::BoxPadBottomMeasure, &T::BoxPadLeftMeasure,
    &T::BoxMarTopMeasure, &T::BoxMarRightMeasure, &T::BoxMarBottomMeasure, &T::BoxMarLeftMeasure,
    &T::BorderWidthTopMeasure, &T::BorderWidthRightMeasure, &T::BorderWidthBottomMeasure,
    &T::BorderWidthLeftMeasure,
    &T::PosWidthMeasure, &T::PosHeightMeasure,
    &T::PlaceLeftMeasure, &T::PlaceTopMeasure, &T::PlaceRightMeasure, &T::PlaceBottomMeasure,
    &T::ClipTopMeasure, &T::ClipRightMeasure, &T::ClipBottomMeasure, &T::ClipLeftMeasure,
};

// A four-sided property: its "All" flag, the sides and, where it has them,
// their measures, each in the order top, right, bottom, left (places: left,
// top, right, bottom).
struct Sides {
  FlagProp all;
  StringProp values[4];
  // Null pointers for border style and colour, which have no units; test measures[0] before using
  // any of them.
  MeasureProp measures[4];
};

constexpr Sides kPadding{&T::BoxPadAll,
                         {&T::BoxPadTop, &T::BoxPadRight, &T::BoxPadBottom, &T::BoxPadLeft},
                         {&T::BoxPadTopMeasure, &T::BoxPadRightMeasure, &T::BoxPadBottomMeasure,
                          &T::BoxPadLeftMeasure}};
constexpr Sides kMargin{&T::BoxMarAll,
                        {&T::BoxMarTop, &T::BoxMarRight, &T::BoxMarBottom, &T::BoxMarLeft},
                        {&T::BoxMarTopMeasure, &T::BoxMarRightMeasure, &T::BoxMarBottomMeasure,
                         &T::BoxMarLeftMeasure}};
constexpr Sides kBorderStyle{
    &T::BorderStyleAll,
    {&T::BorderStyleTop, &T::BorderStyleRight, &T::BorderStyleBottom, &T::BorderStyleLeft},
    {}};
constexpr Sides kBorderWidth{
    &T::BorderWidthAll,
    {&T::BorderWidthTop, &T::BorderWidthRight, &T::BorderWidthBottom, &T::BorderWidthLeft},
    {&T::BorderWidthTopMeasure, &T::BorderWidthRightMeasure, &T::BorderWidthBottomMeasure,
     &T::BorderWidthLeftMeasure}};
constexpr Sides kBorderColor{
    &T::BorderColorAll,
    {&T::BorderColorTop, &T::BorderColorRight, &T::BorderColorBottom, &T::BorderColorLeft},
    {}};
// Starts with left, unlike the other descriptors, so kSideNames does not fit it; GetStyle has its
// own list of names for the places.
constexpr Sides kPlace{&T::PlaceAll,
                       {&T::PlaceLeft, &T::PlaceTop, &T::PlaceRight, &T::PlaceBottom},
                       {&T::PlaceLeftMeasure, &T::PlaceTopMeasure, &T::PlaceRightMeasure,
                        &T::PlaceBottomMeasure}};
constexpr Sides kClip{&T::ClipAll,
                      {&T::ClipTop, &T::ClipRight, &T::ClipBottom, &T::ClipLeft},
                      {&T::ClipTopMeasure, &T::ClipRightMeasure, &T::ClipBottomMeasure,
                       &T::ClipLeftMeasure}};

// Used to reach the "All" flags. A four-sided property left out here would have its flag neither
// compared nor copied nor worked out again after a merge.
constexpr const Sides* kAllSides[] = {&kPadding, &kMargin, &kBorderStyle, &kBorderWidth,
                                      &kBorderColor, &kPlace, &kClip};

// Same order as the values in the padding, margin and border descriptors, so one index serves
// both.
constexpr const char* kSideNames[] = {"top", "right", "bottom", "left"};

// Compares sides 1 to 3 with side 0, units included where there are any. Four empty sides with the
// same unit agree. "5" in pixels and "5" in points do not, nor do xnsmDefault and xnsmPIXELS,
// although both are written as "px".
bool SidesAgree(const T& s, const Sides& sides) {
  for (int i = 1; i < 4; ++i) {
    if (s.*sides.values[i] != s.*sides.values[0]) return false;
    if (sides.measures[0] && s.*sides.measures[i] != s.*sides.measures[0]) return false;
  }
  return true;
}

// Collects declarations, each preceded by the separator of the CSS kind.
class CssWriter {
 public:
  // Only a view of the lead is kept, so its text must outlive the writer; GetStyle passes string
  // literals.
  explicit CssWriter(std::string_view lead) : lead_(lead) {}
  void Add(std::string_view declaration) {
    out_.append(lead_);
    out_.append(declaration);
  }
  // name + value + "; ", left out when the value is empty.
  void Value(std::string_view name, std::string_view value) {
    // This test lets GetStyle pass most properties without first checking whether they are set.
    if (value.empty()) return;
    std::string d(name);
    d.append(value);
    d += "; ";
    Add(d);
  }
  // Moves the text out, so it has to be the last call on the writer.
  std::string Take() { return std::move(out_); }

 private:
  std::string_view lead_;
  std::string out_;
};

// Relies on an empty string not counting as a number: an unset property then stays empty instead
// of becoming a bare unit, and Value drops it.
std::string Number(const T& s, StringProp value, MeasureProp measure) {
  return T::IsNumbers(s.*value, s.*measure);
}

// Padding and margin: one value for all sides, four values, or one
// declaration per side that is set.
void WriteBoxSides(CssWriter& w, const T& s, const Sides& sides, std::string_view name) {
  const std::string lead = std::string(name) + ": ";
  // With the flag on, only the first side is read; the other three may hold anything without
  // effect.
  if (s.*sides.all) {
    w.Value(lead, Number(s, sides.values[0], sides.measures[0]));
    return;
  }
  bool all_set = true;
  for (StringProp v : sides.values) all_set = all_set && !(s.*v).empty();
  // The shorthand needs all four values, in the CSS order top, right, bottom, left: 1, 2, 3 and 4
  // in pixels give "padding: 1px 2px 3px 4px; ".
  if (all_set) {
    std::string joined;
    for (int i = 0; i < 4; ++i) {
      if (i) joined += ' ';
      joined += Number(s, sides.values[i], sides.measures[i]);
    }
    w.Value(lead, joined);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    // With a gap in the sides, the set ones get their own declarations, such as "margin-top:
    // 5px;". These go through Add, which appends no space after the semicolon as Value does.
    if ((s.*sides.values[i]).empty()) continue;
    w.Add(std::string(name) + "-" + kSideNames[i] + ": " +
          Number(s, sides.values[i], sides.measures[i]) + ";");
  }
}

// Writes one "border" shorthand when all three flags are on, and otherwise works side by side. The
// shorthand needs width, style and colour together; if one is empty, the flagged case writes
// nothing and returns.
void WriteBorder(CssWriter& w, const T& s) {
  if (s.BorderStyleAll && s.BorderWidthAll && s.BorderColorAll) {
    if (!s.BorderStyleTop.empty() && !s.BorderWidthTop.empty() && !s.BorderColorTop.empty()) {
      w.Value("border: ", Number(s, &T::BorderWidthTop, &T::BorderWidthTopMeasure) + " " +
                              s.BorderStyleTop + " " + UpperAscii(s.BorderColorTop));
    }
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string& style = s.*kBorderStyle.values[i];
    const std::string& width = s.*kBorderWidth.values[i];
    const std::string& color = s.*kBorderColor.values[i];
    const std::string side = std::string("border-") + kSideNames[i];
    const std::string number = Number(s, kBorderWidth.values[i], kBorderWidth.measures[i]);
    // A complete side becomes one shorthand: width 1 in pixels, solid, #ff0000 on top gives
    // "border-top: 1px solid #FF0000; ". An incomplete side falls through to separate width, style
    // and colour declarations for the parts it has.
    if (!style.empty() && !width.empty() && !color.empty()) {
      w.Value(side + ": ", number + " " + style + " " + UpperAscii(color));
      continue;
    }
    if (!width.empty()) w.Add(side + "-width: " + number + ";");
    if (!style.empty()) w.Add(side + "-style: " + style + ";");
    if (!color.empty()) w.Add(side + "-color: " + UpperAscii(color) + ";");
  }
}

// Word and letter spacing: "normal" in any case, or the value with its unit.
void WriteSpacing(CssWriter& w, std::string_view name, const std::string& value,
                  TXnSizeMeasure measure) {
  if (value.empty()) return;
  // The unit is appended without the whole-number test of IsNumbers, because spacing is often
  // fractional: "0.5" in ems gives "0.5em", where IsNumbers would leave "0.5" bare.
  w.Value(name, EqualsIgnoreCase(value, "normal") ? std::string("normal")
                                                  : value + T::SizemToHtm(measure));
}

// Lets GetStyle write only these keywords, in any case; other text in BlVertAlign, a length for
// instance, produces no declaration.
bool IsVerticalAlignKeyword(std::string_view value) {
  static constexpr const char* kKeywords[] = {"baseline", "sub",    "super",  "top",
                                              "text-top", "middle", "bottom", "text-bottom"};
  for (const char* k : kKeywords) {
    if (EqualsIgnoreCase(value, k)) return true;
  }
  return false;
}

// "12" gives 12 both times and counts as a number; "abc" gives 0 and then 1 and does not.
bool IsWholeNumber(std::string_view s) {
  // StringToInteger gives its default only for text that is not a 32-bit
  // whole number, so two different defaults tell the two cases apart.
  return StringToInteger(s, 0) == StringToInteger(s, 1);
}

}  // namespace

// Assigning a fresh record applies every default member initializer, so new members are reset
// without a change here. Passing build_ on is what preserves the build.
void TXnHtmlFontStyle::Clear() { *this = TXnHtmlFontStyle(build_); }

// The table is indexed by the enumeration's order, so a new measure must be added at the same
// position in both. xnsmDefault and xnsmPIXELS both give "px"; values outside the table give an
// empty text.
std::string TXnHtmlFontStyle::SizemToHtm(TXnSizeMeasure Measure) {
  static constexpr const char* kUnits[] = {"px", "px", "pt", "in", "cm", "mm",
                                           "pc", "em", "ex", "%",  ""};
  const int i = static_cast<int>(Measure);
  if (i < 0 || i >= static_cast<int>(std::size(kUnits))) return {};
  return kUnits[i];
}

// The number is converted and printed again, so "007" in points becomes "7pt". Digits beyond the
// 32-bit range do not count as a number and come back unchanged, without a unit.
std::string TXnHtmlFontStyle::IsNumbers(std::string_view Str, TXnSizeMeasure Measure) {
  if (!IsWholeNumber(Str)) return std::string(Str);
  return std::to_string(StringToInteger(Str, 0)) + SizemToHtm(Measure);
}

// For id 12 the page server build gives url(<#urlph=12>) and the editor build gives
// url("img?n=12"). The id is inserted as it stands.
std::string TXnHtmlFontStyle::PictureUrl(std::string_view id) const {
  if (build_ == TXnStyleBuild::PageServer) return "url(<#urlph=" + std::string(id) + ">)";
  return "url(\"img?n=" + std::string(id) + "\")";
}

std::string TXnHtmlFontStyle::GetStyle() const {
  const T& s = *this;
  // The lead goes before each declaration, so the included kind starts every one on a new line
  // while the other kinds run on in a single line.
  CssWriter w(CSSType == xncsstIncluded ? "\r\n" : "");

  if (!FontFamily.empty()) {
    const std::string quote = CSSType == xncsstIncluded ? "'" : "\"";
    std::string names;
    for (size_t i = 0; i < FontFamily.size(); ++i) {
      if (i) names += ", ";
      const std::string& name = FontFamily[i];
      // Only names with a space are quoted: Arial and Times New Roman give "Arial, 'Times New
      // Roman'" for the included kind, and double quotes for the others.
      names += name.find(' ') != std::string::npos ? quote + name + quote : name;
    }
    w.Add("font-family: " + names + "; ");
  }
  // The unit is appended to any set size, so "1.5" in ems gives "1.5em". The test for empty is
  // needed here, since the unit alone would be a non-empty value and would be written.
  if (!FontSize.empty()) w.Value("font-size: ", FontSize + SizemToHtm(SizeMeasure));
  if (!TextDecoration.Empty()) {
    std::string d;
    // xntdNone wins over any other member in the set. Otherwise the members are joined in this
    // fixed order, whatever order they were included in.
    if (TextDecoration.Contains(xntdNone)) {
      d = "none";
    } else {
      if (TextDecoration.Contains(xntdUnderline)) d += "underline ";
      if (TextDecoration.Contains(xntdOverline)) d += "overline ";
      if (TextDecoration.Contains(xntdLineTrough)) d += "line-through ";
      if (TextDecoration.Contains(xntdBlink)) d += "blink";
    }
    w.Value("text-decoration: ", d);
  }
  static constexpr const char* kFontStyles[] = {"", "normal", "italic", "oblique"};
  // Indexed by the enumeration without a range check, so FontStyle must hold a declared member;
  // the default maps to an empty text and writes nothing. TextTransform below follows the same
  // rule.
  w.Value("font-style: ", kFontStyles[FontStyle]);
  w.Value("line-height: ", Number(s, &T::FontLineHeight, &T::FontLineHeightMeasure));
  w.Value("font-weight: ", FontWeight);
  w.Value("font-variant: ", FontVariant);
  static constexpr const char* kTransforms[] = {"", "capitalize", "uppercase", "lowercase",
                                                "none"};
  w.Value("text-transform: ", kTransforms[TextTransform]);
  // Colours are upper-cased on output only, #ff0000 becoming #FF0000; the record keeps its own
  // spelling, which is what IsEqual compares.
  w.Value("color: ", UpperAscii(FontColor));
  w.Value("background-color: ", UpperAscii(BackgroundColor));
  if (!BgImageIndex.empty()) {
    const bool none = EqualsIgnoreCase(BgImageIndex, "none");
    w.Value("background-image: ", none ? std::string("none") : PictureUrl(BgImageIndex));
  }
  w.Value("background-repeat: ", BgRepeat);
  w.Value("background-attachment: ", BgAttachment);
  // Both parts share one declaration, horizontal first: 10 and 20 in pixels give
  // "background-position: 10px 20px; ".
  if (!BgHorPosition.empty() || !BgVertPosition.empty()) {
    std::string position = Number(s, &T::BgHorPosition, &T::BgHorPosMeasure);
    if (!BgHorPosition.empty()) position += ' ';
    position += Number(s, &T::BgVertPosition, &T::BgVertPosMeasure);
    w.Value("background-position: ", position);
  }
  WriteSpacing(w, "word-spacing: ", BlWordSpacing, BlWordSpacingMeasure);
  WriteSpacing(w, "letter-spacing: ", BlLetterSpacing, BlLetterSpacingMeasure);
  if (IsVerticalAlignKeyword(BlVertAlign)) w.Value("vertical-align: ", BlVertAlign);
  w.Value("text-align: ", BlTextAlign);
  w.Value("text-indent: ", Number(s, &T::BlTextIndent, &T::BlTextIndentMeasure));
  w.Value("white-space: ", BlWhiteSpace);
  w.Value("display: ", BlDisplay);
  w.Value("width: ", Number(s, &T::BoxWidth, &T::BoxWidthMeasure));
  w.Value("height: ", Number(s, &T::BoxHeight, &T::BoxHeightMeasure));
  w.Value("float: ", BoxFloat);
  w.Value("clear: ", BoxClear);
  WriteBoxSides(w, s, kPadding, "padding");
  WriteBoxSides(w, s, kMargin, "margin");
  WriteBorder(w, s);
  w.Value("list-style-type: ", ListType);
  if (!ListBulletImageIndex.empty()) {
    // The editor stores a picture id here: it is addressed like the
    // background picture. Any other text is taken as the address itself.
    std::string image = "none";
    if (ListBulletImageIndex != "none") {
      image = IsWholeNumber(ListBulletImageIndex) ? PictureUrl(ListBulletImageIndex)
                                                  : "url(" + ListBulletImageIndex + ")";
    }
    w.Value("list-style-image: ", image);
  }
  w.Value("list-style-position: ", ListPosition);
  w.Value("position: ", PosType);
  w.Value("visibility: ", PosVisibility);
  w.Value("z-index: ", PosZIndex);
  w.Value("overflow: ", PosOverflow);
  // Must follow the order of kPlace.values, because one index selects both the name and the value.
  static constexpr const char* kPlaceNames[] = {"left: ", "top: ", "right: ", "bottom: "};
  for (int i = 0; i < 4; ++i) {
    w.Value(kPlaceNames[i], Number(s, kPlace.values[i], kPlace.measures[i]));
  }
  // One set side is enough to write the rectangle. CSS expects all four positions, so unset sides
  // become "auto": top 1 and left 4 in pixels give "rect(1px auto auto 4px)".
  bool any_clip = false;
  for (StringProp v : kClip.values) any_clip = any_clip || !(s.*v).empty();
  if (any_clip) {
    std::string rect = "rect(";
    for (int i = 0; i < 4; ++i) {
      if (i) rect += ' ';
      const bool set = !(s.*kClip.values[i]).empty();
      rect += set ? Number(s, kClip.values[i], kClip.measures[i]) : std::string("auto");
    }
    w.Value("clip: ", rect + ")");
  }
  w.Value("page-break-before: ", PageBreakBefore);
  w.Value("page-break-after: ", PageBreakAfter);
  w.Value("cursor: ", VisualEffectCursor);
  w.Value("filter: ", VisualEffectFilter);
  w.Value("scrollbar-face-color: ", UpperAscii(ScrollBarFaceColor));
  w.Value("scrollbar-highlight-color: ", UpperAscii(ScrollBarHighLightColor));
  w.Value("scrollbar-shadow-color: ", UpperAscii(ScrollBarShadowColor));
  w.Value("scrollbar-arrow-color: ", UpperAscii(ScrollBarArrowColor));
  w.Value("scrollbar-base-color: ", UpperAscii(ScrollBarBaseColor));
  w.Value("scrollbar-dark-shadow-color: ", UpperAscii(ScrollBarDarkShadowColor));
  return w.Take();
}

// Runs through the same tables as the copy code, then compares by hand the members whose types fit
// no table. The build is not compared, so an editor record can equal a page server record.
bool TXnHtmlFontStyle::IsEqual(const TXnHtmlFontStyle& Other) const {
  for (StringProp p : kStrings) {
    if (this->*p != Other.*p) return false;
  }
  for (MeasureProp p : kMeasures) {
    if (this->*p != Other.*p) return false;
  }
  for (const Sides* sides : kAllSides) {
    if (this->*sides->all != Other.*sides->all) return false;
  }
  return FontFamily == Other.FontFamily && TextDecoration == Other.TextDecoration &&
         FontStyle == Other.FontStyle && TextTransform == Other.TextTransform;
}

void TXnHtmlFontStyle::SetStyleFromHtmlFontStyle(const TXnHtmlFontStyle& Source, bool Force) {
  StyleName = Source.StyleName;
  StyleType = Source.StyleType;
  TagName = Source.TagName;
  CSSType = Source.CSSType;
  CSSPseudoClass = Source.CSSPseudoClass;
  if (Force) {
    // Copies member by member because assigning the whole record would also replace build_, which
    // decides how picture addresses are written.
    for (StringProp p : kStrings) this->*p = Source.*p;
    for (MeasureProp p : kMeasures) this->*p = Source.*p;
    for (const Sides* sides : kAllSides) this->*sides->all = Source.*sides->all;
    FontFamily = Source.FontFamily;
    TextDecoration = Source.TextDecoration;
    FontStyle = Source.FontStyle;
    TextTransform = Source.TextTransform;
    return;
  }
  for (StringProp p : kStrings) {
    if (!(Source.*p).empty()) this->*p = Source.*p;
  }
  for (MeasureProp p : kMeasures) {
    // Units are merged independently of their values. A freshly constructed Source holds pixels,
    // ems or points rather than xnsmDefault, so its units replace those of this record even where
    // its strings are empty.
    if (Source.*p != xnsmDefault) this->*p = Source.*p;
  }
  if (!Source.FontFamily.empty()) FontFamily = Source.FontFamily;
  if (!Source.TextDecoration.Empty()) TextDecoration = Source.TextDecoration;
  if (Source.FontStyle != xnfsDefault) FontStyle = Source.FontStyle;
  if (Source.TextTransform != xnftDefault) TextTransform = Source.TextTransform;
  // Must come last, since the flags are worked out from the merged sides; Source's own flags are
  // not consulted. If all four paddings are 5 pixels and Source sets only the top to 8, the sides
  // no longer agree, the flag goes off and GetStyle writes "padding: 8px 5px 5px 5px; ".
  for (const Sides* sides : kAllSides) this->*sides->all = SidesAgree(*this, *sides);
}

}  // namespace lumen
