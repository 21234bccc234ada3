// "/" and "/page" against a real database: the skeleton, charset, visit
// records, Last-Modified and the preload call.
#include "pageserver/pages/page_assembly.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "foundation/field_language.h"
#include "pageserver/module/web_module.h"
#include "pageserver/pages/tag_expander.h"
#include "pageserver/visitors/validation_script.h"
#include "platform/db/db_counters.h"
#include "temp_cwd.h"
#include "testing/gate_db.h"
#include "testing/schema_fixture.h"
#include "testing/site_rows.h"

namespace lumen {
namespace {

// These numbers go to Charset and IndexPage, while Page and Link take two-letter codes such as
// "en". Keep the two forms of one language in step when adding a case.
constexpr int kEn = xnflEnglish;
constexpr int kDe = xnflGerman;
constexpr int kRu = xnflRussian;

// Widgets standing in for the site structure and the visitor accounts.
class FakeWidgets : public TPageWidgets {
 public:
  // Joins both inputs, so the expected "Title 70 of 5" shows that the sitestrucpage link 70 and
  // the frame's page id 5 both reached the widget.
  std::string PageTitle(TWebContext& m, int64_t structure_id) override {
    return "Title " + std::to_string(structure_id) + " of " + m.Frame().page_id;
  }
  // Exactly one combination finds an account: "ann" with "C0DE" in mode 4 gives 7. Everything else
  // gives -1, the id the cookie test expects to see for an incomplete login.
  int64_t FindUser(TWebContext&, const std::string& login, const std::string& code, int mode) override {
    return login == "ann" && code == "C0DE" && mode == 4 ? 7 : -1;
  }
};

// One answer cut at the blank line. Get puts a CRLF in front of the head, so the first header also
// follows a line break and Header can find it like the others.
struct Reply {
  std::string head, body;
  std::string Header(const std::string& name) const {
    // Including the CRLF ties the match to the start of a line, so a name inside another header's
    // value is not taken. The match is case-sensitive, and a missing header gives an empty string.
    size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    // The 4 covers the CRLF before the name and the ": " after it.
    at += name.size() + 4;
    // The last header has no CRLF behind it. Then find gives npos, the length is still larger than
    // what remains, and substr stops at the end of the head.
    return head.substr(at, head.find("\r\n", at) - at);
  }
};

// Cuts at CRLF and keeps empty lines in the middle, but adds none for a final CRLF:
// "a\r\n\r\nb\r\n" gives "a", "" and "b". A test that cares about the final CRLF has to check it
// separately.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t at = text.find("\r\n", from);
    // A last piece without CRLF still counts as a line; from then moves past the end and the loop
    // stops.
    if (at == std::string::npos) at = text.size();
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  return lines;
}

// Each test gets its own database with the "_s" tables and an ini that maps site.example to that
// suffix and turns both traffic counters on. Tests add rows through site_ and then ask for pages
// through Get.
class PageAssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_s");
    WriteIni("");
  }

  // The extra text lands behind the [traffout] section, so it must open with a section header of
  // its own or its lines would belong to [traffout]. Call this before the Get that should see the
  // settings.
  void WriteIni(const std::string& extra) {
    cwd_.WriteIni(GateIniParams(db_) +
                  "[segment]\r\nsite.example=_s\r\n[traffin]\r\nsite.example=on\r\n"
                  "[traffout]\r\nsite.example=on\r\n" + extra);
  }

  // Runs one request in process, from CGI variables to the reply text. The module is new on each
  // call, so only the database and the ini carry over between two calls. The query is passed as it
  // stands, so callers percent-encode it themselves.
  Reply Get(const std::string& path, const std::string& query, const std::string& cookies = "") {
    TWebM module;
    TWebContext& m = module.Context();
    // The widgets and the clock have to be in place before Run, which assembles the page with
    // them.
    m.Expander().SetWidgets(std::make_unique<FakeWidgets>());
    // A fixed time lets the visit test compare whole rows: it expects 2024-03-05 and 07:08:09.
    m.Expander().SetClock([] { return CivilDateTime{2024, 3, 5, 7, 8, 9, 0}; });
    CgiEnvironment env = {{"REQUEST_METHOD", "GET"}, {"PATH_INFO", path},         {"QUERY_STRING", query},
                          {"HTTP_HOST", "site.example"}, {"HTTP_USER_AGENT", "probe/1.0"},
                          {"REMOTE_ADDR", "127.0.0.9"},  {"HTTP_COOKIE", cookies}};
    std::istringstream in;
    std::ostringstream out, log;
    module.Run(env, in, out, log);
    std::string reply = out.str();
    size_t split = reply.find("\r\n\r\n");
    EXPECT_NE(split, std::string::npos) << reply;
    return {"\r\n" + reply.substr(0, split), reply.substr(split + 4)};
  }

  // Page 5 in English with every kind of link the skeleton reads.
  void FullPage() {
    site_.Page(5, "en");
    site_.Link("textpage", 10, 5, "en");
    site_.Text(10, "<p>Hello</p>");
    site_.Link("csspage", 20, 5, "en");
    site_.Link("sitestrucpage", 70, 5, "en");
    // Two meta links check that rows come out in link order and that "name" and "http-equiv" each
    // become the attribute of their tag.
    site_.Link("metapage", 30, 5, "en");
    site_.Link("metapage", 31, 5, "en");
    site_.Meta(30, "name", "keywords", "a, b");
    site_.Meta(31, "http-equiv", "refresh", "30");
    site_.Link("scriptpage", 40, 5, "en");
    site_.Link("scriptpage", 41, 5, "en");
    site_.Link("scriptpage", 42, 5, "en");
    // The three objects take different ways into the head. 40 and 42 become script tags pointing
    // to scr?id=40 and scr?id=42 with their own language, while 41, of kind "html", is written out
    // as its stored text.
    site_.WebObject(40, {"var a;"}, "", "JavaScript1.2");
    site_.WebObject(41, {"<script>var snippet=1;</script>"}, "", "html");
    site_.WebObject(42, {"x"}, "", "VBScript");
    site_.Link("backpage", 50, 5, "en");
    // The numbered fields turn into the body style: colour #FFEECC, no-repeat, picture 77 as
    // img?n=77, the 10 as margin-left: 10px and the 2 as margin-top: 2em.
    site_.Background(50, "<data 1=\"#FFEECC\" 2=\"no-repeat\" 3=\"77\" 4=\"10\" 5=\"0\" 8=\"2\" 9=\"6\"></data>");
    site_.Link("menujpage", 60, 5, "en");
    site_.Link("menutpage", 61, 5, "en");
    // The stored name is not the label itself: this one must appear in the page as
    // charset=windows-1251.
    site_.Charset(kEn, "cyrilic (windows)");
    // A link of another language is not this page's.
    site_.Link("csspage", 99, 5, "de");
  }

  // The expected reply to FullPage, line by line. Since whole vectors are compared, order counts
  // as much as content, and a change to FullPage's rows needs the matching change here.
  std::vector<std::string> FullPageLines() const {
    std::vector<std::string> lines = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
        "<html lang=\"en\">",
        "<head>",
        "<title>Title 70 of 5</title>",
        "<script language=\"JavaScript\" type=\"text/JavaScript\" src=\"mm?s=service\"></script>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\" />",
        "<meta name=\"keywords\" content=\"a, b\" />",
        "<meta http-equiv=\"refresh\" content=\"30\" />",
        "<script language=\"JavaScript1.2\" type=\"text/javascript\" src=\"scr?id=40\"></script>",
        "<script>var snippet=1;</script>",
        "<script language=\"VBScript\" type=\"text/vbscript\" src=\"scr?id=42\"></script>",
        "<link rel=\"icon\" href=\"favicon.ico\" type=\"image/x-icon\">",
        "<link rel=\"shortus icon\" href=\"favicon.ico\" type=\"image/x-icon\">",
        "<link href=\"css?s=20\" rel=stylesheet type=\"text/css\" />",
        "<style type=\"text/css\">",
        "<!--",
        "body {",
        "background-color: #FFEECC;",
        "margin-left: 10px;",
        "margin-top: 2em;",
        "background-repeat: no-repeat;",
        "background-image: url(img?n=77);",
        "}",
        "-->",
        "</style>",
    };
    // The base ini has no [formvalid] section, so the page must carry the built-in messages. The
    // script lines come from the same function the page's messages are meant for, which keeps its
    // text out of this list.
    ValidationMessages builtin;
    for (int i = 0; i < 6; ++i) builtin[static_cast<size_t>(i)] = BuiltInValidationMessage(i);
    for (const std::string& l : FormValidationScriptLines(builtin)) lines.push_back(l);
    for (const char* l : {"</head>", "<body>",
                          "<script language=\"JavaScript\" type=\"text/JavaScript\" src=\"jsmt?m=60&t=61&l=en\"></script>",
                          "<script language=\"JavaScript\" type=\"text/JavaScript\" src=\"mm?s=menucommand\"></script>",
                          "<p>Hello</p>", "</body>", "</html>"}) {
      lines.push_back(l);
    }
    return lines;
  }

  // coalesce turns the sum over an empty table, which is null in SQL, into "0", so tests can
  // compare with a plain string.
  std::string Traffic(const std::string& table) {
    return db_.Scalar("select coalesce(sum(traffic), 0) from " + table + "_s");
  }

  testing::ScratchDatabase db_;
  TempCwd cwd_;
  testing::SiteRows site_{db_, "_s"};
};

