/*
 * Checks the rules for editor accounts and then the storage behind them. The rule tests call plain
 * functions on lists built in memory. The database tests create, change and delete users through
 * TXnEditorUsers and compare the empl and adml rows; where it matters, LogIn proves that the
 * stored account really works. One rule runs through both groups: at least one administrator must
 * remain.
 */
#include "editor/core/admin/editor_users.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "editor/testing/dm_fixture.h"
#include "editor/testing/scripted_prompt.h"
#include "foundation/authorization.h"
#include "foundation/hex_runtime.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "platform/db/db_counters.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;

TEST(EditorUsersRulesTest, NewUserValidity) {
  const std::vector<std::string> taken = {"webmaster"};
  // Login and password are judged separately, so a row can fail one and pass the other. Three
  // characters are too few, and dots and spaces are refused in a login. A taken login is found
  // regardless of case: "WebMaster" clashes with "webmaster".
  struct Case {
    const char* login;
    const char* password;
    const char* confirm;
    bool login_ok, password_ok;
  } cases[] = {
      {"anna", "abcd", "abcd", true, true},
      {"ann", "abcd", "abcd", false, true},
      {"an.a", "abcd", "abcd", false, true},
      {"an a", "abcd", "abcd", false, true},
      {"WebMaster", "abcd", "abcd", false, true},
      {"anna", "abc", "abc", true, false},
      {"anna", "abcd", "abce", true, false},
      {"a234567890123456x", "abcd", "abcd", false, true},  // 17: more than empl.lg holds
      {"anna", "a234567890123456x", "a234567890123456x", true, false},
  };
  for (const Case& c : cases) {
    const TXnNewUserValidity v = CheckNewUser(taken, c.login, c.password, c.confirm);
    EXPECT_EQ(v.Login, c.login_ok) << c.login;
    EXPECT_EQ(v.Password, c.password_ok) << c.password;
    EXPECT_EQ(v.Ok(), c.login_ok && c.password_ok);
  }
  EXPECT_FALSE(ChangePasswordOkEnabled("old", "old", "abcd", "abcd"));  // 4 is too short here
  EXPECT_TRUE(ChangePasswordOkEnabled("old", "old", "abcde", "abcde"));
  // The first two arguments must be equal, including case, and must not be empty, whatever the new
  // password is.
  EXPECT_FALSE(ChangePasswordOkEnabled("", "", "abcde", "abcde"));
  EXPECT_FALSE(ChangePasswordOkEnabled("old", "Old", "abcde", "abcde"));
  EXPECT_EQ(UserDisplayName("John", "Paul", "Smith"), "J.P. Smith");
  EXPECT_EQ(UserDisplayName("John", "", "Smith"), "J. Smith");
  // A middle name gives no initial when the first name is empty.
  EXPECT_EQ(UserDisplayName("", "Paul", "Smith"), "Smith");
}

TEST(EditorUsersRulesTest, LastAdministratorKeepsConnectionAndAdministrator) {
  TXnUserList list;
  TXnUserListItem admin, other;
  admin.UserId = 1;
  admin.Rights[PrivilegeIndex("adm")] = admin.Rights[PrivilegeIndex("authent")] = true;
  other.UserId = 2;
  list.Users = {admin, other};
  EXPECT_FALSE(list.CanDeleteUser(1));
  EXPECT_TRUE(list.CanDeleteUser(2));
  // A copy of the rights, passed to ApplyPrivilegeTicks by itself. The function corrects the copy
  // as well as the list, so a caller can show the ticks that were really kept.
  TXnRights ticks = list.Users[0].Rights;
  ticks[PrivilegeIndex("adm")] = false;
  ticks[PrivilegeIndex("authent")] = false;
  ApplyPrivilegeTicks(list, 1, ticks);
  EXPECT_TRUE(ticks[PrivilegeIndex("adm")]);
  EXPECT_TRUE(ticks[PrivilegeIndex("authent")]);
  EXPECT_TRUE(list.Users[0].Right("adm"));
  TXnUserList single;
  single.Users = {other};
  // A lone user cannot be deleted, even one without the administrator right.
  EXPECT_FALSE(single.CanDeleteUser(2));
}

