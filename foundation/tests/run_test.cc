/*
 * Runs the SQL runner against a real MariaDB server and checks its insert, update, delete and
 * select modes, its events and its error reporting. A mode call takes SQL text, connects, sends
 * the statements and leaves an id, a count or a kept result on the runner; deletes are queued
 * until Activate. By default a step opens its own connection, unless a burst keeps one. The tests
 * compare what the runner reports with what the fixture's own handle reads, and use statement and
 * connection counters to see the traffic. Editor and page-server builds differ in several answers.
 */
#include "foundation/run.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/db_counters.h"
#include "testing/mariadb_fixture.h"

namespace lumen {
namespace {

// Collects the text of every statement sent while it lives.
class StatementLog {
 public:
  StatementLog() {
    // The observer holds a pointer to this object, and the text is copied because the view need
    // not outlive the call.
    SetDbStatementObserver([this](std::string_view sql) { statements.emplace_back(sql); });
  }
  // Unhooks before the vector is destroyed. It sets no observer at all instead of restoring an
  // earlier one, so the lifetimes of two logs must not overlap.
  ~StatementLog() { SetDbStatementObserver(nullptr); }
  std::vector<std::string> statements;
};

// Finds a port on which a connection is refused at once. The address keeps port 0, so bind lets
// the system choose a free one, getsockname reads it back, and closing the socket leaves nobody
// listening there.
unsigned ClosedPort() {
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

// The port is separate from the shared server's other values so that a test can aim the same login
// at a closed or silent port.
void FillParams(TConnectParams& p, const std::string& database, unsigned port) {
  const auto& ep = testing::SharedServer();
  // Written with a capital on purpose: parameter names are found without regard to case.
  p.AddParameter("Hostname", ep.host);
  p.AddParameter("database", database);
  p.AddParameter("user_name", ep.user);
  p.AddParameter("password", ep.password);
  p.AddParameter("port", std::to_string(port));
}

// A runner as both programs configure theirs, on a fresh database with a
// `used` table.
class RunTest : public ::testing::Test {
 protected:
  RunTest() {
    FillParams(params_, db_.name(), testing::SharedServer().port);
    Configure(run_);
    db_.Exec("CREATE TABLE used (id INT NOT NULL PRIMARY KEY, label VARCHAR(40), uid INT, did INT, lang CHAR(2))");
  }
  void Configure(TXnRun& r) {
    r.SetConnectParams(&params_);
    r.SetUsePackRequest(false);
    r.SetUpperCaseTableName(false);
  }
  // Counts through the fixture's handle, which leaves the runner's mode, result and last error
  // untouched.
  int Count(const std::string& table) { return std::stoi(db_.Scalar("SELECT COUNT(*) FROM " + table)); }

  testing::ScratchDatabase db_;
  TConnectParams params_;
  TXnRun run_;
};

// The runner replaces "id.nextval" with the id it has looked up before the text is sent.
const char kInsertUsed[] = "insert into used (id,label,uid,did) values (id.nextval,'x',1,2)";

// The new id is the highest stored id plus the increment, with every zero digit then turned into a
// one if null-free is on. After 1099 that means 1100 and then 1111; with it off, 99 gives a plain
// 100.
TEST_F(RunTest, NewIdsTurnZerosIntoOnes) {
  struct Case {
    const char* name;
    int stored_max;  // 0: empty table
    bool null_free;
    int increment;
    int expected;
  } cases[] = {
      {"empty table", 0, true, 1, 1},       {"after 9", 9, true, 1, 11},
      {"after 99", 99, true, 1, 111},       {"after 109", 109, true, 1, 111},
      {"after 1099", 1099, true, 1, 1111},  {"after 2099", 2099, true, 1, 2111},
      {"null free off", 99, false, 1, 100}, {"increment 5", 12, true, 5, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.Exec("DELETE FROM used");
    if (c.stored_max > 0) db_.Exec("INSERT INTO used (id) VALUES (" + std::to_string(c.stored_max) + ")");
    // Both settings stay on the runner, so each row sets them anew.
    run_.SetNullFree(c.null_free);
    run_.SetIncrement(c.increment);
    int id = run_.SetInsertMode("used", "id", kInsertUsed);
    EXPECT_EQ(id, c.expected);
    EXPECT_EQ(run_.NextValue(), c.expected);
    EXPECT_EQ(db_.Scalar("SELECT label FROM used WHERE id = " + std::to_string(c.expected)), "x");
  }
}

TEST_F(RunTest, InsertWithoutMatchingPlaceholderRunsNothingButAnswersAnId) {
  db_.Exec("INSERT INTO used (id) VALUES (20)");
  // The placeholder is case-sensitive: IncField "ID" looks for "ID.nextval".
  EXPECT_EQ(run_.SetInsertMode("used", "ID", kInsertUsed), 21);
  // Only the stored 20 is there. The lookup itself worked, as SQL column names ignore case, so 21
  // was answered although no row took it.
  EXPECT_EQ(Count("used"), 1);
  EXPECT_NE(run_.LastError().find("ID.nextval"), std::string::npos);

  run_.ClearLastError();
  // The 21 is still free and is used for both lines: the first inserts 21, the second 21+1 = 22.
  // With the stored 20 that makes three rows.
  EXPECT_EQ(run_.SetInsertMode("used", "id", std::string(kInsertUsed) + "\ninsert into used (id) values (id.nextval+1)"),
            21);
  EXPECT_EQ(Count("used"), 3);  // every occurrence in every line is replaced
  EXPECT_EQ(db_.Scalar("SELECT MAX(id) FROM used"), "22");
  EXPECT_TRUE(run_.LastError().empty());
}

// An id that could not be looked up is no id: the insert does not run
// under a made-up one (1 would take the place of a stored row or clash with
// it), 0 is answered and the failure says it was the lookup.
TEST_F(RunTest, AFailedIdLookupStopsTheInsert) {
  db_.Exec("INSERT INTO used (id,label) VALUES (20,'kept')");
  run_.ClearLastError();
  // The column does not exist, so the server rejects the lookup before any insert is sent.
  EXPECT_EQ(run_.SetInsertMode("used", "nosuch", "insert into used (id,label) values (nosuch.nextval,'x')"), 0);
  EXPECT_EQ(run_.NextValue(), 0);
  EXPECT_EQ(Count("used"), 1);
  EXPECT_TRUE(run_.LastError().starts_with("new id lookup failed: ")) << run_.LastError();
  EXPECT_NE(run_.LastError().find("nosuch"), std::string::npos) << run_.LastError();
  // The static accessor gives the same text without needing the runner that failed.
  EXPECT_EQ(TXnRun::LastFailure(), run_.LastError());

  // The next insert with a good lookup runs as ever.
  run_.ClearLastError();
  // The failed attempt used up no id, so the next one after 20 is still 21.
  EXPECT_EQ(run_.SetInsertMode("used", "id", kInsertUsed), 21);
  EXPECT_EQ(Count("used"), 2);
  EXPECT_TRUE(run_.LastError().empty()) << run_.LastError();
}

TEST_F(RunTest, AllByteValuesRoundTripThroughEscapedInsertAndSelect) {
  db_.Exec("CREATE TABLE b (id INT, v BLOB)");
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Update mode takes an insert too. It runs the text line by line, so the line feed and carriage
  // return among the 256 bytes must be escaped or they would cut the statement in pieces.
  // GetEscapeString also adds the surrounding quotes.
  run_.SetUpdateMode("insert into b values (1, " + run_.GetEscapeString(all) + ")");
  ASSERT_TRUE(run_.LastError().empty()) << run_.LastError();
  run_.SetSelectMode("select v from b where id = 1");
  ASSERT_EQ(run_.GetReCount(), 1);
  EXPECT_EQ(run_.AsString("v"), all);
  EXPECT_EQ(run_.AsString(0), all);
  ASSERT_NE(run_.Result(), nullptr);
  EXPECT_TRUE(run_.Result()->IsBlob(0));
}

TEST_F(RunTest, LikeFormMatchesPercentAndUnderscoreLiterally) {
  db_.Exec("INSERT INTO used (id, label) VALUES (1, '50%_off'), (2, '50xyoff'), (3, 'a50%_off')");
  // The two flags add an unescaped "%" in front and behind. Wildcards inside the value are
  // escaped, so just the added ones act as wildcards.
  EXPECT_EQ(run_.GetEscapeString("50%_o", false, true), "'50\\%\\_o%'");
  EXPECT_EQ(run_.GetEscapeString("it's", true, true), "'%it\\'s%'");
  // If "%" and "_" still acted as wildcards, '50xyoff' would match as well and the count would be
  // 2.
  EXPECT_EQ(run_.SetSelectMode("select id from used where label like " + run_.GetEscapeString("50%_", false, true), true),
            1);
  EXPECT_EQ(run_.AsInteger("id"), 1);
  EXPECT_EQ(run_.SetSelectMode("select id from used where label like " + run_.GetEscapeString("%_o", true, true), true),
            2);

  // A backslash in the value is a backslash, not the pattern's escape.
  db_.Exec("INSERT INTO used (id, label) VALUES (4, 'C:\\\\dir'), (5, 'C:dir'), (6, 'x\\\\%y'), (7, 'x%y')");
  // Each value has a near twin without the backslash, rows 5 and 7. Matching exactly one row, with
  // the right id, shows that the backslash was compared as a character.
  for (const auto& [value, id] : {std::pair<std::string, int>{"C:\\d", 4}, {"x\\%", 6}}) {
    EXPECT_EQ(run_.SetSelectMode("select id from used where label like " + run_.GetEscapeString(value, false, true),
                                 true),
              1)
        << value;
    EXPECT_EQ(run_.AsInteger("id"), id) << value;
  }
}

TEST(RunEscape, RefusesWithoutConnectionParameters) {
  TXnRun run;
  // Escaping needs SetConnectParams first, even though it sends nothing to the server here.
  EXPECT_THROW(run.GetEscapeString("x"), std::logic_error);
  EXPECT_THROW(run.GetEscapeString("x", true, true), std::logic_error);
}

TEST_F(RunTest, VersionedUpdateAppendsTheNextVersion) {
  db_.Exec("CREATE TABLE rtree (id INT, name VARCHAR(20), vers INT)");
  db_.Exec("INSERT INTO rtree VALUES (5, 'old', 7), (6, 'other', 3)");
  StatementLog log;
  // The runner reads the stored version, adds one and appends the version column and the WHERE
  // clause itself. The text passed in must therefore end within its SET list and carry no WHERE of
  // its own.
  run_.SetUpdateMode("update rtree set name = " + run_.GetEscapeString("new"), "rtree", 5, "id", "vers");
  ASSERT_EQ(log.statements.size(), 2u);
  EXPECT_EQ(log.statements[0], "SELECT vers FROM rtree WHERE id = 5");
  EXPECT_EQ(log.statements[1], "update rtree set name = 'new', vers = 8 WHERE id = 5");
  EXPECT_EQ(db_.Query("SELECT name, vers FROM rtree WHERE id = 5"),
            (std::vector<std::vector<std::string>>{{"new", "8"}}));

  // A missing row: version 0 is appended and nothing changes.
  run_.SetUpdateMode("update rtree set name = 'gone'", "rtree", 99, "id", "vers");
  EXPECT_EQ(log.statements.back(), "update rtree set name = 'gone', vers = 0 WHERE id = 99");
  EXPECT_EQ(db_.Scalar("SELECT COUNT(*) FROM rtree WHERE name = 'gone'"), "0");

  // With the flag false the next version, 3 + 1 = 4, is only answered; with true it is stored too.
  // That is why the second call gives 4 again.
  EXPECT_EQ(run_.IncVersion("rtree", "vers", false, 6, "id"), 4);
  EXPECT_EQ(db_.Scalar("SELECT vers FROM rtree WHERE id = 6"), "3");
  EXPECT_EQ(run_.IncVersion("rtree", "vers", true, 6, "id"), 4);
  EXPECT_EQ(db_.Scalar("SELECT vers FROM rtree WHERE id = 6"), "4");
  // 0 means there is no such row, as a found row gets at least 1 from a stored NULL or 0.
  EXPECT_EQ(run_.IncVersion("rtree", "vers", true, 99, "id"), 0);
}

TEST_F(RunTest, QueuedDeletesRunInBatchesOfFifty) {
  struct Case {
    int pairs;
    // 120 pairs make 50 + 50 + 20. An exact multiple such as 100 must not add an empty third
    // statement.
    std::vector<int> batch_sizes;
  } cases[] = {{120, {50, 50, 20}}, {100, {50, 50}}, {0, {}}, {1, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    db_.Exec("DELETE FROM used");
    // Three rows beyond the queued ids have to survive, which would expose a delete with too wide
    // a condition.
    for (int id = 1; id <= c.pairs + 3; ++id) db_.Exec("INSERT INTO used (id) VALUES (" + std::to_string(id) + ")");
    int after_delete = 0;
    run_.OnAfterDelete = [&](TXnRun&) { ++after_delete; };
    run_.SetDeleteMode();
    for (int id = 1; id <= c.pairs; ++id) EXPECT_EQ(run_.PushItemToDelete("used", "id", id), id);

    StatementLog log;
    // Taken after the rows are stored and queued, so the difference covers Activate alone.
    DbCounters before = ReadDbCounters();
    run_.Activate(true);
    DbCounters d = ReadDbCounters() - before;

    EXPECT_EQ(d.statements, c.batch_sizes.size());
    // Outside a burst every batch connects anew, so connections equal statements.
    EXPECT_EQ(d.connections, c.batch_sizes.size());
    ASSERT_EQ(log.statements.size(), c.batch_sizes.size());
    for (size_t i = 0; i < c.batch_sizes.size(); ++i) {
      const std::string& s = log.statements[i];
      EXPECT_EQ(s.rfind("DELETE FROM used WHERE id = ", 0), 0u) << s;
      size_t ors = 0;
      for (size_t p = s.find(" or "); p != std::string::npos; p = s.find(" or ", p + 1)) ++ors;
      // A batch of n conditions is joined by n - 1 " or ", so 50 conditions show 49 of them.
      EXPECT_EQ(ors + 1, static_cast<size_t>(c.batch_sizes[i]));
    }
    if (c.pairs > 0) {
      // Newest first: the first statement starts with the last pushed id.
      const std::string head = "DELETE FROM used WHERE id = " + std::to_string(c.pairs);
      // Comparing the whole statement, or the head followed by " or ", stops a longer id that
      // merely begins with the same digits from passing.
      EXPECT_TRUE(log.statements[0] == head || log.statements[0].rfind(head + " or ", 0) == 0) << log.statements[0];
    }
    EXPECT_EQ(Count("used"), 3);
    // The event fires once per Activate, not per batch, and also when the queue was empty.
    EXPECT_EQ(after_delete, 1);
  }
}

TEST_F(RunTest, ServerDownIsSilentAndFast) {
  TConnectParams down;
  FillParams(down, db_.name(), ClosedPort());
  TXnRun run;
  Configure(run);
  // Replaces the working parameters that Configure has just set.
  run.SetConnectParams(&down);
  bool event = false;
  // An event here would hand a result to its handler although none was read.
  run.OnSelectResult = [&](TXnRun&, const MysqlResult&, int, bool) { event = true; };

  auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(run.SetSelectMode("select * from used"));
  EXPECT_EQ(run.GetReCount(), 0);
  EXPECT_EQ(run.AsString(0), "");
  EXPECT_FALSE(event);
  EXPECT_FALSE(run.LastError().empty());
  // No new id without the server: 0, and the lookup says why.
  EXPECT_EQ(run.SetInsertMode("used", "id", kInsertUsed), 0);
  EXPECT_EQ(run.NextValue(), 0);
  EXPECT_TRUE(run.LastError().starts_with("new id lookup failed: no connection")) << run.LastError();
  EXPECT_EQ(run.IncVersion("used", "did", true, 1, "id"), 0);
  EXPECT_EQ(run.RecordsCount("select * from used"), 0);
  EXPECT_FALSE(run.TestConnection());
  EXPECT_FALSE(run.ExecSQL("delete from used"));
  // The limit covers all the steps above together, since a refused connection fails without
  // waiting for a timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  // The fixture's runner still connects, so the failures came from the closed port and not from a
  // missing server.
  EXPECT_TRUE(run_.TestConnection());
}

TEST_F(RunTest, BadPortRaisesWithActivatePrefixInsideActivateOnly) {
  // Not a number, empty, and above 65535, the highest port there is.
  for (const char* port : {"abc", "", "70000"}) {
    SCOPED_TRACE(port);
    TConnectParams bad;
    bad.AddParameter("hostname", "127.0.0.1");
    bad.AddParameter("PORT", port);
    TXnRun run;
    run.SetConnectParams(&bad);
    try {
      // Select mode passes through Activate, which turns the error into a runtime_error with its
      // own prefix. RecordsCount below lets the original invalid_argument out. Neither type
      // derives from the other, so each catch proves the exact path.
      run.SetSelectMode("select 1");
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Activate error:", 0), 0u) << e.what();
    }
    try {
      run.RecordsCount("select 1");
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).find("Activate error:"), std::string::npos);
    }
  }
}

TEST_F(RunTest, LineByLineExecutionTrimsAndDropsOneSemicolon) {
  StatementLog log;
  run_.SetUpdateMode(
      "insert into used (id) values (1);\n"
      "  insert into used (id) values (2); \r\n"
      "\n"
      "\t\n"
      "insert into used (id) values (3);;");
  // One closing semicolon is dropped before the blanks are trimmed. The second line ends in a
  // blank, so its semicolon is not last at that point and stays; ";;" loses one of two. Blank
  // lines send nothing.
  EXPECT_EQ(log.statements, (std::vector<std::string>{"insert into used (id) values (1)",
                                                      "insert into used (id) values (2);",
                                                      "insert into used (id) values (3);"}));
  EXPECT_EQ(Count("used"), 3);
  EXPECT_TRUE(run_.SQL().empty());

  // Packed: the whole text is one statement, so two of them are rejected.
  log.statements.clear();
  run_.SetUsePackRequest(true);
  run_.SetUpdateMode("insert into used (id) values (4);\ninsert into used (id) values (5)");
  // One statement was sent and refused as a whole, so neither row 4 nor row 5 is stored.
  EXPECT_EQ(log.statements.size(), 1u);
  EXPECT_EQ(Count("used"), 3);
  EXPECT_FALSE(run_.LastError().empty());
}

TEST_F(RunTest, SelectModesAndReadingTheKeptResult) {
  db_.Exec("INSERT INTO used (id, label, uid, did) VALUES (1, 'a', 12, NULL), (2, '12ab', 0, 5)");
  std::vector<std::string> events;
  run_.OnBeforeSelect = [&](TXnRun&) { events.push_back("before"); };
  run_.OnAfterSelect = [&](TXnRun&) { events.push_back("after"); };
  run_.SetIdent(7);
  run_.OnSelectResult = [&](TXnRun& sender, const MysqlResult& r, int ident, bool success) {
    EXPECT_EQ(&sender, &run_);
    EXPECT_EQ(ident, 7);
    EXPECT_TRUE(success);
    events.push_back("result " + std::to_string(r.RowCount()));
  };

  // The false turns off the returned count, which gives -1; the rows are read and kept all the
  // same.
  EXPECT_EQ(run_.SetSelectMode("select * from used order by id", false), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "result 2", "after"}));
  ASSERT_EQ(run_.GetReCount(), 2);
  EXPECT_EQ(run_.AsString("LABEL"), "a");
  EXPECT_EQ(run_.AsInteger("uid"), 12);
  EXPECT_EQ(run_.AsString("did"), "");  // NULL
  EXPECT_EQ(run_.AsString("nosuch"), "");
  EXPECT_EQ(run_.AsString(99), "");
  run_.Next();
  // "12ab" gives 0, not the leading 12: the value has to be a number as a whole.
  EXPECT_EQ(run_.AsInteger("label"), 0);  // digits then letters
  EXPECT_EQ(run_.AsInteger(0), 2);
  run_.Next();
  EXPECT_EQ(run_.AsInteger(0), 2);  // stays on the last row
  run_.First();
  EXPECT_EQ(run_.AsInteger(0), 1);
  run_.Last();
  EXPECT_EQ(run_.AsInteger(0), 2);
  run_.Close();
  EXPECT_EQ(run_.GetReCount(), 0);
  EXPECT_EQ(run_.Result(), nullptr);
  EXPECT_EQ(run_.AsString(0), "");

