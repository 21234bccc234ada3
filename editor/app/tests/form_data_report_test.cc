/*
 * Checks the text report built from stored web form submissions, first as memo lines from one HTML
 * table, then end to end. The second test fills a database, runs the report over a date range, and
 * inspects the lines, the text widget and the saved file inside the callback that receives the
 * report. Counters and flags captured by reference show afterwards which callback ran.
 */
#include "editor/app/form_data_report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "editor/app/testing/screenshot.h"
#include "editor/core/stats/form_data_report.h"
#include "editor/core/stats/stat_where.h"
#include "editor/testing/dm_fixture.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// Mixed tag case and a class attribute must not stop a row from being read. The th row yields no
// memo line, and the double quotes let the table sit unescaped in the SQL literal below.
const char* kTable =
    "<table><tr><th>Field</th><th>Value</th></tr><TR><td>name</td><td>Ann</td></TR>"
    "<tr><td class=\"k\">mail</td><td>ann@example.test</td></tr></table>";

TEST(FormDataReportTest, MemoLayout) {
  EXPECT_EQ(FormDataMemo("Contact", "2007-01-05", kTable, "10:30:00"),
            (std::vector<std::string>{"==================", "Html Form: Contact", "Date: 2007-01-05 time: 10:30:00",
                                      "name: \"Ann\"", "mail: \"ann@example.test\"", ""}));
  // The error marker after the table adds a line ahead of the date. With no td cells there are no
  // field lines, yet the closing empty line stays.
  EXPECT_EQ(FormDataMemo("", "2007-01-05", "<table><tr><th>x</th></tr></table>[Sendmail Error: 550]", "10:30:00"),
            (std::vector<std::string>{"==================", "Html Form: ",
                                      "This Message is not Posted: Sendmail Error!", "Date: 2007-01-05 time: 10:30:00",
                                      ""}));
}

TEST(FormDataReportTest, ReportOverStoredSubmissionsSavedAsText) {
  // Qt needs an application object before any widget is created.
  testing::OffscreenApp();
  testing::DmDatabase d;
  const int site = d.AddSite();
  const int contact = d.AddRow("item", d.AddRoot(site, "FORMACTION", "formaction"), "Contact", "formaction", 1, 1);
  auto submit = [&](int id, int form, const std::string& day) {
    d.db.Exec("INSERT INTO savedforms (id,idf,dat,time,forms) VALUES (" + std::to_string(id) + "," +
              std::to_string(form) + ",'" + day + "','10:30:00','" + kTable + "')");
  };
  submit(2, contact, "2007-01-05");
  submit(1, 777, "2007-01-06");  // its form action was deleted since
  // One day past the inclusive end of January, so it must be absent from the report.
  submit(3, contact, "2007-02-01");
  TXnStatPeriod january;
  january.date_start = {2007, 1, 1};
  january.date_end = {2007, 1, 31};
  january.date_start_inc = january.date_end_inc = true;

  int no_data = 0;
  bool shown = false;
  ShowFormDataReport(d.run, d.run_alt, StatFormDataWhere(january, {}), nullptr, [&] { ++no_data; },
                     [&](TFHtmlFormDataReport& r) {
                       shown = true;
                       // Id 1 was inserted second but is listed first, so output does not follow
                       // insertion order. Form 777 has no item row, which leaves its name blank.
                       const std::vector<std::string> want = {
                           "==================", "Html Form: ", "Date: 2007-01-06 time: 10:30:00", "name: \"Ann\"",
                           "mail: \"ann@example.test\"", "", "==================", "Html Form: Contact",
                           "Date: 2007-01-05 time: 10:30:00", "name: \"Ann\"", "mail: \"ann@example.test\"", ""};
                       EXPECT_EQ(r.Lines(), want);
                       EXPECT_TRUE(r.Result()->toPlainText().startsWith("==================\nHtml Form: \n"));
                       QTemporaryDir dir;
                       // The name has no extension; saving appends .txt.
                       r.SetAskFileName([&](const QString&) { return dir.filePath("forms"); });
                       ASSERT_TRUE(r.SaveToFile());
                       QFile f(dir.filePath("forms.txt"));
                       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                       // The file uses CRLF where the widget text has plain LF.
                       EXPECT_TRUE(f.readAll().startsWith("==================\r\nHtml Form: \r\nDate: 2007-01-06"));
                       r.show();
                       QApplication::processEvents();
                       testing::Screenshot(r, "form_data_report.png");
                     });
  // Without this, the expectations inside the callback would pass unnoticed if it never ran.
  EXPECT_TRUE(shown);
  EXPECT_EQ(no_data, 0);

  // Copying keeps both inclusive flags, so equal dates span one day, which holds no submissions.
  TXnStatPeriod march = january;
  march.date_start = march.date_end = {2007, 3, 1};
  EXPECT_FALSE(ShowFormDataReport(d.run, d.run_alt, StatFormDataWhere(march, {contact}), nullptr, [&] { ++no_data; },
                                  [](TFHtmlFormDataReport&) {}));
  EXPECT_EQ(no_data, 1);
}

}  // namespace
}  // namespace lumen
