/*
 * Runs the two-stage login against a scratch database and checks what it reports. The fixture
 * wires runner, scrambler, rights and an ini profile into one TXnAuthorization, whose callbacks
 * record the reports, database types and user ids for the tests to compare. A test calls LogIn,
 * which connects through the named profile and looks the user up, then Password, which checks the
 * typed text against that user. The expectations follow what remains between the calls: status
 * bits, stage, retype count and the rights of a user found earlier. The last test uses the rights
 * component alone, without a server.
 */
#include "foundation/authorization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "foundation/connect_params.h"
#include "foundation/hex_runtime.h"
#include "foundation/run.h"
#include "foundation/scrambler.h"
#include "foundation/used_links.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

// One OnAction call, copied when it is made. The status here can differ from the one Activate
// returns, because a refused login is reported first and cleared afterwards.
struct Reported {
  TXnAuthorizationStatus status;
  std::string info;
  TXnAuthorizationStage stage;
};

constexpr TXnAuthorizationStatus Bits(std::initializer_list<TXnAuthorizationStatusItem> items) {
  TXnAuthorizationStatus s = 0;
  for (auto i : items) s |= XnStatusBit(i);
  return s;
}

// The editor's login set up as its data module does: one runner for the
// lookup and the privileges, the cosine scrambler with its default table, a
// MySQL parameter set filled from the chosen ini profile.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadLocalSchema(db_);  // webmaster / webmaster, id 1

    // The scrambler must be ready before the profile is written at the end of SetUp: Stored
    // encrypts with it, and the login decrypts the profile with the same table.
    coder_.SetCoder(xnctCosCode);
    coder_.SetDefaultCryptTable();
    for (const char* name : {"Hostname", "database", "user_name", "password", "port"})
      params_.AddParameter(name, "");
    used_.SetXnRun(&run_);
    adml_.SetXnRun(&run_);
    adml_.SetXnUsed(&used_);
    adml_.SetUseContext(true);

    auth_.CheckIniFile().SetIniFileCatalog(dir_);
    auth_.CheckIniFile().SetIniFileName("lumdesk.ini");
    auth_.SetRootKeyConnection(xnrrkINIFILE);
    auth_.SetXnRun(&run_);
    auth_.SetXnSCoder(&coder_);
    auth_.SetXnAdml(&adml_);
    auth_.OnAction = [this](TXnAuthorization&, TXnAuthorizationStatus s, const std::string& info,
                            TXnAuthorizationStage stage) {
      reports_.push_back({s, info, stage});
    };
    // The runner gets its parameters only here, in the middle of a login, so it cannot connect
    // before a profile has been chosen. The login object and the runner share one set: what the
    // login unscrambles into it is what the runner connects with.
    auth_.OnReadConnectParams = [this](TXnAuthorization& a, int db_type) {
      db_types_.push_back(db_type);
      a.SetConnectParams(&params_);
      run_.SetConnectParams(&params_);
    };
    auth_.OnReadContext = [this](TXnAuthorization&, int uid) { contexts_for_.push_back(uid); };

    WriteProfile("site", db_.name(), testing::SharedServer().port);
  }

  // The form in which both the ini values and the psw column are kept: scrambled, then written as
  // hex digits, so the result holds no quote and can go into SQL as it stands.
  std::string Stored(const std::string& plain) {
    return TXnHexRuntime::StringToHex(coder_.Encrypt(plain));
  }

  // A MySQL profile as the connection window saves it.
  void WriteProfile(const std::string& name, const std::string& database, unsigned port) {
    IniFile ini(dir_ + "/lumdesk.ini");
    const auto& ep = testing::SharedServer();
    std::string section = "connection_" + name;
    ini.WriteString(section, "dbtype", "1");
    ini.WriteString(section, "Hostname", Stored(ep.host));
    ini.WriteString(section, "database", Stored(database));
    ini.WriteString(section, "user_name", Stored(ep.user));
    ini.WriteString(section, "password", Stored(ep.password));
    ini.WriteString(section, "port", Stored(std::to_string(port)));
  }

  // An editor user with a password and privilege rows (code, stat).
  void AddUser(const testing::ScratchDatabase& db, int id, const std::string& login,
               const std::string& password, const std::string& first, const std::string& last,
               std::vector<std::pair<std::string, std::string>> privs = {{"authent", "y"}}) {
    // The middle name is left empty, which is why a full name shows two spaces in a row: Liam, a
    // space, nothing, a space, O'Brien.
    db.Exec("insert into empl (id,lg,psw,firstname,middlename,lastname) values (" +
            std::to_string(id) + ",'" + Escaped(login) + "','" + Stored(password) + "','" +
            Escaped(first) + "','','" + Escaped(last) + "')");
    for (const auto& [code, stat] : privs)
      db.Exec("insert into adml (label,fkr,fke,priv,stat) values ('x',0," + std::to_string(id) +
              ",'" + code + "','" + stat + "')");
  }
  // Doubles each quote for an SQL literal. The search resumes at p + 2, past both quotes: in
  // o'brien the quote is at 1, the text becomes o''brien and the search goes on at 3. Resuming at
  // p + 1 would find the second quote again and never end.
  static std::string Escaped(std::string s) {
    for (size_t p = s.find('\''); p != std::string::npos; p = s.find('\'', p + 2))
      s.insert(p, 1, '\'');
    return s;
  }

  // Runs the login stage for `login` on profile `profile`.
  TXnAuthorizationStatus LogIn(const std::string& login, const std::string& profile = "site") {
    // Naming another profile than the current one resets the login state, so the profile is set
    // before the login name. With the profile unchanged, a password typed earlier survives this
    // call and is checked by the next Activate.
    auth_.SetConnectionName(profile);
    auth_.SetLogin(login);
    auth_.SetStage(xnastgLogin);
    return auth_.Activate();
  }
  TXnAuthorizationStatus Password(const std::string& password) {
    auth_.SetPassword(password);
    return auth_.Activate();
  }

  testing::ScratchDatabase db_;
  testing::ScratchDir scratch_{"lumen-login-"};
  const std::string dir_ = scratch_.path();
  TXnSCoder coder_;
  TConnectParams params_;
  TXnRun run_;
  TXnUsed used_;
  TXnAdml adml_;
  TXnAuthorization auth_;
  std::vector<Reported> reports_;
  std::vector<int> db_types_;
  std::vector<int> contexts_for_;
};

