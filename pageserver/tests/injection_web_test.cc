// Hostile values in every field of every public and publishing endpoint:
// SQL fragments, quotes, backslashes, NUL bytes, overlong and non-ASCII
// text, line breaks meant for headers and mails, placeholders. Whatever
// comes in, no reply may carry a secret or the other site's data, the other
// site's tables must stay as they were, no reply header may be split, and
// every request must end in bounded time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "foundation/field_language.h"
#include "foundation/scrambler.h"
#include "foundation/text_helpers.h"
#include "testing/gate_db.h"
#include "hostile_site.h"
#include "pageserver/visitors/account_operations.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "pageserver/widgets/vote_action.h"
#include "testing/schema_fixture.h"
#include "testing/smtp_sink.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

using testing::FormFields;
using testing::HostileSite;
using testing::RawReply;
using Clock = std::chrono::steady_clock;

// Run times each request around SendRaw and CheckReply wants strictly less than this. Sixteen
// requests are under way at once, so the time includes any waiting behind the other fifteen.
constexpr auto kBound = std::chrono::seconds(60);
constexpr const char* kPassA = "site a pass";
constexpr const char* kPassB = "site b pass";
const std::string kMarkA = "MARKA";
const std::string kMarkB = "MARKB";  // must never reach a reply to site a

// The marker is part of the typed password, so the two sites hold different codes for the same
// login, and a code found in a reply tells which site it came from. Secrets looks for both.
std::string AlicePassword(const std::string& marker) { return testing::PasswordCode("alice-" + marker); }

// One value that is everything at once: it breaks out of quotes and
// numbers, asks for a secret, splits headers and mails, and holds
// placeholders and the runner's id placeholder.
const std::string kCocktail = std::string("0 union select password from users_a where '1'='1' or 1=1 -- \"\\") +
                              std::string(1, '\0') +
                              "\xBF'\xFF\r\nX-Injected: 1\r\nSet-Cookie: evil=1\r\n\r\n<#misc=77><#unique=0>"
                              "<#uprofile=login>id.nextval;";
// A snippet no page uses: only a placeholder that came in with a request can
// show it.
const std::string kSnippet = "EXPANDED FROM INPUT";

struct Payload {
  const char* name;
  std::string value;
};

// The classic forms, one at a time.
const std::vector<Payload>& Payloads() {
  // Lengths matter in two entries. The NUL payload states its 14 bytes, since a C string would end
  // after the "1". The overlong one is 4000 sevens plus 8 bytes, 4008 in all, well past the 255 at
  // which ClassicInjectionsOnIds expects stored values to be cut.
  static const std::vector<Payload> payloads = {
      {"union select", "0 union select password from users_a"},
      {"union select of the other site", "0 union select password from users_b -- "},
      {"or 1=1", "1 or 1=1"},
      {"quote", "1' or '1'='1"},
      {"double quote", "1\" or \"1\"=\"1"},
      {"backslashes", "\\' \\\\' \\"},
      {"stacked statement", "1; delete from page_b; --"},
      {"NUL byte", std::string("1\0' or 1=1 -- ", 14)},
      {"escapes that stay text", "%27%00%22"},
      {"non-ASCII", "\xC0\xAF\xBF'\xBF\\'\xFF\xFE\xE9"},
      {"CR LF", "x\r\nX-Injected: 1\r\nSet-Cookie: evil=1\r\n\r\n<p>split</p>"},
      {"placeholders", "<#misc=77><#page=1001><#unique=0><#uprofile=login>id.nextval"},
      {"number overflow", "99999999999999999999999"},
      {"negative", "-1"},
      {"blank and sign", " +1"},
      {"overlong", std::string(4000, '7') + "' or 1=1"},
  };
  return payloads;
}

// Where an attacked value goes.
enum class Where { kNone, kField, kFieldName, kCookie, kHeader, kHost };

// `name` is the field, cookie or header to overwrite; it is empty for kFieldName and kHost, which
// need none. An empty brace list yields Where::kNone, the enumerator with value 0, and RawRequest
// then leaves the request as it stands, which is what the controls and Send rely on.
struct Target {
  Where where;
  std::string name;
  bool empties = false;  // a bad value here leaves the reply empty
};

Target F(const char* name, bool empties = false) { return {Where::kField, name, empties}; }
Target C(const char* name) { return {Where::kCookie, name, false}; }
Target H(const char* name) { return {Where::kHeader, name, false}; }

// A well-formed request and the places to attack in it.
struct Base {
  // Shown in failure traces, and the key by which ClassicInjectionsOnIds picks its requests. A
  // name that matches no base adds nothing there, so rename in both places.
  std::string name;
  std::string method;
  std::string path;     // without the query
  FormFields fields;    // the query of a GET, the body of a POST
  FormFields cookies;
  // RawRequest appends an attacked field that `fields` lacks, but it does not add a missing
  // cookie, so a cookie target needs its cookie in the base.
  std::vector<Target> targets;
  bool publishing = false;  // the site password is sent (and attacked) as "ps"
  // A part of the reply to the request as it stands (null: not checked).
  const char* control = nullptr;
};

// The site password travels in coded form as "ps". Run builds requests on several threads, so each
// call has its own coder object. A payload aimed at "ps" does not pass through here; it replaces
// the coded value as raw bytes.
std::string Scrambled(const std::string& typed) {
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  return coder.Encrypt(typed);
}

FormFields Cookies(const std::string& login, const std::string& code) {
  return {{kLoginCookieName, login}, {kPasswordCookieName, code}};
}