TEST_F(PageAssemblyTest, SkeletonOfAPageWithEveryPart) {
  FullPage();
  Reply r = Get("/page", "id=5&lg=en");
  EXPECT_EQ(r.Header("Content-Type"), "text/html");
  EXPECT_EQ(SplitLines(r.body), FullPageLines());
  // SplitLines hides a final CRLF, so it is checked on the raw body.
  EXPECT_EQ(r.body.substr(r.body.size() - 2), "\r\n");
  // Only the body's bytes are counted, not the head's. The sum equals one body because this test
  // makes a single request.
  EXPECT_EQ(Traffic("trafficout"), std::to_string(r.body.size()));
}

// With neither id nor lg in the request, the index row alone has to lead to page 5 in English, and
// the result must match what "/page" gives for it.
TEST_F(PageAssemblyTest, IndexPageIsTheFirstIndexRow) {
  FullPage();
  site_.IndexPage(5, kEn);
  Reply r = Get("/", "");
  EXPECT_EQ(SplitLines(r.body), FullPageLines());
}

TEST_F(PageAssemblyTest, RedirectedIndexSendsOnlyTheRefresh) {
  FullPage();
  site_.IndexPage(5, kEn);
  WriteIni("[redir]\r\nsite.example=http://elsewhere.example/x?a=1\r\n");
  Reply r = Get("/", "");
  // The whole body is compared, so no skeleton line may surround the tag, and the target keeps its
  // own query string. The index row exists as well, which shows that the redirect goes first.
  EXPECT_EQ(r.body, "<meta http-equiv=\"refresh\" content=\"0;URL=http://elsewhere.example/x?a=1\">");
  EXPECT_EQ(Traffic("trafficout"), "0");
  EXPECT_EQ(Traffic("trafficin"), "0");
}

