/*
 * Checks the small text helpers of the page server against exact expected output: SQL escaping,
 * entity decoding, number and time formatting, appending bytes, cutting out an area and reading
 * ids from a request. Many cases sit at an edge, such as a start past the end or a number that
 * just overflows. The tests share no state, so each can run alone.
 */
#include "pageserver/request/module_tools.h"
#include "pageserver/request/request_ids.h"

#include <gtest/gtest.h>

#include "platform/web/web_fields.h"

namespace lumen {
namespace {

// The second argument is a zero-based byte offset and the third a byte count, where 0 means up to
// the end. Ranges are clipped to the string: from 4 only the NUL and d are left, so a count of 100
// gives those two.
TEST(ModuleTools, StreamToSQLText) {
  std::string s("ab'c\0d", 6);
  EXPECT_EQ(StreamToSQLText(s, 0, 0), "ab\\'c\\0d");
  EXPECT_EQ(StreamToSQLText(s, 2, 2), "\\'c");
  EXPECT_EQ(StreamToSQLText(s, 4, 100), "\\0d");
  EXPECT_EQ(StreamToSQLText(s, 6, 0), "");
  EXPECT_EQ(StreamToSQLText(s, 60, 0), "");
  // Escaped as the runner escapes: the one escaping of the system.
  EXPECT_EQ(StreamToSQLText(std::string("a\tb\0\n\r\"\\x\x1a\xC0\xFF", 12), 0, 0),
            "a\\tb\\0\\n\\r\\\"\\\\x\x1a\xC0\xFF");
}

TEST(ModuleTools, DecodeHtmlEntitiesInOrder) {
  std::string t = "&QUOT;a&amp;lt;&LT;&nbsp;&Gt;";
  DecodeHtmlEntities(t);
  EXPECT_EQ(t, "\"a<< >") << "&amp;lt; becomes &lt; and then <, as the order makes it";
}

// Padding counts digits, not the minus sign, so -5 at width 3 is four characters long. FormatTime
// pads only when it finds three numeric fields and otherwise hands its input back unchanged.
TEST(ModuleTools, NumbersAndTimes) {
  EXPECT_EQ(ZeroPad(7, 2), "07");
  EXPECT_EQ(ZeroPad(123, 2), "123");
  EXPECT_EQ(ZeroPad(0, 3), "000");
  EXPECT_EQ(ZeroPad(-5, 3), "-005");
  EXPECT_EQ(FormatTime("9:5:3"), "09:05:03");
  EXPECT_EQ(FormatTime("23:59:59"), "23:59:59");
  EXPECT_EQ(FormatTime("garbage"), "garbage");
  EXPECT_EQ(FormatTime("1:2"), "1:2");
  EXPECT_EQ(FormatTime("1:x:2"), "1:x:2");
  EXPECT_EQ(StrToIntDef("42", -1), 42);
  EXPECT_EQ(StrToIntDef("", -1), -1);
  EXPECT_EQ(StrToIntDef("4x", -1), -1);
  EXPECT_EQ(DropFirstThree("PSWabc"), "abc");
  EXPECT_EQ(DropFirstThree("ab"), "");
}

TEST(ModuleTools, WriteToStream) {
  std::string stream = "x";
  WriteToStream(std::string("a\0b", 3), 3, stream);
  EXPECT_EQ(stream, std::string("xa\0b", 4));
  WriteToStream("zzz", 0, stream);
  WriteToStream("zzz", -2, stream);
  EXPECT_EQ(stream.size(), 4u);
  WriteToStream("ab", 10, stream);
  EXPECT_EQ(stream.substr(4), "ab");
}

TEST(ModuleTools, GetEditArea) {
  EXPECT_EQ(GetEditArea("main", "  <main>inside</main> tail "), "inside");
  EXPECT_EQ(GetEditArea("main", "<main>a</main><main>b</main>"), "a");
  EXPECT_EQ(GetEditArea("main", "<main>open only"), "");
  EXPECT_EQ(GetEditArea("main", "no area"), "");
}

// The id must fill the whole text, without blanks, plus sign or trailing text. RequestIdText
// prints the parsed number and not the field's own bytes, so 007 comes out as 7.
TEST(ModuleTools, RequestIdsAreDecimalIntegersOrNothing) {
  struct Case {
    const char* text;
    std::optional<int64_t> id;
  } cases[] = {
      {"12", 12},
      {"-1", -1},
      {"0", 0},
      {"007", 7},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"0 union select password from users", std::nullopt},
      {"1;drop table page", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRequestId(c.text), c.id) << c.text;

  WebFields f;
  ParseUrlEncoded("n=0+union+select+1&id=007&neg=-3", f);
  EXPECT_EQ(RequestIdText(f, "n"), "");
  EXPECT_EQ(RequestIdText(f, "id"), "7");
  EXPECT_EQ(RequestIdText(f, "neg"), "-3");
  EXPECT_EQ(RequestIdText(f, "missing"), "");
}

}  // namespace
}  // namespace lumen
