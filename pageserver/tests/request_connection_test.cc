// What a page view costs the database and the process: one connection for
// the whole request, and no mail library loaded to render a page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testing/gate_db.h"
#include "testing/headless_browser.h"
#include "pageserver/module/web_module.h"
#include "platform/db/db_counters.h"
#include "temp_cwd.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// Renders pages of a demo site held in a scratch database and compares the database counters
// before and after each view, to see what one request costs in connections and statements. SetUp
// loads the schema first, then runs the site script on it, then writes the ini that leads the
// module to this database. View runs a request on a module the caller owns, so the test can still
// examine that module's shared connection after the reply. A separate test asks the dynamic loader
// which libraries the lumgate program needs.
class RequestConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "");
    std::ifstream sql(testing::RepoRoot() + "/demo/site.sql", std::ios::binary);
    ASSERT_TRUE(sql) << "demo/site.sql";
    std::stringstream text;
    text << sql.rdbuf();
    testing::RunSchemaScript(db_, text.str());
    cwd_.WriteIni(GateIniParams(db_));
  }

  // One request through the web module, as lumgate's main runs it.
  static std::string View(TWebM& module, const std::string& path, const std::string& query = "") {
    std::istringstream in;
    std::ostringstream out, log;
    module.Run({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", path}, {"QUERY_STRING", query},
                {"HTTP_HOST", "127.0.0.1"}},
               in, out, log);
    return out.str();
  }

  testing::ScratchDatabase db_;
  TempCwd cwd_;
};

TEST_F(RequestConnectionTest, APageViewMakesExactlyOneConnection) {
  struct Case {
    const char* name;
    std::string path, query, expected;
  } cases[] = {
      {"home page", "/", "", "Welcome to the Lumenforge demo"},
      {"a page by id", "/page", "id=2", "<html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before the first counter snapshot, so that this query of the test's own stays out of
    // the measured difference.
    const uint64_t visits = std::stoull(db_.Scalar("select count(*) from stat"));
    TWebM module;
    const DbCounters before = ReadDbCounters();
    const std::string reply = View(module, c.path, c.query);
    const DbCounters d = ReadDbCounters() - before;

    EXPECT_EQ(reply.rfind("Status: 200 OK", 0), 0u) << reply.substr(0, 200);
    EXPECT_NE(reply.find(c.expected), std::string::npos);
    EXPECT_EQ(d.connect_attempts, 1u);
    EXPECT_EQ(d.connections, 1u);
    EXPECT_GT(d.statements, 1u) << "the page reads several things, all on that connection";
    EXPECT_GT(std::stoull(db_.Scalar("select count(*) from stat")), visits) << "the visit was written too";
    EXPECT_FALSE(module.Context().SharedConnection().IsOpen()) << "closed once the reply is sent";
  }
}

#ifdef LUMEN_LUMGATE_BINARY
TEST(LumgateProcess, LoadsNoMailLibraryToStart) {
  int status = -1;
  // The dynamic loader lists what it maps for the program, without running it.
  const std::string loaded =
      testing::RunCommand("LD_TRACE_LOADED_OBJECTS=1 '" + std::string(LUMEN_LUMGATE_BINARY) + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << loaded;
  // Proves that the loader really printed a list; with empty output the checks below would pass
  // without showing anything.
  EXPECT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
  for (const char* library : {"libcurl", "libldap", "libssh", "librtmp", "libgssapi", "libidn2"}) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " is loaded:\n" << loaded;
  }
}
#endif

}  // namespace
}  // namespace lumen
