// The publishing component on the wire: what it reads from the local
// database, what it posts and how it reacts, against a recording server.
#include "editor/publishing/web_talking.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "editor/publishing/publishing_families.h"
#include "foundation/hex_runtime.h"
#include "foundation/http_coder.h"
#include "platform/http/testing/recording_http_server.h"
#include "editor/publishing/testing/local_site.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using testing::RecordedRequest;
using testing::RecordingHttpServer;
using testing::ScriptedReply;
using F = TXnWebFamily;
using Fields = std::map<std::string, std::string>;

// The fields of a form body, decoded.
Fields BodyFields(const std::string& body) {
  // Pairs are split before their values are decoded, so an encoded "&" inside a value does not end
  // it. A piece without "=" is dropped, and a repeated name keeps its last value.
  Fields fields;
  const TXnHttpCoder coder;
  size_t start = 0;
  // At the last pair the end is the body's size, so the next start lies one past it and the loop
  // stops. An empty body takes one pass that adds nothing.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) fields[pair.substr(0, eq)] = coder.HttpDecoder(pair.substr(eq + 1));
    start = end + 1;
  }
  return fields;
}

// Holds one publishing component together with all it is bound to: a scratch database as the
// editor's side, a recording server as the web side, and plain lists and buttons for the window. A
// test stores objects, scripts the replies by path, calls the component or clicks a control, and
// then reads back the requests.
class WebTalkingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetHandler([this](const RecordedRequest& r) { return Answer(r); });
  }

  // A component of `family` bound to the test's lists, buttons and server.
  void BindFamily(F family) {
    // May be called again within a test to move the same component to another family. What the
    // component already recorded is not reset here, so such tests clear the loaded mark of the web
    // list themselves.
    services_.Bind(c_, family, "127.0.0.1:" + std::to_string(server_.Port()), "secret");
    c_.WebList = &web_;
    c_.RepList = &rep_;
    c_.RepControl = xnrcListBox;
    c_.ButToWeb = &to_web_;
    c_.ButToWebAll = &to_web_all_;
    c_.ButReport = &report_;
    c_.ButSync = &sync_;
    c_.DeleteAction = &delete_;
    c_.LangList = &languages_;
    // The member is read at every check, so a test can go offline halfway by setting it to false.
    c_.OnCheckConnect = [this](TXnWebTalking&, bool& connect) { connect = connected_; };
    // Comes after the controls are assigned. A test that adds further controls later, such as the
    // language combo box, calls it once more.
    c_.Init();
  }

  // Chooses the reply by the last part of the path, so "/sel" is looked up as "sel". A path
  // without an entry gets an empty body, which is the answer an upload expects.
  ScriptedReply Answer(const RecordedRequest& r) {
    const std::string path = r.target.substr(r.target.rfind('/') + 1);
    auto found = replies_.find(path);
    ScriptedReply reply;
    if (found != replies_.end()) reply.body = found->second;
    // Only a missing entry is given the confirmation. A test that stores an empty text for "del"
    // gets the empty text.
    if (path == "del" && found == replies_.end()) reply.body = "Delete OK";
    if (fail_paths_.contains(path)) reply.status = 500, reply.reason = "Internal Server Error";
    // Runs last, so it can override both the scripted body and the status.
    if (spoil_) spoil_(BodyFields(r.body), reply);
    return reply;
  }

  // The requests sent so far: path and decoded fields.
  std::vector<std::pair<std::string, Fields>> Sent() const {
    std::vector<std::pair<std::string, Fields>> out;
    for (const RecordedRequest& r : server_.Requests()) {
      out.emplace_back(r.target.substr(r.target.rfind('/') + 1), BodyFields(r.body));
    }
    return out;
  }
  std::vector<std::string> SentPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, fields] : Sent()) paths.push_back(path);
    return paths;
  }

  // Stores an object as one row of the tree and one row for each part, with the parts numbered
  // from 1. The defaults make an object the component counts as its own; another label, such as
  // "folder", keeps it out.
  void Object(int id, const std::string& type, const std::vector<std::string>& parts, int vers = 1,
              const std::string& label = "item", const std::string& sst = "") {
    db_.Exec("insert into rtree (id,label,name,type,sst,vers) values (" + std::to_string(id) + ",'" + label +
             "','Object " + std::to_string(id) + "','" + type + "','" + sst + "'," + std::to_string(vers) + ")");
    for (size_t q = 0; q < parts.size(); ++q) {
      std::string quoted;
      // Quotes are doubled so that a part may contain them inside the SQL literal. The joined rows
      // test depends on this with its part in quotes.
      for (char ch : parts[q]) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
      db_.Exec("insert into blb (id_fk_rtree,label,blb,queue) values (" + std::to_string(id) + ",'" + type +
               "','" + quoted + "'," + std::to_string(q + 1) + ")");
    }
  }

  // "/sel" reply records: id X hex name X version Y.
  static std::string Records(const std::vector<std::tuple<int, std::string, int>>& records) {
    // An X stands before the Y as well: object 5 named "G" at version 1 becomes "5X47X1XY".
    std::string out;
    for (const auto& [id, name, v] : records) {
      out += std::to_string(id) + "X" + TXnHexRuntime::StringToHex(name) + "X" + std::to_string(v) + "XY";
    }
    return out;
  }

  testing::ScratchDatabase db_;
  // The comma expression loads the schema while the members are being initialized. That puts the
  // tables in place before the services below are built on the database, which would be too late
  // in SetUp.
  bool loaded_ = (testing::LoadLocalSchema(db_), true);
  EditorServices services_{db_};
  TXnObjectConverters& conv_ = services_.conv;
  TXnSCoder& coder_ = services_.coder;
  RecordingHttpServer server_;
  std::map<std::string, std::string> replies_;
  std::set<std::string> fail_paths_;
  // Changes the reply to a request by its fields (runs on the server's thread).
  std::function<void(const Fields&, ScriptedReply&)> spoil_;
  bool connected_ = true;
  // The order counts: German is entry 0 and English entry 1 in the combo box, and pages are sent
  // in this order.
  std::vector<TXnSiteLanguage> languages_{{"de Deutsch", "windows-1252", false}, {"en English", "iso-8859-1", true}};
  TXnPlainList web_, rep_;
  TXnButtonControl to_web_, to_web_all_, report_, sync_, delete_;
  // Declared last and so destroyed first, while the lists, buttons and server it points to still
  // exist.
  TXnWebTalking c_;
};

