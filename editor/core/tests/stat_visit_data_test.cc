/*
 * Checks the store that brings downloaded statistics into the local tables: visits with Sync,
 * search requests with Syncr and submitted forms with Syncf, each from its own list in memory.
 * Sync first selects the ids already present within the range of the download, then inserts the
 * others; FoundIds and LastStatementCount let the tests see both steps. The lists are not emptied
 * by a sync, so a test can run it twice.
 */
#include "editor/core/stats/stat_visit_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/scripted_prompt.h"

namespace lumen {
namespace {

// The data module's own store over a fresh local database.
class StatVisitDataTest : public ::testing::Test {
 protected:
  // The store connects through the module's parameters, so they are filled from the test database
  // before a test uses it.
  StatVisitDataTest() { testing::FillConnectParams(dm_.ConnectParamsMYSQL, d_.db); }

  // The page is text, as in the visit item, so that values which are not numbers can be tried. The
  // quotes in the referer make each insert depend on correct quoting.
  void AddVisit(int id, const std::string& page = "7") {
    TXnStatVisitDataItem& v = store().StatData().Add();
    v.IdKey = id;
    v.IdPage = page;
    v.Dt = "2026-03-01";
    v.Tm = "10:00:00";
    v.Referer = "http://x/?a='b'";
  }
  // Both ends are included. Rows stored here carry 09:00:00 and those from AddVisit 10:00:00, so
  // the time tells later where a row came from.
  void StoreVisits(int from, int to) {
    for (int id = from; id <= to; ++id)
      d_.db.Exec("INSERT INTO stat (id,idpage,datef,timef) VALUES (" + std::to_string(id) +
                 ",7,'2026-03-01','09:00:00')");
  }
  std::vector<std::string> Column(const std::string& sql) const {
    std::vector<std::string> out;
    for (const auto& row : d_.db.Query(sql)) out.push_back(row.at(0));
    return out;
  }
  TXnStatVisitData& store() { return dm_.XnStatVisitData; }

