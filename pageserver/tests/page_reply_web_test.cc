// What a page reply says about itself beyond its body, as a browser or a
// cache between it and the site sees it: status, cache headers, HEAD, and
// the error log behind it. The built lumgate behind a real lighttpd and
// MariaDB.
#include <gtest/gtest.h>

#include "foundation/hex_runtime.h"
#include "testing/gate_db.h"
#include "pageserver/request/md5_digest.h"
#include "testing/site_rows.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

using testing::HttpReply;

const char kLoginCookie[] = "77D5A69E619FE879570689243B675A93";
const char kPasswordCookie[] = "6C95E1AB3C58A35D1C6EACD6C69D761D";

class PageReplyWebTest : public WebTestBase {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_r");
    // The host r.example maps to the tables ending in _r, falls back to German and records
    // outgoing traffic. The language cases expect the German text because of that default, and the
    // HEAD test reads the traffic sum.
    server_->SetIni((GateIniParams(db_) + "[segment]\r\nr.example=_r\r\n[deflang]\r\nr.example=de\r\n"
                                          "[traffout]\r\nr.example=on\r\n")
                        .c_str());
  }

  // Page `id` in `lang` whose body is text 100 + id (200 + id in German).
  void Page(int id, const std::string& lang, const std::string& html, const std::string& stat = "n") {
    // Page 5 gets text 105 in English and 205 in German, so both versions can exist at once. Ids
    // must stay below 100: English page 101 would take text 201, which belongs to German page 1.
    const int text = (lang == "de" ? 200 : 100) + id;
    site_.Page(id, lang, stat);
    site_.Link("textpage", text, id, lang);
    site_.Text(text, html);
  }
  HttpReply Get(const std::string& path, const std::string& cookies = "") const {
    std::vector<std::string> headers = {"Host: r.example"};
    if (!cookies.empty()) headers.push_back("Cookie: " + cookies);
    return server_->Get(path, headers);
  }
  // The login travels as plain text and the password as its hex MD5 digest, the same form that a
  // test must store in users_r for the visitor to be recognised.
  static std::string Cookies(const std::string& login, const std::string& pw) {
    return std::string(kLoginCookie) + "=" + login + "; " + kPasswordCookie + "=" + MD5DigestHex(MD5String(pw));
  }
  std::string Scalar(const std::string& sql) const { return db_.Scalar(sql); }

  testing::ScratchDatabase db_;
  testing::SiteRows site_{db_, "_r"};
};


TEST_F(PageReplyWebTest, MissingPagesAndTemplatesAnswer404) {
  Page(5, "en", "<p>five</p>");
  Page(5, "de", "<p>f\xFC" "nf</p>");
  struct Case {
    const char* path;
    long status;
    const char* shows;  // "" for the empty page
  } cases[] = {
      {"/page?id=5&lg=en", 200, "<p>five</p>"},
      {"/page?id=6&lg=en", 404, ""},
      {"/page?id=5&lg=fr", 404, ""},  // the page has no French row
      {"/page?id=abc", 404, ""},
      {"/page?id=5&lg=zz", 200, "<p>f\xFC" "nf</p>"},  // unknown code: the host's language
      {"/page?id=5&lg=EN", 200, "<p>f\xFC" "nf</p>"},  // malformed code: the same
      {"/search?tml=77&lg=en&search=five", 404, ""},
      {"/search?lg=en&search=five", 404, ""},
  };
  // Page 5 exists in English and German. A language the page lacks gives 404, while a code that
  // names no language falls back to the host's and finds the German row.
  for (const Case& c : cases) {
    HttpReply r = Get(c.path);
    EXPECT_EQ(r.status, c.status) << c.path << " " << r.error;
    if (*c.shows) {
      EXPECT_NE(r.body.find(c.shows), std::string::npos) << c.path << "\n" << r.body;
    } else {
      // Both stored pages hold a "<p>", so its absence shows that a 404 carries no page text, not
      // even that of another language.
      EXPECT_EQ(r.body.find("<p>"), std::string::npos) << c.path << "\n" << r.body;
    }
  }
}

TEST_F(PageReplyWebTest, FieldPlaceholdersNeverShow) {
  // The form has a field q but none called r, so one placeholder names a field that is there and
  // the other does not. Both must vanish without leaving a gap before the closing tag.
  Page(5, "en", "<form><input name=\"q\"><#queryfield=q><#queryfield=r></form>");
  HttpReply r = Get("/page?id=5&lg=en");
  ASSERT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("<form><input name=\"q\"></form>"), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("queryfield"), std::string::npos);
}