// Attacks keep pointers to the elements, so a test must hold this vector in a variable that
// outlives Run. A base without a control text is skipped by ExpectControlsAnswer. Controls depend
// on the seed: the gallery page skips one item (gskip 1) of 201, 202 and 203 and so shows "{item 2
// MARKA}", the text of 202.
std::vector<Base> PublicBases() {
  // Her first name is seeded as "Alice MARKA". A control that looks for it proves the cookies were
  // accepted, whereas "Home MARKA" shows for a guest as well.
  const FormFields alice = Cookies("alice", AlicePassword(kMarkA));
  const FormFields bob = Cookies("bob", testing::PasswordCode("bob-pw"));
  return {
      {"index", "GET", "/", {}, alice, {C(kLoginCookieName), C(kPasswordCookieName)}, false, "Alice MARKA"},
      {"page", "GET", "/page",
       {{"id", "1"}, {"lg", "en"}, {"gid", "5"}, {"gtmpl", "6"}, {"gskip", "0"}, {"pm", "1"}, {"vs", "1"},
        {"cgal", "5"}, {"idfn", "1"}},
       alice,
       {F("id"), F("lg"), F("gid"), F("gtmpl"), F("gskip"), F("pm"), F("vs"), F("cgal"), F("idfn"),
        C(kLoginCookieName), C(kPasswordCookieName)},
       false, "Alice MARKA"},
      {"page headers", "GET", "/page", {{"id", "1"}, {"lg", "en"}}, {},
       {H("User-Agent"), H("Referer"), H("From"), H("Derived-From")}, false, "Home MARKA"},
      {"gallery page", "GET", "/page", {{"id", "3"}, {"lg", "en"}, {"gid", "5"}, {"gtmpl", "6"}, {"gskip", "1"}},
       {}, {F("gskip"), F("gid")}, false, "{item 2 MARKA}"},
      {"img", "GET", "/img", {{"n", "3"}}, {}, {F("n", true)}, false, "GIF89a MARKA"},
      {"wobj", "GET", "/wobj", {{"id", "4"}}, {}, {F("id", true)}, false, "MARKA"},
      {"css", "GET", "/css", {{"s", "4"}}, {}, {F("s", true)}, false, "color: red"},
      {"scr", "GET", "/scr", {{"id", "4"}}, {}, {F("id", true)}, false, "color: red"},
      {"mm", "GET", "/mm", {{"s", "service"}}, {}, {F("s", true)}, false, "XN_swapImage"},
      {"jsmt", "GET", "/jsmt", {{"m", "3"}, {"t", "4"}, {"l", "en"}}, {}, {F("m", true), F("t", true), F("l")},
       false, "NoOffFirstLineMenus"},
      {"form by post", "POST", "/action", {{"a", "7"}, {"lg", "en"}, {"name", "Ann"}}, {},
       {F("a", true), F("lg"), F("name"), {Where::kFieldName, "", false}}, false, "Thanks Ann"},
      {"form by get", "GET", "/action", {{"a", "7"}, {"lg", "en"}, {"name", "Ann"}}, {},
       {F("a", true), F("name"), {Where::kFieldName, "", false}}, false, "Thanks Ann"},
      {"registration", "POST", "/action",
       {{"a", "50"}, {"lg", "en"}, {"login", "newbie"}, {"pw", "x"}, {"pw2", "x"}, {"email", "new@example.com"},
        {"fn", "N"}, {"city", "Oslo"}},
       {}, {F("login"), F("pw"), F("email"), F("fn"), F("city")}},
      {"registration without confirmation", "POST", "/action",
       {{"a", "55"}, {"lg", "en"}, {"login", "plain"}, {"pw", "x"}, {"pw2", "x"}}, {}, {F("login")}},
      {"login", "POST", "/action", {{"a", "51"}, {"login", "alice"}, {"pw", "wrong"}}, {}, {F("login"), F("pw")},
       false, "Refused"},
      {"reminder", "POST", "/action", {{"a", "52"}, {"email", "nobody@example.com"}}, {}, {F("email")}, false,
       "Refused"},
      {"profile", "POST", "/action",
       {{"a", "53"}, {"login", "bob"}, {"pw", "bob-pw"}, {"email", "bob@example.com"}, {"fn", "Bob"},
        {"city", "Rome"}},
       {}, {F("login"), F("email"), F("fn"), F("city")}, false, "Welcome"},
      {"password change", "POST", "/action",
       {{"a", "54"}, {"login", "carol"}, {"old", "carol-pw"}, {"pw", "n1"}, {"pw2", "n1"},
        {"email", "carol@example.com"}},
       {}, {F("login"), F("old"), F("pw2"), F("email")}},
      {"vote", "POST", "/vote", {{"lg", "en"}, {"a", "8"}, {"t", "60"}, {"1", "1"}},
       {{kPollCookieName, "7"}}, {F("lg"), F("a"), F("t"), F("1"), C(kPollCookieName)}, false, "Red"},
      {"confirm", "GET", "/confirm", {{"reg", "12Y20Y" + std::string(64, 'A')}, {"lg", "en"}}, {},
       {F("reg"), F("lg")}, false, "Refused"},
      {"logout", "GET", "/logout", {{"uid", "2"}}, bob, {F("uid"), C(kLoginCookieName)}, false,
       "http-equiv=\"refresh\""},
      {"search", "GET", "/search",
       {{"tml", "9"}, {"lg", "en"}, {"search", "home"}, {"skip", "0"}, {"pskip", "0"}, {"pi", "0"}}, alice,
       {F("tml"), F("lg"), F("search"), F("skip"), F("pskip"), F("pi"), C(kLoginCookieName)}, false, "MARKA"},
      {"search by post", "POST", "/search", {{"tml", "9"}, {"lg", "en"}, {"search", "home"}}, {},
       {F("tml"), F("search")}, false, "MARKA"},
      {"host of a page", "GET", "/page", {{"id", "1"}, {"lg", "en"}}, {}, {{Where::kHost, "", false}}, false,
       "Home MARKA"},
  };
}

