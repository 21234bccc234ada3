// Pages, objects and scripts as a browser gets them: the built lumgate behind
// a real lighttpd and MariaDB.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "foundation/field_language.h"
#include "testing/gate_db.h"
#include "pageserver/publishing/object_actions.h"
#include "pageserver/pages/web_context.h"
#include "testing/site_rows.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

using testing::HttpReply;

class PageServerWebTest : public WebTestBase {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_w");
    // The host w.example maps to the tables ending in _w and counts traffic both ways, which the
    // byte totals below rely on. The servpath value is the "/site" that the menu script test
    // expects in its output.
    server_->SetIni((GateIniParams(db_) +
                     "[segment]\r\nw.example=_w\r\n[traffin]\r\nw.example=on\r\n[traffout]\r\nw.example=on\r\n"
                     "[servpath]\r\nservpath=/site\r\n")
                        .c_str());
  }

  HttpReply Get(const std::string& path) const { return server_->Get(path, {"Host: w.example"}); }
  // A sum over no rows is NULL in SQL; coalesce turns it into 0, so stoll has a number to parse
  // before anything is recorded.
  int64_t Traffic(const std::string& table) const {
    return std::stoll(db_.Scalar("select coalesce(sum(traffic), 0) from " + table + "_w"));
  }

  testing::ScratchDatabase db_;
  testing::SiteRows site_{db_, "_w"};
};


// Parts whose boundaries fall on `b`: the byte ends one part and starts the
// next, between seeded random bytes that hold every value.
std::vector<std::string> PartsAround(char b, const std::string& head, unsigned seed, size_t big = 60000) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated. The cast keeps
  // the low eight bits of each number drawn.
  std::mt19937 rng(seed);
  auto noise = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(rng()));
    return s;
  };
  std::string bb(2, b);
  // With the head "GIF89a" and the default size the parts are 307, 60004, 7 and 1 bytes long. The
  // last is the boundary byte alone, so a part that is trimmed or taken as empty loses it.
  // Elements in braces are evaluated left to right, which keeps the order of the draws fixed.
  return {head + noise(300) + b, bb + noise(big) + bb, b + noise(5) + b, std::string(1, b)};
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& p : parts) all += p;
  return all;
}

// Bytes that storage or text handling could alter at the edge of a part: NUL ends a C string, a
// space may be trimmed, and the backslash, both quotes and \x1A have escapes in MySQL literals.
const char kBoundaryBytes[] = {'\0', ' ', '\\', '\'', '"', '\x1A', '\xFF'};

TEST_F(PageServerWebTest, StoredObjectsComeBackByteForByte) {
  struct Route {
    const char* path;     // prefix of the address; the id follows
    const char* type;     // content type expected
  } routes[] = {
      {"/img?n=", "image/gif"}, {"/wobj?id=", "application/x-thing"}, {"/css?s=", "text/css"},
      {"/scr?id=", "text/javascript"},
  };
  int id = 1;
  for (char b : kBoundaryBytes) {
    // The head gives the bytes a GIF signature, from which "/img" is expected to answer image/gif.
    // The id doubles as the seed, so each round has different noise.
    std::vector<std::string> parts = PartsAround(b, "GIF89a", static_cast<unsigned>(id));
    site_.Picture(id, parts);
    // The picture and the web object share the id and the parts, so one loop can ask all four
    // routes. "/css" must answer text/css although the object is stored with another type.
    site_.WebObject(id, parts, "application/x-thing", "JavaScript");
    for (const Route& r : routes) {
      HttpReply reply = Get(r.path + std::to_string(id));
      SCOPED_TRACE(std::string(r.path) + " boundary byte " + std::to_string(static_cast<unsigned char>(b)));
      EXPECT_EQ(reply.status, 200) << reply.error;
      EXPECT_EQ(reply.Header("Content-Type"), r.type);
      // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings of some 60,000
      // binary bytes on a failure; the sizes are reported instead.
      EXPECT_TRUE(reply.body == Joined(parts)) << "got " << reply.body.size() << " bytes of "
                                               << Joined(parts).size();
    }
    ++id;
  }
}

TEST_F(PageServerWebTest, FaviconIsTheDecodedIconOfTheIndexPage) {
  int id = 50;
  for (char b : kBoundaryBytes) {
    // The length is passed explicitly because the icon signature starts with NUL; without it the
    // string would be empty.
    std::string icon = Joined(PartsAround(b, std::string("\0\0\1\0", 4), static_cast<unsigned>(id), 2000));
    // The icon element comes first and holds other text, so a reply of "not this one" would show
    // that the picture element was not preferred.
    std::string data = "<icon>" + TXnHexRuntime::StringToHex("not this one") + "</icon><pict>" +
                       TXnHexRuntime::StringToHex(icon) + "</pict>";
    // The data string stored in parts cut in the middle of hex pairs.
    site_.WebObject(id, {data.substr(0, 7), data.substr(7, 1001), data.substr(1008, 3001), data.substr(4009)});
    // The old row is removed first, so the favicon is looked up through the index row of this
    // round and not one left by the round before.
    db_.Exec("delete from indexpage_w");
    site_.IndexPage(1, xnflEnglish, id);
    HttpReply reply = Get("/favicon.ico");
    EXPECT_EQ(reply.Header("Content-Type"), "image/x-icon");
    EXPECT_TRUE(reply.body == icon) << "boundary byte " << static_cast<unsigned>(static_cast<unsigned char>(b));
    ++id;
  }
  site_.WebObject(90, {"<icon>" + TXnHexRuntime::StringToHex("ICON") + "</icon>"});
  db_.Exec("update indexpage_w set favicon = 90");
  EXPECT_EQ(Get("/favicon.ico").body, "ICON") << "no picture element: the icon";
  site_.WebObject(91, {"<icon>ABC</icon>"});
  db_.Exec("update indexpage_w set favicon = 91");
  EXPECT_EQ(Get("/favicon.ico").body, "") << "odd hex decodes to nothing";
}

