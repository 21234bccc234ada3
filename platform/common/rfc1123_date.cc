/*
 * Splits a count of UTC seconds into a calendar day and a time of day and prints both with fixed
 * English names, so the process locale has no say in the text.
 */
#include "platform/common/rfc1123_date.h"

#include <cstdio>

namespace lumen {

std::string FormatRfc1123Date(std::chrono::sys_seconds when, std::string_view zone) {
  using namespace std::chrono;
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Floor, not rounding towards zero, keeps the time of day within 0 to 86399 before 1970 too:
  // second -1 becomes day -1 at 23:59:59.
  const sys_days day = floor<days>(when);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> tod{when - day};
  const weekday wd{day};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02u %s %04d %02d:%02d:%02d ", kDays[wd.c_encoding()],
                static_cast<unsigned>(ymd.day()), kMonths[static_cast<unsigned>(ymd.month()) - 1],
                static_cast<int>(ymd.year()), static_cast<int>(tod.hours().count()),
                static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()));
  std::string out(buf);
  out.append(zone);
  return out;
}

}  // namespace lumen
