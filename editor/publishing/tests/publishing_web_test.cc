// The publishing conversation end to end: the editor's own publishing
// client (request bodies, scrambled password, part cutting, HTTP client)
// against the built lumgate behind lighttpd, on a real MariaDB.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "editor/publishing/object_upload.h"
#include "editor/publishing/publishing_address.h"
#include "editor/publishing/publishing_requests.h"
#include "editor/publishing/reply_records.h"
#include "editor/publishing/site_password.h"
#include "foundation/field_language.h"
#include "foundation/scrambler.h"
#include "platform/http/http_client.h"
#include "testing/gate_db.h"
#include "testing/lumgate_web.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The same text goes into the ini and into password_. The refusal test uses "Site pass 2", which
// differs only in the last character.
constexpr const char* kPassword = "Site pass 1";

// The upload fields of the editor's families, in their sending order.
TXnHtmlInCollection Fields(std::initializer_list<const char*> before_queue,
                           std::initializer_list<const char*> after_data = {}) {
  // The order of the Add calls is the order in which the fields are sent: id, the family's own
  // leading fields, queue, v, name, data, and last the fields that follow the data.
  TXnHtmlInCollection f;
  f.Add("id", xnhsitIsID);
  for (const char* name : before_queue) f.Add(name, xnhsitNone, std::string(name) == "mime" || std::string(name) == "language");
  f.Add("queue", xnhsitBlobIndex);
  f.Add("v", xnhsitIsVers);
  f.Add("name", xnhsitIsName, true);
  f.Add("data", xnhsitBlobString, true);
  for (const char* name : after_data) f.Add(name, xnhsitNone, std::string(name) == "language");
  return f;
}

// Index of field `name` in `f`.
size_t FieldIndex(const TXnHtmlInCollection& f, const std::string& name) {
  // A misspelt name ends in an exception instead of an index, so a test cannot quietly set the
  // wrong field.
  for (size_t i = 0; i < f.Count(); ++i) {
    if (f.Item(i).InItemName == name) return i;
  }
  throw std::logic_error("no field " + name);
}

// The fixture plays the editor: it builds requests with the publishing client's own functions and
// sends them over HTTP, while db_ lets tests see what lumgate stored. Table names in queries carry
// the suffix "_e" of this site.
class PublishingWebTest : public testing::LumgateWebTest {
 protected:
  // Two sets of tables live in one database, "_e" for the site under test and "_f" for the second
  // host. That makes it possible to check that neither a foreign password nor a foreign table name
  // reaches across.
  void SetUp() override {
    testing::LoadServerSchema(db_, "_e");
    testing::LoadServerSchema(db_, "_f");
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    // The site answers under its address; a second host shares the
    // database with a password of its own.
    server_->SetIni((GateIniParams(db_) + "[segment]\r\n" + host_ + "=_e\r\nother.example=_f\r\n[sitepass]\r\n" +
                     host_ + "=" + kPassword + "\r\nother.example=other\r\n[traffin]\r\n" + host_ +
                     "=on\r\n[traffout]\r\n" + host_ + "=on\r\n")
                        .c_str());
    // The coder has to be set before the password is built, since SitePassword uses it to scramble
    // the text.
    coder_.SetCoder(xnctCosCode);
    password_ = SitePassword(kPassword, coder_);
    address_ = PublishingAddress(host_, "");
  }


  // Returns the reply's text. Lumgate reports refusals there: a listing with a wrong password is
  // an empty string, not an HTTP error.
  std::string Send(const PublishingRequest& request, HttpClient* client = nullptr) {
    return PostRequest(client ? *client : client_, address_, request);
  }

