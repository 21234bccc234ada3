/*
 * Checks two separate escapers for SQL string literals, which differ in the bytes they change.
 * MysqlEscape and its length function must agree byte for byte, and MysqlEscapeLike adds
 * protection for pattern wildcards. TXnSQLConvert is driven through SetInString and Activate and
 * has its own set.
 */
#include "foundation/run_escape.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/sql_convert.h"

namespace lumen {
namespace {

std::string AllBytes() {
  std::string s;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

TEST(RunEscape, EscapesExactlyTheRunnersSet) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "abc", "abc"},
      {"quotes", "a'b\"c", "a\\'b\\\"c"},
      {"backslash", "a\\b", "a\\\\b"},
      {"nul", std::string("a\0b", 3), "a\\0b"},
      {"tab lf cr", "\t\n\r", "\\t\\n\\r"},
      {"ctrl-z stays", "\x1a", "\x1a"},
      {"percent and underscore stay", "%_", "%_"},
      {"high bytes stay", "\xCF\xFF\x80", "\xCF\xFF\x80"},
      {"empty", "", ""},
      // Plain bytes go over in runs: runs cut at both ends and between.
      {"escapes at both ends", "'ab\\cd'", "\\'ab\\\\cd\\'"},
      {"long plain run then one escape", std::string(300, 'x') + "\n", std::string(300, 'x') + "\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MysqlEscape(c.in), c.out);
    EXPECT_EQ(MysqlEscapedLength(c.in), c.out.size());
  }
}

TEST(RunEscape, LengthMatchesForEveryByte) {
  const std::string all = AllBytes();
  EXPECT_EQ(MysqlEscapedLength(all), MysqlEscape(all).size());
  // Seven bytes grow from one to two: NUL, tab, line feed, carriage return, both quotes and the
  // backslash. That makes 263 in all.
  EXPECT_EQ(MysqlEscapedLength(all), 256u + 7u);
  // Testing bytes singly catches errors that would cancel out in the total.
  for (char c : all) EXPECT_EQ(MysqlEscapedLength(std::string(1, c)), MysqlEscape(std::string(1, c)).size());
}

TEST(RunEscape, LikeFormAlsoEscapesWildcards) {
  EXPECT_EQ(MysqlEscapeLike("50%_x'"), "50\\%\\_x\\'");
  EXPECT_EQ(MysqlEscapeLike("plain"), "plain");
  // One backslash becomes four, since the string literal halves them to two and LIKE halves them
  // again to one. The "%" needs just one backslash in front.
  EXPECT_EQ(MysqlEscapeLike("a\\%"), "a\\\\\\\\\\%");
  EXPECT_EQ(MysqlEscapeLike("\\ab_"), "\\\\\\\\ab\\_");
}

// Compared with MysqlEscape, this set turns Ctrl-Z into \Z and leaves the tab alone.
TEST(SqlConvert, EscapesItsOwnSet) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"nul lf cr ctrl-z", std::string("\0\n\r\x1a", 4), "\\0\\n\\r\\Z"},
      {"quotes and backslash", "'\"\\", "\\'\\\"\\\\"},
      {"tab stays", "\t", "\t"},
      {"plain", "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXnSQLConvert conv;
    conv.SetInString(c.in);
    EXPECT_EQ(conv.Activate(), c.out);
    EXPECT_EQ(conv.EscapeString(), "");  // never filled
  }
  TXnSQLConvert automatic;
  automatic.SetAuto(true);
  automatic.SetInString("a'b");
  // Automatic mode leaves the input readable as it was set.
  EXPECT_EQ(automatic.InString(), "a'b");
  EXPECT_EQ(automatic.EscapeString(), "");
}

}  // namespace
}  // namespace lumen
