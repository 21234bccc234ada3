/*
 * Counts ticks while enabled and turns the count into the text handed to OnTimer. Whether the
 * ticker runs and whether ticks count are separate states: the constructor starts only the ticker,
 * so ticks before Start report the stop text.
 */
#include "editor/core/status/time_connection.h"

#include "foundation/date_time_sql.h"

namespace lumen {

TXnTimeConnection::TXnTimeConnection(TXnTicker* ticker) : ticker_(ticker) { RunTicker(); }

TXnTimeConnection::~TXnTimeConnection() {
  if (ticker_ && ticking_) ticker_->Stop();
}

void TXnTimeConnection::RunTicker() {
  if (!ticker_) return;
  // The callback holds a bare `this`, which is why the destructor stops a running ticker.
  ticker_->Start(interval_, [this] { Tick(); });
  ticking_ = true;
}

void TXnTimeConnection::SetInterval(int ms) {
  interval_ = ms;
  if (ticking_) RunTicker();
}

void TXnTimeConnection::Start() {
  count_ = 0;
  if (OnStart) OnStart(*this);
  enabled_ = true;
  if (!ticking_) RunTicker();
}

void TXnTimeConnection::Stop() {
  count_ = 0;
  enabled_ = false;
  if (ticker_ && ticking_) ticker_->Stop();
  ticking_ = false;
  if (OnStop) OnStop(*this);
}

void TXnTimeConnection::Tick() {
  if (enabled_) {
    ++count_;
    current_ = TimeBeginString + TimeForm(count_) + TimeEndString;
    if (OnStart) OnStart(*this);
    if (OnTimer) OnTimer(*this, current_);
  } else {
    current_ = TimeStopString;
    count_ = 0;
    if (OnTimer) OnTimer(*this, current_);
    if (OnStop) OnStop(*this);
  }
}

// With the default selectors 93784 gives "1 day`s, 02:03:04". A unit left out of Output is
// dropped, not carried over: without the day the same count gives "02:03:04".
std::string TXnTimeConnection::TimeForm(int t) const {
  const int days = t / 86400;
  const int hours = (t - 86400 * days) / 3600;
  const int rest = t - 86400 * days - 3600 * hours;
  const int minutes = rest / 60;
  const int seconds = rest - 60 * minutes;
  std::string out;
  if (Output & xntcoDay) out += std::to_string(days) + SelectorDay;
  if (Output & xntcoHour) out += TXnDateTimeToSQL::Zerofill(hours, 2) + SelectorHour;
  if (Output & xntcoMinute) out += TXnDateTimeToSQL::Zerofill(minutes, 2) + SelectorMinute;
  if (Output & xntcoSec) out += TXnDateTimeToSQL::Zerofill(seconds, 2);
  return out;
}

}  // namespace lumen
