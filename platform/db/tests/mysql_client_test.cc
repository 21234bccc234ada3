/*
 * Exercises MysqlClient, and the MysqlResult it hands out, against a running server. Most tests
 * make a scratch database, turn its endpoint into connect options, connect, and compare what comes
 * back with values worked out beforehand; the closed-port test needs no database. Setup that is
 * not itself under test goes through the fixture's Exec. Counter checks subtract a snapshot taken
 * at their start, because the totals are not reset between tests.
 */
#include "platform/db/mysql_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/db_counters.h"
#include "testing/mariadb_fixture.h"

namespace lumen {
namespace {

// Fields not set here keep their defaults, so a test that needs a timeout or other credentials
// changes its own copy before connecting.
MysqlConnectOptions OptionsFor(const testing::ScratchDatabase& db) {
  MysqlConnectOptions o;
  o.host = db.endpoint().host;
  o.port = db.endpoint().port;
  o.user = db.endpoint().user;
  o.password = db.endpoint().password;
  o.database = db.name();
  return o;
}

// A loopback port with nothing listening on it.
unsigned ClosedPort() {
  // Binding to port 0 (the zeroed address) lets the kernel pick a free port, and getsockname then
  // tells which. The socket never listens and is closed before the number is returned.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  unsigned port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

std::string AllBytes() {
  std::string s;
  // The counter is an int because a char could not reach 256 to end the loop.
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

TEST(MysqlClient, CopiesRowsWithNamesLengthsBlobFlagAndNull) {
  testing::ScratchDatabase db;
  db.Exec("CREATE TABLE t (id INT PRIMARY KEY, Label VARCHAR(20), data BLOB, note TEXT)");
  // The doubled backslash sends the two characters \0 to the server, which turns them into one NUL
  // byte. The statement text itself therefore holds no NUL; that case has its own test below.
  db.Exec("INSERT INTO t VALUES (1, 'one', 'a\\0b', NULL), (2, NULL, '', 'x')");

  MysqlClient c;
  ASSERT_TRUE(c.Connect(OptionsFor(db))) << c.LastError();
  // Starts as false so that the later check proves the call set it.
  bool ok = false;
  std::unique_ptr<MysqlResult> r = c.QueryStored("SELECT id, label, data, note FROM t ORDER BY id", &ok);
  c.Close();  // the rows must outlive the connection
  ASSERT_TRUE(ok);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->RowCount(), 2u);
  ASSERT_EQ(r->FieldCount(), 4u);

  // The lookups differ in case from both the table definition and the select list, so an exact
  // comparison would fail here.
  EXPECT_EQ(r->FieldIndex("LABEL"), 1);
  EXPECT_EQ(r->FieldIndex("Data"), 2);
  EXPECT_EQ(r->FieldIndex("missing"), -1);
  EXPECT_FALSE(r->IsBlob(0));
  EXPECT_FALSE(r->IsBlob(1));
  EXPECT_TRUE(r->IsBlob(2));
  EXPECT_TRUE(r->IsBlob(3));  // TEXT carries the BLOB flag as well
  EXPECT_FALSE(r->IsBlob(9));

  // The length 3 is spelled out because a plain literal would stop at the NUL and compare only
  // "a".
  EXPECT_EQ(r->Value(0, 2), std::string("a\0b", 3));
  EXPECT_EQ(r->Length(0, 2), 3u);
  EXPECT_TRUE(r->IsNull(0, 3));
  EXPECT_EQ(r->Value(0, 3), "");
  EXPECT_TRUE(r->IsNull(1, 1));
  EXPECT_FALSE(r->IsNull(1, 2));  // empty, not NULL
  EXPECT_EQ(r->Value(5, 0), "");
  EXPECT_EQ(r->Value(0, -1), "");

  // Cursor: first row after the query, Next stops on the last row.
  EXPECT_EQ(r->Current(0), "1");
  r->Next();
  EXPECT_EQ(r->Current(0), "2");
  r->Next();
  EXPECT_EQ(r->Current(0), "2");
  r->First();
  EXPECT_EQ(r->Current(0), "1");
  r->Last();
  EXPECT_EQ(r->Current(0), "2");
}

TEST(MysqlClient, QueryUsesTheExplicitLengthAndKeepsAllBytes) {
  testing::ScratchDatabase db;
  db.Exec("CREATE TABLE t (v BLOB)");
  MysqlClient c;
  ASSERT_TRUE(c.Connect(OptionsFor(db)));
  // A hex literal carries every byte; the NUL in the middle of the statement
  // text proves the length is passed, not taken from a terminator.
  std::string hex;
  // The loop variable is unsigned so that the shift gives an index from 0 to 15: byte 0xCF becomes
  // 12 and 15, hence "CF". A signed char would give a negative index for bytes from 0x80 up.
  for (unsigned char ch : AllBytes()) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[ch >> 4];
    hex += kDigits[ch & 15];
  }
  ASSERT_TRUE(c.Query("INSERT INTO t VALUES (0x" + hex + ")"));
  // 28 counts the whole statement: 21 characters up to the bracket, then 7 for ('x, NUL, y').
  ASSERT_TRUE(c.Query(std::string("INSERT INTO t VALUES ('x\0y')", 28)));
  std::unique_ptr<MysqlResult> r = c.QueryStored("SELECT v FROM t");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->RowCount(), 2u);
  EXPECT_EQ(r->Value(0, 0), AllBytes());
  EXPECT_EQ(r->Value(1, 0), std::string("x\0y", 3));
}

TEST(MysqlClient, SessionIsLatin1WithEmptySqlMode) {
  testing::ScratchDatabase db;
  db.Exec("CREATE TABLE t (s VARCHAR(3), n INT)");
  MysqlClient c;
  ASSERT_TRUE(c.Connect(OptionsFor(db)));
  std::unique_ptr<MysqlResult> r =
      c.QueryStored("SELECT @@character_set_client, @@character_set_results, @@sql_mode");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Value(0, 0), "latin1");
  EXPECT_EQ(r->Value(0, 1), "latin1");
  EXPECT_EQ(r->Value(0, 2), "");
  // The statements rely on truncation rather than rejection.
  EXPECT_TRUE(c.Query("INSERT INTO t VALUES ('abcdef', 'x')"));
  // Six characters went into a VARCHAR(3), so the first three remain; a strict SQL mode would have
  // refused the insert.
  EXPECT_EQ(db.Scalar("SELECT s FROM t"), "abc");
  // Single-byte texts pass unchanged (Cyrillic in windows-1251).
  const std::string cyr = "\xCF\xF0\xE8";
  // One byte is one character in latin1, so these three bytes exactly fill the VARCHAR(3) column.
  EXPECT_TRUE(c.Query("UPDATE t SET s = '" + cyr + "'"));
  r = c.QueryStored("SELECT s FROM t");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Value(0, 0), cyr);
}

