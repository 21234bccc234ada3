#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/publishing/web_talking.h"

namespace lumen {

class HttpClient;
class TXnSCoder;
struct TXnTextControl;

// One period of the page server's traffic counters.
struct TXnTrafficItem {
  // Byte counts are 64-bit: a busy month passes 2 GB.
  int Period = 0;          // the year
  int64_t TrafficIn = 0;   // bytes received by the server
  int64_t TrafficOut = 0;  // bytes sent
  int Fission = 0;         // month of a year, day of a month or hour of a day
  int64_t TrafficTotal() const { return TrafficIn + TrafficOut; }
};

// Downloads the traffic counters of a year (the months), a month (the days)
// or a day (the hours) from "/traf".
class TXnTraffic {
 public:
  using ProxySettings = TXnWebTalking::ProxySettings;

  std::vector<TXnTrafficItem> Traffics;
  HttpClient* HttpCli = nullptr;
  const TXnSCoder* XnCoder = nullptr;
  bool UsePassControl = true;
  const TXnTextControl* PassControl = nullptr;
  std::string Password;
  std::function<void(TXnTraffic&, ProxySettings&)> OnProxy;
  std::function<void(TXnTraffic&, bool& connect)> OnCheckConnect;
  bool CheckConnection = true;
  bool UseProxy = false;
  bool UseErrorLogs = false;
  std::string ProxyServer, ProxyUsername, ProxyPassword;

  const std::string& ProxyPort() const { return proxy_port_; }
  void SetProxyPort(std::string_view port) { proxy_port_ = port.empty() ? "80" : std::string(port); }
  const std::string& ServerPath() const { return server_path_; }
  void SetServerPath(std::string_view path);
  const std::string& Domain() const { return domain_; }
  void SetDomain(std::string_view domain) { domain_ = domain.empty() ? "localhost" : std::string(domain); }
  // The client's error lines of failed requests (with UseErrorLogs).
  const std::vector<std::string>& ErrorLogs() const { return error_logs_; }

  // `traf`: 0 year, 1 month, 2 day. Replaces Traffics; does nothing when
  // not set up or not connected. False, with Traffics empty and Failure()
  // saying why, when the request failed or its answer is no list of
  // counters: a counter that is not a number must not show as one.
  bool GetTrafficFromServer(int year, int month, int day, int traf);
  const std::string& Failure() const { return failure_; }

  static std::string HttpEncode(std::string_view text);
  // The records of a "/traf" reply; a field that is not a number reads -1.
  static std::vector<TXnTrafficItem> ParseReply(std::string_view reply);

 private:
  std::string proxy_port_ = "80";
  std::string server_path_;
  std::string domain_ = "localhost";
  std::vector<std::string> error_logs_;
  std::string failure_;
};

}  // namespace lumen
