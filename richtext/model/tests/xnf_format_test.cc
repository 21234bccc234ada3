#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/model/xnf_format.h"

namespace lumen {
namespace {

TEST(XnfHexTest, DecodeStopsAtTheFirstBadPairAndRefusesOddLengths) {
  const struct {
    const char* name;
    std::string hex;
    std::string bytes;
  } cases[] = {
      {"plain", "414243", "ABC"},
      {"lower case digits", "6162ff", std::string("ab\xff")},
      {"odd length", "414", ""},
      {"bad first pair", "G141", ""},
      {"good then bad", "41ZZ42", "A"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(XNDecodeString(c.hex), c.bytes) << c.name;
  EXPECT_EQ(XNEncodeString(std::string("\x00\x7f\xff a", 5)), "007FFF2061");
}

TEST(XnfHexTest, WideTextsUseFourDigitsPerUnit) {
  EXPECT_EQ(XNEncodeWideString(u"A\u0416"), "00410416");
  EXPECT_EQ(XNDecodeWideString("00410416"), u"A\u0416");
  EXPECT_EQ(XNDecodeWideString("004104"), u"");      // not a multiple of four
  EXPECT_EQ(XNDecodeWideString("0041zz16"), u"A");  // stops at a bad group
}

TEST(XnfHexTest, LineEndsAreRemovedOnlyAsPairs) {
  EXPECT_EQ(XNFRemoveLineEnds("<h>41\r\n42</h>\r\n\r\nx\ry\nz"), "<h>4142</h>x\ry\nz");
  std::string stream;
  XNFWriteLine(stream, "<h></h>");
  XNFWrite(stream, "x");
  EXPECT_EQ(stream, "<h></h>\r\nx");
}

TEST(XnfElementTest, AttributesAreSplitOnceAndTheFirstOccurrenceWins) {
  const XnfElement e("<h 50=\"a+b%2Cc\" 3=\"7\" 3=\"9\" s=\"1\" b=\"01\" 7=\"\" 8=\"x\">4142</h>");
  EXPECT_EQ(e.Name(), "h");
  EXPECT_EQ(e.Data(), "4142");
  EXPECT_EQ(e.String("50"), "a b,c");
  EXPECT_EQ(e.Integer("3", -1), 7);
  EXPECT_EQ(e.Integer("7", -1), -1);   // empty takes the default
  EXPECT_EQ(e.Integer("8", -1), 0);    // not a number
  EXPECT_EQ(e.Integer("99", 42), 42);  // absent
  EXPECT_TRUE(e.Boolean("s"));
  EXPECT_FALSE(e.Boolean("b"));  // only "1" is true
  EXPECT_FALSE(e.Raw("5").has_value());
}

TEST(XnfElementTest, CutOffTagsGiveWhatIsThere) {
  const XnfElement open_quote("<h 1=\"abc");
  EXPECT_EQ(open_quote.String("1"), "abc");
  EXPECT_EQ(open_quote.Data(), "");
  const XnfElement no_close("<h 1=\"a\">4142");
  EXPECT_EQ(no_close.Data(), "4142");
  const XnfElement empty;
  EXPECT_EQ(empty.Integer("0", 5), 5);
}

std::vector<std::string> Walk(std::string_view text, std::string_view name) {
  std::vector<std::string> out;
  XnfElementCursor cursor(text, name);
  while (auto e = cursor.Next()) out.emplace_back(*e);
  return out;
}

TEST(XnfElementCursorTest, WalksTopLevelElementsOfExactlyTheName) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"two in order", "<h>41</h><h 0=\"-1\"></h>", {"<h>41</h>", "<h 0=\"-1\"></h>"}},
      {"nested elements stay inside", "<h 0=\"-60\"><h>41</h><h>42</h></h><h>43</h>",
       {"<h 0=\"-60\"><h>41</h><h>42</h></h>", "<h>43</h>"}},
      {"other names are not matched", "<hr>x</hr><head></head><h>41</h>", {"<h>41</h>"}},
      {"elements between are stepped over", "<back 3=\"0\"></back><h>41</h><ed></ed><h>42</h>",
       {"<h>41</h>", "<h>42</h>"}},
      {"a cut-off element ends the walk", "<h>41</h><h>42", {"<h>41</h>"}},
      {"an unclosed outer element ends the walk", "<h><h>41</h>", {}},
      {"name at the very end", "<h", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.text, "h"), c.want) << c.name;
}

TEST(XnfSectionTest, SectionNamesMatchExactlyAndNest) {
  const std::string page =
      "<editareamain2><h>32</h></editareamain2><editareamain><h>31</h></editareamain>";
  EXPECT_EQ(XnfSectionData(page, "editareamain"), "<h>31</h>");
  EXPECT_EQ(XnfSectionData(page, "editareamain2"), "<h>32</h>");
  EXPECT_EQ(XnfSectionData(page, "editarea"), "");
  EXPECT_EQ(XnfSectionData("<a><a>x</a>y</a>", "a"), "<a>x</a>y");
  EXPECT_EQ(XnfSectionData("<a>x", "a"), "");
  EXPECT_EQ(XnfSectionData("<a k=\"1\">x</a>", "a"), "x");
}

}  // namespace
}  // namespace lumen
