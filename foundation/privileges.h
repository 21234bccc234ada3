#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

class TXnRun;
class TXnUsed;

// One privilege of the loaded user (a row of `adml`).
struct TXnAdmlItem {
  std::string PrivName;  // caption (adml.label)
  std::string Priv;      // code, such as "authent"
  int PartIndex = 0;     // adml.fkr; 0 for every code the system uses
};

enum TXnPrivilege : uint8_t { xnpWork = 0, xnpRead = 1, xnpWrite = 2, xnpRename = 3 };
// A set of TXnPrivilege: bit n for member n.
using TXnPrivileges = uint8_t;
constexpr TXnPrivileges XnPrivilegeBit(TXnPrivilege p) {
  return static_cast<TXnPrivileges>(1u << p);
}

// One access context (a row of `contexts`) and what the user may do in it.
struct TXnContextItem {
  int ContextId = 0;
  std::string ContextName;
  TXnPrivileges ContextOperation = 0;
};

enum TXnAdminAccess : uint8_t { xnaaNone = 0, xnaaContext = 1, xnaaAll = 2 };

// The privileges of the logged-in editor user (table `adml`) and the access
// contexts (table `contexts`, granted through "usercontx" links in `used`).
//
// Loading acts only while XnRun is set and has connection parameters;
// otherwise it does nothing. Database failures find no rows (the runner's
// rules). XnRun and XnUsed are not owned and must outlive this object or be
// cleared. Loading runs statements on XnRun, so rows a caller was reading on
// that runner are gone afterwards.
class TXnAdml {
 public:
  TXnAdml() = default;
  TXnAdml(const TXnAdml&) = delete;
  TXnAdml& operator=(const TXnAdml&) = delete;

  int UserId() const { return user_id_; }
  // A different value empties Admls and Contexts.
  void SetUserId(int value);
  const std::vector<TXnAdmlItem>& Admls() const { return admls_; }
  const std::vector<TXnContextItem>& Contexts() const { return contexts_; }
  bool UseContext() const { return use_context_; }
  // Switching it off empties Contexts.
  void SetUseContext(bool value);
  TXnAdminAccess AdminAccess() const { return admin_access_; }
  void SetAdminAccess(TXnAdminAccess value) { admin_access_ = value; }
  // Privilege codes that make a user an administrator (with AdminAccess
  // other than xnaaNone).
  std::vector<std::string>& Admins() { return admins_; }
  // Whether the last loading found one of the user's codes among Admins.
  bool IsAdmin() const { return is_admin_; }
  TXnRun* XnRun() const { return run_; }
  void SetXnRun(TXnRun* value) { run_ = value; }
  TXnUsed* XnUsed() const { return used_; }
  void SetXnUsed(TXnUsed* value) { used_ = value; }

  // Sets UserId, empties both lists and loads the user's active privileges
  // (and, with UseContext, the contexts).
  void GetAdmls(int user_id);
  // Loads for the current UserId, adding to what is there.
  void GetAdmls();
  // True with AdminAccess xnaaContext or xnaaAll; otherwise when a loaded
  // privilege has exactly that code (same case) and part index.
  bool Allowed(std::string_view priv, int part_index) const;
  // Sets UserId, loads every context and marks those granted to the user
  // with {xnpWork}, the others with the empty set.
  void GetContexts(int user_id);
  // Loads every context (with UseContext), adding to what is there.
  void GetContexts();
  // Replaces `list` with (name, id) of every context; returns their number.
  int ContextListToStrings(std::vector<std::pair<std::string, int>>& list) const;
  // UserId -1, both lists emptied.
  void Clear();

 private:
  bool IsValid() const;

  int user_id_ = -1;
  std::vector<TXnAdmlItem> admls_;
  std::vector<TXnContextItem> contexts_;
  bool use_context_ = false;
  TXnAdminAccess admin_access_ = xnaaNone;
  std::vector<std::string> admins_;
  bool is_admin_ = false;
  TXnRun* run_ = nullptr;    // not owned
  TXnUsed* used_ = nullptr;  // not owned
};

}  // namespace lumen
