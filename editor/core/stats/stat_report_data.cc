/*
 * Builds the SQL for visit counts grouped by one column and turns the result into report rows. The
 * existence check and the report share one where clause, so both judge the same visits. When the
 * grouping is by page, the ids are swapped for names through a second runner.
 */
#include "editor/core/stats/stat_report_data.h"

#include <map>

#include "editor/core/base/run_rows.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {

// The column name goes into the statement unescaped, so `group_column` must be a real column name
// and not free text.
std::string StatVisitReportSql(const TXnStatVisitQuery& q) {
  return "select Count(*)," + q.group_column + " from stat " + StatVisitWhere(q.period, q.pages, q.fields) +
         " group by " + q.group_column;
}

bool StatVisitHasData(TXnRun& run, const TXnStatVisitQuery& q) {
  return !SelectRows(run, "select " + q.group_column + " from stat " + StatVisitWhere(q.period, q.pages, q.fields) +
                              " limit 1")
              .empty();
}

std::vector<TXnStatReportRow> StatReportRows(TXnRun& run, TXnRun& names, const std::string& sql,
                                             const std::string& group_column) {
  std::vector<TXnStatReportRow> out;
  std::vector<int> pages;
  for (const auto& row : SelectRows(run, sql)) {
    if (row.size() < 2) continue;
    const int count = StringToInt(row[0]);
    // Dropped before either vector grows, which keeps `pages[i]` the id belonging to `out[i]`.
    if (count == 0) continue;
    out.push_back({count, row[1]});
    if (group_column == "idpage") pages.push_back(StringToInt(row[1]));
  }
  if (group_column != "idpage") return out;
  std::map<int, std::string> name_of;
  // An empty id list would make the "in ()" clause invalid.
  if (!pages.empty())
    for (const auto& row : SelectRows(names, "select id, name from rtree where id in (" +
                                                 JoinIds(pages, 0, pages.size()) + ")"))
      if (row.size() == 2) name_of[StringToInt(row[0])] = row[1];
  // The id text is overwritten even when no name was found, so a page missing from `rtree` shows
  // "" and not its number.
  for (size_t i = 0; i < out.size(); ++i) {
    const auto it = name_of.find(pages[i]);
    out[i].text = it == name_of.end() ? std::string() : it->second;
  }
  return out;
}

// Text of 25 bytes stays as it is; 26 bytes become 28, the first 25 and three dots.
std::string StatChartLabel(const std::string& text) {
  // Site text is single-byte: a character is a byte.
  return text.size() > 25 ? text.substr(0, 25) + "..." : text;
}

}  // namespace lumen
