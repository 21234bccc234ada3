#pragma once

#include <compare>
#include <string>

namespace lumen {

// A calendar date and wall-clock time as plain fields; no time zone. Values
// compare field by field, which is chronological order for valid values.
struct CivilDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend auto operator<=>(const CivilDateTime&, const CivilDateTime&) = default;
};

// True for a Gregorian date in years 1..9999 with hour 0..23, minute and
// second 0..59 and millisecond 0..999.
bool IsValidDateTime(const CivilDateTime& dt);

// "YYYY-MM-DD" and "hh:mm:ss", every part zero-padded: how the system writes
// a date and a time, in SQL literals and in pages alike.
std::string IsoDate(int year, int month, int day);
std::string IsoTime(int hour, int minute, int second);

enum class TXnSqlDTMode { xndtmDateTime, xndtmDate, xndtmTime };

// Database kinds in their stored order (the editor keeps the kind as a number:
// 0 MSSQL, 1 MySQL, ...).
enum class TXnSqlDTType { xndttMSSQL, xndttMYSQL, xndttINTERBASE, xndttORACLE, xndttINFORMIX, xndtDB2 };

// Writes date and time literals for SQL statements in fixed formats that do
// not depend on the process locale.
class TXnDateTimeToSQL {
 public:
  TXnDateTimeToSQL() = default;

  const CivilDateTime& DateTime() const { return date_time_; }
  TXnSqlDTMode Mode() const { return mode_; }
  TXnSqlDTType DTType() const { return dt_type_; }
  bool Quoted() const { return quoted_; }
  bool AutoRun() const { return auto_run_; }
  // Result of the last Activate.
  const std::string& SqlDateTime() const { return sql_date_time_; }

  // Stores the value; runs Activate when AutoRun is on.
  void SetDateTime(const CivilDateTime& dt);
  void SetMode(TXnSqlDTMode mode) { mode_ = mode; }
  void SetDTType(TXnSqlDTType type) { dt_type_ = type; }
  void SetQuoted(bool quoted) { quoted_ = quoted; }
  void SetAutoRun(bool auto_run) { auto_run_ = auto_run; }

  // SqlDateTime := GetDTSQL(DTType, Mode, DateTime).
  void Activate();

  // The literal for `dt` in the format of `type` and `mode`:
  //   MYSQL      YYYY-MM-DD HH:MM:SS        | YYYY-MM-DD | HH:MM:SS
  //   MSSQL      YYYY-MM-DD HH:MM:SS.mmm    | YYYY-MM-DD | HH:MM:SS.mmm
  //   INTERBASE  YYYY-MM-DD HH:MM:SS.mmmm   | YYYY-MM-DD | HH:MM:SS.mmmm
  //   others     empty
  // (milliseconds zero-padded to 3 or 4 digits). With Quoted the text is put
  // between single quotes, also when it is empty.
  std::string GetDTSQL(TXnSqlDTType type, TXnSqlDTMode mode, const CivilDateTime& dt) const;
  // GetDTSQL with this object's DTType and the date or time mode.
  std::string GetSqlDate(const CivilDateTime& dt) const;
  std::string GetSqlTime(const CivilDateTime& dt) const;

  // The decimal `value` with leading zeros up to `count` digits; longer values
  // stay as they are. A minus sign goes before the zeros.
  static std::string Zerofill(int value, int count);

  // The stamp YYYYMMDDhhmmss as a number: year * 10^10 + month * 10^8 +
  // day * 10^6 + hour * 10^4 + minute * 100 + second; milliseconds dropped.
  // Exact in a double for every valid date-time.
  static double DateTimeToDouble(const CivilDateTime& dt);
  // The inverse: the 14 decimal digits of `stamp` read as YYYYMMDDhhmmss,
  // milliseconds 0. Throws std::invalid_argument when `stamp` is not a
  // whole number of exactly 14 digits or does not hold a valid date and time.
  static CivilDateTime DoubleToDateTime(double stamp);

 private:
  CivilDateTime date_time_;
  TXnSqlDTMode mode_ = TXnSqlDTMode::xndtmDateTime;
  TXnSqlDTType dt_type_ = TXnSqlDTType::xndttMSSQL;
  bool quoted_ = false;
  bool auto_run_ = false;
  std::string sql_date_time_;
};

}  // namespace lumen
