// The synchronizing window's downloads of visit statistics and of new
// visitors in lumdesk as shipped, offscreen, through a relay in front of the
// built lumgate that spoils the counter, the listing or a package: the
// failure is named and shown, nothing downloaded before it is lost, the
// visits' "Clear" (which deletes the server's records) stays off, and the
// next download, the server healthy, takes every record once.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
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

struct FaultCase {
  const char* name;
  HttpFault fault;
  const char* body_part;  // the request spoiled
  int package;            // the package it is (from 1), 0 for the counter
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kCases[] = {
    {"Status500OnTheCounter", HttpFault::kStatus500, "mode=cv&", 0},
    {"GarbageOnTheCounter", HttpFault::kGarbage, "mode=cv&", 0},
    {"CutReplyOnTheCounter", HttpFault::kCutReply, "mode=cv&", 0},
    {"NoAnswerOnTheCounter", HttpFault::kNoAnswer, "mode=cv&", 0},
    {"Status500OnTheSecondPackage", HttpFault::kStatus500, "mode=tbs&start=100&", 2},
    {"GarbageOnTheSecondPackage", HttpFault::kGarbage, "mode=tbs&start=100&", 2},
    {"CutReplyOnTheSecondPackage", HttpFault::kCutReply, "mode=tbs&start=100&", 2},
    {"NoAnswerOnTheSecondPackage", HttpFault::kNoAnswer, "mode=tbs&start=100&", 2},
};

// kVisits visits on the server, ids from 1.
void AddServerVisits(testing::ScratchDatabase& db) {
  std::string values;
  for (int id = 1; id <= kVisits; ++id) {
    values += (values.empty() ? "(" : ",(") + std::to_string(id) + "," + std::to_string(id % 4 + 1) +
              ",'2008-03-05','10:11:" + std::to_string(10 + id % 50) + "','from " + std::to_string(id) +
              "','http://ref.example/?q=" + std::to_string(id) + "','agent','host','10.0.0.1','','en')";
  }
  db.Exec("insert into stat (id,idpage,datef,timef,fromf,refererf,useragentf,remotehostf,remoteaddressf,"
          "derivedfromf,lang) values " + values);
}

// `count` registered visitors on the server, ids from 1.
void AddServerVisitors(testing::ScratchDatabase& db, int count) {
  std::string values;
  for (int id = 1; id <= count; ++id) {
    const std::string n = std::to_string(id);
    values += (values.empty() ? "(" : ",(") + n + ",'y','login" + n + "','First" + n + "','','Last" + n + "','v" +
              n + "@example.com',''," + n + ")";
  }
  db.Exec("insert into users (id,status,login,firstname,middlename,lastname,email,data,v) values " + values);
}

Lines MemoLines(const QPlainTextEdit& memo) {
  Lines out;
  for (const QString& line : memo.toPlainText().split('\n')) out.push_back(line.toStdString());
  return out;
}

class SyncStatisticsFaultTest : public testing::SyncWindowTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    StartRelay();
    AddServerVisits(server_db_);
    UseDemoEditor(RelayHost());
  }
};

TEST_P(SyncStatisticsFaultTest, AFailedDownloadIsNamedKeepsWhatArrivedAndTheNextTakesTheRest) {
  const FaultCase& c = GetParam();
  TLumdesk app;
  LogIn(app);
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Statistics"});
    TFWebTalking::StatGroup& visits = w.Stat(K::kVisits);
    Spoil(w, c.fault, "/stat", c.body_part);
    visits.get->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no request was spoiled";
    // The failure is shown once and named in the logs.
    ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
    EXPECT_TRUE(asked_[0].starts_with("Error!: ")) << asked_[0];
    const Lines log = LogFrom(w, "Scan Visits Counter...");
    const Lines stat_log = MemoLines(*w.StatLog());
    if (c.package == 0) {
      // The counter never arrived: nothing was asked for, nothing said to be
      // downloaded or absent.
      EXPECT_EQ(log.size(), 2u) << Join(log);
      EXPECT_EQ(w.StatLog()->toPlainText(), "");
      EXPECT_EQ(editor_db_.Scalar("select count(*) from stat"), "0");
    } else {
      EXPECT_EQ(log.back(), asked_[0].substr(8)) << Join(log);
      EXPECT_TRUE(asked_[0].starts_with("Error!: Visits Statistics, package 2")) << asked_[0];
      ASSERT_FALSE(stat_log.empty());
      EXPECT_TRUE(stat_log.back().starts_with("Package 2 ")) << Join(stat_log);
      EXPECT_EQ(std::count(stat_log.begin(), stat_log.end(), "OK"), 1) << Join(stat_log);
      // The first package is kept.
      EXPECT_EQ(editor_db_.Scalar("select count(*) from stat"), "100");
    }
    EXPECT_FALSE(visits.clear->isEnabled()) << "Clear would delete records not downloaded";
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(visits.get->isEnabled());
    testing::Screenshot(w, QString("sync_statistics_%1.png").arg(c.name));

    // The server answers again: the next download completes.
    Heal(w);
    asked_.clear();
    w.StatLog()->clear();
    visits.get->click();
    EXPECT_EQ(asked_, Lines{});
    const Lines again = MemoLines(*w.StatLog());
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back(), "OK") << Join(again);
    EXPECT_EQ(visits.count->text(), QString::number(kVisits));
    EXPECT_TRUE(visits.clear->isEnabled());
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
  ASSERT_FALSE(HasFatalFailure());
  // Every record once, as the server holds it.
  EXPECT_EQ(editor_db_.Scalar("select count(*) from stat"), std::to_string(kVisits));
  const std::string all = std::string("select ") + kColumns + " from stat order by id";
  EXPECT_EQ(editor_db_.Query(all), server_db_.Query(all));
}