// An odd number of digits gives nothing at all, so "4A4" does not yield "J", whereas a bad pair
// keeps what was decoded before it.
TEST_F(WebTalkingTest, DecodeStringStopsAtTheFirstBadPair) {
  const std::pair<const char*, std::string> cases[] = {
      {"4A4B", "JK"}, {"4a4b", "JK"}, {"4AZZ4B", "J"}, {"4A4", ""}, {"", ""}, {"ZZ", ""},
  };
  for (const auto& [hex, bytes] : cases) EXPECT_EQ(TXnWebTalking::DecodeString(hex), bytes) << hex;
}

TEST_F(WebTalkingTest, StoredRowsAreJoinedAndCutAgainIntoParts) {
  BindFamily(F::kHtmlMenuTmpl);
  // Three stored rows of 40000, 40000 and 5 bytes make 80005 bytes. Cut again at 65534 they leave
  // as two requests, the second with 14471 bytes, so the rows do not map one to one to the
  // requests.
  const std::string a(40000, 'a'), b(40000, 'b'), tail = "'end'";
  Object(5, "htmlmenutmpl", {a, b, tail}, 3);
  rep_.Add("Object 5", 5);
  rep_.Select(0);
  c_.UploadItem();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(sent[i].first, "in");
    EXPECT_EQ(sent[i].second.at("count"), "2");
    EXPECT_EQ(sent[i].second.at("t"), "tmpl");
    EXPECT_EQ(sent[i].second.at("type"), "htmlmenutmpl");
    EXPECT_EQ(sent[i].second.at("id"), "5");
    EXPECT_EQ(sent[i].second.at("v"), "3");
    EXPECT_EQ(sent[i].second.at("name"), "Object 5");
    EXPECT_EQ(sent[i].second.at("queue"), std::to_string(i + 1));
  }
  EXPECT_EQ(sent[0].second.at("data").size(), 65534u);
  EXPECT_EQ(sent[0].second.at("data") + sent[1].second.at("data"), a + b + tail)
      << "every byte, the quotes around the last part included";
  // The password travels encrypted. The comparison works because encrypting the same text again
  // gives the same result.
  EXPECT_EQ(sent[0].second.at("ps"), coder_.Encrypt("secret"));
}

TEST_F(WebTalkingTest, PicturesDropSurplusPartsBeforeTheirUpload) {
  BindFamily(F::kPicts);
  std::string bytes(70000, '\0');
  // Since 7 and 256 share no factor, the pattern runs through every byte value, zero and the
  // separators of a form body included.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const std::string hex = TXnHexRuntime::StringToHex(bytes);
  // The 70000 bytes are 140000 hex digits, stored as rows of 65534, 65534 and 8932. The decoded
  // bytes need only two parts.
  Object(8, "htmobjimg", {hex.substr(0, 65534), hex.substr(65534, 65534), hex.substr(2 * 65534)});
  // Upld sends the object described by these three setters, with no list selection involved.
  c_.SetForeignKey(8);
  c_.SetVersion(4);
  c_.SetInName("Photo");
  c_.Upld();
  const auto sent = Sent();
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"del", "in", "in"}));
  // The delete carries the number of parts about to be sent, so that parts beyond it from a longer
  // earlier picture do not remain behind the new ones.
  EXPECT_EQ(sent[0].second.at("queue"), "2");
  EXPECT_EQ(sent[0].second.at("id"), "8");
  EXPECT_EQ(sent[0].second.at("mode"), "pict");
  EXPECT_EQ(sent[0].second.at("t"), "pict");
  EXPECT_EQ(sent[1].second.at("data") + sent[2].second.at("data"), bytes);
}

// An upload that did not arrive whole is reported with the object's id and
// name; once its first part (which carries the version the server lists)
// arrived and a later one did not, the object is dropped on the server so
// that the next comparison sends it again. A failed first part leaves the
// old version listed, which the comparison sends again anyway.
TEST_F(WebTalkingTest, AnUploadThatFailedIsReportedAndNotLeftAsCurrent) {
  struct Case {
    const char* name;
    std::string failing_queue;
    bool garbage;  // a 200 answer with text instead of the empty one
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"second part refused", "2", false, {"del", "in", "in", "del"}},
      {"second part answered with garbage", "2", true, {"del", "in", "in", "del"}},
      {"first part refused", "1", false, {"del", "in", "in"}},
      {"nothing fails", "", false, {"del", "in", "in"}},
  };
  BindFamily(F::kPicts);
  // 98 000 bytes once decoded: two parts.
  const std::string hex(2 * 98000, 'A');
  // The 196000 digits fill three rows, the last with 64932.
  Object(8, "htmobjimg", {hex.substr(0, 65534), hex.substr(65534, 65534), hex.substr(2 * 65534)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.ClearRequests();
    spoil_ = [c](const Fields& fields, ScriptedReply& reply) {
      // Requests without data are the deletes and pass untouched; testing for data first also
      // keeps the lookup of the queue from running on them. An empty failing queue equals no part
      // number, so in that case nothing is spoiled.
      if (fields.count("data") == 0 || fields.at("queue") != c.failing_queue) return;
      if (c.garbage) {
        reply.body = "<html>proxy says hello</html>";
      } else {
        reply.status = 500;
        reply.reason = "Internal Server Error";
      }
    };
    std::vector<std::string> reported;
    c_.OnErrorUpload = [&](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
      reported.push_back(std::to_string(id) + " " + name + ": " + reason);
    };
    c_.SetForeignKey(8);
    c_.SetVersion(4);
    c_.SetInName("Photo");
    const bool sent = c_.Upld();
    EXPECT_EQ(SentPaths(), c.paths);
    // The return value tells whether the object arrived whole, so it is true only in the case
    // where nothing fails.
    EXPECT_EQ(sent, c.failing_queue.empty());
    if (c.failing_queue.empty()) {
      EXPECT_TRUE(reported.empty());
      continue;
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("8 Photo: ")) << reported[0];
    EXPECT_NE(reported[0].find(c.garbage ? "not the expected empty one" : "500"), std::string::npos) << reported[0];
    // Four requests mean that the closing delete was sent. Unlike the first delete, which names
    // the part count, this one must remove the object entirely.
    if (c.paths.size() == 4) {
      const Fields drop = Sent().back().second;
      EXPECT_EQ(drop.at("id"), "8");
      EXPECT_EQ(drop.at("queue"), "0");  // every part
      EXPECT_EQ(drop.at("mode"), "pict");
    }
  }
  spoil_ = nullptr;
}

