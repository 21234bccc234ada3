/*
 * Holds the commands built from a table and lets groups switch them together. State changes go
 * through setters that report to OnChange, and running by name goes through Find to Execute, which
 * checks Usable first. Groups reach the same actions by pointer and set their enabled state
 * through SetEnabled.
 */
#include "editor/core/commands/action_registry.h"

#include <stdexcept>

namespace lumen {

void TXnAction::SetEnabled(bool value) {
  if (value == enabled_) return;
  // The state is stored before the report, so a listener reads the new value; setting the same
  // value again reports nothing.
  enabled_ = value;
  if (OnChange) OnChange(*this);
}

void TXnAction::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (OnChange) OnChange(*this);
}

void TXnAction::SetMissing(std::string why) {
  if (why == missing_) return;
  missing_ = std::move(why);
  if (OnChange) OnChange(*this);
}

void TXnAction::SetHandler(std::function<void()> handler) {
  OnExecute = std::move(handler);
  if (OnChange) OnChange(*this);
}

bool TXnAction::Execute() {
  if (!Usable()) return false;
  OnExecute();
  return true;
}

TXnActionList::TXnActionList(std::span<const TXnActionDef> table) {
  actions_.reserve(table.size());
  // Each action has its own allocation, so pointers from Find, Get and InCategory stay valid as
  // long as the list lives.
  for (const TXnActionDef& def : table) actions_.push_back(std::make_unique<TXnAction>(def));
}

TXnAction* TXnActionList::Find(std::string_view name) const {
  for (const auto& a : actions_) {
    // The match is exact, capitals included, and the first of two equal names wins.
    if (a->Name() == name) return a.get();
  }
  return nullptr;
}

TXnAction& TXnActionList::Get(std::string_view name) const {
  TXnAction* a = Find(name);
  if (a == nullptr) throw std::out_of_range("no command named " + std::string(name));
  return *a;
}

void TXnActionList::SetHandler(std::string_view name, std::function<void()> handler) {
  Get(name).SetHandler(std::move(handler));
}

bool TXnActionList::Execute(std::string_view name) {
  TXnAction* a = Find(name);
  return a != nullptr && a->Execute();
}

std::vector<TXnAction*> TXnActionList::InCategory(std::string_view category) const {
  std::vector<TXnAction*> out;
  for (const auto& a : actions_) {
    if (a->Category() == category) out.push_back(a.get());
  }
  return out;
}

void TXnActionGroup::Activate() {
  for (TXnActionItem& item : Group) {
    // OnActivate runs whatever GroupEnable is, so a group that disables its commands can still run
    // handlers.
    if (item.Action != nullptr) item.Action->SetEnabled(GroupEnable);
    if (item.Control) item.Control(GroupEnable);
    if (item.OnActivate) item.OnActivate(item);
  }
}

void TXnActionEnableManage::Activate(int index) {
  if (index < 0 || index >= static_cast<int>(Groups.size())) return;
  Groups[static_cast<size_t>(index)].Activate();
}

void TXnActionEnableManage::RemoveAction(const TXnAction* action) {
  for (TXnActionGroup& g : Groups) {
    for (TXnActionItem& item : g.Group) {
      // The item stays in the group, so the order of the others does not change.
      if (item.Action == action) item.Action = nullptr;
    }
  }
}

}  // namespace lumen
