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

#include "editor/ui/qt_text.h"

namespace lumen {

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

  auto* done = new QPushButton("Done");
  auto* exp = new QPushButton("Export");
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(exp, &QPushButton::clicked, this, [this] { csv_.Activate(true); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(exp);
  buttons->addWidget(done);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);

  for (TXnColumnFormat f : {xncfNum, xncfText}) formats_.ColsFormats().Add().ColumnFormat = f;
  csv_.SetListView(list_);
  csv_.SetXnColExpFormat(&formats_);
  csv_.SetSaveDialog("Export To CSV (Microsoft Excel)", this);
}

void TFStatReport::GetData(TXnRun& run, TXnRun& names, const std::string& sql, const std::string& field,
                           const std::string& caption) {
  list_->clear();
  list_->setColumnCount(2);
  list_->setHeaderLabels({"#", ToQString(caption)});
  series_.clear();
  for (const TXnStatReportRow& row : StatReportRows(run, names, sql, field)) {
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(row.count), ToQString(row.text)}));
    series_.push_back({row.count, StatChartLabel(row.text)});
  }
  list_->resizeColumnToContents(1);

  auto* bars = new QBarSeries;
  auto* set = new QBarSet("Show");
  QStringList categories;
  auto* pie = new QPieSeries;
  int top = 0;
  for (const TPoint& p : series_) {
    const QString label = ToQString(p.label);
    // Equal labels would fold into one category.
    categories << (categories.contains(label) ? label + QString(categories.size(), QChar(0x200B)) : label);
    *set << p.value;
    pie->append(label, p.value);
    top = std::max(top, p.value);
  }
  bars->append(set);
  QChart* bar_chart = bar_view_->chart();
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
  bars->attachAxis(x);
  bars->attachAxis(y);
  bar_chart->legend()->hide();

  QChart* pie_chart = pie_view_->chart();
  pie_chart->removeAllSeries();
  pie->setLabelsVisible(true);
  pie_chart->addSeries(pie);
  pie_chart->legend()->setAlignment(Qt::AlignRight);
}

bool ShowVisitReport(TXnRun& run, TXnRun& names, const TXnStatVisitQuery& query, const std::string& caption,
                     QWidget* parent, const std::function<void()>& no_data,
                     const std::function<void(TFStatReport&)>& show) {
  if (!StatVisitHasData(run, query)) {
    no_data();
    return false;
  }
  TFStatReport report(parent);
  report.GetData(run, names, StatVisitReportSql(query), query.group_column, caption);
  if (show)
    show(report);
  else
    report.exec();
  return true;
}

}  // namespace lumen
