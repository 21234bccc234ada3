// The synchronizing window of lumdesk as shipped, offscreen, publishing the
// demo through a relay in front of the built lumgate that spoils one chosen
// request: the failure is named in the log, the window stays usable, and a
// second "Synchronize All" against the healthy server leaves the served site
// equal to the editor's.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "demo/tests/noise_jpeg.h"
#include "demo/tests/sync_window_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/publishing/testing/local_site.h"
#include "foundation/hex_runtime.h"

namespace lumen {
namespace {

using testing::HttpFault;
using testing::Lines;
using testing::ErrorLines;
using testing::Field;
using testing::Join;
using testing::LogFrom;

constexpr int kBigPicture = 900;  // travels in several parts

// What the server holds when the spoiled pass starts.
enum class Before {
  kNothing,      // an empty site: the pass sends everything
  kAllSent,      // a first pass sent everything: the pass reads the lists again
  kAllButPages,  // as kAllSent, then the server lost its pages: the pass sends them again
};

struct FaultCase {
  const char* name;
  HttpFault fault;
  const char* path;       // the kind of request spoiled: "/in" an upload, "/sel" a list
  const char* body_part;  // which one: the first whose body holds this
  Before before;
  bool german;  // the site has a second language
};

// A downloadable file kept by its name only: one request without bytes.
constexpr int kNamedFile = 950;

// Every fault on the one part of a small object, on the second part of an
// object whose first part (the one that carries its version) arrived, on
// the second language of a page whose first language arrived, and on a file
// stored by name; and the list of the texts on the server failing after a
// first pass sent them.
const FaultCase kCases[] = {
    {"Status500OnAText", HttpFault::kStatus500, "/in", "&t=text&", Before::kNothing, false},
    {"GarbageOnAText", HttpFault::kGarbage, "/in", "&t=text&", Before::kNothing, false},
    {"CutReplyOnAText", HttpFault::kCutReply, "/in", "&t=text&", Before::kNothing, false},
    {"NoAnswerOnAText", HttpFault::kNoAnswer, "/in", "&t=text&", Before::kNothing, false},
    {"Status500OnASecondPart", HttpFault::kStatus500, "/in", "&queue=2&", Before::kNothing, false},
    {"GarbageOnASecondPart", HttpFault::kGarbage, "/in", "&queue=2&", Before::kNothing, false},
    {"CutReplyOnASecondPart", HttpFault::kCutReply, "/in", "&queue=2&", Before::kNothing, false},
    {"NoAnswerOnASecondPart", HttpFault::kNoAnswer, "/in", "&queue=2&", Before::kNothing, false},
    {"Status500OnTheListOfTexts", HttpFault::kStatus500, "/sel", "id=text&", Before::kAllSent, false},
    {"GarbageOnTheListOfTexts", HttpFault::kGarbage, "/sel", "id=text&", Before::kAllSent, false},
    {"CutReplyOnTheListOfTexts", HttpFault::kCutReply, "/sel", "id=text&", Before::kAllSent, false},
    {"Status500OnASecondLanguage", HttpFault::kStatus500, "/in", "&t=page&lg=de&", Before::kAllButPages, true},
    {"GarbageOnASecondLanguage", HttpFault::kGarbage, "/in", "&t=page&lg=de&", Before::kAllButPages, true},
    {"CutReplyOnASecondLanguage", HttpFault::kCutReply, "/in", "&t=page&lg=de&", Before::kAllButPages, true},
    {"NoAnswerOnASecondLanguage", HttpFault::kNoAnswer, "/in", "&t=page&lg=de&", Before::kAllButPages, true},
    {"Status500OnAFileStoredByName", HttpFault::kStatus500, "/in", "&id=950&mime=", Before::kNothing, false},
    {"GarbageOnAFileStoredByName", HttpFault::kGarbage, "/in", "&id=950&mime=", Before::kNothing, false},
    {"CutReplyOnAFileStoredByName", HttpFault::kCutReply, "/in", "&id=950&mime=", Before::kNothing, false},
    {"NoAnswerOnAFileStoredByName", HttpFault::kNoAnswer, "/in", "&id=950&mime=", Before::kNothing, false},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// German beside English in the editor's site record, as the Preferences
// window stores it: every page then travels in one pass per language.
void AddGerman(const testing::ScratchDatabase& db) {
  EditorServices services(db);
  // Wired as the data module wires its runner.
  services.run.SetUsePackRequest(false);
  services.run.SetUpperCaseTableName(false);
  TPartitionString splitter;
  TXnModifWarn warn;
  TXnDataFrameManager manager;
  WirePreferenceManager(manager, services.run, services.tags, services.blob, splitter, warn);
  TXnSitePreferences preferences(manager, services.tags);
  TXnSitePrefs prefs;
  ASSERT_TRUE(preferences.Load(prefs));
  prefs.Langs.push_back({"de German (Standard)", "Western European", false});
  ASSERT_TRUE(preferences.Apply(prefs)) << preferences.LastError();
}

// The server's pages in every language, as stored (less the time each
// arrived).
std::vector<std::vector<std::string>> ServedPages(const testing::ScratchDatabase& db) {
  return db.Query("select id, lang, queue, name, page, v, stat from page order by id, lang, queue");
}

// The built lumgate behind the relay, a fresh server database, and the
// demo's editor database publishing to the relay.
class SyncRelayTest : public testing::SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    StartRelay();
  }
};

class SyncFailureTest : public SyncRelayTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SyncFailureTest, TheFailedObjectIsNamedAndTheNextPassMendsTheSite) {
  const FaultCase& c = GetParam();
  // The editor publishes through the relay.
  UseDemoEditor(RelayHost());
  const std::string picture = testing::NoiseJpeg(320, 320, 70);
  const std::string picture_hex = TXnHexRuntime::StringToHex(picture);
  // Sent as bytes, cut into parts of 65534.
  ASSERT_GT(picture.size(), 65534u) << "the picture must travel in parts";
  LocalSite site(editor_db_);
  site.Object(kBigPicture, "htmobjimg", "Noise", picture_hex);
  // A file that lies elsewhere: the editor keeps its address only.
  site.Object(kNamedFile, "webobjpdf", "Manual", "http://files.example/manual.pdf");
  editor_db_.Exec("update rtree set sst = '0003' where id = " + std::to_string(kNamedFile));
  if (c.german) {
    AddGerman(editor_db_);
    ASSERT_FALSE(HasFatalFailure());
  }

