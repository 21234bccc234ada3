#include "platform/common/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lumen {
namespace {

TEST(AsciiText, OnlyTheLatinLettersHaveACase) {
  // Every byte: the 26 letters each way, nothing else (bytes of cp1251 and
  // latin1 letters above 127 stay as they are).
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z';
    const bool lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(LowerAsciiChar(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(UpperAsciiChar(c), lower ? static_cast<char>(b - 32) : c) << b;
  }
  EXPECT_EQ(LowerAscii("AbZ-9@[`{\xC0\xE0"), "abz-9@[`{\xC0\xE0");
  EXPECT_EQ(UpperAscii("aBz-9@[`{\xC0\xE0"), "ABZ-9@[`{\xC0\xE0");
  EXPECT_EQ(LowerAscii(std::string("A\0B", 3)), std::string("a\0b", 3)) << "NUL bytes are text too";
}

TEST(AsciiText, ComparisonsIgnoreOnlyAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"Content-Type", "content-type", true},
      {"", "", true},
      {"abc", "abd", false},
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"\xC0", "\xE0", false},  // cp1251 capital and small A: no fold
      {"@", "`", false},        // neighbours of the letters, 32 apart
      {"[", "{", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualsIgnoreCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
  EXPECT_TRUE(StartsWithIgnoreCase("Multipart/Form-Data; boundary=x", "multipart/form-data"));
  EXPECT_TRUE(StartsWithIgnoreCase("abc", ""));
  EXPECT_FALSE(StartsWithIgnoreCase("multipart", "multipart/form-data"));
  EXPECT_FALSE(StartsWithIgnoreCase("text/plain", "multipart/"));
}

TEST(AsciiText, TrimBlanksTakesBlanksAndTabsOnly) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {" \t a b \t ", "a b"},
      {"", ""},
      {" \t ", ""},
      {"\r\nx\r\n", "\r\nx\r\n"},  // line ends are not blanks
      {std::string("\0x\0", 3), std::string("\0x\0", 3)},
      {"\xA0x\xA0", "\xA0x\xA0"},  // nor is a no-break space of a single-byte charset
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(TrimBlanks(c.in)), c.out) << '"' << c.in << '"';
  EXPECT_TRUE(IsAsciiBlank(' '));
  EXPECT_TRUE(IsAsciiBlank('\t'));
  EXPECT_FALSE(IsAsciiBlank('\n'));
  EXPECT_FALSE(IsAsciiBlank('\v'));
}

}  // namespace
}  // namespace lumen
