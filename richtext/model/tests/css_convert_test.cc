/*
 * Checks the conversions from CSS text to the editor's values with tables of inputs and expected
 * results: sizes, font weight and the paragraph format of a selector.
 */
#include "richtext/model/css_convert.h"

#include <gtest/gtest.h>

#include <climits>

namespace lumen {
namespace {

TEST(ConvertSize, KeywordsMeasuresAndRounding) {
  struct Case {
    const char* str;
    TXnSizeMeasure measure;
    int expected;
  };
  // Percentages are taken of 12, so 150 gives 18 and 125 gives 15. A number with a fraction gives
  // 0, and a result beyond the int range stops at INT_MAX.
  const Case cases[] = {
      {"medium", xnsmMM, 15},     {"XX-Large", xnsmPIXELS, 38}, {"smaller", xnsmEMS, 12},
      {"3", xnsmPOINT, 4},        {"50", xnsmMM, 146},          {"50", xnsmEMS, 596},
      {"50", xnsmPICAS, 596},     {"50", xnsmEXS, 364},         {"150", xnsmPERCENT, 18},
      {"125", xnsmPERCENT, 15},   {"1.5", xnsmEMS, 0},          {"0.8", xnsmEMS, 0},
      {"1.5", xnsmPERCENT, 0},    {"12", xnsmDefault, 12},      {"12", xnsmPIXELS, 12},
      {"2", xnsmIN, 143},         {"1", xnsmCM, 28},            {"-3", xnsmPOINT, -4},
      {"", xnsmPOINT, 0},         {"2000000000", xnsmIN, INT_MAX},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a call that left the size unwritten would fail.
    int size = -99;
    ConvertSize(c.str, c.measure, size);
    EXPECT_EQ(size, c.expected) << c.str << " measure " << c.measure;
  }
  int size = 7;
  // This measure must leave the caller's variable alone, although 12 is a valid number.
  ConvertSize("12", xnsmMULTIPLE, size);
  EXPECT_EQ(size, 7);
}

TEST(ConvertWeight, Words) {
  // Numbers are bold from 500 up; 550px is not, because of its unit.
  const std::pair<const char*, bool> cases[] = {
      {"600", true},    {"499", false},  {"500", true},     {"Bold", true},  {"bolder", true},
      {"normal", false}, {"lighter", false}, {"", false}, {"heavy", false}, {"550px", false}};
  for (const auto& [str, bold] : cases) EXPECT_EQ(ConvertWeight(str), bold) << str;
}

TEST(TagToParaFormat, Selectors) {
  EXPECT_EQ(TagToParaFormat("BODY"), xnprfNone);
  EXPECT_EQ(TagToParaFormat("p"), xnprfP);
  EXPECT_EQ(TagToParaFormat("H3"), xnprfH3);
  EXPECT_EQ(TagToParaFormat("pre"), xnprfPre);
  EXPECT_EQ(TagToParaFormat(".p"), xnprfNone);
  EXPECT_EQ(TagToParaFormat("h7"), xnprfNone);
}

}  // namespace
}  // namespace lumen
