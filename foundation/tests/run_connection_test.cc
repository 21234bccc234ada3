// The page server's runners sharing one connection per request.
#include "foundation/run_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "foundation/run.h"
#include "platform/db/db_counters.h"
#include "testing/mariadb_fixture.h"

namespace lumen {
namespace {

// Two page-server runners configured as the web module configures its own,
// sharing one connection, on a fresh database.
class SharedConnectionTest : public ::testing::Test {
 protected:
  SharedConnectionTest() {
    const auto& ep = testing::SharedServer();
    params_.AddParameter("hostname", ep.host);
    params_.AddParameter("database", db_.name());
    params_.AddParameter("user_name", ep.user);
    params_.AddParameter("password", ep.password);
    params_.AddParameter("port", std::to_string(ep.port));
    for (TXnRun* r : {&run_, &run1_}) {
      r->SetConnectParams(&params_);
      // With packing off, each line of an SQL text is sent as its own statement.
      r->SetUsePackRequest(false);
      // Upper-casing would turn the name "used" into "USED", which is not how the table is created
      // below.
      r->SetUpperCaseTableName(false);
      r->SetSharedConnection(connection_);
    }
    db_.Exec("CREATE TABLE used (id INT NOT NULL PRIMARY KEY, label VARCHAR(40))");
    db_.Exec("CREATE TABLE counter (id INT)");
    db_.Exec("INSERT INTO counter VALUES (4)");
  }

  // The server's id of the shared connection (one statement on it).
  std::string ConnectionId() {
    // This goes through run_, so it opens the shared connection if it is closed. Tests that count
    // connections must call it before taking their first counter reading or after the last check.
    auto rows = run_.ReadRows("select connection_id()");
    return rows && rows->RowCount() == 1 ? rows->Value(0, 0) : std::string();
  }

