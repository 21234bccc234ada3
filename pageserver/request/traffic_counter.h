#pragma once

#include <cstdint>
#include <string>

namespace lumen {

class TXnRun;

// Adds byte counts to the hourly rows of the traffic tables (trafficin or
// trafficout + the host's table suffix): one row per date and hour of the
// database's clock, the count a 64-bit sum.
//
// Every request is a process of its own, so several add to the same row at
// once: each count is one statement that inserts the hour's row or adds to
// it on the server, and no count is lost.
class TTrafficCounter {
 public:
  // `run` must outlive the counter.
  explicit TTrafficCounter(TXnRun& run) : run_(run) {}

  // Adds `bytes` to the current hour's row of `table` + `suffix`; nothing
  // for a negative count (a request without content length). True when the
  // statement ran. `table` must be one of the fixed table names.
  bool AddTraffic(const std::string& table, const std::string& suffix, int64_t bytes);
  bool AddTrafficIn(const std::string& suffix, int64_t bytes) { return AddTraffic("trafficin", suffix, bytes); }
  bool AddTrafficOut(const std::string& suffix, int64_t bytes) { return AddTraffic("trafficout", suffix, bytes); }

  // The statement AddTraffic runs.
  static std::string TrafficStatement(const std::string& table, const std::string& suffix, int64_t bytes);

 private:
  TXnRun& run_;
};

}  // namespace lumen
