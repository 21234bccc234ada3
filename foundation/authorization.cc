/*
 * Signs a user in through two calls of Activate, with stage_ choosing the half that runs. The
 * login half fills the connection parameters from the profile, tests the connection, finds the
 * user's row and checks the "authent" right; it then keeps the stored password in psw_ and moves
 * to the password stage. The password half compares the entered password with psw_. Progress
 * reaches the caller through OnAction, which gets the status and info_ as they stand at that
 * moment. The connection name has to be set before login and password, because changing it forgets
 * both.
 */
#include "foundation/authorization.h"

#include <algorithm>
#include <exception>

#include "foundation/connect_params.h"
#include "foundation/hex_runtime.h"
#include "foundation/run.h"
#include "foundation/scrambler.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"

namespace lumen {
namespace {

// Every occurrence of `what` removed, ignoring ASCII case.
std::string RemoveIgnoringCase(std::string_view text, std::string_view what) {
  // Positions found in the lowered copy are used to cut the original, so lowering must keep the
  // length. `what` must not be empty, or pos would never advance. For example, "connection_main"
  // without "connection_" gives "main".
  const std::string lower = LowerAscii(text);
  const std::string lower_what = LowerAscii(what);
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = lower.find(lower_what, pos)) != std::string::npos;
       pos = hit + what.size())
    out.append(text.substr(pos, hit - pos));
  out.append(text.substr(pos));
  return out;
}

constexpr const char* kProfilePrefix = "connection_";

std::string ProfileSection(const std::string& name) { return kProfilePrefix + name; }

}  // namespace

// ---- TXnAuthorization -----------------------------------------------------------

TXnAuthorization::TXnAuthorization() = default;

void TXnAuthorization::SetLogin(std::string value) {
  if (value == login_) return;
  login_ = std::move(value);
  login_.empty() ? Add(xnasNotLogin) : Remove(xnasNotLogin);
}

void TXnAuthorization::SetPassword(std::string value) {
  if (value == password_) return;
  password_ = std::move(value);
  password_.empty() ? Add(xnasNotPassword) : Remove(xnasNotPassword);
}

void TXnAuthorization::SetConnectionName(std::string value) {
  if (value == connection_name_) return;
  // Forget also empties connection_name_, so the new name is stored after it. It returns the stage
  // to login as well, which makes the next Activate look the user up again.
  Forget();
  connection_name_ = std::move(value);
}

void TXnAuthorization::SetAvailablePassRetype(int value) {
  // The limit can change only while the status is still the initial one; later calls are ignored
  // without notice. The three setters below follow the same rule.
  if (status_ == kXnInitialStatus) available_pass_retype_ = value;
}

void TXnAuthorization::SetRootKeyConnection(TXnRegistryRootKey value) {
  if (status_ == kXnInitialStatus) root_key_ = value;
}

void TXnAuthorization::SetTabUsers(std::string value) {
  if (status_ == kXnInitialStatus) tab_users_ = std::move(value);
}

void TXnAuthorization::SetTabAdml(std::string value) {
  if (status_ == kXnInitialStatus) tab_admls_ = std::move(value);
}

void TXnAuthorization::SetCurrentContext(int context_id) {
  // An id that is not among the loaded contexts, or a missing adml_, leaves -1.
  current_context_ = -1;
  if (!adml_) return;
  for (const TXnContextItem& c : adml_->Contexts())
    if (c.ContextId == context_id) current_context_ = context_id;
}

void TXnAuthorization::Clear() {
  // Clear leaves stage_ and psw_ alone; Forget resets those. The parameter objects stay in place
  // and only their values are blanked.
  status_ = kXnInitialStatus;
  fio_.clear();
  first_name_.clear();
  middle_name_.clear();
  last_name_.clear();
  login_.clear();
  password_.clear();
  connection_name_.clear();
  info_.clear();
  user_id_ = -1;
  if (connect_params_) {
    TConParams& params = connect_params_->ConParameters();
    for (int i = 0; i < params.Count(); ++i) params.GetItem(i).SetParameter("");
  }
}

void TXnAuthorization::Forget() {
  Clear();
  psw_.clear();
  stage_ = xnastgLogin;
  pass_retype_count_ = 0;
  if (adml_) adml_->Clear();
}