  // Publishes one object the way the editor's publishing component does:
  // every request of every pass, the data cut into parts by the client.
  // Returns the replies in order.
  std::vector<std::string> Publish(const UploadTarget& target, TXnHtmlInCollection& fields, int64_t id,
                                   int64_t version, const std::string& name,
                                   const std::vector<std::string>& languages, const PassConverter& convert,
                                   const SitePassword* password = nullptr) {
    // Id, version and name are written into the caller's collection, so one collection can serve
    // several uploads, as when a text is published again with version 2. Other fields, such as
    // tmpl, keep what the caller set.
    fields.SetForeignKey(id);
    fields.SetVersion(version);
    fields.SetInName(name);
    std::vector<std::string> replies;
    // A pass is one language, or a single pass when the list is empty, and convert supplies the
    // data for the pass. Data longer than one part makes several requests, each sent at once, so
    // the number of replies equals the number of requests.
    ForEachUploadRequest(target, password ? *password : password_, fields, languages, convert,
                         [&](const PublishingRequest& r) { replies.push_back(Send(r)); });
    return replies;
  }
  // A single-language object whose data is `data`.
  void PublishData(const UploadTarget& target, TXnHtmlInCollection fields, int64_t id, const std::string& name,
                   const std::string& data) {
    // The collection was taken by value, so the caller's copy stays unchanged and can be reused.
    // An upload answers with an empty text; where a delete request goes along, its "Delete OK" is
    // accepted too. Any other reply fails the test.
    for (const std::string& reply : Publish(target, fields, id, 1, name, {}, [&](size_t) { return data; })) {
      EXPECT_TRUE(reply.empty() || reply == "Delete OK") << reply;
    }
  }

  // The records of a "/sel" listing as (id, decoded name, version).
  Rows List(const std::string& table, const std::string& mime = "", const std::string& lang = "") {
    const std::string reply = Send(ListRequest(table, lang, password_, mime));
    ReplyRecords records(reply);
    Rows out;
    for (size_t r = 0; r < records.Count(); ++r) {
      // Names travel as hex because X and Y serve as separators in the reply: a name like
      // "Keywords X&Y" would otherwise break its record apart.
      out.push_back({std::string(records.Field(r, 0)), records.HexField(r, 1), std::string(records.Field(r, 2))});
    }
    return out;
  }

  // The Host header leads lumgate to the "_e" tables, just as for the editor's requests.
  testing::HttpReply Visit(const std::string& path) { return server_->Get(path, {"Host: " + host_}); }

  Rows Checksums() const {
    std::string tables;
    // The ini switches traffic counting on for this host, so requests may change the traffic
    // tables even when they are refused. They are left out so that only real stores show.
    for (const auto& row : db_.Query("select table_name from information_schema.tables where table_schema = "
                                     "database() and table_name not like 'traffic%'")) {
      tables += (tables.empty() ? "`" : ", `") + row[0] + "`";
    }
    return db_.Query("checksum table " + tables);
  }

  testing::ScratchDatabase db_;
  std::string host_;
  TXnSCoder coder_;
  SitePassword password_;
  PublishingAddress address_;
  HttpClient client_;
};


// The first two values are the table and the request that stores into it; web objects go through
// "inw" instead of "in".
const UploadTarget kTextTarget{"text", "in", "", false};
const UploadTarget kPageTarget{"page", "in", "page", false};