TEST_F(PageServerWebTest, MissingObjectsGiveTheEmptyReply) {
  // Nothing is stored in this test, so the addresses miss for different reasons: an unknown id, an
  // id that is not a number, an empty one or none at all. All give status 200 with no body.
  for (const char* path : {"/img?n=999", "/img?n=abc", "/img", "/img?n=1%20or%201=1", "/wobj?id=999", "/wobj?id=",
                           "/scr?id=5", "/favicon.ico", "/jsmt?m=1&t=2&l=en"}) {
    HttpReply reply = Get(path);
    EXPECT_EQ(reply.status, 200) << path;
    EXPECT_EQ(reply.Header("Content-Type"), "text/html") << path;
    EXPECT_EQ(reply.body, "") << path;
  }
  // A missing style sheet differs from the others: its body is empty too, but it keeps the type
  // text/css.
  HttpReply css = Get("/css?s=999");
  EXPECT_EQ(css.Header("Content-Type"), "text/css");
  EXPECT_EQ(css.body, "");
}

TEST_F(PageServerWebTest, PictureTypeFollowsItsBytes) {
  using namespace std::string_literals;
  // The s suffix on the literals keeps their full length. A plain literal would end at its first
  // NUL, which for the icon is its first byte.
  struct Picture {
    std::string bytes;
    const char* type;
  } pictures[] = {
      {"GIF87a\x01\x00"s, "image/gif"},
      {"\xFF\xD8\xFF\xE0\x00\x10JFIF"s, "image/jpeg"},
      {"\x89PNG\r\n\x1A\n\x00\x00"s, "image/png"},
      {"BM\x36\x00"s, "image/bmp"},
      {"\x00\x00\x01\x00\x01\x00"s, "image/x-icon"},
      {"RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
      {"RIFF\x10\x00\x00\x00WAVEfmt "s, "application/octet-stream"},
      {"<svg>"s, "application/octet-stream"},
  };
  int id = 200;
  int64_t sent = 0;
  for (const Picture& p : pictures) {
    // The first byte is stored as a part of its own, so the signature spans two parts and the type
    // cannot be told from the first one alone. RIFF does not settle it either: WEBP at offset 8
    // makes an image, WAVE does not.
    site_.Picture(id, {p.bytes.substr(0, 1), p.bytes.substr(1)});
    HttpReply reply = Get("/img?n=" + std::to_string(id));
    EXPECT_EQ(reply.Header("Content-Type"), p.type);
    EXPECT_EQ(reply.body, p.bytes);
    sent += static_cast<int64_t>(p.bytes.size());
    ++id;
  }
  // The recorded traffic is the sum of the body bytes alone; headers are not counted.
  EXPECT_EQ(Traffic("trafficout"), sent);
}

TEST_F(PageServerWebTest, ModuleScripts) {
  // The expected scripts come from the lists of a context built here, so the test compares the
  // reply with the module's own text and needs no copy of it.
  TWebContext module;
  struct Case {
    const char* query;
    std::string body;
  } cases[] = {
      {"s=menucommand", module.XnStringsList().GetText(kMMCommand)},
      {"s=service", module.XnStringsList().GetText(kMMService)},
      {"s=MenuCommand", ""},
      {"", ""},
  };
  int64_t sent = 0;
  for (const Case& c : cases) {
    HttpReply reply = Get(std::string("/mm?") + c.query);
    EXPECT_EQ(reply.Header("Content-Type"), "text/JavaScript") << c.query;
    EXPECT_EQ(reply.body, c.body) << c.query;
    sent += static_cast<int64_t>(reply.body.size());
  }
  // Without this check, two empty lists would match two empty replies and the test would still
  // pass.
  EXPECT_GT(cases[0].body.size(), 1000u);
  EXPECT_NE(cases[1].body.find("XN_swapImgRestore"), std::string::npos);
  EXPECT_EQ(Traffic("trafficout"), sent);
}

TEST_F(PageServerWebTest, MenuDataScript) {
  // The 3 is the m of the address, and the 2 comes back as NoOffFirstLineMenus.
  site_.MenuStructure(3, 2,
                      {"Menu1=new Array(\"Home\",\"<#pid=17>\",\"<#img=4>\",0,20,80);\r\n",
                       "Menu2=new Array(\"Mail\",\"<#fid=6>\",\"\",0,20,80);\r\n"
                       "Menu3=new Array(\"Files\",\"<#SERVERPATH>/x <#lid=fr> <#iid=5>\",\"\",0,0,0);\r\n"});
  site_.Links(6, "<link proto=\"mailto:\">ann@example.com</link>");
  site_.MenuTemplate(4, "var LowBgColor='#FFFFFF';\r\nvar Arrws=['<#img=9>',5,10];");
  HttpReply reply = Get("/jsmt?m=3&t=4&l=de");
  EXPECT_EQ(reply.Header("Content-Type"), "text/javascript");
  // The count line comes first, then the template, then the stored parts in order. The pid link
  // takes its language from the request (l=de), while the lid link names its own, fr, and leaves
  // the id empty. An img placeholder gives a relative address and an iid one starts with a slash.
  EXPECT_EQ(reply.body,
            "var NoOffFirstLineMenus=2;\r\n"
            "var LowBgColor='#FFFFFF';\r\nvar Arrws=['img?n=9',5,10];"
            "\r\n\r\n"
            "Menu1=new Array(\"Home\",\"/page?id=17&lg=de\",\"img?n=4\",0,20,80);\r\n"
            "Menu2=new Array(\"Mail\",\"mailto:ann@example.com\",\"\",0,20,80);\r\n"
            "Menu3=new Array(\"Files\",\"/site/x /page?id=&lg=fr /img?n=5\",\"\",0,0,0);\r\n");

  // The language decodes to a quote and a greater-than sign. Neither reaches the script; the links
  // say lg=en.
  EXPECT_NE(Get("/jsmt?m=3&t=4&l=%22%3E").body.find("/page?id=17&lg=en\""), std::string::npos)
      << "a language that is no code gives the host's default";
  EXPECT_EQ(Get("/jsmt?m=3&t=5&l=de").body, "") << "no such template";
  EXPECT_EQ(Get("/jsmt?m=4&t=4&l=de").body, "") << "no such structure";
}

TEST_F(PageServerWebTest, PageWithLastModifiedThroughTheServer) {
  site_.Page(5, "en");
  site_.Link("textpage", 10, 5, "en");
  // The heading is cut between two parts and must come out joined. The stamp is read as GMT:
  // 12:00:00 stays 12:00:00 in the header.
  site_.Text(10, std::vector<std::string>{"<h1>Part one", " and two</h1>"}, "20070101120000");
  HttpReply reply = Get("/page?id=5&lg=en");
  EXPECT_EQ(reply.Header("Last-Modified"), "Mon, 01 Jan 2007 12:00:00 GMT");
  EXPECT_NE(reply.body.find("\r\n<body>\r\n<h1>Part one and two</h1>\r\n</body>\r\n"), std::string::npos)
      << reply.body;
}

TEST_F(PageServerWebTest, ParallelFetchesGetDistinctUniqueNumbers) {
  site_.Page(5, "en");
  site_.Link("textpage", 10, 5, "en");
  site_.Text(10, "[<#unique=0>]");
  constexpr int kFetches = 200, kParallel = 32;
  std::atomic<int> next{0};
  std::mutex mu;
  std::multiset<std::string> numbers;
  std::vector<std::string> failures;
  std::vector<std::thread> workers;
  for (int w = 0; w < kParallel; ++w) {
    workers.emplace_back([&] {
      // Each draw from the shared counter hands out an index once, so exactly 200 fetches are
      // made. A worker stops at its first draw of 200 or more, which leaves the counter at 232.
      for (int i = next++; i < kFetches; i = next++) {
        testing::HttpRequest rq;
        rq.path = "/page?id=5&lg=en";
        rq.headers = {"Host: w.example"};
        rq.timeout_seconds = 300;  // a loaded machine starts 32 checked CGI processes at once
        HttpReply r = server_->Send(rq);
        size_t open = r.body.find("\r\n["), close = r.body.find("]\r\n");
        // The lock is taken after the reply has arrived. Taken before Send, it would make the
        // fetches run one at a time and the test would prove nothing about parallel requests.
        std::lock_guard<std::mutex> lock(mu);
        if (r.status != 200 || open == std::string::npos || close == std::string::npos) {
          failures.push_back(std::to_string(r.status) + " " + r.error);
          continue;
        }
        // Skips the three characters CR, LF and "[" and stops before "]": in "\r\n[17]\r\n" the
        // result is "17".
        numbers.insert(r.body.substr(open + 3, close - open - 3));
      }
    });
  }
  // All workers must have ended before the results are read, since the reads below take no lock.
  for (auto& t : workers) t.join();
  ASSERT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
  // A set drops duplicates, so two pages with the same number would make it smaller than 200. The
  // stored counter must end at 200 too, one step for each fetch.
  std::set<std::string> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kFetches));
  EXPECT_EQ(distinct.count(""), 0u);
  EXPECT_EQ(db_.Scalar("select id from uniquenum_w"), std::to_string(kFetches));
}

}  // namespace
}  // namespace lumen
