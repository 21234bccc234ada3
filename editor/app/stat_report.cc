/*
 * Reads statistics from the database and shows them in a window with CSV export: visit counts as a
 * list and two charts, search requests as a plain list. Each Show function first probes for a
 * matching row, then builds the dialog on the stack, binds the services, fills it through GetData
 * and shows it. The failure count taken at the start goes to ReportReadFailed after the probe and
 * again after the fill, and a true answer ends the run before the window opens.
 */
#include "editor/app/stat_report.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/core/base/run_rows.h"
#include "foundation/run.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

namespace {

// "Done" and "Export" under a report list; the export asks through the
// window for its file and shows a failed write as a message.
QHBoxLayout* DoneAndExport(QDialog& dialog, TXnReportWindow& window, TXnListViewToCSV& csv) {
  // The handlers keep references to `window` and `csv`, so both must live as long as the dialog;
  // the two constructors below pass their own members.
  auto* done = new QPushButton("Done");
  auto* exp = new QPushButton("Export");
  QObject::connect(done, &QPushButton::clicked, &dialog, [&window] { window.Done(); });
  QObject::connect(exp, &QPushButton::clicked, &dialog, [&window, &csv] {
    window.Save([&csv] {
      csv.Activate(false);
      return csv.SaveToFile();
    });
  });
  csv.SetAskFileName([&window](const QString& proposed) {
    return window.AskSaveName("Export To CSV (Microsoft Excel)", "CSV (*.csv)|*.csv", "csv", proposed);
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(exp);
  buttons->addWidget(done);
  return buttons;
}

}  // namespace

TFStatReport::TFStatReport(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Statistics Report");
  setObjectName("FStatReport");
  resize(640, 480);
  pages_ = new QTabWidget(this);
  list_ = new QTreeWidget;
  list_->setObjectName("LVReport");
  list_->setRootIsDecorated(false);
  bar_view_ = new QChartView(new QChart);
  bar_view_->setObjectName("Chart1");
  pie_view_ = new QChartView(new QChart);
  pie_view_->setObjectName("Chart2");
  for (QChartView* v : {bar_view_, pie_view_}) v->setRenderHint(QPainter::Antialiasing);
  pages_->addTab(list_, "List");
  pages_->addTab(bar_view_, "Histogram");
  pages_->addTab(pie_view_, "Piechart");

  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(pages_);
  layout->addLayout(DoneAndExport(*this, window_, csv_));

  // One format per list column, in column order: the count as a number, then the caption column as
  // text. A column added in GetData needs its format here.
  for (TXnColumnFormat f : {xncfNum, xncfText}) formats_.ColsFormats().Add().ColumnFormat = f;
  csv_.SetListView(list_);
  // The exporter is given the address of formats_, which is declared before csv_ and so is
  // destroyed after it.
  csv_.SetXnColExpFormat(&formats_);
}

// Can be called again, since list, series and charts are all replaced. The query is read once;
// both charts are then drawn from series_, so they match the list row for row.
void TFStatReport::GetData(TXnRun& run, TXnRun& names, const std::string& sql, const std::string& field,
                           const std::string& caption) {
  list_->clear();
  list_->setColumnCount(2);
  list_->setHeaderLabels({"#", ToQString(caption)});
  series_.clear();
  for (const TXnStatReportRow& row : StatReportRows(run, names, sql, field)) {
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(row.count), ToQString(row.text)}));
    // The list keeps the full text; the charts get the label from StatChartLabel.
    series_.push_back({row.count, StatChartLabel(row.text)});
  }
  list_->resizeColumnToContents(1);

  auto* bars = new QBarSeries;
  auto* set = new QBarSet("Show");
  QStringList categories;
  auto* pie = new QPieSeries;
  int top = 0;
  // A repeated label gets as many zero-width spaces as there are categories so far. For "a", "b",
  // "a" the third becomes "a" plus two of them, and a further "a" would get three, so copies also
  // differ from each other while looking the same. The pie takes the plain label, as its slices
  // are appended one by one.
  for (const TPoint& p : series_) {
    const QString label = ToQString(p.label);
    // Equal labels would fold into one category.
    categories << (categories.contains(label) ? label + QString(categories.size(), QChar(0x200B)) : label);
    *set << p.value;
    pie->append(label, p.value);
    // Becomes the upper end of the count axis: values 3, 8 and 5 give a range of 0 to 8.
    top = std::max(top, p.value);
  }
  bars->append(set);
  QChart* bar_chart = bar_view_->chart();
  // The chart keeps its series and axes between calls; left in place, those of an earlier fill
  // would be drawn together with the new ones.
  bar_chart->removeAllSeries();
  for (QAbstractAxis* a : bar_chart->axes()) bar_chart->removeAxis(a);
  bar_chart->addSeries(bars);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  x->setLabelsAngle(-60);
  auto* y = new QValueAxis;
  y->setTitleText("Show");
  y->setRange(0, top);
  y->setLabelFormat("%d");
  bar_chart->addAxis(x, Qt::AlignBottom);
  bar_chart->addAxis(y, Qt::AlignLeft);
  // A series can be attached only to an axis the chart already holds, so this follows addSeries
  // and both addAxis calls.
  bars->attachAxis(x);
  bars->attachAxis(y);
  bar_chart->legend()->hide();

  QChart* pie_chart = pie_view_->chart();
  pie_chart->removeAllSeries();
  // Affects only the slices already in the series, so it has to come after the loop that appends
  // them.
  pie->setLabelsVisible(true);
  pie_chart->addSeries(pie);
  pie_chart->legend()->setAlignment(Qt::AlignRight);
}

