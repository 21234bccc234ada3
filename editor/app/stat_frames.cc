/*
 * Edits three kinds of saved statistics query and opens a report from each. A static table of rows
 * describes the controls of a frame, and the base data frame is built from that table. The code
 * then reads the controls by row number: the period rows are looked up by tag, the others use
 * fixed constants that depend on the order of the table. The report button collects the current
 * controls into a period, query or condition and hands it to the report function, together with a
 * callback for the case of no data.
 */
#include "editor/app/stat_frames.h"

#include <QAction>
#include <QButtonGroup>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "editor/app/form_data_report.h"
#include "editor/app/stat_list_dialogs.h"
#include "editor/app/stat_report.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/core/stats/form_data_report.h"
#include "editor/ui/qt_text.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;

// A new query covers one fixed day, all day.
constexpr const char* kFirstDay = "2000-01-01";
constexpr const char* kMidnight = "0:00:00:00";

// The request fields of the visits: the radio button's row tag, object name
// and caption; the column; the caption the other grouping button takes; the
// restriction list's row tag, summary edit and button.
struct TStatField {
  const char* tag;
  const char* name;
  const char* caption;
  const char* column;
  const char* group_caption;
  const char* list_tag;
  const char* edit;
  const char* button;
};
// The index of an entry drives all the row arithmetic: entry i has its radio button in row 6 + i,
// its restriction list in row 12 + i, and is field i + 1 for the restriction dialog. "uagent",
// entry 2, thus has rows 8 and 14 and is field 3. Entry 0 is also the default choice.
constexpr TStatField kFields[] = {
    {"from", "CBFrom", "From", "fromf", "FROM", "fromlist", "EFrom", "BFrom"},
    {"ref", "CBReferer", "Referer", "refererf", "REFERER", "reflist", "EReferer", "BReferer"},
    {"uagent", "CBUseragent", "User Agent", "useragentf", "USERAGENT", "uagentlist", "EUserAgent", "BUserAgent"},
    {"remhost", "CBRemoteHost", "Remote Host", "remotehostf", "REMOTEHOST", "remhostlist", "ERemoteHost",
     "BRemoteHost"},
    {"remaddr", "CBRemoteAddress", "Remote Addr", "remoteaddressf", "REMOTEADDRESS", "remaddrlist", "ERemoteAddr",
     "BRemoteAddr"},
    {"derived", "CBDerivedFrom", "Derived From", "derivedfromf", "DERIVEDFROM", "derivedlist", "EDerivedFrom",
     "BDerivedFrom"},
};
// Must equal the number of entries in kFields, since the loops and the range checks rely on it.
constexpr int kFieldCount = 6;

// The rows of the visit table whose position the frame's code uses.
constexpr int kVisitFirstField = 6;
// Rows 0 to 5 are the period, 6 to 11 the radio buttons and 12 to 17 their lists. A row inserted
// earlier in StatVisitSpec() shifts all the numbers after it.
constexpr int kVisitFirstList = 12;
constexpr int kVisitAllPages = 18;
constexpr int kVisitPageList = 19;
constexpr int kVisitGroupBy = 20;
// In FormDataSpec() the two time boxes take rows 6 and 7, right after the six period rows, which
// puts the forms at 8 and 9.
constexpr int kFormAll = 8;
constexpr int kFormList = 9;

// The tags of the two date boxes are parameters because the tables spell them differently:
// "datastartinc" for visits and form data, "datestartinc" for search requests.
std::vector<TXnFrameField> PeriodRows(const char* date_start_inc, const char* date_end_inc) {
  return {DateRow("datestart", "DateStart", "Start Date", kFirstDay),
          DateRow("dateend", "DateEnd", "End Date", kFirstDay),
          TimeRow("timestart", "TimeStart", "Start Time", kMidnight),
          TimeRow("timeend", "TimeEnd", "End Time", kMidnight),
          CheckRow(date_start_inc, "CBDateStartInclude", "Inclusive", false).NextTo("datestart"),
          CheckRow(date_end_inc, "CBDateEndInclude", "Inclusive", false).NextTo("dateend")};
}

// Kept apart from PeriodRows() because the place differs: the visit table has these rows at its
// very end, the other two directly after the period.
TXnFrameField TimeIncRow(bool start) {
  return start ? CheckRow("timestartinc", "CBTimeStartInclude", "Inclusive", false).NextTo("timestart")
               : CheckRow("timeendinc", "CBTimeEndInclude", "Inclusive", false).NextTo("timeend");
}