TEST_F(WebTalkingTest, PatternFamiliesUploadEachKindAndKeepTheirPattern) {
  BindFamily(F::kMeta);
  // The line break between the two keywords is turned into a comma on the way out, as the data "a,
  // b" below shows.
  Object(20, "htmetakeyw", {"<keyw>a\r\nb</keyw>"});
  Object(21, "htmetadesc", {"<desc>About</desc>"});
  Object(22, "htmetadesc", {"<desc>Not an item</desc>"}, 1, "folder");
  c_.GetRepData();
  ASSERT_EQ(rep_.Count(), 2) << "only objects labelled item";
  rep_.Select(0);
  c_.UploadItem();
  // Uploading a keyword object must not leave its exact type behind. With "htmetakeyw" here, the
  // upload of all objects would miss the description object.
  EXPECT_EQ(c_.ObjectType, "htmeta%");
  c_.UploadAll();
  const auto sent = Sent();
  // One request comes from the single upload and two from the upload of all.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].second.at("data"), "a, b");
  EXPECT_EQ(sent[0].second.at("m"), "keywords");
  EXPECT_EQ(sent[1].second.at("id"), "20");
  EXPECT_EQ(sent[2].second.at("id"), "21");
  EXPECT_EQ(sent[2].second.at("m"), "description");
  EXPECT_EQ(sent[2].second.at("data"), "About");
}

TEST_F(WebTalkingTest, SynchronizationActsOnEveryComparisonResult) {
  BindFamily(F::kBack);
  Object(1, "htmlback", {"<color>255</color>"}, 5);  // newer here: update
  Object(2, "htmlback", {"<color>0</color>"}, 1);    // same: nothing
  Object(3, "htmlback", {"<img>4</img>"}, 1);        // new: insert
  Object(4, "htmlback", {""}, 1);                    // older here: outside
  // Object 1 is at 5 here and 2 there, object 2 is equal, object 3 is missing there, object 4 is
  // at 1 here and 7 there, and object 9 exists only there. Each possible outcome thus occurs once.
  replies_["sel"] = Records({{1, "Old name", 2}, {2, "Object 2", 1}, {9, "Gone", 1}, {4, "Object 4", 7}});
  c_.GetRepData();
  EXPECT_EQ(c_.FillWebList(), 4);
  ASSERT_EQ(web_.Count(), 4);
  EXPECT_TRUE(sync_.Enabled());
  EXPECT_TRUE(report_.Enabled());
  std::vector<std::string> events;
  c_.OnSyncOutside = [&](TXnWebTalking&, int64_t id, const std::string&, int64_t v) {
    events.push_back("outside " + std::to_string(id) + " v" + std::to_string(v));
  };
  c_.OnSyncDelete = [&](TXnWebTalking&, int64_t id, const std::string& name, int64_t) {
    events.push_back("delete " + std::to_string(id) + " " + name);
  };
  server_.ClearRequests();
  ASSERT_TRUE(sync_.Click());
  // Neither the newer object on the server nor the deletion passes silently. The outside event
  // reports the server's version 7, not the local 1.
  EXPECT_EQ(events, (std::vector<std::string>{"outside 4 v7", "delete 9 Gone"}));
  const auto sent = Sent();
  // Uploads go out before the deletion. The closing "sel" is the refresh that belongs to the
  // button; the direct call further down does without it.
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"in", "in", "del", "sel"}));
  EXPECT_EQ(sent[0].second.at("id"), "1");
  // The stored colour number has red in its lowest byte, so 255 becomes #FF0000.
  EXPECT_EQ(sent[0].second.at("data"), "<data 1=\"#FF0000\"></data>");
  EXPECT_EQ(sent[1].second.at("id"), "3");
  EXPECT_EQ(sent[1].second.at("data"), "<data 3=\"4\"></data>");
  EXPECT_EQ(sent[2].second.at("id"), "9");
  EXPECT_EQ(sent[2].second.at("queue"), "0");
  EXPECT_EQ(sent[2].second.at("t"), "back");
  EXPECT_FALSE(c_.BreakUpload);

  // Without the refresh the list shows what the run did: the first entry
  // renamed, the deleted one gone, the new one added.
  replies_.clear();
  server_.ClearRequests();
  // Without this the list would count as loaded and the new reply would never be fetched.
  c_.SetWebListLoaded(false);
  replies_["sel"] = Records({{1, "Old name", 2}, {9, "Gone", 1}});
  c_.FillWebList();
  c_.Sync();
  std::vector<std::string> names;
  for (const auto& entry : web_.Entries()) names.push_back(entry.name + "=" + std::to_string(entry.id));
  // The server listed only 1 and 9 this time, so 2, 3 and 4 are all inserts. Object 4, which was
  // outside before, now has no newer version standing against it.
  EXPECT_EQ(names, (std::vector<std::string>{"Object 1=1", "Object 2=2", "Object 3=3", "Object 4=4"}));
}

