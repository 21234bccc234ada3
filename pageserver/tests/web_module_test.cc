#include "pageserver/request/web_module.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pageserver/search/charset_convert.h"
#include "temp_cwd.h"

namespace lumen {
namespace {

std::string Answer(TWebM& module, CgiEnvironment env, const std::string& body = "") {
  std::istringstream in(body);
  std::ostringstream out, log;
  module.Run(env, in, out, log);
  return out.str();
}

std::string Body(const std::string& reply) {
  size_t p = reply.find("\r\n\r\n");
  return p == std::string::npos ? "" : reply.substr(p + 4);
}

TEST(WebModule, ActionTableInDispatchOrder) {
  TempCwd cwd;
  TWebM module;
  struct Item {
    const char* name;
    const char* path;
    WebMethod method;
  } want[] = {
      {"index", "/", WebMethod::kAny},          {"page", "/page", WebMethod::kAny},
      {"img", "/img", WebMethod::kAny},         {"wobj", "/wobj", WebMethod::kAny},
      {"inputhttp", "/in", WebMethod::kPost},   {"select", "/sel", WebMethod::kPost},
      {"delete", "/del", WebMethod::kPost},     {"inputhttpw", "/inw", WebMethod::kPost},
      {"setindexpage", "/setindex", WebMethod::kPost}, {"jsmenucom", "/mm", WebMethod::kAny},
      {"jsmenutmpl", "/jsmt", WebMethod::kAny}, {"search", "/search", WebMethod::kAny},
      {"pass", "/ps", WebMethod::kPost},        {"css", "/css", WebMethod::kAny},
      {"Statistic", "/stat", WebMethod::kPost}, {"Traffic", "/traf", WebMethod::kPost},
      {"formaction", "/action", WebMethod::kAny}, {"Scripts", "/scr", WebMethod::kAny},
      {"Votes", "/vote", WebMethod::kPost},     {"Favicon", "/favicon.ico", WebMethod::kAny},
      {"Users", "/users", WebMethod::kAny},     {"Confirm", "/confirm", WebMethod::kAny},
      {"login", "/login", WebMethod::kAny},     {"logout", "/logout", WebMethod::kAny},
  };
  const auto& items = module.Dispatcher().items();
  ASSERT_EQ(items.size(), std::size(want));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].name, want[i].name);
    EXPECT_EQ(items[i].path, want[i].path) << want[i].name;
    EXPECT_EQ(items[i].method, want[i].method) << want[i].name;
    EXPECT_EQ(items[i].is_default, i == 0) << want[i].name;
  }
  EXPECT_FALSE(items[22].handler) << "\"/login\" has no handler";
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
    EXPECT_EQ(Body(reply), module.XnStringsList().GetText(kEmptyPage)) << c.method << " " << c.path;
  }
}

TEST(WebModule, ServerNowAddsGmtHours) {
  TempCwd cwd;
  cwd.WriteIni("[params]\ngmt=-3\n");
  TWebM module;
  module.SetClock([] { return CivilDateTime{2006, 5, 1, 1, 30, 0, 0}; });
  EXPECT_EQ(module.GetServerNow(), 20060430223000);
  cwd.WriteIni("[params]\ngmt=25\n");
  EXPECT_EQ(module.GetServerNow(), 20060502023000);
}

TEST(WebModule, CharsetPairFromTheConfiguration) {
  TempCwd cwd;
  cwd.WriteIni("[params]\ncharsource=CP1251\nchardest=koi8r\n");
  TWebM module;
  module.LoadConfig();
  module.SetCharsetPair();
  std::string out;
  module.XnCharsetConvert().Convert("\xC0", out);
  EXPECT_EQ(out, "\xE1");

  cwd.WriteIni("[params]\ncharsource=cp1251\nchardest=iso88592\n");
  TWebM other;
  other.LoadConfig();
  other.SetCharsetPair();
  EXPECT_EQ(other.XnCharsetConvert().ChDestin(), TXnCharsetEncodingType::xncetNone);
}

TEST(WebModule, ComponentsAsTheModuleSetsThemUp) {
  TempCwd cwd;
  TWebM module;
  EXPECT_EQ(module.XnRun().IncField(), "id");
  EXPECT_EQ(module.XnRun1().IncField(), "");
  EXPECT_EQ(module.XnRun().Build(), TXnRunBuild::kPageServer);
  EXPECT_FALSE(module.XnRun().UsePackRequest());
  EXPECT_FALSE(module.XnRun().UpperCaseTableName());
  EXPECT_EQ(module.XnRun().ConnectParams(), &module.ConnectParams());
  EXPECT_EQ(module.XnTrimString().Deputy(), " ");
  EXPECT_EQ(module.XnStringsList().StrsItems().Count(), kPageListCount);
  EXPECT_EQ(module.Frame().visitor_id, 0);
  EXPECT_FALSE(module.Config().Configured());
}

}  // namespace
}  // namespace lumen