  TLumdesk app;
  LogIn(app);
  std::vector<std::vector<std::string>> pages;  // as the first pass published them
  const auto passes = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    if (c.before != Before::kNothing) {
      w.SyncAllButton()->click();
      const Lines healthy = LogFrom(w, "Start All Synchronize....");
      ASSERT_EQ(ErrorLines(healthy), Lines{}) << Join(healthy);
      ASSERT_EQ(asked_, Lines{});
      if (c.german) {
        // The demo's pages have no German text to show: their German rows
        // are compared as stored.
        pages = ServedPages(server_db_);
        ASSERT_EQ(server_db_.Scalar("select count(distinct id) from page where lang = 'de'"), "4");
      }
      if (c.before == Before::kAllButPages) server_db_.Exec("delete from page");
      // Connected anew, the window reads every list again.
      w.ConnectButton()->click();
      ASSERT_FALSE(w.Connected());
      ASSERT_TRUE(Connect(w));
    }

    // The next pass meets the fault.
    Spoil(w, c.fault, c.path, c.body_part);
    const size_t asked_before = relay_->Requests().size();
    QElapsedTimer took;
    took.start();
    w.SyncAllButton()->click();
    const std::string spoiled = relay_->SpoiledBody();
    ASSERT_FALSE(spoiled.empty()) << "no request was spoiled";
    const Lines first = LogFrom(w, "Start All Synchronize....");
    const Lines errors = ErrorLines(first);
    ASSERT_EQ(errors.size(), 1u) << Join(first);
    // The pass went on past the failure, and says that it was not complete.
    EXPECT_NE(std::find(first.begin(), first.end(), "End Synchronize"), first.end());
    ASSERT_EQ(asked_.size(), 1u);
    const bool list = std::string(c.path) == "/sel";
    if (list) {
      EXPECT_TRUE(errors[0].starts_with("Error during loading the list from Web Server! Texts: ")) << errors[0];
      EXPECT_EQ(first.back(), "==1 lists not read from Web Server!==");
      EXPECT_TRUE(asked_[0].starts_with("Error!: 1 lists could not be read")) << asked_[0];
      // Nothing of the texts was sent or deleted on the strength of it.
      const Lines requests = relay_->Requests();
      for (size_t r = asked_before; r < requests.size(); ++r) {
        const std::string& request = requests[r];
        const std::string body = request.substr(request.find(' ') + 1);
        EXPECT_FALSE((request.starts_with("/in ") || request.starts_with("/del ")) && Field(body, "t") == "text")
            << request.substr(0, 200);
      }
    } else {
      const std::string id = Field(spoiled, "id");
      const std::string name = editor_db_.Scalar("select name from rtree where id = " + id);
      EXPECT_TRUE(errors[0].starts_with("Error during upload to Web Server! " + name + " [" + id + "]: "))
          << errors[0];
      EXPECT_EQ(first.back(), "==1 objects not synchronized!==");
      EXPECT_TRUE(asked_[0].starts_with("Error!: 1 objects could not be synchronized")) << asked_[0];
    }
    // No wait beyond the client's time limit, and the window answers.
    if (c.fault == HttpFault::kNoAnswer) EXPECT_GE(took.elapsed(), testing::kNoAnswerSeconds * 1000);
    EXPECT_LT(took.elapsed(), 240000);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_TRUE(w.SyncAllButton()->isEnabled());
    EXPECT_TRUE(w.Connected());
    testing::Screenshot(w, QString("sync_failure_%1.png").arg(c.name));

