#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/params_store.h"
#include "foundation/privileges.h"

namespace lumen {

class TConnectParams;
class TXnRun;
class TXnSCoder;
class TXnUsed;

// ---- login ------------------------------------------------------------------

enum TXnAuthorizationStatusItem : uint8_t {
  xnasNotAutorized = 0,
  xnasNotLogin = 1,
  xnasBadLogin = 2,
  xnasNotPassword = 3,
  xnasBadPassword = 4,
  xnasBadUser = 5,
  xnasAccessDenied = 6,
  xnasNotConnection = 7,
  xnasUserError = 8,
};
// A set of TXnAuthorizationStatusItem: bit n for member n.
using TXnAuthorizationStatus = uint16_t;
constexpr TXnAuthorizationStatus XnStatusBit(TXnAuthorizationStatusItem item) {
  return static_cast<TXnAuthorizationStatus>(1u << item);
}
// {xnasNotAutorized, xnasNotLogin, xnasNotPassword, xnasNotConnection} = 139.
constexpr TXnAuthorizationStatus kXnInitialStatus =
    XnStatusBit(xnasNotAutorized) | XnStatusBit(xnasNotLogin) | XnStatusBit(xnasNotPassword) |
    XnStatusBit(xnasNotConnection);

enum TXnAuthorizationStage : uint8_t { xnastgLogin = 0, xnastgPassword = 1, xnastgOK = 2 };

// Where connection profiles are read. Only the ini file exists on this
// platform; the two registry roots find nothing.
enum TXnRegistryRootKey : uint8_t {
  xnrrkLOCALMACHINE = 0,
  xnrrkCURRENTUSER = 1,
  xnrrkINIFILE = 2,
};

// The editor's two-stage login: Activate at the login stage reads the chosen
// profile from the ini file, tests the connection and looks the login up in
// `empl` (with its privileges in XnAdml); Activate at the password stage
// compares the typed password with the user's stored one. Every step is
// reported through OnAction with the status set, a message and the stage;
// nothing raises to the caller.
//
// Every login-stage Activate looks the user up afresh, a password is only
// compared while a looked-up user is held, and choosing another profile
// (ConnectionName) clears the component and XnAdml: a later login can never
// be checked against an earlier user's password or keep that user's rights.
//
// Only a report with stage xnastgOK means that the user has logged in.
// ConnectParams, XnRun, XnSCoder and XnAdml are not owned and must outlive
// this object or be cleared; the owner fills XnRun's and this object's
// ConnectParams in OnReadConnectParams. Single-threaded.
class TXnAuthorization {
 public:
  using TActionEvent =
      std::function<void(TXnAuthorization& sender, TXnAuthorizationStatus status,
                         const std::string& info, TXnAuthorizationStage stage)>;
  using TReadConnectParamsEvent = std::function<void(TXnAuthorization& sender, int db_type)>;
  using TReadContextEvent = std::function<void(TXnAuthorization& sender, int uid)>;

  TXnAuthorization();
  TXnAuthorization(const TXnAuthorization&) = delete;
  TXnAuthorization& operator=(const TXnAuthorization&) = delete;

  const std::string& Login() const { return login_; }
  // A different text removes xnasNotLogin when not empty, adds it when empty.
  void SetLogin(std::string value);
  const std::string& Password() const { return password_; }
  // The same for xnasNotPassword.
  void SetPassword(std::string value);
  const std::string& ConnectionName() const { return connection_name_; }
  // Another profile clears the component (Clear, the held user, the stage
  // back to xnastgLogin) and XnAdml before it takes the name.
  void SetConnectionName(std::string value);

  TConnectParams* ConnectParams() const { return connect_params_; }
  void SetConnectParams(TConnectParams* value) { connect_params_ = value; }
  TXnRun* XnRun() const { return run_; }
  void SetXnRun(TXnRun* value) { run_ = value; }
  TXnSCoder* XnSCoder() const { return scoder_; }
  void SetXnSCoder(TXnSCoder* value) { scoder_ = value; }
  TXnAdml* XnAdml() const { return adml_; }
  void SetXnAdml(TXnAdml* value) { adml_ = value; }

  bool UseHex() const { return use_hex_; }
  void SetUseHex(bool value) { use_hex_ = value; }
  TXnRegistryRootKey RootKeyConnection() const { return root_key_; }
  const std::string& OpenKeyString() const { return open_key_string_; }
  void SetOpenKeyString(std::string value) { open_key_string_ = std::move(value); }
  int AvailablePassRetype() const { return available_pass_retype_; }
  TXnAuthorizationStage Stage() const { return stage_; }
  void SetStage(TXnAuthorizationStage value) { stage_ = value; }
  int CurrentContext() const { return current_context_; }
  // The id when XnAdml holds a context with it, else -1.
  void SetCurrentContext(int context_id);
  // Stored only.
  const std::string& TabUsers() const { return tab_users_; }
  const std::string& TabAdmls() const { return tab_admls_; }
  bool ParamFromRegIni() const { return param_from_reg_ini_; }
  void SetParamFromRegIni(bool value) { param_from_reg_ini_ = value; }