// The users window's work on a real database, and a login as the new user
// through the login component.
class EditorUsersTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }

  // Logs in through the login component with a profile for this database.
  bool LogIn(const std::string& login, const std::string& password) {
    TXnSCoder coder;
    coder.SetCoder(xnctCosCode);
    coder.SetDefaultCryptTable();
    // Profile values are encrypted and then written as hex. The login component gets the same
    // coder below, so it can turn them back. The database type is stored as plain text.
    auto stored = [&](const std::string& s) { return TXnHexRuntime::StringToHex(coder.Encrypt(s)); };
    const auto& ep = testing::SharedServer();
    {
      // The inner block ends the life of this object before the login component reads the same
      // file.
      IniFile ini(dir_ + "/lumdesk.ini");
      ini.WriteString("connection_site", "dbtype", "1");
      ini.WriteString("connection_site", "Hostname", stored(ep.host));
      ini.WriteString("connection_site", "database", stored(d.db.name()));
      ini.WriteString("connection_site", "user_name", stored(ep.user));
      ini.WriteString("connection_site", "password", stored(ep.password));
      ini.WriteString("connection_site", "port", stored(std::to_string(ep.port)));
    }
    TConnectParams params;
    // The names are registered with empty values; the real ones are to come from the profile.
    for (const char* name : {"Hostname", "database", "user_name", "password", "port"}) params.AddParameter(name, "");
    TXnRun run;
    TXnUsed used;
    TXnAdml adml;
    TXnAuthorization auth;
    used.SetXnRun(&run);
    adml.SetXnRun(&run);
    adml.SetXnUsed(&used);
    auth.CheckIniFile().SetIniFileCatalog(dir_);
    auth.CheckIniFile().SetIniFileName("lumdesk.ini");
    auth.SetRootKeyConnection(xnrrkINIFILE);
    auth.SetXnRun(&run);
    auth.SetXnSCoder(&coder);
    auth.SetXnAdml(&adml);
    // Starts at the login stage, so a login that never reports any progress counts as failed.
    TXnAuthorizationStage last = xnastgLogin;
    auth.OnAction = [&](TXnAuthorization&, TXnAuthorizationStatus, const std::string&, TXnAuthorizationStage s) {
      last = s;
    };
    auth.OnReadConnectParams = [&](TXnAuthorization& a, int) {
      // The component and the runner share one parameter object, so what the component reads from
      // the profile is also what the runner connects with.
      a.SetConnectParams(&params);
      run.SetConnectParams(&params);
    };
    // The name "site" selects the section "connection_site" written above.
    auth.SetConnectionName("site");
    auth.SetLogin(login);
    auth.SetStage(xnastgLogin);
    // The first Activate handles the login name and the second the password. The stage is set just
    // once, so the component has to move on to the password by itself.
    auth.Activate();
    auth.SetPassword(password);
    auth.Activate();
    return last == xnastgOK;
  }

  testing::DmDatabase d;
  testing::ScriptedPrompt prompt;
  testing::ScratchDir scratch_{"lumen-users-"};
  std::string dir_;
};

TEST_F(EditorUsersTest, CreateGrantChangePasswordAndLogIn) {
  TXnEditorUsers users(d.run, prompt);
  const int id = users.CreateUser("anna", "abcd");
  ASSERT_GT(id, 1);
  // A new user gets one row per privilege at once, none of them granted.
  EXPECT_EQ(d.Count("adml", "fke = " + std::to_string(id)), kXnPrivilegeCount);
  EXPECT_EQ(d.Count("adml", "fke = " + std::to_string(id) + " and stat = 'y'"), 0);
  EXPECT_FALSE(LogIn("anna", "abcd"));  // not even "Connection" yet

  TXnUserList list;
  const int admins = users.Load(list);
  EXPECT_EQ(admins, 1);
  TXnUserListItem* u = list.Find(id);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Login, "anna");
  TXnRights ticks = u->Rights;
  ticks[PrivilegeIndex("authent")] = ticks[PrivilegeIndex("sitecss")] = true;
  // Changes the entry that u points to, so the new rights are in *u when it is saved. The list
  // does not grow in between, so the pointer stays valid.
  ApplyPrivilegeTicks(list, id, ticks);
  u->FirstName = "Anna";
  u->LastName = "Berg";
  EXPECT_FALSE(u->GetIsSuch());
  ASSERT_TRUE(users.SaveDetail(*u, false, admins));
  EXPECT_EQ(d.Count("adml", "fke = " + std::to_string(id)), kXnPrivilegeCount);  // updated, not added
  // The two granted rows are authent and sitecss.
  EXPECT_EQ(d.Count("adml", "fke = " + std::to_string(id) + " and stat = 'y'"), 2);
  EXPECT_EQ(d.db.Scalar("select lastname from empl where id = " + std::to_string(id)), "Berg");
  EXPECT_TRUE(LogIn("anna", "abcd"));

  EXPECT_EQ(users.StoredPassword(id), "abcd");
  prompt.Answer(kIdOk);
  EXPECT_TRUE(users.ChangePassword(id, "secret"));
  EXPECT_EQ(prompt.Asked().back().text, "Password Successfully Changed!");
  // The old password has to stop working, or the change would merely have added a second way in.
  EXPECT_FALSE(LogIn("anna", "abcd"));
  EXPECT_TRUE(LogIn("anna", "secret"));
}