TEST_F(PageAssemblyTest, PagesWithoutTextOrRowAreTheEmptyPageNotFound) {
  site_.Page(5, "en");  // no text link
  site_.Link("textpage", 11, 6, "en");
  site_.Text(11, "six");  // no page row
  const std::string empty = TWebContext().XnStringsList().GetText(kEmptyPage);
  // The first two queries each lack one half: page 5 has a row but no text, page 6 a text but no
  // row. The others have an id that is not a plain number, is empty or is missing.
  for (const char* query : {"id=5&lg=en", "id=6&lg=en", "id=abc", "id=", "id=5%20or%201=1", ""}) {
    Reply r = Get("/page", query);
    // Position 2 is right behind the CRLF that Get adds, so Status must be the very first header.
    EXPECT_EQ(r.head.find("Status: 404 Not Found"), 2u) << query;
    EXPECT_EQ(r.body, empty) << query;
  }
}

TEST_F(PageAssemblyTest, LanguageFallsBackToTheHostDefault) {
  // Page 5 exists in both languages with the same text, so either choice renders and only the html
  // line tells which language was taken.
  site_.Page(5, "de");
  site_.Page(5, "en");
  site_.Link("textpage", 10, 5, "de");
  site_.Link("textpage", 10, 5, "en");
  site_.Text(10, "x");
  // A missing or unusable lg falls back to the host's [deflang], and to "en" where that is not
  // set. "EN" is not accepted as "en": with a German default it gives "de".
  struct Case {
    const char* name;
    const char* ini;
    const char* query;
    const char* html;
  } cases[] = {
      {"no lg, no default", "", "id=5", "<html lang=\"en\">"},
      {"no lg, host default", "[deflang]\r\nsite.example=de\r\n", "id=5", "<html lang=\"de\">"},
      {"lg given", "[deflang]\r\nsite.example=de\r\n", "id=5&lg=en", "<html lang=\"en\">"},
      {"lg not two small letters", "", "id=5&lg=%22%3E%3Cb%3E", "<html lang=\"en\">"},
      {"lg upper case", "[deflang]\r\nsite.example=de\r\n", "id=5&lg=EN", "<html lang=\"de\">"},
  };
  for (const Case& c : cases) {
    // The ini is written anew for each case, so the fourth, with an empty extra, must not see the
    // [deflang] of the third.
    WriteIni(c.ini);
    Reply r = Get("/page", c.query);
    EXPECT_EQ(SplitLines(r.body).at(1), c.html) << c.name;
  }
}