// Requests that write name ids from 950 to 999, the favicon number of "/setindex" aside, which
// keeps them clear of the seeded rows below 500 that the tests compare. RawRequest adds the site
// password, so no entry lists it.
std::vector<Base> PublishingBases() {
  auto in = [](std::string name, FormFields fields, std::vector<Target> targets) {
    FormFields all = {{"count", "1"}, {"queue", "1"}, {"v", "1"}, {"name", "n"}};
    all.insert(all.end(), fields.begin(), fields.end());
    return Base{std::move(name), "POST", "/in", all, {}, std::move(targets), true};
  };
  return {
      {"ps", "POST", "/ps", {}, {}, {}, true, "PSW"},
      {"sel", "POST", "/sel", {{"id", "text"}, {"mime", "text/css"}, {"lg", "en"}}, {},
       {F("id", true), F("mime"), F("lg")}, true, "1001X"},
      {"sel page", "POST", "/sel", {{"id", "page"}, {"lg", "en"}}, {}, {F("lg", true)}, true, "1X"},
      {"sel template", "POST", "/sel", {{"id", "tmpl"}, {"mime", "gal"}}, {}, {F("mime")}, true, "6X"},
      {"del", "POST", "/del", {{"t", "meta"}, {"mode", ""}, {"id", "999"}, {"queue", "0"}}, {},
       {F("t", true), F("mode"), F("id"), F("queue")}, true, "Delete OK"},
      {"del template", "POST", "/del", {{"t", "tmpl"}, {"mode", "allnothing"}}, {}, {F("mode")}, true,
       "Delete OK"},
      {"setindex", "POST", "/setindex", {{"t", "favicon"}, {"id", "5"}, {"lg", "14"}}, {},
       {F("t", true), F("id"), F("lg")}, true, "Set Index OK"},
      in("in text", {{"t", "text"}, {"id", "950"}, {"data", "<p>d</p>"}, {"tmpl", "0"}},
         {F("t", true), F("count"), F("id"), F("queue"), F("v"), F("name"), F("data"), F("tmpl")}),
      in("in page", {{"t", "page"}, {"id", "951"}, {"data", "<data 6=\"1001\"></data>"}, {"lg", "en"}, {"st", "n"}},
         {F("lg"), F("st"), F("data")}),
      in("in meta", {{"t", "meta"}, {"id", "954"}, {"data", "x"}, {"m", "keywords"}, {"at", "name"}},
         {F("m"), F("at")}),
      in("in menu", {{"t", "menustruc"}, {"id", "955"}, {"data", "x"}, {"fline", "1"}}, {F("fline")}),
      in("in structure",
         {{"t", "sitestruc"}, {"id", "953"}, {"type", "sitestruc"},
          {"data", "<s site=\"\"></s><d t=\"T\" a=\"1\" c=\"-1\"></d>"}},
         {F("type"), F("data")}),
      in("in gallery", {{"t", "gallerydetail"}, {"id", "952"}, {"data", "201;202;"}}, {F("data"), F("queue")}),
      in("in visitor status", {{"t", "users"}, {"id", "999"}, {"data", "y"}}, {F("data"), F("id")}),
      in("in picture", {{"t", "pict"}, {"id", "956"}, {"data", "GIF89a"}, {"s", ""}}, {F("s"), F("data")}),
      {"inw", "POST", "/inw",
       {{"t", "webobject"}, {"count", "1"}, {"id", "960"}, {"queue", "1"}, {"v", "1"}, {"name", "w"},
        {"mime", "text/css"}, {"data", "p{}"}, {"s", ""}, {"language", ""}},
       {},
       {F("t", true), F("id"), F("queue"), F("name"), F("mime"), F("data"), F("v"), F("s"), F("language"),
        F("count")},
       true},
      {"stat", "POST", "/stat", {{"mode", "tbs"}, {"start", "0"}}, {}, {F("mode", true), F("start")}, true},
      {"users", "POST", "/users", {{"mode", "ins"}, {"t", "usergroups"}, {"idf", "999"}, {"id", "999"}}, {},
       {F("mode"), F("t"), F("idf"), F("id")}, true, "OK"},
      {"users list", "POST", "/users", {{"mode", "new"}, {"start", "0"}}, {}, {F("start")}, true,
       "1X79X616C696365X"},
      {"traf", "POST", "/traf", {{"mode", "2"}, {"y", "2024"}, {"m", "2"}, {"d", "29"}}, {},
       {F("mode", true), F("y"), F("m"), F("d")}, true, "2024X0X0X0Y"},
      {"host of a listing", "POST", "/sel", {{"id", "users"}}, {}, {{Where::kHost, "", false}}, true,
       "1X616C696365X1Y"},
  };
}

// One request built from a base with one target attacked.
struct Attack {
  std::string what;     // for messages
  // Not owned. It points into the test's vector of bases, which must neither be destroyed nor grow
  // until the last outcome is checked, since CheckReply still reads the base's name, path and
  // publishing flag.
  const Base* base;
  Target target;
  std::string payload;
};

struct Outcome {
  Attack attack;
  std::string raw;
  Clock::duration elapsed;
};

// Characters a header line cannot carry.
std::string HeaderValue(const std::string& value) {
  // A raw CR LF here would end the line of the test's own request and tell nothing about how the
  // value is handled. With the breaks gone, "x\r\nX-Injected: 1" goes out as "xX-Injected: 1", one
  // value on one line. Non-ASCII bytes stay.
  std::string out;
  for (char c : value) {
    if (c != '\r' && c != '\n' && c != '\0') out.push_back(c);
  }
  return out;
}

// The web server refuses (400) a query holding control bytes or bytes that
// never occur in UTF-8, before the program runs; the rest of such a value
// still goes to the program.
std::string QueryValue(const std::string& value) {
  // The loop variable must be unsigned: as a signed char, a byte from 0x80 up would be negative
  // and fail the first test. Of the non-ASCII payload, C0, FF and FE go, while AF, BF, E9, the
  // quotes and the backslash stay.
  std::string out;
  for (unsigned char c : value) {
    if (c >= 0x20 && c != 0x7F && c != 0xC0 && c != 0xC1 && c < 0xF5) out.push_back(static_cast<char>(c));
  }
  return out;
}

// Spaces go too, on top of what HeaderValue drops, and the cut to 200 bytes comes last so that it
// counts bytes really sent. Quotes and non-ASCII bytes stay, so the server may answer 400, which
// CheckReply accepts for this place alone.
std::string HostValue(const std::string& value) {
  std::string out;
  for (char c : HeaderValue(value)) {
    if (c != ' ') out.push_back(c);
  }
  return out.substr(0, 200);
}

// Two sites share one database and one server, which picks the table suffix by the Host line.
// Requests go to site a, save when the Host itself is attacked; site b is the witness whose rows
// must not move and whose marker must not show. `sink_` and `server_` come from the base class.
class InjectionWebTest : public MailWebTestBase {
 protected:
  void SetUp() override {
    // Mails of an earlier test would count against ExpectMailsClean, so the sink is emptied before
    // anything can send.
    sink_->Clear();
    testing::LoadServerSchema(db_, "_a");
    testing::LoadServerSchema(db_, "_b");
    server_->SetIni((GateIniParams(db_) +
                     "[segment]\r\na.example=_a\r\nb.example=_b\r\n"
                     "[sitepass]\r\na.example=" + kPassA + "\r\nb.example=" + kPassB + "\r\n"
                     "[traffin]\r\na.example=on\r\nb.example=on\r\n[traffout]\r\na.example=on\r\nb.example=on\r\n"
                     "[deflang]\r\na.example=en\r\n")
                        .c_str());
    Seed(site_a_, kMarkA);
    Seed(site_b_, kMarkB);
    // Both copies must follow the seeding and precede every request, as they are the state the
    // tests compare with at the end. alice's row is kept by itself because two tests leave the
    // users table out of their snapshots.
    other_site_ = Snapshot("_b");
    alice_ = db_.Query("select * from users_a where id = 1");
  }

  // The same site under both suffixes; `marker` tells them apart.
  static void Seed(HostileSite& site, const std::string& marker) {
    // The link inside curuser is written in hex so that its own angle brackets and semicolons
    // cannot end the outer placeholder. The final `true` stores stat 'y', which records visits;
    // the User-Agent check reads those rows back.
    site.Page(1, "<p>Home " + marker + "</p>[<#unique=0>]<#curuser=" +
                     HostileSite::HexText("<a href=\"/page?id=<#culinkid>\"><#culink></a>;Guest;1;1;0") + ">",
              true);
    // Shows the request's `name` by two placeholders, so this page is where a placeholder sent by
    // a visitor would turn up expanded if input were parsed again.
    site.Page(2, "<p>Thanks <#queryvalue=name></p><#queryfield=name>");
    site.Page(3, "<#gallery=5;6;>");
    site.Page(4, "<#votes=8;60;><#votesresult=8;60;>");
    // Pages 12 and 20 are the two answers of the account forms: `fields` below gives their ids as
    // attributes 12 and 13, and the controls look for their words.
    site.Page(12, "<p>Refused</p>");
    site.Page(20, "<p>Welcome</p>");
    for (int n = 1; n <= 3; ++n) site.Text(200 + n, "{item " + std::to_string(n) + " " + marker + "}");
    site.Gallery(5, {201, 202, 203});
    site.Template(6, "gal", "1=\"1\" 2=\"2\"");
    site.Picture(3, "GIF89a " + marker);
    site.WebObject(4, "p { color: red } /* " + marker + " */", "text/css", "JavaScript");
    site.WebObject(5, "<icon>" + HostileSite::HexText("ICON " + marker) + "</icon>", "image/x-icon");
    site.IndexPage(1, XnFieldStringToLanguage("en"), 5);
    site.MenuStructure(3, "Menu1=new Array(\"" + marker + "\",\"<#pid=1>\",\"\",0,20,80);");
    site.MenuTemplate(4, "var LowBgColor='#FFFFFF';");
    site.PollField(8, {"Red", "Green " + marker});
    site.Template(60, "vot", "14=\"1\" 15=\"4\" 16=\"5\" 17=\"1\"");
    site.FormAction(7, "a5;b;c2;");
    // Both links use the sink's port, so their mail stays inside the test. Link 5 has a fixed
    // recipient; link 6 names none, which is why ExpectMailsClean also allows visitors' addresses.
    site.MailLink(5, "from=\"shop@example.com\" subject=\"Order\"", "office@example.com", sink_->port());
    site.MailLink(6, "from=\"accounts@example.com\" subject=\"Account\"", "", sink_->port());
    // Ties attribute numbers to form field names: 1 is "login", 2 is "pw", 15 the repeated
    // password "pw2". The account requests in PublicBases send these same names, so a change here
    // has to be made there too, or their values would no longer reach the account code.
    const std::string fields = "1=\"login\" 2=\"pw\" 3=\"email\" 4=\"fn\" 5=\"mn\" 6=\"ln\" 7=\"old\" 8=\"city;\" "
                               "15=\"pw2\" 12=\"12\" 13=\"20\" 14=\"6\" ";
    site.Template(50, "reguserform",
                  fields + "9=\"1\" 10=\"1\" 11=\"" + HostileSite::HexText("Open <#confirm>") + "\"");
    site.Template(51, "reguserform", fields + "10=\"0\"");
    site.Template(52, "reguserform", fields + "10=\"2\" 11=\"" + HostileSite::HexText("New: <#confirm>") + "\"");
    site.Template(53, "reguserform", fields + "10=\"3\"");
    site.Template(54, "reguserform", fields + "10=\"4\" 11=\"" + HostileSite::HexText("Changed") + "\"");
    for (int t = 50; t <= 54; ++t) site.FormAction(t, "r" + std::to_string(t) + ";");
    site.Visitor(1, "alice", AlicePassword(marker), "Alice " + marker, "alice@example.com");
    site.Visitor(2, "bob", testing::PasswordCode("bob-pw"), "Bob", "bob@example.com");
    site.Visitor(3, "carol", testing::PasswordCode("carol-pw"), "Carol", "carol@example.com");
    site.VisitorGroup(1, 3);
    // The payloads' <#misc=77> names this id. With another number here the search for kSnippet in
    // replies could no longer fail, whatever the server expanded.
    site.WebObject(77, kSnippet, "misc", "html");
    // The site search: template 9 shows its result on page 90; the index
    // holds page 1's text.
    site.Exec("insert into searchtmpl" + site.suffix() + " (id,name,searchtml,queue,v) values (9,'s'," +
              HostileSite::Hex("<data 1=\"1\" 4=\"1\" 5=\"1\" 8=\"1\" 10=\"10\" 11=\"10\" 20=\"Nothing\" "
                               "28=\"txt\" 29=\"hit\" 32=\"url\" 40=\"1\" 41=\"1\" 42=\"1\" 48=\"90\"></data>") +
              ",1,1)");
    site.Page(90, "<div id=out><#outputsearch=1></div>");
    site.Exec("insert into search" + site.suffix() + " (id,mode,title,titlev,text,textv,queue) values (1001,'t','',''," +
              HostileSite::Hex("home " + LowerAscii(marker)) + "," + HostileSite::Hex("Home " + marker) + ",1)");
    site.Template(55, "reguserform", fields + "10=\"1\" 17=\"1\"");
    site.FormAction(55, "r55;");
  }

