/*
 * Checks ShowVisitReport and ShowStatRequestReport against rows inserted into a test database. For
 * a period with records they are expected to call the report callback and return true; for one
 * without, to call the no-data callback once and return false. Assertions on a report sit inside
 * its callback, so a flag or the collected rows show outside whether it ran. The constructor
 * prepares visits and a query for March 2026, which the tests narrow or move.
 */
#include "editor/app/stat_report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "editor/app/testing/screenshot.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/qt_text.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

class StatReportTest : public ::testing::Test {
 protected:
  StatReportTest() {
    testing::OffscreenApp();
    const int site = d_.AddSite();
    const int root = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
    home_ = d_.AddRow("item", root, "Home", "htmlpage", 1, 1);
    long_ = d_.AddRow("item", root, "A page whose name is rather long", "htmlpage", 1, 2);
    Visits(home_, "2026-03-02", 12, "search");
    Visits(long_, "2026-03-10", 5, "mail");
    Visits(999, "2026-03-11", 2, "search");  // a page deleted since
    Visits(home_, "2026-04-01", 7, "late");  // outside the period
    query_.period.date_start = {2026, 3, 1};
    query_.period.date_end = {2026, 3, 31};
    // Both end days count, so the range is March 1 to 31: 19 visits lie within it, and the 7 on
    // April 1 fall on the first day after it.
    query_.period.date_start_inc = query_.period.date_end_inc = true;
  }
  // Inserts n rows that differ only in id. next_id_ runs on across calls to keep the ids unique:
  // the first call in the constructor takes 1 to 12, the second 13 to 17.
  void Visits(int page, const std::string& day, int n, const std::string& from) {
    for (int i = 0; i < n; ++i)
      d_.db.Exec("INSERT INTO stat (id,idpage,datef,timef,fromf) VALUES (" + std::to_string(next_id_++) + "," +
                 std::to_string(page) + ",'" + day + "','10:00:00','" + from + "')");
  }
  std::vector<std::vector<std::string>> ListRows(const TFStatReport& r) const {
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < r.LVReport()->topLevelItemCount(); ++i)
      out.push_back({FromQString(r.LVReport()->topLevelItem(i)->text(0)),
                     FromQString(r.LVReport()->topLevelItem(i)->text(1))});
    return out;
  }

  testing::DmDatabase d_;
  TXnStatVisitQuery query_;
  int home_ = 0, long_ = 0, next_id_ = 1;
};

// With no group column or page filter set by the test, visits are counted per page and listed with
// the largest count first. The 2 visits to 999 still count, under an empty name, because no page
// row was added for that id.
TEST_F(StatReportTest, VisitsGroupedByPageWithNamesChartsAndCsv) {
  int no_data = 0;
  bool shown = false;
  ASSERT_TRUE(ShowVisitReport(d_.run, d_.run_alt, query_, "Pages", nullptr, [&] { ++no_data; },
                              [&](TFStatReport& r) {
                                shown = true;
                                EXPECT_EQ(r.windowTitle(), "Statistics Report");
                                EXPECT_EQ(r.LVReport()->headerItem()->text(1), "Pages");
                                EXPECT_EQ(ListRows(r), (std::vector<std::vector<std::string>>{
                                                           {"12", "Home"},
                                                           {"5", "A page whose name is rather long"},
                                                           {"2", ""}}));
                                ASSERT_EQ(r.Series().size(), 3u);
                                EXPECT_EQ(r.Series()[0].value, 12);
                                // The chart label is cut where the list keeps the whole name: 32
                                // characters become the first 25 plus three dots.
                                EXPECT_EQ(r.Series()[1].label, "A page whose name is rath...");
                                EXPECT_EQ(r.Series()[2].label, "");

                                QTemporaryDir dir;
                                const QString path = dir.filePath("visits.csv");
                                // A fixed locale keeps the export independent of the machine's
                                // settings. With this one, semicolons separate the cells; counts
                                // are bare and texts quoted.
                                r.XnListViewToCSV().SetLocale(QLocale(QLocale::German, QLocale::Germany));
                                // Answers the file name question in code, so no dialog waits for
                                // input.
                                r.XnListViewToCSV().SetAskFileName([&](const QString&) { return path; });
                                r.XnListViewToCSV().Activate(true);
                                QFile f(path);
                                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                                EXPECT_EQ(f.readAll(), QByteArray("\"#\";\"Pages\"\r\n12;\"Home\"\r\n5;\"A page whose "
                                                                  "name is rather long\"\r\n2;\"\"\r\n"));

                                r.resize(700, 500);
                                const char* shots[] = {"stat_report_list.png", "stat_report_bar.png",
                                                       "stat_report_pie.png"};
                                for (int tab = 0; tab < 3; ++tab) {
                                  r.Pages()->setCurrentIndex(tab);
                                  r.show();
                                  // Lets pending layout and paint events run before the picture is
                                  // taken.
                                  QApplication::processEvents();
                                  testing::Screenshot(r, shots[tab]);
                                }
                              }));
  EXPECT_TRUE(shown);
  EXPECT_EQ(no_data, 0);
}

