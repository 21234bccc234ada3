/*
 * Runs a table of inputs through TXnTrimString's Collapse, then checks the settings of a fresh
 * object. Each run of the given character is cut to the leave count, and the deputy is written for
 * each one kept.
 */
#include "pageserver/request/trim_string.h"

#include <gtest/gtest.h>

namespace lumen {
namespace {

TEST(TrimString, CollapsesRuns) {
  struct Case {
    const char* name;
    int leave;
    bool force;
    std::string deputy;
    std::string in;
    std::string want;
  } cases[] = {
      {"one space per run", 1, false, " ", "a   b  ", "a b "},
      {"two kept", 2, false, " ", "a   b  ", "a  b  "},
      {"force pads a single space", 2, true, " ", "a b", "a  b"},
      {"force with longer runs", 2, true, " ", "a    b", "a  b"},
      {"deputy replaces the character", 1, false, "_", "a  b", "a_b"},
      {"empty deputy removes runs", 1, false, "", " a  b ", "ab"},
      {"zero leaves none", 0, false, " ", "a   b", "ab"},
      {"nothing to collapse", 1, false, " ", "abc", "abc"},
      {"empty input", 1, false, " ", "", ""},
      {"only the run", 1, false, " ", "    ", " "},
  };
  for (const Case& c : cases) {
    TXnTrimString t;
    t.SetLeaveCount(c.leave);
    t.SetForce(c.force);
    t.SetDeputy(c.deputy);
    // Starting non-empty makes the empty-input case pass only if Collapse overwrites the output.
    std::string out = "x";
    t.Collapse(c.in, ' ', out);
    EXPECT_EQ(out, c.want) << c.name;
  }
}

TEST(TrimString, Defaults) {
  TXnTrimString t;
  EXPECT_EQ(t.LeaveCount(), 1);
  EXPECT_FALSE(t.Force());
  EXPECT_EQ(t.Deputy(), "");
  // A negative count is stored as 0, not refused in favour of the default 1.
  t.SetLeaveCount(-4);
  EXPECT_EQ(t.LeaveCount(), 0);
}

}  // namespace
}  // namespace lumen
