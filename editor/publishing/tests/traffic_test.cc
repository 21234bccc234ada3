// The traffic component: its reply records and its request, against a
// recording server.
#include "editor/publishing/traffic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "editor/publishing/web_controls.h"
#include "foundation/scrambler.h"
#include "platform/http/http_client.h"
#include "platform/http/testing/recording_http_server.h"

namespace lumen {
namespace {

// The traffic component wired as the desk wires it, to a server on this
// machine at `port`: a client, the scrambler, a site password. It goes
// online while `connected` holds.
struct WiredTraffic {
  WiredTraffic(unsigned port, const bool& connected) {
    coder.SetCoder(xnctCosCode);
    t.HttpCli = &client;
    t.XnCoder = &coder;
    t.PassControl = &password;
    t.OnCheckConnect = [&connected](TXnTraffic&, bool& c) { c = connected; };
    t.OnProxy = [port](TXnTraffic&, TXnTraffic::ProxySettings& s) {
      s.Domain = "127.0.0.1:" + std::to_string(port);
      s.ServerPath = "/";
    };
  }
  HttpClient client;
  TXnSCoder coder;
  TXnTextControl password{"site pass"};
  TXnTraffic t;
};

TEST(TrafficTest, RepliesBecomeOneItemPerRecord) {
  struct Case {
    const char* reply;
    std::vector<std::vector<int64_t>> items;  // period, in, out, fission
  };
  const Case cases[] = {
      {"2008X100X200X3Y2008X50X0X4Y", {{2008, 100, 200, 3}, {2008, 50, 0, 4}}},
      {"2008X100X200X3", {}},  // no record ends
      {"", {}},
      {"2008XbadX7X1Y", {{2008, -1, 7, 1}}},
      {"2008X5000000000X1X2Y", {{2008, 5000000000, 1, 2}}},  // over 4 GB in a month
  };
  for (const Case& c : cases) {
    const std::vector<TXnTrafficItem> items = TXnTraffic::ParseReply(c.reply);
    ASSERT_EQ(items.size(), c.items.size()) << c.reply;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].Period, c.items[i][0]) << c.reply;
      EXPECT_EQ(items[i].TrafficIn, c.items[i][1]) << c.reply;
      EXPECT_EQ(items[i].TrafficOut, c.items[i][2]) << c.reply;
      EXPECT_EQ(items[i].Fission, c.items[i][3]) << c.reply;
      EXPECT_EQ(items[i].TrafficTotal(), c.items[i][1] + c.items[i][2]) << c.reply;
    }
  }
}

TEST(TrafficTest, ADayIsAskedWithYearMonthAndDayOnlyWhenConnected) {
  testing::RecordingHttpServer server([](const testing::RecordedRequest&) {
    return testing::ScriptedReply{200, "OK", {}, "2008X100X200X3Y2008X50X0X4Y"};
  });
  bool connected = false;
  WiredTraffic wired(server.Port(), connected);
  TXnTraffic& t = wired.t;
  t.GetTrafficFromServer(2008, 5, 5, 2);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(t.Traffics.empty());

  connected = true;
  t.GetTrafficFromServer(2008, 5, 5, 2);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/traf");
  const std::string body = server.Requests()[0].body;
  EXPECT_TRUE(body.starts_with("mode=2&ps=")) << body;
  EXPECT_TRUE(body.ends_with("&y=2008&m=5&d=5")) << body;
  EXPECT_EQ(body.find("site"), std::string::npos);  // scrambled
  EXPECT_EQ(t.Traffics.size(), 2u);
  EXPECT_EQ(t.Domain(), "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(t.ServerPath(), "");

  t.GetTrafficFromServer(2008, 2, 1, 0);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_TRUE(server.Requests()[1].body.ends_with("&y=2008")) << server.Requests()[1].body;
}

// A failed request or an answer that is no list of counters is a failure,
// with nothing kept from an earlier read and a reason for the user.
TEST(TrafficTest, AFailedOrUnreadableAnswerIsAFailureWithNoCounters) {
  struct Case {
    const char* name;
    testing::ScriptedReply reply;
    const char* reason;
  };
  const Case cases[] = {
      {"error status", {500, "Internal Server Error", {}, "broken"}, "Internal Server Error"},
      {"no number", {200, "OK", {}, "2008XbadX7X1Y"}, "the server's answer is not a list of traffic counters"},
      {"garbage", {200, "OK", {}, "\x01<#no>|;Z7Y garbage"}, "the server's answer is not a list of traffic counters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> healthy{true};  // read on the server's thread
    testing::RecordingHttpServer server([&](const testing::RecordedRequest&) {
      return healthy ? testing::ScriptedReply{200, "OK", {}, "2008X100X200X3Y"} : c.reply;
    });
    const bool connected = true;
    WiredTraffic wired(server.Port(), connected);
    TXnTraffic& t = wired.t;
    ASSERT_TRUE(t.GetTrafficFromServer(2008, 5, 5, 2));
    ASSERT_EQ(t.Traffics.size(), 1u);
    EXPECT_EQ(t.Failure(), "");
    healthy = false;
    EXPECT_FALSE(t.GetTrafficFromServer(2008, 5, 5, 2));
    EXPECT_TRUE(t.Traffics.empty());
    EXPECT_EQ(t.Failure(), c.reason);
    healthy = true;
    EXPECT_TRUE(t.GetTrafficFromServer(2008, 5, 5, 2));
    EXPECT_EQ(t.Traffics.size(), 1u);
    EXPECT_EQ(t.Failure(), "");
  }
}

TEST(TrafficTest, EncodingKeepsLettersAndDigits) {
  EXPECT_EQ(TXnTraffic::HttpEncode("aZ9 -/"), "aZ9+%2D%2F");
}

}  // namespace
}  // namespace lumen
