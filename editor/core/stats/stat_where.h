#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/date_time_sql.h"

namespace lumen {

// The period a statistics query covers: a date range and a time-of-day
// range, each bound inclusive or not. Only the date fields of the dates and
// the time fields of the times are read.
struct TXnStatPeriod {
  CivilDateTime date_start, date_end, time_start, time_end;
  bool date_start_inc = false, date_end_inc = false;
  bool time_start_inc = false, time_end_inc = false;
};

// The values one request field of the visits is restricted to. A value
// starting or ending with "%" matches by LIKE with "%" on that side; one
// starting with "!" excludes the rest of it.
struct TXnStatRestriction {
  std::string column;
  std::vector<std::string> values;
};

// The period as a condition on `date_col` and `time_col` (MySQL literals):
// always the date part; the time part when the end time is later than the
// start, or when both are the same time other than midnight.
std::string StatPeriodCondition(const TXnStatPeriod& period, std::string_view date_col, std::string_view time_col);

// " col = id" for every id joined by " or "; "" for no ids (every one).
std::string StatIdsCondition(std::string_view col, const std::vector<int>& ids);

// One bracketed group of alternatives per restricted field, the groups
// joined by " and "; "" when nothing is restricted.
std::string StatRestrictionCondition(const std::vector<TXnStatRestriction>& fields);

// The whole clause from the three parts above: "where " and the parts,
// bracketed as the reports have always sent them; "" when all are empty.
std::string StatWhereClause(const std::string& period, const std::string& ids, const std::string& restriction);

// The clauses of the three reports.
std::string StatVisitWhere(const TXnStatPeriod& period, const std::vector<int>& pages,
                           const std::vector<TXnStatRestriction>& fields);
std::string StatRequestWhere(const TXnStatPeriod& period);
std::string StatFormDataWhere(const TXnStatPeriod& period, const std::vector<int>& forms);

}  // namespace lumen