// The visitors' download: the listing that gives the newest id, and its
// packages, as the statistics above.
const FaultCase kVisitorCases[] = {
    {"Status500OnTheListing", HttpFault::kStatus500, "id=users&", 0},
    {"GarbageOnTheListing", HttpFault::kGarbage, "id=users&", 0},
    {"CutReplyOnTheListing", HttpFault::kCutReply, "id=users&", 0},
    {"NoAnswerOnTheListing", HttpFault::kNoAnswer, "id=users&", 0},
    {"Status500OnTheSecondPackage", HttpFault::kStatus500, "mode=new&start=100&", 2},
    {"GarbageOnTheSecondPackage", HttpFault::kGarbage, "mode=new&start=100&", 2},
    {"CutReplyOnTheSecondPackage", HttpFault::kCutReply, "mode=new&start=100&", 2},
    {"NoAnswerOnTheSecondPackage", HttpFault::kNoAnswer, "mode=new&start=100&", 2},
};

class SyncVisitorsFaultTest : public SyncStatisticsFaultTest {
 protected:
  void SetUp() override {
    SyncStatisticsFaultTest::SetUp();
    AddServerVisitors(server_db_, kVisits);
  }
};

TEST_P(SyncVisitorsFaultTest, AFailedDownloadIsNamedKeepsWhatArrivedAndTheNextTakesTheRest) {
  const FaultCase& c = GetParam();
  TLumdesk app;
  LogIn(app);
  const std::string stored = editor_db_.Scalar("select count(*) from users");
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Users", "New Registered Users"});
    Spoil(w, c.fault, c.package == 0 ? "/sel" : "/users", c.body_part);
    w.UsersGetButton()->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no request was spoiled";
    ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
    EXPECT_TRUE(asked_[0].starts_with("Error!: New Registered Users")) << asked_[0];
    const Lines log = LogFrom(w, "Scan Users Counter...");
    EXPECT_EQ(log.back(), asked_[0].substr(8)) << Join(log);
    const Lines users_log = MemoLines(*w.UsersLog());
    if (c.package == 0) {
      // Without the newest id nothing was asked for, nor said to be absent.
      EXPECT_EQ(w.UsersLog()->toPlainText(), "");
      EXPECT_EQ(editor_db_.Scalar("select count(*) from users"), stored);
    } else {
      EXPECT_TRUE(users_log.back().starts_with("Package 2 ")) << Join(users_log);
      EXPECT_EQ(std::count(users_log.begin(), users_log.end(), "OK"), 1) << Join(users_log);
      EXPECT_EQ(editor_db_.Scalar("select count(*) from users where id between 1 and 100"), "100");
    }
    EXPECT_TRUE(w.isVisible());

    Heal(w);
    asked_.clear();
    w.UsersLog()->clear();
    w.UsersGetButton()->click();
    EXPECT_EQ(asked_, Lines{});
    const Lines again = MemoLines(*w.UsersLog());
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back(), "OK") << Join(again);
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
  ASSERT_FALSE(HasFatalFailure());
  // Every visitor once, as the server holds it.
  const std::string all = "select id, status, login, firstname, lastname, email, v from users where id between 1 and " +
                          std::to_string(kVisits) + " order by id";
  EXPECT_EQ(editor_db_.Query(all), server_db_.Query(all));
}

// ---- The editor's database failing while a download is stored ----------------

constexpr int kFewVisitors = 4;  // one package, one insert each

// The downloads above with the server healthy and lumdesk's own database
// behind a relay that cuts it off at a chosen statement.
class StatisticsStoreCutTest : public testing::SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    AddServerVisits(server_db_);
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

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncVisitorsFaultTest, ::testing::ValuesIn(kVisitorCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncStatisticsFaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumen
