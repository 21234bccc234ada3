/*
 * Manages the editor's users: an in-memory list with its rights rules, checks on logins and
 * passwords, and the database reads and writes behind them. TXnEditorUsers::Load fills the list
 * from empl and adml, ApplyPrivilegeTicks adjusts rights in memory, and SaveDetail validates an
 * edit before SavePrivileges writes it. A running theme is that an administrator must remain,
 * which is enforced both on the list and on saving. TXnEditorUsers works through its own run_ and
 * reports by prompt_, while the list's own database methods use the global XnRun and the separate
 * table users.
 */
#include "editor/core/admin/editor_users.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "editor/core/base/prompt_service.h"
#include "foundation/hex_runtime.h"
#include "foundation/run.h"
#include "foundation/schema_scripts.h"
#include "foundation/scrambler.h"
#include "foundation/text_helpers.h"

namespace lumen {

namespace {
// Text that does not start with a number gives 0 rather than an error.
int ToInt(const std::string& s) { return std::atoi(s.c_str()); }
// These two positions index Rights without a range check, so both codes must stay in the privilege
// table.
const int kAdm = PrivilegeIndex("adm");
const int kAuthent = PrivilegeIndex("authent");
}  // namespace

// ---- TXnUserList ------------------------------------------------------------

TXnUserListItem* TXnUserList::Find(int user_id) {
  // The pointer refers to the entry inside Users, so it must not be kept across a Load, which
  // clears the list.
  for (auto& u : Users)
    if (u.UserId == user_id) return &u;
  return nullptr;
}

bool TXnUserList::AdminsExcept(int user_id) const {
  return std::any_of(Users.begin(), Users.end(),
                     [&](const TXnUserListItem& u) { return u.UserId != user_id && u.Rights[kAdm]; });
}

bool TXnUserList::UserIsAdmin(int user_id) const {
  return std::any_of(Users.begin(), Users.end(), [&](const TXnUserListItem& u) { return u.UserId == user_id; });
}

// With user 1 holding adm and user 2 holding nothing, user 2 can go but user 1 can not, because
// nobody else would hold adm. A single remaining user can not go either, whatever its rights.
bool TXnUserList::CanDeleteUser(int user_id) const {
  return Users.size() >= 2 && (!UserIsAdmin(user_id) || AdminsExcept(user_id));
}

int TXnUserList::GetLastUserId() const {
  if (!XnRun) return -1;
  auto rows = XnRun->ReadRows("select Max(id) from users");
  if (!rows || rows->RowCount() == 0) return -1;
  return ToInt(rows->Value(0, 0));
}

// Adds only users whose id is not in the table yet; rows that exist are left as they are, even
// when the list holds newer values. The empty check also protects the dereference of lo and hi
// below.
void TXnUserList::SaveToBase() const {
  if (!XnRun || Users.empty()) return;
  auto [lo, hi] = std::minmax_element(Users.begin(), Users.end(), [](const auto& a, const auto& b) {
    return a.UserId < b.UserId;
  });
  // One query over the whole id range replaces a lookup per user: for ids 3, 5 and 9 it reads all
  // ids from 3 to 9, and extra ones such as 4 do no harm.
  std::set<int> present;
  if (auto rows = XnRun->ReadRows("select id from users where id  >= " + std::to_string(lo->UserId) +
                                  " and id <= " + std::to_string(hi->UserId)))
    for (size_t r = 0; r < rows->RowCount(); ++r) present.insert(ToInt(rows->Value(r, 0)));
  for (const auto& u : Users) {
    if (present.count(u.UserId)) continue;
    auto q = [&](const std::string& v) { return XnRun->GetEscapeString(v); };
    XnRun->ExecSQL("insert into users (id,status,login,firstname,middlename,lastname,email,data,v) values (" +
                   std::to_string(u.UserId) + "," + q(u.Status) + "," + q(u.Login) + "," + q(u.FirstName) + "," +
                   q(u.MiddleName) + "," + q(u.LastName) + "," + q(u.Email) + "," + q(u.UserData) + "," +
                   std::to_string(u.Vers) + ")");
  }
}

// Gives "A.B. Cole" for Ann, Bea, Cole and "A. Cole" without a middle name. Without a first name
// the middle name is ignored too, leaving the last name alone.
std::string UserDisplayName(const std::string& first, const std::string& middle, const std::string& last) {
  if (first.empty()) return last;
  std::string s(1, first[0]);
  if (!middle.empty()) s += "." + std::string(1, middle[0]);
  return s + ". " + last;
}

// The ticks are changed along with the stored rights, so the caller can show what was really
// applied. An unknown user leaves both untouched.
void ApplyPrivilegeTicks(TXnUserList& list, int user_id, TXnRights& ticks) {
  TXnUserListItem* u = list.Find(user_id);
  if (!u) return;
  // This looks at the rights held before the edit, so it must run ahead of the assignment: a user
  // who loses adm in this step still keeps authent.
  if (u->Rights[kAdm]) ticks[kAuthent] = true;
  u->Rights = ticks;
  if (u->Rights[kAdm]) ticks[kAuthent] = u->Rights[kAuthent] = true;
  // The last administrator can not untick adm: if no other user holds it, both adm and authent are
  // switched back on.
  if (!list.CanDeleteUser(user_id)) {
    ticks[kAuthent] = ticks[kAdm] = true;
    u->Rights[kAuthent] = u->Rights[kAdm] = true;
  }
}

namespace {
bool LoginCharsOk(const std::string& login) {
  static const std::string kBad = " :.;/(){}[]'*%@~";
  return login.find_first_of(kBad) == std::string::npos;
}
}  // namespace

// Login and password are judged separately, so the caller can mark each one. Logins that differ
// only in case count as the same, so "Anna" is refused when "anna" exists.
TXnNewUserValidity CheckNewUser(const std::vector<std::string>& logins, const std::string& login,
                                const std::string& password, const std::string& confirm) {
  const bool taken =
      std::any_of(logins.begin(), logins.end(), [&](const std::string& l) { return EqualsIgnoreCase(l, login); });
  TXnNewUserValidity v;
  v.Login = !taken && login.size() >= 4 && login.size() <= kEmplLoginMax && LoginCharsOk(login);
  v.Password = password.size() >= 4 && password.size() <= kEmplPasswordMax && confirm == password;
  return v;
}

// An empty stored password, which is also what StoredPassword returns when it finds no row, keeps
// the change disabled. The new password needs 5 characters here, although CheckNewUser accepts 4.
bool ChangePasswordOkEnabled(const std::string& stored, const std::string& old_password,
                             const std::string& new_password, const std::string& confirm) {
  return !stored.empty() && old_password == stored && new_password.size() >= 5 &&
         new_password.size() <= kEmplPasswordMax && confirm == new_password;
}

// ---- TXnEditorUsers ---------------------------------------------------------

int TXnEditorUsers::Load(TXnUserList& list) {
  // The count comes from the privilege rows and not from the list, so it is returned even when the
  // users themselves can not be read.
  int admins = 0;
  if (auto rows = run_.ReadRows("select id from adml where priv = 'adm' and stat = 'y'"))
    admins = static_cast<int>(rows->RowCount());
  // Cleared before the read: if that fails, the caller gets an empty list instead of stale users.
  list.Users.clear();
  auto rows = run_.ReadRows("select id, firstname, middlename, lastname, lg from empl");
  if (!rows) return admins;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    TXnUserListItem u;
    u.UserId = ToInt(rows->Value(r, 0));
    u.FirstName = rows->Value(r, 1);
    u.MiddleName = rows->Value(r, 2);
    u.LastName = rows->Value(r, 3);
    u.Login = rows->Value(r, 4);
    // A failed read may still hand back an empty result: the failure count
    // tells it from a user without rights.
    const uint64_t failures = TXnRun::FailureCount();
    auto p = run_.ReadRows("select priv,stat from adml where fke = " + std::to_string(u.UserId));
    if (p && TXnRun::FailureCount() == failures) {
      for (size_t i = 0; i < p->RowCount(); ++i) {
        // A code the program does not know gives a negative index and is skipped. A privilege
        // without a row simply stays off.
        const int k = PrivilegeIndex(p->Value(i, 0));
        if (k >= 0 && p->Value(i, 1) == "y") u.Rights[k] = true;
      }
    } else {
      u.RightsUnread = true;
    }
    u.SetLoaded();
    list.Users.push_back(std::move(u));
  }
  return admins;
}