  testing::ScratchDatabase db_;
  // The runners hold the address of this object, so it is declared before them and destroyed after
  // them.
  TConnectParams params_;
  std::shared_ptr<TXnSharedConnection> connection_ = std::make_shared<TXnSharedConnection>();
  TXnRun run_{TXnRunBuild::kPageServer};
  TXnRun run1_{TXnRunBuild::kPageServer};
};

TEST_F(SharedConnectionTest, EveryStepOfBothRunnersUsesOneConnection) {
  const DbCounters before = ReadDbCounters();
  EXPECT_FALSE(connection_->IsOpen()) << "opened on first use only";
  run_.SetIncField("id");
  // The runner looks up the highest id and then inserts, so this one call is already two
  // statements on the shared connection. The table is empty, which makes the new id 1.
  EXPECT_EQ(run_.SetInsertMode("used", "id", "insert into used (id,label) values (id.nextval,'a')"), 1);
  EXPECT_TRUE(connection_->IsOpen());
  EXPECT_TRUE(run1_.ExecSQL("update used set label = 'b' where id = 1"));
  EXPECT_EQ(run_.SetSelectMode("select id from used", true), 1);
  auto rows = run1_.ReadRows("select label from used");
  ASSERT_TRUE(rows && rows->RowCount() == 1);
  EXPECT_EQ(rows->Value(0, 0), "b");
  // LAST_INSERT_ID(expr) stores the new value and also makes it the session's last insert id, so
  // the 4 from the fixture comes back as 5 without a second query.
  EXPECT_EQ(run1_.ExecSQLWithCounts("update counter set id = last_insert_id(id + 1)").last_insert_id, 5u);
  EXPECT_EQ(run_.RecordsCount("select * from counter"), 1);
  EXPECT_TRUE(run_.TestConnection());

  const DbCounters d = ReadDbCounters() - before;
  EXPECT_EQ(d.connect_attempts, 1u);
  EXPECT_EQ(d.connections, 1u);

  connection_->Close();
  EXPECT_FALSE(connection_->IsOpen());
  EXPECT_TRUE(run_.ExecSQL("update used set label = 'c'"));
  // Two is the total since the start of the test: the first opening plus the one after Close.
  EXPECT_EQ((ReadDbCounters() - before).connections, 2u) << "a closed connection is opened again";
}

TEST_F(SharedConnectionTest, CountsReadOnlyWhatTheirOwnStatementSet) {
  // An earlier step leaves LAST_INSERT_ID() set on the shared session.
  EXPECT_EQ(run_.ExecSQLWithCounts("update counter set id = last_insert_id(id + 1)").last_insert_id, 5u);
  struct Case {
    const char* name;
    std::string sql;
    bool executed;
    uint64_t affected;
    // Must be 0 when the statement set no id itself, although the session still holds the 5 from
    // the step above.
    uint64_t last_insert_id;
  } cases[] = {
      {"no row matches", "update counter set id = last_insert_id(id + 1) where id < 0", true, 0, 0},
      {"sets no id", "update counter set id = 9", true, 1, 0},
      {"sets its own id", "update counter set id = last_insert_id(id + 1)", true, 1, 10},
      {"rejected", "update nowhere set id = 1", false, 0, 0},
  };
  // The order of the rows matters: the second stores 9, and the third turns that into 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXnExecCount got = run1_.ExecSQLWithCounts(c.sql);
    EXPECT_EQ(got.executed, c.executed);
    EXPECT_EQ(got.affected_rows, c.affected);
    EXPECT_EQ(got.last_insert_id, c.last_insert_id);
  }
}

TEST_F(SharedConnectionTest, ARejectedStatementDoesNotSpoilTheNextOne) {
  const std::string id = ConnectionId();
  ASSERT_FALSE(id.empty());
  EXPECT_FALSE(run_.ExecSQL("update nowhere set a = 1"));
  EXPECT_FALSE(run_.LastError().empty());
  EXPECT_EQ(run1_.ReadRows("select * from nowhere"), nullptr);
  EXPECT_TRUE(run1_.ExecSQL("insert into used values (1, 'x')"));
  // The same server id means no reconnect took place. A burst on an unshared runner behaves
  // differently and drops its connection after a refusal.
  EXPECT_EQ(ConnectionId(), id) << "a refusal keeps the connection";
}

TEST_F(SharedConnectionTest, AConnectionTheServerClosedIsOpenedAgainBeforeTheNextStatement) {
  const std::string id = ConnectionId();
  ASSERT_FALSE(id.empty());
  // The kill is sent through the fixture's own database handle, so the runners get no notice of
  // it.
  db_.Exec("KILL " + id);
  // Give the kill time to reach the socket.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  // Read after the kill, so the single connection counted below is the reopening.
  const DbCounters before = ReadDbCounters();
  EXPECT_TRUE(run_.ExecSQL("insert into used values (7, 'kept')")) << run_.LastError();
  EXPECT_EQ(db_.Scalar("select label from used where id = 7"), "kept") << "the statement is not lost";
  EXPECT_EQ((ReadDbCounters() - before).connections, 1u);
  const std::string next = ConnectionId();
  EXPECT_FALSE(next.empty());
  // A new server id shows that the session was replaced, not revived.
  EXPECT_NE(next, id);
}

TEST_F(SharedConnectionTest, AStatementThatLosesTheConnectionClosesIt) {
  // A third page-server runner on the same connection; closing it therefore affects run_ as well,
  // which the last line of the test relies on.
  TXnRun timed{TXnRunBuild::kPageServer};
  timed.SetConnectParams(&params_);
  timed.SetSharedConnection(connection_);
  ASSERT_FALSE(ConnectionId().empty());
  const std::string id = ConnectionId();
  // Killed while the statement runs: the client loses the connection.
  std::thread killer([&] {
    // The delay lets the sleep statement start first. A kill before it would be the idle case of
    // the previous test, where the connection is reopened and the statement runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    db_.Exec("KILL " + id);
  });
  EXPECT_EQ(timed.ReadRows("select sleep(5)"), nullptr);
  // The thread uses id and db_ by reference, so it has to end before they go out of scope.
  killer.join();
  EXPECT_FALSE(connection_->IsOpen());
  EXPECT_TRUE(run_.ExecSQL("insert into used values (8, 'after')")) << run_.LastError();
}

TEST_F(SharedConnectionTest, TheEditorBuildKeepsAConnectionPerStep) {
  // The default build is the editor's. It ignores the shared connection it is given and opens one
  // for each of the three steps.
  TXnRun editor;
  editor.SetConnectParams(&params_);
  editor.SetSharedConnection(connection_);
  const DbCounters before = ReadDbCounters();
  for (int i = 0; i < 3; ++i) editor.ExecSQL("update used set label = 'e'");
  EXPECT_EQ((ReadDbCounters() - before).connections, 3u);
  EXPECT_FALSE(connection_->IsOpen());
}

}  // namespace
}  // namespace lumen
