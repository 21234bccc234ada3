// "/stat", "/users" and "/traf" of a web module against a real MariaDB:
// the record grammar, the package bounds and the deletions.
#include <gtest/gtest.h>

#include "publishing_fixture.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

// Fixture for comparing whole replies as text. A record ends with Y and X separates its fields.
// Texts and dates travel as hex, whose digits contain neither letter, so an X or Y inside the
// stored data cannot break a record apart.
class StatDownloadTest : public PublishingDbTest {
 protected:
  // Inserts `count` rows built by `row(id)` into `table` in one statement.
  void Fill(const std::string& table, const std::string& columns, int count,
            const std::function<std::string(int)>& row) {
    // `row` returns the inside of one pair of parentheses. With count 2 and a row giving id * 3
    // the list becomes "(3),(6)". A count of 0 would leave "values" with nothing behind it, which
    // is no valid statement, so callers pass at least 1.
    std::string values;
    for (int id = 1; id <= count; ++id) values += (id > 1 ? ",(" : "(") + row(id) + ")";
    db_.Exec("insert into " + table + " (" + columns + ") values " + values);
  }
  // Ids of the records of a reply (their first fields), as "first..last/count".
  static std::string IdRange(const std::string& reply) {
    // Each Y closes a record, and the text from the record's start to its first X is the id:
    // "101X..Y102X..Y" gives "101..102/2". The count exposes gaps that the two ends alone would
    // hide. A tail without Y is not counted.
    std::vector<std::string> ids;
    size_t from = 0;
    while (from < reply.size()) {
      size_t end = reply.find('Y', from);
      if (end == std::string::npos) break;
      ids.push_back(reply.substr(from, reply.find('X', from) - from));
      from = end + 1;
    }
    if (ids.empty()) return "none";
    return ids.front() + ".." + ids.back() + "/" + std::to_string(ids.size());
  }
  // An empty start leaves the parameter out of the request altogether, so Stat("tbs", "") tests a
  // missing start and not an empty one.
  std::string Stat(const std::string& mode, const std::string& start = "") {
    return PostA("/stat", "mode=" + mode + (start.empty() ? "" : "&start=" + start));
  }
};

TEST_F(StatDownloadTest, NewestRowsInTheirGrammar) {
  // An empty table answers with empty text, which differs from the "Not Available!" expected
  // further down once the table is gone.
  for (const char* mode : {"cv", "cr", "cf"}) EXPECT_EQ(Stat(mode), "") << mode << " on an empty table";

  // The row with the higher id carries the older date. The reply below shows row 12, so newest
  // means greatest id, not latest date.
  db_.Exec("insert into stat_a (id,idpage,datef,timef,lang) values (7,1,'2024-02-29','09:05:03','en'),"
           "(12,1,'1989-12-31','23:59:59','de')");
  db_.Exec("insert into searchrequest_a (id,dt,tm,req,fcount,stm) values (3,'2023-01-02','00:00:01','x',1,2)");
  db_.Exec("insert into savedforms_a (id,idf,dat,time,forms) values (4,9,'2000-02-29','12:30:00','f')");
  EXPECT_EQ(Stat("cv"), "12X" + Hex("1989-12-31") + "X" + Hex("23:59:59") + "Y");
  // In cr and cf an X also follows the last field, giving "XY" at the end, while cv ends its
  // record directly with Y. A client parsing these replies depends on that difference.
  EXPECT_EQ(Stat("cr"), "3X" + Hex("2023-01-02") + "X" + Hex("00:00:01") + "XY");
  EXPECT_EQ(Stat("cf"), "4X" + Hex("2000-02-29") + "X" + Hex("12:30:00") + "XY");

  // The server still answers here, but the table behind the query is missing. Reading and dv0
  // report that with the same text; a mode that is not known gives an empty reply instead.
  db_.Exec("drop table stat_a");
  EXPECT_EQ(Stat("cv"), "Not Available!");
  EXPECT_EQ(Stat("dv0"), "Not Available!");
  EXPECT_EQ(Stat("nothing"), "");
}

TEST_F(StatDownloadTest, PackagesIncludeBothEnds) {
  // Row 250 is checked field by field below. Its URL holds both X and Y, its agent ends in a byte
  // above 127 and its remotehostf is NULL, so separators, raw bytes and missing values all pass
  // through the encoding. The page id is id * 10, which keeps it apart from the id.
  Fill("stat_a", "id,idpage,datef,timef,fromf,refererf,useragentf,remotehostf,remoteaddressf,derivedfromf,lang",
       250, [](int id) {
         return std::to_string(id) + "," + std::to_string(id * 10) +
                ",'2024-03-01','08:00:00','from','http://r/?a=X&b=Y','Agent \xE9',NULL,'10.0.0.1','d','en'";
       });
  Fill("searchrequest_a", "id,dt,tm,req,fcount,stm", 250,
       [](int id) { return std::to_string(id) + ",'2024-03-02','10:11:12','find Y'," + std::to_string(id) + ",77"; });
  Fill("savedforms_a", "id,idf,dat,time,forms", 215,
       [](int id) { return std::to_string(id) + ",5,'2024-03-03','13:14:15','a=1'"; });

  // A package runs from start to start + 100 with both ends included, hence 101 records for
  // 101..201. A client that goes on from 201 gets record 201 a second time.
  EXPECT_EQ(IdRange(Stat("tbs", "101")), "101..201/101");
  EXPECT_EQ(IdRange(Stat("tbs", "201")), "201..250/50");
  EXPECT_EQ(IdRange(Stat("tbs", "251")), "none");
  // Start 0 covers ids 0 to 100, and as the ids begin at 1 that makes 100 records instead of 101.
  EXPECT_EQ(IdRange(Stat("tbs", "")), "1..100/100") << "a missing start is 0";
  EXPECT_EQ(IdRange(Stat("tbs", "x")), "1..100/100") << "a start that is no number is 0";
  EXPECT_EQ(IdRange(Stat("tbr", "100")), "100..200/101");
  // Saved forms come in smaller packages, start to start + 10. With 215 rows the reply stops at
  // 211, which shows that the bound ended it and not the end of the table.
  EXPECT_EQ(IdRange(Stat("tbf", "201")), "201..211/11");

  // The record id goes out as plain digits but idpage as hex. The NULL host becomes an empty
  // field, seen as "XX" between the agent and the address.
  EXPECT_EQ(Stat("tbs", "250"), "250X" + Hex("2500") + "X" + Hex("2024-03-01") + "X" + Hex("08:00:00") + "X" +
                                    Hex("from") + "X" + Hex("http://r/?a=X&b=Y") + "X" + Hex("Agent \xE9") + "XX" +
                                    Hex("10.0.0.1") + "X" + Hex("d") + "X" + Hex("en") + "XY");
  // fcount and stm are plain numbers here: 250 from the row's own id and the fixed 77.
  EXPECT_EQ(Stat("tbr", "250"), "250X" + Hex("2024-03-02") + "X" + Hex("10:11:12") + "X" + Hex("find Y") +
                                    "X250X77XY");
  EXPECT_EQ(Stat("tbf", "215"), "215X5X" + Hex("2024-03-03") + "X" + Hex("13:14:15") + "X" + Hex("a=1") + "XY");
}

TEST_F(StatDownloadTest, RepliesCountAsOutgoingTraffic) {
  db_.Exec("insert into stat_a (id,datef,timef) values (1,'2024-01-01','00:00:00')");
  int64_t sent = 0;
  // cf and tbf read an empty table and "nothing" is no known mode, so the sum also covers replies
  // that may add no bytes. The stored total has to match the reply texts exactly.
  for (const char* mode : {"cv", "tbs", "cf", "tbf", "nothing"}) sent += static_cast<int64_t>(Stat(mode, "0").size());
  // Without this check the comparison below would also hold for 0 and 0, that is, if no reply had
  // carried any data.
  EXPECT_GT(sent, 0);
  EXPECT_EQ(Traffic("trafficout_a"), sent);
}

