/*
 * Builds the MySQL "where" text for three statistics reports by joining strings. Each report
 * function turns its period into a condition on its own date and time columns, adds ids and field
 * restrictions if it takes them, and passes the parts to StatWhereClause, which joins them. An
 * empty part means no limit and drops out.
 */
#include "editor/core/stats/stat_where.h"

#include <tuple>

#include "foundation/run_escape.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Compares field by field, the most significant first, so 2023-12-31 sorts before 2024-01-01. The
// tuple holds references into its argument and must not outlive it.
auto DatePart(const CivilDateTime& d) { return std::tie(d.year, d.month, d.day); }
auto TimePart(const CivilDateTime& t) { return std::tie(t.hour, t.minute, t.second); }

std::string Literal(const CivilDateTime& dt, TXnSqlDTMode mode) {
  TXnDateTimeToSQL sql;
  sql.SetDTType(TXnSqlDTType::xndttMYSQL);
  sql.SetQuoted(true);
  return sql.GetDTSQL(TXnSqlDTType::xndttMYSQL, mode, dt);
}

const char* Lower(bool inclusive) { return inclusive ? " >= " : " > "; }
const char* Upper(bool inclusive) { return inclusive ? " <= " : " < "; }

std::string ValueCondition(const std::string& column, std::string_view raw) {
  const std::string trimmed = TrimBlanksAndControls(raw);
  // `v` only views `trimmed`, which must live until the return. A "%" at either end is cut off
  // before the escaping and put back bare, so it stays a wildcard while the text between is
  // matched literally.
  std::string_view v = trimmed;
  const bool left = !v.empty() && v.front() == '%';
  if (left) v.remove_prefix(1);
  const bool right = !v.empty() && v.back() == '%';
  if (right) v.remove_suffix(1);
  if (left || right) return column + " LIKE '" + (left ? "%" : "") + MysqlEscapeLike(v) + (right ? "%" : "") + "'";
  // An equality compares the text as it is: escaping "%" and "_" here would
  // make a value holding them match nothing.
  if (!v.empty() && v.front() == '!') return column + " != '" + MysqlEscape(v.substr(1)) + "'";
  return column + " = '" + MysqlEscape(v) + "'";
}

}  // namespace

std::string StatPeriodCondition(const TXnStatPeriod& p, std::string_view date_col, std::string_view time_col) {
  const std::string dc(date_col), tc(time_col);
  std::string t;
  // With both times at 00:00:00, or the end before the start, `t` stays empty and the time of day
  // sets no limit.
  if (TimePart(p.time_end) == TimePart(p.time_start)) {
    if (p.time_start.hour != 0 || p.time_start.minute != 0 || p.time_start.second != 0)
      t = "(" + tc + " = " + Literal(p.time_start, TXnSqlDTMode::xndtmTime) + ")";
  } else if (TimePart(p.time_end) > TimePart(p.time_start)) {
    t = "(" + tc + Lower(p.time_start_inc) + Literal(p.time_start, TXnSqlDTMode::xndtmTime) + " and  " + tc +
        Upper(p.time_end_inc) + Literal(p.time_end, TXnSqlDTMode::xndtmTime) + ")";
  }
  std::string d;
  // Equal dates need the "=" form: as a range with an exclusive bound they would match no row.
  if (DatePart(p.date_start) != DatePart(p.date_end))
    d = "(" + dc + Lower(p.date_start_inc) + Literal(p.date_start, TXnSqlDTMode::xndtmDate) + " and " + dc +
        Upper(p.date_end_inc) + Literal(p.date_end, TXnSqlDTMode::xndtmDate) + ")";
  else
    d = "(" + dc + " = " + Literal(p.date_start, TXnSqlDTMode::xndtmDate) + ")";
  return t.empty() ? d : d + " and " + t;
}

// Ids 3 and 5 on "idpage" give " idpage = 3 or  idpage = 5", without brackets.
std::string StatIdsCondition(std::string_view col, const std::vector<int>& ids) {
  std::string out;
  for (const int id : ids) {
    if (!out.empty()) out += " or ";
    out += " " + std::string(col) + " = " + std::to_string(id);
  }
  return out;
}

std::string StatRestrictionCondition(const std::vector<TXnStatRestriction>& fields) {
  std::string out;
  for (const TXnStatRestriction& f : fields) {
    // A field without values would leave "()", which is not valid SQL. Testing `out` below instead
    // of a position keeps a skipped first field from leaving a stray " and ".
    if (f.values.empty()) continue;
    std::string group;
    for (const std::string& v : f.values) {
      if (!group.empty()) group += " or ";
      group += ValueCondition(f.column, v);
    }
    out += (out.empty() ? " (" : " and (") + group + ")";
  }
  return out;
}

std::string StatWhereClause(const std::string& period, const std::string& ids, const std::string& restriction) {
  std::string dt = period, p = ids;
  // "and" binds tighter than "or", so without brackets the period would limit only the last id of
  // the chain.
  if (!dt.empty() && !p.empty()) {
    dt = " (" + dt + ") ";
    p = " (" + p + ") and ";
  }
  std::string w = p + dt;
  if (!restriction.empty()) w = w.empty() ? restriction : " (" + restriction + ") and (" + w + ")";
  return w.empty() ? std::string() : "where " + w;
}

std::string StatVisitWhere(const TXnStatPeriod& period, const std::vector<int>& pages,
                           const std::vector<TXnStatRestriction>& fields) {
  return StatWhereClause(StatPeriodCondition(period, "datef", "timef"), StatIdsCondition("idpage", pages),
                         StatRestrictionCondition(fields));
}

std::string StatRequestWhere(const TXnStatPeriod& period) {
  return StatWhereClause(StatPeriodCondition(period, "dt", "tm"), "", "");
}

std::string StatFormDataWhere(const TXnStatPeriod& period, const std::vector<int>& forms) {
  return StatWhereClause(StatPeriodCondition(period, "dat", "time"), StatIdsCondition("idf", forms), "");
}

}  // namespace lumen
