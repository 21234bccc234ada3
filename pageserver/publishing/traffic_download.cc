/*
 * Answers a request for traffic totals with one run-together text of records. TrafficAction runs
 * the preamble and then hands the body fields to TrafficReply, which checks the numbers, builds
 * one date condition per period and has Record query the incoming and outgoing tables with it.
 * Field values reach the SQL only as range-checked integers, never as the text that was sent.
 */
#include "pageserver/publishing/traffic_download.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/date_time_sql.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/publishing/publishing_preamble.h"
#include "pageserver/request/module_tools.h"

namespace lumen {
namespace {

// A body field as a number within [low, high]; nullopt otherwise.
std::optional<int> InRange(const WebFields& fields, const char* name, int low, int high) {
  std::optional<int64_t> n = NumberField(fields, name);
  // The limits are tested on the 64-bit value before narrowing, so 4294967297 is refused instead
  // of wrapping to 1.
  if (!n || *n < low || *n > high) return std::nullopt;
  return static_cast<int>(*n);
}

// 'YYYY-MM-DD' as a quoted date literal.
std::string DayLiteral(int y, int m, int d) {
  return "'" + IsoDate(y, m, d) + "'";
}

// December rolls into the next year: 2023 and 12 give '2024-01-01'.
std::string FirstOfNextMonth(int y, int m) { return m == 12 ? DayLiteral(y + 1, 1, 1) : DayLiteral(y, m + 1, 1); }

// The sum of the traffic column of the rows of `table` + suffix that
// `where` selects; 0 when the query fails.
uint64_t TrafficSum(TWebContext& context, const char* table, const std::string& where) {
  std::unique_ptr<MysqlResult> rows =
      context.XnRun().ReadRows(std::string("select traffic from ") + table + context.Frame().suffix + " where " + where);
  uint64_t sum = 0;
  if (!rows) return sum;
  for (size_t r = 0; r < rows->RowCount(); ++r) sum += std::strtoull(rows->Value(r, 0).c_str(), nullptr, 10);
  return sum;
}

std::string Record(TWebContext& context, int y, const std::string& where, int number) {
  return std::to_string(y) + "X" + std::to_string(TrafficSum(context, "trafficin", where)) + "X" +
         std::to_string(TrafficSum(context, "trafficout", where)) + "X" + std::to_string(number) + "Y";
}

std::string TrafficReply(TWebContext& context, const WebFields& fields) {
  const std::string mode = fields.Value("mode");
  // The top year is 9998 because December asks for the first day of the following year, which then
  // still has four digits.
  std::optional<int> y = InRange(fields, "y", 1, 9998);
  if (!y) return {};
  std::string reply;
  if (mode == "0") {
    for (int i = 1; i <= 12; ++i) {
      // The end of the range is exclusive, so no month length is needed: February 2024 runs from
      // '2024-02-01' up to but not including '2024-03-01'.
      reply += Record(context, *y, "date >= " + DayLiteral(*y, i, 1) + " and date < " + FirstOfNextMonth(*y, i), i);
    }
    return reply;
  }
  std::optional<int> m = InRange(fields, "m", 1, 12);
  if (!m) return {};
  if (mode == "1") {
    std::unique_ptr<MysqlResult> rows = context.XnRun().ReadRows(
        "select datediff(" + FirstOfNextMonth(*y, *m) + "," + DayLiteral(*y, *m, 1) + ")");
    // The database counts the days, leap years included: February 2024 gives 29. A failed query
    // gives 0 and so an empty reply.
    const int days = rows && rows->RowCount() > 0 ? StrToIntDef(rows->Value(0, 0), 0) : 0;
    for (int i = 1; i <= days; ++i) reply += Record(context, *y, "date = " + DayLiteral(*y, *m, i), i);
    return reply;
  }
  std::optional<int> d = InRange(fields, "d", 1, 31);
  if (mode == "2" && d) {
    const std::string day = DayLiteral(*y, *m, *d);
    for (int i = 0; i <= 23; ++i) {
      reply += Record(context, *y, "date = " + day + " and time = " + std::to_string(i), i);
    }
  }
  return reply;
}

}  // namespace

void TrafficAction(TWebContext& context, const WebRequest& request, WebResponse& response) {
  if (!BeginPublishing(context, request)) return;
  response.SetContent(TrafficReply(context, request.content_fields));
}

}  // namespace lumen
