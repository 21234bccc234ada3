#pragma once

#include <memory>
#include <string>

#include "editor/app/report_window.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/stats/stat_report_data.h"
#include "editor/objects/builder/data_frame.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace lumen {

// What the three statistics frames share: a period of start and end dates
// and times, each bound with its "Inclusive" box. Moving one end past the
// other takes the other along, so the period never runs backwards.
class TXnStatPeriodFrame : public TXnDataFrame {
 public:
  // The period the controls show.
  TXnStatPeriod Period() const;
  QPushButton* ReportButton() const { return report_; }

 protected:
  // The rows of the eight period tags in `spec`, found by tag.
  TXnStatPeriodFrame(TDM& dm, QWidget* pane, TXnFrameSpec spec);
  void AfterChange(int row) override;
  // A query without stored data covers the current month.
  void AfterShow() override;
  // "No Data!" as an information.
  void NoData();
  // The prompt and ini file the report windows use.
  TXnReportServices ReportServices();
  QPushButton* report_;

 private:
  int date_start_, date_end_, time_start_, time_end_;
  int date_start_inc_, date_end_inc_, time_start_inc_, time_end_inc_;
};

// A saved query over the downloaded visits: period, pages, restrictions of
// six request fields and the grouping; "Prepare Report" counts the visits.
class TFrStatVisit final : public TXnStatPeriodFrame {
 public:
  TFrStatVisit(TDM& dm, QWidget* pane);

  void AVisitReport();
  void AGetFormPageList();
  // Opens "Restriction of the request" for field 1 ("FROM") .. 6.
  void AGetFormRestriction(int field);
  // Takes `values` as the restriction list of `field` (1..6).
  void SetStatFields(const std::vector<std::string>& values, int field);
  // The query the controls describe and the grouping caption.
  TXnStatVisitQuery Query() const;
  std::string GroupCaption() const;
  QRadioButton* GroupByOther() const { return other_; }

 protected:
  void AfterChange(int row) override;
  void AfterShow() override;

 private:
  // The chosen request field, 0..5.
  int ChosenField() const;
  void AVisitGroupBy();

  QRadioButton* other_;
};

// A saved period over the downloaded search requests.
class TFrStatRequest final : public TXnStatPeriodFrame {
 public:
  TFrStatRequest(TDM& dm, QWidget* pane);
  void ARequestReport();
};

// A saved query over the downloaded form submissions: period and forms;
// shows what a chosen form does and prepares the text report.
class TFrFormData final : public TXnStatPeriodFrame {
 public:
  TFrFormData(TDM& dm, QWidget* pane);
  void AFormDataReport();
  void AGeHtmltFormList();
  // Shows what the form at `index` of "Forms list" does.
  void AFormListClick(int index);
  std::vector<int> Forms() const;
  QListWidget* FormDetail() const { return detail_; }

 private:
  QListWidget* detail_;
};

// The statistics frame of `kind`, or null for any other kind.
std::unique_ptr<TXnEditFrame> MakeStatFrame(TDM& dm, QWidget* pane, TXnLUMGATEFrame kind);

// The tables.
const TXnFrameSpec& StatVisitSpec();
const TXnFrameSpec& StatRequestSpec();
const TXnFrameSpec& FormDataSpec();

}  // namespace lumen