TEST_F(LoginTest, SucceedsThroughBothStagesWithTheExactMessages) {
  db_.Exec("insert into contexts (id,name) values (5,'News'),(6,'Shop')");
  // Grants context 6 to user 1: uid holds the context and did the user. Context 5 exists without a
  // grant.
  db_.Exec("insert into used (id,label,uid,did) values (1,'usercontx',6,1)");

  EXPECT_EQ(auth_.AuthorizationStatus(), 139);
  EXPECT_EQ(LogIn("webmaster"), Bits({xnasNotAutorized, xnasNotPassword}));
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].info, "Connection Establish!");
  EXPECT_EQ(reports_[0].stage, xnastgLogin);
  EXPECT_EQ(reports_[0].status, Bits({xnasNotAutorized, xnasNotPassword}));
  EXPECT_EQ(reports_[1].info, "Connection Establish!");
  EXPECT_EQ(reports_[2].info, "User: Webmaster");
  EXPECT_EQ(reports_[2].stage, xnastgPassword);
  EXPECT_EQ(auth_.Stage(), xnastgPassword);
  EXPECT_EQ(auth_.Fio(), "Webmaster");
  EXPECT_EQ(auth_.UserId(), 1);
  EXPECT_EQ(db_types_, std::vector<int>{1});
  EXPECT_EQ(contexts_for_, std::vector<int>{1});
  // The profile's values were unscrambled into the parameter set.
  EXPECT_EQ(params_.GetParameterForName("database", ""), db_.name());
  EXPECT_EQ(params_.GetParameterForName("port", ""), std::to_string(testing::SharedServer().port));

  // The default user's privileges and the contexts granted to it.
  EXPECT_EQ(adml_.UserId(), 1);
  for (const char* code : {"authent", "adm", "sitepref", "sitecss"})
    EXPECT_TRUE(adml_.Allowed(code, 0)) << code;
  EXPECT_FALSE(adml_.Allowed("ADM", 0)) << "codes compare with their case";
  EXPECT_FALSE(adml_.Allowed("adm", 1));
  EXPECT_FALSE(adml_.Allowed("siteuser", 0));
  // The list holds both contexts, granted or not; the operation mask tells them apart, 0 for News
  // and the work bit for Shop.
  ASSERT_EQ(adml_.Contexts().size(), 2u);
  EXPECT_EQ(adml_.Contexts()[0].ContextName, "News");
  EXPECT_EQ(adml_.Contexts()[0].ContextOperation, 0);
  EXPECT_EQ(adml_.Contexts()[1].ContextOperation, XnPrivilegeBit(xnpWork));
  auth_.SetCurrentContext(6);
  EXPECT_EQ(auth_.CurrentContext(), 6);
  auth_.SetCurrentContext(7);
  EXPECT_EQ(auth_.CurrentContext(), -1);

  // xnasNotAutorized stays set even after the right password. Success shows in the stage xnastgOK,
  // so a caller must test the stage and not wait for the status to become zero.
  EXPECT_EQ(Password("webmaster"), Bits({xnasNotAutorized}));
  EXPECT_EQ(reports_.back().info, "Authentification is Successful!");
  EXPECT_EQ(reports_.back().stage, xnastgOK);
  EXPECT_EQ(auth_.Stage(), xnastgOK);
}