TEST_F(WebTalkingTest, AllowedOperationsLimitASynchronization) {
  BindFamily(F::kBack);
  // Object 3 would be an insert and object 9 a delete. Neither is permitted here, so the update of
  // object 1 is the only request.
  c_.OperationsAllowed = xnawoUpdate;
  Object(1, "htmlback", {""}, 5);
  Object(3, "htmlback", {""}, 1);
  replies_["sel"] = Records({{1, "Object 1", 2}, {9, "Gone", 1}});
  c_.GetRepData();
  c_.FillWebList();
  server_.ClearRequests();
  c_.Sync();
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"in"}));
  EXPECT_EQ(Sent()[0].second.at("id"), "1");
}

TEST_F(WebTalkingTest, TheWebListIsReadAgainOnlyAfterAnOperation) {
  BindFamily(F::kFormAction);
  replies_["sel"] = Records({{1, "A", 1}});
  c_.FillWebList();
  c_.FillWebList();
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{"sel"}));
  EXPECT_TRUE(c_.WebListLoaded());
  // The argument asks for a fresh list after the run, even though the list was already loaded.
  c_.UploadAll(true);
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{"sel", "sel"})) << "empty family: no upload, a new read";
  const Fields list = Sent()[0].second;
  // When a list is requested, the id field holds the object type instead of a number.
  EXPECT_EQ(list.at("id"), "formaction");

  // With the window's status items, the family's item holds the record and
  // the window's reset on connect makes the list read again.
  TXnStatusControl status;
  // Once a status control is attached, the loaded mark is looked up in its item and no longer in
  // the component. The item starts unset, so the next call reads again although the list was
  // loaded before.
  SetupDataModuleStatusItems(status);
  c_.StatusControl = &status;
  c_.FillWebList();
  EXPECT_EQ(status.StatusCollection().GetItem(c_.StatusControlIndex).Status(), xnisTrue);
  EXPECT_EQ(SentPaths().size(), 3u);
  c_.FillWebList();
  EXPECT_EQ(SentPaths().size(), 3u);
  // This is what the window does on connecting. It makes every family's list count as unread.
  status.SetStatusAll(xnisNone);
  c_.FillWebList();
  EXPECT_EQ(SentPaths().size(), 4u);
  EXPECT_FALSE(list.contains("mime"));
  EXPECT_FALSE(list.contains("lg"));
}

TEST_F(WebTalkingTest, AnEmptyFamilyStillRaisesBothUploadEvents) {
  BindFamily(F::kLinks);
  std::vector<std::string> events;
  c_.OnBeforeUploadAll = [&](TXnWebTalking&) { events.push_back("before"); };
  c_.OnAfterUploadAll = [&](TXnWebTalking&) { events.push_back("after"); };
  to_web_all_.Click();
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{"sel"})) << "the button refreshes";
}

TEST_F(WebTalkingTest, AStopDuringTheLastObjectEndsTheRunNormally) {
  BindFamily(F::kFormAction);
  for (int id = 1; id <= 3; ++id) Object(id, "formaction", {"<data>x</data>"});
  // The flag belongs to the converters, which all components share, and the run does not reset it.
  // The test therefore clears it before each run.
  conv_.StopRequest = false;
  int converted = 0;
  c_.OnConvertUpload = [&](TXnWebTalking& sender, std::string& data) {
    // Becomes true during the second conversion only. That object is still converted and sent,
    // because the flag is looked at between objects.
    conv_.StopRequest = ++converted == 2;
    conv_.DataElementConvertUpload(sender, data);
  };
  c_.UploadAll();
  EXPECT_EQ(converted, 2) << "the loop ends before the next object";
  EXPECT_TRUE(c_.BreakUpload);
  conv_.StopRequest = false;
  c_.OnConvertUpload = [&](TXnWebTalking& sender, std::string& data) { conv_.DataElementConvertUpload(sender, data); };
  c_.UploadAll();
  EXPECT_FALSE(c_.BreakUpload);
  // Two requests from the stopped run and three from the complete one.
  EXPECT_EQ(server_.Requests().size(), 5u);
}

TEST_F(WebTalkingTest, PagesArePublishedOncePerLanguage) {
  BindFamily(F::kPage);
  Object(30, "htmlpage", {"<stat>true</stat>"}, 2);
  std::vector<TXnFieldLanguage> seen;
  // The handler is called once for each site language and must fill in the data for that language
  // alone.
  c_.OnConvertUploadLang = [&](TXnWebTalking& sender, TXnFieldLanguage lang, std::string& data) {
    seen.push_back(lang);
    // A field set during the conversion goes into the request of the same language, so "st" can
    // differ between two requests for one page.
    sender.SetInItemData("st", lang == XnFieldStringToLanguage("de") ? "y" : "n");
    data = "<data 6=\"" + std::to_string(lang) + "\"></data>";
  };
  c_.SetForeignKey(30);
  c_.SetVersion(2);
  c_.SetInName("Home");
  c_.Upld();
  EXPECT_EQ(seen, (std::vector<TXnFieldLanguage>{XnFieldStringToLanguage("de"), XnFieldStringToLanguage("en")}));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].second.at("lg"), "de");
  EXPECT_EQ(sent[0].second.at("st"), "y");
  EXPECT_EQ(sent[1].second.at("lg"), "en");
  EXPECT_EQ(sent[1].second.at("st"), "n");
  EXPECT_EQ(sent[1].second.at("data"), "<data 6=\"" + std::to_string(XnFieldStringToLanguage("en")) + "\"></data>");
}

