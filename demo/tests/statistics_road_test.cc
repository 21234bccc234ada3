// The road from a visitor to the visit report, as the README walks it, in
// lumdesk as shipped, offscreen, on the demo's editor database publishing to
// the built lumgate: the visits lumgate records reach the editor's database
// only through the synchronizing window's "Statistics" tab ("Stat.");
// "Synchronize All" publishes the site and leaves them on the server, and the
// report says "No Data!" until they are fetched.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"
#include "editor/app/stat_frames.h"
#include "editor/core/module/data_module.h"

namespace lumen {
namespace {

using testing::Join;
using testing::Lines;
using K = TFWebTalking::TStatKind;
using Row = std::vector<std::string>;

class StatisticsRoadTest : public testing::SyncWindowTest {
 protected:
  // The report window when it is the modal window (a message box is not).
  static QWidget* OpenReport() {
    QWidget* w = QApplication::activeModalWidget();
    return w != nullptr && w->objectName() == "FStatReport" ? w : nullptr;
  }
  // Opens the query's report with "Prepare Report": the rows of the
  // "Statistics Report" window (count, page), or nullopt when none opened.
  static std::optional<std::vector<Row>> Report(TXnStatPeriodFrame& frame) {
    std::vector<Row> rows;
    const bool opened = testing::WithOpened<QDialog>(
        &OpenReport, [&] { frame.ReportButton()->click(); },
        [&](QDialog& report) {
          EXPECT_EQ(report.windowTitle(), "Statistics Report");
          auto* list = report.findChild<QTreeWidget*>("LVReport");
          ASSERT_NE(list, nullptr);
          for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back({list->topLevelItem(i)->text(0).toStdString(),
                            list->topLevelItem(i)->text(1).toStdString()});
          report.reject();
        });
    if (!opened) return std::nullopt;
    return rows;
  }

  int StoredVisits() const { return std::stoi(editor_db_.Scalar("select count(*) from stat")); }
};

TEST_F(StatisticsRoadTest, VisitsReachTheReportThroughTheStatisticsTabOnly) {
  UseDemoEditor(host_);
  TLumdesk app;
  LogIn(app);
  TFMain& main = app.FMain();
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    w.SyncAllButton()->click();
    for (int visit = 0; visit < 3; ++visit) {
      const testing::HttpReply page = server_->Get("/page?id=1&lg=en", {"Host: " + host_});
      ASSERT_EQ(page.status, 200) << page.error;
    }
    w.SyncAllButton()->click();
  }));
  ASSERT_EQ(server_db_.Scalar("select count(*) from stat"), "3")
      << "lumgate records the published site's visits";
  EXPECT_EQ(StoredVisits(), 0) << "Synchronize All fetched visits";

  // The Statistics band, the tree's popup: New Request > Visits Statistics;
  // a click on the new query opens its frame.
  QTreeWidget* tree = main.TreeWidget("TVStat");
  testing::ShowControl(main, tree);
  ASSERT_TRUE(testing::ClickInPopup(main, "TVStat", QPoint(5, 5), "ANewStatVisit", [](QMenu& menu) {
    QMenu* sub = nullptr;
    for (QAction* a : menu.actions())
      if (a->text() == "New Request") sub = a->menu();
    ASSERT_NE(sub, nullptr);
    bool listed = false;
    for (QAction* a : sub->actions())
      listed = listed || (a->objectName() == "ANewStatVisit" && a->text() == "Visits Statistics");
    EXPECT_TRUE(listed);
  }));
  const QString name = QString::fromStdString(editor_db_.Scalar(
      "select name from rtree where id = (select max(id) from rtree where type = 'statvisit')"));
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
  QTreeWidgetItem* query = testing::FindItem(*tree, name);
  ASSERT_NE(query, nullptr) << name.toStdString();
  testing::ClickItem(*tree, query);
  auto* frame = dynamic_cast<TXnStatPeriodFrame*>(app.DM().Frames.CurrentFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->ReportButton()->text(), "Prepare Report");

  asked_.clear();
  EXPECT_EQ(Report(*frame), std::nullopt);
  EXPECT_EQ(asked_, Lines{"Information!: No Data!"});

  // Tools > Synchronizing, tab "Statistics": "Refr." reads the server's
  // counter, "Stat." fetches the visits.
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Statistics"});
    TFWebTalking::StatGroup& visits = w.Stat(K::kVisits);
    ASSERT_EQ(visits.refresh->text(), "Refr.");
    ASSERT_EQ(visits.get->text(), "Stat.");
    visits.refresh->click();
    EXPECT_EQ(visits.count->text(), "3");
    EXPECT_EQ(StoredVisits(), 0);
    visits.get->click();
    EXPECT_EQ(StoredVisits(), 3);
  }));

  asked_.clear();
  EXPECT_EQ(Report(*frame), (std::vector<Row>{{"3", "Home"}}));
  EXPECT_EQ(asked_, Lines{}) << Join(asked_);
}

}  // namespace
}  // namespace lumen