  testing::DmDatabase d_;
  testing::FakeWindow window_;
  testing::ScriptedPrompt prompt_;
  // Must stay last: it holds pointers to the prompt and the window, and is destroyed before them.
  TDM dm_{&prompt_, &window_};
};

TEST_F(StatVisitDataTest, SyncAddsOnlyNewVisitsAndASecondRunNothing) {
  // Ids 101 to 120 are stored and 101 to 150 downloaded, so 20 are found and 30 are new.
  StoreVisits(101, 120);
  for (int id = 101; id <= 150; ++id) AddVisit(id);
  store().Sync();
  EXPECT_EQ(d_.Count("stat"), 50);
  EXPECT_EQ(d_.Count("stat", "timef = '10:00:00'"), 30);
  EXPECT_EQ(d_.Count("stat", "refererf = 'http://x/?a=''b'''"), 30);
  EXPECT_EQ(store().FoundIds().size(), 20u);
  // One select and the 30 rows in one insert.
  EXPECT_EQ(store().LastStatementCount(), 2);

  store().Sync();
  EXPECT_EQ(d_.Count("stat"), 50);
  // The second run finds all 50, so the select is the only statement; the count starts afresh with
  // each Sync.
  EXPECT_EQ(store().LastStatementCount(), 1);
}

TEST_F(StatVisitDataTest, SyncChecksOnlyTheRangeOfTheDownload) {
  StoreVisits(50, 50);
  StoreVisits(101, 101);
  StoreVisits(150, 150);
  StoreVisits(250, 250);
  // The order does not matter: the range runs from the lowest id, 101, to the highest, 200. Id 150
  // is found although it was not downloaded, while 50 and 250 lie outside.
  for (int id : {130, 101, 200}) AddVisit(id);
  store().Sync();
  EXPECT_EQ(store().FoundIds(), (std::vector<int>{101, 150}));
  EXPECT_EQ(Column("SELECT id FROM stat ORDER BY id"),
            (std::vector<std::string>{"50", "101", "130", "150", "200", "250"}));
}

// Only plain digits pass. An empty page and "-2" are refused just like text, and id 6 shows that
// the rows after a refused one are still stored.
TEST_F(StatVisitDataTest, APageThatIsNotANumberIsRefusedAndTheRestStored) {
  AddVisit(1, "3");
  AddVisit(2, "1); DELETE FROM stat; --");
  AddVisit(3, "4 OR 1=1");
  AddVisit(4, "");
  AddVisit(5, "-2");
  AddVisit(6, "12");
  store().Sync();
  EXPECT_EQ(Column("SELECT CONCAT(id,':',idpage) FROM stat ORDER BY id"),
            (std::vector<std::string>{"1:3", "6:12"}));
}

TEST_F(StatVisitDataTest, SyncrKeepsSearchTimesAboveTheSignedRange) {
  TXnStatRequestDataItem& r = store().StatRequestData().Add();
  r.IdKey = 9;
  r.Dt = "2026-03-02";
  r.Tm = "11:12:13";
  r.Req = "it's";
  r.Cnt = 4;
  // Above 2147483647, the largest signed 32-bit value. The second Syncr must not add the request
  // again.
  r.Stm = 3000000000u;
  store().Syncr();
  store().Syncr();
  EXPECT_EQ(d_.db.Query("SELECT id,dt,tm,req,fcount,stm FROM searchrequest"),
            (std::vector<std::vector<std::string>>{{"9", "2026-03-02", "11:12:13", "it's", "4", "3000000000"}}));
}

TEST_F(StatVisitDataTest, SyncfStoresFormsAndARejectedOneCostsTheOthersNothing) {
  // Id 2 twice: the key refuses the second, the ones after it still go in.
  int n = 0;
  for (int id : {1, 2, 2, 3, 4}) {
    TXnFormRequestDataItem& f = store().FormData().Add();
    f.IdKey = id;
    // Numbers the entries 30 to 34 in order, which shows which of the two with id 2 was kept: 31
    // is stored and 32 refused.
    f.Idf = 30 + n++;
    f.Dt = "2026-03-03";
    f.Tm = "08:00:00";
    f.FormData = "name=\"O'Hara\"\r\n";
  }
  store().Syncf();
  EXPECT_EQ(Column("SELECT CONCAT(id,':',idf) FROM savedforms ORDER BY id"),
            (std::vector<std::string>{"1:30", "2:31", "3:33", "4:34"}));
  EXPECT_EQ(d_.db.Scalar("SELECT forms FROM savedforms WHERE id = 3"), "name=\"O'Hara\"\r\n");
}

TEST_F(StatVisitDataTest, LastIdsAndClear) {
  // An empty table gives 0, which differs from the -1 for a missing connection.
  EXPECT_EQ(store().GetLastStatId(), 0);
  EXPECT_EQ(store().GetLastFormId(), 0);
  EXPECT_EQ(store().GetLastRequestId(), 0);
  StoreVisits(40, 42);
  d_.db.Exec("INSERT INTO savedforms (id,idf,dat,time,forms) VALUES (17,1,'2026-01-01','00:00:00','')");
  d_.db.Exec("INSERT INTO searchrequest (id,dt,tm) VALUES (5,'2026-01-01','00:00:00')");
  EXPECT_EQ(store().GetLastStatId(), 42);
  EXPECT_EQ(store().GetLastFormId(), 17);
  EXPECT_EQ(store().GetLastRequestId(), 5);

  AddVisit(41);
  store().StatRequestData().Add().IdKey = 5;
  store().Sync();
  store().Clear();
  EXPECT_EQ(store().StatData().Count(), 0);
  EXPECT_TRUE(store().FoundIds().empty());
  // Clear empties the visits and the found ids; the search request added above stays in its list.
  EXPECT_EQ(store().StatRequestData().Count(), 1);

  TXnStatVisitData alone;
  EXPECT_EQ(alone.GetLastStatId(), -1);
  alone.StatData().Add().IdKey = 1;
  alone.Sync();  // no runner: nothing to do, nothing thrown
  EXPECT_EQ(alone.LastStatementCount(), 0);
}

TEST_F(StatVisitDataTest, WithoutAConnectionNothingIsStoredAndLastIdsAreMinusOne) {
  TConParams& list = dm_.ConnectParamsMYSQL.ConParameters();
  // Points the store at a database that does not exist. The fixture keeps its own connection, so
  // it can still count the rows.
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItem(i).ParamName() == "database") list.GetItem(i).SetParameter("no_such_database_here");
  EXPECT_EQ(store().GetLastStatId(), -1);
  AddVisit(1);
  store().Sync();
  EXPECT_EQ(d_.Count("stat"), 0);
}

}  // namespace
}  // namespace lumen
