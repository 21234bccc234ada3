// Golden bodies of every publishing request, posted through the real HTTP
// client to a recording server on loopback.

#include <gtest/gtest.h>

#include <functional>

#include "editor/publishing/object_upload.h"
#include "editor/publishing/publishing_address.h"
#include "editor/publishing/publishing_requests.h"
#include "editor/publishing/site_password.h"
#include "foundation/http_coder.h"
#include "foundation/scrambler.h"
#include "platform/http/http_client.h"
#include "platform/http/testing/recording_http_server.h"

namespace lumen {
namespace {

using testing::RecordedRequest;
using testing::RecordingHttpServer;

// The wire's form encoding, written out independently of the library.
std::string Enc(std::string_view s) {
  // The digits are upper case because bodies are compared byte for byte; "%cf" would not match
  // "%CF".
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: with a signed char, a byte such as 0xCF would be negative and c >>
  // 4 would index before the table. Here it gives 12 and 15, hence "%CF".
  for (unsigned char c : s) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Value of field `name` in a form body (raw, still encoded).
std::string FieldOf(std::string_view body, std::string_view name) {
  // The "=" is part of the key so that a search for "id" does not stop at a field such as "idf=3".
  std::string key = std::string(name) + "=";
  size_t at = 0;
  while (at <= body.size()) {
    size_t end = body.find('&', at);
    // For the last field there is no "&", and passing npos as the length takes the rest of the
    // body.
    std::string_view field = body.substr(at, end == std::string_view::npos ? end : end - at);
    if (field.starts_with(key)) return std::string(field.substr(key.size()));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  // A marker distinct from the empty string keeps a missing field apart from one sent with no
  // value, such as "data=".
  return "<absent>";
}

TXnSCoder CosineCoder() {
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  return coder;
}

// A name with windows-1251 letters, "&", "=", blanks and "+".
const std::string kName = "\xCF\xF0\xE8\xE2\xE5\xF2 & a=b +c";
// Written by hand rather than computed with Enc, so it checks the encoding on its own. A raw "&"
// or "=" would disturb the field structure, and a raw "+" would be decoded as a blank, hence %26,
// %3D and %2B.
const std::string kNameOnWire = "%CF%F0%E8%E2%E5%F2+%26+a%3Db+%2Bc";
// The blank after \xFC also ends the hex escape, which would otherwise swallow any following hex
// digits. The byte above 127, the blank and the "&" all need encoding if they survive scrambling.
const std::string kTyped = "S\xFC p&ss";

// One request as the server must record it. The path is the last URL segment only, and the order
// of fields in the body counts.
struct Expected {
  std::string path;
  std::string body;  // "{ps}" stands for the password value
};

// The builder takes the password as an argument because the test creates it later, with its coder.
// The expected requests stand in sending order, and their number is checked too.
struct Case {
  const char* name;
  std::function<std::vector<PublishingRequest>(const SitePassword&)> build;
  std::vector<Expected> expected;
};

// Wraps a single request so that it fits the same builder signature as uploads, which may yield
// several.
std::vector<PublishingRequest> One(PublishingRequest r) { return {std::move(r)}; }

// Upload fields of the families, in their sending order.
TXnHtmlInCollection TextFields() {
  TXnHtmlInCollection f;
  f.Add("id", xnhsitIsID);
  f.Add("queue", xnhsitBlobIndex);
  f.Add("v", xnhsitIsVers);
  // The third argument asks for form encoding of the value. Fields without it go out as they are,
  // which suits numbers and fixed letters.
  f.Add("name", xnhsitIsName, true);
  // The blob string field receives the text of the current part, and the blob index field its
  // number, counted from 1. All other fields repeat unchanged in every part.
  f.Add("data", xnhsitBlobString, true);
  f.Add("tmpl", xnhsitNone, false, "0");
  return f;
}

TXnHtmlInCollection WebObjectFields(std::string_view mime) {
  TXnHtmlInCollection f;
  f.Add("id", xnhsitIsID);
  // The type word is fixed text but contains a slash, so it is encoded here: text/css goes out as
  // text%2Fcss. The list request sends the same word unencoded.
  f.Add("mime", xnhsitNone, true, mime);
  f.Add("queue", xnhsitBlobIndex);
  f.Add("v", xnhsitIsVers);
  f.Add("name", xnhsitIsName, true);
  f.Add("data", xnhsitBlobString, true);
  return f;
}

TXnHtmlInCollection PageFields() {
  TXnHtmlInCollection f;
  f.Add("id", xnhsitIsID);
  f.Add("st", xnhsitNone, false, "y");
  f.Add("queue", xnhsitBlobIndex);
  f.Add("v", xnhsitIsVers);
  f.Add("name", xnhsitIsName, true);
  f.Add("data", xnhsitBlobString, true);
  return f;
}

TXnHtmlInCollection PlainFields() {
  TXnHtmlInCollection f;
  f.Add("id", xnhsitIsID);
  f.Add("queue", xnhsitBlobIndex);
  f.Add("v", xnhsitIsVers);
  f.Add("name", xnhsitIsName, true);
  f.Add("data", xnhsitBlobString, true);
  return f;
}

// Values find their field by source type, not by field name, so the fields must be added before
// this is called. A value whose type has no field is dropped.
void SetObject(TXnHtmlInCollection& f, int id, int version, std::string_view name) {
  f.SetForeignKey(id);
  f.SetVersion(version);
  f.SetInName(name);
}

// The mode shows up only in the delete request sent ahead of an upload. Without del_before it
// leaves no trace in the body, as the web object case with mode "css" shows.
UploadTarget Target(std::string table, std::string in_path = "in", std::string mode = "",
                    bool del_before = false) {
  UploadTarget t;
  t.web_table = std::move(table);
  t.in_path = std::move(in_path);
  t.object_mode = std::move(mode);
  t.use_del_before = del_before;
  return t;
}

std::vector<PublishingRequest> Upload(const UploadTarget& target, const SitePassword& pw,
                                      const TXnHtmlInCollection& fields,
                                      const std::vector<std::string>& langs,
                                      std::vector<std::string> data_per_pass) {
  std::vector<PublishingRequest> out;
  // An empty language list still makes one pass, with index 0, so one data entry is enough.
  // Otherwise there must be one entry per language, in the same order; at() throws if a pass has
  // none.
  ForEachUploadRequest(
      target, pw, fields, langs, [&](size_t pass) { return data_per_pass.at(pass); },
      [&](const PublishingRequest& r) { out.push_back(r); });
  return out;
}

// Bytes 0..255 over and over.
std::string Binary(size_t n) {
  std::string s(n, '\0');
  // 7 and 256 share no factor, so any 256 neighbouring bytes hold each value once. The sequence
  // runs 0, 7, 14 up to 252 and goes on with 3.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 % 256);
  return s;
}

// 65535 bytes, one more than a part can hold, so it is sent as 65534 times "a" and then a lone
// "b".
const std::string kLong = std::string(65534, 'a') + "b";

// An upload body starts with count, t, lg if there is a language, and ps, followed by the
// collection's fields in the order they were added. The delete sent before an upload orders its
// fields differently from a plain object delete, so the two expected forms are not
// interchangeable.
std::vector<Case> Cases() {
  const std::string pict = Binary(65536);
  // Optional fields vanish together with their names: an empty language, mode or type word, an
  // unset start and a null password pointer send nothing. Numbers are sent even when they mean no
  // choice, as in id=-1&lg=0. For traffic, the period decides which of y, m and d appear.
  return {
      {"password check", [](auto& pw) { return One(PasswordCheckRequest(pw)); },
       {{"ps", "ps={ps}"}}},
      {"list per language",
       [](auto& pw) { return One(ListRequest("page", "en", pw, "")); },
       {{"sel", "id=page&lg=en&ps={ps}"}}},
      {"list with type word",
       [](auto& pw) { return One(ListRequest("webobject", "", pw, "text/css")); },
       {{"sel", "id=webobject&ps={ps}&mime=text/css"}}},
      {"list index page", [](auto& pw) { return One(IndexPageListRequest(pw)); },
       {{"sel", "id=indexpage&ps={ps}"}}},
      {"list favicon", [](auto& pw) { return One(FaviconListRequest(pw)); },
       {{"sel", "id=favicon&ps={ps}"}}},
      {"delete one with mode",
       [](auto& pw) { return One(DeleteObjectRequest("webobject", 12, "pdf", 0, &pw)); },
       {{"del", "id=12&mode=pdf&queue=0&t=webobject&ps={ps}"}}},
      {"delete one without password",
       [](auto&) { return One(DeleteObjectRequest("text", 7, "", 2, nullptr)); },
       {{"del", "id=7&queue=2&t=text"}}},
      {"delete all", [](auto& pw) { return One(DeleteAllRequest("tmpl", "allgal", &pw)); },
       {{"del", "mode=allgal&t=tmpl&ps={ps}"}}},
      {"set index page", [](auto& pw) { return One(SetIndexPageRequest(42, 14, pw)); },
       {{"setindex", "t=indexpage&id=42&lg=14&ps={ps}"}}},
      {"set no index page", [](auto& pw) { return One(SetIndexPageRequest(-1, 0, pw)); },
       {{"setindex", "t=indexpage&id=-1&lg=0&ps={ps}"}}},
      {"set favicon", [](auto& pw) { return One(SetFaviconRequest(9, pw)); },
       {{"setindex", "t=favicon&id=9&ps={ps}"}}},
      {"stat newest visit", [](auto& pw) { return One(StatRequest("cv", {}, pw)); },
       {{"stat", "mode=cv&ps={ps}"}}},
      {"stat package", [](auto& pw) { return One(StatRequest("tbs", 200, pw)); },
       {{"stat", "mode=tbs&start=200&ps={ps}"}}},
      {"users count", [](auto& pw) { return One(UsersCountRequest(pw)); },
       {{"users", "mode=count&ps={ps}"}}},
      {"users package", [](auto& pw) { return One(UsersNewRequest(100, pw)); },
       {{"users", "mode=new&start=100&ps={ps}"}}},
      {"users one", [](auto& pw) { return One(UsersSelectRequest(5, pw)); },
       {{"users", "mode=sel&id=5&ps={ps}"}}},
      {"users delete groups", [](auto& pw) { return One(UsersDeleteGroupsRequest(pw)); },
       {{"users", "mode=del&ps={ps}"}}},
      {"users insert group", [](auto& pw) { return One(UsersInsertGroupRequest(3, 8, pw)); },
       {{"users", "mode=ins&t=usergroups&ps={ps}&idf=3&id=8"}}},
      {"traffic year",
       [](auto& pw) { return One(TrafficRequest(TrafficPeriod::kYear, pw, 2008, 5, 5)); },
       {{"traf", "mode=0&ps={ps}&y=2008"}}},
      {"traffic month",
       [](auto& pw) { return One(TrafficRequest(TrafficPeriod::kMonth, pw, 2008, 5, 5)); },
       {{"traf", "mode=1&ps={ps}&y=2008&m=5"}}},
      {"traffic day",
       [](auto& pw) { return One(TrafficRequest(TrafficPeriod::kDay, pw, 2008, 5, 5)); },
       {{"traf", "mode=2&ps={ps}&y=2008&m=5&d=5"}}},
      {"upload text",
       [](auto& pw) {
         auto f = TextFields();
         SetObject(f, 5, 3, kName);
         return Upload(Target("text"), pw, f, {}, {"<p>a & b</p>"});
       },
       {{"in", "count=1&t=text&ps={ps}&id=5&queue=1&v=3&name=" + kNameOnWire +
                   "&data=%3Cp%3Ea+%26+b%3C%2Fp%3E&tmpl=0"}}},
      {"upload web object",
       [](auto& pw) {
         auto f = WebObjectFields("text/css");
         SetObject(f, 11, 2, kName);
         return Upload(Target("webobject", "inw", "css"), pw, f, {}, {"a{x:1}"});
       },
       {{"inw", "count=1&t=webobject&ps={ps}&id=11&mime=text%2Fcss&queue=1&v=2&name=" +
                    kNameOnWire + "&data=a%7Bx%3A1%7D"}}},
      {"upload empty value still sends one part",
       [](auto& pw) {
         auto f = PlainFields();
         SetObject(f, 4, 1, "b");
         return Upload(Target("back"), pw, f, {}, {""});
       },
       {{"in", "count=1&t=back&ps={ps}&id=4&queue=1&v=1&name=b&data="}}},
      {"upload page in two languages, each pass its own count",
       [](auto& pw) {
         auto f = PageFields();
         SetObject(f, 6, 9, kName);
         // Only the part of a language entry before the blank is sent, so "en English" becomes
         // lg=en. The count belongs to the pass: "e" needs one part, kLong two.
         return Upload(Target("page"), pw, f, {"en English", "ru Russian"}, {"e", kLong});
       },
       {{"in", "count=1&t=page&lg=en&ps={ps}&id=6&st=y&queue=1&v=9&name=" + kNameOnWire +
                   "&data=e"},
        {"in", "count=2&t=page&lg=ru&ps={ps}&id=6&st=y&queue=1&v=9&name=" + kNameOnWire +
                   "&data=" + std::string(65534, 'a')},
        {"in", "count=2&t=page&lg=ru&ps={ps}&id=6&st=y&queue=2&v=9&name=" + kNameOnWire +
                   "&data=b"}}},
      {"upload with delete-before per language pass",
       [](auto& pw) {
         auto f = PageFields();
         SetObject(f, 6, 9, "p");
         // Each language pass sends its own delete first, limited by lg, so the French delete
         // follows the German upload.
         return Upload(Target("page", "in", "page", true), pw, f, {"de", "fr"}, {"1", "2"});
       },
       {{"del", "t=page&lg=de&ps={ps}&id=6&mode=page&queue=1"},
        {"in", "count=1&t=page&lg=de&ps={ps}&id=6&st=y&queue=1&v=9&name=p&data=1"},
        {"del", "t=page&lg=fr&ps={ps}&id=6&mode=page&queue=1"},
        {"in", "count=1&t=page&lg=fr&ps={ps}&id=6&st=y&queue=1&v=9&name=p&data=2"}}},
      {"upload picture: delete-before, then binary parts",
       [pict](auto& pw) {
         auto f = PlainFields();
         SetObject(f, 21, 4, kName);
         // The delete carries the number of parts to come, queue=2, not a part index. The 65536
         // bytes split into 65534 and 2, so the second part's data is just %F2%F9.
         return Upload(Target("pict", "in", "pict", true), pw, f, {}, {pict});
       },
       {{"del", "t=pict&ps={ps}&id=21&mode=pict&queue=2"},
        {"in", "count=2&t=pict&ps={ps}&id=21&queue=1&v=4&name=" + kNameOnWire + "&data=" +
                   Enc(pict.substr(0, 65534))},
        {"in", "count=2&t=pict&ps={ps}&id=21&queue=2&v=4&name=" + kNameOnWire + "&data=" +
                   Enc(pict.substr(65534))}}},
      {"upload site language",
       [](auto& pw) {
         // This collection has no queue, version or name field, so the body carries only id and
         // data after the common start. The hyphen is encoded as well, giving windows%2D1251.
         TXnHtmlInCollection f;
         f.Add("id", xnhsitIsID);
         f.Add("data", xnhsitBlobString, true);
         f.SetForeignKey(41);
         return Upload(Target("charlang"), pw, f, {}, {"windows-1251"});
       },
       {{"in", "count=1&t=charlang&ps={ps}&id=41&data=windows%2D1251"}}},
      {"upload visitor status",
       [](auto& pw) {
         // Name stands before version here, unlike in the shared field builders, and there is no
         // part number.
         TXnHtmlInCollection f;
         f.Add("id", xnhsitIsID);
         f.Add("name", xnhsitIsName, true);
         f.Add("v", xnhsitIsVers);
         f.Add("data", xnhsitBlobString, true);
         SetObject(f, 77, 5, kName);
         return Upload(Target("users"), pw, f, {}, {"1"});
       },
       {{"in", "count=1&t=users&ps={ps}&id=77&name=" + kNameOnWire + "&v=5&data=1"}}},
      {"upload file stored as a name only",
       [](auto& pw) {
         auto f = WebObjectFields("application/pdf");
         SetObject(f, 30, 1, kName);
         // Built directly, without a converter or passes: a single request that carries the name,
         // says count=1 and queue=1, and leaves data empty.
         return One(NameOnlyUploadRequest(Target("webobject", "inw"), pw, f));
       },
       {{"inw", "count=1&t=webobject&ps={ps}&id=30&mime=application%2Fpdf&queue=1&v=1&name=" +
                    kNameOnWire + "&data="}}},
  };
}

std::string WithPassword(std::string body, const std::string& value) {
  // The search restarts at the front after each replacement, so it ends only if the value itself
  // does not contain "{ps}". A form-encoded value cannot, since braces become %7B and %7D.
  for (size_t at; (at = body.find("{ps}")) != std::string::npos;) body.replace(at, 4, value);
  return body;
}

TEST(RequestBodiesTest, EveryRequestGoesOutAsBuilt) {
  RecordingHttpServer server;
  HttpClient client;
  PublishingAddress address("127.0.0.1:" + std::to_string(server.Port()), "/lum");
  TXnSCoder coder = CosineCoder();
  SitePassword password(kTyped, coder);
  // Computed apart from SitePassword with the same coder, so the comparison relies on Encrypt
  // giving the same text for the same input.
  const std::string ps = Enc(coder.Encrypt(kTyped));

  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The server is shared by all cases, so earlier requests must go or the indexes below would no
    // longer line up with this case's expectations.
    server.ClearRequests();
    for (const PublishingRequest& r : c.build(password)) PostRequest(client, address, r);
    std::vector<RecordedRequest> got = server.Requests();
    // Has to be fatal, because the loop uses the same index for both lists.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].method, "POST");
      EXPECT_EQ(got[i].target, "/lum/" + c.expected[i].path) << "request " << i;
      // Compare sizes first so that a mismatch in a 190 KB body stays readable.
      std::string want = WithPassword(c.expected[i].body, ps);
      ASSERT_EQ(got[i].body.size(), want.size()) << "request " << i;
      EXPECT_TRUE(got[i].body == want) << "request " << i;
    }
  }
}

TEST(RequestBodiesTest, PasswordIsScrambledThenEncodedAndComesBackOnTheServer) {
  TXnSCoder coder = CosineCoder();
  SitePassword password(kTyped, coder);
  EXPECT_EQ(password.FieldName(), "ps");
  // Shows that the value is more than the encoded plain text, which the round trip below would not
  // reveal if scrambling did nothing.
  EXPECT_NE(password.Value(), Enc(kTyped));
  // What the page server does: form-decode, then unscramble.
  EXPECT_EQ(coder.Decrypt(TXnHttpCoder().HttpDecoder(password.Value())), kTyped);

  // An empty password and a default-constructed one both keep the field and send it without a
  // value, unlike the null pointer accepted by the delete requests.
  SitePassword none("", coder);
  EXPECT_EQ(PasswordCheckRequest(none).body, "ps=");
  EXPECT_EQ(PasswordCheckRequest(SitePassword()).body, "ps=");
}

// Parts are cut before encoding; joined again after the server's decoding
// they give the value back byte for byte.
TEST(RequestBodiesTest, PartBoundaries) {
  struct Row {
    size_t size;
    std::vector<size_t> part_sizes;
  };
  // The rows sit on and around multiples of 65534: 131068 is exactly two parts, and one more byte
  // opens a third. An empty value gives one empty part, not zero parts.
  const Row rows[] = {
      {0, {0}},
      {1, {1}},
      {65534, {65534}},
      {65535, {65534, 1}},
      {131068, {65534, 65534}},
      {131069, {65534, 65534, 1}},
  };
  RecordingHttpServer server;
  HttpClient client;
  PublishingAddress address("127.0.0.1:" + std::to_string(server.Port()), "");
  SitePassword password;
  TXnHttpCoder decoder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    std::string value = Binary(row.size);
    EXPECT_EQ(CutIntoParts(value).size(), row.part_sizes.size());

    server.ClearRequests();
    auto fields = PlainFields();
    SetObject(fields, 1, 1, "x");
    for (const auto& r : Upload(Target("pict", "in", "pict", true), password, fields, {}, {value})) {
      PostRequest(client, address, r);
    }
    std::vector<RecordedRequest> got = server.Requests();
    // The extra request is the delete, which comes first and shifts every part by one place in the
    // list.
    ASSERT_EQ(got.size(), row.part_sizes.size() + 1);
    EXPECT_EQ(got[0].target, "/del");
    EXPECT_EQ(FieldOf(got[0].body, "queue"), std::to_string(row.part_sizes.size()));
    std::string joined;
    for (size_t p = 0; p < row.part_sizes.size(); ++p) {
      const std::string& body = got[p + 1].body;
      EXPECT_EQ(got[p + 1].target, "/in");
      EXPECT_EQ(FieldOf(body, "count"), std::to_string(row.part_sizes.size()));
      EXPECT_EQ(FieldOf(body, "queue"), std::to_string(p + 1));
      // Each part can be decoded by itself, since no %XX group is split between two requests.
      std::string part = decoder.HttpDecoder(FieldOf(body, "data"));
      EXPECT_EQ(part.size(), row.part_sizes[p]);
      joined += part;
    }
    // EXPECT_TRUE keeps up to 131069 binary bytes out of the failure message.
    EXPECT_TRUE(joined == value);
  }
}

TEST(RequestBodiesTest, QuotesAroundAValueAreKept) {
  // A text that begins and ends with a quote is data like any other.
  auto parts = CutIntoParts("'quoted'");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], "'quoted'");
}