    // The healthy server: the next pass sends what the first did not.
    Heal(w);
    asked_.clear();
    w.SyncAllButton()->click();
    const Lines second = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(second), Lines{}) << Join(second);
    EXPECT_EQ(second.back(), "End Synchronize");
    EXPECT_EQ(asked_, Lines{});

    // The owner makes "Home" the index page, as after any publication.
    testing::ShowTab(w, {"Site Content", "Pages"});
    const QList<QListWidgetItem*> home = w.Family(TXnWebFamily::kPage).web->findItems("Home", Qt::MatchExactly);
    ASSERT_EQ(home.size(), 1);
    home[0]->setCheckState(Qt::Checked);
  };
  ASSERT_TRUE(WithSyncWindow(app, passes));
  ASSERT_FALSE(HasFatalFailure());

  // The served site is the demo's, the large picture arrived whole, the
  // pages in both languages are those of the first publication and the file
  // is listed under its name.
  ExpectServedSiteIsTheDemo();
  const testing::HttpReply served = server_->Get("/img?n=" + std::to_string(kBigPicture), {"Host: " + host_});
  EXPECT_EQ(served.status, 200);
  EXPECT_TRUE(served.body == picture) << "the picture served has " << served.body.size() << " bytes of "
                                      << picture.size();
  if (c.german) EXPECT_EQ(ServedPages(server_db_), pages);
  EXPECT_EQ(server_db_.Scalar("select name from webobject where id = " + std::to_string(kNamedFile)), "Manual");
}

// "Stop" while a request waits for a server that does not answer ends the
// request then, not at the end of its time limit; the pass breaks off with
// the object named, and the next pass publishes the site.
TEST_F(SyncRelayTest, StopEndsARequestThatWaitsForTheServerAtOnce) {
  UseDemoEditor(RelayHost());
  TLumdesk app;
  LogIn(app);
  const bool opened = WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    // Only Stop can end the wait this soon.
    w.Timeout()->setValue(w.Timeout()->maximum());
    relay_->FaultAt(HttpFault::kNoAnswer, "/in", "&t=text&");
    // Stop is pressed once the request has been waiting a while.
    QElapsedTimer since_stop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (relay_->SpoiledBody().empty() || since_stop.isValid()) return;
      QTimer::singleShot(500, &w, [&] {
        EXPECT_EQ(w.DoneButton()->text(), "Stop");
        since_stop.start();
        w.DoneButton()->click();
      });
      watch.stop();
    });
    watch.start(20);
    QElapsedTimer took;
    took.start();
    w.SyncAllButton()->click();
    ASSERT_TRUE(since_stop.isValid()) << "the request was not stopped";
    EXPECT_LT(since_stop.elapsed(), 5000) << "Stop waited for the request";
    EXPECT_LT(took.elapsed(), 60000);
    // The object in hand is named as stopped, not as a failure.
    const Lines first = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(first), Lines{}) << Join(first);
    EXPECT_EQ(asked_, Lines{});
    const std::string id = Field(relay_->SpoiledBody(), "id");
    const std::string name = editor_db_.Scalar("select name from rtree where id = " + id);
    EXPECT_NE(std::find(first.begin(), first.end(), "Upload stopped! " + name + " [" + id + "]"), first.end())
        << Join(first);
    EXPECT_EQ(first.back(), "==Break Synchronize Operation!==");
    // The window answers, and the next pass sends what the first did not.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    ASSERT_TRUE(w.SyncAllButton()->isEnabled());
    asked_.clear();
    const size_t before = relay_->Requests().size();
    w.SyncAllButton()->click();
    const Lines second = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(second), Lines{}) << Join(second);
    EXPECT_EQ(second.back(), "End Synchronize");
    const Lines requests = relay_->Requests();
    EXPECT_TRUE(std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                            [&](const std::string& r) {
                              return r.starts_with("/in ") && Field(r.substr(4), "id") == id &&
                                     Field(r.substr(4), "t") == "text";
                            }))
        << "the stopped text was not sent again";
    w.DoneButton()->click();
  });
  EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumen
