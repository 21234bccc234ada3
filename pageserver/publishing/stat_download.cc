/*
 * Answers two endpoints that download or delete recorded data in the tables of the request's host.
 * Both actions pass the password preamble first, then choose their work by the body field "mode".
 * For "/stat", StatisticReply looks the mode up in small query tables, and NewestRow and Package
 * turn the rows into delimited text through Records and FieldText; the deletions answer with a
 * status text. "/users" has its own branches in UsersReply and its own record form in
 * VisitorFields. Request numbers are parsed to integers before they enter a statement, and table
 * names come from constants plus the host's suffix.
 */
#include "pageserver/publishing/stat_download.h"

#include <chrono>
#include <optional>
#include <vector>

#include "foundation/date_time_sql.h"
#include "foundation/hex_runtime.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/publishing/publishing_preamble.h"
#include "pageserver/request/module_tools.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

// How a column travels in a record.
enum class Field { kPlain, kHex, kDate, kTime };

// A query of "/stat" and the form of its records.
struct StatQuery {
  const char* mode;
  const char* table;             // base name; the host's suffix follows
  const char* columns;           // select list
  // Records loops over this list, not over the select list, so both must agree in length and
  // order: a missing entry would silently drop the last column from the reply.
  std::vector<Field> fields;     // one per column
  // 0 in the newest-row queries, where NewestRow looks up a single id and does not use it.
  int64_t span;                  // packages: ids start..start + span
  // "XY" closes the last field with an X like the fields before it; "Y" ends the record directly
  // after the last field.
  const char* record_end;        // after the last field
};

// The newest-row modes and the packages.
const std::vector<StatQuery>& NewestQueries() {
  // Built on the first call and kept for the life of the program, so the pointers that FindQuery
  // returns into it stay valid.
  static const std::vector<StatQuery> q = {
      {"cv", "stat", "id, DateDiff(datef,'1990-01-01'), timef",
       {Field::kPlain, Field::kDate, Field::kTime}, 0, "Y"},
      {"cr", "searchrequest", "id, DateDiff(dt,'1990-01-01'), tm",
       {Field::kPlain, Field::kDate, Field::kTime}, 0, "XY"},
      {"cf", "savedforms", "id, DateDiff(dat,'1990-01-01'), time",
       {Field::kPlain, Field::kDate, Field::kTime}, 0, "XY"},
  };
  return q;
}

const std::vector<StatQuery>& PackageQueries() {
  using F = Field;
  static const std::vector<StatQuery> q = {
      {"tbs", "stat",
       "id,idpage,DateDiff(datef,'1990-01-01'),timef,fromf,refererf,useragentf,remotehostf,"
       "remoteaddressf,derivedfromf,lang",
       {F::kPlain, F::kHex, F::kDate, F::kTime, F::kHex, F::kHex, F::kHex, F::kHex, F::kHex, F::kHex, F::kHex},
       100, "XY"},
      {"tbr", "searchrequest", "id,DateDiff(dt,'1990-01-01'),tm,req,fcount,stm",
       {F::kPlain, F::kDate, F::kTime, F::kHex, F::kPlain, F::kPlain}, 100, "XY"},
      {"tbf", "savedforms", "id,idf,DateDiff(dat,'1990-01-01'),time,forms",
       {F::kPlain, F::kPlain, F::kDate, F::kTime, F::kHex}, 10, "XY"},
  };
  return q;
}

// Keep-newest deletions: the table of each mode.
struct KeepNewest {
  const char* mode;
  const char* table;
};
// The body field "start": 0 when missing or not a number, kept far enough
// from the ends of the range that start + span is a number too.
int64_t PackageStart(const WebFields& fields) {
  constexpr int64_t kLimit = int64_t{1} << 62;
  const int64_t start = NumberField(fields, "start").value_or(0);
  // Clamps to -2^62..2^62. The largest sum is then 2^62 + 100, far below the int64_t maximum of
  // 2^63 - 1, so the addition in Package and in the "new" mode of UsersReply cannot overflow.
  return start < -kLimit ? -kLimit : start > kLimit ? kLimit : start;
}