  // These take effect only while the status equals kXnInitialStatus.
  void SetAvailablePassRetype(int value);
  void SetRootKeyConnection(TXnRegistryRootKey value);
  void SetTabUsers(std::string value);
  void SetTabAdml(std::string value);

  TActionEvent OnAction;
  TReadConnectParamsEvent OnReadConnectParams;
  TReadContextEvent OnReadContext;

  TXnAuthorizationStatus AuthorizationStatus() const { return status_; }
  bool HasStatus(TXnAuthorizationStatusItem item) const { return status_ & XnStatusBit(item); }
  // The message of the last step.
  const std::string& InfoString() const { return info_; }
  const std::string& Fio() const { return fio_; }
  bool PassRetype() const { return pass_retype_; }
  int PassRetypeCount() const { return pass_retype_count_; }
  int UserId() const { return user_id_; }
  const std::string& FirstName() const { return first_name_; }
  const std::string& MiddleName() const { return middle_name_; }
  const std::string& LastName() const { return last_name_; }
  // Name of the database kind of the last ReadConnectionNames or GetDBType.
  const std::string& DBTypeName() const { return db_type_name_; }
  // The editor's ini file (default settings, created when missing).
  TCheckIniFile& CheckIniFile() { return check_ini_; }

  // Runs the next step for the current Stage; returns the status set.
  TXnAuthorizationStatus Activate();
  // Status back to the initial set; names, Fio, Login, Password,
  // ConnectionName and InfoString emptied; user id -1; every value of
  // ConnectParams emptied. Stage, PassRetype and PassRetypeCount stay.
  void Clear();
  // Fills `names` with the profiles of the ini file in file order, sets
  // ConnectionName to the default profile and `db_type` to its kind (1 when
  // missing); returns the default's position in `names`, or -1.
  int ReadConnectionNames(std::vector<std::string>& names, int& db_type);
  // The kind of the profile (1 when missing); fires OnReadConnectParams.
  int GetDBType(const std::string& connection_name);
  // With UseHex the bytes of a hex text (empty for an odd length; decoding
  // stops at the first bad pair), else the text itself.
  std::string DecHexStr(std::string_view text) const;
  // "DB2", "MYSQL", "MSSQL", "INTERBASE", "ORACLE", "INFORMIX" for 0..5; ""
  // for any other kind.
  static std::string DBTypeNameOf(int db_type);

 private:
  void Add(TXnAuthorizationStatusItem item) { status_ |= XnStatusBit(item); }
  void Remove(TXnAuthorizationStatusItem item) {
    status_ &= static_cast<TXnAuthorizationStatus>(~XnStatusBit(item));
  }
  void Report(TXnAuthorizationStage stage);
  // Reports `message` at `stage` after adding `item`, then clears.
  void Fail(TXnAuthorizationStatusItem item, const char* message, TXnAuthorizationStage stage);
  void LoginStage();
  void LookUpUser();
  void PasswordStage();
  void ReadProfileParams();
  bool ConnectionWorks();
  // Clear, plus the held user, the stage and XnAdml.
  void Forget();
  // The profile's kind; sets DBTypeName and InfoString.
  int ReadDBType(const IniDocument& doc, const std::string& name);

  std::string login_;
  std::string password_;
  std::string connection_name_;
  TConnectParams* connect_params_ = nullptr;  // not owned
  TXnRun* run_ = nullptr;                     // not owned
  TXnSCoder* scoder_ = nullptr;               // not owned
  TXnAdml* adml_ = nullptr;                   // not owned
  bool use_hex_ = true;
  TXnRegistryRootKey root_key_ = xnrrkLOCALMACHINE;
  std::string open_key_string_;
  int available_pass_retype_ = 3;
  TXnAuthorizationStage stage_ = xnastgLogin;
  int current_context_ = -1;
  std::string tab_users_ = "EMPL";
  std::string tab_admls_ = "ADML";
  bool param_from_reg_ini_ = true;

  TXnAuthorizationStatus status_ = kXnInitialStatus;
  std::string info_;
  std::string fio_;
  bool pass_retype_ = false;
  int pass_retype_count_ = 0;
  int user_id_ = -1;
  std::string first_name_, middle_name_, last_name_;
  std::string psw_;  // stored (hex, scrambled) password of the held user
  std::string db_type_name_;
  TCheckIniFile check_ini_;
};

}  // namespace lumen
