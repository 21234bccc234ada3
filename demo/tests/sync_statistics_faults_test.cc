// The synchronizing window's downloads (visits, search requests, form data,
// new visitors, traffic) and its upload of the visitor groups, in lumdesk as
// shipped, offscreen, through a relay in front of the built lumgate that
// spoils one request: the failure is named and shown, nothing downloaded
// before it is lost, "Clear" (which deletes the server's records) stays off,
// and the next run, the server healthy, ends with exactly the server's
// records (for the upload: the server's memberships are the editor's). The
// editor's own database failing under a download or the upload is here too.
#include <gtest/gtest.h>

#include <QBarSet>
#include <QBarSeries>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "demo/tests/sync_window_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "testing/db_cut_proxy.h"

namespace lumen {
namespace {

using testing::HttpFault;
using testing::Join;
using testing::Lines;
using testing::LogFrom;
using K = TFWebTalking::TStatKind;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kVisits = 250;  // three packages of a hundred
constexpr const char* kColumns = "id, idpage, datef, timef, fromf, refererf, useragentf, remotehostf, remoteaddressf";

// `count` rows of `table` on the server, ids from 1; `row` gives the values
// after the id.
void AddServerRows(testing::ScratchDatabase& db, const std::string& table, const std::string& columns, int count,
                   const std::function<std::string(const std::string&)>& row) {
  std::string values;
  for (int id = 1; id <= count; ++id) {
    const std::string n = std::to_string(id);
    values += (values.empty() ? "(" : ",(") + n + "," + row(n) + ")";
  }
  db.Exec("insert into " + table + " (id," + columns + ") values " + values);
}

void AddServerVisits(testing::ScratchDatabase& db, int count) {
  AddServerRows(db, "stat", "idpage,datef,timef,fromf,refererf,useragentf,remotehostf,remoteaddressf,derivedfromf,lang",
                count, [](const std::string& n) {
                  return std::to_string(std::stoi(n) % 4 + 1) + ",'2008-03-05','10:11:" +
                         std::to_string(10 + std::stoi(n) % 50) + "','from " + n + "','http://ref.example/?q=" + n +
                         "','agent','host','10.0.0.1','','en'";
                });
}
void AddServerRequests(testing::ScratchDatabase& db, int count) {
  AddServerRows(db, "searchrequest", "dt,tm,req,fcount,stm", count, [](const std::string& n) {
    return "'2008-03-05','10:11:12','word " + n + " <#x>;|\"',"+ n + "," + n + "000";
  });
}
void AddServerForms(testing::ScratchDatabase& db, int count) {
  AddServerRows(db, "savedforms", "idf,dat,time,forms", count,
                [](const std::string& n) { return n + ",'2008-03-05','10:11:12','name=" + n + "&text=a%3Bb'"; });
}
void AddServerVisitors(testing::ScratchDatabase& db, int count) {
  AddServerRows(db, "users", "status,login,firstname,middlename,lastname,email,data,v", count, [](const std::string& n) {
    return "'y','login" + n + "','First" + n + "','','Last" + n + "','v" + n + "@example.com',''," + n;
  });
}

Lines MemoLines(const QPlainTextEdit& memo) {
  Lines out;
  for (const QString& line : memo.toPlainText().split('\n')) out.push_back(line.toStdString());
  return out;
}

// One download of the window: where the user finds it, the request that
// gives the newest id and the one of its second package, and the records
// it stores (the same columns on both sides).
struct Download {
  const char* name;
  std::vector<QString> tab;
  const char* title;       // how its messages name it
  const char* started;     // its first line in the window's log
  const char* counter_path;
  const char* counter_body;
  const char* package_path;
  const char* second_package;  // a part of the body of its second package
  const char* table;
  const char* columns;
  int records;        // on the server, ids from 1
  int first_package;  // the records its first package holds
  void (*seed)(testing::ScratchDatabase&, int);
  QPushButton* (*get)(TFWebTalking&);
  QPlainTextEdit* (*log)(TFWebTalking&);
  QPushButton* (*clear)(TFWebTalking&);  // null: nothing to delete on the server