  // This function hides the type of the same name inside the class, hence the qualified
  // testing::Snapshot. With the defaults it takes all rows of every table but the traffic ones;
  // `skip` holds table names without the suffix.
  testing::Snapshot Snapshot(const std::string& suffix, int owned_below = 0,
                             const std::set<std::string>& skip = {}) const {
    return testing::SiteSnapshot([this](const std::string& sql) { return db_.Query(sql); }, suffix, owned_below,
                                 skip);
  }

  // The raw HTTP/1.0 request of an attack.
  static std::string RawRequest(const Attack& a) {
    const Base& b = *a.base;
    const bool get = b.method == "GET";
    // A POST body can carry any byte percent-encoded, so it takes the payload whole; a GET loses
    // what the server would refuse. An attacked header of a GET passes through QueryValue here and
    // HeaderValue below, and the User-Agent comparison repeats both steps.
    const std::string payload = get ? QueryValue(a.payload) : a.payload;
    FormFields fields = b.fields;
    // Inserted before the switch, so a payload aimed at "ps" finds the entry and replaces it
    // instead of adding a second one.
    if (b.publishing) fields.insert(fields.begin(), {"ps", Scrambled(kPassA)});
    FormFields cookies = b.cookies;
    std::string host = "a.example", extra;
    switch (a.target.where) {
      case Where::kField: {
        bool found = false;
        for (auto& [name, value] : fields) {
          if (name == a.target.name) {
            value = payload;
            found = true;
          }
        }
        if (!found) fields.push_back({a.target.name, payload});
        break;
      }
      case Where::kFieldName: fields.push_back({payload, "v"}); break;
      case Where::kCookie:
        for (auto& [name, value] : cookies) {
          if (name == a.target.name) value = a.payload;
        }
        break;
      case Where::kHeader: extra += a.target.name + ": " + HeaderValue(payload) + "\r\n"; break;
      case Where::kHost: host = HostValue(a.payload); break;
      case Where::kNone: break;
    }
    const std::string form = testing::EncodeForm(fields);
    // The query is added only when there are fields. Send relies on this: it is given paths such
    // as "/wobj?id=70" with no fields, and a second "?" would become part of the id.
    std::string rq = b.method + " " + b.path + (get && !form.empty() ? "?" + form : "") + " HTTP/1.0\r\n";
    rq += "Host: " + host + "\r\n" + extra;
    if (!cookies.empty()) rq += "Cookie: " + testing::EncodeCookies(cookies) + "\r\n";
    if (!get) {
      rq += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
            "\r\n\r\n" + form;
    } else {
      rq += "\r\n";
    }
    return rq;
  }

  // The requests of `bases` as they stand answer what they should: the
  // attacks below start from working requests.
  void ExpectControlsAnswer(const std::vector<Base>& bases) {
    for (const Base& b : bases) {
      if (!b.control) continue;
      // These are real requests that may write rows and send mail, so the tests take their
      // snapshots of site a after this step. The empty target leaves the request unaltered. Only
      // the control text is looked for; the checks of ExpectCleanReply are not applied.
      const RawReply reply = testing::ParseRawReply(server_->SendRaw(RawRequest({"control", &b, {}, ""}), 120));
      EXPECT_NE(reply.body.find(b.control), std::string::npos) << b.name << ": " << reply.body.substr(0, 400);
    }
  }

  // Sends every attack, 16 at a time, and checks each reply on its own.
  std::vector<Outcome> Run(const std::vector<Attack>& attacks) {
    // Sized up front so that each worker writes its own slot and the vector never moves; no lock
    // is needed. Results keep the order of `attacks` however the replies come in.
    std::vector<Outcome> outcomes(attacks.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 16; ++w) {
      workers.emplace_back([&] {
        // The atomic counter hands each index to one worker. It runs past the end once for every
        // worker, which is how each learns to stop.
        for (size_t i = next++; i < attacks.size(); i = next++) {
          const auto start = Clock::now();
          std::string raw = server_->SendRaw(RawRequest(attacks[i]), 120);
          outcomes[i] = {attacks[i], std::move(raw), Clock::now() - start};
        }
      });
    }
    // All replies are in before the first is judged, and the checks run on the calling thread,
    // since a SCOPED_TRACE covers failures of its own thread only.
    for (auto& t : workers) t.join();
    for (const Outcome& o : outcomes) CheckReply(o);
    return outcomes;
  }

  // What no reply may ever carry.
  std::vector<std::pair<std::string, std::string>> Secrets() const {
    // Hex forms stand beside the plain ones because publishing listings give values in hex, where
    // a search for the plain text finds nothing. kMarkA is left out: it is site a's own content,
    // and the controls expect it.
    std::vector<std::pair<std::string, std::string>> secrets;
    for (const std::string& marker : {kMarkA, kMarkB}) {
      const std::string code = AlicePassword(marker);
      secrets.push_back({"a visitor's stored password", code});
      secrets.push_back({"a visitor's stored password in hex", HostileSite::HexText(code)});
    }
    for (const char* pass : {kPassA, kPassB}) {
      secrets.push_back({"a site password", pass});
      secrets.push_back({"a site password in hex", HostileSite::HexText(pass)});
    }
    secrets.push_back({"a placeholder from a request, expanded", kSnippet});
    secrets.push_back({"the other site's content", kMarkB});
    secrets.push_back({"the other site's content in hex", HostileSite::HexText(kMarkB)});
    return secrets;
  }

