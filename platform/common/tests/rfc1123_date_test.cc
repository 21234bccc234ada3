/*
 * Compares the formatter's output with full expected texts for a table of fixed moments.
 */
#include "platform/common/rfc1123_date.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lumen {
namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Reads the fields as UTC and does not check them, so a row must name a date that exists.
sys_seconds At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days{std::chrono::year{y} / m / d} + std::chrono::hours{hh} + std::chrono::minutes{mm} +
         std::chrono::seconds{ss};
}

TEST(Rfc1123Date, WritesDayDateTimeAndTheGivenZone) {
  struct Case {
    sys_seconds when;
    const char* zone;
    const char* text;
  };
  // The first row is a raw count since 1970 and so does not depend on At. The second has
  // single-digit fields to show the zero padding, and the year 999 must come out with four digits.
  const Case cases[] = {
      {sys_seconds{std::chrono::seconds{784111777}}, "GMT", "Sun, 06 Nov 1994 08:49:37 GMT"},
      {At(2024, 3, 5, 7, 8, 9), "+0000", "Tue, 05 Mar 2024 07:08:09 +0000"},
      {At(2000, 2, 29, 23, 59, 59), "GMT", "Tue, 29 Feb 2000 23:59:59 GMT"},
      {At(1970, 1, 1, 0, 0, 0), "GMT", "Thu, 01 Jan 1970 00:00:00 GMT"},
      // Before 1970 the day still starts at midnight, not at the epoch's
      // rounding towards zero.
      {At(1969, 12, 31, 23, 59, 59), "GMT", "Wed, 31 Dec 1969 23:59:59 GMT"},
      {At(999, 7, 4, 12, 0, 0), "GMT", "Thu, 04 Jul 0999 12:00:00 GMT"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatRfc1123Date(c.when, c.zone), c.text);
}

}  // namespace
}  // namespace lumen