CivilDateTime ValueAt(const TXnFieldControls& fields, int row) {
  const TXnDFMValue v = fields.Value(row);
  const auto* d = std::get_if<CivilDateTime>(&v);
  // A row whose value is not a date or time yields a default CivilDateTime instead of an
  // exception.
  return d != nullptr ? *d : CivilDateTime{};
}

// Serves check boxes and radio buttons alike; any text other than "true", the empty one included,
// counts as unchecked.
bool Checked(const TXnFieldControls& fields, int row) { return fields.Text(row) == "true"; }

QPushButton* AddReportButton(QVBoxLayout& body) {
  auto* button = new QPushButton("Prepare Report");
  button->setObjectName("BPrepareReport");
  auto* line = new QHBoxLayout;
  line->addWidget(button);
  line->addStretch(1);
  body.addLayout(line);
  return button;
}

}  // namespace

const TXnFrameSpec& StatVisitSpec() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const TXnFrameSpec spec = [] {
    TXnFrameSpec s{"FrStatVisit", "LEName", "Name", xnmiStatVisit, PeriodRows("datastartinc", "dataendinc")};
    for (const TStatField& f : kFields)
      s.Fields.push_back(RadioRow(f.tag, f.name, f.caption, "fields", f.tag == std::string("from")));
    // A second loop, so that all six lists follow all six radio buttons; merging the loops would
    // interleave the rows and break the constants above.
    for (const TStatField& f : kFields)
      s.Fields.push_back(LinesRow(f.list_tag, C::kValues, f.edit, "").NextTo(f.tag).WithButton(f.button, "..."));
    s.Fields.push_back(CheckRow("allpages", "CBAllPages", "All Pages", true));
    s.Fields.push_back(
        LinesRow("pagelist", C::kIdList, "LBPageList", "Pages List").WithButton("BPageList", "Edit Pages..."));
    s.Fields.push_back(RadioRow("groupby", "RBGroupByPage", "Pages", "groupby", true));
    s.Fields.push_back(TimeIncRow(true));
    s.Fields.push_back(TimeIncRow(false));
    return s;
  }();
  return spec;
}

const TXnFrameSpec& StatRequestSpec() {
  static const TXnFrameSpec spec = [] {
    TXnFrameSpec s{"FrStatRequest", "LEName", "Name", xnmiStatRequest, PeriodRows("datestartinc", "dateendinc")};
    s.Fields.push_back(TimeIncRow(true));
    s.Fields.push_back(TimeIncRow(false));
    return s;
  }();
  return spec;
}

const TXnFrameSpec& FormDataSpec() {
  static const TXnFrameSpec spec = [] {
    TXnFrameSpec s{"FrFormData", "LEName", "Name", xnmiFormData, PeriodRows("datastartinc", "dataendinc")};
    s.Fields.push_back(TimeIncRow(true));
    s.Fields.push_back(TimeIncRow(false));
    s.Fields.push_back(CheckRow("allforms", "CBAllForms", "All Forms", true));
    s.Fields.push_back(
        LinesRow("formlist", C::kIdList, "LBFormList", "Forms list").WithButton("BFormList", "Edit Forms..."));
    return s;
  }();
  return spec;
}

// ---- The period ------------------------------------------------------------------------

TXnStatPeriodFrame::TXnStatPeriodFrame(TDM& dm, QWidget* pane, TXnFrameSpec spec)
    : TXnDataFrame(dm, pane, std::move(spec)) {
  SaveAction()->setText("Save Request");
  date_start_ = Fields().RowOf("datestart");
  date_end_ = Fields().RowOf("dateend");
  time_start_ = Fields().RowOf("timestart");
  time_end_ = Fields().RowOf("timeend");
  // RowOf() is tested for a negative result to learn which of the two spellings this table uses.
  date_start_inc_ = Fields().RowOf(Fields().RowOf("datastartinc") >= 0 ? "datastartinc" : "datestartinc");
  date_end_inc_ = Fields().RowOf(Fields().RowOf("dataendinc") >= 0 ? "dataendinc" : "dateendinc");
  time_start_inc_ = Fields().RowOf("timestartinc");
  time_end_inc_ = Fields().RowOf("timeendinc");
  // Names come in one statement; ids whose object is gone are left out.
  Fields().NamesOf = [this](const std::vector<int>& ids) {
    std::map<int, std::string> names;
    for (const auto& row : SelectRows(DM().XnRun, "select id, name from rtree where id in (" +
                                                      JoinIds(ids, 0, ids.size()) + ")"))
      names[StringToInt(row[0])] = row[1];
    TXnNamedEntries out;
    // Walks the ids rather than the map, so the names keep the order of the stored list: ids 7, 3,
    // 9 with only 3 and 7 found give 7, then 3.
    for (int id : ids)
      if (auto it = names.find(id); it != names.end()) out.push_back({it->second, id});
    return out;
  };
  // Only created here; each derived constructor connects it to its own report.
  report_ = AddReportButton(Body());
}

TXnStatPeriod TXnStatPeriodFrame::Period() const {
  TXnStatPeriod p;
  p.date_start = ValueAt(Fields(), date_start_);
  p.date_end = ValueAt(Fields(), date_end_);
  p.time_start = ValueAt(Fields(), time_start_);
  p.time_end = ValueAt(Fields(), time_end_);
  p.date_start_inc = Checked(Fields(), date_start_inc_);
  p.date_end_inc = Checked(Fields(), date_end_inc_);
  p.time_start_inc = Checked(Fields(), time_start_inc_);
  p.time_end_inc = Checked(Fields(), time_end_inc_);
  return p;
}

void TXnStatPeriodFrame::AfterShow() {
  // Either kind of stored data means the query was saved before, and its own period must stay.
  if (Manager().BlobExist() || !Manager().DataString().empty()) return;
  // A period of a fixed day long past would make a first report say
  // "No Data!"; a new query looks at this month.
  const QDate today = QDate::currentDate();
  const QDate first(today.year(), today.month(), 1);
  Fields().SetText(date_start_, first.toString("yyyy-MM-dd").toStdString());
  // The last day is found by going to the first of the next month and one day back, which handles
  // month lengths and leap years: in February 2024 this gives 2024-03-01, then 2024-02-29.
  Fields().SetText(date_end_, first.addMonths(1).addDays(-1).toString("yyyy-MM-dd").toStdString());
}

void TXnStatPeriodFrame::AfterChange(int row) {
  // The partner moved here is collected at the next save.
  auto follow = [this](int from, int to) { Fields().SetText(to, Fields().Text(from)); };
  // The end just moved wins and the other is set equal to it: with an end of 15 May, moving the
  // start to 20 May makes the end 20 May. Once they are equal the comparison is false, so the
  // change does not bounce back.
  if (row == date_start_ && ValueAt(Fields(), date_end_) < ValueAt(Fields(), date_start_)) follow(date_start_, date_end_);
  if (row == date_end_ && ValueAt(Fields(), date_end_) < ValueAt(Fields(), date_start_)) follow(date_end_, date_start_);
  // Times are compared without regard to the dates: choosing a start of 22:00 with an end of 06:00
  // moves the end to 22:00, even in a period of several days.
  if (row == time_start_ && ValueAt(Fields(), time_end_) < ValueAt(Fields(), time_start_)) follow(time_start_, time_end_);
  if (row == time_end_ && ValueAt(Fields(), time_end_) < ValueAt(Fields(), time_start_)) follow(time_end_, time_start_);
}

TXnReportServices TXnStatPeriodFrame::ReportServices() {
  return {DM().Context.Prompt, &DM().CheckIniFile};
}

void TXnStatPeriodFrame::NoData() {
  if (DM().Context.Prompt != nullptr) DM().Context.Prompt->MessageBox("No Data!", "Information!", kMbOk | kMbIconWarning);
}

// ---- Visits ------------------------------------------------------------------------------