// A failed read gives an empty result, just as a table without users does.
std::vector<std::string> TXnEditorUsers::Logins() const {
  std::vector<std::string> out;
  if (auto rows = run_.ReadRows("select lg from empl"))
    for (size_t r = 0; r < rows->RowCount(); ++r) out.push_back(rows->Value(r, 0));
  return out;
}

// Runs all checks before the first write, so a refusal leaves the database as it was. The caller
// passes whether the user held adm when the form was filled and how many administrators there are,
// since the edited rights no longer tell either.
bool TXnEditorUsers::SaveDetail(const TXnUserListItem& u, bool held_adm_when_shown, int admin_count) {
  if (u.RightsUnread) {
    // Saving would write every right as it shows: none.
    prompt_.MessageBox("The privileges could not be read: nothing was saved!", std::string(CAPTWARNING),
                       kMbOk | kMbIconWarning);
    return false;
  }
  for (const std::string* s : {&u.FirstName, &u.MiddleName, &u.LastName}) {
    if (s->size() > kEmplNameMax) {
      prompt_.MessageBox("A name is longer than " + std::to_string(kEmplNameMax) + " characters!",
                         std::string(CAPTWARNING), kMbOk | kMbIconWarning);
      return false;
    }
    // The name columns are fixed-width: blanks at the end would not be
    // read back.
    if (!s->empty() && s->back() == ' ') {
      prompt_.MessageBox("A name can not end with a blank!", std::string(CAPTWARNING),
                         kMbOk | kMbIconWarning);
      return false;
    }
  }
  return SavePrivileges(u, held_adm_when_shown, admin_count);
}

