#pragma once

#include <functional>
#include <string>

#include "editor/core/base/ticker.h"

namespace lumen {

enum TXnTimeConnectOutput : unsigned {
  xntcoDay = 1u << 0,
  xntcoHour = 1u << 1,
  xntcoMinute = 1u << 2,
  xntcoSec = 1u << 3,
};
using TXnTimeConnectOutputs = unsigned;  // a set of TXnTimeConnectOutput

// Counts the seconds since a successful login and gives the elapsed time as
// text for the main window's status bar. Its timer ticks from creation; each
// tick counts while Enabled, and reports the stop text (and OnStop) while not.
//
// The ticker is not owned and must outlive the clock; without one the owner
// calls Tick itself.
class TXnTimeConnection {
 public:
  using TNotifyEvent = std::function<void(TXnTimeConnection& Sender)>;
  using TTimerEvent = std::function<void(TXnTimeConnection& Sender, const std::string& OutputString)>;

  explicit TXnTimeConnection(TXnTicker* ticker = nullptr);
  ~TXnTimeConnection();
  TXnTimeConnection(const TXnTimeConnection&) = delete;
  TXnTimeConnection& operator=(const TXnTimeConnection&) = delete;

  bool Enabled() const { return enabled_; }
  int Interval() const { return interval_; }
  // Restarts the ticker at the new period when it runs.
  void SetInterval(int ms);
  std::string TimeBeginString, TimeEndString, TimeStopString;
  TXnTimeConnectOutputs Output = xntcoDay | xntcoHour | xntcoMinute | xntcoSec;
  std::string SelectorDay = " day`s, ";
  std::string SelectorHour = ":";
  std::string SelectorMinute = ":";
  const std::string& CurrentTimeString() const { return current_; }
  int TimeConnection() const { return count_; }

  TTimerEvent OnTimer;
  TNotifyEvent OnStart, OnStop;

  // Count 0, OnStart, counting on (the ticker runs again after a Stop).
  void Start();
  // Count 0, counting off, the ticker stopped, OnStop.
  void Stop();
  // Count 0.
  void Setup() { count_ = 0; }
  // One timer period.
  void Tick();
  // The elapsed-time text of `Seconds` by Output and the selectors.
  std::string TimeForm(int Seconds) const;

 private:
  void RunTicker();

  TXnTicker* ticker_;  // not owned
  bool ticking_ = false;
  bool enabled_ = false;
  int interval_ = 1000;
  int count_ = 0;
  std::string current_;
};

}  // namespace lumen