TEST_F(WebTalkingTest, IndexLanguageAndIndexPage) {
  BindFamily(F::kPage);
  TXnComboControl combo;
  TXnTextControl charset;
  c_.LangCombobox = &combo;
  c_.CharsetControl = &charset;
  // The combo box was attached after the family was bound, so the controls have to be set up again
  // for its choice to reach the component.
  c_.Init();
  c_.GetLangList();
  // The answer names the index page and then the number of its language. English is the second
  // site language, hence entry 1 and its charset below.
  replies_["sel"] = "Z30X" + std::to_string(XnFieldStringToLanguage("en")) + "Z";
  c_.GetWebLang();
  EXPECT_EQ(c_.IndexPage, 30);
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(charset.Text, "iso-8859-1");

  // A list of pages with the index page checked.
  replies_["sel"] = Records({{29, "Other", 1}, {30, "Home", 1}});
  // The page list is read for one language, sent as its short name "en". Setting the index sends
  // the language's number instead, as the checks below show.
  c_.Lang = XnFieldStringToLanguage("en");
  c_.FillWebList();
  ASSERT_EQ(web_.Count(), 2);
  EXPECT_FALSE(web_.Checked(0));
  EXPECT_TRUE(web_.Checked(1));
  EXPECT_EQ(Sent().back().second.at("lg"), "en");

  server_.ClearRequests();
  replies_["setindex"] = "Set Index OK";
  // Only one page can be the index, so ticking the first entry must also clear the second once the
  // server has confirmed.
  web_.CheckClick(0);
  EXPECT_TRUE(web_.Checked(0));
  EXPECT_FALSE(web_.Checked(1));
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"setindex"}));
  EXPECT_EQ(Sent()[0].second.at("id"), "29");
  EXPECT_EQ(Sent()[0].second.at("lg"), std::to_string(XnFieldStringToLanguage("en")));

  // Choosing another language posts the checked page for it; with nothing
  // checked, -1.
  web_.SetChecked(0, false);
  server_.ClearRequests();
  // Choosing a language has three effects to check: the charset shown, the component's language,
  // and the index posted for the new language.
  combo.Choose(0);
  EXPECT_EQ(charset.Text, "windows-1252");
  EXPECT_EQ(c_.Lang, XnFieldStringToLanguage("de"));
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"setindex"}));
  EXPECT_EQ(Sent()[0].second.at("id"), "-1");
  EXPECT_EQ(Sent()[0].second.at("lg"), std::to_string(XnFieldStringToLanguage("de")));

  // A server without index language: the owner supplies the default.
  replies_["sel"] = "Z30XZ";
  // The reply above has nothing between its last X and Z, so no language can be read from it and
  // the component asks its owner.
  c_.OnWebLang = [](TXnWebTalking&, TXnFieldLanguage& lang) { lang = XnFieldStringToLanguage("de"); };
  c_.GetWebLang();
  EXPECT_EQ(combo.ItemIndex(), 0);
}

TEST_F(WebTalkingTest, TheDefaultFavicon) {
  BindFamily(F::kFavIcon);
  replies_["sel"] = Records({{11, "a.ico", 1}, {12, "b.ico", 1}});
  c_.FillWebList();
  // The list and the current icon are both requested under "sel", so the scripted reply has to be
  // replaced between the two calls.
  replies_["sel"] = "Z12Z";
  EXPECT_EQ(c_.GetCurrentFavIcon(), 12);
  // Icon 12 is the second entry, and finding it also moves the tick there.
  EXPECT_TRUE(web_.Checked(1));
  server_.ClearRequests();
  web_.CheckClick(0);
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"setindex"}));
  EXPECT_EQ(Sent()[0].second.at("t"), "favicon");
  EXPECT_EQ(Sent()[0].second.at("id"), "11");
  connected_ = false;
  server_.ClearRequests();
  web_.CheckClick(1);
  EXPECT_TRUE(server_.Requests().empty()) << "not connected: nothing sent";
}

TEST_F(WebTalkingTest, FailuresAreCaughtAndTheRunGoesOn) {
  BindFamily(F::kFormAction);
  // Chooses which kinds of events are written to the log that is checked below.
  c_.WebTalkLogs = xnvtlErrorWebLoad | xnvltErrorUpload | xnvltUpload;
  web_.Add("kept", 1);
  fail_paths_ = {"sel", "in"};
  int load_errors = 0;
  c_.OnErrorLoadFromWeb = [&](TXnWebTalking&, const std::vector<std::string>&) { ++load_errors; };
  EXPECT_EQ(c_.FillWebList(), 0);
  EXPECT_EQ(web_.Count(), 1) << "the old entries stay";
  EXPECT_FALSE(c_.WebListError().empty());
  EXPECT_FALSE(c_.XnVersionList().GetExistToAction()) << "nothing to do on the strength of a failed list";
  EXPECT_EQ(load_errors, 0) << "server errors are ignored by default";
  // The list has to count as unread for the second attempt to send a request.
  c_.SetWebListLoaded(false);
  c_.IgnoreServerError = false;
  c_.FillWebList();
  EXPECT_EQ(load_errors, 1);

  Object(1, "formaction", {"<data>a</data>"});
  Object(2, "formaction", {"<data>b</data>"});
  server_.ClearRequests();
  c_.UploadAll();
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{"in", "in"})) << "a failed part does not stop the run";
  ASSERT_GE(c_.Log().size(), 4u);
  EXPECT_NE(c_.Log().back().find(" Error during upload to Web Server!"), std::string::npos);

  fail_paths_.clear();
  // The status stays 200 here, so the failure can be recognized only by the text of the answer.
  replies_["del"] = "Delete Error";
  std::vector<std::string> delete_errors;
  c_.OnErrorDelete = [&](TXnWebTalking&, int64_t id, const std::string&, const std::string&) {
    delete_errors.push_back(std::to_string(id));
  };
  c_.DelWeb(1, 0, false);
  EXPECT_EQ(delete_errors.size(), 1u);
  replies_["del"] = "Delete OK";
  // The count stays at 1 because a confirmed delete raises no error event.
  c_.DelWeb(1, 0, false);
  EXPECT_EQ(delete_errors.size(), 1u);
}