  // No rows and RCount off: the empty result is not kept.
  EXPECT_EQ(run_.SetSelectMode("select * from used where id = 0", false), -1);
  EXPECT_EQ(run_.Result(), nullptr);
  // With the count on, 0 rows is an answer of its own and differs from the -1 above.
  EXPECT_EQ(run_.SetSelectMode("select * from used where id = 0", true), 0);

  // An UPDATE through select mode runs and leaves no result.
  events.clear();
  run_.SetSelectMode("update used set uid = 99 where id = 1");
  // No result event comes between the two, because an UPDATE returns no rows.
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(run_.GetReCount(), 0);
  EXPECT_EQ(db_.Scalar("SELECT uid FROM used WHERE id = 1"), "99");

  // A rejected select: no rows, no event, the server's message kept.
  events.clear();
  EXPECT_NO_THROW(run_.SetSelectMode("select * from nowhere"));
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  EXPECT_NE(run_.LastError().find("nowhere"), std::string::npos);

  // Rows stay readable during a delete mode.
  run_.SetSelectMode("select id from used order by id");
  run_.SetDeleteMode();
  EXPECT_EQ(run_.AsInteger(0), 1);
  // The count is 0 in delete mode even though the row before it could still be read.
  EXPECT_EQ(run_.GetReCount(), 0);
}

TEST_F(RunTest, ModesFireTheirEventsAndCloseTheResult) {
  std::vector<std::string> events;
  // Builds a handler that records its label. The event list is captured by reference, so all six
  // handlers write to one list in firing order.
  auto note = [&](const char* what) { return [&events, what](TXnRun&) { events.push_back(what); }; };
  run_.OnBeforeInsert = note("bi");
  run_.OnAfterInsert = note("ai");
  run_.OnBeforeUpdate = note("bu");
  run_.OnAfterUpdate = note("au");
  run_.OnBeforeDelete = note("bd");
  run_.OnAfterDelete = note("ad");
  run_.SetSelectMode("select 1");
  ASSERT_NE(run_.Result(), nullptr);
  run_.SetInsertMode("used", "id", kInsertUsed);
  // Starting an insert drops the rows kept from the select, so values needed later must be read
  // out first.
  EXPECT_EQ(run_.Result(), nullptr);
  run_.SetUpdateMode("update used set uid = 3");
  run_.SetDeleteMode();
  // Inserts and updates have already run when their mode call returns; a delete waits for this
  // call. Its events fire even with nothing queued.
  run_.Activate(true);
  EXPECT_EQ(events, (std::vector<std::string>{"bi", "ai", "bu", "au", "bd", "ad"}));
}

TEST_F(RunTest, ABurstKeepsOneConnectionAndReconnectsAfterAFailure) {
  const DbCounters start = ReadDbCounters();
  {
    TXnRunBurst burst(run_);
    TXnRunBurst nested(run_);  // bursts nest
    // This step alone sends a lookup and an insert, so without a burst these three steps could not
    // share one connection.
    run_.SetInsertMode("used", "id", kInsertUsed);
    run_.SetSelectMode("select id from used");
    EXPECT_EQ(run_.GetReCount(), 1);
    run_.SetUpdateMode("update used set uid = 5");
  }
  EXPECT_EQ((ReadDbCounters() - start).connections, 1u);
  EXPECT_EQ(db_.Scalar("SELECT uid FROM used"), "5");

  // Outside a burst every step connects again.
  const DbCounters outside = ReadDbCounters();
  run_.SetSelectMode("select id from used");
  run_.SetSelectMode("select id from used");
  EXPECT_EQ((ReadDbCounters() - outside).connections, 2u);

  // A rejected statement drops the kept connection; the next step works on a
  // new one.
  TXnRunBurst burst(run_);
  const DbCounters failing = ReadDbCounters();
  run_.SetSelectMode("select nosuchcolumn from used");
  run_.SetSelectMode("select id from used");
  EXPECT_EQ(run_.GetReCount(), 1);
  // One connection for the refused select and one for the step after it. The burst is still
  // active, yet it does not reuse a connection that saw a failure.
  EXPECT_EQ((ReadDbCounters() - failing).connections, 2u);
}

TEST_F(RunTest, AVersionStoredAsNullCountsFromOne) {
  db_.Exec("CREATE TABLE rtree (id INT PRIMARY KEY, name VARCHAR(20), vers INT NULL)");
  db_.Exec("INSERT INTO rtree VALUES (1, 'site', NULL)");
  run_.SetUpdateMode("update rtree set name = 'Site'", "rtree", 1, "id", "vers");
  // A NULL version counts as 0, so the first update stores 1. A missing row is a different case
  // and gets 0.
  EXPECT_EQ(db_.Scalar("SELECT vers FROM rtree"), "1");
  EXPECT_EQ(run_.IncVersion("rtree", "vers", true, 1, "id"), 2);
  EXPECT_EQ(db_.Scalar("SELECT vers FROM rtree"), "2");
}

TEST_F(RunTest, RecordsCountAndManualSelect) {
  db_.Exec("INSERT INTO used (id) VALUES (1), (2), (3)");
  int before_select = 0;
  run_.OnBeforeSelect = [&](TXnRun&) { ++before_select; };
  EXPECT_EQ(run_.RecordsCount("select id from used"), 3);
  // One RecordsCount fires the before event twice, so a handler with side effects must be able to
  // run twice.
  EXPECT_EQ(before_select, 2);
  EXPECT_EQ(run_.GetReCount(), 0);
  EXPECT_TRUE(run_.SQL().empty());
  EXPECT_EQ(run_.Operation(), TXnRunType::xnrtSelect);

  run_.SetSelectMode();
  run_.SQL().push_back("select id from used");
  run_.SQL().push_back("where id > 1");
  // The two lines go out as one select, although packing is off and update mode would send them
  // separately. Ids 2 and 3 remain.
  run_.Activate(false);
  EXPECT_EQ(run_.GetReCount(), 2);

  run_.SetDBType(TXnDBType::xndbtORACLE);
  DbCounters before = ReadDbCounters();
  // For a database type other than MySQL the answer is -1 without trying to connect. An
  // unreachable server gives 0 instead.
  EXPECT_EQ(run_.RecordsCount("select id from used"), -1);
  run_.SetSelectMode("select id from used");
  EXPECT_EQ((ReadDbCounters() - before).connect_attempts, 0u);
  EXPECT_EQ(run_.GetReCount(), 0);
}

TEST_F(RunTest, PageServerBuildHandsRowsToItsEventOnly) {
  TXnRun run(TXnRunBuild::kPageServer);
  Configure(run);
  db_.Exec("INSERT INTO used (id, label) VALUES (1, 'a'), (2, 'b')");
  std::vector<std::string> seen;
  // In this build the rows must be copied out inside the handler, because the runner keeps no
  // result afterwards.
  run.OnSelectResult = [&](TXnRun&, const MysqlResult& r, int, bool) {
    for (size_t i = 0; i < r.RowCount(); ++i) seen.push_back(r.Value(i, 1));
  };
  EXPECT_EQ(run.SetSelectMode("select id, label from used order by id", true), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(run.Result(), nullptr);
  EXPECT_EQ(run.AsString(1), "");
  run.SetSelectMode();
  run.SQL().push_back("select id from used");
  run.Activate(true);  // no effect on the count in this build
  EXPECT_EQ(run.GetReCount(), 2);

  EXPECT_TRUE(run.ExecSQL("update used set uid = 1"));
  // In the page-server build ExecSQL tells whether the statement was accepted; in the editor build
  // it is true as soon as the connection opened.
  EXPECT_FALSE(run.ExecSQL("update nowhere set uid = 1"));
  EXPECT_TRUE(run_.ExecSQL("update nowhere set uid = 1"));  // editor: the connection opened

  // ReadRows hands ownership of the result to the caller, so reading it does not depend on rows
  // kept by the runner.
  std::unique_ptr<MysqlResult> rows = run.ReadRows("select label from used order by id desc");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->Value(0, 0), "b");
}

TEST_F(RunTest, CountersLoseNoConcurrentUpdate) {
  db_.Exec("CREATE TABLE uniquenum (id INT)");
  db_.Exec("INSERT INTO uniquenum VALUES (0)");
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  // Each thread writes just to its own slot, so no lock is needed until the results are merged
  // after the joins.
  std::vector<std::vector<uint64_t>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      TXnRun run(TXnRunBuild::kPageServer);
      run.SetConnectParams(&params_);
      for (int i = 0; i < kEach; ++i) {
        // Adding one and reporting the new value happen in one statement, and the reported id
        // belongs to this session. Another thread can neither slip in between nor change what is
        // read back.
        TXnExecCount c = run.ExecSQLWithCounts("update uniquenum set id = LAST_INSERT_ID(id + 1)");
        if (c.executed && c.affected_rows == 1) got[t].push_back(c.last_insert_id);
      }
    });
  }
  for (auto& th : threads) th.join();
  std::set<uint64_t> all;
  for (const auto& g : got) all.insert(g.begin(), g.end());
  // 100 distinct values with lowest 1 and highest 100 leave no room for a gap or a repeat.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(*all.begin(), 1u);
  EXPECT_EQ(*all.rbegin(), static_cast<uint64_t>(kThreads * kEach));

  TXnExecCount none = run_.ExecSQLWithCounts("update uniquenum set id = id where id < 0");
  EXPECT_TRUE(none.executed);
  // Matching no row still counts as executed, so callers need both fields to tell "nothing
  // changed" from "rejected". The rejected case reports false even in this editor build, unlike
  // ExecSQL.
  EXPECT_EQ(none.affected_rows, 0u);
  EXPECT_FALSE(run_.ExecSQLWithCounts("update nowhere set id = 1").executed);
}

