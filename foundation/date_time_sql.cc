/*
 * Turns date and time fields into SQL text for a chosen kind of database, and packs them into one
 * number and back. The text is put together from zero-filled parts and quoted on request; Activate
 * stores it, and SetDateTime calls Activate while auto run is on. Formatting and packing take the
 * fields as they are, whereas unpacking checks the result and throws when it is no real date and
 * time.
 */
#include "foundation/date_time_sql.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace lumen {

namespace {

// Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table directly, so it must already lie between 1 and 12.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool IsValidDateTime(const CivilDateTime& dt) {
  // Year and month are checked first because DaysInMonth on the next line relies on a valid month.
  if (dt.year < 1 || dt.year > 9999 || dt.month < 1 || dt.month > 12) return false;
  if (dt.day < 1 || dt.day > DaysInMonth(dt.year, dt.month)) return false;
  return dt.hour >= 0 && dt.hour <= 23 && dt.minute >= 0 && dt.minute <= 59 && dt.second >= 0 &&
         dt.second <= 59 && dt.millisecond >= 0 && dt.millisecond <= 999;
}

void TXnDateTimeToSQL::SetDateTime(const CivilDateTime& dt) {
  date_time_ = dt;
  // With auto run off, the stored text still belongs to the earlier date until Activate is called.
  if (auto_run_) Activate();
}

void TXnDateTimeToSQL::Activate() { sql_date_time_ = GetDTSQL(dt_type_, mode_, date_time_); }

std::string TXnDateTimeToSQL::GetDTSQL(TXnSqlDTType type, TXnSqlDTMode mode,
                                       const CivilDateTime& dt) const {
  // Digits of the millisecond field; 0 means the kind writes none.
  int ms_digits = -1;
  switch (type) {
    case TXnSqlDTType::xndttMYSQL: ms_digits = 0; break;
    case TXnSqlDTType::xndttMSSQL: ms_digits = 3; break;
    case TXnSqlDTType::xndttINTERBASE: ms_digits = 4; break;
    case TXnSqlDTType::xndttORACLE:
    case TXnSqlDTType::xndttINFORMIX:
    case TXnSqlDTType::xndtDB2: break;
  }
  std::string text;
  if (ms_digits >= 0) {
    const std::string date = IsoDate(dt.year, dt.month, dt.day);
    std::string time = IsoTime(dt.hour, dt.minute, dt.second);
    // Zero filling keeps the place value: with three digits, 7 milliseconds give ".007" rather
    // than ".7".
    if (ms_digits > 0) time += "." + Zerofill(dt.millisecond, ms_digits);
    switch (mode) {
      case TXnSqlDTMode::xndtmDateTime: text = date + " " + time; break;
      case TXnSqlDTMode::xndtmDate: text = date; break;
      case TXnSqlDTMode::xndtmTime: text = time; break;
    }
  }
  return quoted_ ? "'" + text + "'" : text;
}

std::string TXnDateTimeToSQL::GetSqlDate(const CivilDateTime& dt) const {
  return GetDTSQL(dt_type_, TXnSqlDTMode::xndtmDate, dt);
}

std::string TXnDateTimeToSQL::GetSqlTime(const CivilDateTime& dt) const {
  return GetDTSQL(dt_type_, TXnSqlDTMode::xndtmTime, dt);
}

std::string IsoDate(int year, int month, int day) {
  return TXnDateTimeToSQL::Zerofill(year, 4) + "-" + TXnDateTimeToSQL::Zerofill(month, 2) + "-" +
         TXnDateTimeToSQL::Zerofill(day, 2);
}

std::string IsoTime(int hour, int minute, int second) {
  return TXnDateTimeToSQL::Zerofill(hour, 2) + ":" + TXnDateTimeToSQL::Zerofill(minute, 2) + ":" +
         TXnDateTimeToSQL::Zerofill(second, 2);
}

std::string TXnDateTimeToSQL::Zerofill(int value, int count) {
  // The sign is kept apart so that the zeros land behind it: -5 with a count of 3 gives "-005",
  // one character longer than the count.
  const bool negative = value < 0;
  // Through int64 so that the lowest int negates safely.
  std::string digits = std::to_string(negative ? -static_cast<int64_t>(value) : value);
  // Longer numbers are not cut, so 12345 with a count of 4 stays "12345".
  if (static_cast<int>(digits.size()) < count)
    digits.insert(0, static_cast<size_t>(count) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// Gives each field its own decimal places: 2024-03-05 14:07:09 becomes 20240305140709.
// Milliseconds are left out.
double TXnDateTimeToSQL::DateTimeToDouble(const CivilDateTime& dt) {
  // Each term is a whole number well below 2^53, so the sum is exact; double
  // arithmetic also keeps absurd field values from overflowing.
  return static_cast<double>(dt.year) * 1e10 + static_cast<double>(dt.month) * 1e8 +
         static_cast<double>(dt.day) * 1e6 + static_cast<double>(dt.hour) * 1e4 +
         static_cast<double>(dt.minute) * 100 + static_cast<double>(dt.second);
}

// The range test is negated so that NaN, which fails both comparisons, is refused as well. The
// lower bound makes 1000 the earliest year accepted.
CivilDateTime TXnDateTimeToSQL::DoubleToDateTime(double stamp) {
  // Fourteen digits: 10^13 <= stamp < 10^14, and a whole number.
  if (!(stamp >= 1e13 && stamp < 1e14) || std::trunc(stamp) != stamp)
    throw std::invalid_argument("not a date-time stamp: " + std::to_string(stamp));
  // For 20240305140709 the loop takes off 09, 07, 14, 05 and 03, which leaves 2024.
  int64_t rest = static_cast<int64_t>(stamp);
  CivilDateTime dt;
  // Two digits per field from the right; the four left over are the year.
  for (int* field : {&dt.second, &dt.minute, &dt.hour, &dt.day, &dt.month}) {
    *field = static_cast<int>(rest % 100);
    rest /= 100;
  }
  dt.year = static_cast<int>(rest);
  // Fourteen digits need not form a date: 20240230000000 splits into 30 February and is refused
  // here.
  if (!IsValidDateTime(dt))
    throw std::invalid_argument("not a valid date and time: " + std::to_string(static_cast<int64_t>(stamp)));
  return dt;
}

}  // namespace lumen