TEST_F(WebTalkingTest, DeletesAndTheirConfirmation) {
  BindFamily(F::kGalleryField);
  replies_["sel"] = Records({{5, "G", 1}, {6, "H", 1}});
  c_.FillWebList();
  EXPECT_FALSE(delete_.Enabled());
  // Selecting an entry is what enables the delete button; a filled list alone does not.
  web_.Click(1);
  EXPECT_TRUE(delete_.Enabled());
  server_.ClearRequests();
  c_.DeleteWebItem();
  // No new list is requested after a single delete. The entry is taken out of the shown list
  // directly.
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"del"}));
  EXPECT_EQ(Sent()[0].second.at("id"), "6");
  EXPECT_EQ(Sent()[0].second.at("mode"), "gallery");
  EXPECT_EQ(web_.Count(), 1);

  bool answer = false;
  // The handler decides whether the deletion goes ahead, and a false answer must stop it before
  // any request.
  c_.OnBeforeDelAll = [&](TXnWebTalking&, bool& del) { del = answer; };
  server_.ClearRequests();
  c_.DeleteAllWebItems();
  EXPECT_TRUE(server_.Requests().empty()) << "answered No";
  EXPECT_EQ(web_.Count(), 1);
  answer = true;
  c_.UsePassword = false;
  c_.DeleteAllWebItems();
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"del"}));
  // Comparing the whole map also proves what is absent: no password, since it was switched off,
  // and no id, since one request covers the family.
  EXPECT_EQ(Sent()[0].second, (Fields{{"mode", "allgallery"}, {"t", "gallerydetail"}}));
  EXPECT_EQ(web_.Count(), 0);
}

TEST_F(WebTalkingTest, ButtonsFollowTheComparison) {
  BindFamily(F::kFormAction);
  Object(1, "formaction", {""});
  replies_["sel"] = Records({{1, "Object 1", 1}});
  c_.GetRepData();
  c_.FillWebList();
  EXPECT_TRUE(to_web_all_.Enabled());
  EXPECT_FALSE(sync_.Enabled()) << "nothing to do";
  EXPECT_FALSE(to_web_.Enabled()) << "no object selected";
  rep_.Select(0);
  // The buttons are brought up to date by this call, which is needed after the selection in the
  // editor's list has changed.
  c_.ActivateVersionList();
  EXPECT_TRUE(to_web_.Enabled());
  EXPECT_EQ(c_.RepId, 1);
  server_.ClearRequests();
  EXPECT_FALSE(sync_.Click()) << "a disabled button refuses";
  EXPECT_TRUE(server_.Requests().empty());

  connected_ = false;
  c_.ActivateVersionList();
  EXPECT_FALSE(to_web_all_.Enabled());
  // Called directly, past the disabled button, so the method has to check the connection itself.
  c_.UploadAll();
  EXPECT_TRUE(server_.Requests().empty()) << "not connected";
}

TEST_F(WebTalkingTest, LanguagesArePublishedFromTheSiteLanguageList) {
  BindFamily(F::kLang);
  TXnPlainList rep_view;
  // Languages are not objects of the tree. They are filled in by the call below from the site's
  // language list, into a list of their own.
  c_.RepList = &rep_view;
  GetRepLang(c_);
  // A language record has the language number as its id and the charset as its name, with no
  // version, so the comparison goes by the charset text.
  replies_["sel"] = "14X" + TXnHexRuntime::StringToHex("iso-8859-1") + "XY" + "21X" +
                    TXnHexRuntime::StringToHex("iso-8859-1") + "XY";
  c_.FillWebList();
  ASSERT_EQ(web_.Count(), 2);
  // The shown name is made from the number; the charset the record carries does not appear as the
  // name.
  EXPECT_EQ(web_.NameAt(0), XnFieldLanguageToLongString(static_cast<TXnFieldLanguage>(14)));
  server_.ClearRequests();
  c_.Sync();
  // German's charset differs from the server's: it is sent; English is the
  // same.
  ASSERT_EQ(SentPaths(), (std::vector<std::string>{"in"}));
  // The exact map shows that a language goes out without a name, a version or a part number.
  EXPECT_EQ(Sent()[0].second, (Fields{{"count", "1"},
                                      {"t", "charlang"},
                                      {"ps", coder_.Encrypt("secret")},
                                      {"id", std::to_string(XnFieldStringToLanguage("de"))},
                                      {"data", "windows-1252"}}));
}

