// The site search as a visitor uses it: a site published with the editor's
// own publishing client to the built lumgate behind lighttpd, then searched
// from the search box's form and through the links of the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/publishing/object_upload.h"
#include "editor/publishing/publishing_address.h"
#include "editor/publishing/site_password.h"
#include "foundation/http_coder.h"
#include "foundation/scrambler.h"
#include "platform/http/http_client.h"
#include "testing/gate_db.h"
#include "testing/lumgate_web.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

constexpr const char* kPassword = "search pass";

class SearchWebTest : public testing::LumgateWebTest {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_s");
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    server_->SetIni((GateIniParams(db_) + "[segment]\r\n" + host_ + "=_s\r\n[sitepass]\r\n" + host_ + "=" +
                     kPassword + "\r\n[servpath]\r\nservpath=/site\r\n")
                        .c_str());
    coder_.SetCoder(xnctCosCode);
    password_ = SitePassword(kPassword, coder_);
    address_ = PublishingAddress(host_, "");
  }

  // Publishes one object as the editor does: fields in the family's order,
  // one pass per language, every reply empty.
  void Publish(const std::string& table, int64_t id, const std::string& name, const std::string& data,
               std::vector<std::pair<std::string, std::string>> extra = {},
               const std::vector<std::string>& languages = {}) {
    TXnHtmlInCollection f;
    f.Add("id", xnhsitIsID);
    for (const auto& [field, value] : extra) f.Add(field, xnhsitNone, false, value);
    f.Add("queue", xnhsitBlobIndex);
    f.Add("v", xnhsitIsVers);
    f.Add("name", xnhsitIsName, true);
    f.Add("data", xnhsitBlobString, true);
    f.SetForeignKey(id);
    f.SetVersion(1);
    f.SetInName(name);
    ForEachUploadRequest({table, "in", "", false}, password_, f, languages, [&](size_t) { return data; },
                         [&](const PublishingRequest& r) { EXPECT_EQ(PostRequest(client_, address_, r), ""); });
  }
  void Text(int64_t id, const std::string& html) { Publish("text", id, "Text", html, {{"tmpl", "0"}}); }
  void Page(int64_t id, int64_t text, const std::string& name) {
    Publish("page", id, name, "<data 6=\"" + std::to_string(text) + "\"></data>", {{"st", "n"}}, {"en English"});
  }

  testing::HttpReply Get(const std::string& path) { return server_->Get(path, {"Host: " + host_}); }

  static std::string Enc(const std::string& value) { return TXnHttpCoder().HttpEncoder(value); }

  testing::ScratchDatabase db_;
  std::string host_;
  TXnSCoder coder_;
  SitePassword password_;
  PublishingAddress address_;
  HttpClient client_;
};