TEST_F(PublishingWebTest, PublishesASiteThatVisitorsSee) {
  // "PSW" is the answer to a right password; a wrong one gets "FAILED".
  ASSERT_EQ(Send(PasswordCheckRequest(password_)), "PSW");

  // The placeholder <#areaname=main> is where lumgate puts the content between the <editareamain>
  // tags of the text published next.
  PublishData({"texttmpl", "in", "", false}, Fields({}), 60, "Frame",
              "<div class=\"frame\"><#areaname=main></div>");
  // A text of two parts: its words run across the seam.
  std::string filler;
  while (filler.size() < kPublishingPartLength + 5000) filler += "lorem ipsum ";
  // The filler makes the text longer than one part but shorter than two. The opening tag lies in
  // the first part and the closing one in the second, so the area can only be shown after the
  // parts are joined again.
  const std::string text = "<editareamain><p>Hello visitors</p>" + filler + "<p>The end</p></editareamain>";
  {
    TXnHtmlInCollection f = Fields({}, {"tmpl"});
    // This connects text 61 to template 60; without it the page would not show the frame's div.
    f.ItemData(FieldIndex(f, "tmpl")) = "60";
    std::vector<std::string> replies = Publish(kTextTarget, f, 61, 3, "Welcome text", {}, [&](size_t) { return text; });
    EXPECT_EQ(replies, (std::vector<std::string>{"", ""})) << "two parts, empty replies";
  }
  // The lambda is called on the spot to fill in the mime field, so the collection is complete when
  // it is passed.
  PublishData({"webobject", "inw", "css", false}, [] {
    TXnHtmlInCollection f = Fields({"mime"});
    f.ItemData(FieldIndex(f, "mime")) = "text/css";
    return f;
  }(), 62, "Site style", "p { color: red }\r\n");
  PublishData({"webobject", "inw", "misc", false}, [] {
    TXnHtmlInCollection f = Fields({"mime"}, {"language"});
    f.ItemData(FieldIndex(f, "mime")) = "misc";
    f.ItemData(FieldIndex(f, "language")) = "JavaScript";
    return f;
  }(), 63, "Counter script", "var visits = 1;");
  struct Meta {
    int id;
    const char* name;
    const char* m;
    const char* at;
    const char* value;
  } metas[] = {{64, "Keywords X&Y", "keywords", "name", "alpha, beta"},
               {65, "Beschreibung \xFC\xE4 Y", "description", "name", "A site"}};
  // The names contain X, Y, an ampersand and bytes above 0x7F: the reply's separators, the form's
  // separator and characters outside ASCII. The listing below has to return them unchanged.
  for (const Meta& meta : metas) {
    TXnHtmlInCollection f = Fields({"m", "at"});
    f.ItemData(FieldIndex(f, "m")) = meta.m;
    f.ItemData(FieldIndex(f, "at")) = meta.at;
    PublishData({"meta", "in", "", false}, f, meta.id, meta.name, meta.value);
  }
  PublishData({"back", "in", "", false}, Fields({}), 66, "Light", "<data 1=\"#FFEEDD\"></data>");
  // The server splits this list into one row per picture, numbered from 1.
  PublishData({"gallerydetail", "in", "gallery", false}, Fields({}), 67, "Gallery & friends", "70;71;72;");
  {
    TXnHtmlInCollection f = Fields({"type"});
    f.ItemData(FieldIndex(f, "type")) = "sitestruc";
    // The map refers to page 69, which is published only afterwards, so the order of uploads does
    // not matter to the server here. The d tag's attributes end up in the columns a, c and t of
    // sitestrucd_e.
    PublishData({"sitestruc", "in", "", false}, f, 68, "Map",
                "<d t=\"Start\" a=\"69\" c=\"-1\"></d>\r\n<s site=\"\" delim=\"/\" space=\"\" path=\"/page?id=\"></s>\r\n");
  }
  {
    TXnHtmlInCollection f = Fields({"st"});
    const size_t st = FieldIndex(f, "st");
    // Two languages mean two passes, and each page record fits into one part, hence the two empty
    // replies expected below.
    std::vector<std::string> replies =
        Publish(kPageTarget, f, 69, 2, "Start X&Y \xC4", {"en English", "de German"}, [&](size_t pass) {
          // The lambda changes the very collection that Publish is sending from. Since convert
          // runs before the pass's request is built, st is "y" for English and "n" for German.
          f.ItemData(st) = pass == 0 ? "y" : "n";
          return pass == 0 ? std::string("<data 1=\"68\" 2=\"64;65;\" 5=\"66\" 6=\"61\" 7=\"62\" 8=\"63;\"></data>")
                           : std::string("<data 6=\"61\"></data>");
        });
    EXPECT_EQ(replies, (std::vector<std::string>{"", ""}));
  }

  // What the editor lists back, names decoded from hex.
  EXPECT_EQ(List("page", "", "en"), (Rows{{"69", "Start X&Y \xC4", "2"}}));
  // Both languages share id, name and version but are stored as rows of their own.
  EXPECT_EQ(List("page", "", "de"), (Rows{{"69", "Start X&Y \xC4", "2"}}));
  EXPECT_EQ(List("text"), (Rows{{"61", "Welcome text", "3"}}));
  EXPECT_EQ(List("texttmpl"), (Rows{{"60", "Frame", "1"}}));
  EXPECT_EQ(List("webobject", "text/css"), (Rows{{"62", "Site style", "1"}}));
  EXPECT_EQ(List("webobject", "misc"), (Rows{{"63", "Counter script", "1"}}));
  EXPECT_EQ(List("meta"), (Rows{{"64", "Keywords X&Y", "1"}, {"65", "Beschreibung \xFC\xE4 Y", "1"}}));
  EXPECT_EQ(List("back"), (Rows{{"66", "Light", "1"}}));
  EXPECT_EQ(List("gallerydetail"), (Rows{{"67", "Gallery & friends", "1"}}));
  // The type goes into the argument that otherwise carries the mime type.
  EXPECT_EQ(List("sitestruc", "sitestruc"), (Rows{{"68", "Map", "1"}}));
  EXPECT_EQ(db_.Query("select idf,sn,di from gallerydetail_e order by sn"),
            (Rows{{"67", "1", "70"}, {"67", "2", "71"}, {"67", "3", "72"}}));
  EXPECT_EQ(db_.Query("select id,idf,a,c,t from sitestrucd_e"), (Rows{{"1", "68", "69", "-1", "Start"}}));
  // Had the value set in the first pass leaked into the second, or come too late for it, English
  // would not be the one row with 'y'.
  EXPECT_EQ(db_.Scalar("select count(*) from page_e where stat = 'y' and lang = 'en'"), "1");

  // The index page and a visit of it.
  const int en = XnFieldStringToLanguage("en");
  // The index page is a pair of page id and language number, and both have to come back in the
  // listing. From then on "/" shows this page.
  EXPECT_EQ(Send(SetIndexPageRequest(69, en, password_)), "Set Index OK");
  IndexPageValue index = ParseIndexPageReply(Send(IndexPageListRequest(password_)));
  EXPECT_EQ(index.page_id, 69);
  EXPECT_EQ(index.lang_number, en);
  for (const char* path : {"/page?id=69&lg=en", "/page?id=69&lg=de", "/"}) {
    testing::HttpReply page = Visit(path);
    ASSERT_EQ(page.status, 200) << path << " " << page.error;
    // The text follows directly after the frame's div, so the template was applied and the area
    // tags were removed. The German page uses the same text 61 and has to pass as well.
    EXPECT_NE(page.body.find("<div class=\"frame\"><p>Hello visitors</p>lorem ipsum"), std::string::npos) << path;
    // The closing div of the template comes right after the end of the text, so nothing is lost or
    // added behind the second part.
    EXPECT_NE(page.body.find("<p>The end</p></div>"), std::string::npos) << path << ": the second part";
  }
  EXPECT_NE(Visit("/page?id=69&lg=en").body.find("alpha, beta"), std::string::npos) << "the page's metas";

  // The search index holds the text's words of both parts.
  EXPECT_EQ(db_.Scalar("select count(*) from search_e where mode = 't' and id = 61"), "2");
  // The index holds words without markup: the tags before "Hello" leave nothing, and what follows
  // "visitors" is a space, so the words on both sides of a tag do not run together. "Hello
  // visitors " is exactly 15 characters.
  EXPECT_EQ(db_.Scalar("select left(textv, 15) from search_e where mode = 't' and id = 61 and queue = 1"),
            "Hello visitors ");

  // Deleting one meta tag leaves the other.
  EXPECT_EQ(Send(DeleteObjectRequest("meta", 65, "", 0, &password_)), "Delete OK");
  EXPECT_EQ(List("meta"), (Rows{{"64", "Keywords X&Y", "1"}}));
}

