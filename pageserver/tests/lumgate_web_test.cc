// The built lumgate behind a real lighttpd and MariaDB.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "testing/gate_db.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

// Sends real HTTP requests through the web server to the gate and checks both the reply and the
// traffic rows left in the database. SetUp loads one set of tables per site suffix and then
// installs an ini that maps each host to its suffix, so a test can post a body and compare its
// size with the sums read back through the test's own database handle. Tests that need a broken
// configuration replace the ini before their first request.
class LumgateWebTest : public WebTestBase {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_a");
    testing::LoadServerSchema(db_, "_b");
    testing::LoadServerSchema(db_, "_local");
    server_->SetIni(Ini(0).c_str());
  }


  // Two sites in one database, counting traffic both ways; an empty Host is
  // "localhost". `db_port` 0 is the real server.
  std::string Ini(unsigned db_port) const {
    // The suffixes must match the schemas loaded in SetUp. Another host needs a line in each of
    // the three sections as well as its own set of tables.
    return GateIniParams(db_, db_port) +
           "[segment]\r\na.example=_a\r\nb.example=_b\r\nlocalhost=_local\r\n"
           "[traffin]\r\na.example=on\r\nb.example=on\r\nlocalhost=on\r\n"
           "[traffout]\r\na.example=on\r\nb.example=on\r\nlocalhost=on\r\n";
  }

  int64_t Sum(const std::string& table) const {
    // In SQL a sum over no rows is NULL, so coalesce makes an untouched table read as 0, which
    // stoll can parse.
    return std::stoll(db_.Scalar("select coalesce(sum(traffic), 0) from " + table));
  }

  testing::ScratchDatabase db_;
};


const std::string kEmptyPageStart = "<!DOCTYPE HTML PUBLIC";

TEST_F(LumgateWebTest, ServedAtTheWebRoot) {
  for (const char* path : {"/", "/page?id=5", "/nothing/at/all", "/LOGIN"}) {
    testing::HttpReply r = server_->Get(path, {"Host: a.example"});
    // The site has no pages: every path shows the empty page as not found.
    EXPECT_EQ(r.status, 404) << path << " " << r.error;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(r.body.rfind(kEmptyPageStart, 0), 0u) << path;
    EXPECT_EQ(r.Header("Content-Type"), "text/html") << path;
  }
}

TEST_F(LumgateWebTest, TwoHostsCountInTheirOwnTables) {
  // The two sizes differ, so bytes booked to the wrong site change both sums instead of cancelling
  // out.
  testing::HttpReply a = server_->Post("/", std::string(100, 'x'), {"Host: a.example"});
  testing::HttpReply b = server_->Post("/", std::string(7, 'y'), {"Host: b.example"});
  ASSERT_EQ(a.status, 404) << a.error;  // sites without pages
  ASSERT_EQ(b.status, 404) << b.error;
  EXPECT_EQ(Sum("trafficin_a"), 100);
  EXPECT_EQ(Sum("trafficin_b"), 7);
  // Outgoing traffic is compared with the body alone; response headers are not part of the count.
  EXPECT_EQ(Sum("trafficout_a"), static_cast<int64_t>(a.body.size()));
  EXPECT_EQ(Sum("trafficout_b"), static_cast<int64_t>(b.body.size()));
  EXPECT_EQ(Sum("trafficin_local") + Sum("trafficout_local"), 0);
}

TEST_F(LumgateWebTest, ConcurrentRequestsCountExactly) {
  constexpr int kRequests = 200, kParallel = 32;
  std::atomic<int> next{0};
  std::mutex mu;
  std::map<std::string, int64_t> sent, received;  // by suffix
  std::vector<std::string> failures;
  std::vector<std::thread> workers;
  for (int w = 0; w < kParallel; ++w) {
    workers.emplace_back([&] {
      // The atomic increment hands each index to exactly one worker, and a worker stops once it
      // draws 200 or more.
      for (int i = next++; i < kRequests; i = next++) {
        // Seeding with the index gives request i the same body size, 0 to 4999 bytes, whichever
        // thread sends it.
        std::mt19937 rng(static_cast<unsigned>(i));
        bool site_a = i % 2 == 0;
        std::string body(static_cast<size_t>(rng() % 5000), 'a' + static_cast<char>(i % 26));
        // Parity picks the site and divisibility by 3 the path, so both sites get both paths: 0
        // posts to /page on a.example, 3 to /page on b.example.
        testing::HttpReply r = server_->Post(i % 3 ? "/" : "/page?id=1", body,
                                             {site_a ? "Host: a.example" : "Host: b.example"});
        // Taken only after the reply has arrived, so the requests themselves still overlap and
        // just the bookkeeping is serialised.
        std::lock_guard<std::mutex> lock(mu);
        if (r.status != 404) {  // sites without pages
          failures.push_back(std::to_string(i) + ": " + std::to_string(r.status) + " " + r.error);
          continue;
        }
        sent[site_a ? "_a" : "_b"] += static_cast<int64_t>(body.size());
        received[site_a ? "_a" : "_b"] += static_cast<int64_t>(r.body.size());
      }
    });
  }
  for (auto& t : workers) t.join();
  // Failed requests are missing from the tallies, so the test stops here before comparing sums.
  // The message is evaluated only on failure, when front() has an element to return.
  ASSERT_TRUE(failures.empty()) << failures.size() << " failed, first " << failures.front();
  for (const char* s : {"_a", "_b"}) {
    EXPECT_EQ(Sum(std::string("trafficin") + s), sent[s]) << s;
    EXPECT_EQ(Sum(std::string("trafficout") + s), received[s]) << s;
  }
}

