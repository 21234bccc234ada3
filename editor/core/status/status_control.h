#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

enum TXnItemStatus { xnisNone, xnisTrue, xnisFalse };
enum TXnTimerStatus { xntsNone, xntsOnTimer, xntsExpire };
enum TXnActivateActionMode {
  xnaamIsEnabled,
  xnaamRetToBef,
  xnaamSwitchToEnable,
  xnaamSwitchToDisable,
  xnaamSwitchToOther,
  xnaamDoNothing,
};

// A command that a status item may run when its timer expires.
class TXnStatusAction {
 public:
  virtual ~TXnStatusAction() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual void Execute() = 0;
};

class TXnStatusCollection;

// Whether one tree or list of the editor is filled (none: never filled or
// reset; true: filled with entries; false: filled but empty, or stale), and
// an optional timer that runs an action when it expires.
class TXnStatusItem {
 public:
  const std::string& Name() const { return name_; }
  // Ignored when Value is this item's name or any other item's.
  void SetName(std::string_view Value);
  TXnItemStatus Status() const { return status_; }
  // Sets the status; fires nothing.
  void SetStatus(TXnItemStatus Value) { status_ = Value; }
  int Iterations() const { return iterations_; }  // 0: unlimited
  // Sets Iterations and restarts the iteration counter at Value.
  void SetIterations(int Value);
  int TimerInterval = 1000;  // ms
  bool WaitAction = false;   // pause the timer while the action runs
  TXnStatusAction* Action = nullptr;  // not owned; clear it when the action goes
  TXnActivateActionMode ActivateActionMode = xnaamIsEnabled;

  // The item's timer, owned by the control: its name, period and whether it
  // runs. The event loop fires it through TXnStatusControl::TimerFired.
  const std::string& TimerName() const { return timer_name_; }
  int TimerPeriod() const { return timer_period_; }
  bool TimerEnabled() const { return timer_enabled_; }
  void SetTimerEnabled(bool value) { timer_enabled_ = value; }
  TXnTimerStatus TimerState() const { return timer_state_; }
  int IterationCounter() const { return counter_; }
  // Stop the timer after its next expiry.
  void Postpone() { postpone_ = true; }

 private:
  friend class TXnStatusCollection;
  friend class TXnStatusControl;

  TXnStatusCollection* owner_ = nullptr;
  std::string name_;
  TXnItemStatus status_ = xnisNone;
  int iterations_ = 0;
  std::string timer_name_;
  int timer_period_ = 1000;
  bool timer_enabled_ = false;
  TXnTimerStatus timer_state_ = xntsNone;
  int counter_ = 0;
  bool postpone_ = false;
};

class TXnStatusCollection {
 public:
  using TStatusChangeEvent = std::function<void(TXnStatusItem& Item)>;

  TXnStatusCollection() = default;
  TXnStatusCollection(const TXnStatusCollection&) = delete;
  TXnStatusCollection& operator=(const TXnStatusCollection&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // A new item with its timer "InternalTimer" + index, disabled.
  TXnStatusItem& Add();
  // Throws std::out_of_range for an index outside 0..Count-1.
  TXnStatusItem& GetItem(int Index);
  const TXnStatusItem& GetItem(int Index) const;
  // Fired after an item was added or its name or iterations changed.
  TStatusChangeEvent OnStatusChange;

 private:
  friend class TXnStatusItem;
  void Changed(TXnStatusItem& item);
  bool HasName(std::string_view name) const;

  std::vector<std::unique_ptr<TXnStatusItem>> items_;  // stable addresses
};

// The status flags of the editor's trees and lists (the data module holds
// one with 69 items, TXnStatusIndex).
class TXnStatusControl {
 public:
  using TExpireEvent = std::function<void(TXnStatusControl& Sender, int Id, TXnTimerStatus TimerState,
                                          TXnItemStatus Status)>;

  TXnStatusCollection& StatusCollection() { return items_; }
  const TXnStatusCollection& StatusCollection() const { return items_; }

  // False, and nothing changed, for an Id outside the items.
  bool SetStatus(int Id, TXnItemStatus Status);
  void SetStatusAll(TXnItemStatus Status);
  // The expiry of item Id's timer.
  void TimerFired(int Id);

  TExpireEvent OnBeforeStatusExpire;
  TExpireEvent OnAfterStatusExpire;

 private:
  void RunAction(TXnStatusItem& item);

  TXnStatusCollection items_;
};

// Fills `control` with the data module's 69 items (names as
// kXnStatusItemNames).
void SetupDataModuleStatusItems(TXnStatusControl& control);

}  // namespace lumen