TEST_F(PublishingWebTest, BinaryObjectsComeBackByteIdentical) {
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(11);
  auto random_bytes = [&rng](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
  };
  // The last byte of the first part is at seam1 - 1 and the first byte of the second at seam1; the
  // same holds for seam2 and the third part.
  const size_t seam1 = kPublishingPartLength, seam2 = 2 * kPublishingPartLength;
  // A JPEG and a file of three parts whose seams fall on the bytes that
  // escaping and trimming get wrong; the file starts and ends with them too.
  std::string jpeg = "\xFF\xD8\xFF\xE0" + random_bytes(seam2 + 700) + "\xFF\xD9";
  // A zero byte ends the first part and a space begins the second: the zero would cut a C string
  // short, and the space would fall to trimming.
  jpeg[seam1 - 1] = '\0';
  jpeg[seam1] = ' ';
  // Backslash and quote are split across the seam, so each must be escaped within its own part;
  // together they would read as one escape sequence.
  jpeg[seam2 - 1] = '\\';
  jpeg[seam2] = '\'';
  std::string file = " " + random_bytes(seam2 + 900) + std::string(1, '\0');
  file[seam1 - 1] = '"';
  file[seam1] = '\x1A';
  file[seam2 - 1] = '\xFF';
  file[seam2] = '\0';
  // The checks that follow mean something only if the parts are cut at the positions prepared
  // above, so the part count is settled first.
  ASSERT_EQ(CutIntoParts(jpeg).size(), 3u);
  ASSERT_EQ(CutIntoParts(file).size(), 3u);

  const UploadTarget pictures{"pict", "in", "pict", true};
  PublishData(pictures, Fields({}), 80, "Photo", jpeg);
  TXnHtmlInCollection f = Fields({"mime"});
  f.ItemData(FieldIndex(f, "mime")) = "application/pdf";
  PublishData({"webobject", "inw", "pdf", false}, f, 81, "Manual.pdf", file);

  testing::HttpReply img = Visit("/img?n=80");
  ASSERT_EQ(img.status, 200) << img.error;
  // Comparing outside EXPECT_EQ keeps the binary content out of the failure message and shows the
  // sizes instead.
  EXPECT_TRUE(img.body == jpeg) << "picture differs; sizes " << img.body.size() << " " << jpeg.size();
  testing::HttpReply wobj = Visit("/wobj?id=81");
  ASSERT_EQ(wobj.status, 200) << wobj.error;
  EXPECT_TRUE(wobj.body == file) << "file differs; sizes " << wobj.body.size() << " " << file.size();
  EXPECT_EQ(wobj.Header("Content-Type"), "application/pdf");

  // Smaller versions replace them whole.
  const std::string small_jpeg = "\xFF\xD8 small \xFF\xD9";
  // The version is 1 again, so the server replaces an object without asking for a higher version.
  PublishData(pictures, Fields({}), 80, "Photo", small_jpeg);
  EXPECT_TRUE(Visit("/img?n=80").body == small_jpeg);
  // The new content ends in a space, which has to be kept. Only one part is sent now where three
  // were stored.
  PublishData({"webobject", "inw", "pdf", false}, f, 81, "Manual.pdf", "%PDF-1.4 ");
  EXPECT_EQ(Visit("/wobj?id=81").body, "%PDF-1.4 ");
  // The count runs over the whole table: the second and third parts of the old picture must be
  // gone, not merely unused.
  EXPECT_EQ(db_.Scalar("select count(*) from pict_e"), "1");
  EXPECT_EQ(db_.Scalar("select count(*) from webobject_e"), "1");
}

