#include "platform/web/http_date.h"

#include "platform/common/rfc1123_date.h"

namespace lumen {

std::string FormatHttpDate(std::chrono::sys_seconds when) { return FormatRfc1123Date(when, "GMT"); }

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
