// The site's unique numbers when many requests start on an empty counter
// table at once.
#include "pageserver/request/unique_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "foundation/run.h"
#include "testing/gate_db.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

TEST(UniqueCounterTest, RequestsStartingOnAnEmptyTableNeverShareANumber) {
  testing::ScratchDatabase db;
  testing::LoadServerSchema(db, "_u");
  // Each thread stands for a request process with a runner of its own; all
  // of them find the table empty, and the first rows race each other.
  constexpr int kThreads = 16, kEach = 4, kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    db.Exec("delete from uniquenum_u");
    std::atomic<int> ready{0};
    std::mutex mu;
    std::multiset<uint64_t> numbers;
    int failed = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        TConnectParams params;
        testing::ConnectParamsTo(params, db);
        TXnRun run(TXnRunBuild::kPageServer);
        run.SetConnectParams(&params);
        ++ready;
        while (ready < kThreads) std::this_thread::yield();
        for (int i = 0; i < kEach; ++i) {
          std::optional<uint64_t> n = NextUniqueNumber(run, "_u");
          std::lock_guard<std::mutex> lock(mu);
          if (n) {
            numbers.insert(*n);
          } else {
            ++failed;
          }
        }
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed, 0);
    std::set<uint64_t> expected;
    for (uint64_t n = 1; n <= kThreads * kEach; ++n) expected.insert(n);
    EXPECT_EQ(std::set<uint64_t>(numbers.begin(), numbers.end()), expected);
    EXPECT_EQ(numbers.size(), expected.size()) << "a number handed out twice";
    EXPECT_EQ(db.Scalar("select count(*) from uniquenum_u"), "1") << "one counter row";
    EXPECT_EQ(db.Scalar("select max(id) from uniquenum_u"), std::to_string(kThreads * kEach));
  }
}

}  // namespace
}  // namespace lumen
