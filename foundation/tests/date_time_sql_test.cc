/*
 * Checks the conversion of civil date-times to SQL literals and to numeric stamps. Literals depend
 * on the database kind, the mode and the quoting flag; they are produced either directly from
 * arguments or from the converter's stored state, on Activate or automatically when a value is
 * set. Stamps write year to second as the fourteen digits of a double, and the way back refuses
 * numbers that do not spell a real date and time.
 */
#include "foundation/date_time_sql.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace lumen {
namespace {

// Every field has a different value, so swapped fields show up, and the single digits make missing
// padding visible.
constexpr CivilDateTime kSample{2006, 1, 2, 3, 4, 5, 6};

using Type = TXnSqlDTType;
using Mode = TXnSqlDTMode;

// Holds the unquoted text only; the quoted form is derived from it in the loop.
struct LiteralCase {
  Type type;
  Mode mode;
  const char* plain;
};

TEST(DateTimeToSQLTest, GetDTSQLWritesEachDatabaseKind) {
  const LiteralCase cases[] = {
      {Type::xndttMYSQL, Mode::xndtmDateTime, "2006-01-02 03:04:05"},
      {Type::xndttMYSQL, Mode::xndtmDate, "2006-01-02"},
      {Type::xndttMYSQL, Mode::xndtmTime, "03:04:05"},
      {Type::xndttMSSQL, Mode::xndtmDateTime, "2006-01-02 03:04:05.006"},
      {Type::xndttMSSQL, Mode::xndtmDate, "2006-01-02"},
      {Type::xndttMSSQL, Mode::xndtmTime, "03:04:05.006"},
      {Type::xndttINTERBASE, Mode::xndtmDateTime, "2006-01-02 03:04:05.0006"},
      {Type::xndttINTERBASE, Mode::xndtmDate, "2006-01-02"},
      {Type::xndttINTERBASE, Mode::xndtmTime, "03:04:05.0006"},
      {Type::xndttORACLE, Mode::xndtmDateTime, ""},
      {Type::xndttORACLE, Mode::xndtmDate, ""},
      {Type::xndttORACLE, Mode::xndtmTime, ""},
      {Type::xndttINFORMIX, Mode::xndtmDateTime, ""},
      {Type::xndttINFORMIX, Mode::xndtmTime, ""},
      {Type::xndtDB2, Mode::xndtmDateTime, ""},
      {Type::xndtDB2, Mode::xndtmDate, ""},
  };
  for (const auto& c : cases) {
    const std::string row = std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(static_cast<int>(c.mode));
    // A fresh converter for each row, because quoting is switched on further down and would carry
    // over into the next unquoted check.
    TXnDateTimeToSQL conv;
    EXPECT_EQ(conv.GetDTSQL(c.type, c.mode, kSample), c.plain) << row;
    // Quoted wraps every result, the empty ones too.
    conv.SetQuoted(true);
    EXPECT_EQ(conv.GetDTSQL(c.type, c.mode, kSample), "'" + std::string(c.plain) + "'") << row;
  }
}

struct PaddingCase {
  const char* name;
  Type type;
  CivilDateTime dt;
  const char* expected;
};

TEST(DateTimeToSQLTest, FieldsAreZeroPadded) {
  const PaddingCase cases[] = {
      {"three-digit year", Type::xndttMYSQL, {999, 12, 31, 23, 59, 58, 0}, "0999-12-31 23:59:58"},
      {"full milliseconds", Type::xndttMSSQL, {2006, 10, 11, 12, 13, 14, 123}, "2006-10-11 12:13:14.123"},
      {"milliseconds to four digits", Type::xndttINTERBASE, {2006, 10, 11, 12, 13, 14, 123},
       "2006-10-11 12:13:14.0123"},
      {"zero milliseconds", Type::xndttMSSQL, {2006, 1, 1, 0, 0, 0, 0}, "2006-01-01 00:00:00.000"},
  };
  // One converter serves all rows: the kind and mode come in as arguments and quoting stays off.
  TXnDateTimeToSQL conv;
  for (const auto& c : cases)
    EXPECT_EQ(conv.GetDTSQL(c.type, Mode::xndtmDateTime, c.dt), c.expected) << c.name;
}

TEST(DateTimeToSQLTest, IsoDateAndTimePadEveryPart) {
  EXPECT_EQ(IsoDate(2024, 3, 5), "2024-03-05");
  EXPECT_EQ(IsoDate(999, 12, 31), "0999-12-31");
  EXPECT_EQ(IsoTime(7, 8, 9), "07:08:09");
  EXPECT_EQ(IsoTime(23, 59, 59), "23:59:59");
}

TEST(DateTimeToSQLTest, DefaultsAndComponentState) {
  TXnDateTimeToSQL conv;
  EXPECT_EQ(conv.DTType(), Type::xndttMSSQL);
  EXPECT_EQ(conv.Mode(), Mode::xndtmDateTime);
  EXPECT_FALSE(conv.Quoted());
  EXPECT_FALSE(conv.AutoRun());

  // Without AutoRun, storing a value does not convert it.
  conv.SetDateTime(kSample);
  EXPECT_EQ(conv.SqlDateTime(), "");
  // Converts the stored value on demand, using the default kind and mode checked above.
  conv.Activate();
  EXPECT_EQ(conv.SqlDateTime(), "2006-01-02 03:04:05.006");

  conv.SetAutoRun(true);
  conv.SetDTType(Type::xndttMYSQL);
  conv.SetMode(Mode::xndtmDate);
  conv.SetQuoted(true);
  // The value is set last, so the automatic conversion already sees the new kind, mode and
  // quoting.
  conv.SetDateTime({2007, 8, 9, 10, 11, 12, 0});
  EXPECT_EQ(conv.SqlDateTime(), "'2007-08-09'");
}

// The statistics frames ask the data module's converter (quoted, kind set
// from the database in use) for the two halves separately.
TEST(DateTimeToSQLTest, GetSqlDateAndTimeUseTheComponentKind) {
  TXnDateTimeToSQL conv;
  conv.SetQuoted(true);
  // Building the kind from a plain number pins the enum's numbering: if 1 stopped meaning MySQL,
  // the time checked below would no longer come out without milliseconds.
  conv.SetDTType(static_cast<TXnSqlDTType>(1));  // the editor's database kind number for MySQL
  conv.SetMode(Mode::xndtmDateTime);             // not used by these two
  EXPECT_EQ(conv.GetSqlDate(kSample), "'2006-01-02'");
  EXPECT_EQ(conv.GetSqlTime(kSample), "'03:04:05'");
  conv.SetDTType(Type::xndttMSSQL);
  EXPECT_EQ(conv.GetSqlTime(kSample), "'03:04:05.006'");
}

TEST(DateTimeToSQLTest, Zerofill) {
  struct Case {
    int value;
    int count;
    const char* expected;
  };
  // The count is a minimum number of digits, so 123 is not cut to two, and a count of zero or less
  // adds nothing. The sign is not counted: -5 with 3 gives -005. The smallest int is included
  // because its magnitude does not fit in an int.
  const Case cases[] = {
      {5, 2, "05"}, {123, 2, "123"}, {0, 4, "0000"}, {7, 0, "7"}, {42, -1, "42"}, {-5, 3, "-005"},
      {std::numeric_limits<int>::min(), 1, "-2147483648"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TXnDateTimeToSQL::Zerofill(c.value, c.count), c.expected) << c.value << "," << c.count;
}

std::string Digits(double v) {
  char buf[64];
  // Fixed notation prints all fourteen digits where the default format could switch to an
  // exponent, and the three decimals would reveal a stray fraction.
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

TEST(DateTimeToSQLTest, DateTimeToDoubleWritesTheDigitsInARow) {
  // Milliseconds are dropped, not rounded: 999 of them leave the second at 59. Stamps of fourteen
  // digits stay well below 2^53, so a double holds them exactly.
  EXPECT_EQ(Digits(TXnDateTimeToSQL::DateTimeToDouble({2006, 12, 31, 23, 59, 59, 999})), "20061231235959.000");
  EXPECT_EQ(Digits(TXnDateTimeToSQL::DateTimeToDouble({2006, 1, 2, 3, 4, 5, 6})), "20060102030405.000");
  EXPECT_EQ(Digits(TXnDateTimeToSQL::DateTimeToDouble({9999, 12, 31, 23, 59, 59, 0})), "99991231235959.000");
}

TEST(DateTimeToSQLTest, DoubleToDateTimeInvertsToTheSecond) {
  // Covers leap days, including 2000, which is one because it divides by 400, and the ends of the
  // range: 1000 is the first year that yields fourteen digits and 9999 the last.
  const CivilDateTime cases[] = {
      {2006, 12, 31, 23, 59, 59, 0}, {2006, 1, 2, 3, 4, 5, 0},  {2004, 2, 29, 12, 0, 0, 0},
      {2000, 2, 29, 0, 0, 0, 0},     {1000, 1, 1, 0, 0, 0, 0},  {9999, 12, 31, 23, 59, 59, 0},
      {2007, 1, 1, 12, 0, 0, 0},
  };
  for (const auto& dt : cases) {
    const double stamp = TXnDateTimeToSQL::DateTimeToDouble(dt);
    EXPECT_EQ(TXnDateTimeToSQL::DoubleToDateTime(stamp), dt) << Digits(stamp);
  }
  // Milliseconds do not survive the stamp.
  const CivilDateTime with_ms{2006, 1, 2, 3, 4, 5, 678};
  const CivilDateTime back = TXnDateTimeToSQL::DoubleToDateTime(TXnDateTimeToSQL::DateTimeToDouble(with_ms));
  EXPECT_EQ(back, (CivilDateTime{2006, 1, 2, 3, 4, 5, 0}));
}

TEST(DateTimeToSQLTest, DoubleToDateTimeRejectsWhatIsNoDateTime) {
  struct Case {
    const char* name;
    double stamp;
  };
  // Each row breaks one rule: the digit count, the whole number or the range of a field. 1900
  // divides by 100 but not by 400, so it has no February 29. NaN needs care because every ordered
  // comparison with it is false, so a test for being too small or too large would let it through.
  const Case cases[] = {
      {"zero (empty column)", 0},
      {"negative", -20060101120000.0},
      {"thirteen digits", 2006010112000.0},
      {"fifteen digits", 200601011200000.0},
      {"fraction", 20060101120000.5},
      {"month 0", 20060001120000.0},
      {"month 13", 20061301120000.0},
      {"day 0", 20060100120000.0},
      {"February 30", 20060230120000.0},
      {"February 29 of a common year", 20050229120000.0},
      {"February 29 of 1900", 19000229120000.0},
      {"April 31", 20060431120000.0},
      {"hour 24", 20060101240000.0},
      {"minute 60", 20060101126000.0},
      {"second 60", 20060101120060.0},
      {"not a number", std::nan("")},
      {"infinity", std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases)
    EXPECT_THROW(TXnDateTimeToSQL::DoubleToDateTime(c.stamp), std::invalid_argument) << c.name;
}

TEST(DateTimeToSQLTest, CivilDateTimeOrdersChronologically) {
  // The newest of several stamps is chosen by plain comparison.
  const CivilDateTime a = TXnDateTimeToSQL::DoubleToDateTime(20060101120000.0);
  // This stamp has a smaller month and day than the third one but a later year, so the order holds
  // only if the year is compared first.
  const CivilDateTime b = TXnDateTimeToSQL::DoubleToDateTime(20070101120000.0);
  const CivilDateTime c = TXnDateTimeToSQL::DoubleToDateTime(20061231235959.0);
  EXPECT_LT(a, b);
  EXPECT_LT(c, b);
  EXPECT_LT(a, c);
  EXPECT_TRUE(IsValidDateTime(b));
  EXPECT_FALSE(IsValidDateTime(CivilDateTime{}));
  // Milliseconds run from 0 to 999, so 1000 is already out of range.
  EXPECT_FALSE(IsValidDateTime({2006, 1, 1, 0, 0, 0, 1000}));
}

}  // namespace
}  // namespace lumen
