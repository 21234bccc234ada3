/*
 * Wires together the tools that serve a request and offers the small database, clock and traffic
 * steps built on them. The constructor ties two query runners to one connection; BeginRequest then
 * loads the configuration if needed and sets the frame, whose table suffix the later queries and
 * traffic counters use. It therefore has to run before them for each request.
 */
#include "pageserver/request/request_context.h"

#include <chrono>
#include <iostream>

#include "platform/web/http_date.h"

namespace lumen {
namespace {

// `dt` moved by `hours`, with calendar roll-over.
CivilDateTime AddHours(const CivilDateTime& dt, int64_t hours) {
  using namespace std::chrono;
  // Adding on the time line carries over day, month and year: 31 December 23:30 plus 2 hours gives
  // 1 January 01:30.
  sys_seconds s = CivilToSysSeconds(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second) +
                  std::chrono::hours{hours};
  // Rounding down, not toward zero, keeps the time of day from going negative before 1970.
  sys_days day = floor<days>(s);
  year_month_day ymd{day};
  hh_mm_ss<seconds> tod{s - day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(tod.hours().count()),
          static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()), 0};
}

}  // namespace

TRequestContext::TRequestContext() : clock_(SystemLocalTime), log_(&std::cerr) {
  // One request: once the server hangs, no later step waits for it again.
  auto unreachable = std::make_shared<bool>(false);
  for (TXnRun* run : {&xn_run_, &xn_run1_}) {
    run->SetUnreachableLatch(unreachable);
    run->SetSharedConnection(connection_);
    // The runners get the address, as LoadConfig fills the parameters only later.
    run->SetConnectParams(&connect_params_);
    run->SetUsePackRequest(false);
    run->SetUpperCaseTableName(false);
    run->SetStrNext("nextval");
  }
  xn_run_.SetIncField("id");
  xn_used_.SetXnRun(&xn_run1_);
  xn_used_.SetTable("used");
  xn_scoder_.SetCoder(xnctCosCode);
  xn_web_color_.SetWebColor("#FFFFFF");
  xn_web_color_.SetConvertDirection(xncdWebToWin);
  xn_date_time_to_sql_.SetQuoted(true);
  xn_date_time_to_sql_.SetDTType(TXnSqlDTType::xndttMYSQL);
  partition_string_.SetDelimiter(";");
  partition_string_.SetPart(1);
  xn_trim_string_.SetDeputy(" ");
  SetUpPageLists(xn_strings_list_);
}

void TRequestContext::RecordFailure(const std::string& what) {
  std::string line = "lumgate: ";
  // Control characters are dropped, so a message with line breaks stays one log line. The unsigned
  // type matters: as negative chars, bytes above 127 would be dropped too.
  for (unsigned char c : what) {
    if (c >= 32 && c != 127) line.push_back(static_cast<char>(c));
  }
  *log_ << line << '\n';
  log_->flush();
}

void TRequestContext::LoadConfig() { config_.LoadConfig(connect_params_); }

int64_t TRequestContext::GetServerNow() {
  xn_date_time_to_sql_.SetDTType(TXnSqlDTType::xndttMYSQL);
  CivilDateTime now = AddHours(clock_(), config_.ReadGmt());
  // The hour shift comes before the cast cuts off the fraction, so it can change the whole number
  // returned.
  return static_cast<int64_t>(TXnDateTimeToSQL::DateTimeToDouble(now));
}

// Uses the names read by the last LoadConfig; before the first one both sides are none.
void TRequestContext::SetCharsetPair() {
  xn_charset_convert_.SetChSource(config_.CharSource());
  xn_charset_convert_.SetChDestin(config_.CharDest());
}

// The database does the calendar work: 31 gives 1990-02-01. A failed query gives an empty string.
std::string TRequestContext::DaysToDate(int64_t days) {
  auto rows = xn_run_.ReadRows("select '1990-01-01' + interval " + std::to_string(days) + " day");
  if (!rows || rows->RowCount() == 0) return {};
  return rows->Value(0, 0);
}

std::string TRequestContext::GetLinksText(int64_t id) {
  auto rows = xn_run_.ReadRows("select links from links" + frame_.suffix + " where id = " + std::to_string(id));
  std::string text;
  if (!rows) return text;
  // A text may be spread over several rows, which are joined without a separator. A failed read
  // and an unknown id both give "".
  for (size_t r = 0; r < rows->RowCount(); ++r) text += rows->Value(r, 0);
  return text;
}

std::string TRequestContext::GetTemplateText(int64_t id) {
  auto rows = xn_run_.ReadRows("select tmpl from tmpl" + frame_.suffix + " where id = " + std::to_string(id));
  // Unlike the links text, a template must be exactly one row; several rows count as none.
  if (!rows || rows->RowCount() != 1) return {};
  return rows->Value(0, 0);
}

void TRequestContext::BeginRequest(const WebRequest& request) {
  if (!config_.Configured()) LoadConfig();
  frame_.request_host = request.host;
  frame_.head_only = request.method_kind == WebMethod::kHead;
  // Cleared here so that the mark of an earlier request does not carry over.
  frame_.personal = false;
  frame_.suffix = config_.GetSuffix(request.host);
  xn_used_.SetTable("used" + frame_.suffix);
}

void TRequestContext::CountTrafficIn(const WebRequest& request) {
  if (frame_.head_only) return;
  // A negative length is not counted.
  if (request.content_length >= 0 && config_.IsTrafficOn(0, frame_.request_host)) {
    traffic_.AddTrafficIn(frame_.suffix, request.content_length);
  }
}

void TRequestContext::CountTrafficOut(int64_t bytes) {
  if (frame_.head_only) return;
  if (config_.IsTrafficOn(1, frame_.request_host)) traffic_.AddTrafficOut(frame_.suffix, bytes);
}

// Call it once the response's cookies and frame_.personal are settled, since both decide the
// header. A login or password cookie counts by being non-empty, whether or not it is valid.
void TRequestContext::MarkPageReply(const WebRequest& request, WebResponse& response) {
  // Counters and dates make every page stale at once; a page for a visitor
  // must stay in that visitor's browser.
  const bool visitor = !response.cookies().empty() || !request.cookie_fields.Value(kLoginCookieName).empty() ||
                       !request.cookie_fields.Value(kPasswordCookieName).empty();
  response.SetCacheControl(visitor || frame_.personal ? "private, no-cache" : "no-cache");
}

}  // namespace lumen
