#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/report_window.h"
#include "editor/core/stats/stat_report_data.h"
#include "editor/ui/list_view_csv.h"

class QChartView;
class QTabWidget;
class QTreeWidget;
class QBarSeries;
class QPieSeries;

namespace lumen {

class TXnRun;

// "Statistics Report": the grouped visit counts as a list, a bar chart and
// a pie chart, with export of the list to CSV.
class TFStatReport : public QDialog {
 public:
  explicit TFStatReport(QWidget* parent = nullptr);

  // Fills the report from a grouped count query; `caption` heads the
  // second column.
  void GetData(TXnRun& run, TXnRun& names, const std::string& sql, const std::string& field,
               const std::string& caption);

  // The chart data as shown (count and cut label per point).
  struct TPoint {
    int value;
    std::string label;
  };
  const std::vector<TPoint>& Series() const { return series_; }

  QTabWidget* Pages() const { return pages_; }
  QTreeWidget* LVReport() const { return list_; }
  TXnListViewToCSV& XnListViewToCSV() { return csv_; }
  // The program's prompt and ini file; restores the window settings.
  void Bind(const TXnReportServices& services) { window_.Bind(services); }

 private:
  TXnReportWindow window_{*this, "statreport"};
  QTabWidget* pages_;
  QTreeWidget* list_;
  QChartView* bar_view_;
  QChartView* pie_view_;
  TXnColExpFormat formats_;
  TXnListViewToCSV csv_;
  std::vector<TPoint> series_;
};

// "Search Request Statistics Report": the requests of a period as the
// database returns them, with export of the list to CSV.
class TFStatRequestReport : public QDialog {
 public:
  explicit TFStatRequestReport(QWidget* parent = nullptr);
  // Fills the list from a select of date, time, request, found, time taken.
  void GetData(TXnRun& run, const std::string& sql);
  QTreeWidget* LVReport() const { return list_; }
  TXnListViewToCSV& XnListViewToCSV() { return csv_; }
  void Bind(const TXnReportServices& services) { window_.Bind(services); }

 private:
  TXnReportWindow window_{*this, "statrequestform"};
  QTreeWidget* list_;
  TXnColExpFormat formats_;
  TXnListViewToCSV csv_;
};

// Runs a search-request report over `period` as ShowVisitReport does.
bool ShowStatRequestReport(TXnRun& run, const TXnStatPeriod& period, QWidget* parent,
                           const std::function<void()>& no_data, const std::function<void(TFStatRequestReport&)>& show,
                           const TXnReportServices& services = {});

// Runs a visit report: "No Data!" through `no_data` when nothing matches,
// else the report window shown modally (`show` replaces exec in tests).
// True when a report was shown.
bool ShowVisitReport(TXnRun& run, TXnRun& names, const TXnStatVisitQuery& query, const std::string& caption,
                     QWidget* parent, const std::function<void()>& no_data,
                     const std::function<void(TFStatReport&)>& show, const TXnReportServices& services = {});

}  // namespace lumen