TEST_F(PageAssemblyTest, CharsetLabelOfThePageLanguage) {
  site_.Page(5, "en");
  site_.Page(5, "ru");
  site_.Link("textpage", 10, 5, "ru");
  site_.Link("textpage", 10, 5, "en");
  site_.Text(10, "x");
  // The reads column fixes the lookup order: the page's own language first, then the default
  // language. Russian without a row costs 2 statements, while English, being the default, is not
  // asked for twice and costs 1. A row with an unlisted name ends the search and gives iso-8859-1.
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> rows;
    const char* query;
    const char* label;
    size_t reads;  // statements on charlang
  } cases[] = {
      {"own row, other case", {{kRu, "CYRILIC (KOI8-R)"}}, "id=5&lg=ru", "koi8-r", 1},
      {"default language's row", {{kEn, "Unicode (UTF-8)"}}, "id=5&lg=ru", "utf-8", 2},
      {"no row at all", {{kDe, "Greek (ISO)"}}, "id=5&lg=ru", "iso-8859-1", 2},
      {"unlisted name", {{kRu, "Klingon"}}, "id=5&lg=ru", "iso-8859-1", 1},
      {"the default language without its row",
       {{kRu, "CYRILIC (KOI8-R)"}},
       "id=5&lg=en",
       "iso-8859-1",
       1},
  };
  for (const Case& c : cases) {
    db_.Exec("delete from charlang_s");
    for (const auto& [lang, chars] : c.rows) site_.Charset(lang, chars);
    size_t reads = 0;
    // Installed after the rows are written, so that only the request's own statements count. A
    // statement adds at most 1, however often it names the table.
    SetDbStatementObserver(
        [&](std::string_view sql) { reads += sql.find("charlang") != std::string_view::npos; });
    Reply r = Get("/page", c.query);
    // The observer holds a reference to reads, so it must be removed before that variable goes out
    // of scope at the end of the pass.
    SetDbStatementObserver(nullptr);
    // Index 5 is the Content-Type line, after the doctype, html, head, title and service script
    // lines.
    EXPECT_EQ(SplitLines(r.body).at(5),
              std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + c.label + "\" />")
        << c.name;
    EXPECT_EQ(reads, c.reads) << c.name;
  }
}

TEST_F(PageAssemblyTest, VisitIsRecordedExactlyWhenThePageAsks) {
  site_.Page(5, "en", "y");
  site_.Page(6, "en", "n");
  site_.Link("textpage", 10, 5, "en");
  site_.Link("textpage", 10, 6, "en");
  site_.Text(10, "x");
  Get("/page", "id=5&lg=en");
  Get("/page", "id=5&lg=en");
  Get("/page", "id=6&lg=en");
  // Two equal requests leave two rows, and page 6, marked "n", leaves none. The query needs no
  // order because both rows are the same.
  EXPECT_EQ(db_.Query("select idpage,datef,timef,useragentf,remoteaddressf,lang from stat_s"),
            (std::vector<std::vector<std::string>>{{"5", "2024-03-05", "07:08:09", "probe/1.0", "127.0.0.9", "en"},
                                                   {"5", "2024-03-05", "07:08:09", "probe/1.0", "127.0.0.9", "en"}}));

  // An action answering with a rendered page records it once as well.
  TWebContext m;
  m.BeginRequest([] { WebRequest r; r.host = "site.example"; r.user_agent = "render"; return r; }());
  m.Frame().visitor_id = -1;
  WebRequest request;
  request.user_agent = "render";
  // Calls the assembly directly, without the module's Run. The user agent "render" separates this
  // visit from the "probe/1.0" rows above, so the count must be exactly 1.
  std::string page = TPageAssembly(m, m.Expander()).RenderPage(request, "_s", "site.example", "en", "5");
  EXPECT_NE(page.find("\r\nx\r\n"), std::string::npos) << page;
  EXPECT_EQ(db_.Scalar("select count(*) from stat_s where useragentf = 'render'"), "1");
}

