#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/connect_params.h"
#include "foundation/date_time_sql.h"
#include "foundation/hex_runtime.h"
#include "foundation/http_coder.h"
#include "foundation/local_clock.h"
#include "foundation/partition_string.h"
#include "foundation/pattern_count.h"
#include "foundation/run.h"
#include "foundation/scrambler.h"
#include "foundation/strings_list.h"
#include "foundation/tag_param_replace.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"
#include "foundation/web_color.h"
#include "pageserver/request/charset_convert.h"
#include "pageserver/request/gate_config.h"
#include "pageserver/request/page_lists.h"
#include "pageserver/request/request_frame.h"
#include "pageserver/request/traffic_counter.h"
#include "pageserver/request/trim_string.h"
#include "platform/web/web_request.h"
#include "platform/web/web_response.h"

namespace lumen {

// What one request's work runs on: the request frame, the configuration,
// the runners and their shared connection, the helper components (the six
// placeholder replacers among them), the string lists, the clock and the
// failure log. Visitor forms and the vote action work with this alone; the
// web context (pages/web_context.h) adds the placeholder vocabulary on top.
// Not copyable: the runners hold pointers into it.
class TRequestContext {
 public:
  // Local wall-clock time: the one clock of the page server; tests pin it.
  using Clock = TLocalClock;

  TRequestContext();
  TRequestContext(const TRequestContext&) = delete;
  TRequestContext& operator=(const TRequestContext&) = delete;

  // --- components -----------------------------------------------------
  TXnRun& XnRun() { return xn_run_; }
  TXnRun& XnRun1() { return xn_run1_; }
  // The connection both runners share; closed when the reply has been sent.
  TXnSharedConnection& SharedConnection() { return *connection_; }
  TConnectParams& ConnectParams() { return connect_params_; }
  // The link table on XnRun1; its table is "used" + the suffix once a
  // request's suffix is known.
  TXnUsed& XnUsed() { return xn_used_; }
  TXnSCoder& XnSCoder() { return xn_scoder_; }
  TXnTagUtils& XnTagUtils() { return xn_tag_utils_; }
  TXnHexRuntime& XnHexRuntime() { return xn_hex_runtime_; }
  TXnHttpCoder& XnHttpCoder() { return xn_http_coder_; }
  TXnWebColor& XnWebColor() { return xn_web_color_; }
  TPartitionString& PartitionString() { return partition_string_; }
  TPatternCount& PatternCount() { return pattern_count_; }
  TXnTrimString& XnTrimString() { return xn_trim_string_; }
  TXnCharsetConvert& XnCharsetConvert() { return xn_charset_convert_; }
  TXnTagParamReplace& XnTagParamReplace() { return xn_tag_param_replace_; }
  TXnTagParamReplace& XnTagPRClear() { return xn_tag_pr_clear_; }
  TXnTagParamReplace& XnTagParamReplaceSearch() { return xn_tag_param_replace_search_; }
  TXnTagParamReplace& XnTagPRAreaName() { return xn_tag_pr_area_name_; }
  TXnTagParamReplace& XnTagParamReplaceHtmlMenu() { return xn_tag_param_replace_html_menu_; }
  TXnTagParamReplace& XnTagParamReplaceLocal() { return xn_tag_param_replace_local_; }
  TXnStringsList& XnStringsList() { return xn_strings_list_; }
  TGateConfig& Config() { return config_; }
  TRequestFrame& Frame() { return frame_; }

  void SetClock(Clock clock) { clock_ = std::move(clock); }
  CivilDateTime Now() const { return clock_(); }

  // Records a failure that the request goes on without (a mail that could
  // not be sent): one line "lumgate: " + what on the log of Run (standard
  // error before Run), control characters dropped.
  void RecordFailure(const std::string& what);

  // --- operations shared by the actions ------------------------------
  // Reads section "params" into the connection parameters; sets the
  // configured flag.
  void LoadConfig();
  std::string GetHostParam(const std::string& section, const std::string& key) {
    return config_.GetHostParam(section, key);
  }
  std::string GetServerPath() { return config_.GetServerPath(); }
  std::string GetFileFolder(const std::string& host) { return config_.GetFileFolder(host); }
  std::string GetDefaultLang(const std::string& host) { return config_.GetDefaultLang(host); }
  // The clock plus [params] gmt hours (read afresh) as YYYYMMDDhhmmss.
  int64_t GetServerNow();
  // Sets the converter's source, then its destination, from charsource and
  // chardest.
  void SetCharsetPair();
  // The date `days` days after 1990-01-01 as YYYY-MM-DD, computed by the
  // database; "" when it cannot be asked.
  std::string DaysToDate(int64_t days);
  // The "links" column of every links + suffix row of `id`, joined in the
  // order read.
  std::string GetLinksText(int64_t id);
  // The "tmpl" column of tmpl + suffix when exactly one row has `id`.
  std::string GetTemplateText(int64_t id);

  // --- the request prologue ------------------------------------------
  // Configuration once, then the request's host and its table suffix (which
  // also names the link table).
  void BeginRequest(const WebRequest& request);
  // Adds the request's content length to trafficin when the host counts it.
  void CountTrafficIn(const WebRequest& request);
  // Adds `bytes` to trafficout when the request's host counts it.
  void CountTrafficOut(int64_t bytes);
  // The cache headers of a rendered page: private when the request carries
  // a login or the page showed what depends on the visitor.
  void MarkPageReply(const WebRequest& request, WebResponse& response);

  // Where RecordFailure writes: the log of the running request, or standard
  // error between requests.
  void SetLog(std::ostream& log) { log_ = &log; }

 private:
  TConnectParams connect_params_;
  // The request's one database connection, shared by both runners.
  std::shared_ptr<TXnSharedConnection> connection_ = std::make_shared<TXnSharedConnection>();
  TXnRun xn_run_{TXnRunBuild::kPageServer};
  TXnRun xn_run1_{TXnRunBuild::kPageServer};
  TXnUsed xn_used_;
  TXnSCoder xn_scoder_;
  TXnTagUtils xn_tag_utils_;
  TXnHexRuntime xn_hex_runtime_;
  TXnHttpCoder xn_http_coder_;
  TXnWebColor xn_web_color_;
  TXnDateTimeToSQL xn_date_time_to_sql_;
  TPartitionString partition_string_;
  TPatternCount pattern_count_;
  TXnTrimString xn_trim_string_;
  TXnCharsetConvert xn_charset_convert_;
  TXnTagParamReplace xn_tag_param_replace_;
  TXnTagParamReplace xn_tag_pr_clear_;
  TXnTagParamReplace xn_tag_param_replace_search_;
  TXnTagParamReplace xn_tag_pr_area_name_;
  TXnTagParamReplace xn_tag_param_replace_html_menu_;
  TXnTagParamReplace xn_tag_param_replace_local_;
  TXnStringsList xn_strings_list_;
  TGateConfig config_;
  TTrafficCounter traffic_{xn_run_};
  TRequestFrame frame_;
  Clock clock_;
  std::ostream* log_;
};

}  // namespace lumen
