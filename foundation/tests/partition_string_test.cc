/*
 * Checks a splitter that returns the n-th field of a delimited text, through the one-call
 * GetPartString and through setters followed by Activate. A table drives the one-call form over
 * odd part numbers, delimiters and texts. The other tests look at what the object remembers
 * afterwards, because both ways of use share the stored text, part, delimiter and last substring.
 */
#include "foundation/partition_string.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace lumen {
namespace {

struct PartCase {
  const char* name;
  std::string text;
  int part;
  std::string delimiter;
  std::string expected;
};

TEST(PartitionStringTest, GetPartStringPicksTheField) {
  constexpr int kHuge = std::numeric_limits<int>::max();
  // For part 3 of "a<->bcd", the first step leaves "bcd"; the second finds no delimiter, drops 3 -
  // 1 = 2 bytes and leaves "d". A one-byte delimiter drops nothing there, which is why "a;b"
  // repeats its last field.
  const PartCase cases[] = {
      {"first field", "1;2;3;", 1, ";", "1"},
      {"middle field", "1;2;3;", 2, ";", "2"},
      {"last field", "1;2;3;", 3, ";", "3"},
      {"past a trailing delimiter", "1;2;3;", 4, ";", ""},
      {"past the last field repeats it", "a;b", 3, ";", "b"},
      {"far past the last field", "a;b", kHuge, ";", "b"},
      {"part 0 acts as 1", "a;b", 0, ";", "a"},
      {"negative part acts as 1", "a;b", -4, ";", "a"},
      {"no delimiter at all", "abc", 2, ";", "abc"},
      {"empty first field", ";a", 1, ";", ""},
      {"empty middle field", "a;;b", 2, ";", ""},
      {"empty text", "", 1, ";", ""},
      {"record separator", "1X2Y3X4Y", 2, "Y", "3X4"},
      {"field separator", "3X4", 2, "X", "4"},
      {"two-byte delimiter", "a::b::c", 2, "::", "b"},
      // With no delimiter left, each step drops one byte less than the
      // delimiter's length from the front.
      {"two-byte delimiter past the end", "a::bc", 3, "::", "c"},
      {"two-byte delimiter runs dry", "a::b", 3, "::", ""},
      {"three-byte delimiter past the end", "a<->bcd", 3, "<->", "d"},
      {"empty delimiter never matches", "a;b", 2, "", "a;b"},
  };
  for (const auto& c : cases) {
    TPartitionString ps;
    EXPECT_EQ(ps.GetPartString(c.text, c.part, c.delimiter), c.expected) << c.name;
  }
}

TEST(PartitionStringTest, GetPartStringStoresItsArguments) {
  TPartitionString ps;
  EXPECT_EQ(ps.GetPartString("aXbXc", 0, "X"), "a");
  EXPECT_EQ(ps.Part(), 0);  // stored as given
  EXPECT_EQ(ps.Text(), "aXbXc");
  EXPECT_EQ(ps.Substring(), "a");

  // The delimiter stays set for the next Activate.
  ps.SetPart(3);
  // With the default ";" the whole "aXbXc" would come back, so "c" proves that "X" was kept.
  ps.Activate();
  EXPECT_EQ(ps.Delimiter(), "X");
  EXPECT_EQ(ps.Substring(), "c");
}

TEST(PartitionStringTest, GetPartStringOfEmptyTextChangesNothing) {
  TPartitionString ps;
  EXPECT_EQ(ps.GetPartString("a;b", 2, ";"), "b");
  // The call answers "" while Substring still holds "b", so the two differ after an empty text.
  EXPECT_EQ(ps.GetPartString("", 1, "X"), "");
  EXPECT_EQ(ps.Text(), "a;b");
  EXPECT_EQ(ps.Part(), 2);
  EXPECT_EQ(ps.Delimiter(), ";");
  EXPECT_EQ(ps.Substring(), "b");
}

TEST(PartitionStringTest, SettersAndDefaults) {
  TPartitionString ps;
  EXPECT_EQ(ps.Delimiter(), ";");
  EXPECT_EQ(ps.Part(), 1);

  // Zero and negative parts read back as 1 here, whereas GetPartString keeps a 0 as given.
  ps.SetPart(0);
  EXPECT_EQ(ps.Part(), 1);
  ps.SetPart(-3);
  EXPECT_EQ(ps.Part(), 1);

  ps.SetText("10;20;30");
  ps.SetPart(2);
  ps.Activate();
  EXPECT_EQ(ps.Substring(), "20");
  EXPECT_EQ(ps.Text(), "10;20;30");  // Activate works on a copy
}

}  // namespace
}  // namespace lumen
