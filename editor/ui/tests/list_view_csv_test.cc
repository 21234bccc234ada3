/*
 * Exports a two-column list and compares the result with exact bytes or lines. The fixture joins
 * the list, the column formats and a fixed German locale to the exporter, so the machine's own
 * locale does not matter. Saved runs the whole way, from building the lines through the file name
 * callback to reading the file back.
 */
#include "editor/ui/list_view_csv.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QTreeWidget>

#include "testing/offscreen_app.h"

namespace lumen {
namespace {

class ListViewCsvTest : public ::testing::Test {
 protected:
  ListViewCsvTest() {
    list_.setColumnCount(2);
    list_.setHeaderLabels({"#", "Pages"});
    for (TXnColumnFormat f : {xncfNum, xncfText}) formats_.ColsFormats().Add().ColumnFormat = f;
    csv_.SetListView(&list_);
    csv_.SetXnColExpFormat(&formats_);
    csv_.SetLocale(QLocale(QLocale::German, QLocale::Germany));
  }
  void AddRow(const QStringList& cells) { list_.addTopLevelItem(new QTreeWidgetItem(cells)); }
  // The bytes a save writes.
  QByteArray Saved() {
    QTemporaryDir dir;
    const QString path = dir.filePath("report");
    QString proposed;
    // The callback refers to locals of this call, so a later save must set its own first.
    csv_.SetAskFileName([&](const QString& p) {
      proposed = p;
      return path;
    });
    csv_.Activate(true);
    EXPECT_EQ(proposed, "export");
    // The chosen name "report" has no extension; the save is expected to add it.
    QFile f(path + ".csv");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }

  // The application comes before any widget.
  const bool app_ = (testing::OffscreenApp(), true);
  QTreeWidget list_;
  TXnColExpFormat formats_;
  TXnListViewToCSV csv_;
};

TEST_F(ListViewCsvTest, CountAndTextColumnsExportExactBytes) {
  AddRow({"12", "Home"});
  AddRow({"3", "Say \"hi\""});
  AddRow({"n/a", ""});
  // Inner quotes are doubled, "n/a" in the number column becomes 0, and the last line ends in CR
  // LF too.
  EXPECT_EQ(Saved(), QByteArray("\"#\";\"Pages\"\r\n12;\"Home\"\r\n3;\"Say \"\"hi\"\"\"\r\n0;\"\"\r\n"));
}

TEST_F(ListViewCsvTest, EmptyListGivesTheHeaderAloneAndNoHeaderWhenOff) {
  EXPECT_EQ(Saved(), QByteArray("\"#\";\"Pages\"\r\n"));
  AddRow({"1", "a"});
  csv_.SetUseHeader(false);
  csv_.SetDelimiter(',');
  // The header of the first save is gone: lines are rebuilt, not appended.
  EXPECT_EQ(Saved(), QByteArray("1,\"a\"\r\n"));
}

TEST_F(ListViewCsvTest, DatesAndTimesInTheLocaleFormatsElseQuotedText) {
  formats_.ColsFormats().GetItem(0).ColumnFormat = xncfDate;
  formats_.ColsFormats().GetItem(1).ColumnFormat = xncfTime;
  // The ISO date must come out as 01.03.26, just like the next row's, which is in the German form
  // already; "later" is no time and stays quoted text.
  AddRow({"2026-03-01", "10:00:00"});
  AddRow({"01.03.26", "later"});
  csv_.Activate(false);
  const QLocale de(QLocale::German, QLocale::Germany);
  const QString time = de.toString(QTime(10, 0, 0), QLocale::LongFormat);
  ASSERT_EQ(csv_.Lines().size(), 3);
  EXPECT_EQ(csv_.Lines()[1], "01.03.26;" + time);
  EXPECT_EQ(csv_.Lines()[2], "01.03.26;\"later\"");
}

TEST_F(ListViewCsvTest, CancelWritesNothingAndAnUnwritableFileIsAnError) {
  AddRow({"1", "a"});
  csv_.SetAskFileName([](const QString&) { return QString(); });
  csv_.Activate(false);
  EXPECT_FALSE(csv_.SaveToFile());
  // A failed write must throw, since false already means cancelled.
  csv_.SetAskFileName([](const QString&) { return QString("/nonexistent-dir/x.csv"); });
  EXPECT_THROW(csv_.SaveToFile(), std::runtime_error);
}

}  // namespace
}  // namespace lumen