bool ShowVisitReport(TXnRun& run, TXnRun& names, const TXnStatVisitQuery& query, const std::string& caption,
                     QWidget* parent, const std::function<void()>& no_data,
                     const std::function<void(TFStatReport&)>& show, const TXnReportServices& services) {
  // Taken before the first read, so that failures from earlier work can be told from those of this
  // report.
  const uint64_t failures = TXnRun::FailureCount();
  const bool has_data = StatVisitHasData(run, query);
  // Checked before has_data: a failed read also finds no rows and must not be announced as missing
  // data.
  if (ReportReadFailed(failures, services)) return false;
  if (!has_data) {
    no_data();
    return false;
  }
  // Lives on the stack, so a reference passed to `show` is valid only during that call.
  TFStatReport report(parent);
  report.Bind(services);
  report.GetData(run, names, StatVisitReportSql(query), query.group_column, caption);
  if (ReportReadFailed(failures, services)) return false;
  if (show)
    show(report);
  else
    report.exec();
  return true;
}

TFStatRequestReport::TFStatRequestReport(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Search Request Statistics Report");
  setObjectName("FStatRequestReport");
  resize(640, 420);
  list_ = new QTreeWidget;
  list_->setObjectName("LVReport");
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({"Date", "Time", "Search Request", "Found", "Search Time (ms)"});
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(list_);
  layout->addLayout(DoneAndExport(*this, window_, csv_));
  // One format per heading, in the same order; the search time is exported as text.
  for (TXnColumnFormat f : {xncfDate, xncfTime, xncfText, xncfNum, xncfText})
    formats_.ColsFormats().Add().ColumnFormat = f;
  csv_.SetListView(list_);
  csv_.SetXnColExpFormat(&formats_);
}

// Cells are placed by position, so the select must return its columns in the order of the
// headings.
void TFStatRequestReport::GetData(TXnRun& run, const std::string& sql) {
  list_->clear();
  for (const auto& row : SelectRows(run, sql)) {
    QStringList cells;
    for (const std::string& cell : row) cells << ToQString(cell);
    list_->addTopLevelItem(new QTreeWidgetItem(cells));
  }
}

bool ShowStatRequestReport(TXnRun& run, const TXnStatPeriod& period, QWidget* parent,
                           const std::function<void()>& no_data,
                           const std::function<void(TFStatRequestReport&)>& show,
                           const TXnReportServices& services) {
  // The probe and the report share this one condition, so they ask about the same requests. One id
  // is enough for the probe.
  const std::string where = StatRequestWhere(period);
  const uint64_t failures = TXnRun::FailureCount();
  const bool has_data = !SelectRows(run, "select id from searchrequest " + where + " limit 1").empty();
  if (ReportReadFailed(failures, services)) return false;
  if (!has_data) {
    no_data();
    return false;
  }
  TFStatRequestReport report(parent);
  report.Bind(services);
  report.GetData(run, "select dt,tm,req,fcount,stm from searchrequest " + where);
  if (ReportReadFailed(failures, services)) return false;
  if (show)
    show(report);
  else
    report.exec();
  return true;
}

}  // namespace lumen