TFrStatVisit::TFrStatVisit(TDM& dm, QWidget* pane) : TXnStatPeriodFrame(dm, pane, StatVisitSpec()) {
  // The other grouping button is no tag of its own: "groupby" false.
  other_ = new QRadioButton(kFields[0].group_caption);
  other_->setObjectName("RBGroupByOther");
  // Sharing the group makes the two buttons exclusive: checking this one unchecks the "groupby"
  // row, and that is how the choice is stored.
  Fields().Group("groupby")->addButton(other_);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel("Group By"));
  line->addWidget(Fields().Control(kVisitGroupBy));
  line->addWidget(other_);
  line->addStretch(1);
  Form().addRow(line);
  // The six field buttons under their group's heading.
  int at = -1;
  QFormLayout::ItemRole role{};
  // The form layout holds the parent of the radio button, not the button itself. If it is not
  // found, the position is -1 and the heading is left out.
  Form().getWidgetPosition(Fields().Control(kVisitFirstField)->parentWidget(), &at, &role);
  if (at >= 0) {
    auto* heading = new QLabel("Request Fields");
    heading->setStyleSheet("font-weight: bold");
    // This moves rows of the form layout only; the kVisit constants number the field table and
    // stay valid.
    Form().insertRow(at, heading);
  }
  for (int i = 0; i < kFieldCount; ++i)
    connect(Fields().Button(kVisitFirstList + i), &QPushButton::clicked, this, [this, i] { AGetFormRestriction(i + 1); });
  connect(Fields().Button(kVisitPageList), &QPushButton::clicked, this, [this] { AGetFormPageList(); });
  connect(report_, &QPushButton::clicked, this, [this] { AVisitReport(); });
}

int TFrStatVisit::ChosenField() const {
  for (int i = 0; i < kFieldCount; ++i)
    if (Checked(Fields(), kVisitFirstField + i)) return i;
  // No checked button gives the same answer as the first one checked; AfterShow() has to tell
  // these two cases apart.
  return 0;
}

void TFrStatVisit::AVisitGroupBy() { other_->setText(kFields[ChosenField()].group_caption); }

void TFrStatVisit::AfterChange(int row) {
  TXnStatPeriodFrame::AfterChange(row);
  // The caption of the second grouping button follows the chosen request field, so only rows 6 to
  // 11 matter here.
  if (row >= kVisitFirstField && row < kVisitFirstField + kFieldCount) AVisitGroupBy();
}

void TFrStatVisit::AfterShow() {
  TXnStatPeriodFrame::AfterShow();
  // True only when none of the six is checked; the first is then checked, so that the controls
  // agree with what ChosenField() reports.
  if (ChosenField() == 0 && !Checked(Fields(), kVisitFirstField))
    qobject_cast<QRadioButton*>(Fields().Control(kVisitFirstField))->setChecked(true);
  // The second button has no row of its own to load from, so it is checked here when "groupby" was
  // loaded as false.
  if (!Checked(Fields(), kVisitGroupBy)) other_->setChecked(true);
  AVisitGroupBy();
}

void TFrStatVisit::SetStatFields(const std::vector<std::string>& values, int field) {
  // Fields count from 1 here, and a number outside 1 to 6 is ignored. Field 1 goes to row 12.
  if (field < 1 || field > kFieldCount) return;
  Fields().SetValues(kVisitFirstList + field - 1, values);
}

void TFrStatVisit::AGetFormRestriction(int field) {
  TFRestrictList dialog(&DM().CheckIniFile, this);
  dialog.SetField(field, Fields().Values(kVisitFirstList + field - 1));
  // The dialog hands back the values with their field number through this callback; if it is never
  // called, the list stays as it was.
  dialog.OnDone = [this](const std::vector<std::string>& values, int f) { SetStatFields(values, f); };
  dialog.exec();
  // Runs after the dialog has closed, whether or not it delivered values.
  Record(kVisitFirstList + field - 1);
}

void TFrStatVisit::AGetFormPageList() {
  // The dialog works with this local list, which is put back into the control only after the
  // dialog has been destroyed.
  TXnNamedEntries pages = Fields().Entries(kVisitPageList);
  {
    TFAddPageToList dialog(DM(), pages, this);
    dialog.exec();
  }
  Fields().SetEntries(kVisitPageList, pages);
  Record(kVisitPageList);
}

TXnStatVisitQuery TFrStatVisit::Query() const {
  TXnStatVisitQuery q;
  q.period = Period();
  // With "All Pages" checked the query carries no page ids, even if the list still holds some.
  if (!Checked(Fields(), kVisitAllPages))
    for (const TXnNamedEntry& e : Fields().Entries(kVisitPageList)) q.pages.push_back(e.Object);
  for (int i = 0; i < kFieldCount; ++i) {
    std::vector<std::string> values = Fields().Values(kVisitFirstList + i);
    // An empty list adds no restriction for its column, so only the filled ones reach the query.
    if (!values.empty()) q.fields.push_back({kFields[i].column, std::move(values)});
  }
  // Grouping by page uses "idpage"; otherwise the column of the chosen radio button is taken, such
  // as "refererf" for entry 1. GroupCaption() makes the same choice and must change along with
  // this line, or the report would be headed by the wrong field.
  q.group_column = Checked(Fields(), kVisitGroupBy) ? "idpage" : kFields[ChosenField()].column;
  return q;
}

