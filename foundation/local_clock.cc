/*
 * Converts between the C library's broken-down local time and CivilDateTime.
 */
#include "foundation/local_clock.h"

#include <ctime>

namespace lumen {

CivilDateTime SystemLocalTime() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024; LocalTimeToSys
  // reverses both shifts.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

std::chrono::sys_seconds LocalTimeToSys(const CivilDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;  // the zone's rule for that date
  return std::chrono::sys_seconds{std::chrono::seconds{std::mktime(&tm)}};
}

}  // namespace lumen