namespace {
// A write of the users window that did not happen: the window keeps the
// edit for another try.
void TellNotSaved(TXnPromptService& prompt, const std::string& what) {
  prompt.MessageBox(what + "\n" + TXnRun::LastFailure() + "\nNothing was changed.", "Error",
                    kMbOk | kMbIconStop);
}
}  // namespace

// Writes names and privileges in three steps: find which privilege rows exist, add the absent ones
// as not granted, then update everything at once. It returns true only when that last statement
// was executed.
bool TXnEditorUsers::SavePrivileges(const TXnUserListItem& u, bool held_adm_when_shown, int admin_count) {
  const std::string fke = std::to_string(u.UserId);
  const uint64_t failures = TXnRun::FailureCount();
  auto rows = run_.ReadRows("select id,priv from adml where fke = " + fke);
  // A failed read must stop here: taken as an empty result, it would make every privilege look
  // absent, and rows that already exist would be inserted again.
  if (!rows || TXnRun::FailureCount() != failures) {
    TellNotSaved(prompt_, "The privileges could not be read:");
    return false;
  }
  std::array<bool, kXnPrivilegeCount> present{};
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    const int k = PrivilegeIndex(rows->Value(r, 1));
    if (k >= 0) present[k] = true;
  }
  TXnRights rights = u.Rights;
  // A count of 1 means this user was the only administrator. Only adm is put back, in the local
  // copy: the caller's u keeps its edited rights, and the names and other privileges are still
  // saved.
  if (!rights[kAdm] && held_adm_when_shown && admin_count < 2) {
    prompt_.MessageBox("Must be at least one Administrator\r\roperation will not executed!",
                       std::string(CAPTWARNING), kMbOk | kMbIconWarning);
    rights[kAdm] = true;
  }
  // The tables keep no transactions. A privilege without a row first gets
  // one in its stored state (no row reads as not granted), which changes
  // nothing a reader sees; then one statement writes the names and every
  // privilege together, so a reader finds the user as stored or as saved.
  std::string missing;
  for (int k = 0; k < kXnPrivilegeCount; ++k)
    if (!present[k])
      missing += (missing.empty() ? "(" : ",(") + run_.GetEscapeString(kXnPrivileges[k].Label) +
                 "," + fke + "," + run_.GetEscapeString(kXnPrivileges[k].Code) + ",'n')";
  if (!missing.empty() &&
      !run_.ExecSQLWithCounts("insert into adml (label,fke,priv,stat) values " + missing)
           .executed) {
    TellNotSaved(prompt_, "The user could not be saved:");
    return false;
  }
  // granted_codes decides which rows become 'y'; all_codes limits the update to known privileges,
  // so rows with other codes keep their state.
  std::string granted_codes, all_codes;
  for (int k = 0; k < kXnPrivilegeCount; ++k) {
    const std::string code = run_.GetEscapeString(kXnPrivileges[k].Code);
    all_codes += (all_codes.empty() ? "" : ",") + code;
    if (rights[k]) granted_codes += (granted_codes.empty() ? "" : ",") + code;
  }
  auto q = [&](const std::string& v) { return run_.GetEscapeString(v); };
  // SQL does not accept an empty "in ()", so a user without any right gets the plain constant 'n'.
  const std::string stat =
      granted_codes.empty() ? std::string("'n'") : "if(a.priv in (" + granted_codes + "),'y','n')";
  // The update joins both tables, so without a matching adml row not even the names would be
  // written. The rows added above make sure there is one.
  const bool ok =
      run_.ExecSQLWithCounts("update empl e, adml a set e.firstname = " + q(u.FirstName) +
                             ", e.middlename = " + q(u.MiddleName) + ", e.lastname = " +
                             q(u.LastName) + ", a.stat = " + stat + " where e.id = " + fke +
                             " and a.fke = " + fke + " and a.priv in (" + all_codes + ")")
          .executed;
  if (!ok) TellNotSaved(prompt_, "The user could not be saved:");
  return ok;
}