TEST_F(StatDownloadTest, DeletionsKeepTheNewestRow) {
  EXPECT_EQ(Stat("dv0"), "Delete OK") << "nothing to keep, nothing to delete";
  // The ids are 3, 6, up to 90, so the greatest id differs from the row count of 30. A deletion
  // that took the count for the newest id would leave the wrong rows.
  Fill("stat_a", "id", 30, [](int id) { return std::to_string(id * 3); });
  Fill("searchrequest_a", "id", 5, [](int id) { return std::to_string(id); });
  Fill("savedforms_a", "id,forms", 5, [](int id) { return std::to_string(id) + ",''"; });
  EXPECT_EQ(Stat("dv0"), "Delete OK");
  EXPECT_EQ(Stat("dr"), "Delete OK");
  EXPECT_EQ(Stat("df"), "Delete OK");
  EXPECT_EQ(Rows("select id from stat_a"), (std::vector<std::vector<std::string>>{{"90"}}));
  EXPECT_EQ(db_.Scalar("select group_concat(id) from searchrequest_a"), "5");
  EXPECT_EQ(db_.Scalar("select group_concat(id) from savedforms_a"), "5");
}

TEST_F(StatDownloadTest, DatedDeletionsUseTheServerClockWithoutTheOffset) {
  // The offset moves the stored time stamps a day back; the limits stay on
  // the clock's own day, 2024-03-15.
  cwd_.WriteIni(GateIniParams(db_) + "gmt=-12\r\n[segment]\r\na.example=_a\r\n[sitepass]\r\na.example=open sesame\r\n");
  // The dates sit on both sides of each limit: the turn of the year, the end of a leap February,
  // yesterday and today, plus one day in the future.
  db_.Exec("insert into stat_a (id,datef) values (1,'2023-12-31'),(2,'2024-01-01'),(3,'2024-02-28'),"
           "(4,'2024-02-29'),(5,'2024-03-01'),(6,'2024-03-14'),(7,'2024-03-15'),(8,'2024-03-16')");
  // The clock is set in a callback on the module serving the request, so each call gets it anew.
  // It reads 05:00, and twelve hours back falls on 14 March: with the offset applied, dv1 would
  // keep row 6 as well.
  auto run = [this](const char* mode) {
    return Request("POST", "/stat", std::string("mode=") + mode + "&ps=" + Ps(kPasswordA), "a.example",
                   [](TWebContext& m) { m.SetClock([] { return CivilDateTime{2024, 3, 15, 5, 0, 0, 0}; }); });
  };
  // Without its own "order by", group_concat promises no order, and the comparison with a fixed
  // text could fail by chance.
  auto left = [this] { return db_.Scalar("select group_concat(id order by id) from stat_a"); };
  // The limits go from wide to narrow: dv3 removes what lies before 1 January, dv2 before 1 March,
  // dv1 before 15 March. Run first, dv1 would leave the other two nothing to delete. Row 8, dated
  // tomorrow, survives all three.
  EXPECT_EQ(run("dv3"), "Delete OK");
  EXPECT_EQ(left(), "2,3,4,5,6,7,8");
  EXPECT_EQ(run("dv2"), "Delete OK");
  EXPECT_EQ(left(), "5,6,7,8");
  EXPECT_EQ(run("dv1"), "Delete OK");
  EXPECT_EQ(left(), "7,8");
}