TEST_F(PublishingWebTest, AShrunkTextShowsNoOldTail) {
  std::string long_text = "<p>First version</p>";
  while (long_text.size() < 2 * kPublishingPartLength + 100) long_text += "more words ";
  long_text += "<p>OLD TAIL</p>";
  TXnHtmlInCollection text = Fields({}, {"tmpl"});
  text.ItemData(FieldIndex(text, "tmpl")) = "0";
  Publish(kTextTarget, text, 91, 1, "Story", {}, [&](size_t) { return long_text; });
  TXnHtmlInCollection page = Fields({"st"});
  page.ItemData(FieldIndex(page, "st")) = "n";
  // The page refers to the text by id only, so a new version of the text shows without publishing
  // the page again.
  Publish(kPageTarget, page, 90, 1, "Story page", {"en English"}, [](size_t) { return "<data 6=\"91\"></data>"; });
  // These two assertions make sure that there is an old tail to lose; without them the checks
  // after the second upload would pass on a text that was never long.
  ASSERT_EQ(db_.Scalar("select count(*) from text_e where id = 91"), "3");
  ASSERT_NE(Visit("/page?id=90&lg=en").body.find("OLD TAIL"), std::string::npos);

  // One short part replaces three. The old second and third parts would still be appended to the
  // page if lumgate overwrote only the part it received.
  Publish(kTextTarget, text, 91, 2, "Story", {}, [](size_t) { return std::string("<p>Short now</p>"); });
  testing::HttpReply shown = Visit("/page?id=90&lg=en");
  EXPECT_NE(shown.body.find("<p>Short now</p>"), std::string::npos);
  EXPECT_EQ(shown.body.find("more words"), std::string::npos);
  EXPECT_EQ(shown.body.find("OLD TAIL"), std::string::npos);
  EXPECT_EQ(db_.Query("select queue from text_e where id = 91"), (Rows{{"1"}}));
  // Each part has its own row in the search index, so the rows of dropped parts must go too.
  EXPECT_EQ(db_.Query("select queue from search_e where id = 91"), (Rows{{"1"}}))
      << "the dropped parts' words are no longer found";
}

