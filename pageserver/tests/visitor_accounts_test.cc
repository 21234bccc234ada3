// Visitor lookups against a real database.
#include "pageserver/visitors/visitor_accounts.h"

#include <gtest/gtest.h>

#include "foundation/run.h"
#include "foundation/strings_list.h"
#include "testing/gate_db.h"
#include "pageserver/request/md5_digest.h"
#include "pageserver/request/page_lists.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// The password column holds the hex MD5 digest, and FindUser is given that digest, not the
// password. "secret" and "Secret" therefore differ completely.
std::string Code(const std::string& password) { return MD5DigestHex(MD5String(password)); }

class VisitorAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_s");
    testing::ConnectParamsTo(params_, db_);
    run_.SetConnectParams(&params_);
    run_.SetUsePackRequest(false);
    run_.SetUpperCaseTableName(false);
    SetUpPageLists(lists_);
    // id, status, login, password, first, middle, last, email, data, code, v, auth
    User(3, "y", "ann", Code("secret"), "Ann", "B", "Lee", "ann@example.com",
         "<city>Oslo</city>\r\n<zip>0150</zip><city>Bergen</city>", "7Y9YCODE", 4, "y");
    User(4, "n", "bob", Code("pw"), "Bob", "", "", "bob@example.com", "", "1Y2YBOB", 1, "y");
    // Two active visitors with the same login and password, for the rule that a lookup with two
    // matches finds nobody.
    User(5, "y", "twin", Code("x"), "", "", "", "t1@example.com", "", "", 1, "y");
    User(6, "y", "twin", Code("x"), "", "", "", "t2@example.com", "", "", 1, "y");
    // Active but not logged in, with a quote in the login. This row tells the modes that ask for
    // the auth column from those that do not.
    User(7, "y", "o'brien", Code("q\\'"), "", "", "", "ob@example.com", "", "", 1, "n");
  }

  void User(int id, const std::string& status, const std::string& login, const std::string& password,
            const std::string& first, const std::string& middle, const std::string& last, const std::string& email,
            const std::string& data, const std::string& code, int v, const std::string& auth) {
    std::string values = std::to_string(id);
    // GetEscapeString gives the value with its quotes, so none are added here. The auth flag is
    // quoted by hand below and must be plain text.
    for (const std::string& s : {status, login, password, first, middle, last, email, data, code}) {
      values += "," + run_.GetEscapeString(s);
    }
    db_.Exec("insert into users_s (id,status,login,password,firstname,middlename,lastname,email,data,uniqcode,v,"
             "auth) values (" + values + "," + std::to_string(v) + ",'" + auth + "')");
  }

  // Each call makes a new object over the shared run and lists. What a lookup writes to the lists
  // stays for the test to read, but what the object itself remembers is gone with it.
  TVisitorAccounts Accounts() { return TVisitorAccounts(run_, lists_, "_s"); }

  testing::ScratchDatabase db_;
  TConnectParams params_;
  TXnRun run_{TXnRunBuild::kPageServer};
  TXnStringsList lists_;
};

// Mode 1 accepts the inactive bob, since it looks only at login and password. Mode 4 needs both
// status and auth to be "y", while mode 6 needs only the status, so o'brien fails in 4 and is
// found in 6. Every miss is -1, an unknown mode included.
TEST_F(VisitorAccountsTest, FindUserInEveryMode) {
  struct Case {
    const char* name;
    std::string value1, value2;
    int mode;
    int64_t id;
  } cases[] = {
      {"login", "ann", "", 0, 3},
      {"unknown login", "nobody", "", 0, -1},
      {"login and password", "ann", Code("secret"), 1, 3},
      {"wrong password", "ann", Code("Secret"), 1, -1},
      {"inactive visitor by password", "bob", Code("pw"), 1, 4},
      {"confirmation code", "7Y9YCODE", "", 2, 3},
      {"e-mail", "bob@example.com", "", 3, 4},
      {"logged in and active", "ann", Code("secret"), 4, 3},
      {"logged in but inactive", "bob", Code("pw"), 4, -1},
      {"active but logged out", "o'brien", Code("q\\'"), 4, -1},
      {"profile", "ann", Code("secret"), 5, 3},
      {"active", "ann", Code("secret"), 6, 3},
      {"not active", "bob", Code("pw"), 6, -1},
      {"quotes and backslashes are values", "o'brien", Code("q\\'"), 6, 7},
      {"login and e-mail", "ann", "ann@example.com", 7, 3},
      {"login and e-mail of an inactive visitor", "bob", "bob@example.com", 7, -1},
      {"two rows are nobody", "twin", Code("x"), 6, -1},
      {"injection stays a value", "ann' or '1'='1", "", 0, -1},
      {"unknown mode", "ann", Code("secret"), 8, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Accounts().FindUser(c.value1, c.value2, c.mode), c.id) << c.name;
  }
}