TEST_F(RunTest, ParametersToClient) {
  MysqlConnectOptions o;
  run_.SetParamsToMysqlClient(o);
  EXPECT_EQ(o.host, testing::SharedServer().host);  // "Hostname" found as "hostname"
  EXPECT_EQ(o.database, db_.name());
  EXPECT_EQ(o.port, testing::SharedServer().port);

  EXPECT_EQ(o.read_timeout_seconds, 0u) << "the editor waits for its statements";
  EXPECT_EQ(o.write_timeout_seconds, 0u);

  TConnectParams bare;
  TXnRun run;
  run.SetConnectParams(&bare);
  run.SetParamsToMysqlClient(o);
  // The options still hold the first runner's values, so this also shows that defaults overwrite
  // what was there.
  EXPECT_EQ(o.host, "localhost");
  EXPECT_EQ(o.port, 3306u);
  EXPECT_EQ(o.user, "");
  // Upper-casing is on until it is switched off, which is why the fixture turns it off for its
  // lower-case tables.
  EXPECT_EQ(run.GetUpperCaseTableName("used"), "USED");
  run.SetUpperCaseTableName(false);
  EXPECT_EQ(run.GetUpperCaseTableName("used"), "used");

  // A page request must end even when a statement never gets its answer.
  TXnRun page_server(TXnRunBuild::kPageServer);
  page_server.SetConnectParams(&bare);
  MysqlConnectOptions p;
  page_server.SetParamsToMysqlClient(p);
  EXPECT_EQ(p.read_timeout_seconds, kPageServerStatementTimeoutSeconds);
  EXPECT_EQ(p.write_timeout_seconds, kPageServerStatementTimeoutSeconds);
  EXPECT_GT(kPageServerStatementTimeoutSeconds, 0u);
}

