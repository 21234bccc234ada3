/*
 * Loads a user's privilege rows, and optionally the contexts, through one shared SQL runner and
 * answers privilege checks from memory. GetAdmls fills the privilege list and then has the
 * contexts loaded and marked as granted or not. Switching to another user empties both lists, so
 * they must be loaded again before Allowed can find an entry.
 */
#include "foundation/privileges.h"

#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"

namespace lumen {

void TXnAdml::SetUserId(int value) {
  // GetContexts(int) passes through here during GetAdmls; returning early for the same user keeps
  // the privileges just loaded.
  if (value == user_id_) return;
  user_id_ = value;
  admls_.clear();
  contexts_.clear();
}

void TXnAdml::SetUseContext(bool value) {
  use_context_ = value;
  if (!value) contexts_.clear();
}

// The runner needs its connection parameters before it can run anything.
bool TXnAdml::IsValid() const { return run_ && run_->ConnectParams(); }

void TXnAdml::GetAdmls(int user_id) {
  user_id_ = user_id;
  admls_.clear();
  contexts_.clear();
  GetAdmls();
}

void TXnAdml::GetAdmls() {
  if (!IsValid()) return;
  int rows = run_->SetSelectMode(
      "select label,fkr,priv from adml where fke = " + std::to_string(user_id_) +
          " and stat = 'y'",
      true);
  if (rows > 0) {
    run_->First();
    for (int i = 0; i < rows; ++i, run_->Next()) {
      TXnAdmlItem item;
      item.PrivName = TrimBlanksAndControls(run_->AsString("label"));
      item.PartIndex = StringToInteger(run_->AsString("fkr"), 0);
      item.Priv = TrimBlanksAndControls(run_->AsString("priv"));
      if (admin_access_ != xnaaNone && !is_admin_)
        is_admin_ = std::find(admins_.begin(), admins_.end(), item.Priv) != admins_.end();
      admls_.push_back(std::move(item));
    }
    // The context query reuses run_, so it must wait until the privilege rows are read. A user
    // with no rows gets no contexts.
    if (use_context_) GetContexts(user_id_);
  }
  run_->Close();
}

bool TXnAdml::Allowed(std::string_view priv, int part_index) const {
  // These two settings grant every request without consulting the list.
  if (admin_access_ == xnaaContext || admin_access_ == xnaaAll) return true;
  // Both parts must match exactly; stored names were trimmed on loading, so padding in the
  // argument prevents a match.
  for (const TXnAdmlItem& item : admls_)
    if (item.Priv == priv && item.PartIndex == part_index) return true;
  return false;
}

void TXnAdml::GetContexts() {
  if (!IsValid() || !use_context_) return;
  int rows = run_->SetSelectMode("select id,name from contexts", true);
  if (rows > 0) {
    run_->First();
    for (int i = 0; i < rows; ++i, run_->Next())
      contexts_.push_back(TXnContextItem{run_->AsInteger("id"), run_->AsString("name"), 0});
  }
  run_->Close();
}

void TXnAdml::GetContexts(int user_id) {
  SetUserId(user_id);
  GetContexts();
  std::vector<std::string> granted;
  if (used_ && IsValid()) used_->GetUids("usercontx", granted, user_id_);
  for (TXnContextItem& c : contexts_) {
    // Ids are compared as text, so context 7 needs the entry "7". With no used_, nothing is
    // granted and every context gets an empty set.
    bool on = std::find(granted.begin(), granted.end(), std::to_string(c.ContextId)) !=
              granted.end();
    c.ContextOperation = on ? XnPrivilegeBit(xnpWork) : TXnPrivileges{0};
  }
}

int TXnAdml::ContextListToStrings(std::vector<std::pair<std::string, int>>& list) const {
  list.clear();
  for (const TXnContextItem& c : contexts_) list.emplace_back(c.ContextName, c.ContextId);
  return static_cast<int>(list.size());
}

void TXnAdml::Clear() {
  user_id_ = -1;
  admls_.clear();
  contexts_.clear();
}

}  // namespace lumen
