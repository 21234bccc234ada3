#include "platform/http/http_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <thread>

#include "platform/http/testing/recording_http_server.h"

namespace lumen {
namespace {

using testing::RecordedRequest;
using testing::RecordingHttpServer;
using testing::ScriptedReply;
using namespace std::chrono_literals;

bool HasLine(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

TEST(HttpClientTest, PostSendsFormBodyExactlyWithFixedHeaders) {
  RecordingHttpServer server([](const RecordedRequest&) {
    return ScriptedReply{200, "OK", {"X-Trace: 7"}, "PSW"};
  });
  HttpClient client;
  std::string body = "id=page&ps=%FC+x&mime=text/css";
  EXPECT_EQ(client.Post(server.BaseUrl() + "/lum/sel", body), "PSW");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/lum/sel");
  EXPECT_EQ(r.version, "HTTP/1.0");
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.Header("User-Agent"), "Mozilla/3.0 (compatible)");
  EXPECT_EQ(r.Header("Accept"), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
  EXPECT_EQ(r.Header("Pragma"), "no-cache");
  EXPECT_EQ(client.StatusCode(), 200);
  EXPECT_EQ(client.ReasonPhrase(), "OK");
  EXPECT_TRUE(HasLine(client.ReceivedHeader(), "X-Trace: 7"));
}

TEST(HttpClientTest, BinaryBodiesTravelIntactBothWays) {
  RecordingHttpServer server([](const RecordedRequest& r) {
    ScriptedReply reply;
    reply.body = r.body + r.body;
    return reply;
  });
  HttpClient client;
  std::string bytes = AllBytes();
  EXPECT_EQ(client.Post(server.BaseUrl() + "/in", bytes), bytes + bytes);
  EXPECT_EQ(server.Requests().at(0).body, bytes);
}

TEST(HttpClientTest, GetSendsNoBodyAndNoFormType) {
  RecordingHttpServer server([](const RecordedRequest&) {
    return ScriptedReply{200, "OK", {}, "page"};
  });
  HttpClient client;
  EXPECT_EQ(client.Get(server.BaseUrl() + "/img?id=3"), "page");
  auto r = server.Requests().at(0);
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/img?id=3");
  EXPECT_TRUE(r.body.empty());
  EXPECT_FALSE(r.HasHeader("Content-Type"));
}

TEST(HttpClientTest, ErrorStatusRaisesAndKeepsReasonAndHeaderLines) {
  RecordingHttpServer server([](const RecordedRequest&) {
    return ScriptedReply{404, "Not Found", {"X-Why: no such path"}, "gone"};
  });
  HttpClient client;
  try {
    client.Post(server.BaseUrl() + "/sel", "id=x");
    FAIL() << "an error status must raise";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.StatusCode(), 404);
  }
  EXPECT_EQ(client.StatusCode(), 404);
  EXPECT_EQ(client.ReasonPhrase(), "Not Found");
  std::vector<std::string> lines = client.ReceivedHeader();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "HTTP/1.0 404 Not Found");
  EXPECT_TRUE(HasLine(lines, "X-Why: no such path"));
}

TEST(HttpClientTest, FollowsRedirectionsUpToFive) {
  // "/hopN" redirects to "/hop(N-1)"; "/hop0" answers.
  RecordingHttpServer server([](const RecordedRequest& r) {
    int n = std::stoi(r.target.substr(4));
    if (n == 0) return ScriptedReply{200, "OK", {}, "arrived"};
    return ScriptedReply{302, "Found", {"Location: /hop" + std::to_string(n - 1)}, ""};
  });
  HttpClient client;
  EXPECT_EQ(client.Get(server.BaseUrl() + "/hop5"), "arrived");
  EXPECT_EQ(server.Requests().size(), 6u);

  server.ClearRequests();
  EXPECT_THROW(client.Get(server.BaseUrl() + "/hop6"), HttpError);
  EXPECT_EQ(client.ReasonPhrase(), "Found");
}

TEST(HttpClientTest, RefusedConnectionRaisesWithoutStatus) {
  // A port that was just free: bind, read it back, close.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  ::close(fd);
  HttpClient client;
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/ps";
  try {
    client.Post(url, "ps=");
    FAIL() << "a refused connection must raise";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.StatusCode(), 0);
  }
  EXPECT_TRUE(client.ReceivedHeader().empty());
}