TEST_F(StatDownloadTest, Visitors) {
  EXPECT_EQ(PostA("/users", "mode=count"), "0");
  // Row 5 alone has no middle name, and v is id % 7, so its record ends in 5. The X in the last
  // name and the line break with Y in data test the encoding again.
  Fill("users_a", "id,status,login,firstname,middlename,lastname,email,data,v", 250, [](int id) {
    return std::to_string(id) + ",'ok','user" + std::to_string(id) + "','Ann'," + (id == 5 ? "NULL" : "'M'") +
           ",'Lee X','a@b.c','k=v\r\nY'," + std::to_string(id % 7);
  });
  EXPECT_EQ(PostA("/users", "mode=count"), "250");
  EXPECT_EQ(IdRange(PostA("/users", "mode=new&start=101")), "101..201/101");
  // The record is kept without its end because the two modes close it differently: new with Y, sel
  // with X.
  const std::string five = "5X" + Hex("ok") + "X" + Hex("user5") + "X" + Hex("Ann") + "XX" + Hex("Lee X") + "X" +
                           Hex("a@b.c") + "X" + Hex("k=v\r\nY") + "X5";
  // The reply goes on with the following records, so its beginning alone is compared.
  EXPECT_EQ(PostA("/users", "mode=new&start=5").substr(0, five.size() + 1), five + "Y");
  EXPECT_EQ(PostA("/users", "mode=sel&id=5"), five + "X") << "one record, every field followed by X";
  EXPECT_EQ(PostA("/users", "mode=sel&id=999"), "");
  // An id that is no number finds nothing. Pasted into a condition, this text would match every
  // account.
  EXPECT_EQ(PostA("/users", "mode=sel&id=" + Enc("5 or 1=1")), "");
  EXPECT_EQ(PostA("/users", "mode=new&start=251"), "");

  // Any method.
  EXPECT_EQ(Request("GET", "/users", "mode=count&ps=" + Ps(kPasswordA)), "250");
}

TEST_F(StatDownloadTest, VisitorGroupsAreReplaced) {
  db_.Exec("insert into usergroups_a (idf,groupid) values (1,1),(2,1)");
  // del empties the whole table, not one visitor's groups. A client replacing the groups therefore
  // sends del first and then one ins for each pair.
  EXPECT_EQ(PostA("/users", "mode=del"), "OK");
  EXPECT_EQ(PostA("/users", "mode=ins&t=usergroups&idf=5&id=2"), "OK");
  EXPECT_EQ(PostA("/users", "mode=ins&t=usergroups&idf=5&id=3"), "OK");
  EXPECT_EQ(PostA("/users", "mode=ins&t=usergroups&idf=5&id=3"), "Not OK") << "the row was not added";
  // Pasted into the statement, this value would open a second row. The final query shows that no
  // row for 6 arrived.
  EXPECT_EQ(PostA("/users", "mode=ins&t=usergroups&idf=" + Enc("5),(6") + "&id=3"), "Not OK");
  EXPECT_EQ(PostA("/users", "mode=ins&t=users&idf=5&id=4"), "");
  EXPECT_EQ(Rows("select idf,groupid from usergroups_a order by idf,groupid"),
            (std::vector<std::vector<std::string>>{{"5", "2"}, {"5", "3"}}));
}

TEST_F(StatDownloadTest, DatabaseDown) {
  // The ini is written again with a port that was picked as free, so the connection fails while
  // the site and its password stay valid.
  cwd_.WriteIni(GateIniParams(db_, testing::FreeLoopbackPort()) +
                "[segment]\r\na.example=_a\r\n[sitepass]\r\na.example=open sesame\r\n");
  EXPECT_EQ(Stat("cv"), "Not Available!");
  EXPECT_EQ(Stat("dv0"), "Not Available!");
  // Dated deletions report a failure with another text than dv0 does.
  EXPECT_EQ(Stat("dv1"), "Error Delete Statistics");
  EXPECT_EQ(Stat("tbs", "0"), "");
  // Each entry is put behind "mode=", which is why the last one can bring its own parameters.
  for (const char* mode : {"count", "new", "del", "ins&t=usergroups&idf=1&id=2"}) {
    EXPECT_EQ(PostA("/users", std::string("mode=") + mode), "") << mode;
  }
  EXPECT_EQ(PostA("/traf", "mode=1&y=2024&m=2"), "") << "no month length without the database";
  EXPECT_EQ(PostA("/del", "mode=all&t=links"), "Delete Error");
  EXPECT_EQ(PostA("/setindex", "t=favicon&id=3"), "Index Not Set");
  EXPECT_EQ(PostA("/sel", "id=links"), "");
}