std::string TXnAuthorization::DBTypeNameOf(int db_type) {
  static const char* const kNames[] = {"DB2", "MYSQL", "MSSQL", "INTERBASE", "ORACLE", "INFORMIX"};
  return db_type >= 0 && db_type < 6 ? kNames[db_type] : "";
}

std::string TXnAuthorization::DecHexStr(std::string_view text) const {
  if (!use_hex_) return std::string(text);
  return TXnHexRuntime::HexToString(text);
}

int TXnAuthorization::ReadDBType(const IniDocument& doc, const std::string& name) {
  // A profile without dbType reads as "1", which DBTypeNameOf turns into "MYSQL".
  int db_type = StringToInteger(doc.ReadString(ProfileSection(name), "dbType", "1"), 1);
  db_type_name_ = DBTypeNameOf(db_type);
  info_ = "Database Type: \"" + db_type_name_ + "\"";
  return db_type;
}

int TXnAuthorization::ReadConnectionNames(std::vector<std::string>& names, int& db_type) {
  check_ini_.Activate();
  const IniDocument doc = check_ini_.Open().Load();
  // This may call Forget, which wipes info_, so it has to come before ReadDBType writes the type
  // message there.
  SetConnectionName(doc.ReadString("Application", "DefaultConnection", ""));
  names.clear();
  for (const std::string& section : doc.ReadSections()) {
    // The prefix counts wherever it stands in the section name. A section called just
    // "connection_" leaves an empty name and is dropped.
    if (section.find(kProfilePrefix) == std::string::npos) continue;
    std::string name = RemoveIgnoringCase(section, kProfilePrefix);
    if (!name.empty()) names.push_back(std::move(name));
  }
  db_type = ReadDBType(doc, connection_name_);
  // The result is the default connection's index in `names`, compared without regard to case, or
  // -1 when it is not listed.
  for (size_t i = 0; i < names.size(); ++i)
    if (EqualsIgnoreCase(names[i], connection_name_)) return static_cast<int>(i);
  return -1;
}

int TXnAuthorization::GetDBType(const std::string& connection_name) {
  check_ini_.Activate();
  int db_type = ReadDBType(check_ini_.Open().Load(), connection_name);
  if (OnReadConnectParams) OnReadConnectParams(*this, db_type);
  return db_type;
}

void TXnAuthorization::Report(TXnAuthorizationStage stage) {
  if (OnAction) OnAction(*this, status_, info_, stage);
}

void TXnAuthorization::Fail(TXnAuthorizationStatusItem item, const char* message,
                            TXnAuthorizationStage stage) {
  // The order matters: the handler must see the failed status and its message before Clear resets
  // both. Activate therefore returns the initial status after such a failure, and login, password
  // and connection name must be set again.
  Add(item);
  info_ = message;
  Report(stage);
  Clear();
}

TXnAuthorizationStatus TXnAuthorization::Activate() {
  if (stage_ == xnastgLogin)
    LoginStage();
  else
    PasswordStage();
  // The runner is closed after either stage, whatever the outcome, so anything needed later must
  // already be copied out of the row.
  if (run_) run_->Close();
  return status_;
}

// Profile values are stored scrambled and hex-written; the registry roots of
// other platforms hold nothing here.
void TXnAuthorization::ReadProfileParams() {
  if (root_key_ != xnrrkINIFILE) return;
  check_ini_.Activate();
  const IniDocument doc = check_ini_.Open().Load();
  const std::string section = ProfileSection(connection_name_);
  if (!doc.SectionExists(section)) return;
  int db_type = StringToInteger(doc.ReadString(section, "dbtype", "1"), 1);
  // The event comes before connect_params_ is tested, so parameters that a handler sets up for
  // this database type are the ones filled below.
  if (OnReadConnectParams) OnReadConnectParams(*this, db_type);
  if (!connect_params_) return;
  TConParams& params = connect_params_->ConParameters();
  for (int i = 0; i < params.Count(); ++i) {
    TConParam& p = params.GetItem(i);
    // Hex is decoded first and the result then decrypted; PasswordStage treats psw_ in the same
    // order.
    std::string value = DecHexStr(doc.ReadString(section, p.ParamName(), ""));
    p.SetParameter(scoder_ ? scoder_->Decrypt(value) : value);
  }
}