  std::string Stored() const {
    return std::string("select ") + columns + " from " + table + " where id between 1 and " +
           std::to_string(records) + " order by id";
  }
  std::string Count() const {
    return std::string("select count(*) from ") + table + " where id between 1 and " + std::to_string(records);
  }
};

const Download kDownloads[] = {
    {"Visits", {"Statistics"}, "Visits Statistics", "Scan Visits Counter...", "/stat", "mode=cv&", "/stat",
     "mode=tbs&start=100&", "stat", kColumns, kVisits, 100, AddServerVisits,
     [](TFWebTalking& w) { return w.Stat(K::kVisits).get; }, [](TFWebTalking& w) { return w.StatLog(); },
     [](TFWebTalking& w) { return w.Stat(K::kVisits).clear; }},
    {"SearchRequests", {"Statistics"}, "Search Request Statistics", "Scan Search Request Counter...", "/stat",
     "mode=cr&", "/stat", "mode=tbr&start=100&", "searchrequest", "id, dt, tm, req, fcount, stm", 250, 100,
     AddServerRequests, [](TFWebTalking& w) { return w.Stat(K::kRequests).get; },
     [](TFWebTalking& w) { return w.StatLog(); }, [](TFWebTalking& w) { return w.Stat(K::kRequests).clear; }},
    // Forms come ten to a package.
    {"Forms", {"Statistics"}, "Forms Data", "Scan Form Data Counter...", "/stat", "mode=cf&", "/stat",
     "mode=tbf&start=10&", "savedforms", "id, idf, dat, time, forms", 25, 10, AddServerForms,
     [](TFWebTalking& w) { return w.Stat(K::kForms).get; }, [](TFWebTalking& w) { return w.StatLog(); },
     [](TFWebTalking& w) { return w.Stat(K::kForms).clear; }},
    // The visitors' newest id comes from the listing.
    {"NewVisitors", {"Users", "New Registered Users"}, "New Registered Users", "Scan Users Counter...", "/sel",
     "id=users&", "/users", "mode=new&start=100&", "users", "id, status, login, firstname, lastname, email, v",
     kVisits, 100, AddServerVisitors, [](TFWebTalking& w) { return w.UsersGetButton(); },
     [](TFWebTalking& w) { return w.UsersLog(); }, nullptr},
};

// A request spoiled: the one giving the newest id, or the second package.
struct Fault {
  const char* name;
  HttpFault fault;
  bool on_counter;
};
const Fault kFaults[] = {
    {"Status500OnTheCounter", HttpFault::kStatus500, true},
    {"GarbageOnTheCounter", HttpFault::kGarbage, true},
    {"CutReplyOnTheCounter", HttpFault::kCutReply, true},
    {"NoAnswerOnTheCounter", HttpFault::kNoAnswer, true},
    {"Status500OnTheSecondPackage", HttpFault::kStatus500, false},
    {"GarbageOnTheSecondPackage", HttpFault::kGarbage, false},
    {"CutReplyOnTheSecondPackage", HttpFault::kCutReply, false},
    {"NoAnswerOnTheSecondPackage", HttpFault::kNoAnswer, false},
};

void PrintTo(const Download& d, std::ostream* os) { *os << d.name; }
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

using DownloadFault = std::tuple<Download, Fault>;

class SyncDownloadFaultTest : public testing::SyncWindowTest, public ::testing::WithParamInterface<DownloadFault> {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    StartRelay();
    std::get<0>(GetParam()).seed(server_db_, std::get<0>(GetParam()).records);
    UseDemoEditor(RelayHost());
  }
};

TEST_P(SyncDownloadFaultTest, AFailedDownloadIsNamedKeepsWhatArrivedAndTheNextTakesTheRest) {
  const Download& d = std::get<0>(GetParam());
  const Fault& f = std::get<1>(GetParam());
  TLumdesk app;
  LogIn(app);
  const Rows before = editor_db_.Query(d.Stored());
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, d.tab);
    QPushButton* clear = d.clear != nullptr ? d.clear(w) : nullptr;
    Spoil(w, f.fault, f.on_counter ? d.counter_path : d.package_path, f.on_counter ? d.counter_body : d.second_package);
    d.get(w)->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no request was spoiled";
    // The failure is shown once, named, and ends the window's log.
    ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
    EXPECT_TRUE(asked_[0].starts_with(std::string("Error!: ") + d.title)) << asked_[0];
    const Lines log = LogFrom(w, d.started);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), asked_[0].substr(8)) << Join(log);
    const Lines memo = MemoLines(*d.log(w));
    if (f.on_counter) {
      // Without the newest id nothing was asked for, nor said to be absent.
      EXPECT_EQ(d.log(w)->toPlainText(), "");
      EXPECT_EQ(editor_db_.Query(d.Stored()), before);
    } else {
      EXPECT_TRUE(asked_[0].starts_with(std::string("Error!: ") + d.title + ", package 2")) << asked_[0];
      ASSERT_FALSE(memo.empty());
      EXPECT_TRUE(memo.back().starts_with("Package 2 ")) << Join(memo);
      EXPECT_EQ(std::count(memo.begin(), memo.end(), "OK"), 1) << Join(memo);
      // The first package is kept.
      EXPECT_EQ(editor_db_.Scalar(d.Count()), std::to_string(d.first_package));
    }
    if (clear != nullptr) EXPECT_FALSE(clear->isEnabled()) << "Clear would delete records not downloaded";
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(d.get(w)->isEnabled());
    testing::Screenshot(w, QString("sync_download_%1_%2.png").arg(d.name, f.name));

    // The server answers again: the next download completes.
    Heal(w);
    asked_.clear();
    d.log(w)->clear();
    d.get(w)->click();
    EXPECT_EQ(asked_, Lines{});
    const Lines again = MemoLines(*d.log(w));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back(), "OK") << Join(again);
    if (clear != nullptr) EXPECT_TRUE(clear->isEnabled());
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
  ASSERT_FALSE(HasFatalFailure());
  // Every record once, as the server holds it.
  EXPECT_EQ(editor_db_.Scalar(d.Count()), std::to_string(d.records));
  EXPECT_EQ(editor_db_.Query(d.Stored()), server_db_.Query(d.Stored()));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncDownloadFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kDownloads), ::testing::ValuesIn(kFaults)),
                         [](const ::testing::TestParamInfo<DownloadFault>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- Traffic -------------------------------------------------------------------

struct TrafficRow {
  std::string caption, in, out, total;
  bool operator==(const TrafficRow&) const = default;
};
std::vector<TrafficRow> TrafficRows(const TFWebTalking& w) {
  std::vector<TrafficRow> rows;
  const QTreeWidget* list = w.TrafficList();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString(),
                    item->text(3).toStdString()});
  }
  return rows;
}
size_t Bars(const TFWebTalking& w) {
  size_t bars = 0;
  for (const QBarSet* set : w.TrafficBars()->barSets()) bars += static_cast<size_t>(set->count());
  return bars;
}