TEST(RunTimeouts, AHangingServerIsGivenUpOnceByRunnersSharingTheLatch) {
  // A server that takes connections and never greets.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The system completes connections into the backlog without an accept call. The client therefore
  // connects and then waits for a greeting that does not come.
  ASSERT_EQ(::listen(fd, 16), 0);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  TConnectParams params;
  FillParams(params, "nowhere", ntohs(addr.sin_port));
  // Shared by both runners: the one that times out sets it, and the other gives up without having
  // tried.
  auto latch = std::make_shared<bool>(false);
  TXnRun first(TXnRunBuild::kPageServer), second(TXnRunBuild::kPageServer);
  for (TXnRun* r : {&first, &second}) {
    r->SetConnectParams(&params);
    r->SetUnreachableLatch(latch);
  }

  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(first.ExecSQL("update t set a = 1"));
  // The lower bound proves that the first step really sat out its timeout; a quick refusal would
  // not exercise the latch.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "the first step waits";
  EXPECT_TRUE(*latch);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(first.ExecSQL("update t set a = 1"));
    EXPECT_EQ(second.ReadRows("select 1"), nullptr);
  }
  // Six more steps fit in a second only if none of them waits for the server again.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "later steps do not";
  EXPECT_FALSE(second.LastError().empty());
  ::close(fd);

  // A refused connection comes at once and leaves the latch alone.
  TConnectParams closed;
  FillParams(closed, "nowhere", ClosedPort());
  auto untouched = std::make_shared<bool>(false);
  TXnRun refused(TXnRunBuild::kPageServer);
  refused.SetConnectParams(&closed);
  refused.SetUnreachableLatch(untouched);
  EXPECT_FALSE(refused.ExecSQL("select 1"));
  // A refusal costs no time, so later steps may go on trying to connect.
  EXPECT_FALSE(*untouched);
}