TEST_F(StatReportTest, GroupedByAFieldAndRestrictedToPages) {
  query_.group_column = "fromf";
  // The 12 visits to Home and the 2 to 999 share the value "search" and make 14; the "mail" visits
  // belong to a page left out, and the "late" ones to April.
  query_.pages = {home_, 999};
  std::vector<std::vector<std::string>> rows;
  ShowVisitReport(d_.run, d_.run_alt, query_, "FROM", nullptr, [] {}, [&](TFStatReport& r) { rows = ListRows(r); });
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"14", "search"}}));
}

TEST_F(StatReportTest, NothingMatchingSaysNoDataAndOpensNoReport) {
  // A single day, since both ends are equal and inclusive; no visit is dated then.
  query_.period.date_start = query_.period.date_end = {2025, 1, 1};
  int no_data = 0;
  bool shown = false;
  EXPECT_FALSE(ShowVisitReport(d_.run, d_.run_alt, query_, "Pages", nullptr, [&] { ++no_data; },
                               [&](TFStatReport&) { shown = true; }));
  EXPECT_EQ(no_data, 1);
  EXPECT_FALSE(shown);
}

// 3000000000 is above 2147483647, the largest signed 32-bit value, and has to appear unchanged.
// The escaped quotes in the statement must come out as plain ones, the row with fcount 0 is still
// listed, and the request of April 1 is outside the period.
TEST_F(StatReportTest, SearchRequestsOfThePeriodInDatabaseOrder) {
  d_.db.Exec("INSERT INTO searchrequest (id,dt,tm,req,fcount,stm) VALUES (1,'2026-03-02','09:30:00','lamps',4,"
             "3000000000),(2,'2026-03-03','10:00:00','say \\\"hi\\\"',0,12),(3,'2026-04-01','10:00:00','late',1,1)");
  std::vector<QStringList> rows;
  ASSERT_TRUE(ShowStatRequestReport(d_.run, query_.period, nullptr, [] {}, [&](TFStatRequestReport& r) {
    EXPECT_EQ(r.windowTitle(), "Search Request Statistics Report");
    EXPECT_EQ(r.LVReport()->headerItem()->text(4), "Search Time (ms)");
    for (int i = 0; i < r.LVReport()->topLevelItemCount(); ++i) {
      QStringList cells;
      for (int c = 0; c < 5; ++c) cells << r.LVReport()->topLevelItem(i)->text(c);
      rows.push_back(cells);
    }
  }));
  EXPECT_EQ(rows, (std::vector<QStringList>{{"2026-03-02", "09:30:00", "lamps", "4", "3000000000"},
                                           {"2026-03-03", "10:00:00", "say \"hi\"", "0", "12"}}));
  TXnStatPeriod empty = query_.period;
  empty.date_start = empty.date_end = {2025, 1, 1};
  int no_data = 0;
  EXPECT_FALSE(ShowStatRequestReport(d_.run, empty, nullptr, [&] { ++no_data; }, [](TFStatRequestReport&) {}));
  EXPECT_EQ(no_data, 1);
}

}  // namespace
}  // namespace lumen