TEST_F(VisitorAccountsTest, ModeOneRemembersTheVersion) {
  // The object is kept in a variable because the version is stored in it; a second Accounts()
  // would answer -1 again.
  TVisitorAccounts a = Accounts();
  EXPECT_EQ(a.Version(), -1);
  ASSERT_EQ(a.FindUser("ann", Code("secret"), 1), 3);
  EXPECT_EQ(a.Version(), 4);
}

TEST_F(VisitorAccountsTest, ModeFiveFillsTheProfileList) {
  // The old entry must be gone afterwards: the list is replaced, not added to.
  lists_.Add(kProfileList, "stale=1");
  ASSERT_EQ(Accounts().FindUser("ann", Code("secret"), 5), 3);
  // The columns come first, then the tags of the data field in their order. Of the two city values
  // the first, Oslo, is kept, and the line break between tags leaves no entry.
  std::vector<std::string> expected = {"id=3",         "login=ann",  "firstname=Ann", "middlename=B",
                                       "lastname=Lee", "email=ann@example.com", "city=Oslo", "zip=0150"};
  EXPECT_EQ(lists_.StrsItems().GetItem(kProfileList).Strings(), expected);
}

TEST_F(VisitorAccountsTest, StatusChangedByTheEditorEndsTheLogin) {
  ASSERT_EQ(Accounts().FindUser("ann", Code("secret"), 4), 3);
  db_.Exec("update users_s set status = 'n' where id = 3");
  // The same login and password now fail, so the status has to be read again at each lookup.
  EXPECT_EQ(Accounts().FindUser("ann", Code("secret"), 4), -1);
}

TEST_F(VisitorAccountsTest, GroupsOncePerId) {
  db_.Exec("insert into usergroups_s (idf,groupid) values (3,3),(3,5),(4,9)");
  EXPECT_TRUE(Accounts().LoadUserGroups(3));
  EXPECT_EQ(lists_.StrsItems().GetItem(kUserGroups).Strings(), (std::vector<std::string>{"3", "5"}));
  // Visitor 5 has no groups. The result is false and the groups of visitor 3 are cleared, so they
  // cannot pass to the next visitor.
  EXPECT_FALSE(Accounts().LoadUserGroups(5));
  EXPECT_EQ(lists_.Count(kUserGroups), 0);
}

TEST_F(VisitorAccountsTest, UserInfoAndEmail) {
  TVisitorInfo info;
  ASSERT_TRUE(Accounts().GetUserInfo(4, info));
  EXPECT_EQ(info.login, "bob");
  // Bob has auth "y" but status "n", so the active flag follows the status.
  EXPECT_FALSE(info.active);
  EXPECT_EQ(info.first_name, "Bob");
  ASSERT_TRUE(Accounts().GetUserInfo(3, info));
  EXPECT_TRUE(info.active);
  EXPECT_EQ(info.middle_name, "B");
  EXPECT_EQ(info.last_name, "Lee");
  EXPECT_FALSE(Accounts().GetUserInfo(99, info));
  EXPECT_EQ(Accounts().GetUserEmail(4), "bob@example.com");
  EXPECT_EQ(Accounts().GetUserEmail(99), "");
}

TEST_F(VisitorAccountsTest, NoDatabaseIsNobody) {
  TConnectParams closed;
  // Nothing is expected to listen on this port, so connecting fails and the lookups must answer as
  // for an unknown visitor.
  closed.AddParameter("hostname", "127.0.0.1");
  closed.AddParameter("port", "1");
  run_.SetConnectParams(&closed);
  EXPECT_EQ(Accounts().FindUser("ann", "", 0), -1);
  TVisitorInfo info;
  EXPECT_FALSE(Accounts().GetUserInfo(3, info));
  // run_ was given a pointer to the local closed and outlives it, so the fixture's parameters are
  // put back before the test ends.
  run_.SetConnectParams(&params_);
}

}  // namespace
}  // namespace lumen
