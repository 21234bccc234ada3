/*
 * Checks how the page server's module routes requests and sets itself up, without needing a
 * database. Routing is tested twice: once by asking the dispatcher which action it picks, and once
 * by running whole requests and comparing the reply body. The remaining tests use the context
 * alone, writing an ini into a temporary working directory and then reading the clock, the charset
 * pair or the components. Each test makes its temporary directory before the module or context
 * that looks for the ini there.
 */
#include "pageserver/module/web_module.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pageserver/request/charset_convert.h"
#include "temp_cwd.h"

namespace lumen {
namespace {

std::string Answer(TWebM& module, CgiEnvironment env, const std::string& body = "") {
  std::istringstream in(body);
  std::ostringstream out, log;
  module.Run(env, in, out, log);
  return out.str();
}

// A reply without the blank line after its headers counts as having no body.
std::string Body(const std::string& reply) {
  size_t p = reply.find("\r\n\r\n");
  return p == std::string::npos ? "" : reply.substr(p + 4);
}

// Which action answers a request: by path (ASCII case ignored) and method,
// the index page for whatever no action takes.
TEST(WebModule, RequestsReachTheirActions) {
  TempCwd cwd;
  cwd.WriteIni("[params]\nhostname=127.0.0.1\nport=1\n");  // nothing listens: every action answers fast
  struct Case {
    const char* method;
    const char* path;
    const char* action;
  } cases[] = {
      {"GET", "/", "index"},           {"GET", "/PAGE", "page"},         {"GET", "/img", "img"},
      {"HEAD", "/wobj", "wobj"},       {"POST", "/in", "inputhttp"},     {"GET", "/in", "index"},
      {"POST", "/sel", "select"},      {"POST", "/del", "delete"},       {"POST", "/inw", "inputhttpw"},
      {"POST", "/setindex", "setindexpage"}, {"GET", "/mm", "jsmenucom"}, {"GET", "/jsmt", "jsmenutmpl"},
      {"POST", "/search", "search"},   {"POST", "/ps", "pass"},          {"GET", "/ps", "index"},
      {"GET", "/css", "css"},          {"POST", "/stat", "Statistic"},   {"POST", "/traf", "Traffic"},
      {"POST", "/action", "formaction"}, {"GET", "/scr", "Scripts"},     {"POST", "/vote", "Votes"},
      {"GET", "/vote", "index"},       {"GET", "/favicon.ico", "Favicon"}, {"POST", "/users", "Users"},
      {"GET", "/confirm", "Confirm"},  {"GET", "/login", "index"},       {"GET", "/logout", "logout"},
      {"GET", "/nothing", "index"},    {"PUT", "/page", "page"},
  };
  for (const Case& c : cases) {
    // A fresh module for each case keeps state left by one action from influencing the next.
    TWebM module;
    WebRequest request;
    request.method = c.method;
    // Dispatch is called without Run, so the test has to fill in the parsed method itself, next to
    // the text it came from.
    request.method_kind = ParseWebMethod(c.method);
    request.path_info = c.path;
    std::ostringstream out;
    WebResponse response(out);
    const WebActionItem* item = module.Dispatcher().Dispatch(request, response);
    ASSERT_NE(item, nullptr) << c.method << " " << c.path;
    EXPECT_EQ(item->name, c.action) << c.method << " " << c.path;
  }
}

TEST(WebModule, RequestsNoItemTakesReachTheDefault) {
  TempCwd cwd;
  struct Case {
    const char* method;
    const char* path;
  } cases[] = {{"GET", "/nothing"}, {"GET", "/in"}, {"GET", "/login"}, {"POST", "/LOGIN"}, {"GET", "/"}};
  for (const Case& c : cases) {
    TWebM module;
    std::string reply = Answer(module, {{"REQUEST_METHOD", c.method}, {"PATH_INFO", c.path}});
    EXPECT_EQ(reply.rfind("Status: 200 OK\r\n", 0), 0u) << c.path;
    // No ini exists in this test, so the default action falls back on the built-in empty page.
    // Comparing with the module's own copy keeps the test valid when that text changes.
    EXPECT_EQ(Body(reply), module.Context().XnStringsList().GetText(kEmptyPage)) << c.method << " " << c.path;
  }
}

TEST(WebModule, ServerNowAddsGmtHours) {
  TempCwd cwd;
  cwd.WriteIni("[params]\ngmt=-3\n");
  TWebContext module;
  module.SetClock([] { return CivilDateTime{2006, 5, 1, 1, 30, 0, 0}; });
  // The result is a number with the digits of year, month, day, hour, minute and second. From
  // 01:30 on 1 May, three hours back gives 22:30 on 30 April, so the shift has to carry over day
  // and month.
  EXPECT_EQ(module.GetServerNow(), 20060430223000);
  cwd.WriteIni("[params]\ngmt=25\n");
  // The same context picks up the rewritten ini without a reload. An offset over a day is not cut
  // off: 25 hours after 01:30 on 1 May is 02:30 on 2 May.
  EXPECT_EQ(module.GetServerNow(), 20060502023000);
}

TEST(WebModule, CharsetPairFromTheConfiguration) {
  TempCwd cwd;
  cwd.WriteIni("[params]\ncharsource=CP1251\nchardest=koi8r\n");
  TWebContext module;
  module.LoadConfig();
  module.SetCharsetPair();
  std::string out;
  // Byte C0 in windows-1251 and byte E1 in KOI8-R are the same Cyrillic letter. The source name is
  // in capitals, so names are matched without regard to case.
  module.XnCharsetConvert().Convert("\xC0", out);
  EXPECT_EQ(out, "\xE1");

  cwd.WriteIni("[params]\ncharsource=cp1251\nchardest=iso88592\n");
  TWebContext other;
  other.LoadConfig();
  other.SetCharsetPair();
  // A target name the converter does not take leaves the destination at none, with no exception.
  EXPECT_EQ(other.XnCharsetConvert().ChDestin(), TXnCharsetEncodingType::xncetNone);
}

TEST(WebModule, ComponentsAsTheModuleSetsThemUp) {
  TempCwd cwd;
  TWebContext module;
  EXPECT_EQ(module.XnRun().IncField(), "id");
  // The two runners differ here: the first has id as its increment field, the second has none.
  EXPECT_EQ(module.XnRun1().IncField(), "");
  EXPECT_EQ(module.XnRun().Build(), TXnRunBuild::kPageServer);
  EXPECT_FALSE(module.XnRun().UsePackRequest());
  EXPECT_FALSE(module.XnRun().UpperCaseTableName());
  // Compares addresses, because the runner must refer to the context's own parameters and not to a
  // copy that would miss later changes.
  EXPECT_EQ(module.XnRun().ConnectParams(), &module.ConnectParams());
  EXPECT_EQ(module.XnTrimString().Deputy(), " ");
  EXPECT_EQ(module.XnStringsList().StrsItems().Count(), kPageListCount);
  EXPECT_EQ(module.Frame().visitor_id, 0);
  EXPECT_FALSE(module.Config().Configured());
}

}  // namespace
}  // namespace lumen
