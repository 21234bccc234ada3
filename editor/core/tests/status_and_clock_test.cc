/*
 * Checks a connection clock and a collection of timed status items without waiting for real time.
 * The clock gets a ticker whose callback the test fires by hand, so one tick stands for one second
 * and the counted seconds, texts and events can be compared exactly. The status tests use no
 * ticker: they call TimerFired with an item index, then look at the item's state and at what its
 * action or the control's handlers recorded. Handlers append to a local log, which makes the order
 * of events part of what is checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/ticker.h"
#include "editor/core/status/status_control.h"
#include "editor/core/status/time_connection.h"

namespace lumen {
namespace {

// A ticker the test fires by hand.
class FakeTicker : public TXnTicker {
 public:
  bool running = false;
  int interval = 0;
  int starts = 0;
  std::function<void()> fire;

  void Start(int interval_ms, std::function<void()> f) override {
    running = true;
    interval = interval_ms;
    fire = std::move(f);
    ++starts;
  }
  void Stop() override { running = false; }
  void Tick(int n = 1) {
    // Rechecks running before every call, so a callback that stops the ticker ends the burst, and
    // ticking before Start does not call the empty function.
    for (int i = 0; i < n && running; ++i) fire();
  }
};

TEST(TimeConnectionTest, TimeFormWritesTheChosenParts) {
  TXnTimeConnection clock;
  struct Case {
    int seconds;
    TXnTimeConnectOutputs output;
    const char* text;
  };
  constexpr TXnTimeConnectOutputs kAll = xntcoDay | xntcoHour | xntcoMinute | xntcoSec;
  // 93784 s is 86400 + 2 * 3600 + 3 * 60 + 4, hence 1 day and 02:03:04. A separator belongs to the
  // part before it: days alone end in a comma and a space, hours with minutes end in a colon.
  const Case cases[] = {
      {93784, kAll, "1 day`s, 02:03:04"},
      {59, kAll, "0 day`s, 00:00:59"},
      {3600, kAll, "0 day`s, 01:00:00"},
      {3725, xntcoMinute | xntcoSec, "02:05"},  // hours are dropped, not carried
      {864000, xntcoDay, "10 day`s, "},
      {7322, xntcoHour | xntcoMinute, "02:02:"},
  };
  for (const Case& c : cases) {
    clock.Output = c.output;
    EXPECT_EQ(clock.TimeForm(c.seconds), c.text) << c.seconds;
  }
}

TEST(TimeConnectionTest, TicksCountWhileStartedAndReportTheStopTextOtherwise) {
  FakeTicker ticker;
  TXnTimeConnection clock(&ticker);
  EXPECT_TRUE(ticker.running) << "the timer runs from creation";
  EXPECT_EQ(ticker.interval, 1000);
  clock.TimeBeginString = "Connected: ";
  clock.TimeStopString = "Not connected";
  std::vector<std::string> events;
  clock.OnStart = [&](TXnTimeConnection&) { events.push_back("start"); };
  clock.OnStop = [&](TXnTimeConnection&) { events.push_back("stop"); };
  clock.OnTimer = [&](TXnTimeConnection&, const std::string& text) { events.push_back(text); };

  ticker.Tick();
  // A tick on a clock that was not started reports the stop text first and raises the stop event
  // after it.
  EXPECT_EQ(events, (std::vector<std::string>{"Not connected", "stop"}));
  events.clear();

  clock.Start();
  ticker.Tick(2);
  EXPECT_EQ(clock.TimeConnection(), 2);
  EXPECT_EQ(clock.CurrentTimeString(), "Connected: 0 day`s, 00:00:02");
  // The first start comes from Start itself; each tick then raises start again before its text,
  // the reverse of the order while stopped.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "start", "Connected: 0 day`s, 00:00:01", "start",
                                              "Connected: 0 day`s, 00:00:02"}));
  ticker.Tick(61);
  EXPECT_EQ(clock.CurrentTimeString(), "Connected: 0 day`s, 00:01:03");

  events.clear();
  clock.Stop();
  // Stop raises its event at once, halts the ticker and zeroes the count, without waiting for a
  // tick.
  EXPECT_EQ(events, std::vector<std::string>{"stop"});
  EXPECT_FALSE(ticker.running);
  EXPECT_EQ(clock.TimeConnection(), 0);

  // A new login counts from zero again.
  clock.Start();
  EXPECT_TRUE(ticker.running);
  ticker.Tick();
  EXPECT_EQ(clock.CurrentTimeString(), "Connected: 0 day`s, 00:00:01");
  clock.SetInterval(500);
  // FakeTicker changes interval in Start alone, so the new period has to reach it through another
  // Start.
  EXPECT_EQ(ticker.interval, 500);
}

// Notes the enabled flag at the moment of each run, because the control may switch it before
// Execute and again afterwards.
class RecordingAction : public TXnStatusAction {
 public:
  bool enabled = false;
  std::vector<bool> ran_enabled;
  bool Enabled() const override { return enabled; }
  void SetEnabled(bool value) override { enabled = value; }
  void Execute() override { ran_enabled.push_back(enabled); }
};

TEST(StatusControlTest, DataModuleItemsAndStatusChanges) {
  TXnStatusControl control;
  SetupDataModuleStatusItems(control);
  ASSERT_EQ(control.StatusCollection().Count(), kXnStatusItemCount);
  EXPECT_EQ(control.StatusCollection().GetItem(xnsiTVCss).Name(), "TVCss");
  EXPECT_EQ(control.StatusCollection().GetItem(68).TimerName(), "InternalTimer68");
  EXPECT_FALSE(control.StatusCollection().GetItem(0).TimerEnabled());

  EXPECT_TRUE(control.SetStatus(xnsiTVPages, xnisTrue));
  EXPECT_EQ(control.StatusCollection().GetItem(xnsiTVPages).Status(), xnisTrue);
  // -1 and the count lie just outside the valid range. SetStatus answers false there, while
  // GetItem throws.
  for (int bad : {-1, kXnStatusItemCount}) EXPECT_FALSE(control.SetStatus(bad, xnisFalse));
  control.SetStatusAll(xnisNone);
  for (int i = 0; i < kXnStatusItemCount; ++i) EXPECT_EQ(control.StatusCollection().GetItem(i).Status(), xnisNone);
  EXPECT_THROW(control.StatusCollection().GetItem(kXnStatusItemCount), std::out_of_range);

  TXnStatusItem& links = control.StatusCollection().GetItem(xnsiTVLinks);
  // Another item already holds this name, so the call is dropped without an error.
  links.SetName("TVPages");
  EXPECT_EQ(links.Name(), "TVLinks") << "names stay unique";
  links.SetName("TVLinksNew");
  EXPECT_EQ(links.Name(), "TVLinksNew");
}

TEST(StatusControlTest, ExpiryRunsTheActionByItsMode) {
  struct Case {
    const char* name;
    TXnActivateActionMode mode;
    bool enabled_before;
    std::vector<bool> ran;  // enabled state seen by each run
    bool enabled_after;
  };
  // Back to before, traced: a disabled action is enabled, runs and sees true, then is disabled
  // again. Switch to enabled runs the same way but leaves the flag on.
  const Case cases[] = {
      {"is-enabled, disabled: skipped", xnaamIsEnabled, false, {}, false},
      {"is-enabled, enabled: runs", xnaamIsEnabled, true, {true}, true},
      {"back to before", xnaamRetToBef, false, {true}, false},
      {"switch to enabled", xnaamSwitchToEnable, false, {true}, true},
      {"switch to disabled", xnaamSwitchToDisable, true, {true}, false},
      {"switch to the other state", xnaamSwitchToOther, true, {true}, false},
      {"do nothing", xnaamDoNothing, true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXnStatusControl control;
    TXnStatusItem& item = control.StatusCollection().Add();
    RecordingAction action;
    action.enabled = c.enabled_before;
    item.Action = &action;
    item.ActivateActionMode = c.mode;
    control.TimerFired(0);
    EXPECT_EQ(action.ran_enabled, c.ran);
    EXPECT_EQ(action.enabled, c.enabled_after);
  }
}

TEST(StatusControlTest, ExpiryCountsIterationsAndPausesForWaitingActions) {
  TXnStatusControl control;
  TXnStatusItem& item = control.StatusCollection().Add();
  item.SetIterations(2);
  item.TimerInterval = 250;
  item.WaitAction = true;
  item.SetTimerEnabled(true);
  item.SetStatus(xnisTrue);
  std::vector<std::string> log;
  control.OnBeforeStatusExpire = [&](TXnStatusControl&, int id, TXnTimerStatus state, TXnItemStatus status) {
    log.push_back("before " + std::to_string(id) + " " + std::to_string(state) + " " + std::to_string(status) +
                  (item.TimerEnabled() ? " running" : " paused"));
  };
  control.OnAfterStatusExpire = [&](TXnStatusControl&, int, TXnTimerStatus, TXnItemStatus) { log.push_back("after"); };

  control.TimerFired(0);
  EXPECT_EQ(item.TimerPeriod(), 250);
  EXPECT_TRUE(item.TimerEnabled()) << "resumed after the action";
  EXPECT_EQ(item.TimerState(), xntsOnTimer);
  EXPECT_EQ(item.IterationCounter(), 1);
  control.TimerFired(0);
  control.TimerFired(0);  // iterations used up: nothing more happens
  // Three expiries with two iterations give two before/after pairs. The numbers are item id, timer
  // state and item status; paused shows that WaitAction held the timer off while the handler ran.
  EXPECT_EQ(log, (std::vector<std::string>{"before 0 2 1 paused", "after", "before 0 2 1 paused", "after"}));

  item.Postpone();
  control.TimerFired(0);
  // After Postpone, one more expiry leaves the timer off and its state cleared.
  EXPECT_FALSE(item.TimerEnabled());
  EXPECT_EQ(item.TimerState(), xntsNone);
}

}  // namespace
}  // namespace lumen