TEST(RequestBodiesTest, ConverterRunsOncePerPassRightBeforeItsRequests) {
  auto fields = PlainFields();
  SetObject(fields, 2, 1, "n");
  std::vector<std::string> events;
  ForEachUploadRequest(
      Target("votesfield"), SitePassword(), fields, {"en", "de", "ru"},
      [&](size_t pass) {
        // The log mixes conversions with requests, so converting every language up front would put
        // "convert 1" before "en 1/1" and fail.
        events.push_back("convert " + std::to_string(pass));
        // Only pass 1 goes over the part size, by one byte, so "de" alone is sent as 1/2 and 2/2.
        return std::string(pass == 1 ? 65535 : 3, 'v');
      },
      [&](const PublishingRequest& r) {
        events.push_back(FieldOf(r.body, "lg") + " " + FieldOf(r.body, "queue") + "/" +
                         FieldOf(r.body, "count"));
      });
  const std::vector<std::string> want = {"convert 0", "en 1/1", "convert 1", "de 1/2",
                                         "de 2/2",    "convert 2", "ru 1/1"};
  EXPECT_EQ(events, want);
}

// A slash is put before the server path only if it lacks one, and an empty path leaves no double
// slash. An empty domain falls back to localhost, a port stays in place, and https changes nothing
// but the scheme.
TEST(PublishingAddressTest, Urls) {
  struct Row {
    const char* domain;
    const char* server_path;
    bool https;
    const char* url;
  } const rows[] = {
      {"example.org", "cgi-bin/lumgate", false, "http://example.org/cgi-bin/lumgate/sel"},
      {"example.org", "/lum", false, "http://example.org/lum/sel"},
      {"example.org", "", false, "http://example.org/sel"},
      {"", "lum", false, "http://localhost/lum/sel"},
      {"127.0.0.1:8080", "lum", true, "https://127.0.0.1:8080/lum/sel"},
  };
  for (const Row& row : rows) {
    PublishingAddress address(row.domain, row.server_path);
    address.SetHttps(row.https);
    EXPECT_EQ(address.Url("sel"), row.url);
  }
}