TEST_F(LoginTest, LoginWithAnApostropheIsEscapedAndFound) {
  AddUser(db_, 20, "o'brien", "shamrock", "Liam", "O'Brien");
  AddUser(db_, 21, "x' or '1'='1", "pw", "", "");
  LogIn("o'brien");
  EXPECT_EQ(reports_.back().info, "User: Liam  O'Brien");
  EXPECT_EQ(auth_.UserId(), 20);
  EXPECT_EQ(Password("shamrock"), Bits({xnasNotAutorized}));

  // An injection attempt is just a login; without names it is shown quoted.
  reports_.clear();
  LogIn("x' or '1'='1");
  EXPECT_EQ(reports_.back().info, "User: \"x' or '1'='1\"");
  EXPECT_EQ(auth_.UserId(), 21);
}

TEST_F(LoginTest, RefusedLoginsReportAndClear) {
  AddUser(db_, 30, "twin", "a", "T", "One");
  AddUser(db_, 31, "twin", "b", "T", "Two");
  // Holds adm but has authent set to n: without authent the other rights do not help. The next
  // user has no privilege rows and is refused in the same way.
  AddUser(db_, 32, "sleeper", "zzz", "S", "Leeper", {{"authent", "n"}, {"adm", "y"}});
  AddUser(db_, 33, "nobody", "zzz", "N", "Obody", {});
  struct Case {
    const char* login;
    TXnAuthorizationStatusItem bit;
    const char* message;
  } cases[] = {
      {"twin", xnasUserError, "User Access Error!"},
      {"sleeper", xnasAccessDenied, "Access Denied!"},
      {"nobody", xnasAccessDenied, "Access Denied!"},
      {"stranger", xnasBadLogin, "No user in Database!"},
      {"", xnasNotLogin, "Login Field is Empty!"},
  };
  for (const Case& c : cases) {
    reports_.clear();
    // The reason reaches the caller through OnAction; by the time Activate returns, the status is
    // back at its initial value.
    EXPECT_EQ(LogIn(c.login), kXnInitialStatus) << c.login;
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(reports_.back().info, c.message) << c.login;
    EXPECT_EQ(reports_.back().stage, xnastgLogin) << c.login;
    EXPECT_TRUE(reports_.back().status & XnStatusBit(c.bit)) << c.login;
    EXPECT_EQ(auth_.Stage(), xnastgLogin) << c.login;
    EXPECT_EQ(auth_.UserId(), -1) << c.login;
    EXPECT_EQ(auth_.Login(), "") << c.login;
    EXPECT_EQ(params_.GetParameterForName("database", "?"), "") << "cleared";
    // Nothing to check a password against.
    reports_.clear();
    // Forces the password stage by hand. With no user found, Activate neither compares nor
    // reports, so the password is not accepted and not counted as wrong either.
    auth_.SetStage(xnastgPassword);
    auth_.SetLogin("x");
    EXPECT_EQ(Password("zzz") & XnStatusBit(xnasBadPassword), 0) << c.login;
    EXPECT_TRUE(reports_.empty()) << c.login;
    auth_.Clear();
  }
  EXPECT_TRUE(contexts_for_.empty());
}

TEST_F(LoginTest, ThreeWrongPasswordsUseUpTheRetypes) {
  LogIn("webmaster");
  const int expected_count[] = {1, 2, 3};
  const bool expected_retype[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    // Clearing the field alone keeps the user that was looked up. It is Activate with an empty
    // field that forgets the user, as the next test shows.
    auth_.SetPassword("");  // the dialog empties the field after a failure
    TXnAuthorizationStatus s = Password("Webmaster");
    EXPECT_TRUE(s & XnStatusBit(xnasBadPassword));
    EXPECT_EQ(reports_.back().info, "Authentification Failed!");
    EXPECT_EQ(reports_.back().stage, xnastgPassword);
    EXPECT_EQ(auth_.Stage(), xnastgPassword);
    EXPECT_EQ(auth_.PassRetypeCount(), expected_count[i]);
    EXPECT_EQ(auth_.PassRetype(), expected_retype[i]);
  }
  // The component itself refuses nothing more; the dialog does.
  Password("webmaster");
  EXPECT_EQ(reports_.back().info, "Authentification is Successful!");
}