std::string TFrStatVisit::GroupCaption() const {
  return Checked(Fields(), kVisitGroupBy) ? "Pages" : kFields[ChosenField()].group_caption;
}

void TFrStatVisit::AVisitReport() {
  AVisitGroupBy();
  ShowVisitReport(DM().XnRun, DM().XnRunAlt, Query(), GroupCaption(), this, [this] { NoData(); }, nullptr,
                  ReportServices());
}

// ---- Search requests -----------------------------------------------------------------------

TFrStatRequest::TFrStatRequest(TDM& dm, QWidget* pane) : TXnStatPeriodFrame(dm, pane, StatRequestSpec()) {
  connect(report_, &QPushButton::clicked, this, [this] { ARequestReport(); });
}

void TFrStatRequest::ARequestReport() {
  // A search request query has nothing but its period, so that is passed directly.
  ShowStatRequestReport(DM().XnRun, Period(), this, [this] { NoData(); }, nullptr, ReportServices());
}

// ---- Submitted forms --------------------------------------------------------------------------

TFrFormData::TFrFormData(TDM& dm, QWidget* pane) : TXnStatPeriodFrame(dm, pane, FormDataSpec()) {
  // The name is shown only; it changes in the tree.
  Header()->setReadOnly(true);
  detail_ = new QListWidget;
  detail_->setObjectName("LBFormDetail");
  detail_->setMaximumHeight(110);
  Form().addRow(new QLabel("Form Detail"), detail_);
  auto* forms = qobject_cast<QListWidget*>(Fields().Control(kFormList));
  // Qt sends -1 when no row is current any more, for instance after the list is cleared;
  // AFormListClick() copes with it.
  connect(forms, &QListWidget::currentRowChanged, this, [this](int index) { AFormListClick(index); });
  connect(Fields().Button(kFormList), &QPushButton::clicked, this, [this] { AGeHtmltFormList(); });
  connect(report_, &QPushButton::clicked, this, [this] { AFormDataReport(); });
}

std::vector<int> TFrFormData::Forms() const {
  std::vector<int> ids;
  // As with the pages of a visit query, "All Forms" gives an empty result whatever the list holds.
  if (!Checked(Fields(), kFormAll))
    for (const TXnNamedEntry& e : Fields().Entries(kFormList)) ids.push_back(e.Object);
  return ids;
}

void TFrFormData::AFormListClick(int index) {
  // Cleared before the index is checked, so that an index without a form leaves the detail empty
  // instead of showing the previous form.
  detail_->clear();
  const TXnNamedEntries forms = Fields().Entries(kFormList);
  if (index < 0 || index >= static_cast<int>(forms.size())) return;
  for (const std::string& line : FormActionDetail(DM().XnRun, forms[static_cast<size_t>(index)].Object))
    detail_->addItem(ToQString(line));
}

void TFrFormData::AGeHtmltFormList() {
  TXnNamedEntries forms = Fields().Entries(kFormList);
  {
    TFAddHtmlFormToList dialog(DM(), forms, this);
    dialog.exec();
  }
  Fields().SetEntries(kFormList, forms);
  // The detail described a row of the old list, and that form may no longer be in the new one.
  detail_->clear();
  Record(kFormList);
}

void TFrFormData::AFormDataReport() {
  // The period and the form ids are turned into one condition first, and the report receives that
  // condition rather than the separate values.
  ShowFormDataReport(DM().XnRun, DM().XnRunAlt, StatFormDataWhere(Period(), Forms()), this, [this] { NoData(); },
                     nullptr, ReportServices());
}

std::unique_ptr<TXnEditFrame> MakeStatFrame(TDM& dm, QWidget* pane, TXnLUMGATEFrame kind) {
  // A further statistics frame needs its own case here; otherwise its kind falls to the default
  // and yields no frame.
  switch (kind) {
    case xnlumgateSTATVISIT:
      return std::make_unique<TFrStatVisit>(dm, pane);
    case xnlumgateSTATREQUEST:
      return std::make_unique<TFrStatRequest>(dm, pane);
    case xnlumgateFORMDATA:
      return std::make_unique<TFrFormData>(dm, pane);
    default:
      return nullptr;
  }
}

}  // namespace lumen
