/*
 * Checks a counter of case-sensitive, non-overlapping matches that can also replace text line by
 * line. GetPatternCount takes its text and pattern as arguments and forces count mode, while
 * Activate works from what the setters stored: lines, search and replace strings, line index and
 * mode. Both leave their answer in Count, and the tests also check which stored values survive a
 * call.
 */
#include "foundation/pattern_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumen {
namespace {

using Lines = std::vector<std::string>;

struct GetPatternCase {
  const char* name;
  std::string text;
  std::string pattern;
  // -1 marks an empty text here, and it wins when the pattern is empty too. An empty pattern on
  // real text gives 0, unlike Activate, which answers -1 for an empty search.
  int expected;
};

TEST(PatternCountTest, GetPatternCountCountsNonOverlappingCaseSensitive) {
  const GetPatternCase cases[] = {
      {"two non-overlapping", "aaaa", "aa", 2},
      {"odd remainder not counted", "aaa", "aa", 1},
      {"case-sensitive", "aaaa", "AA", 0},
      {"empty text", "", "a", -1},
      {"empty text and pattern", "", "", -1},
      {"empty pattern", "abc", "", 0},
      {"line breaks stay inside the one line", "ab\r\nab\nab", "ab", 3},
      {"pattern spanning a line break", "a\r\nb", "\r\nb", 1},
      {"not present", "abc", "x", 0},
  };
  for (const auto& c : cases) {
    TPatternCount pc;
    EXPECT_EQ(pc.GetPatternCount(c.text, c.pattern), c.expected) << c.name;
  }
}

TEST(PatternCountTest, GetPatternCountSwitchesToCountModeAndKeepsIt) {
  TPatternCount pc;
  pc.SetActiveMode(TPatternMode::xnpmPatternSubstitute);
  pc.SetText({"x", "y"});
  pc.SetReplaceString("Z");
  // The index is ignored by GetPatternCount, which stores its text as a single line and counts all
  // of it.
  pc.SetStringIndex(5);  // names no line of the new text; must not matter

  EXPECT_EQ(pc.GetPatternCount("x-x", "x"), 2);
  EXPECT_EQ(pc.Count(), 2);
  EXPECT_EQ(pc.ActiveMode(), TPatternMode::xnpmPatternCount);
  EXPECT_EQ(pc.Text(), Lines{"x-x"});  // counted, not replaced
  EXPECT_EQ(pc.SearchString(), "x");

  // Activate afterwards still counts rather than substituting.
  pc.SetStringIndex(TPatternCount::kAllLines);
  // Activate does honour the index, so it had to go back to all lines first; a leftover 5 would
  // name no line and give 0.
  pc.Activate();
  EXPECT_EQ(pc.Count(), 2);
  EXPECT_EQ(pc.Text(), Lines{"x-x"});
}

struct ActivateCase {
  const char* name;
  Lines text;
  std::string search;
  std::string replace;
  int string_index;
  TPatternMode mode;
  // In count mode this is the number of matches, in substitute mode the number of lines changed:
  // "x1x" adds 2 in the first and 1 in the second.
  int expected_count;
  Lines expected_text;
};

TEST(PatternCountTest, ActivateCountsOrSubstitutesPerLine) {
  constexpr auto kCount = TPatternMode::xnpmPatternCount;
  constexpr auto kSubst = TPatternMode::xnpmPatternSubstitute;
  constexpr int kAll = TPatternCount::kAllLines;
  // Substitution has two stages with different case rules. A line is picked only if it holds the
  // search string in exact case, so "X1" stays; a picked line then has matches of either case
  // replaced, so "xX1" becomes "ZZ1". Inserted text is not searched again: "aa" with "a" to "aa"
  // ends as "aaaa".
  const ActivateCase cases[] = {
      {"count over every line", {"abab", "ab", "c"}, "ab", "", kAll, kCount, 3, {"abab", "ab", "c"}},
      {"count in one line", {"abab", "ab", "c"}, "ab", "", 0, kCount, 2, {"abab", "ab", "c"}},
      {"count in last line", {"abab", "ab", "c"}, "ab", "", 2, kCount, 0, {"abab", "ab", "c"}},
      {"index past the lines", {"ab"}, "ab", "", 1, kCount, 0, {"ab"}},
      {"negative index other than -1", {"ab"}, "ab", "", -2, kCount, 0, {"ab"}},
      {"no lines", {}, "ab", "", kAll, kCount, 0, {}},
      {"no lines and no search", {}, "", "", kAll, kCount, 0, {}},
      {"empty search", {"ab"}, "", "", kAll, kCount, -1, {"ab"}},
      {"substitute counts lines once", {"x1x", "y"}, "x", "Z", kAll, kSubst, 1, {"Z1Z", "y"}},
      {"substitute several lines", {"x", "y", "xx"}, "x", "-", kAll, kSubst, 2, {"-", "y", "--"}},
      {"substitute replaces ignoring case", {"xX1"}, "x", "Z", kAll, kSubst, 1, {"ZZ1"}},
      {"substitute needs a case-sensitive hit", {"X1", "x"}, "x", "Z", kAll, kSubst, 1, {"X1", "Z"}},
      {"substitute one line only", {"x", "x"}, "x", "Z", 1, kSubst, 1, {"x", "Z"}},
      {"replacement holding the pattern", {"aa"}, "a", "aa", kAll, kSubst, 1, {"aaaa"}},
      {"replacement empty", {"a-b-"}, "-", "", kAll, kSubst, 1, {"ab"}},
      {"substitute empty search", {"x"}, "", "Z", kAll, kSubst, -1, {"x"}},
  };
  for (const auto& c : cases) {
    TPatternCount pc;
    pc.SetText(c.text);
    pc.SetSearchString(c.search);
    pc.SetReplaceString(c.replace);
    pc.SetStringIndex(c.string_index);
    pc.SetActiveMode(c.mode);
    pc.Activate();
    EXPECT_EQ(pc.Count(), c.expected_count) << c.name;
    EXPECT_EQ(pc.Text(), c.expected_text) << c.name;
  }
}

TEST(PatternCountTest, EachActivateStartsFromZero) {
  TPatternCount pc;
  pc.SetText({"abab"});
  pc.SetSearchString("ab");
  pc.Activate();
  pc.Activate();
  // A running total over the two calls would give 4.
  EXPECT_EQ(pc.Count(), 2);
  pc.SetSearchString("");
  pc.Activate();
  // An empty search replaces the earlier 2 with -1 rather than leaving the old count in place.
  EXPECT_EQ(pc.Count(), -1);
}

TEST(PatternCountTest, Defaults) {
  TPatternCount pc;
  EXPECT_EQ(pc.StringIndex(), -1);
  EXPECT_EQ(pc.ActiveMode(), TPatternMode::xnpmPatternCount);
  EXPECT_TRUE(pc.Text().empty());
}

}  // namespace
}  // namespace lumen