TEST(UploadFieldsTest, EachSourceTypeIsHeldByOneFieldOnly) {
  TXnHtmlInCollection f;
  f.Add("id", xnhsitIsID);
  f.Add("other", xnhsitIsID);  // takes the type away from "id"
  EXPECT_EQ(f.Item(0).StrItemType, xnhsitNone);
  EXPECT_EQ(f.Item(1).StrItemType, xnhsitIsID);
  // The key lands in "other", the present holder of the type, and "id" stays empty although it was
  // added first with that type.
  f.SetForeignKey(15);
  EXPECT_EQ(f.Item(0).InItemData, "");
  EXPECT_EQ(f.GetForeignKey(), "15");

  TXnHtmlInCollection empty;
  // With no field of the type, the key reads as "0" rather than as empty text.
  EXPECT_EQ(empty.GetForeignKey(), "0");
  empty.SetVersion(3);  // no field of that type: nothing happens
  EXPECT_EQ(empty.Count(), 0u);
}

TEST(UploadFieldsTest, PartTextIsEmptyPastThePartsAtHand) {
  auto f = PlainFields();
  SetObject(f, 1, 2, "n");
  const std::vector<std::string_view> parts = {"one", "two"};
  // AppendTo adds to whatever the body already holds, so each part number gets a body of its own.
  FormBody second, third;
  f.AppendTo(second, 2, parts);
  // Part numbers start at 1, so 2 picks "two" and 3 lies past the end. The number is still written
  // as queue=3, and only the data is empty.
  f.AppendTo(third, 3, parts);
  EXPECT_EQ(second.Text(), "id=1&queue=2&v=2&name=n&data=two");
  EXPECT_EQ(third.Text(), "id=1&queue=3&v=2&name=n&data=");
}

}  // namespace
}  // namespace lumen