TEST_F(SearchWebTest, VisitorSearchesThePublishedSite) {
  Publish("searchtmpl", 9, "Results",
          "<data 1=\"1\" 4=\"1\" 5=\"1\" 8=\"1\" 10=\"1\" 17=\"Next\" 28=\"txt\" 29=\"hit\" 32=\"url\" 40=\"1\" "
          "41=\"1\" 42=\"1\" 48=\"90\" 50=\"1\"></data>");
  Text(91, "<h1>Results</h1><div id=out><#outputsearch=1></div>");
  Text(20, "<p>Our <b>Web Site</b> sells roses.</p>");
  Text(21, "<p>\xD0\xEE\xE7\xFB and tulips on our web site.</p>");
  Page(90, 91, "Search results");
  Page(30, 20, "Roses");
  Page(31, 21, "Tulips");

  // The search box posts its form.
  const testing::HttpReply posted =
      server_->Post("/search", "tml=9&lg=en&search=" + Enc("Web Site"), {"Host: " + host_});
  ASSERT_EQ(posted.status, 200);
  const std::string& first = posted.body;
  EXPECT_NE(first.find("<h1>Results</h1>"), std::string::npos) << "the template's page frames the result";
  EXPECT_NE(first.find("<td class=\"url\"><a class=\"url\" href=\"/site/page?lg=en&id=30\">1. Roses</a></td>"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("Our <span class=\"hit\">Web</span> <span class=\"hit\">Site</span> sells roses."),
            std::string::npos);
  const std::string next = "/site/search?search=web+site&tml=9&skip=1&lg=en";
  EXPECT_NE(first.find("<a class=\"url\" href=\"" + next + "\">Next</a>"), std::string::npos) << first;

  // The visitor follows the result's link (the server path is the site's).
  const testing::HttpReply second = Get(next.substr(5));
  ASSERT_EQ(second.status, 200);
  EXPECT_NE(second.body.find(">2. Tulips</a>"), std::string::npos) << second.body;
  EXPECT_EQ(second.body.find(">1. Roses</a>"), std::string::npos);

  // A word of windows-1251 capitals finds its small letters.
  const testing::HttpReply cyrillic = Get("/search?tml=9&lg=en&search=%D0%CE%C7%DB");
  EXPECT_NE(cyrillic.body.find(">1. Tulips</a>"), std::string::npos) << cyrillic.body;
  EXPECT_NE(cyrillic.body.find("<span class=\"hit\">\xD0\xEE\xE7\xFB</span> and tulips"), std::string::npos);

  EXPECT_EQ(db_.Query("select req, fcount from searchrequest_s order by id"),
            (std::vector<std::vector<std::string>>{{"web site", "2"}, {"\xF0\xEE\xE7\xFB", "1"}}))
      << "one log row per search, none for the second result page";
}

// The conversion tables are part of lumgate: a host whose iconv lacks the
// code pages searches with a conversion all the same.
TEST_F(SearchWebTest, ConversionNeedsNoIconvModules) {
  // iconv finds its modules through gconv-modules files; one that sends
  // every page of the search to a module that does not exist stands for a
  // host without them.
  const std::string gconv = server_->RunDir() + "/../no-gconv";
  std::filesystem::create_directories(gconv);
  std::string modules;
  for (const char* page : {"CP1251", "WINDOWS-1251", "KOI8-R", "CP866", "IBM866", "KOI8-U", "ISO-8859-2",
                           "ISO_8859-2", "CP1250", "WINDOWS-1250"}) {
    modules += std::string("alias\t") + page + "//\tNO-SUCH-MODULE//\n";
  }
  std::ofstream(gconv + "/gconv-modules") << modules;
  server_->SetCgiEnvironment({"GCONV_PATH=" + gconv});
  server_->SetIni((GateIniParams(db_) + "charsource=cp1251\r\nchardest=koi8r\r\n[segment]\r\n" + host_ +
                   "=_s\r\n[sitepass]\r\n" + host_ + "=" + kPassword + "\r\n")
                      .c_str());
  Publish("searchtmpl", 9, "Results",
          "<data 1=\"1\" 4=\"1\" 5=\"1\" 8=\"1\" 10=\"1\" 17=\"Next\" 28=\"txt\" 29=\"hit\" 32=\"url\" 40=\"1\" "
          "41=\"1\" 42=\"1\" 48=\"90\" 50=\"1\"></data>");
  Text(91, "<div id=out><#outputsearch=1></div>");
  Text(21, "<p>\xD0\xEE\xE7\xFB and tulips</p>");
  Page(90, 91, "Search results");
  Page(31, 21, "\xD2\xFE\xEB\xFC\xEF\xE0\xED\xFB");  // "Tulips" in windows-1251

  const testing::HttpReply r = Get("/search?tml=9&lg=en&search=tulips");
  server_->SetCgiEnvironment({});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_NE(r.body.find("\xF4\xC0\xCC\xD8\xD0\xC1\xCE\xD9"), std::string::npos)
      << "the title in KOI8-R\n" << r.body;
}

}  // namespace
}  // namespace lumen