// Each fault on the one request of "Get Traffic".
const Fault kTrafficFaults[] = {
    {"Status500", HttpFault::kStatus500, false},
    {"Garbage", HttpFault::kGarbage, false},
    {"CutReply", HttpFault::kCutReply, false},
    {"NoAnswer", HttpFault::kNoAnswer, false},
};

class SyncTrafficFaultTest : public testing::SyncWindowTest, public ::testing::WithParamInterface<Fault> {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    StartRelay();
    server_db_.Exec("insert into trafficin (date,time,traffic) values ('2008-02-01',0,10),('2008-05-05',3,100)");
    server_db_.Exec("insert into trafficout (date,time,traffic) values ('2008-02-29',12,700),('2008-05-05',3,200)");
    UseDemoEditor(RelayHost());
  }
};

TEST_P(SyncTrafficFaultTest, AFailedTrafficIsNamedShowsNoCountersAndTheNextShowsTheServers) {
  const Fault& f = GetParam();
  TLumdesk app;
  LogIn(app);
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Traffic"});
    w.TrafficPeriod()->setCurrentIndex(0);
    w.TrafficDate()->setDate(QDate(2008, 5, 17));
    // What the server holds, read while it is healthy.
    w.GetTrafficButton()->click();
    const std::vector<TrafficRow> healthy = TrafficRows(w);
    ASSERT_EQ(healthy.size(), 12u);
    ASSERT_EQ(healthy[4].total, "300");
    ASSERT_EQ(asked_, Lines{});

    Spoil(w, f.fault, "/traf", "");
    w.GetTrafficButton()->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no request was spoiled";
    ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
    EXPECT_TRUE(asked_[0].starts_with("Error!: Traffic of 2008: ")) << asked_[0];
    const Lines log = LogFrom(w, "Get Traffic...");
    ASSERT_EQ(log.size(), 2u) << Join(log);
    EXPECT_EQ(log.back(), asked_[0].substr(8));
    // No counter shows that the server did not send, in the list or the chart.
    EXPECT_EQ(TrafficRows(w), std::vector<TrafficRow>{});
    EXPECT_EQ(Bars(w), 0u);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.GetTrafficButton()->isEnabled());
    testing::Screenshot(w, QString("sync_traffic_%1.png").arg(f.name));

    Heal(w);
    asked_.clear();
    w.GetTrafficButton()->click();
    EXPECT_EQ(asked_, Lines{});
    EXPECT_EQ(TrafficRows(w), healthy);
    EXPECT_EQ(Bars(w), 36u);  // incoming, outgoing and total of twelve months
  }));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncTrafficFaultTest, ::testing::ValuesIn(kTrafficFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// ---- The visitor groups sent to the server ------------------------------------------------

constexpr const char* kGroups = "select idf, groupid from usergroups order by idf, groupid";

// Each fault on the delete that starts the upload, and on its second
// membership.
struct GroupsFault {
  const char* name;
  HttpFault fault;
  const char* body_part;
  const char* named;  // what the message names
};
void PrintTo(const GroupsFault& f, std::ostream* os) { *os << f.name; }

const GroupsFault kGroupsFaults[] = {
    {"Status500OnTheDelete", HttpFault::kStatus500, "mode=del&", "memberships were not deleted"},
    {"GarbageOnTheDelete", HttpFault::kGarbage, "mode=del&", "memberships were not deleted"},
    {"CutReplyOnTheDelete", HttpFault::kCutReply, "mode=del&", "memberships were not deleted"},
    {"NoAnswerOnTheDelete", HttpFault::kNoAnswer, "mode=del&", "memberships were not deleted"},
    {"Status500OnTheSecondMembership", HttpFault::kStatus500, "&idf=2&id=1", "membership 2 of 3 (visitor 2 in group 1)"},
    {"GarbageOnTheSecondMembership", HttpFault::kGarbage, "&idf=2&id=1", "membership 2 of 3 (visitor 2 in group 1)"},
    {"CutReplyOnTheSecondMembership", HttpFault::kCutReply, "&idf=2&id=1", "membership 2 of 3 (visitor 2 in group 1)"},
    {"NoAnswerOnTheSecondMembership", HttpFault::kNoAnswer, "&idf=2&id=1", "membership 2 of 3 (visitor 2 in group 1)"},
};

class SyncGroupsFaultTest : public testing::SyncWindowTest, public ::testing::WithParamInterface<GroupsFault> {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    StartRelay();
    // A membership the editor no longer has.
    server_db_.Exec("insert into usergroups (idf,groupid) values (9,9)");
    UseDemoEditor(RelayHost());
    editor_db_.Exec("delete from usergroups");
    editor_db_.Exec("insert into usergroups (idf,groupid) values (1,1),(2,1),(2,3)");
  }
};

