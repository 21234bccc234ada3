/*
 * Checks the text form of a CSS style record, in which the values are grouped as attributes of a
 * few elements inside a named tag. StyleToTag writes a record out and TagToStyle reads text back
 * into the record set on the form, so that record must be set before either call. Values equal to
 * their default are left out when writing, and reading puts that default back, so both sides must
 * agree on each default. The tests cover this with fixed texts, with random records sent through
 * both directions, and with access by key.
 */
#include "richtext/model/tag_font_style.h"

#include <gtest/gtest.h>

#include <random>

namespace lumen {
namespace {

// The form works on rec_ through a pointer, so a test can change the record and write again
// without setting it anew. form_ is declared last and therefore destroyed first, before the
// objects it points to.
class TagFormTest : public ::testing::Test {
 protected:
  TagFormTest() {
    form_.SetTagUtils(&tgu_);
    form_.SetHtmlFontStyle(&rec_);
  }
  TXnTagUtils tgu_;
  TXnHtmlFontStyle rec_;
  TXnTagFontStyle form_;
};

// An empty record gives a bare tag pair, and an element appears only when one of its values is
// set.
TEST_F(TagFormTest, WritesOnlyWhatIsSet) {
  form_.Clear();
  EXPECT_EQ(form_.StyleToTag("body"), "<body></body>");
  rec_.FontSize = "12";
  EXPECT_EQ(form_.StyleToTag("body"), "<body><fontstyle fontsize=\"12\" /></body>");
  // True is the default of this flag, so just false reaches the text.
  rec_.BoxPadAll = false;
  rec_.TextDecoration = {xntdUnderline, xntdNone};
  // The empty family in the middle is not written, but the last keeps its number f2 and the count
  // stays 3. Reading can then restore the gap at its place.
  rec_.FontFamily = {"Arial", "", "serif"};
  EXPECT_EQ(form_.StyleToTag("p"),
            "<p><fonts f0=\"Arial\" f2=\"serif\" count=\"3\" />"
            "<decoration underline=\"true\" none=\"true\" />"
            "<fontstyle fontsize=\"12\" /><box boxpadall=\"False\" /></p>");
}

// The cases share one record, so each text also has to undo the one before. The first sets italic
// and clears the padding flag; the second has no usable word for either and must bring back the
// defaults.
TEST_F(TagFormTest, ReadsWordsAndFlags) {
  struct Case {
    const char* text;
    bool pad_all;
    TXnFontStyle style;
    TXnSizeMeasure size_m;
    TXnSizeMeasure word_m;
  };
  // The flag becomes false for "false" in any case; "no" leaves it true. Style words need small
  // letters, so "Italic" is not recognised. An unknown measure such as "bogus" reads as pixels,
  // while "default" is a word with its own value.
  const Case cases[] = {
      {"<box boxpadall=\"FALSE\" /><fontstyle style=\"italic\" fontsizem=\"points\" />", false,
       xnfsItalic, xnsmPOINT, xnsmEMS},
      {"<box boxpadall=\"no\" /><fontstyle style=\"Italic\" />", true, xnfsDefault, xnsmPIXELS,
       xnsmEMS},
      {"<box boxpadall=\"false\" /><block blwordspacingm=\"pixels\" /><fontstyle fontsizem=\"bogus\" />",
       false, xnfsDefault, xnsmPIXELS, xnsmPIXELS},
      {"<block blwordspacingm=\"%\" /><fontstyle fontsizem=\"default\" />", true, xnfsDefault,
       xnsmDefault, xnsmPERCENT},
  };
  for (const Case& c : cases) {
    form_.TagToStyle(c.text);
    EXPECT_EQ(rec_.BoxPadAll, c.pad_all) << c.text;
    EXPECT_EQ(rec_.FontStyle, c.style) << c.text;
    EXPECT_EQ(rec_.SizeMeasure, c.size_m) << c.text;
    EXPECT_EQ(rec_.BlWordSpacingMeasure, c.word_m) << c.text;
  }
}

// The default measure differs by attribute: ems for word spacing, points for text indent. A writer
// that took one common default would change the unit of a stored value.
TEST_F(TagFormTest, AbsentMeasureWordsReadAsTheAttributesDefault) {
  form_.Clear();
  rec_.BlWordSpacing = "2";
  rec_.BlWordSpacingMeasure = xnsmEMS;
  rec_.BlTextIndent = "3";
  rec_.BlTextIndentMeasure = xnsmPOINT;
  rec_.BlLetterSpacing = "1";
  rec_.BlLetterSpacingMeasure = xnsmPIXELS;
  const std::string text = form_.StyleToTag("p");
  // Ems are left out for word spacing because reading supplies them, while pixels must be written
  // for letter spacing.
  EXPECT_EQ(text.find("blwordspacingm"), std::string::npos);
  EXPECT_NE(text.find("blletterspacingm=\"pixels\""), std::string::npos);
  TXnHtmlFontStyle back;
  TXnTagFontStyle reader;
  reader.SetHtmlFontStyle(&back);
  // Starts from a unit that none of the expected results has, so a measure that reading failed to
  // set would show up.
  back.BlWordSpacingMeasure = back.BlTextIndentMeasure = back.BlLetterSpacingMeasure = xnsmCM;
  reader.TagToStyle(text);
  EXPECT_EQ(back.BlWordSpacingMeasure, xnsmEMS);
  EXPECT_EQ(back.BlTextIndentMeasure, xnsmPOINT);
  EXPECT_EQ(back.BlLetterSpacingMeasure, xnsmPIXELS);
}

// A value with double quotes is enclosed in single quotes, and other values keep double quotes.
// Otherwise the first inner quote would end the attribute and cut the font name short.
TEST_F(TagFormTest, ValuesWithDoubleQuotesReadBackWhole) {
  form_.Clear();
  rec_.FontFamily = {"\"Times New Roman\"", "serif"};
  rec_.VisualEffectFilter = "say \"hi\"";
  const std::string text = form_.StyleToTag("body");
  EXPECT_EQ(text,
            "<body><fonts f0='\"Times New Roman\"' f1=\"serif\" count=\"2\" />"
            "<extensions visualeffectfilter='say \"hi\"' /></body>");
  TXnHtmlFontStyle back;
  TXnTagFontStyle reader;
  reader.SetHtmlFontStyle(&back);
  reader.TagToStyle(text);
  EXPECT_EQ(back.FontFamily, rec_.FontFamily);
  EXPECT_EQ(back.VisualEffectFilter, rec_.VisualEffectFilter);
}

// Empty text is treated as no style given, not as a style with all defaults. Text that holds
// elements does reset the attributes it lacks.
TEST_F(TagFormTest, EmptyTextLeavesTheRecordAlone) {
  rec_.FontFamily = {"a", "b"};
  rec_.FontSize = "9";
  form_.TagToStyle("");
  EXPECT_EQ(rec_.FontFamily.size(), 2u);
  EXPECT_EQ(rec_.FontSize, "9");
}

// Clear empties the values and puts measures back to their own defaults, here points for the text
// indent. Names and PlaceAll stay, so the record is still the same rule, and the form's text is
// emptied as well.
TEST_F(TagFormTest, ClearKeepsIdentityAndPlaceFlags) {
  rec_.StyleName = "n";
  rec_.TagName = "t";
  rec_.PlaceAll = false;
  rec_.FontColor = "#FF0000";
  rec_.BlTextIndentMeasure = xnsmCM;
  form_.SetTagString("<x>");
  form_.Clear();
  EXPECT_EQ(rec_.StyleName, "n");
  EXPECT_EQ(rec_.TagName, "t");
  EXPECT_FALSE(rec_.PlaceAll);
  EXPECT_TRUE(rec_.FontColor.empty());
  EXPECT_EQ(rec_.BlTextIndentMeasure, xnsmPOINT);
  EXPECT_TRUE(form_.TagString().empty());
}

// Random values drawn from text that a CSS editor lets through, with blanks,
// both quote characters (not together) and the word "true".
std::string RandomValue(std::mt19937& rnd) {
  static const char* const kPieces[] = {"12", "1.5", "#FF00AA", "Times New Roman", "\"Quoted\"",
                                        "it's", "true", "a;b", "url(1)", "-3", "%"};
  // About a third of the values are empty, so that left-out attributes are covered as often as
  // written ones.
  if (rnd() % 3 == 0) return "";
  return kPieces[rnd() % std::size(kPieces)];
}

// Writes 300 random records and reads each into a new one, which must equal the source. The fixed
// seed repeats the same records on each run, so a failing round can be found again.
TEST_F(TagFormTest, RandomRecordsSurviveARoundTrip) {
  std::mt19937 rnd(20);
  TXnHtmlFontStyle pattern;
  for (int round = 0; round < 300; ++round) {
    TXnHtmlFontStyle rec;
    // Set every string of the record through the tag form's own clear state,
    // then fill values at random.
    for (std::string* s :
         {&rec.FontColor, &rec.FontSize, &rec.FontLineHeight, &rec.FontWeight, &rec.FontVariant,
          &rec.BackgroundColor, &rec.BgImageIndex, &rec.BgRepeat, &rec.BgAttachment,
          &rec.BgHorPosition, &rec.BgVertPosition, &rec.BlWordSpacing, &rec.BlLetterSpacing,
          &rec.BlVertAlign, &rec.BlTextAlign, &rec.BlTextIndent, &rec.BlWhiteSpace, &rec.BlDisplay,
          &rec.BoxWidth, &rec.BoxHeight, &rec.BoxFloat, &rec.BoxClear, &rec.BoxPadTop,
          &rec.BoxPadRight, &rec.BoxPadBottom, &rec.BoxPadLeft, &rec.BoxMarTop, &rec.BoxMarRight,
          &rec.BoxMarBottom, &rec.BoxMarLeft, &rec.BorderStyleTop, &rec.BorderStyleRight,
          &rec.BorderStyleBottom, &rec.BorderStyleLeft, &rec.BorderWidthTop, &rec.BorderWidthRight,
          &rec.BorderWidthBottom, &rec.BorderWidthLeft, &rec.BorderColorTop, &rec.BorderColorRight,
          &rec.BorderColorBottom, &rec.BorderColorLeft, &rec.ListType, &rec.ListBulletImageIndex,
          &rec.ListPosition, &rec.PosType, &rec.PosWidth, &rec.PosHeight, &rec.PosVisibility,
          &rec.PosZIndex, &rec.PosOverflow, &rec.PlaceLeft, &rec.PlaceTop, &rec.PlaceRight,
          &rec.PlaceBottom, &rec.ClipTop, &rec.ClipRight, &rec.ClipBottom, &rec.ClipLeft,
          &rec.PageBreakBefore, &rec.PageBreakAfter, &rec.VisualEffectCursor,
          &rec.VisualEffectFilter, &rec.ScrollBarFaceColor, &rec.ScrollBarHighLightColor,
          &rec.ScrollBarShadowColor, &rec.ScrollBarArrowColor, &rec.ScrollBarBaseColor,
          &rec.ScrollBarDarkShadowColor, &rec.ScrollBar3DLightColor}) {
      *s = RandomValue(rnd);
    }
    // Takes values 0 to 10. A measure is set even where its value came out empty, so equality has
    // to hold for such pairs too.
    auto measure = [&] { return static_cast<TXnSizeMeasure>(rnd() % 11); };
    for (TXnSizeMeasure* m :
         {&rec.FontLineHeightMeasure, &rec.SizeMeasure, &rec.BgHorPosMeasure, &rec.BgVertPosMeasure,
          &rec.BlWordSpacingMeasure, &rec.BlLetterSpacingMeasure, &rec.BlTextIndentMeasure,
          &rec.BoxWidthMeasure, &rec.BoxHeightMeasure, &rec.BoxPadTopMeasure,
          &rec.BoxPadRightMeasure, &rec.BoxPadBottomMeasure, &rec.BoxPadLeftMeasure,
          &rec.BoxMarTopMeasure, &rec.BoxMarRightMeasure, &rec.BoxMarBottomMeasure,
          &rec.BoxMarLeftMeasure, &rec.BorderWidthTopMeasure, &rec.BorderWidthRightMeasure,
          &rec.BorderWidthBottomMeasure, &rec.BorderWidthLeftMeasure, &rec.PosWidthMeasure,
          &rec.PosHeightMeasure, &rec.PlaceLeftMeasure, &rec.PlaceTopMeasure,
          &rec.PlaceRightMeasure, &rec.PlaceBottomMeasure, &rec.ClipTopMeasure,
          &rec.ClipRightMeasure, &rec.ClipBottomMeasure, &rec.ClipLeftMeasure}) {
      *m = measure();
    }
    for (bool* f : {&rec.BoxPadAll, &rec.BoxMarAll, &rec.BorderStyleAll, &rec.BorderWidthAll,
                    &rec.BorderColorAll}) {
      *f = rnd() % 2;
    }
    rec.FontStyle = static_cast<TXnFontStyle>(rnd() % 4);
    rec.TextTransform = static_cast<TXnTextTransform>(rnd() % 5);
    // Includes each decoration with a chance of one half, so that none, all and mixed sets occur.
    for (int m = 0; m < 5; ++m) {
      if (rnd() % 2) rec.TextDecoration.Include(static_cast<TXnTextDecoration>(m));
    }
    // Makes up to three families, some of them empty. A list such as an empty name followed by
    // "serif" has to come back with both entries in place.
    const int families = static_cast<int>(rnd() % 4);
    for (int i = 0; i < families; ++i) rec.FontFamily.push_back(RandomValue(rnd));

    TXnTagFontStyle writer;
    writer.SetTagUtils(&tgu_);
    writer.SetHtmlFontStyle(&rec);
    const std::string text = writer.StyleToTag("rule");

    TXnHtmlFontStyle back;
    // Copied before reading, since the comparison at the end would otherwise fail on flags the
    // text cannot carry. Clear leaves PlaceAll as set here.
    back.PlaceAll = rec.PlaceAll;  // not held by the tag form
    back.ClipAll = rec.ClipAll;
    TXnTagFontStyle reader;
    reader.SetTagUtils(&tgu_);
    reader.SetHtmlFontStyle(&back);
    reader.Clear();
    reader.TagToStyle(text);
    // Stops at the first record that differs and shows its text.
    ASSERT_TRUE(back.IsEqual(rec)) << "round " << round << ": " << text;
  }
}

// The coding is switched on after the fixture has connected the utilities, and the form follows
// it. With both flags set, blanks are written as plus signs and turned back when read.
TEST_F(TagFormTest, UrlCodingFollowsTheTagUtilities) {
  tgu_.SetHttpCode(xnhedEncode | xnhedDecode);
  form_.Clear();
  rec_.FontFamily = {"Times New Roman"};
  const std::string text = form_.StyleToTag("p");
  EXPECT_EQ(text, "<p><fonts f0=\"Times+New+Roman\" count=\"1\" /></p>");
  // Emptied so that the name found below can only come from the text.
  rec_.FontFamily.clear();
  form_.TagToStyle(text);
  ASSERT_EQ(rec_.FontFamily.size(), 1u);
  EXPECT_EQ(rec_.FontFamily[0], "Times New Roman");
}

// The editing pages reach the record by key; each unit must come back as
// the word the page shows, through the stored form as well.
TEST(TagFontStyleKeys, ValuesByKeyRoundTripThroughTheTagForm) {
  // The value read back differs from the one set where an empty measure stands for the default: ""
  // gives "ems" for word spacing and "points" for text indent.
  struct Case {
    const char* key;
    const char* value;
    const char* read_back;
  };
  const Case cases[] = {
      {"fontsize", "12", "12"},           {"fontsizem", "points", "points"},
      {"blwordspacingm", "pixels", "pixels"}, {"blwordspacingm", "", "ems"},
      {"bltextindentm", "pixels", "pixels"},  {"bltextindentm", "", "points"},
      {"boxwidthm", "%", "%"},             {"style", "italic", "italic"},
      {"case", "none", "none"},            {"boxpadall", "false", "false"},
      {"underline", "true", "true"},       {"fontcolor", "#ff0000", "#ff0000"},
  };
  for (const Case& c : cases) {
    TXnHtmlFontStyle record;
    TXnTagFontStyle form;
    form.SetHtmlFontStyle(&record);
    form.Clear();
    // Setting by key works on the record directly and returns whether the key is known. The form
    // has the same record and writes the change out afterwards.
    ASSERT_TRUE(TXnTagFontStyle::SetKeyValue(record, c.key, c.value)) << c.key;
    // Measures need a value to be written.
    const std::string key = c.key;
    if (key == "fontsizem") record.FontSize = "1";
    if (key == "blwordspacingm") record.BlWordSpacing = "1";
    if (key == "bltextindentm") record.BlTextIndent = "1";
    if (key == "boxwidthm") record.BoxWidth = "1";
    const std::string text = form.StyleToTag("x");
    // A new record and a second form make sure that the word read back went through the text.
    TXnHtmlFontStyle back;
    TXnTagFontStyle reader;
    reader.SetHtmlFontStyle(&back);
    reader.Clear();
    reader.TagToStyle(text);
    EXPECT_EQ(TXnTagFontStyle::KeyValue(back, c.key), c.read_back) << c.key << " via " << text;
  }
  TXnHtmlFontStyle record;
  // An unknown key is refused with false and reads as an empty string, so a caller can tell a
  // wrong key from an empty value only when setting.
  EXPECT_FALSE(TXnTagFontStyle::SetKeyValue(record, "nosuchkey", "1"));
  EXPECT_EQ(TXnTagFontStyle::KeyValue(record, "nosuchkey"), "");
}

}  // namespace
}  // namespace lumen