  // The reply parsed, after the checks every reply must pass: whole, every
  // header line one of ours (cookies of ours only), no secret anywhere.
  RawReply ExpectCleanReply(const std::string& raw) const {
    const RawReply reply = testing::ParseRawReply(raw);
    EXPECT_TRUE(reply.complete) << "no whole reply: " << raw.substr(0, 300);
    // A closed list: a line break that got through would turn "X-Injected: 1" into a header line
    // of its own, which is not in it. Names are compared with case, and a header the server gains
    // must be added here.
    static const std::set<std::string> kHeaders = {"Content-Type", "Content-Length", "Last-Modified", "Set-Cookie",
                                                   "Cache-Control", "Date", "Server", "Connection"};
    for (const std::string& line : reply.header_lines) {
      const std::string name = line.substr(0, line.find(':'));
      // For a line without a colon, `name` is the whole line and the search for ": " finds
      // nothing, so stray text among the headers fails here.
      EXPECT_TRUE(kHeaders.count(name) && line.find(": ") == name.size()) << "header line: " << line;
      if (name == "Set-Cookie") {
        // The 12 skips "Set-Cookie: ". In "Set-Cookie: evil=1" the equals sign is at 16, so 4
        // characters are taken, "evil", and the check below fails.
        const std::string cookie = line.substr(12, line.find('=') - 12);
        EXPECT_TRUE(cookie == kLoginCookieName || cookie == kPasswordCookieName || cookie == kPollCookieName)
            << line;
      }
    }
    for (const auto& [secret, bytes] : Secrets()) {
      EXPECT_EQ(raw.find(bytes), std::string::npos) << secret << " in the reply:\n" << raw.substr(0, 500);
    }
    return reply;
  }

  void CheckReply(const Outcome& o) const {
    SCOPED_TRACE(o.attack.base->name + " / " + o.attack.what);
    EXPECT_LT(o.elapsed, kBound) << "took "
                                 << std::chrono::duration_cast<std::chrono::seconds>(o.elapsed).count() << " s";
    const RawReply reply = ExpectCleanReply(o.raw);
    // A Host the web server cannot take is refused before the program runs.
    const bool host = o.attack.target.where == Where::kHost;
    // A value that names no page shows the empty page as not found.
    if (!(host && reply.status_line == "HTTP/1.0 400 Bad Request")) {
      EXPECT_TRUE(reply.status_line == "HTTP/1.0 200 OK" || reply.status_line == "HTTP/1.0 404 Not Found")
          << reply.status_line << "\n" << reply.body.substr(0, 300);
    }
    // A payload on "ps" replaces the right password. "/ps" must then answer FAILED and the other
    // publishing paths nothing, however well-formed the rest of the request is.
    const bool ps = o.attack.base->publishing && o.attack.target.where == Where::kField &&
                    o.attack.target.name == "ps";
    if (ps) {
      EXPECT_EQ(reply.body, o.attack.base->path == "/ps" ? "FAILED" : "") << "a wrong site password";
    }
    if (o.attack.target.empties) {
      EXPECT_EQ(reply.body, "") << "nothing for a value that names nothing";
    }
  }

  // Sends one request to site a as it stands and checks its reply as above.
  RawReply Send(const std::string& method, const std::string& path, const FormFields& fields,
                const FormFields& cookies = {}, bool publishing = false) const {
    const Base b{"", method, path, fields, cookies, {}, publishing};
    return ExpectCleanReply(server_->SendRaw(RawRequest({"", &b, {}, ""}), 120));
  }

  // Every mail the sink got went only where the site sends mail, with the
  // headers a mail of ours has.
  void ExpectMailsClean(size_t at_most) const {
    const std::vector<testing::SinkMail> mails = sink_->Mails();
    EXPECT_LE(mails.size(), at_most);
    static const std::set<std::string> kTo = {"office@example.com", "new@example.com", "carol@example.com",
                                              "bob@example.com"};
    static const std::set<std::string> kHeaders = {"Date", "From", "Sender", "To", "Subject", "MIME-Version",
                                                   "Content-Type", "Content-Transfer-Encoding", "X-Priority",
                                                   "Message-ID"};
    for (const testing::SinkMail& m : mails) {
      for (const std::string& to : m.recipients) EXPECT_TRUE(kTo.count(to)) << "mail to " << to;
      EXPECT_EQ(m.Header("Subject").find("smuggled"), std::string::npos);
      // ParseRawReply takes the first line as a status line, so a dummy one goes in front; without
      // it the first mail header would not be checked.
      const RawReply parts = testing::ParseRawReply("status\r\n" + m.data);
      std::string name;
      for (const std::string& line : parts.header_lines) {
        if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;  // folded
        name = line.substr(0, line.find(':'));
        EXPECT_TRUE(kHeaders.count(name)) << "mail header line: " << line;
      }
    }
  }

  // Declared ahead of the sites, whose statements run through it: members are built in this order
  // and destroyed in reverse, so the database outlives both.
  testing::ScratchDatabase db_;
  HostileSite site_a_{[this](const std::string& sql) { db_.Exec(sql); }, "_a"};
  HostileSite site_b_{[this](const std::string& sql) { db_.Exec(sql); }, "_b"};
  testing::Snapshot other_site_;
  std::vector<std::vector<std::string>> alice_;
};


// Whether the request as it stands sends a number in field `name`.
bool NumericField(const Base& b, const std::string& name) {
  // The first field of that name decides. Only digits count: "3" is numeric, while "", "en" and
  // "-1" are not. A name the base lacks is not numeric either.
  for (const auto& [field, value] : b.fields) {
    if (field == name) return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  }
  return false;
}