TEST_F(WebTalkingTest, AVisitorRecordTakesOnlyNumbersForItsVersion) {
  BindFamily(F::kUsers);
  db_.Exec("insert into users (id,status,login,v) values (7,'ok','anna',1)");
  // The record starts with the id and is left open at its end, so that each case below can append
  // its own version. The fourth field becomes the first name.
  const std::string fields = "7X" + TXnHexRuntime::StringToHex("ok") + "X" + TXnHexRuntime::StringToHex("anna") +
                             "X" + TXnHexRuntime::StringToHex("Anna") + "XXX" + TXnHexRuntime::StringToHex("a@x.y") +
                             "XX";
  replies_["users"] = fields + "1, login = 'mallory'X";
  EXPECT_EQ(conv_.UsersSyncOutside(c_, 7), "the server's record of the visitor has no version");
  EXPECT_EQ(db_.Query("select login, firstname, v from users"), (std::vector<std::vector<std::string>>{{"anna", "", "1"}}))
      << "a version that is not a number changes nothing";
  // Only the leading id is changed, from 7 to 8, and the version is a proper number, so the id
  // must be the reason for the refusal.
  replies_["users"] = "8" + fields.substr(1) + "4X";
  EXPECT_EQ(conv_.UsersSyncOutside(c_, 7), "the server's answer is not the visitor's record");
  EXPECT_EQ(db_.Scalar("select v from users"), "1") << "another visitor's record";
  replies_["users"] = fields + "4X";
  // An empty result means success. The local row then takes over the server's first name and its
  // version 4.
  EXPECT_EQ(conv_.UsersSyncOutside(c_, 7), "");
  EXPECT_EQ(db_.Query("select login, firstname, v from users"), (std::vector<std::vector<std::string>>{{"anna", "Anna", "4"}}));
  EXPECT_EQ(Sent().back().second, (Fields{{"mode", "sel"}, {"id", "7"}, {"ps", coder_.Encrypt("secret")}}));
}

TEST_F(WebTalkingTest, TheRepositoryByTypeLabelAndStatus) {
  BindFamily(F::kFlash);
  // Objects 1 and 2 qualify. Object 3 fails by its label and object 4 by its type, which does not
  // match "webobj%".
  Object(1, "webobjpdf", {"25"}, 3, "item", "0001");
  Object(2, "webobjword", {"26"}, 1, "item", "0003");
  Object(3, "webobjzip", {"27"}, 1, "folder", "0001");
  Object(4, "htmobjimg", {"28"}, 1, "item", "0001");
  // With a tree view the objects are handed over through events, for the owner to place them, so
  // the test records the events in order.
  c_.RepControl = xnrcTreeView;
  std::vector<std::string> events;
  c_.OnGetRepData = [&](TXnWebTalking&, const std::string& name, int64_t id) {
    events.push_back(name + "=" + std::to_string(id));
  };
  c_.OnFillRepData = [&](TXnWebTalking&) { events.push_back("fill"); };
  c_.OnRepCount = [&](TXnWebTalking&, int count) { events.push_back("count " + std::to_string(count)); };
  c_.GetRepData({"0001", "0003"});
  // The count event comes twice: first with the number of objects to follow, then with 0 when they
  // are through.
  EXPECT_EQ(events, (std::vector<std::string>{"count 2", "Object 1=1", "Object 2=2", "count 0", "fill"}));
  ASSERT_EQ(c_.VersItems.size(), 2u);
  EXPECT_EQ(c_.VersItems[0].VVers, 3);
  c_.GetRepData();
  EXPECT_EQ(events.size(), 5u) << "read once per component";

  // Upload-all keeps the status limit; a file kept as a path goes as its
  // name alone, in one request without data.
  c_.UploadAll();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  // The stored part "25" is hex for the single byte "%". It also shows that such a byte survives
  // the encoding of the form.
  EXPECT_EQ(sent[0].second.at("data"), "%");
  EXPECT_EQ(sent[0].second.at("mime"), "application/pdf");
  EXPECT_EQ(sent[1].second.at("count"), "1");
  EXPECT_EQ(sent[1].second.at("data"), "");
  EXPECT_EQ(sent[1].second.at("name"), "Object 2");
  EXPECT_EQ(c_.ObjectType, "webobj%");
}