TEST_F(StatDownloadTest, TrafficByYearMonthAndDay) {
  // Two hours of 4000000000 bytes and one of 5 give 8000000005 for 10 April, more than 32 bits
  // hold. The rows on 2023-12-31 and 2025-01-01 lie just outside the year and must not be counted.
  db_.Exec("insert into trafficin_a (date,time,traffic) values ('2024-04-10',3,5),('2024-04-10',23,4000000000),"
           "('2024-04-10',22,4000000000),('2024-05-02',0,9),('2024-02-29',12,11),('2023-12-31',23,1),"
           "('2025-01-01',0,2)");
  db_.Exec("insert into trafficout_a (date,time,traffic) values ('2024-04-10',3,7),('2024-04-30',1,1)");
  auto traf = [this](const std::string& fields) { return PostA("/traf", fields); };

  std::string year;
  // Incoming and outgoing bytes by month, January first. April's 8 outgoing bytes are 7 on the
  // 10th and 1 on the 30th.
  const std::pair<const char*, const char*> months[] = {{"0", "0"}, {"11", "0"},         {"0", "0"}, {"8000000005", "8"},
                                                        {"9", "0"}, {"0", "0"},          {"0", "0"}, {"0", "0"},
                                                        {"0", "0"}, {"0", "0"},          {"0", "0"}, {"0", "0"}};
  for (int m = 1; m <= 12; ++m) {
    // A record is year, incoming, outgoing and period number. A month without traffic still gets
    // its record, with zeros.
    year += "2024X" + std::string(months[m - 1].first) + "X" + months[m - 1].second + "X" + std::to_string(m) + "Y";
  }
  EXPECT_EQ(traf("mode=0&y=2024"), year) << "64-bit sums; May counts no outgoing bytes";

  std::string day;
  for (int h = 0; h < 24; ++h) {
    const char* in = h == 3 ? "5" : h >= 22 ? "4000000000" : "0";
    day += "2024X" + std::string(in) + "X" + (h == 3 ? "7" : "0") + "X" + std::to_string(h) + "Y";
  }
  EXPECT_EQ(traf("mode=2&y=2024&m=4&d=10"), day);

  // 2100 divides by 100 but not by 400, so its February has 28 days although the year divides by
  // 4.
  struct Month {
    int y, m;
    int days;
  } lengths[] = {{2024, 2, 29}, {2023, 2, 28}, {2024, 4, 30}, {2024, 1, 31}, {2024, 12, 31}, {2100, 2, 28}};
  for (const Month& l : lengths) {
    const std::string reply = traf("mode=1&y=" + std::to_string(l.y) + "&m=" + std::to_string(l.m));
    // The first field of these records is the year, so IdRange shows it twice and the part behind
    // the slash is the number of days, such as "2024..2024/29".
    EXPECT_EQ(IdRange(reply), std::to_string(l.y) + ".." + std::to_string(l.y) + "/" + std::to_string(l.days))
        << l.y << "-" << l.m;
    EXPECT_NE(reply.find("X" + std::to_string(l.days) + "Y"), std::string::npos);
  }
  const std::string april = traf("mode=1&y=2024&m=4");
  EXPECT_NE(april.find("2024X8000000005X7X10Y"), std::string::npos) << april;
  EXPECT_NE(april.find("2024X0X1X30Y"), std::string::npos);
  EXPECT_NE(traf("mode=1&y=2024&m=2").find("2024X11X0X29Y"), std::string::npos);

  // In turn: a mode that does not exist, a year with text behind it, month 13, a day view without
  // its day and a year view without its year.
  for (const char* bad : {"mode=3&y=2024", "mode=0&y=" "2024%20or%201", "mode=1&y=2024&m=13", "mode=2&y=2024&m=4",
                          "mode=0"}) {
    EXPECT_EQ(traf(bad), "") << bad;
  }
}

}  // namespace
}  // namespace lumen