TEST_F(LoginTest, EmptyPasswordAndDeadConnection) {
  LogIn("webmaster");
  auth_.SetPassword("x");
  auth_.SetPassword("");
  EXPECT_EQ(auth_.Activate(), kXnInitialStatus);
  EXPECT_EQ(reports_.back().info, "Password Field is Empty!");
  EXPECT_EQ(reports_.back().stage, xnastgPassword);
  EXPECT_EQ(auth_.Stage(), xnastgPassword);

  // The same user's password after that clear compares with nothing.
  reports_.clear();
  auth_.SetLogin("webmaster");
  EXPECT_EQ(Password("webmaster") & XnStatusBit(xnasNotPassword), 0);
  EXPECT_TRUE(reports_.empty());

  // A profile on a port where nothing listens.
  WriteProfile("dead", db_.name(), 1);
  reports_.clear();
  // A failed connection keeps its bit in the returned status, unlike a refused login, and the
  // single report shows that no user was announced.
  EXPECT_TRUE(LogIn("webmaster", "dead") & XnStatusBit(xnasNotConnection));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].info, "Connection Failed!");
  EXPECT_EQ(reports_[0].stage, xnastgLogin);
}

// A later login must never be checked against an earlier user's password or
// keep that user's rights.
TEST_F(LoginTest, StaleUserIsNeverReused) {
  AddUser(db_, 40, "eve", "evepass", "Eve", "Dropper", {{"authent", "y"}});

  // Same profile: webmaster fails once, then the dialog goes back to the
  // login page and eve logs in with webmaster's password typed.
  LogIn("webmaster");
  Password("wrong");
  ASSERT_EQ(reports_.back().info, "Authentification Failed!");
  // Typed before the login on purpose: LogIn keeps it, so the Activate below really compares
  // webmaster's password with eve's record.
  auth_.SetPassword("webmaster");
  LogIn("eve");
  EXPECT_EQ(reports_.back().info, "User: Eve  Dropper");
  EXPECT_EQ(auth_.Stage(), xnastgPassword);
  EXPECT_EQ(adml_.UserId(), 40);
  EXPECT_FALSE(adml_.Allowed("adm", 0));
  auth_.Activate();
  EXPECT_EQ(reports_.back().info, "Authentification Failed!");
  // xnasBadPassword from the failed try remains after the success; it is the stage that tells the
  // two apart.
  EXPECT_EQ(Password("evepass"), Bits({xnasNotAutorized, xnasBadPassword}));
  EXPECT_EQ(reports_.back().stage, xnastgOK);

  // Another profile whose webmaster has another password.
  testing::ScratchDatabase other;
  testing::LoadLocalSchema(other, "otherpass");
  WriteProfile("other", other.name(), testing::SharedServer().port);
  LogIn("webmaster", "site");
  Password("wrong");
  // The name change alone has to drop status, stage and rights, before any Activate. Waiting for
  // the next login would leave the first profile's rights in force meanwhile.
  auth_.SetConnectionName("other");
  EXPECT_EQ(auth_.AuthorizationStatus(), kXnInitialStatus);
  EXPECT_EQ(auth_.Stage(), xnastgLogin);
  EXPECT_EQ(adml_.UserId(), -1);
  EXPECT_TRUE(adml_.Admls().empty());
  auth_.SetPassword("webmaster");
  LogIn("webmaster", "other");
  EXPECT_EQ(params_.GetParameterForName("database", ""), other.name());
  EXPECT_EQ(reports_.back().info, "User: Webmaster");
  // The typed password is right for the site profile and wrong for this one, so the failure proves
  // that the record came from the other database.
  auth_.Activate();
  EXPECT_EQ(reports_.back().info, "Authentification Failed!");
  Password("otherpass");
  EXPECT_EQ(reports_.back().info, "Authentification is Successful!");
}

TEST_F(LoginTest, StatusBitsOfTheTypedFieldsAndGuardedSetters) {
  // The retype limit and the user table can be set only while the status is still the initial one.
  // SetLogin moves it, after which both setters are ignored.
  auth_.SetAvailablePassRetype(5);
  EXPECT_EQ(auth_.AvailablePassRetype(), 5);
  auth_.SetLogin("a");
  EXPECT_EQ(auth_.AuthorizationStatus(), Bits({xnasNotAutorized, xnasNotPassword, xnasNotConnection}));
  auth_.SetAvailablePassRetype(7);
  auth_.SetTabUsers("users2");
  EXPECT_EQ(auth_.AvailablePassRetype(), 5) << "ignored once the status moved";
  EXPECT_EQ(auth_.TabUsers(), "EMPL");
  auth_.SetPassword("p");
  EXPECT_FALSE(auth_.HasStatus(xnasNotPassword));
  auth_.SetLogin("");
  EXPECT_TRUE(auth_.HasStatus(xnasNotLogin));
  auth_.SetPassword("");
  EXPECT_EQ(auth_.AuthorizationStatus(), kXnInitialStatus);
}