// A delete or an index change the server does not confirm names the entry,
// and the lists keep showing what the server holds.
TEST_F(WebTalkingTest, UnconfirmedDeletesAndIndexChangesNameTheEntryAndKeepTheLists) {
  struct Case {
    const char* name;
    std::string reply;
    bool status500;
    std::string reason;  // a part of what is reported
  };
  const Case del_cases[] = {
      {"refused", "", true, "500"},
      {"failed on the server", "Delete Error", false, "\"Delete Error\""},
      {"something else", "<html>hello</html>", false, "<html>hello</html>"},
  };
  BindFamily(F::kGalleryField);
  std::vector<std::string> reported;
  c_.OnErrorDelete = [&](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
    reported.push_back(std::to_string(id) + " " + name + ": " + reason);
  };
  for (const Case& c : del_cases) {
    SCOPED_TRACE(c.name);
    // Everything a case depends on is set again here, because the component and its lists are
    // carried over from the case before.
    replies_ = {{"sel", Records({{5, "G", 1}, {6, "H", 1}})}, {"del", c.reply}};
    fail_paths_ = c.status500 ? std::set<std::string>{"del"} : std::set<std::string>{};
    reported.clear();
    c_.SetWebListLoaded(false);
    c_.FillWebList();
    // By the list's own command.
    web_.Click(1);
    c_.DeleteWebItem();
    ASSERT_EQ(reported.size(), 1u);
    // The error event must carry the id and name of the selected entry, since the owner has
    // nothing else to identify it by.
    EXPECT_TRUE(reported[0].starts_with("6 H: ")) << reported[0];
    EXPECT_NE(reported[0].find(c.reason), std::string::npos) << reported[0];
    EXPECT_EQ(web_.Count(), 2) << "the entry the server kept left the list";
    // By a synchronization: the editor has neither object.
    reported.clear();
    // No object of this family was stored, so the comparison turns both served entries into
    // deletes. Each refusal is reported separately, and the first one does not end the run.
    c_.GetRepData();
    c_.SetWebListLoaded(false);
    c_.FillWebList();
    c_.Sync();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported[0].starts_with("5 G: ")) << reported[0];
    EXPECT_TRUE(reported[1].starts_with("6 H: ")) << reported[1];
    EXPECT_EQ(web_.Count(), 2);
    // The whole family.
    reported.clear();
    c_.OnBeforeDelAll = [](TXnWebTalking&, bool& del) { del = true; };
    c_.DeleteAllWebItems();
    ASSERT_EQ(reported.size(), 1u);
    // A failure for the whole family has no single entry to name, so it is reported with id 0 and
    // an empty name.
    EXPECT_TRUE(reported[0].starts_with("0 : ")) << reported[0];
    EXPECT_EQ(web_.Count(), 2);
  }
  fail_paths_.clear();

  const Case index_cases[] = {
      {"refused", "", true, "500"},
      {"not set", "Index Not Set", false, "\"Index Not Set\""},
      {"no answer text", "", false, "\"\""},
  };
  BindFamily(F::kPage);
  c_.Lang = XnFieldStringToLanguage("en");
  for (const Case& c : index_cases) {
    SCOPED_TRACE(c.name);
    replies_ = {{"sel", Records({{29, "Other", 1}, {30, "Home", 1}})}, {"setindex", c.reply}};
    fail_paths_ = c.status500 ? std::set<std::string>{"setindex"} : std::set<std::string>{};
    // Set again for every case, as the next list puts its tick on this page. Page 30 is the second
    // entry.
    c_.IndexPage = 30;
    c_.SetWebListLoaded(false);
    c_.FillWebList();
    ASSERT_TRUE(web_.Checked(1));
    reported.clear();
    c_.OnErrorSetIndex = [&](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
      reported.push_back(std::to_string(id) + " " + name + ": " + reason);
    };
    // The click asks for page 29. As the server does not confirm, both the tick and the remembered
    // index page must stay with 30.
    web_.CheckClick(0);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("29 Other: ")) << reported[0];
    EXPECT_NE(reported[0].find(c.reason), std::string::npos) << reported[0];
    EXPECT_FALSE(web_.Checked(0)) << "the tick stays where the server was not told";
    EXPECT_TRUE(web_.Checked(1));
    EXPECT_EQ(c_.IndexPage, 30);
  }
  // Confirmed: the server's choice is the new one, also for the next list.
  fail_paths_.clear();
  replies_["setindex"] = "Set Index OK";
  reported.clear();
  web_.CheckClick(0);
  EXPECT_TRUE(reported.empty());
  EXPECT_TRUE(web_.Checked(0));
  // The component's own record has to follow as well, because the next list is ticked from it.
  EXPECT_EQ(c_.IndexPage, 29);
}

// A refused index change is logged as the change of its own index.
TEST_F(WebTalkingTest, ARefusedIndexChangeLogsWhichIndexItWas) {
  struct Case {
    const char* name;
    F family;
    const char* logged;
  };
  const Case cases[] = {
      {"index page", F::kPage, " Error during update Page Index!"},
      {"default favicon", F::kFavIcon, " Error during update Favicon Index!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same two entries and the same refusal serve both families, so only the bound family can
    // account for the different wording.
    BindFamily(c.family);
    c_.WebTalkLogs = xnvltErrorUpload;
    replies_ = {{"sel", Records({{29, "Other", 1}, {30, "Home", 1}})}, {"setindex", "Index Not Set"}};
    c_.SetWebListLoaded(false);
    c_.FillWebList();
    // Counted before the click, so lines logged by binding or loading do not matter. Exactly one
    // line may be added.
    const size_t lines = c_.Log().size();
    web_.CheckClick(0);
    ASSERT_EQ(c_.Log().size(), lines + 1);
    EXPECT_TRUE(c_.Log().back().ends_with(c.logged)) << c_.Log().back();
  }
}

// The editor's list of a family that cannot be read leaves nothing to do:
// read as empty, every served object would be deleted. Once it can be read
// the comparison works again.
TEST_F(WebTalkingTest, AnUnreadableRepositoryDeletesNothing) {
  BindFamily(F::kGalleryField);
  Object(5, "htmgallery", {"<data>1;</data>"}, 1);
  replies_["sel"] = Records({{5, "Object 5", 1}, {6, "H", 1}});
  std::vector<std::string> reported;
  c_.OnErrorRead = [&](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
    reported.push_back(std::to_string(id) + " " + name + ": " + reason);
  };
  // Moving the table away makes the query itself fail, which differs from a table that is merely
  // empty.
  db_.Exec("rename table rtree to rtree_away");
  c_.GetRepData();
  EXPECT_TRUE(c_.RepReadFailed());
  // A failed read must not count as loaded, or the later attempt would be skipped and the family
  // would stay unusable.
  EXPECT_FALSE(c_.RepLoaded);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].starts_with("0 : ")) << reported[0];
  // The server's list arrives properly with two entries. Even so, no action may be derived while
  // the editor's side is unknown.
  c_.FillWebList();
  EXPECT_FALSE(c_.XnVersionList().GetExistToAction());
  EXPECT_FALSE(sync_.Enabled());
  server_.ClearRequests();
  c_.Sync();
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{})) << "nothing deleted";

  db_.Exec("rename table rtree_away to rtree");
  reported.clear();
  c_.GetRepData();
  EXPECT_FALSE(c_.RepReadFailed());
  // The comparison has to be made anew from both sides, so the web list is fetched again after the
  // repository has been read.
  c_.SetWebListLoaded(false);
  c_.FillWebList();
  server_.ClearRequests();
  c_.Sync();
  EXPECT_TRUE(reported.empty());
  // Object 5 has version 1 on both sides and needs nothing, which leaves the delete of object 6.
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{"del"})) << "the object the editor does not have";
  EXPECT_EQ(Sent()[0].second.at("id"), "6");
}

}  // namespace
}  // namespace lumen
