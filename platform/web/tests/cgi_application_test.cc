/*
 * Drives CgiApplication with string streams in place of the server and compares the reply bytes.
 * The fixture's dispatcher has a default item that echoes the body and three that throw, send
 * early, or do both. Its Run helper builds a new application for each request and keeps the log
 * text, so that a test can check what went to the client and what went to the log.
 */
#include "platform/web/cgi_application.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace lumen {
namespace {

class CgiApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Being the default, this item also answers paths that no item names, and its echo shows
    // whether a request body reached a handler.
    d_.AddItem({"index", "/", WebMethod::kAny,
                [](const WebRequest& rq, WebResponse& rs, bool&) { rs.SetContent("index:" + rq.content); },
                true});
    d_.AddItem({"boom", "/boom", WebMethod::kAny,
                [](const WebRequest&, WebResponse&, bool&) {
                  // The text stands for internal detail: it has to turn up in the log and nowhere
                  // in the page.
                  throw std::runtime_error("Activate error:select secret from t");
                },
                false});
    d_.AddItem({"early", "/early", WebMethod::kAny,
                [](const WebRequest&, WebResponse& rs, bool&) {
                  rs.SetContent("early");
                  rs.SendResponse();
                  // Set after the reply has gone out, so it must not appear in the output.
                  rs.SetContent("late");
                },
                false});
    d_.AddItem({"sendthrow", "/sendthrow", WebMethod::kAny,
                [](const WebRequest&, WebResponse& rs, bool&) {
                  rs.SetContent("sent");
                  rs.SendResponse();
                  throw std::runtime_error("after send");
                },
                false});
  }

  std::string Run(CgiEnvironment env, const std::string& body = "") {
    std::istringstream in(body);
    std::ostringstream out;
    // Emptied for each request, so log checks see only the latest one.
    log_.str("");
    // The limit of 1000 bytes lets a body of 1001 be the smallest one refused.
    CgiApplication app(d_, 1000);
    // Error pages also count as success here, since the exit code tells only whether the reply was
    // written.
    EXPECT_EQ(app.Run(env, in, out, log_), 0);
    return out.str();
  }

  WebDispatcher d_;
  std::ostringstream log_;
};

TEST_F(CgiApplicationTest, SendsTheHandlersReplyOnce) {
  std::string out = Run({{"REQUEST_METHOD", "POST"}, {"PATH_INFO", "/x"}, {"CONTENT_LENGTH", "3"}}, "a=1");
  // The length 9 is "index:" with 6 bytes plus the 3 of "a=1".
  EXPECT_EQ(out, "Status: 200 OK\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\nindex:a=1");
  out = Run({{"PATH_INFO", "/early"}});
  EXPECT_EQ(out, "Status: 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5\r\n\r\nearly");
}

TEST_F(CgiApplicationTest, AnExceptionGivesAGenericPageAndLogsTheDetail) {
  std::string out = Run({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/boom"}});
  // rfind with position 0 tests only for a prefix.
  EXPECT_EQ(out.rfind("Status: 500 Internal Server Error\r\n", 0), 0u) << out;
  EXPECT_EQ(out.find("secret"), std::string::npos);
  EXPECT_EQ(out.find("Activate"), std::string::npos);
  EXPECT_NE(log_.str().find("Activate error:select secret from t"), std::string::npos);
  EXPECT_NE(log_.str().find("/boom"), std::string::npos);
}

// The handler sends and then throws: the output must hold its reply alone, while the exception
// still reaches the log.
TEST_F(CgiApplicationTest, AnExceptionAfterSendingAddsNoSecondReply) {
  std::string out = Run({{"PATH_INFO", "/sendthrow"}});
  EXPECT_EQ(out, "Status: 200 OK\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\nsent");
  EXPECT_NE(log_.str().find("after send"), std::string::npos);
}

TEST_F(CgiApplicationTest, AnOversizedBodyIsRefusedUnread) {
  // The body really is 1001 bytes long, so the refusal follows from the limit and not from missing
  // input.
  std::string out = Run({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "1001"}}, std::string(1001, 'a'));
  EXPECT_EQ(out.rfind("Status: 413 ", 0), 0u) << out;
  EXPECT_EQ(out.find("index:"), std::string::npos) << "the request must not reach a handler";
}

// Uses an empty dispatcher of its own, because the fixture's default item would answer the unknown
// path.
TEST(CgiApplication, NoHandlerAnswers404) {
  WebDispatcher d;
  std::istringstream in;
  std::ostringstream out, log;
  CgiApplication(d).Run({{"PATH_INFO", "/x"}}, in, out, log);
  EXPECT_EQ(out.str().rfind("Status: 404 Not Found\r\n", 0), 0u);
}

}  // namespace
}  // namespace lumen
