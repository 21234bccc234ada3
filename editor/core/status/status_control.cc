/*
 * Keeps a list of named status flags, each with a timer state that an outside event loop drives
 * through TimerFired. An expiry calls the before handler, runs the item's action through
 * RunAction, then calls the after handler and uses up one iteration. Items report changes of name
 * and iterations to their collection, which passes them to OnStatusChange.
 */
#include "editor/core/status/status_control.h"

#include <stdexcept>

#include "editor/core/base/editor_numbering.h"

namespace lumen {

void TXnStatusItem::SetName(std::string_view Value) {
  if (Value == name_ || (owner_ && owner_->HasName(Value))) return;
  name_ = Value;
  if (owner_) owner_->Changed(*this);
}

void TXnStatusItem::SetIterations(int Value) {
  iterations_ = Value;
  counter_ = Value;
  if (owner_) owner_->Changed(*this);
}

// The timer name takes the size before the item goes in, so the first is "InternalTimer0".
// OnStatusChange fires here while the item's name is still empty, and again once SetName gives it
// one.
TXnStatusItem& TXnStatusCollection::Add() {
  auto item = std::make_unique<TXnStatusItem>();
  item->owner_ = this;
  item->timer_name_ = "InternalTimer" + std::to_string(items_.size());
  items_.push_back(std::move(item));
  Changed(*items_.back());
  return *items_.back();
}

TXnStatusItem& TXnStatusCollection::GetItem(int Index) {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  return *items_[static_cast<size_t>(Index)];
}
const TXnStatusItem& TXnStatusCollection::GetItem(int Index) const {
  return const_cast<TXnStatusCollection*>(this)->GetItem(Index);
}

void TXnStatusCollection::Changed(TXnStatusItem& item) {
  if (OnStatusChange) OnStatusChange(item);
}

bool TXnStatusCollection::HasName(std::string_view name) const {
  for (const auto& item : items_)
    if (item->name_ == name) return true;
  return false;
}

bool TXnStatusControl::SetStatus(int Id, TXnItemStatus Status) {
  if (Id < 0 || Id >= items_.Count()) return false;
  items_.GetItem(Id).SetStatus(Status);
  return true;
}

void TXnStatusControl::SetStatusAll(TXnItemStatus Status) {
  for (int i = 0; i < items_.Count(); ++i) items_.GetItem(i).SetStatus(Status);
}

void TXnStatusControl::RunAction(TXnStatusItem& item) {
  TXnStatusAction* action = item.Action;
  if (!action) return;
  // The state is read before the action is switched on below, since two of the modes derive the
  // final state from it: xnaamSwitchToOther leaves a formerly disabled action enabled.
  const bool before = action->Enabled();
  switch (item.ActivateActionMode) {
    case xnaamIsEnabled:
      if (before) action->Execute();
      return;
    case xnaamDoNothing:
      return;
    default:
      break;
  }
  action->SetEnabled(true);
  action->Execute();
  switch (item.ActivateActionMode) {
    case xnaamRetToBef:
      action->SetEnabled(before);
      break;
    case xnaamSwitchToDisable:
      action->SetEnabled(false);
      break;
    case xnaamSwitchToOther:
      action->SetEnabled(!before);
      break;
    default:  // xnaamSwitchToEnable: stays enabled
      break;
  }
}

void TXnStatusControl::TimerFired(int Id) {
  if (Id < 0 || Id >= items_.Count()) return;
  TXnStatusItem& item = items_.GetItem(Id);
  // After SetIterations(3) three expiries run and the fourth finds the counter at 0 and is
  // skipped. With Iterations 0 the counter stays 0 and every expiry runs.
  if (item.counter_ != 0 || item.iterations_ == 0) {
    item.timer_state_ = xntsExpire;
    if (item.timer_period_ != item.TimerInterval) item.timer_period_ = item.TimerInterval;
    if (item.WaitAction) item.timer_enabled_ = false;
    if (OnBeforeStatusExpire) OnBeforeStatusExpire(*this, Id, item.timer_state_, item.status_);
    RunAction(item);
    if (OnAfterStatusExpire) OnAfterStatusExpire(*this, Id, item.timer_state_, item.status_);
    if (item.WaitAction) item.timer_enabled_ = true;
    item.timer_state_ = xntsOnTimer;
    if (item.counter_ > 0) --item.counter_;
  }
  // Checked last, so a Postpone called by the action or a handler works in this same call and
  // overrules the restart done for WaitAction.
  if (item.postpone_) {
    item.timer_enabled_ = false;
    item.timer_state_ = xntsNone;
    item.postpone_ = false;
  }
}

void SetupDataModuleStatusItems(TXnStatusControl& control) {
  // Items are added in the order of the names, so an item's Id is its name's position when
  // `control` starts empty.
  for (std::string_view name : kXnStatusItemNames) control.StatusCollection().Add().SetName(name);
}

}  // namespace lumen
