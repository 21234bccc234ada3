/*
 * Checks the style record whose string, enum and list properties become CSS declaration text.
 * GetStyle is tested with a table of small setups and once with many properties together, where
 * the order of the declarations counts. CSSType decides line breaks and font quotes, and the build
 * mode decides how a picture number is turned into a url. Further tests cover the unit helpers,
 * the defaults, the comparison and the two ways of copying one record onto another. The "All"
 * flags matter throughout: they choose between one shorthand and separate sides, and an overlay
 * works them out again.
 */
#include "foundation/html_font_style.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lumen {
namespace {

using T = TXnHtmlFontStyle;

// One setup for GetStyle: `set` changes a fresh record, and the text it then produces must equal
// `expected` to the last space and line break.
struct StyleCase {
  const char* name;
  std::function<void(T&)> set;
  std::string expected;  // written as xncsstEmbeded unless `set` says otherwise
  // Goes to the constructor, so it is fixed before `set` runs.
  TXnStyleBuild build = TXnStyleBuild::Editor;
};

TEST(HtmlFontStyleTest, GetStyleWritesEachDeclaration) {
  const StyleCase cases[] = {
      {"fresh record", [](T&) {}, ""},
      {"font family, included",
       [](T& s) {
         // Included styles start each declaration with a line break and put single quotes round a
         // family name that contains spaces. "serif" has none and stays bare.
         s.CSSType = xncsstIncluded;
         s.FontFamily = {"Times New Roman", "serif"};
       },
       "\r\nfont-family: 'Times New Roman', serif; "},
      {"font family, embedded",
       [](T& s) {
         // Embedded styles have no leading line break and use double quotes.
         s.FontFamily = {"Times New Roman", "serif"};
       },
       "font-family: \"Times New Roman\", serif; "},
      {"font family, link",
       [](T& s) {
         s.CSSType = xncsstLink;
         s.FontFamily = {"Arial Black"};
       },
       "font-family: \"Arial Black\"; "},
      {"font size in pixels", [](T& s) { s.FontSize = "12"; }, "font-size: 12px; "},
      {"font size multiple",
       [](T& s) {
         // The unit of xnsmMULTIPLE is empty, so the number stands alone.
         s.FontSize = "12";
         s.SizeMeasure = xnsmMULTIPLE;
       },
       "font-size: 12; "},
      {"decimal font size keeps its digits",
       [](T& s) {
         // Font size adds its unit to a decimal as well, unlike line height, which follows the
         // whole-number rule of IsNumbers.
         s.FontSize = "0.8";
         s.SizeMeasure = xnsmEMS;
       },
       "font-size: 0.8em; "},
      {"line height decimal gets no unit",
       [](T& s) {
         // The measure is set but has no effect here: 1.5 is no whole number and is written as it
         // stands.
         s.FontLineHeight = "1.5";
         s.FontLineHeightMeasure = xnsmEMS;
       },
       "line-height: 1.5; "},
      {"line height whole", [](T& s) { s.FontLineHeight = "18"; }, "line-height: 18px; "},
      {"decoration underline and overline",
       [](T& s) {
         // The space before the semicolon is part of the output. It follows "overline" and is
         // absent after "blink", so trimming it would break the comparison.
         s.TextDecoration = {xntdUnderline, xntdOverline};
       },
       "text-decoration: underline overline ; "},
      {"decoration all four",
       [](T& s) {
         s.TextDecoration = {xntdUnderline, xntdOverline, xntdLineTrough, xntdBlink};
       },
       "text-decoration: underline overline line-through blink; "},
      {"decoration none wins",
       [](T& s) {
         // xntdNone suppresses any other decoration in the set.
         s.TextDecoration = {xntdNone, xntdUnderline};
       },
       "text-decoration: none; "},
      {"font style", [](T& s) { s.FontStyle = xnfsOblique; }, "font-style: oblique; "},
      {"text transform none", [](T& s) { s.TextTransform = xnftNone; }, "text-transform: none; "},
      {"colours in upper case",
       [](T& s) {
         // Colour names are put in upper case just like hex digits, so "red" becomes RED.
         s.FontColor = "#ff00aa";
         s.BackgroundColor = "red";
       },
       "color: #FF00AA; background-color: RED; "},
      {"background picture none in any case", [](T& s) { s.BgImageIndex = "NONE"; },
       "background-image: none; "},
      {"background picture in the editor", [](T& s) { s.BgImageIndex = "12"; },
       "background-image: url(\"img?n=12\"); "},
      {"background picture in the page server", [](T& s) { s.BgImageIndex = "12"; },
       "background-image: url(<#urlph=12>); ", TXnStyleBuild::PageServer},
      {"background position both",
       [](T& s) {
         // Each half has its own measure: the horizontal one keeps its default and gives 10px, the
         // vertical one is set to percent. A horizontal value is followed by a space even when no
         // vertical one comes after it, as the next case shows.
         s.BgHorPosition = "10";
         s.BgVertPosition = "20";
         s.BgVertPosMeasure = xnsmPERCENT;
       },
       "background-position: 10px 20%; "},
      {"background position horizontal only", [](T& s) { s.BgHorPosition = "left"; },
       "background-position: left ; "},
      {"background position vertical only", [](T& s) { s.BgVertPosition = "5"; },
       "background-position: 5px; "},
      {"word spacing normal in any case", [](T& s) { s.BlWordSpacing = "Normal"; },
       "word-spacing: normal; "},
      {"spacing values keep decimals",
       [](T& s) {
         // Both spacings start with em as their measure. A decimal gets the unit here too, so 0.5
         // becomes 0.5em.
         s.BlWordSpacing = "0.5";
         s.BlLetterSpacing = "2";
         s.BlLetterSpacingMeasure = xnsmPIXELS;
       },
       "word-spacing: 0.5em; letter-spacing: 2px; "},
      {"vertical align keyword as written", [](T& s) { s.BlVertAlign = "Middle"; },
       "vertical-align: Middle; "},
      {"vertical align number left out", [](T& s) { s.BlVertAlign = "10"; }, ""},
      {"text indent in points", [](T& s) { s.BlTextIndent = "3"; }, "text-indent: 3pt; "},
      {"padding for all sides",
       [](T& s) {
         // BoxPadAll starts out true, so the top value speaks for all sides and the 9 on the left
         // is ignored.
         s.BoxPadTop = "5";
         s.BoxPadLeft = "9";
       },
       "padding: 5px; "},
      {"padding four sides",
       [](T& s) {
         // With the flag off and all four sides filled, a single shorthand is still written, in
         // the CSS order top, right, bottom, left.
         s.BoxPadAll = false;
         s.BoxPadTop = "1";
         s.BoxPadRight = "2";
         s.BoxPadBottom = "3";
         s.BoxPadLeft = "4";
       },
       "padding: 1px 2px 3px 4px; "},
      {"padding some sides",
       [](T& s) {
         // One empty side rules out the shorthand, so each filled side gets its own declaration.
         // These end in a bare semicolon, without the space that follows the other declarations.
         s.BoxPadAll = false;
         s.BoxPadTop = "1";
         s.BoxPadLeft = "4";
       },
       "padding-top: 1px;padding-left: 4px;"},
      {"padding some sides, included",
       [](T& s) {
         s.CSSType = xncsstIncluded;
         s.BoxPadAll = false;
         s.BoxPadTop = "1";
         s.BoxPadLeft = "4";
       },
       "\r\npadding-top: 1px;\r\npadding-left: 4px;"},
      {"margin with a unit as written", [](T& s) { s.BoxMarTop = "0.8em"; }, "margin: 0.8em; "},
      {"margin four sides mixed units",
       [](T& s) {
         // Each side is formatted on its own: 1 gets the default px, "auto" is copied, 2 takes its
         // cm, and 1.5 stays without a unit because it is not whole.
         s.BoxMarAll = false;
         s.BoxMarTop = "1";
         s.BoxMarRight = "auto";
         s.BoxMarBottom = "2";
         s.BoxMarBottomMeasure = xnsmCM;
         s.BoxMarLeft = "1.5";
       },
       "margin: 1px auto 2cm 1.5; "},
      {"border for all sides",
       [](T& s) {
         // The border shorthand needs width, style and colour together; the next case drops the
         // colour and the whole border disappears.
         s.BorderWidthTop = "1";
         s.BorderStyleTop = "solid";
         s.BorderColorTop = "#ff0000";
       },
       "border: 1px solid #FF0000; "},
      {"border without colour writes nothing",
       [](T& s) {
         s.BorderWidthTop = "1";
         s.BorderStyleTop = "solid";
       },
       ""},
      {"border per side",
       [](T& s) {
         // Clearing one of the three border flags is enough to switch to separate sides, although
         // the width and style flags are still true. Top has all three parts and gets a shorthand.
         // The other sides write just the parts they have, width before style, whatever the order
         // of assignment.
         s.BorderColorAll = false;
         s.BorderWidthTop = "1";
         s.BorderStyleTop = "solid";
         s.BorderColorTop = "#ff0000";
         s.BorderWidthRight = "2";
         s.BorderColorBottom = "blue";
         s.BorderStyleLeft = "dotted";
         s.BorderWidthLeft = "3";
         s.BorderWidthLeftMeasure = xnsmPOINT;
       },
       "border-top: 1px solid #FF0000; border-right-width: 2px;border-bottom-color: BLUE;"
       "border-left-width: 3pt;border-left-style: dotted;"},
      {"list",
       [](T& s) {
         // "none" is a keyword and is written bare. A whole number goes through the picture url of
         // the build mode, and other text such as "dot.gif" goes into url() unchanged.
         s.ListType = "disc";
         s.ListBulletImageIndex = "none";
         s.ListPosition = "inside";
       },
       "list-style-type: disc; list-style-image: none; list-style-position: inside; "},
      {"list picture by id", [](T& s) { s.ListBulletImageIndex = "7"; },
       "list-style-image: url(\"img?n=7\"); "},
      {"list picture by id in the page server", [](T& s) { s.ListBulletImageIndex = "7"; },
       "list-style-image: url(<#urlph=7>); ", TXnStyleBuild::PageServer},
      {"list picture address", [](T& s) { s.ListBulletImageIndex = "dot.gif"; },
       "list-style-image: url(dot.gif); "},
      {"positioning",
       [](T& s) {
         s.PosType = "absolute";
         s.PosVisibility = "hidden";
         s.PosZIndex = "3";
         s.PosOverflow = "auto";
         s.PosWidth = "100";  // stored, not written
         s.PosHeight = "50";
       },
       "position: absolute; visibility: hidden; z-index: 3; overflow: auto; "},
      {"places, all flag plays no part",
       [](T& s) {
         // PlaceAll is true by default, yet left and bottom are written with different values.
         // Padding would have read its top side alone.
         s.PlaceLeft = "10";
         s.PlaceBottom = "auto";
       },
       "left: 10px; bottom: auto; "},
      {"clip top only", [](T& s) { s.ClipTop = "5"; }, "clip: rect(5px auto auto auto); "},
      {"clip left only",
       [](T& s) {
         // Empty sides of the rectangle are filled with "auto". The order is top, right, bottom,
         // left, so 7mm comes last.
         s.ClipLeft = "7";
         s.ClipLeftMeasure = xnsmMM;
       },
       "clip: rect(auto auto auto 7mm); "},
      {"extensions",
       [](T& s) {
         s.PageBreakBefore = "always";
         s.PageBreakAfter = "auto";
         s.VisualEffectCursor = "hand";
         s.VisualEffectFilter = "alpha(opacity=50)";
       },
       "page-break-before: always; page-break-after: auto; cursor: hand; "
       "filter: alpha(opacity=50); "},
      {"scrollbar colours, 3D light not written",
       [](T& s) {
         s.ScrollBarFaceColor = "#aaaaaa";
         s.ScrollBarDarkShadowColor = "black";
         // Missing from the text, but IsEqual still compares it.
         s.ScrollBar3DLightColor = "white";
       },
       "scrollbar-face-color: #AAAAAA; scrollbar-dark-shadow-color: BLACK; "},
  };
  for (const auto& c : cases) {
    T s(c.build);
    // Set before `set` runs, so that a case can choose another type.
    s.CSSType = xncsstEmbeded;
    c.set(s);
    EXPECT_EQ(s.GetStyle(), c.expected) << c.name;
  }
}

TEST(HtmlFontStyleTest, GetStyleKeepsTheFixedOrder) {
  // The properties are assigned in exactly the reverse of the order in which they are written.
  // Output that followed the assignments would therefore fail.
  T s;  // xncsstIncluded: every declaration on a line of its own
  s.ScrollBarArrowColor = "#010203";
  s.VisualEffectCursor = "help";
  s.ClipRight = "4";
  s.PlaceTop = "2";
  s.PosType = "relative";
  s.ListPosition = "outside";
  s.BorderWidthTop = "1";
  s.BorderStyleTop = "dashed";
  s.BorderColorTop = "#000000";
  s.BoxMarTop = "3";
  // The top value alone is enough here because the flags for all sides keep their default of true;
  // the same holds for the margin and the border.
  s.BoxPadTop = "2";
  s.BoxClear = "both";
  s.BoxFloat = "left";
  s.BoxWidth = "50";
  s.BoxWidthMeasure = xnsmPERCENT;
  s.BlDisplay = "block";
  s.BlWhiteSpace = "nowrap";
  s.BlTextAlign = "center";
  s.BlVertAlign = "top";
  s.BlLetterSpacing = "1";
  s.BgHorPosition = "center";
  s.BgAttachment = "fixed";
  s.BgRepeat = "no-repeat";
  s.BgImageIndex = "4";
  s.BackgroundColor = "#ffffff";
  s.FontColor = "#000000";
  s.TextTransform = xnftUppercase;
  s.FontVariant = "small-caps";
  s.FontWeight = "bold";
  s.FontLineHeight = "14";
  s.FontStyle = xnfsItalic;
  s.TextDecoration = {xntdBlink};
  s.FontSize = "10";
  s.SizeMeasure = xnsmPOINT;
  s.FontFamily = {"Verdana"};
  const std::vector<std::string> lines = {
      "font-family: Verdana; ",
      "font-size: 10pt; ",
      "text-decoration: blink; ",
      "font-style: italic; ",
      "line-height: 14px; ",
      "font-weight: bold; ",
      "font-variant: small-caps; ",
      "text-transform: uppercase; ",
      "color: #000000; ",
      "background-color: #FFFFFF; ",
      "background-image: url(\"img?n=4\"); ",
      "background-repeat: no-repeat; ",
      "background-attachment: fixed; ",
      "background-position: center ; ",
      "letter-spacing: 1em; ",
      "vertical-align: top; ",
      "text-align: center; ",
      "white-space: nowrap; ",
      "display: block; ",
      "width: 50%; ",
      "float: left; ",
      "clear: both; ",
      "padding: 2px; ",
      "margin: 3px; ",
      "border: 1px dashed #000000; ",
      "list-style-position: outside; ",
      "position: relative; ",
      "top: 2px; ",
      "clip: rect(auto 4px auto auto); ",
      "cursor: help; ",
      "scrollbar-arrow-color: #010203; ",
  };
  std::string expected;
  // The break comes before each declaration, so the text begins with a line break and does not end
  // with one.
  for (const std::string& line : lines) expected += "\r\n" + line;
  EXPECT_EQ(s.GetStyle(), expected);
}

TEST(HtmlFontStyleTest, IsNumbersAddsTheUnitToWholeNumbersOnly) {
  struct Case {
    std::string str;
    TXnSizeMeasure measure;
    std::string expected;
  };
  // A whole number is parsed and written anew, which turns "+05" into "5px". Anything that does
  // not parse completely is returned unchanged and without a unit: decimals, a trailing space, a
  // lone sign, or 99999999999, which exceeds the 32-bit integer range.
  const Case cases[] = {
      {"12", xnsmPIXELS, "12px"},
      {"-3", xnsmPOINT, "-3pt"},
      {"+05", xnsmPIXELS, "5px"},
      {"0", xnsmEMS, "0em"},
      {"12", xnsmMULTIPLE, "12"},
      {"12", xnsmDefault, "12px"},
      {"1.5", xnsmEMS, "1.5"},
      {"0.8em", xnsmEMS, "0.8em"},
      {"auto", xnsmPIXELS, "auto"},
      {"", xnsmPIXELS, ""},
      {"12 ", xnsmPIXELS, "12 "},
      {"-", xnsmPIXELS, "-"},
      {"99999999999", xnsmPIXELS, "99999999999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(T::IsNumbers(c.str, c.measure), c.expected) << "'" << c.str << "'";
  }
}

TEST(HtmlFontStyleTest, SizemToHtmGivesEveryUnit) {
  // The default measure behaves like pixels, and xnsmMULTIPLE is the one entry with no unit text.
  const std::pair<TXnSizeMeasure, std::string> units[] = {
      {xnsmDefault, "px"}, {xnsmPIXELS, "px"}, {xnsmPOINT, "pt"},  {xnsmIN, "in"},
      {xnsmCM, "cm"},      {xnsmMM, "mm"},     {xnsmPICAS, "pc"},  {xnsmEMS, "em"},
      {xnsmEXS, "ex"},     {xnsmPERCENT, "%"}, {xnsmMULTIPLE, ""},
  };
  for (const auto& [m, unit] : units) EXPECT_EQ(T::SizemToHtm(m), unit) << m;
}

TEST(HtmlFontStyleTest, DefaultsAndClear) {
  T s;
  EXPECT_EQ(s.StyleType, xnstClass);
  EXPECT_EQ(s.CSSType, xncsstIncluded);
  EXPECT_EQ(s.CSSPseudoClass, xncsspcNone);
  EXPECT_EQ(s.SizeMeasure, xnsmPIXELS);
  // The measures do not share one default: word and letter spacing start in em, text indent in
  // points.
  EXPECT_EQ(s.BlWordSpacingMeasure, xnsmEMS);
  EXPECT_EQ(s.BlLetterSpacingMeasure, xnsmEMS);
  EXPECT_EQ(s.BlTextIndentMeasure, xnsmPOINT);
  EXPECT_TRUE(s.BoxPadAll && s.BoxMarAll && s.BorderStyleAll && s.BorderWidthAll &&
              s.BorderColorAll && s.PlaceAll && s.ClipAll);

  s.StyleName = "h1";
  s.TagName = "h1";
  s.StyleType = xnstRedefineTag;
  s.CSSType = xncsstLink;
  s.FontFamily = {"Arial"};
  s.BoxPadAll = false;
  s.ClipTopMeasure = xnsmCM;
  s.ScrollBar3DLightColor = "red";
  s.Clear();
  const T fresh;
  // IsEqual passes over StyleName and CSSType, so the identity fields need checks of their own
  // below.
  EXPECT_TRUE(s.IsEqual(fresh));
  EXPECT_EQ(s.StyleName, "");
  EXPECT_EQ(s.TagName, "");
  EXPECT_EQ(s.StyleType, xnstClass);
  EXPECT_EQ(s.CSSType, xncsstIncluded);
  EXPECT_EQ(s.GetStyle(), "");

  T server(TXnStyleBuild::PageServer);
  server.BgImageIndex = "3";
  server.Clear();
  // The build mode belongs to the record from its construction on and survives Clear, unlike the
  // properties.
  EXPECT_EQ(server.Build(), TXnStyleBuild::PageServer);
}

TEST(HtmlFontStyleTest, IsEqualComparesDeclarationsNotIdentity) {
  T a, b;
  a.StyleName = "one";
  b.StyleName = "two";
  b.CSSType = xncsstLink;
  EXPECT_TRUE(a.IsEqual(b));

  // Each entry changes a single property. The first differs from the base in letter case alone,
  // which already counts. Fields that GetStyle leaves out, such as PosWidth, count too, and so do
  // a measure without a value and an "All" flag.
  const std::function<void(T&)> differences[] = {
      [](T& s) { s.FontFamily = {"arial"}; },
      [](T& s) { s.FontColor = "#FF0000"; },
      [](T& s) { s.BlWhiteSpace = "pre"; },
      [](T& s) { s.PosWidth = "1"; },
      [](T& s) { s.ScrollBar3DLightColor = "red"; },
      [](T& s) { s.BorderWidthTopMeasure = xnsmEMS; },
      [](T& s) { s.ClipAll = false; },
      [](T& s) { s.TextDecoration = {xntdBlink}; },
      [](T& s) { s.FontStyle = xnfsNormal; },
      [](T& s) { s.TextTransform = xnftLowercase; },
  };
  for (size_t i = 0; i < std::size(differences); ++i) {
    T x, y;
    // Both records start with the same family, so the change applied to y is the only difference
    // between them.
    x.FontFamily = {"Arial"};
    y.FontFamily = {"Arial"};
    differences[i](y);
    EXPECT_FALSE(x.IsEqual(y)) << "difference " << i;
    // Checked both ways round, because a comparison that walks only one side's values could miss
    // the difference in one direction.
    EXPECT_FALSE(y.IsEqual(x)) << "difference " << i;
  }
  T p, q;
  p.FontFamily = {"Arial", "serif"};
  q.FontFamily = {"serif", "Arial"};
  // The order of the families is significant, as it is in CSS, where the first available font is
  // used.
  EXPECT_FALSE(p.IsEqual(q));
  q.FontFamily = {"Arial"};
  // A list that is merely the beginning of the other is not equal, so the lengths must be compared
  // as well.
  EXPECT_FALSE(p.IsEqual(q));
}

TEST(HtmlFontStyleTest, OverlayCopiesOnlyWhatTheSourceSets) {
  T dest;
  dest.FontSize = "10";
  dest.BoxPadTop = "1";  // the other sides are empty: the flag must drop
  dest.BorderColorAll = false;
  dest.FontFamily = {"Arial"};
  dest.FontStyle = xnfsItalic;
  T source;
  source.StyleName = "src";
  source.TagName = "p";
  source.CSSPseudoClass = xncsspcHover;
  source.FontColor = "#00FF00";

  // With false the copy is an overlay: empty strings in the source leave the destination's values
  // alone, while the name, tag and pseudo class come across.
  dest.SetStyleFromHtmlFontStyle(source, false);
  EXPECT_EQ(dest.StyleName, "src");
  EXPECT_EQ(dest.TagName, "p");
  EXPECT_EQ(dest.CSSPseudoClass, xncsspcHover);
  EXPECT_EQ(dest.FontColor, "#00FF00");
  EXPECT_EQ(dest.FontSize, "10");
  EXPECT_EQ(dest.BoxPadTop, "1");
  EXPECT_EQ(dest.FontFamily, std::vector<std::string>{"Arial"});
  EXPECT_EQ(dest.FontStyle, xnfsItalic);
  EXPECT_FALSE(dest.BoxPadAll);
  EXPECT_TRUE(dest.BorderColorAll);  // four empty sides agree
  EXPECT_TRUE(dest.BoxMarAll);

  // Only the colour (and the recomputed flag) differs from before.
  T expected;
  expected.FontSize = "10";
  expected.BoxPadTop = "1";
  expected.BoxPadAll = false;
  expected.FontFamily = {"Arial"};
  expected.FontStyle = xnfsItalic;
  expected.FontColor = "#00FF00";
  // Comparing whole records catches a property that the overlay changed by accident, which the
  // single checks above could miss.
  EXPECT_TRUE(dest.IsEqual(expected));
}

TEST(HtmlFontStyleTest, OverlayTakesNonZeroMeasuresEnumsAndLists) {
  T dest;
  dest.FontFamily = {"Arial"};
  dest.TextDecoration = {xntdUnderline};
  T source;
  source.FontFamily = {"Verdana", "sans-serif"};
  source.TextTransform = xnftCapitalize;
  source.SizeMeasure = xnsmPOINT;
  // Pixels are the starting value on the other side, so xnsmPIXELS after the overlay shows that
  // the zero was skipped.
  source.ClipTopMeasure = xnsmDefault;  // zero: not copied
  source.BoxMarTop = source.BoxMarRight = source.BoxMarBottom = source.BoxMarLeft = "2";
  // Cleared on purpose: the overlay must set it again from the four margins instead of keeping or
  // copying it.
  dest.BoxMarAll = false;
  dest.SetStyleFromHtmlFontStyle(source, false);
  EXPECT_EQ(dest.FontFamily, (std::vector<std::string>{"Verdana", "sans-serif"}));
  // An empty decoration set in the source counts as not set, so the underline stays.
  EXPECT_EQ(dest.TextDecoration, TXnTextDecorations{xntdUnderline});
  EXPECT_EQ(dest.TextTransform, xnftCapitalize);
  EXPECT_EQ(dest.SizeMeasure, xnsmPOINT);
  EXPECT_EQ(dest.ClipTopMeasure, xnsmPIXELS);
  EXPECT_TRUE(dest.BoxMarAll);  // four equal sides

  // A side measure that differs keeps the flag clear.
  T other;
  other.BoxMarTop = other.BoxMarRight = other.BoxMarBottom = other.BoxMarLeft = "2";
  // All four values read "2", but 2em is not 2px. The flag depends on value and measure together.
  other.BoxMarLeftMeasure = xnsmEMS;
  T target;
  target.SetStyleFromHtmlFontStyle(other, false);
  EXPECT_FALSE(target.BoxMarAll);
}

TEST(HtmlFontStyleTest, ForcedCopyTakesEveryProperty) {
  T dest;
  dest.BlWhiteSpace = "pre";
  dest.BorderWidthTop = "4";
  dest.FontFamily = {"Arial"};
  dest.FontColor = "#FFFFFF";
  T source;
  source.StyleName = "s";
  source.BlWhiteSpace = "nowrap";
  // An empty string is a value like any other in a forced copy and must replace the "4".
  source.BorderWidthTop = "";
  source.BorderWidthTopMeasure = xnsmDefault;
  // The four clip sides are empty and agree, so working the flag out from them would give true. A
  // forced copy must take it as the source holds it.
  source.ClipAll = false;
  source.ScrollBar3DLightColor = "red";
  dest.SetStyleFromHtmlFontStyle(source, true);
  EXPECT_TRUE(dest.IsEqual(source));
  EXPECT_EQ(dest.StyleName, "s");
  EXPECT_EQ(dest.BlWhiteSpace, "nowrap");
  EXPECT_EQ(dest.BorderWidthTop, "");
  EXPECT_EQ(dest.BorderWidthTopMeasure, xnsmDefault);
  // An empty list also replaces a filled one, which the overlay would have left in place.
  EXPECT_TRUE(dest.FontFamily.empty());
  EXPECT_EQ(dest.FontColor, "");
  EXPECT_FALSE(dest.ClipAll);
}

}  // namespace
}  // namespace lumen