TEST_P(SyncGroupsFaultTest, AFailedUploadIsNamedAndTheNextLeavesTheServerAsTheEditor) {
  const GroupsFault& f = GetParam();
  TLumdesk app;
  LogIn(app);
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Users", "Users - Groups Sync"});
    Spoil(w, f.fault, "/users", f.body_part);
    w.UsersGroupsButton()->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no request was spoiled";
    ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
    EXPECT_NE(asked_[0].find(": Users Groups: "), std::string::npos) << asked_[0];
    EXPECT_NE(asked_[0].find(f.named), std::string::npos) << asked_[0];
    // The same words end the window's log (the message has its caption first).
    EXPECT_EQ(w.LogTexts().back(), asked_[0].substr(asked_[0].find(": ") + 2));
    EXPECT_EQ(asked_[0].find(": OK"), std::string::npos) << "a reason that is none: " << asked_[0];
    // The upload can be run again at once.
    EXPECT_TRUE(w.UsersGroupsButton()->isEnabled());
    EXPECT_TRUE(w.isVisible());
    testing::Screenshot(w, QString("sync_groups_%1.png").arg(f.name));

    Heal(w);
    asked_.clear();
    w.UsersGroupsButton()->click();
    EXPECT_EQ(asked_, Lines{});
    EXPECT_EQ(w.LogTexts().back(), "Users Groups uploaded: 3");
  }));
  EXPECT_EQ(server_db_.Query(kGroups), editor_db_.Query(kGroups));
  EXPECT_EQ(server_db_.Query(kGroups), (Rows{{"1", "1"}, {"2", "1"}, {"2", "3"}}));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncGroupsFaultTest, ::testing::ValuesIn(kGroupsFaults),
                         [](const ::testing::TestParamInfo<GroupsFault>& info) { return std::string(info.param.name); });

// ---- The editor's database failing while a download is stored ----------------

constexpr int kFewVisitors = 4;  // one package, one insert each

