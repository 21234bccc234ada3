/*
 * Checks how bytes of traffic are added to a site's row for the current date and hour, mostly
 * against a real database. The fixture loads the tables of two sites, _a and _b, and gives its
 * connection parameters to the run that each counter works on. The threads of the concurrency test
 * build their own runs from the same parameters. The last two tests need no database: one fails to
 * connect, the other compares the statement's text.
 */
#include "pageserver/request/traffic_counter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/run.h"
#include "testing/gate_db.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

class TrafficCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_a");
    testing::LoadServerSchema(db_, "_b");
    testing::ConnectParamsTo(params_, db_);
    // The run gets a pointer, so params_ is declared before run_ and outlives it.
    run_.SetConnectParams(&params_);
  }

  std::string Sum(const std::string& table) {
    // A sum over no rows is NULL; coalesce turns it into the 0 that the tests compare with.
    return db_.Scalar("select coalesce(sum(traffic), 0) from " + table);
  }

  testing::ScratchDatabase db_;
  TConnectParams params_;
  TXnRun run_{TXnRunBuild::kPageServer};
};

TEST_F(TrafficCounterTest, FirstCountInsertsTheHourLaterOnesAdd) {
  TTrafficCounter counter(run_);
  EXPECT_TRUE(counter.AddTrafficIn("_a", 100));
  EXPECT_EQ(db_.Scalar("select count(*) from trafficin_a"), "1");
  EXPECT_EQ(db_.Scalar("select date = curdate() and time = hour(curtime()) from trafficin_a"), "1");
  EXPECT_TRUE(counter.AddTrafficIn("_a", 23));
  EXPECT_EQ(db_.Scalar("select count(*) from trafficin_a"), "1");
  EXPECT_EQ(Sum("trafficin_a"), "123");
  EXPECT_EQ(Sum("trafficout_a"), "0");
  EXPECT_EQ(Sum("trafficin_b"), "0") << "the other site's tables stay untouched";
}

TEST_F(TrafficCounterTest, NoContentLengthCountsNothing) {
  TTrafficCounter counter(run_);
  // -1 stands for an unknown length and writes nothing. 0 is a real length and does create the
  // hour's row.
  EXPECT_FALSE(counter.AddTrafficOut("_b", -1));
  EXPECT_EQ(db_.Scalar("select count(*) from trafficout_b"), "0");
  EXPECT_TRUE(counter.AddTrafficOut("_b", 0));
  EXPECT_EQ(db_.Scalar("select count(*) from trafficout_b"), "1");
}

TEST_F(TrafficCounterTest, SumsAreSixtyFourBit) {
  TTrafficCounter counter(run_);
  counter.AddTrafficOut("_a", 3000000000LL);
  EXPECT_EQ(Sum("trafficout_a"), "3000000000");
  counter.AddTrafficOut("_a", 3000000000LL);
  EXPECT_EQ(Sum("trafficout_a"), "6000000000");
  // 9000000000000000000 plus the 6000000000 already stored still fits a signed 64-bit number,
  // whose limit is about 9.22 * 10^18.
  counter.AddTrafficOut("_a", 9000000000000000000LL);
  EXPECT_EQ(Sum("trafficout_a"), "9000000006000000000");
}

TEST_F(TrafficCounterTest, ConcurrentCountsLoseNothing) {
  constexpr int kThreads = 16, kEach = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      // Each thread has its own run and shares just the parameters, so the additions meet in the
      // database, on the same row.
      TXnRun run(TXnRunBuild::kPageServer);
      run.SetConnectParams(&params_);
      TTrafficCounter counter(run);
      for (int i = 0; i < kEach; ++i) counter.AddTrafficIn("_b", 1000 + t);
    });
  }
  for (auto& th : threads) th.join();
  int64_t want = 0;
  // 15 * (16 * 1000 + 120) = 241800. A single lost addition would make the stored sum smaller.
  for (int t = 0; t < kThreads; ++t) want += int64_t{kEach} * (1000 + t);
  EXPECT_EQ(Sum("trafficin_b"), std::to_string(want));
}

TEST(TrafficCounter, ServerDownCountsNothingAndRaisesNothing) {
  TConnectParams params;
  // Port 1 on the local host is expected to have no listener, so the connection is refused. The
  // counter reports that as false and does not throw.
  params.AddParameter("hostname", "127.0.0.1");
  params.AddParameter("port", "1");
  params.AddParameter("database", "none");
  TXnRun run(TXnRunBuild::kPageServer);
  run.SetConnectParams(&params);
  TTrafficCounter counter(run);
  EXPECT_FALSE(counter.AddTrafficIn("", 10));
}

TEST(TrafficCounter, StatementText) {
  // The amount appears twice: as the value of a new row and as the addition to an existing one.
  // One statement does both, so no separate query for the row is needed.
  EXPECT_EQ(TTrafficCounter::TrafficStatement("trafficin", "_s1", 42),
            "insert into trafficin_s1 (date,time,traffic) values (curdate(), hour(curtime()), 42) "
            "on duplicate key update traffic = traffic + 42");
}

}  // namespace
}  // namespace lumen
