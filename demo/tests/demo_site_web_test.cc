// The demo's two sides agree: the editor's demo site, written through the
// editor's data layer and published with the publishing components and
// converters to the built lumgate on an empty server database, is served as
// the page server's demo (demo/site.sql) serves it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tests/demo_editor_db.h"
#include "demo/tests/demo_paths.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/publishing/publishing_families.h"
#include "editor/publishing/testing/local_site.h"
#include "editor/publishing/testing/publisher.h"
#include "foundation/connect_params.h"
#include "foundation/tag_utils.h"
#include "testing/gate_db.h"
#include "testing/lumgate_web.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kSitePassword = "demo site pass";

class DemoSiteWebTest : public testing::LumgateWebTest {
 protected:
  void SetUp() override {
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    testing::LoadDemoEditor(editor_db_, "webmaster", host_);
  }

  TXnSitePrefs SitePrefs() { return testing::ReadSitePrefs(editor_db_); }

  // Publishes the editor's site as the synchronizing window does, to the
  // address and with the languages of its site record; the first language's
  // home page becomes the index page.
  std::vector<std::string> Publish() {
    const TXnSitePrefs prefs = SitePrefs();
    std::vector<TXnSiteLanguage> languages;
    for (const TXnSiteLang& l : prefs.Langs) languages.push_back({l.Language, l.Charset, l.Default});
    Publisher publisher(editor_db_, prefs.Domain, kSitePassword, languages, WindowFamilies());
    publisher.ListAndCompare();
    publisher.SyncAll();
    Publisher::Family& pages = publisher.Of(F::kPage);
    pages.component.Lang = XnFieldStringToLanguage("en");
    for (int i = 0; i < pages.web.Count(); ++i) {
      if (pages.web.NameAt(i) == "Home") pages.web.CheckClick(i);
    }
    return publisher.Actions();
  }

  // What lumgate serves at `path` from `db`.
  std::string Served(const testing::ScratchDatabase& db, const std::string& path) {
    server_->SetIni((GateIniParams(db) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
    long status = 0;
    std::string body = testing::ServedWithoutClock(*server_, host_, path, &status);
    EXPECT_EQ(status, 200) << path;
    return body;
  }

  testing::ScratchDatabase editor_db_, published_db_, demo_db_;
  std::string host_;
};

TEST_F(DemoSiteWebTest, TheSiteRecordPointsAtTheDemosLumgate) {
  const TXnSitePrefs prefs = SitePrefs();
  EXPECT_EQ(prefs.Domain, host_);
  EXPECT_EQ(prefs.ServerPath, "");
  ASSERT_EQ(prefs.Langs.size(), 1u);
  EXPECT_EQ(prefs.Langs[0], (TXnSiteLang{"en English", "Western European", true}));
  // Every object the served demo knows, under its id and of its kind.
  EXPECT_EQ(editor_db_.Query("select id, type from rtree where label = 'item' order by id"),
            (Rows{{"1", "htmlpage"},     {"2", "htmlpage"},    {"3", "htmlpage"},   {"4", "htmlpage"},
                  {"11", "htmobjtext"},  {"12", "htmobjtext"}, {"13", "htmobjtext"}, {"14", "htmobjtext"},
                  {"19", "htmobjtext"},  {"21", "htmobjcss"},  {"31", "htmetadesc"}, {"32", "htmetakeyw"},
                  {"41", "menujsitems"}, {"42", "menutmpl"},   {"51", "htmlback"},  {"61", "htmobjimg"},
                  {"62", "htmobjimg"},   {"71", "search"},     {"72", "searcht"}}));

  // A second run would collide with the first's ids: refused, nothing added.
  const std::string count = editor_db_.Scalar("select count(*) from rtree");
  TConnectParams params;
  testing::FillConnectParams(params, editor_db_);
  EXPECT_THROW(WriteDemoSite(params, {host_, "", testing::RepoRoot() + "/demo/pictures"}), std::runtime_error);
  EXPECT_EQ(editor_db_.Scalar("select count(*) from rtree"), count);
}

TEST_F(DemoSiteWebTest, PublishedItServesWhatTheDemoServes) {
  testing::LoadServerSchema(published_db_);
  server_->SetIni((GateIniParams(published_db_) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
  const std::vector<std::string> actions = Publish();
  EXPECT_FALSE(actions.empty());

  testing::LoadServerSchema(demo_db_);
  std::ifstream sql(testing::RepoRoot() + "/demo/site.sql", std::ios::binary);
  ASSERT_TRUE(sql) << "demo/site.sql";
  std::stringstream text;
  text << sql.rdbuf();
  testing::RunSchemaScript(demo_db_, text.str());

  for (const std::string& path : testing::DemoPaths()) {
    SCOPED_TRACE(path);
    const std::string published = Served(published_db_, path);
    const std::string demo = Served(demo_db_, path);
    EXPECT_TRUE(published == demo) << "published:\n" << published << "\ndemo/site.sql:\n" << demo;
  }
  const std::string home = Served(published_db_, "/");
  EXPECT_NE(home.find("Welcome to the Lumenforge demo"), std::string::npos) << home;
  EXPECT_EQ(home.find("<#"), std::string::npos) << "a placeholder was left:\n" << home;

  // The search box finds the pages through the published search words.
  const std::string found = Served(published_db_, "/search?tml=72&lg=en&search=demo");
  EXPECT_NE(found.find("Found 3 pages"), std::string::npos) << found;
  EXPECT_NE(found.find("<a href=\"/page?lg=en&id=1\">1. Home</a>"), std::string::npos) << found;
  // A second synchronization finds the two sides equal.
  EXPECT_TRUE(Publish().empty());
}

}  // namespace
}  // namespace lumen