TEST(MysqlClient, RejectedStatementsAndStatementsWithoutRows) {
  testing::ScratchDatabase db;
  db.Exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, n INT)");
  MysqlClient c;
  ASSERT_TRUE(c.Connect(OptionsFor(db)));

  // Starts as true, the opposite of what the rejected statement must leave behind.
  bool ok = true;
  EXPECT_EQ(c.QueryStored("SELECT * FROM nowhere", &ok), nullptr);
  EXPECT_FALSE(ok);
  EXPECT_NE(c.LastErrno(), 0u);
  EXPECT_NE(c.LastError().find("nowhere"), std::string::npos);

  // A null result alone does not mean failure: an insert has no rows to return, and only the flag
  // tells it from the rejected select above.
  EXPECT_EQ(c.QueryStored("INSERT INTO t (n) VALUES (5), (6)", &ok), nullptr);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(c.LastError().empty());
  EXPECT_EQ(c.AffectedRows(), 2u);
  // For an insert of several rows the server reports the first id it generated, here 1 and not 2.
  EXPECT_EQ(c.InsertId(), 1u);

  // LAST_INSERT_ID with an argument makes that value the reported insert id. Row 2 holds 6, so 6 +
  // 10 gives 16.
  EXPECT_TRUE(c.Query("UPDATE t SET n = LAST_INSERT_ID(n + 10) WHERE id = 2"));
  EXPECT_EQ(c.AffectedRows(), 1u);
  EXPECT_EQ(c.InsertId(), 16u);

  c.Close();
  EXPECT_FALSE(c.Query("SELECT 1"));
  EXPECT_FALSE(c.LastError().empty());
}

TEST(MysqlClient, ClosedPortFailsFastAndIsCountedAsAnAttemptOnly) {
  MysqlConnectOptions o;
  o.host = "127.0.0.1";
  o.port = ClosedPort();
  o.user = "root";
  o.connect_timeout_seconds = 2;
  DbCounters before = ReadDbCounters();
  auto start = std::chrono::steady_clock::now();
  MysqlClient c;
  EXPECT_FALSE(c.Connect(o));
  // One second of slack above the two-second connect timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_FALSE(c.Connected());
  EXPECT_FALSE(c.LastError().empty());
  DbCounters d = ReadDbCounters() - before;
  EXPECT_EQ(d.connect_attempts, 1u);
  EXPECT_EQ(d.connections, 0u);
  EXPECT_EQ(d.statements, 0u);
}