constexpr KeepNewest kKeepNewest[] = {{"dv0", "stat"}, {"dr", "searchrequest"}, {"df", "savedforms"}};

const StatQuery* FindQuery(const std::vector<StatQuery>& queries, const std::string& mode) {
  for (const StatQuery& q : queries) {
    if (mode == q.mode) return &q;
  }
  return nullptr;
}

// Hex digits contain neither X nor Y, so the text of a hex, date or time field cannot be mistaken
// for a separator. A plain field goes out as it is and suits only columns that cannot hold those
// letters.
std::string FieldText(Field kind, const std::string& value) {
  switch (kind) {
    case Field::kPlain: return value;
    case Field::kHex: return TXnHexRuntime::StringToHex(value);
    case Field::kDate: return TXnHexRuntime::StringToHex(DateFromDayCount(value));
    // An empty time skips FormatTime, so a row without a time still yields its field and the later
    // fields keep their positions.
    case Field::kTime: return TXnHexRuntime::StringToHex(value.empty() ? value : FormatTime(value));
  }
  return value;
}

// Every row of `rows` as a record of `query`.
std::string Records(const StatQuery& query, const MysqlResult& rows) {
  // Joins the fields of a row with X and adds the record end, with nothing between records. A "cv"
  // row with id 7 becomes 7X, the hex date, X, the hex time, Y. No rows give an empty text.
  std::string reply;
  for (size_t r = 0; r < rows.RowCount(); ++r) {
    for (size_t f = 0; f < query.fields.size(); ++f) {
      if (f > 0) reply += 'X';
      reply += FieldText(query.fields[f], rows.Value(r, static_cast<int>(f)));
    }
    reply += query.record_end;
  }
  return reply;
}

// The newest id of a table: nullopt when the query gave no result (no
// connection, no table), "" for an empty table.
std::optional<std::string> NewestId(TWebContext& context, const std::string& table) {
  // Max without a group gives one row even for an empty table, with NULL as its value. That is how
  // an empty table differs here from a failed query.
  std::unique_ptr<MysqlResult> rows = context.XnRun().ReadRows("select Max(id) from " + table + context.Frame().suffix);
  if (!rows || rows->RowCount() == 0) return std::nullopt;
  return rows->Value(0, 0);
}

std::string NewestRow(TWebContext& context, const StatQuery& query) {
  std::optional<std::string> max = NewestId(context, query.table);
  if (!max) return "Not Available!";
  std::optional<int64_t> id = ParseRequestId(*max);
  // An empty table has no newest id, so the reply is empty, unlike "Not Available!" for a query
  // without a result.
  if (!id) return {};
  std::unique_ptr<MysqlResult> rows = context.XnRun().ReadRows(
      std::string("select ") + query.columns + " from " + query.table + context.Frame().suffix +
      " where id = " + std::to_string(*id));
  return rows ? Records(query, *rows) : std::string();
}

std::string Package(TWebContext& context, const StatQuery& query, int64_t start) {
  // Ids may have gaps, so a package can hold fewer records than its id range, or none. An empty
  // reply therefore does not prove that the table has no higher ids.
  std::unique_ptr<MysqlResult> rows = context.XnRun().ReadRows(
      std::string("select ") + query.columns + " from " + query.table + context.Frame().suffix +
      " where id >= " + std::to_string(start) + " and id <= " + std::to_string(start + query.span));
  return rows ? Records(query, *rows) : std::string();
}

std::string DeleteAllButNewest(TWebContext& context, const std::string& table) {
  std::optional<std::string> max = NewestId(context, table);
  if (!max) return "Not Available!";
  std::optional<int64_t> id = ParseRequestId(*max);
  if (!id) return "Delete OK";  // an empty table keeps nothing to delete
  // Every row but the one with the newest id goes, whatever its date, so the table still has a
  // newest row afterwards.
  const bool ok = context.XnRun().ExecSQL("delete from " + table + context.Frame().suffix +
                                         " where id <> " + std::to_string(*id));
  return ok ? "Delete OK" : "Error Delete Statistics";
}

