/*
 * Fetches the page server's traffic counters for a year, month or day and keeps them as a list.
 * GetTrafficFromServer passes its guards, lets the owner refresh proxy and address through
 * OnProxy, posts the request and hands the reply to ParseReply. ParseReply marks unreadable fields
 * with -1, and the caller refuses the whole reply on finding such a mark, so both must keep to the
 * same marker.
 */
#include "editor/publishing/traffic.h"

#include <charconv>

#include "editor/publishing/form_body.h"
#include "editor/publishing/publishing_address.h"
#include "editor/publishing/publishing_requests.h"
#include "editor/publishing/reply_records.h"
#include "editor/publishing/site_password.h"
#include "editor/publishing/web_controls.h"
#include "platform/http/http_client.h"

namespace lumen {

void TXnTraffic::SetServerPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  server_path_ = path;
}

std::string TXnTraffic::HttpEncode(std::string_view text) { return FormEncode(text); }

namespace {

// The whole text has to be a number that fits 64 bits: "12" gives 12, while "12x", an empty text
// or an overflowing value gives `def`.
int64_t NumberOr(std::string_view text, int64_t def) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end && !text.empty() ? value : def;
}

}  // namespace

std::vector<TXnTrafficItem> TXnTraffic::ParseReply(std::string_view reply) {
  std::vector<TXnTrafficItem> out;
  const ReplyRecords records(reply);
  for (size_t r = 0; r < records.Count(); ++r) {
    TXnTrafficItem& item = out.emplace_back();
    item.Period = records.IntegerField(r, 0, -1);
    item.TrafficIn = NumberOr(records.Field(r, 1), -1);
    item.TrafficOut = NumberOr(records.Field(r, 2), -1);
    item.Fission = records.IntegerField(r, 3, -1);
  }
  return out;
}

bool TXnTraffic::GetTrafficFromServer(int year, int month, int day, int traf) {
  failure_.clear();
  if (HttpCli == nullptr || PassControl == nullptr || XnCoder == nullptr) return true;
  if (CheckConnection) {
    bool connect = false;
    if (OnCheckConnect) OnCheckConnect(*this, connect);
    if (!connect) return true;
  }
  if (traf < 0 || traf > 2) return true;
  // Cleared only after the guards: an early return keeps the previous list, while a failure from
  // here on leaves it empty.
  Traffics.clear();
  if (OnProxy) {
    // Starts from a fresh object, not from the current settings, and all its values are copied
    // back, so a handler must fill in each one it wants kept.
    ProxySettings s;
    OnProxy(*this, s);
    ProxyServer = s.ProxyServer;
    ProxyUsername = s.ProxyUserName;
    ProxyPassword = s.ProxyPassword;
    SetProxyPort(s.ProxyPort);
    SetServerPath(s.ServerPath);
    SetDomain(s.Domain);
    UseProxy = s.UseProxy;
  }
  if (UseProxy) {
    HttpCli->SetProxy(HttpProxy{ProxyServer, proxy_port_, ProxyUsername, ProxyPassword});
  } else {
    // The client outlives this call, so a proxy set by an earlier request has to be removed
    // explicitly.
    HttpCli->ClearProxy();
  }
  const SitePassword password(UsePassControl ? PassControl->Text : Password, *XnCoder);
  try {
    const std::string reply =
        PostRequest(*HttpCli, PublishingAddress(domain_, server_path_),
                    TrafficRequest(static_cast<TrafficPeriod>(traf), password, year, month, day));
    // Parsed into a local list so that one bad record leaves Traffics empty instead of half
    // filled.
    std::vector<TXnTrafficItem> read = ParseReply(reply);
    for (const TXnTrafficItem& t : read) {
      if (t.Period < 0 || t.TrafficIn < 0 || t.TrafficOut < 0 || t.Fission < 0) {
        failure_ = "the server's answer is not a list of traffic counters";
        return false;
      }
    }
    Traffics = std::move(read);
    return true;
  } catch (const HttpError& e) {
    if (UseErrorLogs) {
      for (const std::string& line : HttpCli->ReceivedHeader()) error_logs_.push_back(line);
    }
    failure_ = RequestFailureReason(*HttpCli, e);
    return false;
  }
}

}  // namespace lumen
