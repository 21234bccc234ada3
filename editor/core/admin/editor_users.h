#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/core/base/editor_numbering.h"

namespace lumen {

class TXnPromptService;
class TXnRun;

// Rights in the order of kXnPrivileges.
using TXnRights = std::array<bool, kXnPrivilegeCount>;

// One editor user (or registered site visitor) with an as-loaded copy of
// what the users window lets the user change.
struct TXnUserListItem {
  int UserId = 0;
  std::string Login, FirstName, MiddleName, LastName, Email, UserData, Status;
  int Vers = 0;
  TXnRights Rights{};
  std::string LoadedFirstName, LoadedMiddleName, LoadedLastName;
  TXnRights LoadedRights{};
  // The privileges could not be read: the user is shown without them and
  // nothing of the user may be saved until the list is read again.
  bool RightsUnread = false;

  bool Right(std::string_view code) const { return Rights[PrivilegeIndex(code)]; }
  void SetLoaded() {
    LoadedFirstName = FirstName;
    LoadedMiddleName = MiddleName;
    LoadedLastName = LastName;
    LoadedRights = Rights;
  }
  // Nothing changed since loading.
  bool GetIsSuch() const {
    return FirstName == LoadedFirstName && MiddleName == LoadedMiddleName && LastName == LoadedLastName &&
           Rights == LoadedRights;
  }
};

class TXnUserList {
 public:
  std::vector<TXnUserListItem> Users;
  TXnRun* XnRun = nullptr;  // not owned

  TXnUserListItem* Find(int user_id);
  // Another user holds "adm".
  bool AdminsExcept(int user_id) const;
  bool UserIsAdmin(int user_id) const;
  // At least two users and some other user holds "adm".
  bool CanDeleteUser(int user_id) const;
  // Largest id of the local `users` table (0 when empty); -1 without a runner.
  int GetLastUserId() const;
  // Inserts the site visitors whose ids are not yet in `users`; existing rows
  // are never updated.
  void SaveToBase() const;
  bool IsValid() const { return XnRun != nullptr; }
};

// Display name of the users list: "J.P. Smith", "J. Smith" or "Smith".
std::string UserDisplayName(const std::string& first, const std::string& middle, const std::string& last);

// The privilege list after the user ticked it for `user_id` (the rules that
// keep the last administrator's "Connection" and "Administrator").
void ApplyPrivilegeTicks(TXnUserList& list, int user_id, TXnRights& ticks);

// Column limits of `empl`.
inline constexpr size_t kEmplNameMax = 60;
inline constexpr size_t kEmplLoginMax = 16;
inline constexpr size_t kEmplPasswordMax = 16;  // 32 hex digits of psw

struct TXnNewUserValidity {
  bool Login = false;
  bool Password = false;
  bool Ok() const { return Login && Password; }
};
// The new-user dialog's check of its three fields; `logins` are the taken ones.
TXnNewUserValidity CheckNewUser(const std::vector<std::string>& logins, const std::string& login,
                                const std::string& password, const std::string& confirm);
// The change-password dialog's OK rule.
bool ChangePasswordOkEnabled(const std::string& stored, const std::string& old_password,
                             const std::string& new_password, const std::string& confirm);

// The database work of the users window and its two dialogs.
class TXnEditorUsers {
 public:
  TXnEditorUsers(TXnRun& run, TXnPromptService& prompt) : run_(run), prompt_(prompt) {}

  // Refresh Users: every `empl` row with its rights (as loaded); returns the
  // administrator count.
  int Load(TXnUserList& list);
  std::vector<std::string> Logins() const;
  // "Save User Detail": names and privileges; false when refused (a message
  // was shown) or not stored.
  bool SaveDetail(const TXnUserListItem& user, bool held_adm_when_shown, int admin_count);
  // The names and all 21 privileges in one statement (rows a privilege
  // lacks are added first, in their stored state); false with a message
  // when nothing was changed.
  bool SavePrivileges(const TXnUserListItem& user, bool held_adm_when_shown, int admin_count);
  // "Delete User" after its questions; false when refused, not confirmed or
  // not deleted (the user is told, and nothing was deleted).
  bool DeleteUser(TXnUserList& list, int user_id);
  // New user OK: the `empl` row and 21 privilege rows, none granted; the new
  // id, or -1 when refused (nothing stored).
  int CreateUser(const std::string& login, const std::string& password);
  // The descrambled stored password ("" when none).
  std::string StoredPassword(int user_id) const;
  // Change password OK: writes, reads back and reports.
  bool ChangePassword(int user_id, const std::string& new_password);

 private:
  TXnRun& run_;
  TXnPromptService& prompt_;
};

}  // namespace lumen