TEST(RunStatic, SqlTextSplitsLikeAListOfLines) {
  TXnRun run;
  run.SetSQLText("a\r\nb\nc\rd\n");
  // CR LF counts as one break, and a lone CR or LF also ends a line. The break at the very end
  // adds no empty line, while one in the middle does, as the next case shows.
  EXPECT_EQ(run.SQL(), (std::vector<std::string>{"a", "b", "c", "d"}));
  run.SetSQLText("x\n\ny");
  EXPECT_EQ(run.SQL(), (std::vector<std::string>{"x", "", "y"}));
  run.SetSQLText("");
  EXPECT_TRUE(run.SQL().empty());
}

TEST(RunStatic, MysqlStringToStream) {
  std::string stream = "abcdef";
  // Writes the first 2 bytes over position 1 and leaves the rest of the stream in place.
  TXnRun::MysqlStringToStream("XYZ", 2, stream, 1);
  EXPECT_EQ(stream, "aXYdef");
  // Starting at 5 in a stream of 6, the three bytes overwrite one and extend the length to 8.
  TXnRun::MysqlStringToStream("XYZ", 3, stream, 5);
  EXPECT_EQ(stream, "aXYdeXYZ");
  // The start lies 2 past the end, so two zero bytes fill the gap before the data: 8 + 2 + 2 = 12.
  TXnRun::MysqlStringToStream(std::string_view("\0Q", 2), 2, stream, 10);
  EXPECT_EQ(stream, std::string("aXYdeXYZ\0\0\0Q", 12));
  // A size of zero or less writes nothing.
  TXnRun::MysqlStringToStream("XYZ", 0, stream, 0);
  TXnRun::MysqlStringToStream("XYZ", -1, stream, 0);
  EXPECT_EQ(stream.size(), 12u);
  // Asking for more bytes than the source holds throws instead of reading past its end.
  EXPECT_THROW(TXnRun::MysqlStringToStream("XY", 3, stream, 0), std::out_of_range);
}

}  // namespace
}  // namespace lumen
