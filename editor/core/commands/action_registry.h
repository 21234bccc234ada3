#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// One row of a command set: what a menu or toolbar needs to show a command.
struct TXnActionDef {
  std::string_view Name;
  std::string_view Category;
  std::string_view Caption;   // empty: the command has no caption of its own
  std::string_view ShortCut;  // "Ctrl+X", "Del" or empty
  bool Enabled;               // state at creation
};

// One command: its row, its state and its handler. A disabled command
// refuses to run, so a command that needs a right is always run through its
// action (Execute), never by calling the handler directly.
//
// Besides the enabled state that groups and rights set, a command is usable
// only when it has a handler and nothing it needs is missing from this build
// (a window or frame not built yet): such a command stays disabled whatever
// the groups say, and Missing() tells why.
class TXnAction {
 public:
  explicit TXnAction(const TXnActionDef& def) : def_(def), enabled_(def.Enabled) {}
  TXnAction(const TXnAction&) = delete;
  TXnAction& operator=(const TXnAction&) = delete;

  std::string_view Name() const { return def_.Name; }
  std::string_view Category() const { return def_.Category; }
  std::string_view Caption() const { return def_.Caption; }
  std::string_view ShortCut() const { return def_.ShortCut; }

  // The state groups and rights set.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Why the command cannot run in this build ("" when it can).
  const std::string& Missing() const { return missing_; }
  void SetMissing(std::string why);
  // Enabled, handled and nothing missing: what a menu entry shows.
  bool Usable() const { return enabled_ && OnExecute && missing_.empty(); }
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  // Called after Enabled, Checked, Missing or the handler changed (QActions
  // follow it).
  std::function<void(TXnAction&)> OnChange;

  std::function<void()> OnExecute;
  // Sets the handler and reports the change.
  void SetHandler(std::function<void()> handler);
  // Runs the handler; false when the action is not usable.
  bool Execute();

 private:
  TXnActionDef def_;
  bool enabled_;
  bool checked_ = false;
  std::string missing_;
};

// The command set of a module (`DM.AM`): one action per row of a table, in
// the table's order. The table must outlive the list (it is static data).
class TXnActionList {
 public:
  explicit TXnActionList(std::span<const TXnActionDef> table);
  TXnActionList(const TXnActionList&) = delete;
  TXnActionList& operator=(const TXnActionList&) = delete;

  int Count() const { return static_cast<int>(actions_.size()); }
  TXnAction& operator[](int index) { return *actions_.at(static_cast<size_t>(index)); }
  // The action of that name, or null.
  TXnAction* Find(std::string_view name) const;
  // The action of that name; throws std::out_of_range for an unknown name
  // (a programming fault: every name comes from the table).
  TXnAction& Get(std::string_view name) const;
  void SetHandler(std::string_view name, std::function<void()> handler);
  // Runs the action of that name; false when unknown or not usable.
  bool Execute(std::string_view name);
  // Actions of one category, in table order.
  std::vector<TXnAction*> InCategory(std::string_view category) const;

 private:
  std::vector<std::unique_ptr<TXnAction>> actions_;
};

// A control whose enabled state a group sets; only the data module's own
// controls use it.
using TXnEnableControl = std::function<void(bool enabled)>;

struct TXnActionItem {
  TXnAction* Action = nullptr;
  TXnEnableControl Control;
  std::function<void(TXnActionItem& sender)> OnActivate;
};

// A set of commands switched on or off together.
class TXnActionGroup {
 public:
  std::vector<TXnActionItem> Group;
  bool GroupEnable = false;
  std::string GroupDescription;

  // For each item in order: its action and its control take GroupEnable,
  // then its OnActivate runs. The order matters: a later item may override
  // what an earlier one set.
  void Activate();
};

// The groups of a module (`DM.XnAEM`).
class TXnActionEnableManage {
 public:
  std::vector<TXnActionGroup> Groups;
  // Activates group `index`; nothing for an index outside the groups.
  void Activate(int index);
  // An action going away is cleared from every item that names it.
  void RemoveAction(const TXnAction* action);
};

}  // namespace lumen
