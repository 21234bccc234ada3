/*
 * Checks the builders that turn a period, a list of pages and field restrictions into an SQL where
 * clause. The first two tests compare the exact text, blanks included; the last one runs the
 * clauses on a real table to see that they pick the right rows. The builders for visits, forms and
 * search requests follow the same date and time rules but use different column names.
 */
#include "editor/core/stats/stat_where.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/testing/dm_fixture.h"

namespace lumen {
namespace {

CivilDateTime Day(int y, int m, int d) { return {y, m, d, 0, 0, 0, 0}; }
// 1899-12-30 is day zero of OLE Automation dates, so the value stands for a time of day alone.
CivilDateTime At(int h, int mi, int s) { return {1899, 12, 30, h, mi, s, 0}; }

// Dates come first, then times, then the four flags in the same order. A set flag includes its
// bound: ">=" instead of ">" at the start, "<=" instead of "<" at the end.
TXnStatPeriod Period(CivilDateTime ds, CivilDateTime de, CivilDateTime ts, CivilDateTime te, bool dsi, bool dei,
                     bool tsi, bool tei) {
  TXnStatPeriod p;
  p.date_start = ds;
  p.date_end = de;
  p.time_start = ts;
  p.time_end = te;
  p.date_start_inc = dsi;
  p.date_end_inc = dei;
  p.time_start_inc = tsi;
  p.time_end_inc = tei;
  return p;
}

// Both times are midnight, which means no limit on the time of day.
const TXnStatPeriod kMarch = Period(Day(2026, 3, 1), Day(2026, 3, 31), At(0, 0, 0), At(0, 0, 0), true, true, false, false);

struct VisitCase {
  const char* name;
  TXnStatPeriod period;
  std::vector<int> pages;
  std::vector<TXnStatRestriction> fields;
  const char* where;
};

// Equal dates become "=" whatever the flags say. Values are trimmed, a leading "!" excludes, and a
// "%" at either end selects LIKE, where an inner "_" is escaped: "%50_%" becomes '%50\_%'. Values
// of one field are joined with "or" and fields with "and"; a field without values is left out.
TEST(StatWhereTest, VisitClauses) {
  const VisitCase cases[] = {
      {"march inclusive, midnight times: no time part", kMarch, {}, {},
       "where (datef >= '2026-03-01' and datef <= '2026-03-31')"},
      {"one day 10 to 12, end exclusive",
       Period(Day(2026, 3, 5), Day(2026, 3, 5), At(10, 0, 0), At(12, 0, 0), false, false, true, false),
       {},
       {},
       "where (datef = '2026-03-05') and (timef >= '10:00:00' and  timef < '12:00:00')"},
      {"equal times off midnight: that time exactly",
       Period(Day(2026, 3, 5), Day(2026, 3, 6), At(9, 30, 0), At(9, 30, 0), false, false, false, false),
       {},
       {},
       "where (datef > '2026-03-05' and datef < '2026-03-06') and (timef = '09:30:00')"},
      {"end time before start: no time part",
       Period(Day(2026, 3, 5), Day(2026, 3, 5), At(12, 0, 0), At(10, 0, 0), true, true, true, true),
       {},
       {},
       "where (datef = '2026-03-05')"},
      {"%x% matches by LIKE", kMarch, {}, {{"fromf", {"%x%"}}},
       "where  ( (fromf LIKE '%x%')) and ((datef >= '2026-03-01' and datef <= '2026-03-31'))"},
      {"!x excludes", kMarch, {}, {{"fromf", {"!x"}}},
       "where  ( (fromf != 'x')) and ((datef >= '2026-03-01' and datef <= '2026-03-31'))"},
      {"two values in one group", kMarch, {}, {{"refererf", {" a% ", "b"}}},
       "where  ( (refererf LIKE 'a%' or refererf = 'b')) and ((datef >= '2026-03-01' and datef <= '2026-03-31'))"},
      {"pages with dates", kMarch, {3, 5}, {},
       "where  ( idpage = 3 or  idpage = 5) and  ((datef >= '2026-03-01' and datef <= '2026-03-31')) "},
      {"restrictions with pages and dates", kMarch, {3}, {{"fromf", {"a"}}, {"useragentf", {}}, {"remotehostf", {"%h"}}},
       "where  ( (fromf = 'a') and (remotehostf LIKE '%h')) and ( ( idpage = 3) and  ((datef >= '2026-03-01' and "
       "datef <= '2026-03-31')) )"},
      {"quotes escaped, % and _ literal under LIKE, as is under =", kMarch, {},
       {{"fromf", {"O'Brien", "%50_%"}}},
       "where  ( (fromf = 'O\\'Brien' or fromf LIKE '%50\\_%')) and ((datef >= '2026-03-01' and datef <= "
       "'2026-03-31'))"},
  };
  for (const VisitCase& c : cases)
    EXPECT_EQ(StatVisitWhere(c.period, c.pages, c.fields), c.where) << c.name;
}

TEST(StatWhereTest, RequestAndFormClauses) {
  // The last flag is false, so 12:00:00 itself is excluded: "time < '12:00:00'".
  const TXnStatPeriod january =
      Period(Day(2007, 1, 1), Day(2007, 1, 31), At(10, 0, 0), At(12, 0, 0), true, true, true, false);
  EXPECT_EQ(StatFormDataWhere(january, {5, 9}),
            "where  ( idf = 5 or  idf = 9) and  ((dat >= '2007-01-01' and dat <= '2007-01-31') and (time >= "
            "'10:00:00' and  time < '12:00:00')) ");
  // All flags are false, yet the single day is still matched with "=", and the midnight times add
  // no time part.
  const TXnStatPeriod one_day =
      Period(Day(2007, 1, 1), Day(2007, 1, 1), At(0, 0, 0), At(0, 0, 0), false, false, false, false);
  EXPECT_EQ(StatFormDataWhere(one_day, {}), "where (dat = '2007-01-01')");
  EXPECT_EQ(StatRequestWhere(january),
            "where (dt >= '2007-01-01' and dt <= '2007-01-31') and (tm >= '10:00:00' and  tm < '12:00:00')");
}

// The clauses run as they are built: a value holding "_" or a quote must
// find exactly its own rows, under "=" and under LIKE alike.
TEST(StatWhereTest, ClausesSelectTheRightVisits) {
  testing::DmDatabase d;
  // Row 2 would match "a_b" if the underscore acted as a wildcard, and row 4 has the right text
  // but falls in April, outside the default period.
  const char* rows[][4] = {
      {"1", "2026-03-01", "10:00:00", "a_b"},   {"2", "2026-03-01", "10:00:00", "axb"},
      {"3", "2026-03-31", "23:00:00", "O'Brien"}, {"4", "2026-04-01", "10:00:00", "a_b"},
      {"5", "2026-03-15", "11:59:59", "zz a_b"},
  };
  // The quote is doubled for this insert, while the builder escapes it with a backslash; MariaDB
  // reads both as the same text.
  for (const auto& r : rows)
    d.db.Exec(std::string("INSERT INTO stat (id,idpage,datef,timef,fromf) VALUES (") + r[0] + ",3,'" + r[1] +
              "','" + r[2] + "','" + (std::string(r[3]) == "O'Brien" ? "O''Brien" : r[3]) + "')");
  // Runs the clause for page 3 and returns the ids in order, each followed by a blank, so two hits
  // read "1 5 ".
  auto ids = [&d](const std::vector<TXnStatRestriction>& fields, const TXnStatPeriod& p = kMarch) {
    std::string out;
    for (const auto& row : d.db.Query("SELECT id FROM stat " + StatVisitWhere(p, {3}, fields) + " ORDER BY id"))
      out += row.at(0) + " ";
    return out;
  };
  EXPECT_EQ(ids({{"fromf", {"a_b"}}}), "1 ");
  EXPECT_EQ(ids({{"fromf", {"%a_b"}}}), "1 5 ");
  // Row 5 is kept because "!" without "%" compares the whole value, and "zz a_b" is not equal to
  // "a_b".
  EXPECT_EQ(ids({{"fromf", {"!a_b"}}}), "2 3 5 ");
  EXPECT_EQ(ids({{"fromf", {"O'Brien", "axb"}}}), "2 3 ");
  // The open start drops rows 1 and 2 of March 1, the time range drops row 3 at 23:00:00, and row
  // 4 is past the end date. Row 5 at 11:59:59 is just before the excluded end.
  EXPECT_EQ(ids({}, Period(Day(2026, 3, 1), Day(2026, 3, 31), At(10, 0, 0), At(12, 0, 0), false, true, true, false)),
            "5 ");
}

}  // namespace
}  // namespace lumen