// A runner without parameters or with a malformed port cannot connect.
bool TXnAuthorization::ConnectionWorks() {
  if (!run_) return false;
  try {
    return run_->TestConnection();
  } catch (const std::exception&) {
    return false;
  }
}

void TXnAuthorization::LoginStage() {
  pass_retype_ = true;
  ReadProfileParams();
  // Passing this test also proves that run_ is set, which LookUpUser relies on.
  if (!ConnectionWorks()) return Fail(xnasNotConnection, "Connection Failed!", xnastgLogin);
  Remove(xnasNotConnection);
  info_ = "Connection Establish!";
  Report(xnastgLogin);
  if (login_.empty()) return Fail(xnasNotLogin, "Login Field is Empty!", xnastgLogin);
  Remove(xnasNotLogin);
  Report(xnastgLogin);
  // Always afresh: the user held from an earlier attempt is not this login.
  LookUpUser();
}

void TXnAuthorization::LookUpUser() {
  pass_retype_count_ = 0;
  user_id_ = -1;
  psw_.clear();
  int rows = 0;
  try {
    rows = run_->SetSelectMode("select * from empl where lg = " + run_->GetEscapeString(login_),
                               true);
  } catch (const std::exception&) {
    // A query that throws counts as no rows and ends in the same "No user in Database!" failure as
    // an unknown login.
    rows = 0;
  }
  if (rows <= 0) return Fail(xnasBadLogin, "No user in Database!", xnastgLogin);
  // A login must match exactly one row; with several there is no telling whose password to
  // compare.
  if (rows > 1) return Fail(xnasUserError, "User Access Error!", xnastgLogin);

  run_->First();
  const int id = run_->AsInteger("id");
  first_name_ = run_->AsString("firstname");
  middle_name_ = run_->AsString("middlename");
  last_name_ = run_->AsString("lastname");
  const std::string psw = run_->AsString("psw");
  // The rights are loaded for this id before Allowed is asked. Without adml_ nobody gets in.
  if (adml_) adml_->GetAdmls(id);
  if (!adml_ || !adml_->Allowed("authent", 0))
    return Fail(xnasAccessDenied, "Access Denied!", xnastgLogin);

  // Set only once access is granted: a user_id_ of 0 or more is what lets PasswordStage go on.
  user_id_ = id;
  psw_ = psw;
  Remove(xnasNotLogin);
  fio_ = TrimBlanksAndControls(first_name_ + " " + middle_name_ + " " + last_name_);
  // With all three names blank, the trimmed text is empty and the login in quotes stands in, such
  // as "guest".
  if (fio_.empty()) fio_ = "\"" + login_ + "\"";
  info_ = "User: " + fio_;
  stage_ = xnastgPassword;
  Report(xnastgPassword);
  if (OnReadContext) OnReadContext(*this, user_id_);
}

void TXnAuthorization::PasswordStage() {
  // No user has been looked up since the last clear: nothing to compare with.
  if ((HasStatus(xnasNotAutorized) && HasStatus(xnasNotLogin)) || user_id_ < 0) return;
  if (password_.empty()) {
    stage_ = xnastgPassword;
    // Unlike a wrong password, an empty one goes through Fail, whose Clear drops user_id_; further
    // calls in this stage then return at the check above.
    return Fail(xnasNotPassword, "Password Field is Empty!", xnastgPassword);
  }
  std::string stored = DecHexStr(psw_);
  if (scoder_) stored = scoder_->Decrypt(stored);
  if (password_ == stored) {
    Remove(xnasNotPassword);
    info_ = "Authentification is Successful!";
    stage_ = xnastgOK;
    Report(xnastgOK);
    return;
  }
  ++pass_retype_count_;
  Add(xnasBadPassword);
  info_ = "Authentification Failed!";
  // With 3 tries available, the first two misses give 1 < 3 and 2 < 3 and keep the flag true; the
  // third gives 3 < 3 and turns it false. The user and psw_ are kept, so the next Activate
  // compares again without a lookup.
  pass_retype_ = pass_retype_count_ < available_pass_retype_;
  Report(xnastgPassword);
}

}  // namespace lumen