TEST_F(LumgateWebTest, EmptyHostIsLocalhost) {
  testing::HttpRequest rq;
  rq.method = "POST";
  rq.body = "abc";
  rq.http10 = true;
  rq.headers = {"Host:"};
  testing::HttpReply r = server_->Send(rq);
  EXPECT_EQ(r.status, 404) << r.error;  // a site without pages
  EXPECT_EQ(Sum("trafficin_local"), 3);
  EXPECT_EQ(Sum("trafficout_local"), static_cast<int64_t>(r.body.size()));
}

TEST_F(LumgateWebTest, BadInputNeverCrashesOrHangs) {
  std::string garbage;
  // The fixed seed produces the same 20000 bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) garbage.push_back(static_cast<char>(rng()));
  struct Case {
    const char* name;
    testing::HttpRequest rq;
  } cases[] = {
      {"malformed escapes in the query", {"GET", "/page?id=%zz&lg=%&x=%4", "", {"Host: a.example"}}},
      {"malformed escapes in the body", {"POST", "/sel", "ps=%&t=%G1&id=%%%", {"Host: a.example"}}},
      {"binary garbage body", {"POST", "/in", garbage, {"Host: a.example"}}},
      {"garbage with a form content type",
       {"POST", "/", garbage, {"Host: b.example", "Content-Type: application/x-www-form-urlencoded"}}},
      {"id that is not a number", {"GET", "/img?n=0%20union%20select%201", "", {"Host: a.example"}}},
      {"unknown method", {"DELETE", "/page", "", {"Host: a.example"}}},
  };
  int64_t counted_a = 0;
  for (const Case& c : cases) {
    testing::HttpReply r = server_->Send(c.rq);
    EXPECT_NE(r.status, 0) << c.name << ": " << r.error;
    EXPECT_LT(r.status, 500) << c.name << "\n" << r.body;
    // Relies on Host being the first header of each case. Two cases qualify, with bodies of 17 and
    // 20000 bytes, so 20017 is expected; the garbage sent to b.example is left out.
    if (c.rq.method == "POST" && c.rq.headers[0] == "Host: a.example") counted_a += c.rq.body.size();
  }

  // A body over the program's limit is refused before any action runs.
  testing::HttpReply big = server_->Post("/in", std::string(33 * 1024 * 1024, 'z'), {"Host: a.example"});
  EXPECT_EQ(big.status, 413) << big.error;
  EXPECT_EQ(Sum("trafficin_a"), counted_a) << "the refused body is not counted";

  // No content length on a POST: the web server answers for us.
  std::string raw = server_->SendRaw("POST /in HTTP/1.0\r\nHost: a.example\r\n\r\nabc", 10);
  EXPECT_EQ(raw.rfind("HTTP/1.", 0), 0u) << raw;
  EXPECT_EQ(raw.find(" 500 "), std::string::npos) << raw;
}

TEST_F(LumgateWebTest, MissingIniAnswersTheEmptyPage) {
  server_->SetIni(nullptr);
  testing::HttpReply r = server_->Get("/page?id=1", {"Host: a.example"});
  EXPECT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body.rfind(kEmptyPageStart, 0), 0u);
  // The tables exist because SetUp loaded them, so zero here means that nothing was counted, not
  // even the page sent back.
  EXPECT_EQ(Sum("trafficin_a") + Sum("trafficout_a"), 0);
}

TEST_F(LumgateWebTest, DatabaseDownAnswersTheEmptyPage) {
  // Only the port changes; the host mapping stays valid, so the failed connection is what leads to
  // the empty page.
  server_->SetIni(Ini(testing::FreeLoopbackPort()).c_str());
  auto start = std::chrono::steady_clock::now();
  testing::HttpReply r = server_->Post("/", "a=1", {"Host: a.example"});
  EXPECT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body.rfind(kEmptyPageStart, 0), 0u);
  // Bounds the whole request, so a gate that keeps waiting for the database fails even if it
  // answers correctly in the end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace lumen
