#pragma once

#include <string>
#include <vector>

#include "editor/core/stats/stat_where.h"

namespace lumen {

class TXnRun;

// One line of a visit report: how many visits, and the grouped value (the
// page's name when grouped by page; "" for a page that no longer exists).
struct TXnStatReportRow {
  int count = 0;
  std::string text;
};

// What a visit report asks: the period, the pages (none: every page), the
// restricted fields and the column grouped by ("idpage" or a field column).
struct TXnStatVisitQuery {
  TXnStatPeriod period;
  std::vector<int> pages;
  std::vector<TXnStatRestriction> fields;
  std::string group_column = "idpage";
};

// "select Count(*),<column> from stat <where> group by <column>".
std::string StatVisitReportSql(const TXnStatVisitQuery& query);
// True when at least one visit matches (reads one row at most).
bool StatVisitHasData(TXnRun& run, const TXnStatVisitQuery& query);

// The rows of a grouped count query (count first, value second), rows with
// a zero count left out. Grouped by "idpage", the page names come from
// `names` in one statement.
std::vector<TXnStatReportRow> StatReportRows(TXnRun& run, TXnRun& names, const std::string& sql,
                                             const std::string& group_column);

// A chart label: the first 25 characters and "..." when longer.
std::string StatChartLabel(const std::string& text);

}  // namespace lumen
