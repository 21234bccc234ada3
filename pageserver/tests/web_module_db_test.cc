/*
 * Runs the page server against a scratch database holding the tables of two sites, told apart by
 * the suffixes _a and _b. The fixture writes an ini that maps each host to its suffix, so the host
 * of a request decides which rows are read and where traffic is counted. Some tests call the
 * context directly after BeginRequest or LoadConfig, while others send a whole request through the
 * module with string streams. The last test points the ini at a port without a database and checks
 * that answers still come.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "testing/gate_db.h"
#include "pageserver/module/web_module.h"
#include "temp_cwd.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

class WebModuleDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_a");
    testing::LoadServerSchema(db_, "_b");
    cwd_.WriteIni(GateIniParams(db_) +
                  "[segment]\r\na.example=_a\r\nb.example=_b\r\n"
                  "[traffin]\r\na.example=on\r\nb.example=on\r\n"
                  "[traffout]\r\na.example=on\r\n");
    // The pieces are joined in queue order with nothing between them, so the space in the expected
    // text comes from the end of the first row.
    db_.Exec("insert into links_a (id,name,links,queue,v) values (5,'n','first ',1,1),(5,'n','second',2,1)");
    db_.Exec("insert into links_b (id,name,links,queue,v) values (5,'n','other site',1,1)");
    db_.Exec("insert into tmpl_a (id,name,tmpl,queue) values (7,'t','template a',1)");
    // Template 7 is deliberately split in two for the second site, since a template text counts
    // only when exactly one row holds it.
    db_.Exec("insert into tmpl_b (id,name,tmpl,queue) values (7,'t','part 1',1),(7,'t','part 2',2)");
  }

  std::string Answer(TWebM& module, CgiEnvironment env, const std::string& body = "") {
    std::istringstream in(body);
    std::ostringstream out, log;
    module.Run(env, in, out, log);
    return out.str();
  }

  testing::ScratchDatabase db_;
  TempCwd cwd_;
};

TEST_F(WebModuleDbTest, HostTablesByTheSuffix) {
  TWebContext a;
  a.BeginRequest([] { WebRequest r; r.host = "a.example"; return r; }());
  EXPECT_EQ(a.Frame().suffix, "_a");
  EXPECT_EQ(a.GetLinksText(5), "first second");
  EXPECT_EQ(a.GetTemplateText(7), "template a");
  EXPECT_EQ(a.GetTemplateText(8), "");

  TWebContext b;
  b.BeginRequest([] { WebRequest r; r.host = "b.example"; return r; }());
  EXPECT_EQ(b.Frame().suffix, "_b");
  EXPECT_EQ(b.GetLinksText(5), "other site");
  EXPECT_EQ(b.GetTemplateText(7), "") << "two rows are not exactly one";

  db_.Exec("insert into used_a (id,label,uid,did,lang) values (1,'textpage',41,3,'en')");
  db_.Exec("insert into used_b (id,label,uid,did,lang) values (1,'textpage',42,3,'en')");
  // Label, did and language are the same in both tables, so only the suffix can explain the
  // different uid.
  EXPECT_EQ(a.XnUsed().GetUid("textpage", 3), 41);
  EXPECT_EQ(b.XnUsed().GetUid("textpage", 3), 42);
}

TEST_F(WebModuleDbTest, DaysToDateAsksTheDatabase) {
  TWebContext m;
  m.LoadConfig();
  EXPECT_EQ(m.DaysToDate(0), "1990-01-01");
  // Day 0 is the first of January 1990. That year has 365 days, so 365 lands on the next New Year,
  // and negative numbers count backwards.
  EXPECT_EQ(m.DaysToDate(365), "1991-01-01");
  EXPECT_EQ(m.DaysToDate(-1), "1989-12-31");
}

TEST_F(WebModuleDbTest, DefaultActionCountsBothDirectionsForItsHost) {
  TWebM m;
  std::string reply = Answer(m, {{"REQUEST_METHOD", "POST"}, {"PATH_INFO", "/"},
                                 {"CONTENT_LENGTH", "11"}, {"HTTP_HOST", "a.example"}},
                             "a=1&b=hello");
  // Outgoing traffic is the body alone: the length of the reply minus the headers and the four
  // bytes of the blank line that ends them.
  size_t body = reply.size() - reply.find("\r\n\r\n") - 4;
  EXPECT_EQ(db_.Scalar("select sum(traffic) from trafficin_a"), "11");
  EXPECT_EQ(db_.Scalar("select sum(traffic) from trafficout_a"), std::to_string(body));

  TWebM n;
  Answer(n, {{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/"}, {"HTTP_HOST", "b.example"}});
  EXPECT_EQ(db_.Scalar("select count(*) from trafficin_b"), "0") << "no content length, no count";
  EXPECT_EQ(db_.Scalar("select count(*) from trafficout_b"), "0") << "[traffout] is off for b";
}

TEST_F(WebModuleDbTest, DatabaseDownStillAnswers) {
  // Replaces the fixture's ini, keeping the host's suffix and both traffic switches on, so the
  // request still tries to reach the database.
  cwd_.WriteIni(GateIniParams(db_, testing::FreeLoopbackPort()) +
                "[segment]\r\na.example=_a\r\n[traffin]\r\na.example=on\r\n[traffout]\r\na.example=on\r\n");
  TWebM module;
  TWebContext& m = module.Context();
  auto start = std::chrono::steady_clock::now();
  std::string reply = Answer(module, {{"REQUEST_METHOD", "POST"}, {"PATH_INFO", "/"},
                                 {"CONTENT_LENGTH", "3"}, {"HTTP_HOST", "a.example"}},
                             "a=1");
  EXPECT_EQ(reply.rfind("Status: 200 OK", 0), 0u);
  EXPECT_NE(reply.find("<title>Lumenforge</title>"), std::string::npos);
  EXPECT_EQ(m.DaysToDate(1), "");
  EXPECT_EQ(m.GetLinksText(5), "");
  // The limit covers the request and both lookups after it, so a long connection wait in any of
  // them fails the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace lumen