// The list is only consulted, not changed: after true it still holds the deleted user until the
// caller removes it or loads again.
bool TXnEditorUsers::DeleteUser(TXnUserList& list, int user_id) {
  if (user_id < 0) {
    prompt_.MessageBox("If you want to delete user, choose him!", std::string(CAPTWARNING), kMbOk | kMbIconWarning);
    return false;
  }
  // Checked before the question, so nobody is asked to confirm a deletion that would be refused
  // anyway.
  if (!list.CanDeleteUser(user_id)) {
    prompt_.MessageBox("Can not delete last Administrator or last User", "Can Not delete user!",
                       kMbOk | kMbIconStop);
    return false;
  }
  if (prompt_.MessageBox("You really want to delete user", std::string(CAPTQUESTION),
                         kMbYesNo | kMbIconQuestion) != kIdYes)
    return false;
  // The user goes in one statement with its rights and the contexts they
  // are limited to: the tables keep no transactions, and rights left
  // without their user would be a half delete.
  const std::string id = std::to_string(user_id);
  // The left joins let a user without privilege rows or contexts be deleted too. The label test
  // belongs in the join condition; in the where clause it would drop users who have no context,
  // and they would stay.
  if (!run_.ExecSQLWithCounts("delete e, a, c from empl e left join adml a on a.fke = e.id left join used c on "
                              "c.label = 'usercontx' and c.did = e.id where e.id = " + id)
           .executed) {
    TellNotSaved(prompt_, "The user could not be deleted:");
    return false;
  }
  return true;
}

// Returns the new id, or -1 when the login or password is too long or the insert failed. The new
// user starts with every privilege stored as 'n'.
int TXnEditorUsers::CreateUser(const std::string& login, const std::string& password) {
  if (login.size() > kEmplLoginMax || password.size() > kEmplPasswordMax) {
    prompt_.MessageBox("Login and password may hold at most 16 characters!", std::string(CAPTWARNING),
                       kMbOk | kMbIconWarning);
    return -1;
  }
  // The result is judged by LastError, so an error left from an earlier statement would make a
  // good insert look failed.
  run_.ClearLastError();
  const int id = run_.SetInsertMode("empl", "id",
                                    "insert into empl (id,lg,psw) values (id.nextval," + run_.GetEscapeString(login) +
                                        "," + run_.GetEscapeString(ScrambledEditorPassword(password)) + ")");
  if (!run_.LastError().empty() || id <= 0) return -1;  // no row: no privilege rows either
  const std::string fke = std::to_string(id);
  // Privilege rows left under this id would otherwise hand their rights to the new user or stand
  // beside the new rows as duplicates.
  run_.ExecSQL("delete from adml where fke = " + fke);
  std::string values;
  for (const auto& p : kXnPrivileges)
    values += (values.empty() ? "(" : ",(") + run_.GetEscapeString(p.Label) + "," + fke + "," +
              run_.GetEscapeString(p.Code) + ",'n')";
  // The id is returned whatever becomes of this insert; a privilege without a row reads as not
  // granted, and SavePrivileges adds it later.
  run_.ExecSQL("insert into adml (label, fke, priv, stat) values " + values);
  return id;
}

// Undoes the stored form, hex first and then the scrambling. The coder settings must match those
// of ScrambledEditorPassword, or ChangePassword would never find its new password again.
std::string TXnEditorUsers::StoredPassword(int user_id) const {
  auto rows = run_.ReadRows("select psw from empl where id = " + std::to_string(user_id));
  if (!rows || rows->RowCount() == 0 || rows->Value(0, 0).empty()) return {};
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  coder.SetDefaultCryptTable();
  return coder.Decrypt(TXnHexRuntime::HexToString(rows->Value(0, 0)));
}

bool TXnEditorUsers::ChangePassword(int user_id, const std::string& new_password) {
  if (new_password.size() <= kEmplPasswordMax)
    run_.ExecSQL("update empl set psw = " + run_.GetEscapeString(ScrambledEditorPassword(new_password)) +
                 " where id = " + std::to_string(user_id));
  // Success is proved by reading the password back, not by the update's own result. An empty text
  // can not serve as proof, because StoredPassword also returns one when the user has no row.
  const bool ok = !new_password.empty() && StoredPassword(user_id) == new_password;
  if (ok)
    prompt_.MessageBox("Password Successfully Changed!", std::string(CAPTINFORMATION), kMbOk | kMbIconInformation);
  else
    prompt_.MessageBox("Password Not Changed!", std::string(CAPTWARNING), kMbOk | kMbIconWarning);
  return ok;
}

}  // namespace lumen