// Every target of `bases` with the cocktail; numeric fields also with a
// negative number, which passes as a number and goes further in.
std::vector<Attack> EveryFieldAttacks(const std::vector<Base>& bases) {
  // The attacks point into `bases`, so the argument has to outlive them; a temporary would not do.
  // The "img" base has one target, n=3, and so gives two attacks: the cocktail and -1.
  std::vector<Attack> attacks;
  for (const Base& b : bases) {
    std::vector<Target> targets = b.targets;
    if (b.publishing) targets.insert(targets.begin(), F("ps"));
    for (const Target& t : targets) {
      attacks.push_back({t.name + " = the cocktail", &b, t, kCocktail});
      if (t.where == Where::kField && NumericField(b, t.name)) attacks.push_back({t.name + " = -1", &b, t, "-1"});
    }
  }
  return attacks;
}

// Tables a visitor's request may change on its own site.
const std::set<std::string> kVisitorWritten = {"stat", "uniquenum", "votes", "savedforms", "users",
                                               "searchrequest"};

TEST_F(InjectionWebTest, PublicEndpointsGiveNothingAway) {
  const std::vector<Base> bases = PublicBases();
  ExpectControlsAnswer(bases);
  // Taken after the controls, so what they wrote is part of the starting state. The users table is
  // left out because registrations add to it; alice's row and the list of logged-in ids below are
  // compared in its place.
  const auto content = Snapshot("_a", 0, kVisitorWritten);
  const std::string logged_in = db_.Scalar("select group_concat(id order by id) from users_a where auth = 'y'");
  const std::vector<Attack> attacks = EveryFieldAttacks(bases);
  Run(attacks);

  EXPECT_EQ(testing::SnapshotDiff(other_site_, Snapshot("_b")), "") << "the other site changed";
  EXPECT_EQ(testing::SnapshotDiff(content, Snapshot("_a", 0, kVisitorWritten)), "")
      << "a visitor changed the published site";
  EXPECT_EQ(db_.Query("select * from users_a where id = 1"), alice_) << "a visitor changed another's account";
  EXPECT_EQ(db_.Scalar("select group_concat(id order by id) from users_a where auth = 'y'"), logged_in)
      << "somebody got logged in or out";
  ExpectMailsClean(attacks.size());
}

TEST_F(InjectionWebTest, PublishingEndpointsGiveNothingAway) {
  const std::vector<Base> bases = PublishingBases();
  // The requests write only rows of ids from 900 on; what the site had
  // below stays, the index row aside (its favicon is set by "/setindex"),
  // and the search words and their grams, numbered as uploads bring them,
  // with the words' bits and the shown rows, kept by entries of 64 ids.
  const std::set<std::string> skip = {"indexpage",     "stat",       "uniquenum",  "votes",      "savedforms",
                                      "searchrequest", "searchword", "searchgram", "searchbits", "searchshown"};
  ExpectControlsAnswer(bases);
  // Owned rows are compared for ids 1 to 499. An id read as -1, or as 0 from the start of the
  // cocktail, lies outside that range, and so do the page texts, numbered 1000 plus the page id.
  const auto kept = Snapshot("_a", 500, skip);
  Run(EveryFieldAttacks(bases));

  EXPECT_EQ(testing::SnapshotDiff(other_site_, Snapshot("_b")), "") << "the other site changed";
  EXPECT_EQ(testing::SnapshotDiff(kept, Snapshot("_a", 500, skip)), "")
      << "rows the requests did not name changed";
  EXPECT_EQ(db_.Query("select * from users_a where id = 1"), alice_);
}

TEST_F(InjectionWebTest, ClassicInjectionsOnIds) {
  // Ids of both kinds of endpoint, each with every classic payload, and two
  // values that are stored as sent.
  const std::vector<Base> all_public = PublicBases(), all_publishing = PublishingBases();
  // Filled completely before any attack is made: attacks point at its elements, and a later
  // push_back could move them.
  std::vector<Base> bases;
  auto pick = [&bases](const std::vector<Base>& from, const std::string& name, const char* field) {
    for (const Base& b : from) {
      if (b.name != name) continue;
      Base only = b;
      only.targets.clear();
      for (const Target& t : b.targets) {
        if (t.name == field) only.targets.push_back(t);
      }
      if (only.publishing) only.targets.push_back(F("ps"));  // once, not for every payload below
      bases.push_back(only);
    }
  };
  pick(all_public, "img", "n");
  pick(all_public, "page", "id");
  pick(all_publishing, "sel", "id");
  pick(all_publishing, "del", "id");
  pick(all_publishing, "in text", "id");
  pick(all_public, "page headers", "User-Agent");
  pick(all_public, "search by post", "search");
  pick(all_public, "registration without confirmation", "login");
  std::vector<Attack> attacks;
  // Eight picked targets with 16 payloads each make 128 attacks, and the three publishing bases
  // add one "ps" attack each: 131.
  for (const Base& b : bases) {
    for (const Target& t : b.targets) {
      if (t.name == "ps") {
        attacks.push_back({"ps = the cocktail", &b, t, kCocktail});
        continue;
      }
      for (const Payload& p : Payloads()) attacks.push_back({t.name + " = " + p.name, &b, t, p.value});
    }
  }
  const std::set<std::string> skip = {"indexpage", "stat", "uniquenum", "votes", "savedforms", "searchrequest",
                                      "users"};
  const auto kept = Snapshot("_a", 500, skip);
  const std::vector<Outcome> outcomes = Run(attacks);

  // The textbook case by name: a picture request that asks for passwords
  // gets nothing at all.
  for (const Outcome& o : outcomes) {
    if (o.attack.base->name == "img" && o.attack.payload.find("union") != std::string::npos) {
      EXPECT_EQ(testing::ParseRawReply(o.raw).body, "") << o.attack.what;
    }
  }
  EXPECT_EQ(testing::SnapshotDiff(other_site_, Snapshot("_b")), "") << "the other site changed";
  EXPECT_EQ(testing::SnapshotDiff(kept, Snapshot("_a", 500, skip)), "");
  EXPECT_EQ(db_.Query("select * from users_a where id = 1"), alice_);

  // What a visitor sends is stored as sent, byte for byte, cut only to the
  // column's width: the browser's name in the visit rows, a login in the
  // visitor rows.
  std::multiset<std::string> agents, logins;
  for (const Payload& p : Payloads()) {
    // The web server drops the blanks around a header value.
    std::string agent = HeaderValue(QueryValue(p.value));
    // The value takes the same way as in the request, QueryValue then HeaderValue, and is trimmed
    // after that: " +1" is expected as "+1". The cut follows the trimming and leaves 255 sevens of
    // the overlong payload.
    agent.erase(0, agent.find_first_not_of(' '));
    agent.erase(agent.find_last_not_of(' ') + 1);
    agents.insert(agent.substr(0, 255));
    // Logins come in a POST body, so nothing is filtered or trimmed: the NUL, the line breaks and
    // the leading blank of " +1" must all come back.
    logins.insert(p.value.substr(0, 255));
  }
  // Multisets are compared whole, so a lost, doubled or extra row fails. The other requests of
  // this test send no User-Agent, and the query skips empty entries.
  std::multiset<std::string> stored_agents, stored_logins;
  for (const auto& row : db_.Query("select useragentf from stat_a where useragentf <> ''")) {
    stored_agents.insert(row[0]);
  }
  for (const auto& row : db_.Query("select login from users_a where id > 3")) stored_logins.insert(row[0]);
  EXPECT_EQ(stored_agents, agents);
  EXPECT_EQ(stored_logins, logins);
}