// The downloads above with the server healthy and lumdesk's own database
// behind a relay that cuts it off at a chosen statement.
class StatisticsStoreCutTest : public testing::SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    AddServerVisits(server_db_, kVisits);
    AddServerVisitors(server_db_, kFewVisitors);
    UseDemoEditor(host_, proxy_.Port());
  }

  // Cuts the database at each statement of `download` in turn, until one
  // runs whole. A download never logs "OK" for records the database did not
  // take: either it ends on "OK" with `stored` reading as on the server, or
  // it shows one "Error!" naming `title` and its log ends on "not stored!".
  void SweepCuts(const std::function<void()>& download, const QPlainTextEdit& log, const std::string& title,
                 const std::string& stored, const std::string& reset, const std::function<void(bool)>& check) {
    int failures = 0;
    for (int at = 1;; ++at) {
      SCOPED_TRACE("cut at statement " + std::to_string(at));
      ASSERT_LT(at, 60) << "the download never ran without a cut";
      asked_.clear();
      proxy_.CutAt(at);
      download();
      const bool cut = proxy_.Down();
      proxy_.Up();
      const Lines lines = MemoLines(log);
      const bool whole = editor_db_.Query(stored) == server_db_.Query(stored);
      if (asked_.empty()) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "OK") << Join(lines);
        EXPECT_TRUE(whole) << "\"OK\" for records not stored\n" << Join(lines);
      } else {
        ++failures;
        ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
        EXPECT_TRUE(asked_[0].starts_with("Error!: " + title)) << asked_[0];
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().ends_with(" not stored!")) << Join(lines);
        EXPECT_TRUE(cut) << "a failure without a cut: " << asked_[0];
      }
      check(asked_.empty());
      if (!cut) break;
      editor_db_.Exec(reset);
    }
    EXPECT_GT(failures, 0) << "no cut reached the store";
  }

  testing::DbCutProxy proxy_{editor_db_.endpoint().port};
};

TEST_F(StatisticsStoreCutTest, VisitsNotStoredAreNeitherCalledStoredNorClearable) {
  TLumdesk app;
  LogIn(app);
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Statistics"});
    TFWebTalking::StatGroup& visits = w.Stat(K::kVisits);
    SweepCuts(
        [&] {
          w.StatLog()->clear();
          visits.get->click();
        },
        *w.StatLog(), "Visits Statistics", std::string("select ") + kColumns + " from stat order by id",
        "delete from stat", [&](bool stored) {
          EXPECT_EQ(visits.clear->isEnabled(), stored) << "Clear would delete records not stored";
          EXPECT_TRUE(w.isVisible());
        });
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
}

// The upload deletes the server's memberships before it sends the editor's:
// with the editor's unread, it must not start.
TEST_F(StatisticsStoreCutTest, GroupsTheEditorCanNotReadDeleteNothingOnTheServer) {
  server_db_.Exec("insert into usergroups (idf,groupid) values (1,1),(9,9)");
  editor_db_.Exec("delete from usergroups");
  editor_db_.Exec("insert into usergroups (idf,groupid) values (1,1),(2,3)");
  TLumdesk app;
  LogIn(app);
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Users", "Users - Groups Sync"});
    proxy_.CutAt(0);
    w.UsersGroupsButton()->click();
    proxy_.Up();
    ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
    EXPECT_TRUE(asked_[0].starts_with("Error!: Users Groups: the editor's database could not be read")) << asked_[0];
    EXPECT_EQ(server_db_.Query(kGroups), (Rows{{"1", "1"}, {"9", "9"}}));
    EXPECT_TRUE(w.UsersGroupsButton()->isEnabled());

    asked_.clear();
    w.UsersGroupsButton()->click();
    EXPECT_EQ(asked_, Lines{});
  }));
  EXPECT_EQ(server_db_.Query(kGroups), (Rows{{"1", "1"}, {"2", "3"}}));
}

TEST_F(StatisticsStoreCutTest, VisitorsNotStoredAreNotCalledStored) {
  TLumdesk app;
  LogIn(app);
  const std::string visitors = "select id, status, login, firstname, lastname, email, v from users where id between 1 and " +
                               std::to_string(kFewVisitors) + " order by id";
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Users", "New Registered Users"});
    SweepCuts(
        [&] {
          w.UsersLog()->clear();
          w.UsersGetButton()->click();
        },
        *w.UsersLog(), "New Registered Users", visitors,
        "delete from users where id between 1 and " + std::to_string(kFewVisitors),
        [&](bool) { EXPECT_TRUE(w.isVisible()); });
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
}

}  // namespace
}  // namespace lumen