TEST_F(PublishingWebTest, StatisticsVisitorsAndTrafficAsTheEditorReadsThem) {
  std::string values;
  // 150 visits are more than one package of the listing, so the editor's second request has
  // something left to fetch.
  for (int id = 1; id <= 150; ++id) {
    values += (id > 1 ? ",(" : "(") + std::to_string(id) + ",3,'2024-02-29','07:08:09','','http://x/?q=Y','UA',NULL,'1.2.3.4','','en')";
  }
  db_.Exec("insert into stat_e (id,idpage,datef,timef,fromf,refererf,useragentf,remotehostf,remoteaddressf,"
           "derivedfromf,lang) values " + values);
  // Ids 1 and 12 are 11 apart, just too far for one package of forms, which reaches from its start
  // to start + 10.
  db_.Exec("insert into savedforms_e (id,idf,dat,time,forms) values (1,4,'2024-01-31','23:00:00','name=X'),"
           "(12,4,'2024-02-01','01:00:00','b')");
  db_.Exec("insert into users_e (id,status,login,firstname,lastname,email,data,v) values "
           "(7,'ok','anna','Anna','Lee','a@x.y','city=Y',3)");
  // Each number is beyond a signed 32-bit value, and their sum of 6000000000 is beyond an unsigned
  // one.
  db_.Exec("insert into trafficin_e (date,time,traffic) values ('2024-02-29',5,3000000000),('2024-02-29',6,3000000000)");

  // The newest visit, then packages that continue after it.
  const std::string newest_reply = Send(StatRequest("cv", std::nullopt, password_));
  // "cv" returns only the visit with the highest id. It is sent without a position.
  ReplyRecords newest(newest_reply);
  ASSERT_EQ(newest.Count(), 1u);
  EXPECT_EQ(newest.Field(0, 0), "150");
  EXPECT_EQ(newest.HexField(0, 1), "2024-02-29");
  EXPECT_EQ(newest.HexField(0, 2), "07:08:09");
  const std::string first = Send(StatRequest("tbs", 0, password_));
  ReplyRecords package(first);
  // A package covers the ids from start to start + 100 inclusive. From 0 that would be 101 ids,
  // but there is no visit 0, so 100 records come back.
  EXPECT_EQ(package.Count(), 100u);
  EXPECT_EQ(package.Field(0, 0), "1");
  EXPECT_EQ(package.HexField(0, 5), "http://x/?q=Y");
  EXPECT_EQ(package.HexField(0, 10), "en");
  EXPECT_EQ(package.FieldCount(0), 11u) << "the record ends XY";
  const std::string rest_reply = Send(StatRequest("tbs", 100, password_));
  ReplyRecords rest(rest_reply);
  // The next request starts at the last id already received, so visit 100 is delivered twice and
  // the reader has to expect the overlap.
  EXPECT_EQ(rest.Count(), 51u) << "ids 100 to 150: both ends included";
  const std::string forms_reply = Send(StatRequest("tbf", 1, password_));
  ReplyRecords forms(forms_reply);
  ASSERT_EQ(forms.Count(), 1u) << "ids 1 to 11 hold only 1; 12 is beyond the package";
  // Started at 2 the package reaches to 12, so the second form appears.
  EXPECT_EQ(Send(StatRequest("tbf", 2, password_)).substr(0, 3), "12X");
  EXPECT_EQ(forms.HexField(0, 4), "name=X");
  EXPECT_EQ(Send(StatRequest("dv0", std::nullopt, password_)), "Delete OK");
  // "dv0" clears the visits but keeps the newest one, so the highest id is still known afterwards.
  EXPECT_EQ(db_.Scalar("select group_concat(id) from stat_e"), "150");

  EXPECT_EQ(Send(UsersCountRequest(password_)), "1");
  const std::string visitors_reply = Send(UsersNewRequest(0, password_));
  ReplyRecords visitors(visitors_reply);
  ASSERT_EQ(visitors.Count(), 1u);
  EXPECT_EQ(visitors.HexField(0, 2), "anna");
  // The column was never filled; the field is still sent, empty, so the ones behind it keep their
  // positions.
  EXPECT_EQ(visitors.HexField(0, 4), "") << "no middle name";
  EXPECT_EQ(visitors.HexField(0, 7), "city=Y");
  EXPECT_EQ(visitors.Field(0, 8), "3");
  // The raw reply shows the layout: id and version are plain numbers, texts are hex, and each
  // field ends in X. "6F6B" is "ok", and the two X in a row are the empty middle name.
  EXPECT_EQ(Send(UsersSelectRequest(7, password_)),
            "7X" + std::string("6F6B") + "X616E6E61X416E6E61XX4C6565X6140782E79X636974793D59X3X");
  // The groups are cleared before the pairs are inserted, so the table ends up with just the pair
  // sent here.
  EXPECT_EQ(Send(UsersDeleteGroupsRequest(password_)), "OK");
  EXPECT_EQ(Send(UsersInsertGroupRequest(7, 2, password_)), "OK");
  EXPECT_EQ(db_.Query("select idf,groupid from usergroups_e"), (Rows{{"7", "2"}}));

  const std::string year_reply = Send(TrafficRequest(TrafficPeriod::kYear, password_, 2024, 0, 0));
  ReplyRecords year(year_reply);
  // There is one record per month, including months without traffic, so record 1 is February and
  // its field 3 holds the month number 2.
  ASSERT_EQ(year.Count(), 12u);
  EXPECT_EQ(year.Field(1, 1), "6000000000") << "64-bit sums";
  EXPECT_EQ(year.Field(1, 3), "2");
  // The number of days follows the calendar: 29 for February in the leap year 2024 and 28 in 2023.
  // December is tried as well because its end falls together with the end of the year.
  EXPECT_EQ(ReplyRecords(Send(TrafficRequest(TrafficPeriod::kMonth, password_, 2024, 2, 0))).Count(), 29u);
  EXPECT_EQ(ReplyRecords(Send(TrafficRequest(TrafficPeriod::kMonth, password_, 2023, 2, 0))).Count(), 28u);
  EXPECT_EQ(ReplyRecords(Send(TrafficRequest(TrafficPeriod::kMonth, password_, 2024, 9, 0))).Count(), 30u);
  EXPECT_EQ(ReplyRecords(Send(TrafficRequest(TrafficPeriod::kMonth, password_, 2024, 12, 0))).Count(), 31u);
  const std::string hours_reply = Send(TrafficRequest(TrafficPeriod::kDay, password_, 2024, 2, 29));
  ReplyRecords hours(hours_reply);
  // Hours count from 0, so record 5 is hour 5, the one inserted above with 3000000000.
  ASSERT_EQ(hours.Count(), 24u);
  EXPECT_EQ(hours.Field(5, 1), "3000000000");
  EXPECT_EQ(hours.Field(5, 3), "5");
}

