/*
 * Pins down the edge behaviour of the string helpers, mostly through tables in which a row holds
 * one input and its expected result. A loop runs the rows and adds the row's name or input to the
 * failure message, so one failing row does not hide the rest. The tests share no state and need no
 * order. Two rules recur: positions count from 1, and malformed input yields a fallback value (0,
 * the caller's default or nullopt), not a partial result.
 */
#include "foundation/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace lumen {
namespace {

struct SubstringCase {
  const char* name;
  // A closure lets one table mix three helpers whose parameter lists differ; it runs in the loop,
  // not while the table is built.
  std::function<std::string()> call;
  std::string expected;
};

// A start below 1 is moved to 1 and the count stays whole: ("abcdef", 0, 2) gives "ab", not "a".
// Counts that run too far stop at the end of the text, so start 5 with count 10 gives "ef".
TEST(TextHelpersTest, SubstringsUseOneBasedPositionsAndClamp) {
  // The last row has z after \xE0 because a hex digit there would be read as part of the escape.
  const SubstringCase cases[] = {
      {"left part", [] { return LeftString("abcdef", 3); }, "abc"},
      {"left longer than text", [] { return LeftString("ab", 5); }, "ab"},
      {"left zero", [] { return LeftString("ab", 0); }, ""},
      {"left negative", [] { return LeftString("ab", -1); }, ""},
      {"right part", [] { return RightString("abcdef", 2); }, "ef"},
      {"right longer than text", [] { return RightString("ab", 9); }, "ab"},
      {"right zero", [] { return RightString("ab", 0); }, ""},
      {"middle from 1", [] { return MiddleString("abcdef", 1, 2); }, "ab"},
      {"middle inside", [] { return MiddleString("abcdef", 3, 2); }, "cd"},
      {"middle runs past end", [] { return MiddleString("abcdef", 5, 10); }, "ef"},
      {"middle start below 1", [] { return MiddleString("abcdef", 0, 2); }, "ab"},
      {"middle start past end", [] { return MiddleString("abc", 4, 1); }, ""},
      {"middle zero count", [] { return MiddleString("abc", 2, 0); }, ""},
      {"bytes above 127 kept", [] { return LeftString("\xC0\xE0z", 2); }, "\xC0\xE0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
}

struct PositCase {
  const char* name;
  const char* sub;
  const char* s;
  // Counts from 1. The result counts from the start of s, not from here: "b" in "abcb" from offset
  // 3 is found at 4.
  int offset;
  int expected;
};

// 0 means not found, which no one-based position can equal. Offsets outside the text and an empty
// pattern give it too.
TEST(TextHelpersTest, PositExFindsFromOffset) {
  const PositCase cases[] = {
      {"first occurrence", "b", "abcb", 1, 2},
      {"from offset skips earlier", "b", "abcb", 3, 4},
      {"offset on the match", "b", "abcb", 4, 4},
      {"none after offset", "a", "abcb", 2, 0},
      {"not present", "x", "abc", 1, 0},
      {"multi-byte pattern", "cd", "abcdcd", 4, 5},
      {"offset just past end", "a", "abc", 4, 0},
      {"offset far past end", "a", "abc", 100, 0},
      {"offset below 1", "a", "abc", 0, 0},
      {"empty pattern", "", "abc", 1, 0},
      {"case-sensitive", "B", "abc", 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PositEx(c.sub, c.s, c.offset), c.expected) << c.name;
}

TEST(TextHelpersTest, BufferToStrCopiesTheGivenBytes) {
  const char buffer[] = "hello world";
  EXPECT_EQ(BufferToStr(buffer, 5), "hello");
  EXPECT_EQ(BufferToStr(buffer, 0), "");
  // A null buffer yields an empty string even when the length is not zero.
  EXPECT_EQ(BufferToStr(nullptr, 5), "");
}

struct IntCase {
  const char* text;
  int32_t expected;  // with default 0
};

// StringToInt must reject anything that is not exactly a decimal integer in
// range, so that ids from requests and settings cannot come out half-parsed.
TEST(TextHelpersTest, StringToIntAcceptsOnlyWholeDecimalIntegers) {
  // The table tries both limits and the first value beyond each, so an overflow must be rejected,
  // not wrapped or clamped.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const IntCase cases[] = {
      {"0", 0},
      {"-7", -7},
      {"+5", 5},
      {"007", 7},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999999", 0},
      {"", 0},
      {"12a", 0},
      {"a12", 0},
      {"+", 0},
      {"-", 0},
      {"--1", 0},
      {" 12", 0},
      {"12 ", 0},
      {"1.5", 0},
      {"0x1F", 0},
      {"$1F", 0},
  };
  for (const auto& c : cases) {
    // Among these rows "0" is the one valid text whose value is 0, so any other row expecting 0
    // counts as rejected. A new valid row such as "00" would need the same exception.
    EXPECT_EQ(StringToInt(c.text), c.expected) << '"' << c.text << '"';
    // Where the text is rejected the caller's default comes back, never 0.
    const bool rejected = c.expected == 0 && std::string(c.text) != "0";
    // 42 and -3 are expected by no row, so a returned default cannot be mistaken for a parsed
    // value.
    EXPECT_EQ(StringToInteger(c.text, 42), rejected ? 42 : c.expected) << '"' << c.text << '"';
    EXPECT_EQ(StringToInt(c.text, -3), rejected ? -3 : c.expected) << '"' << c.text << '"';
  }
}

struct FloatCase {
  const char* text;
  double expected;
};

// Rejected text gives 0, including a decimal comma, infinities and a value too large for a double
// such as 1e400. "1,5" must not come out as 1.
TEST(TextHelpersTest, StringToFloatReadsCLocaleNumbers) {
  const FloatCase cases[] = {
      {"1.5", 1.5},     {"-2.25", -2.25}, {"+3", 3},   {"1e3", 1000}, {"2.5E-1", 0.25},
      {".5", 0.5},      {"7", 7},         {"", 0},     {"1,5", 0},    {"abc", 0},
      {"inf", 0},       {"nan", 0},       {"1e400", 0}, {"+-1", 0},   {"--1", 0},
      {" 1", 0},        {"1 ", 0},        {"1e", 0},   {".", 0},      {"1.2.3", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StringToFloat(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpersTest, CaseHelpersChangeOnlyAsciiLetters) {
  // Bytes of the single-byte charsets above 127 are left alone.
  EXPECT_EQ(LowerAscii("AbZ-9\xC0\xE0"), "abz-9\xC0\xE0");
  // 0xC0 and 0xE0 differ by 0x20, just as 'A' and 'a' do, so folding by that bit without a range
  // check would change them.
  EXPECT_EQ(UpperAscii("aBz-9\xC0\xE0"), "ABZ-9\xC0\xE0");

  struct EqCase {
    const char* a;
    const char* b;
    bool expected;
  };
  const EqCase cases[] = {
      {"Charset", "CHARSET", true}, {"", "", true},           {"abc", "abd", false},
      {"abc", "ab", false},         {"\xC0", "\xE0", false},  {"a=1", "A=1", true},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

// The optional result keeps a real zero apart from bad text: "+0" gives 0 while "-" gives nullopt.
TEST(TextHelpersTest, ParseIntegerTellsNumbersFromText) {
  EXPECT_EQ(ParseInteger("-17"), -17);
  EXPECT_EQ(ParseInteger("+0"), 0);
  EXPECT_EQ(ParseInteger("2147483647"), 2147483647);
  for (const char* bad : {"", "-", "1x", " 1", "2147483648", "0x10"})
    EXPECT_EQ(ParseInteger(bad), std::nullopt) << '"' << bad << '"';
}

TEST(TextHelpersTest, ReplaceIgnoringCaseScansOnce) {
  EXPECT_EQ(ReplaceIgnoringCase("<#ServerPath>a<#serverpath>", "<#serverpath>", "/x/"), "/x/a/x/");
  EXPECT_EQ(ReplaceIgnoringCase("aaa", "a", "aa"), "aaaaaa") << "inserted text is not scanned again";
  // An empty pattern replaces nothing, although it could be said to match at every position.
  EXPECT_EQ(ReplaceIgnoringCase("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceIgnoringCase("\xC0\xE0", "\xE0", "y"), "\xC0y") << "only ASCII letters fold";
}

// "\r\n" is one break, not two. A break at the very end closes the last line without opening an
// empty one, but an empty line in the middle is kept.
TEST(TextHelpersTest, SplitTextLinesKnowsEveryLineBreak) {
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n"), std::vector<std::string>{"a"});
  EXPECT_EQ(SplitTextLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitTextLines("").empty());
}

}  // namespace
}  // namespace lumen