TEST(MysqlClient, CountsConnectionsAndStatements) {
  testing::ScratchDatabase db;
  std::vector<std::string> seen;
  // Each statement is copied into a string of its own, so the checks below do not depend on how
  // long the viewed text lives.
  SetDbStatementObserver([&](std::string_view sql) { seen.emplace_back(sql); });
  DbCounters before = ReadDbCounters();
  for (int i = 0; i < 3; ++i) {
    MysqlClient c;
    ASSERT_TRUE(c.Connect(OptionsFor(db)));
    c.Query("SELECT 1");
    c.QueryStored(std::string("SELECT '\0'", 10));
  }
  DbCounters d = ReadDbCounters() - before;
  // The observer refers to the local vector, so it is removed as soon as counting is done.
  SetDbStatementObserver(nullptr);
  EXPECT_EQ(d.connect_attempts, 3u);
  EXPECT_EQ(d.connections, 3u);
  // Three rounds of two statements; anything Connect sends to set up the session must not be
  // counted.
  EXPECT_EQ(d.statements, 6u);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], "SELECT 1");
  EXPECT_EQ(seen[1], std::string("SELECT '\0'", 10));
}

TEST(MysqlClient, NoticesWhenTheServerHasClosedTheConnection) {
  testing::ScratchDatabase db;
  MysqlClient c;
  EXPECT_FALSE(c.ServerHungUp()) << "no connection: nothing has hung up";
  ASSERT_TRUE(c.Connect(OptionsFor(db))) << c.LastError();
  // The id is fetched over the connection under test, since KILL below has to name exactly that
  // one.
  std::unique_ptr<MysqlResult> id = c.QueryStored("SELECT CONNECTION_ID()");
  ASSERT_TRUE(id && id->RowCount() == 1);
  EXPECT_FALSE(c.ServerHungUp());
  EXPECT_TRUE(c.Query("SELECT 1"));
  EXPECT_FALSE(c.ServerHungUp()) << "a finished statement leaves nothing to read";

  db.Exec("KILL " + id->Value(0, 0));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The close reaches the client some time after KILL returns, so the state is polled every 10 ms,
  // for at most 5 seconds.
  while (!c.ServerHungUp() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(c.ServerHungUp());
  EXPECT_FALSE(c.Query("SELECT 1")) << "the killed connection is of no use";
}

TEST(MysqlClient, PortZeroMeansTheLibrarysDefaultPort) {
  testing::ScratchDatabase db;
  MysqlConnectOptions o = OptionsFor(db);
  if (o.host == "localhost") GTEST_SKIP() << "the socket needs no port";
  const std::string port = std::to_string(o.port);
  o.port = 0;
  ::setenv("MYSQL_TCP_PORT", port.c_str(), 1);
  MysqlClient c;
  // The outcome is kept so that the environment variable can be removed before it is checked.
  const bool connected = c.Connect(o);
  ::unsetenv("MYSQL_TCP_PORT");
  EXPECT_TRUE(connected) << c.LastError();
}

TEST(MysqlClient, WrongPasswordIsAFailedConnect) {
  testing::ScratchDatabase db;
  MysqlConnectOptions o = OptionsFor(db);
  // Neither name nor password comes from the fixture, while host and port stay valid, so it is the
  // login that fails.
  o.user = "nobody_here";
  o.password = "wrong";
  MysqlClient c;
  EXPECT_FALSE(c.Connect(o));
  EXPECT_NE(c.LastErrno(), 0u);
}

TEST(MysqlClient, AStatementGivesUpAfterTheReadTimeout) {
  testing::ScratchDatabase db;
  MysqlConnectOptions o = OptionsFor(db);
  o.read_timeout_seconds = 1;
  MysqlClient c;
  ASSERT_TRUE(c.Connect(o)) << c.LastError();
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(c.Query("SELECT SLEEP(20)"));
  // The bound lies well above the one-second timeout and well below the 20 seconds of the sleep,
  // so passing means the client gave up early.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_NE(c.LastErrno(), 0u);

  // Without a timeout the client waits for the answer.
  o.read_timeout_seconds = 0;
  // The same client connects again with new options. The two-second sleep outlasts the earlier
  // one-second limit, so a timeout left over from the first connection would show.
  ASSERT_TRUE(c.Connect(o)) << c.LastError();
  EXPECT_TRUE(c.Query("SELECT SLEEP(2)"));
}

}  // namespace
}  // namespace lumen