TEST_F(PublishingWebTest, RefusedRequestsChangeNothing) {
  // Without rows in place a delete that went through would change nothing, and the checksums could
  // not reveal it.
  db_.Exec("insert into text_e (id,name,page,queue,v) values (61,'t','kept',1,1)");
  db_.Exec("insert into meta_e (id,name,meta,queue,v) values (64,'m','x',1,1)");
  const Rows before = Checksums();

  // A wrong password: "/ps" says so, everything else answers nothing.
  SitePassword wrong("Site pass 2", coder_);
  // Only this request names the failure; the ones below get an empty reply, just as an upload that
  // succeeds does. That is why the checksums at the end are needed to tell the two apart.
  EXPECT_EQ(Send(PasswordCheckRequest(wrong)), "FAILED");
  EXPECT_EQ(Send(ListRequest("text", "", wrong, "")), "");
  EXPECT_EQ(Send(DeleteAllRequest("text", "all", &wrong)), "");
  EXPECT_EQ(Send(SetIndexPageRequest(61, 14, wrong)), "");
  EXPECT_EQ(Send(UsersDeleteGroupsRequest(wrong)), "");
  TXnHtmlInCollection text = Fields({}, {"tmpl"});
  // Version 9 is above the stored 1, so the version gives the server no reason to turn the upload
  // down; only the password does.
  for (const std::string& reply :
       Publish(kTextTarget, text, 61, 9, "t", {}, [](size_t) { return std::string("replaced"); }, &wrong)) {
    EXPECT_EQ(reply, "");
  }
  // The other site's password, and a request without Host.
  SitePassword other("other", coder_);
  EXPECT_EQ(Send(DeleteAllRequest("text", "all", &other)), "");
  // HTTP/1.0 is used because HTTP/1.1 requires a Host header. Without a host lumgate cannot look
  // up the site, so even the right password gets "FAILED" and the delete gets no answer. The
  // status is 200 all the same.
  for (const char* path : {"/ps", "/del"}) {
    testing::HttpRequest rq;
    rq.method = "POST";
    rq.path = path;
    rq.body = "mode=all&t=text&ps=" + password_.Value();
    rq.http10 = true;
    rq.headers = {"Host:"};
    testing::HttpReply r = server_->Send(rq);
    EXPECT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.body, std::string(path) == "/ps" ? "FAILED" : "") << path;
  }
  // Table names outside the kinds, and ids that are SQL.
  EXPECT_EQ(Send(ListRequest("text_f", "", password_, "")), "");
  EXPECT_EQ(Send(DeleteAllRequest("used", "all", &password_)), "");
  FormBody del;
  // The password is right here, so the refusal rests on the id alone: it has to be a number, and
  // the reply is "Delete Error" instead of silence.
  del.Add("id", "1 or 1=1").Add("queue", "0").Add("t", "meta");
  password_.AppendTo(del);
  EXPECT_EQ(Send({"del", del.Release()}), "Delete Error");
  FormBody upload;
  upload.Add("count", "1").Add("t", "text");
  password_.AppendTo(upload);
  // The fields are put together by hand, since the editor's own upload functions take the id as a
  // number and could not send this text.
  upload.Add("id", "61 or 1=1").Add("queue", "1").Add("v", "9").AddEncoded("name", "t").AddEncoded("data", "x");
  EXPECT_EQ(Send({"in", upload.Release()}), "");
  EXPECT_EQ(Checksums(), before);

  // The counter-check: the same kind of request with a proper id and the right password does go
  // through, and the checksums notice it. So the equality above was not due to a blind comparison.
  EXPECT_EQ(Send(DeleteObjectRequest("meta", 64, "", 0, &password_)), "Delete OK");
  EXPECT_NE(Checksums(), before);
}

}  // namespace
}  // namespace lumen