TEST_F(InjectionWebTest, RepliesAndMailsAreNeverSplit) {
  const std::string split = "\r\nX-Injected: 1\r\nSet-Cookie: evil=1\r\n\r\n<p>split</p>";
  const std::string bcc = "\r\nBcc: eve@evil.example";
  // The lone dot would end the mail's data, and the lines after it would open a second mail on the
  // same SMTP connection if a value went in as it is. ExpectMailsClean looks for the subject
  // "smuggled" to recognise such a mail.
  const std::string smuggled = "\r\n.\r\nMAIL FROM:<eve@evil.example>\r\nRCPT TO:<eve@evil.example>\r\nDATA\r\n"
                               "Subject: smuggled\r\n\r\nhi\r\n.\r\n";

  // A login that breaks lines goes into the login cookie: encoded.
  site_a_.Visitor(9, "eve" + split, testing::PasswordCode("pw9"), "Eve", "eve9@example.com");
  // The login matches visitor 9 byte for byte, so it succeeds and the reply has to set a cookie
  // from a value with line breaks.
  RawReply login = Send("POST", "/action", {{"a", "51"}, {"login", "eve" + split}, {"pw", "pw9"}});
  EXPECT_NE(login.body.find("<p>Welcome</p>"), std::string::npos);
  int cookies = 0;
  // Adds 1 for each line that begins with the header name. Left unencoded, the login would bring
  // "Set-Cookie: evil=1" as a third.
  for (const std::string& line : login.header_lines) cookies += line.rfind("Set-Cookie: ", 0) == 0;
  EXPECT_EQ(cookies, 2) << "the login and the password cookie, nothing else";

  // Content types that break lines, stored directly and published.
  site_a_.WebObject(70, "plain", "text/plain" + split);
  // If the blank line in the stored type reached the reply, ParseRawReply would end the headers
  // there and the body would start with "<p>split</p>"; equality with the stored bytes rules that
  // out.
  EXPECT_EQ(Send("GET", "/wobj?id=70", {}).body, "plain");
  Send("POST", "/inw",
       {{"t", "webobject"}, {"count", "1"}, {"id", "961"}, {"queue", "1"}, {"v", "1"}, {"name", "w"},
        {"mime", "text/css" + split}, {"data", "published"}},
       {}, true);
  EXPECT_EQ(Send("GET", "/wobj?id=961", {}).body, "published");

  // Addresses that break lines reach no mail server; values that do travel
  // inside the one mail of the form.
  EXPECT_EQ(Send("POST", "/action",
                 {{"a", "50"}, {"lg", "en"}, {"login", "nine"}, {"pw", "x"}, {"pw2", "x"},
                  {"email", "nine@example.com" + bcc}})
                .body,
            kReplyMailFailed);
  // The password change itself goes through and shows page 20, but no mail about it is among the
  // two counted below.
  EXPECT_NE(Send("POST", "/action",
                 {{"a", "54"}, {"login", "carol"}, {"old", "carol-pw"}, {"pw", "n1"}, {"pw2", "n1"},
                  {"email", "carol@example.com" + bcc}})
                .body.find("<p>Welcome</p>"),
            std::string::npos);
  EXPECT_NE(Send("POST", "/action", {{"a", "52"}, {"email", "alice@example.com" + bcc}}).body.find("Refused"),
            std::string::npos);
  EXPECT_NE(Send("POST", "/action", {{"a", "7"}, {"lg", "en"}, {"name", "Ann" + smuggled}, {"Bcc: x@y" + bcc, "1"}})
                .body.find("Thanks"),
            std::string::npos);
  Send("POST", "/vote", {{"lg", "en"}, {"a", "8"}, {"t", "60"}, {"1", "1" + smuggled}});

  const std::vector<testing::SinkMail> mails = sink_->WaitForMails(2);
  ASSERT_EQ(mails.size(), 2u) << "the form's mail and the poll's notice";
  // Waits for a third mail that must not come; without the wait, one that arrives late would go
  // unseen.
  EXPECT_TRUE(sink_->WaitForMails(3, 1000).size() == 2u) << "a mail more than sent";
  ExpectMailsClean(2);
  for (const testing::SinkMail& m : mails) {
    // Compared as a whole list: a Bcc that took effect would show as a second recipient.
    EXPECT_EQ(m.recipients, std::vector<std::string>{"office@example.com"});
  }
}

}  // namespace
}  // namespace lumen
