// The statistics reports while one statement of their reading is lost. A
// report is what the editor's database holds: shown whole, or not shown
// with an "Error" that names the failure; never "No Data!" over records
// that exist, nor a part of them (which "Export" and "Save To File" would
// write as if it were the whole).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/form_data_report.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/stat_frames.h"
#include "editor/app/stat_report.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/tests/cut_lumdesk_fixture.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "foundation/field_language.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

class StatReportReadFailureTest;

// What a report window shows, as text.
std::string ShownTree(QWidget& report) {
  auto* list = report.findChild<QTreeWidget*>("LVReport");
  if (list == nullptr) return "no list";
  std::string out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    for (int c = 0; c < list->columnCount(); ++c) out += list->topLevelItem(i)->text(c).toStdString() + "|";
    out += "\n";
  }
  return out;
}

// One report: how its query is made (the command of the statistics tree),
// and what its window shows once it opens on the Report button ("" when
// none opened).
struct ReportRow {
  const char* name;
  const char* command;
  const char* type;
  std::function<std::string(QPushButton& report)> open;
};

template <class R>
std::string OpenReport(QPushButton& button, const std::function<std::string(R&)>& shown) {
  std::string out;
  testing::WithModal<R>([&] { button.click(); }, [&](R& report) {
    out = shown(report);
    report.reject();
  });
  return out;
}

const std::vector<ReportRow>& Reports() {
  static const std::vector<ReportRow> rows = {
      {"visits", "ANewStatVisit", "statvisit",
       [](QPushButton& b) { return OpenReport<TFStatReport>(b, [](TFStatReport& r) { return ShownTree(r); }); }},
      {"search requests", "ANewStatRequest", "statrequest",
       [](QPushButton& b) {
         return OpenReport<TFStatRequestReport>(b, [](TFStatRequestReport& r) { return ShownTree(r); });
       }},
      {"form data", "ANewStatHtmlForm", "statformdata",
       [](QPushButton& b) {
         return OpenReport<TFHtmlFormDataReport>(b, [](TFHtmlFormDataReport& r) {
           auto* text = r.findChild<QPlainTextEdit*>();
           return text == nullptr ? std::string("no text") : text->toPlainText().toStdString();
         });
       }},
  };
  return rows;
}

// The shipped program behind a relay that can lose one statement, on a
// site whose pages were visited, searched and sent a form this month (the
// period a new query covers).
class StatReportReadFailureTest : public testing::CutLumdeskTest<::testing::TestWithParam<size_t>> {
 public:
  void SetUp() override {
    const int site = d_.AddSite("Demo");
    d_.AddPart(site, "site", "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang>");
    const int pages = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
    const int home = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1);
    const int news = d_.AddRow("item", pages, "News", "htmlpage", 1, 2);
    const int form = d_.AddRow("item", d_.AddRoot(site, "FORMACTION", "formaction"), "Contact", "formaction", 1, 1);
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    int id = 1;
    for (const int page : {home, home, news})
      d_.db.Exec("INSERT INTO stat (id,idpage,datef,timef,fromf,refererf) VALUES (" + std::to_string(id++) + "," +
                 std::to_string(page) + ",'" + today + "','09:00:00','search','r')");
    d_.db.Exec("INSERT INTO searchrequest (id,dt,tm,req,fcount,stm) VALUES (1,'" + today +
               "','09:30:00','lamps',4,5),(2,'" + today + "','10:30:00','chairs',0,7)");
    d_.db.Exec("INSERT INTO savedforms (id,idf,dat,time,forms) VALUES (1," + std::to_string(form) + ",'" + today +
               "','09:00:00','<table><tr><th>Field</th><th>Value</th></tr><tr><td>name</td><td>Ann</td></tr>"
               "</table>')");
    StartApp();
  }

  // A new query of `row`'s kind, opened from the statistics tree; its frame.
  TXnStatPeriodFrame* NewQuery(const ReportRow& row) {
    QTreeWidget* tree = app_->FMain().TreeWidget("TVStat");
    testing::ShowControl(app_->FMain(), tree);
    app_->DM().AM.Execute(row.command);
    const QString name = QString::fromStdString(
        d_.db.Scalar(std::string("SELECT name FROM rtree WHERE id=(SELECT MAX(id) FROM rtree WHERE type='") +
                     row.type + "')"));
    tree->expandAll();
    QTreeWidgetItem* item = testing::FindItem(*tree, name);
    EXPECT_NE(item, nullptr) << name.toStdString();
    if (item == nullptr) return nullptr;
    testing::ClickItem(*tree, item);
    return dynamic_cast<TXnStatPeriodFrame*>(app_->DM().Frames.CurrentFrame());
  }
};

// Each statement the Report button runs, lost alone in turn: the report
// shows what it shows with nothing lost, or no report opens and an "Error"
// says why. The same button afterwards shows the whole report.
TEST_P(StatReportReadFailureTest, AReportIsWholeOrAnError) {
  const ReportRow& row = Reports()[GetParam()];
  TXnStatPeriodFrame* frame = NewQuery(row);
  ASSERT_NE(frame, nullptr);
  boxes_.clear();
  const std::string whole = row.open(*frame->ReportButton());
  ASSERT_FALSE(whole.empty()) << "no report opened: " << Said();
  ASSERT_TRUE(boxes_.empty()) << Said();

  int lost = 0;
  for (int at = 1; at < 40; ++at) {
    SCOPED_TRACE("statement " + std::to_string(at) + " of the report lost");
    std::string shown;
    const bool dropped = RunDroppingOnly(at, [&] { shown = row.open(*frame->ReportButton()); });
    if (!dropped) {
      EXPECT_EQ(shown, whole);
      break;
    }
    ++lost;
    EXPECT_FALSE(Said("Information!")) << "told there is no data: " << Said();
    if (shown.empty()) {
      EXPECT_TRUE(Said("Error")) << "no report and no error: " << Said();
    } else {
      EXPECT_EQ(shown, whole) << "a report missing what was not read";
      EXPECT_FALSE(Said("Error")) << Said();
    }
    boxes_.clear();
    EXPECT_EQ(row.open(*frame->ReportButton()), whole) << Said();
  }
  EXPECT_GT(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryReport, StatReportReadFailureTest, ::testing::Range<size_t>(0, Reports().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name;
                           for (char c : std::string(Reports()[info.param].name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
}  // namespace lumen