TEST_F(PageReplyWebTest, CachesKeepNoPageAndNoVisitorsPageForOthers) {
  Page(5, "en", "<p>public</p>");
  // The placeholder names 105, the number that Page gave to the English text of page 5, so that
  // page has to be stored as well.
  Page(6, "en", "<p>members</p><#pgeg=105;" + TXnHexRuntime::StringToHex("3") + ">");
  Page(7, "en", "[<#curuser=" + TXnHexRuntime::StringToHex("<#culink>;Guest;5;5;0") + ">]");
  // The row stores the digest that Cookies sends for "pw", which is what makes ann a known visitor
  // in the second case and in the last check.
  db_.Exec("insert into users_r (status,login,password,firstname,auth,v) values ('y','ann','" +
           MD5DigestHex(MD5String("pw")) + "','Ann','y',1)");
  struct Case {
    const char* path;
    bool visitor;
    const char* cache_control;
  } cases[] = {
      {"/page?id=5&lg=en", false, "no-cache"},
      {"/page?id=5&lg=en", true, "private, no-cache"},
      {"/page?id=6&lg=en", false, "private, no-cache"},  // group-restricted text
      {"/page?id=7&lg=en", false, "private, no-cache"},  // the visitor block
      {"/page?id=99&lg=en", false, "no-cache"},
      {"/search?tml=77", false, "no-cache"},
  };
  // Page 5 is asked for twice to show that the same page changes from "no-cache" to "private,
  // no-cache" once the request comes from a visitor. Pages 6 and 7 are private even without
  // cookies, because of what they contain.
  for (const Case& c : cases) {
    HttpReply r = Get(c.path, c.visitor ? Cookies("ann", "pw") : "");
    EXPECT_EQ(r.Header("Cache-Control"), c.cache_control) << c.path << (c.visitor ? " for a visitor" : "");
  }
  EXPECT_EQ(Get("/page?id=7&lg=en", Cookies("ann", "pw")).body.find("[Guest]"), std::string::npos)
      << "the visitor is known";
}

TEST_F(PageReplyWebTest, HeadGivesTheHeadersAndRecordsNothing) {
  // The page carries two traces of a visit: the row expected in stat_r and the number that
  // replaces the unique placeholder, 1 on the first GET.
  Page(5, "en", "<p>[<#unique=0>] counted</p>", "y");
  HttpReply get = Get("/page?id=5&lg=en");
  ASSERT_EQ(get.status, 200);
  ASSERT_NE(get.body.find("<p>[1] counted</p>"), std::string::npos) << get.body;
  // The figures are taken after one GET, so they are the baseline that the HEAD requests must
  // leave unchanged.
  const std::string visits = Scalar("select count(*) from stat_r");
  const std::string traffic = Scalar("select coalesce(sum(traffic), 0) from trafficout_r");
  ASSERT_EQ(visits, "1");

  // Sent as raw bytes so that anything after the header block stays visible; an HTTP client may
  // drop a body that follows a HEAD reply. "Connection: close" asks the server to end the
  // connection after this reply.
  const std::string raw = server_->SendRaw(
      "HEAD /page?id=5&lg=en HTTP/1.1\r\nHost: r.example\r\nConnection: close\r\n\r\n");
  const size_t end = raw.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos) << raw;
  // Searching backwards from position 0 can match only at the very start, so this tests the status
  // line as a prefix.
  EXPECT_EQ(raw.rfind("HTTP/1.1 200", 0), 0u) << raw;
  EXPECT_EQ(raw.substr(end + 4), "") << "no body";
  EXPECT_NE(raw.find("Cache-Control: no-cache\r\n"), std::string::npos) << raw;
  EXPECT_NE(raw.find("Content-Type: text/html\r\n"), std::string::npos) << raw;
  testing::HttpRequest head;
  head.method = "HEAD";
  head.path = "/page?id=6&lg=en";
  head.headers = {"Host: r.example"};
  EXPECT_EQ(server_->Send(head).status, 404);

  EXPECT_EQ(Scalar("select count(*) from stat_r"), visits) << "no visit row";
  EXPECT_EQ(Scalar("select coalesce(sum(traffic), 0) from trafficout_r"), traffic) << "no traffic";
  // The first GET showed 1. Had the HEAD in between stepped the counter, this GET would show 3
  // instead of 2.
  EXPECT_NE(Get("/page?id=5&lg=en").body.find("<p>[2] counted</p>"), std::string::npos) << "no counter step";

  // A search whose template logs its requests logs none for HEAD.
  db_.Exec("insert into searchtmpl_r (id,name,searchtml,queue) values (9,'t'," +
           testing::SiteRows::Hex("<data 1=\"1\" 48=\"5\" 50=\"1\"></data>") + ",1)");
  testing::HttpRequest search;
  search.method = "HEAD";
  search.path = "/search?tml=9&lg=en&search=counted";
  search.headers = {"Host: r.example"};
  EXPECT_EQ(server_->Send(search).status, 200);
  EXPECT_EQ(Scalar("select count(*) from searchrequest_r"), "0");
  // The same address is fetched with GET to prove that the template does log; without this, the
  // zero above could come from a template that never logs.
  EXPECT_EQ(Get(search.path).status, 200);
  EXPECT_EQ(Scalar("select count(*) from searchrequest_r"), "1") << "a GET does log";
}

// What lumgate writes to its standard error reaches the web server's log.
TEST_F(PageReplyWebTest, LumgateErrorsReachTheErrorLog) {
  // The body stops after the field's value, without the closing "--b--" that a multipart form must
  // end with, so the request is refused with 400 and the reason goes to the log.
  HttpReply r = server_->Post("/action", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n7",
                              {"Host: r.example", "Content-Type: multipart/form-data; boundary=b"});
  EXPECT_EQ(r.status, 400);
  EXPECT_NE(server_->ErrorLog().find("request body refused: not the multipart form its content type names"),
            std::string::npos)
      << server_->ErrorLog();
}

}  // namespace
}  // namespace lumen
