#include "platform/web/http_date.h"

#include <cstdio>

namespace lumen {

std::string FormatHttpDate(std::chrono::sys_seconds when) {
  using namespace std::chrono;
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  sys_days day = floor<days>(when);
  year_month_day ymd{day};
  hh_mm_ss<seconds> tod{when - day};
  weekday wd{day};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02u %s %04d %02d:%02d:%02d GMT", kDays[wd.c_encoding()],
                static_cast<unsigned>(ymd.day()), kMonths[static_cast<unsigned>(ymd.month()) - 1],
                static_cast<int>(ymd.year()), static_cast<int>(tod.hours().count()),
                static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()));
  return buf;
}

std::chrono::sys_seconds CivilToSysSeconds(int year, int month, int day, int hour, int minute,
                                           int second) {
  using namespace std::chrono;
  // Normalise the month first so that year_month_day gets a valid month;
  // the day is added as a count so that overflowing days roll over too.
  int m0 = month - 1;
  int y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
  m0 = ((m0 % 12) + 12) % 12;
  sys_days first = year_month_day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m0 + 1)},
                                  std::chrono::day{1}};
  return first + days{day - 1} + hours{hour} + minutes{minute} + seconds{second};
}

}  // namespace lumen