TEST_F(LoginTest, ReadConnectionNamesListsProfilesInFileOrder) {
  const std::string path = dir_ + "/names.ini";
  IniFile ini(path);
  // The text connection_ is cut out wherever it stands in a section name, so myconnection_x gives
  // myx. A bare connection_ leaves no name and is skipped, and Connection_Upper differs in case
  // and does not match. Key names do ignore case: dbType is read like dbtype.
  ini.Save(IniDocument::Parse(
      "[connection_local]\ndbtype=1\n"
      "[Application]\nDefaultConnection=server\n"
      "[connection_server]\ndbType=3\n"
      "[myconnection_x]\n[connection_]\n[Connection_Upper]\n[other]\n"));
  const char* old = std::getenv(TCheckIniFile::kOverrideVariable);
  // Copied at once, because setenv may invalidate the pointer that getenv returned. Below, old
  // serves only as a null test: a variable that was unset must be removed again, not set to empty.
  std::string saved = old ? old : "";
  ::setenv(TCheckIniFile::kOverrideVariable, path.c_str(), 1);
  TXnAuthorization auth;  // default settings: the editor's ini file
  std::vector<std::string> names = {"stale"};
  int db_type = -5;
  int pos = auth.ReadConnectionNames(names, db_type);
  if (old)
    ::setenv(TCheckIniFile::kOverrideVariable, saved.c_str(), 1);
  else
    ::unsetenv(TCheckIniFile::kOverrideVariable);

  EXPECT_EQ(names, (std::vector<std::string>{"local", "server", "myx"}));
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(db_type, 3);
  EXPECT_EQ(auth.ConnectionName(), "server");
  EXPECT_EQ(auth.InfoString(), "Database Type: \"INTERBASE\"");
}

TEST_F(LoginTest, GetDBTypeAndDecHexStr) {
  IniFile(dir_ + "/lumdesk.ini").WriteString("connection_ms", "dbtype", "2");
  EXPECT_EQ(auth_.GetDBType("ms"), 2);
  EXPECT_EQ(auth_.InfoString(), "Database Type: \"MSSQL\"");
  EXPECT_EQ(db_types_, std::vector<int>{2});
  EXPECT_EQ(auth_.GetDBType("nosuch"), 1);
  EXPECT_EQ(auth_.DBTypeName(), "MYSQL");

  // Hex of odd length decodes to nothing, while a bad digit costs only its own byte: 4A gives J
  // and G1 gives a zero byte. With hex switched off the text comes back unchanged.
  struct Case {
    bool use_hex;
    std::string text;
    std::string expected;
  } cases[] = {
      {true, "4A6f", "Jo"},
      {true, "4A6", ""},
      {true, "", ""},
      {true, "4AG1", std::string("J\0", 2)},
      {false, "4A6", "4A6"},
  };
  for (const Case& c : cases) {
    auth_.SetUseHex(c.use_hex);
    EXPECT_EQ(auth_.DecHexStr(c.text), c.expected) << c.text;
  }
}

TEST(XnAdml, AdminAccessAndGuards) {
  TXnAdml adml;
  adml.GetAdmls(3);  // no runner: nothing happens
  // The user id is taken even when nothing can be loaded, so a set id does not prove that the
  // rights were read.
  EXPECT_EQ(adml.UserId(), 3);
  EXPECT_TRUE(adml.Admls().empty());
  EXPECT_FALSE(adml.Allowed("authent", 0));
  adml.SetAdminAccess(xnaaAll);
  EXPECT_TRUE(adml.Allowed("anything", 9));
  adml.SetAdminAccess(xnaaNone);

  TXnRun run;  // no parameters: still not valid
  adml.SetXnRun(&run);
  adml.GetAdmls(4);
  EXPECT_TRUE(adml.Admls().empty());

  std::vector<std::pair<std::string, int>> list = {{"stale", 1}};
  EXPECT_EQ(adml.ContextListToStrings(list), 0);
  EXPECT_TRUE(list.empty());
  adml.Clear();
  EXPECT_EQ(adml.UserId(), -1);
}

}  // namespace
}  // namespace lumen