TEST_F(EditorUsersTest, TooLongLoginOrPasswordIsRefusedAndStoresNothing) {
  TXnEditorUsers users(d.run, prompt);
  const int before = d.Count("adml");
  // Each pair joins one value of 17 characters with an acceptable one, so each refusal has a
  // single cause.
  for (auto [login, password] : {std::pair{std::string(17, 'l'), std::string("abcd")},
                                 std::pair{std::string("anna"), std::string(17, 'p')}}) {
    prompt.Answer(kIdOk);
    EXPECT_EQ(users.CreateUser(login, password), -1);
  }
  EXPECT_EQ(prompt.Asked().size(), 2u);
  // The one row is the user that was there from the start.
  EXPECT_EQ(d.Count("empl"), 1);
  EXPECT_EQ(d.Count("adml"), before);
  prompt.Answer(kIdOk);
  EXPECT_FALSE(users.ChangePassword(1, std::string(17, 'p')));
  EXPECT_EQ(prompt.Asked().back().text, "Password Not Changed!");
  EXPECT_EQ(users.StoredPassword(1), "webmaster");
}

TEST_F(EditorUsersTest, PrivilegesAreWrittenInOneStatementAndTheLastAdminStays) {
  TXnEditorUsers users(d.run, prompt);
  TXnUserList list;
  const int admins = users.Load(list);
  TXnUserListItem* web = list.Find(1);
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->Right("adm"));
  // The rights are changed directly, without ApplyPrivilegeTicks, so that SavePrivileges itself
  // has to protect the last administrator.
  web->Rights[PrivilegeIndex("adm")] = false;
  web->Rights[PrivilegeIndex("toolmenu")] = true;
  std::vector<std::string> sent;
  // Collects just the statements that mention adml; others would upset the count.
  SetDbStatementObserver([&](std::string_view sql) {
    if (sql.find("adml") != std::string_view::npos) sent.emplace_back(sql);
  });
  prompt.Answer(kIdOk);
  const bool saved = users.SavePrivileges(*web, true, admins);
  // Removed before the assertion, because a failing ASSERT leaves the test and the observer would
  // still refer to the local vector.
  SetDbStatementObserver({});
  ASSERT_TRUE(saved);
  // One read, the rows the user lacked (added as not granted), one write of
  // the names and every privilege.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].rfind("insert into adml", 0), 0u);
  EXPECT_EQ(sent[2].rfind("update empl e, adml a", 0), 0u);
  EXPECT_EQ(prompt.Asked().back().text, "Must be at least one Administrator\r\roperation will not executed!");
  // The refusal covers adm alone: it stays granted, while toolmenu from the same call is stored
  // and the save returns true.
  EXPECT_EQ(d.Count("adml", "fke = 1 and priv = 'adm' and stat = 'y'"), 1);
  EXPECT_EQ(d.Count("adml", "fke = 1 and priv = 'toolmenu' and stat = 'y'"), 1);
  EXPECT_EQ(d.Count("adml", "fke = 1"), kXnPrivilegeCount);

  // A failing write is reported and changes nothing.
  web->Rights[PrivilegeIndex("toolmenu")] = false;
  // With the table renamed, statements on adml fail. It gets its name back before the count below
  // needs it.
  d.db.Exec("RENAME TABLE adml TO adml_gone");
  prompt.Answer(kIdOk);
  EXPECT_FALSE(users.SavePrivileges(*web, false, 2));
  d.db.Exec("RENAME TABLE adml_gone TO adml");
  // The earlier save granted toolmenu, so a remaining 'y' shows that the failed call wrote
  // nothing.
  EXPECT_EQ(d.Count("adml", "fke = 1 and priv = 'toolmenu' and stat = 'y'"), 1);
}

TEST_F(EditorUsersTest, DeleteUserQuestionsAndVisitorsSavedOnce) {
  TXnEditorUsers users(d.run, prompt);
  const int id = users.CreateUser("anna", "abcd");
  TXnUserList list;
  users.Load(list);
  // The refusal is a message to confirm with OK, whereas the permitted deletion further down asks
  // a question that needs Yes.
  prompt.Answer(kIdOk);
  EXPECT_FALSE(users.DeleteUser(list, 1));  // the only administrator
  EXPECT_EQ(prompt.Asked().back().caption, "Can Not delete user!");
  prompt.Answer(kIdYes);
  EXPECT_TRUE(users.DeleteUser(list, id));
  EXPECT_EQ(d.Count("empl", "id = " + std::to_string(id)), 0);
  EXPECT_EQ(d.Count("adml", "fke = " + std::to_string(id)), 0);

  TXnUserList visitors;
  visitors.XnRun = &d.run;
  // An empty users table gives 0.
  EXPECT_EQ(visitors.GetLastUserId(), 0);
  d.db.Exec("insert into users (id,status,login,v) values (6,'y','kept',3)");
  for (int v : {5, 6, 7}) {
    TXnUserListItem u;
    u.UserId = v;
    u.Login = "v" + std::to_string(v);
    u.Status = "n";
    visitors.Users.push_back(u);
  }
  visitors.SaveToBase();
  // Visitors 5, 6 and 7 are saved over an existing row 6. That row is skipped, not overwritten or
  // doubled, which leaves three rows, and 6 keeps the login "kept" instead of "v6".
  EXPECT_EQ(d.Count("users"), 3);
  EXPECT_EQ(d.db.Scalar("select login from users where id = 6"), "kept");
  EXPECT_EQ(visitors.GetLastUserId(), 7);
}

}  // namespace
}  // namespace lumen