TEST_F(PageAssemblyTest, LastModifiedIsTheNewestTextShown) {
  site_.Page(5, "en");
  site_.Page(6, "en");
  site_.Page(7, "en");
  site_.Link("textpage", 10, 5, "en");
  site_.Link("textpage", 11, 6, "en");
  site_.Link("textpage", 12, 7, "en");
  // Page 5 shows an old text that pulls in the newer text 11, and page 7 a new text that pulls in
  // the older 10. Both must report 2007, so neither the outer text nor the last one read simply
  // wins.
  site_.Text(10, "old <#page=11>", "20060101120000");
  site_.Text(11, "new", "20070101120000");
  site_.Text(12, "new first <#page=10>", "20070101120000");
  // Written with plain SQL in order to leave the time column out.
  db_.Exec("insert into text_s (id,page,queue) values (13,'no time',1)");
  site_.Link("textpage", 13, 8, "en");
  site_.Page(8, "en");
  EXPECT_EQ(Get("/page", "id=5&lg=en").Header("Last-Modified"), "Mon, 01 Jan 2007 12:00:00 GMT");
  EXPECT_EQ(Get("/page", "id=7&lg=en").Header("Last-Modified"), "Mon, 01 Jan 2007 12:00:00 GMT");
  EXPECT_EQ(Get("/page", "id=6&lg=en").Header("Last-Modified"), "Mon, 01 Jan 2007 12:00:00 GMT");
  EXPECT_EQ(Get("/page", "id=8&lg=en").Header("Last-Modified"), "") << "a text without a time";
  EXPECT_EQ(Get("/page", "id=9&lg=en").Header("Last-Modified"), "") << "the empty page";
}

TEST_F(PageAssemblyTest, RolloverPicturesArePreloadedOnce) {
  site_.Page(5, "en");
  site_.Link("textpage", 10, 5, "en");
  // Picture 12 appears twice around 30. The preload call must name each once, in order of first
  // use, while the third image still gets its own number, Image3.
  site_.Text(10, "<img <#swap=12>><img <#swap=30>><img <#swap=12>>");
  Reply r = Get("/page", "id=5&lg=en");
  EXPECT_NE(r.body.find("\r\n<body onload=\"XN_preloadImages('img?n=12','img?n=30')\">\r\n"), std::string::npos);
  EXPECT_EQ(r.body.find("<body>"), std::string::npos);
  EXPECT_NE(r.body.find("<img name=\"Image3\" id=\"Image3\" onMouseOver=\"XN_swapImage('Image3','','img?n=12',1)\""),
            std::string::npos);
}

TEST_F(PageAssemblyTest, VisitorFromTheLoginCookies) {
  site_.Page(5, "en");
  site_.Link("textpage", 10, 5, "en");
  site_.Text(10, "visitor <#UID>");
  // The two cookies carry the login and the code that FakeWidgets accepts. With the first one
  // alone, the page below must show -1.
  EXPECT_NE(Get("/page", "id=5", "77D5A69E619FE879570689243B675A93=ann; 6C4FE14F336532F77487BFB6A177AB91=C0DE")
                .body.find("visitor 7\r\n"),
            std::string::npos);
  EXPECT_NE(Get("/page", "id=5", "77D5A69E619FE879570689243B675A93=ann").body.find("visitor -1\r\n"),
            std::string::npos);
}

TEST_F(PageAssemblyTest, ValidationMessagesFromTheConfiguration) {
  site_.Page(5, "de");
  site_.Link("textpage", 10, 5, "de");
  site_.Text(10, "x");
  // Only messages 0 and 4 are replaced for German; the other four stay built in, and the English
  // entry must not show up on a German page.
  WriteIni("[formvalid]\r\nde:0=Fehler:\r\nde:4=zwischen\r\nen:1=never\r\n");
  Reply r = Get("/page", "id=5&lg=de");
  ValidationMessages want;
  for (int i = 0; i < 6; ++i) want[static_cast<size_t>(i)] = BuiltInValidationMessage(i);
  want[0] = "Fehler:";
  want[4] = "zwischen";
  std::string script;
  // Joined with CRLF as in the page, so the search demands one unbroken block in the right order.
  for (const std::string& l : FormValidationScriptLines(want)) script += l + "\r\n";
  EXPECT_NE(r.body.find(script), std::string::npos) << r.body;
}

}  // namespace
}  // namespace lumen