// The server's own clock, without the configured hour offset.
std::chrono::sys_days ServerToday(TWebContext& context) {
  using namespace std::chrono;
  // The stamp is split into calendar fields and rebuilt as a time point, so that taking off the
  // hours can cross a day, month or year boundary correctly.
  const CivilDateTime stamp = TXnDateTimeToSQL::DoubleToDateTime(static_cast<double>(context.GetServerNow()));
  const sys_seconds shifted = sys_days{year{stamp.year} / stamp.month / stamp.day} + hours{stamp.hour} +
                              minutes{stamp.minute} + seconds{stamp.second};
  // With an offset of 3, a stamp of 2024-05-01 01:30 becomes 2024-04-30 22:30, and floor gives the
  // day 2024-04-30.
  return floor<days>(shifted - hours{context.Config().ReadGmt()});
}

std::string DeleteVisitsBefore(TWebContext& context, const std::string& mode) {
  using namespace std::chrono;
  const year_month_day today{ServerToday(context)};
  year_month_day limit = today;
  // "dv1" keeps today's date as the limit. If today is 2024-05-17, the limits are 2024-05-17 for
  // "dv1", 2024-05-01 for "dv2" and 2024-01-01 for "dv3".
  if (mode == "dv2") limit = today.year() / today.month() / 1;
  if (mode == "dv3") limit = today.year() / January / 1;
  const std::string date = IsoDate(static_cast<int>(limit.year()), static_cast<int>(static_cast<unsigned>(limit.month())),
                                   static_cast<int>(static_cast<unsigned>(limit.day())));
  // The comparison is strict, so visits of the limit day itself stay.
  const bool ok = context.XnRun().ExecSQL("delete from stat" + context.Frame().suffix + " where datef < '" + date + "'");
  return ok ? "Delete OK" : "Error Delete Statistics";
}

std::string StatisticReply(TWebContext& context, const std::string& mode, int64_t start) {
  // The tables are searched in turn and the first match answers. A mode must therefore be unique
  // across all of them, or the later entry is never reached.
  if (const StatQuery* q = FindQuery(NewestQueries(), mode)) return NewestRow(context, *q);
  if (const StatQuery* q = FindQuery(PackageQueries(), mode)) return Package(context, *q, start);
  for (const KeepNewest& k : kKeepNewest) {
    if (mode == k.mode) return DeleteAllButNewest(context, k.table);
  }
  if (mode == "dv1" || mode == "dv2" || mode == "dv3") return DeleteVisitsBefore(context, mode);
  return {};
}

constexpr const char* kVisitorColumns = "id,status,login,firstname,middlename,lastname,email,data,v";
// Tied to the order of kVisitorColumns: column 0 is id, 1 to 7 go out as hex, and 8 is v. A column
// added to the list must move this count or the index of v.
constexpr int kVisitorHexFields = 7;  // status .. data

// id, the seven hex fields and v of row `r`, each followed by "X" except
// the last when `close_last` is false.
std::string VisitorFields(const MysqlResult& rows, size_t r, bool close_last) {
  // With v equal to 2, a "sel" reply ends in X2X, while a "new" record ends in X2Y because the
  // caller adds the Y.
  std::string out = rows.Value(r, 0);
  for (int f = 1; f <= kVisitorHexFields; ++f) out += "X" + TXnHexRuntime::StringToHex(rows.Value(r, f));
  out += "X" + rows.Value(r, kVisitorHexFields + 1);
  if (close_last) out += 'X';
  return out;
}