TEST(HttpClientTest, TimeoutEndsASlowRequest) {
  RecordingHttpServer server([](const RecordedRequest&) {
    ScriptedReply reply;
    reply.delay = 3s;
    return reply;
  });
  HttpClient client;
  client.SetTimeout(200ms);
  auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(client.Post(server.BaseUrl() + "/ps", "ps="), HttpError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(HttpClientTest, ProxyGetsAbsoluteTargetAndCredentials) {
  RecordingHttpServer proxy([](const RecordedRequest&) {
    return ScriptedReply{200, "OK", {}, "via proxy"};
  });
  HttpClient client;
  client.SetProxy({"127.0.0.1", std::to_string(proxy.Port()), "editor", "s3cret"});
  EXPECT_EQ(client.Post("http://publish.invalid/site/ps", "ps=1"), "via proxy");
  auto r = proxy.Requests().at(0);
  EXPECT_EQ(r.target, "http://publish.invalid/site/ps");
  EXPECT_EQ(r.body, "ps=1");
  EXPECT_EQ(r.Header("Proxy-Authorization"), "Basic ZWRpdG9yOnMzY3JldA==");

  // Without a user no credentials go out.
  client.SetProxy({"127.0.0.1", std::to_string(proxy.Port()), "", ""});
  client.Post("http://publish.invalid/site/ps", "ps=2");
  EXPECT_FALSE(proxy.Requests().at(1).HasHeader("Proxy-Authorization"));

  // Cleared: the request goes straight to its host.
  RecordingHttpServer direct;
  client.ClearProxy();
  client.Post(direct.BaseUrl() + "/ps", "ps=3");
  EXPECT_EQ(proxy.Requests().size(), 2u);
  EXPECT_EQ(direct.Requests().at(0).target, "/ps");
}

// Cancel ends a request that waits for a slow server long before its time
// limit, whether the request runs through the wait hook or blocks; the next
// request runs as usual.
TEST(HttpClientTest, CancelEndsAWaitingRequestAndSparesTheNext) {
  RecordingHttpServer server([](const RecordedRequest& request) {
    ScriptedReply reply;
    if (request.body == "slow") reply.delay = 4s;
    reply.body = "done";
    return reply;
  });
  for (const bool hook : {true, false}) {
    SCOPED_TRACE(hook ? "through the wait hook" : "blocking");
    HttpClient client;
    client.SetTimeout(60s);
    const auto start = std::chrono::steady_clock::now();
    std::future<void> stop;
    if (hook) {
      client.SetOnWait([&] {
        if (std::chrono::steady_clock::now() - start > 300ms) client.Cancel();
      });
    } else {
      const size_t seen = server.Requests().size();
      stop = std::async(std::launch::async, [&, seen] {
        ASSERT_TRUE(server.WaitForRequests(seen + 1, 5s));
        std::this_thread::sleep_for(300ms);
        client.Cancel();
      });
    }
    EXPECT_THROW(client.Post(server.BaseUrl() + "/in", "slow"), HttpCancelled);
    // Well before the server's answer would have come.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    if (stop.valid()) stop.get();
    client.SetOnWait(nullptr);
    EXPECT_EQ(client.Post(server.BaseUrl() + "/in", "quick"), "done");
  }
}

TEST(HttpClientTest, SecondRequestWhileBusyIsRefused) {
  RecordingHttpServer server([](const RecordedRequest&) {
    ScriptedReply reply;
    reply.delay = 500ms;
    reply.body = "first";
    return reply;
  });
  HttpClient client;
  auto first = std::async(std::launch::async, [&] {
    return client.Post(server.BaseUrl() + "/in", "queue=1");
  });
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  EXPECT_THROW(client.Post(server.BaseUrl() + "/in", "queue=2"), HttpBusyError);
  EXPECT_EQ(first.get(), "first");
  // Free again afterwards.
  EXPECT_EQ(client.Post(server.BaseUrl() + "/in", "queue=3"), "first");
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(HttpClientTest, RedirectionsStayOnTheSameServer) {
  RecordingHttpServer elsewhere([](const RecordedRequest&) { return ScriptedReply{200, "OK", {}, "stolen"}; });
  const std::string away = elsewhere.BaseUrl();
  RecordingHttpServer server([away](const RecordedRequest& r) {
    if (r.target == "/away") return ScriptedReply{307, "Temporary Redirect", {"Location: " + away + "/ps"}, ""};
    if (r.target == "/again") return ScriptedReply{307, "Temporary Redirect", {"Location: /ps"}, ""};
    if (r.target == "/seeother") return ScriptedReply{303, "See Other", {"Location: /ps"}, ""};
    return ScriptedReply{200, "OK", {}, r.method + " " + r.body};
  });
  HttpClient client;
  // Another port of the same host is another server: nothing goes there.
  try {
    client.Post(server.BaseUrl() + "/away", "ps=secret");
    FAIL() << "a redirection elsewhere must raise";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.StatusCode(), 307);
  }
  EXPECT_TRUE(elsewhere.Requests().empty());
  // On the same server a 307 posts again, a 303 continues as a get.
  EXPECT_EQ(client.Post(server.BaseUrl() + "/again", "ps=secret"), "POST ps=secret");
  EXPECT_EQ(client.Post(server.BaseUrl() + "/seeother", "ps=secret"), "GET ");
}

TEST(HttpClientTest, WaitHookRunsDuringARequestAndCannotStartAnother) {
  RecordingHttpServer server([](const RecordedRequest&) {
    ScriptedReply reply;
    reply.delay = 300ms;
    reply.body = "late";
    return reply;
  });
  HttpClient client;
  int waits = 0;
  bool refused = false;
  client.SetOnWait([&] {
    ++waits;
    EXPECT_TRUE(client.Busy());
    if (waits == 3) {
      try {
        client.Post(server.BaseUrl() + "/in", "queue=2");
      } catch (const HttpBusyError&) {
        refused = true;
      }
    }
  });
  EXPECT_EQ(client.Post(server.BaseUrl() + "/in", "queue=1"), "late");
  EXPECT_GE(waits, 5);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(client.Busy());
  EXPECT_EQ(server.Requests().size(), 1u);
}

// The client keeps its curl handles between requests: nothing of one request
// may leak into the next (body, form type, failure text), and a large post
// goes out at once, without waiting for a "100 Continue".
TEST(HttpClientTest, AKeptClientCarriesNothingOverBetweenRequests) {
  RecordingHttpServer server([](const RecordedRequest& r) {
    if (r.target == "/gone") return ScriptedReply{404, "Not Found", {}, ""};
    return ScriptedReply{200, "OK", {}, std::to_string(r.body.size())};
  });
  for (const bool hook : {false, true}) {
    SCOPED_TRACE(hook ? "with a wait hook" : "blocking");
    server.ClearRequests();
    HttpClient client;
    if (hook) client.SetOnWait([] {});
    const std::string big(2 * 1024 * 1024, 'x');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Post(server.BaseUrl() + "/big", big), std::to_string(big.size()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_THROW(client.Post(server.BaseUrl() + "/gone", "a=1"), HttpError);
    EXPECT_EQ(client.StatusCode(), 404);
    EXPECT_EQ(client.Get(server.BaseUrl() + "/after"), "0");
    EXPECT_EQ(client.StatusCode(), 200);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
    EXPECT_EQ(requests[0].body.size(), big.size());
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_FALSE(requests[2].HasHeader("Content-Type"));
    EXPECT_TRUE(requests[2].body.empty());
  }
}

// With a wait hook a request ends when the reply is in, not at the end of a
// waiting slice: a run of quick requests takes less than a slice each.
TEST(HttpClientTest, WaitHookAddsNoFixedDelayPerRequest) {
  RecordingHttpServer server([](const RecordedRequest&) { return ScriptedReply{200, "OK", {}, "OK"}; });
  HttpClient client;
  int waits = 0;
  client.SetOnWait([&] { ++waits; });
  constexpr int kRequests = 25;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRequests; ++i) ASSERT_EQ(client.Post(server.BaseUrl() + "/in", "n=" + std::to_string(i)), "OK");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kRequests * 20ms);
  EXPECT_GT(waits, 0);
}

}  // namespace
}  // namespace lumen