// The reply of a "/users" mode; nullopt for no reply at all.
std::optional<std::string> UsersReply(TWebContext& context, const WebFields& fields) {
  const std::string mode = fields.Value("mode");
  const std::string& suffix = context.Frame().suffix;
  TXnRun& run = context.XnRun();
  if (mode == "count") {
    std::unique_ptr<MysqlResult> rows = run.ReadRows("select Count(id) from users" + suffix);
    // A failed query gives no reply at all; "Not Available!" is kept for a result without rows.
    if (!rows) return std::nullopt;
    if (rows->RowCount() == 0) return "Not Available!";
    return rows->Value(0, 0);
  }
  if (mode == "new" || mode == "sel") {
    std::string where;
    if (mode == "new") {
      const int64_t start = PackageStart(fields);
      where = "id >= " + std::to_string(start) + " and id <= " + std::to_string(start + 100);
    } else {
      std::optional<int64_t> id = NumberField(fields, "id");
      if (!id) return std::nullopt;
      where = "id = " + std::to_string(*id);
    }
    std::unique_ptr<MysqlResult> rows =
        run.ReadRows(std::string("select ") + kVisitorColumns + " from users" + suffix + " where " + where);
    // An empty range or an unknown id gives no reply, the same as a failed query, so the client
    // cannot tell these apart.
    if (!rows || rows->RowCount() == 0) return std::nullopt;
    if (mode == "sel") return VisitorFields(*rows, 0, true);
    std::string reply;
    for (size_t r = 0; r < rows->RowCount(); ++r) reply += VisitorFields(*rows, r, false) + "Y";
    return reply;
  }
  // Takes no id: it empties the whole assignment table of this host and leaves the users rows
  // alone.
  if (mode == "del") return run.ExecSQL("delete from usergroups" + suffix) ? "OK" : "Not OK";
  if (mode == "ins" && fields.Value("t") == "usergroups") {
    std::optional<int64_t> idf = NumberField(fields, "idf");
    std::optional<int64_t> group = NumberField(fields, "id");
    if (!idf || !group) return "Not OK";
    // No column list is given, so the values rely on the table's column order, visitor first and
    // group second: "idf" 12 with "id" 3 gives values (12,3).
    const bool ok = run.ExecSQL("insert into usergroups" + suffix + " values (" + std::to_string(*idf) + "," +
                                std::to_string(*group) + ")");
    return ok ? "OK" : "Not OK";
  }
  return std::nullopt;
}

}  // namespace

std::string DateFromDayCount(const std::string& days) {
  using namespace std::chrono;
  std::optional<int64_t> n = ParseRequestId(days);
  // "0" gives 1990-01-01, "31" gives 1990-02-01 and "-1" gives 1989-12-31. The bounds keep the
  // year within several thousand of 1990, well inside the range of std::chrono::year, and days{*n}
  // within its integer type.
  if (!n || *n < -1000000 || *n > 3000000) return {};
  const year_month_day ymd{sys_days{year{1990} / January / 1} + std::chrono::days{*n}};
  return IsoDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                 static_cast<int>(static_cast<unsigned>(ymd.day())));
}

void StatisticAction(TWebContext& context, const WebRequest& request, WebResponse& response) {
  if (!BeginPublishing(context, request)) return;
  const WebFields& fields = request.content_fields;
  // Parsed for every mode, though only the packages use it; a missing "start" is 0 and does not
  // refuse the request.
  const int64_t start = PackageStart(fields);
  ReplyCounted(context, response, StatisticReply(context, fields.Value("mode"), start));
}

void UsersAction(TWebContext& context, const WebRequest& request, WebResponse& response) {
  if (!BeginPublishing(context, request)) return;
  // Without the database there is nothing to say, not even "Not OK".
  if (!context.XnRun().TestConnection()) return;
  if (std::optional<std::string> reply = UsersReply(context, request.content_fields)) {
    // Set directly and not through ReplyCounted, which is what keeps this reply out of the
    // outgoing traffic.
    response.SetContent(std::move(*reply));
  }
}

}  // namespace lumen
