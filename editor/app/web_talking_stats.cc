// The synchronizing window's downloads: the server's statistics and new
// visitors into the editor's database, the visitor groups up to the server,
// and the traffic counters as a list and a bar chart.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLegend>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "editor/app/delete_visit_dialog.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/core/stats/stat_visit_data.h"
#include "editor/publishing/publishing_address.h"
#include "editor/publishing/publishing_requests.h"
#include "editor/publishing/reply_records.h"
#include "editor/ui/qt_text.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using K = TFWebTalking::TStatKind;

// One statistics group: its counter, its packages and its deletion.
struct StatUi {
  const char* title;
  const char* counter_mode;
  const char* first_line;
  const char* last_line;
  const char* package_mode;
  // How far the start id advances from one package request to the next, and the divisor for the
  // number of packages. It also differs by kind: form data moves in steps of 10, the other two in
  // steps of 100.
  int size;
  const char* found;
  const char* none;
  const char* load;
  const char* get_caption;
  const char* delete_mode;
  // Shown by AskDeleteStat as a yes/no question before anything is deleted.
  const char* question;  // empty: the visits ask with their dialog
  const char* failure_caption;
};

// The row order is tied to the numeric values of TStatKind: UiOf indexes the table with the enum
// value, and BuildStatisticsTab casts the row index back to a kind. A row moved or inserted
// without the enum would send one group's requests under another group's caption.
const StatUi kStatUi[] = {
    {"Visits Statistics", "cv", "Scan Visits Counter...", "Visits Counter Scaned!", "tbs", 100,
     "Find Statistical Packages: ", "No Statistical Packages!", "Load Statistics in Database...", "Stat.", "dv", "",
     "Error to Delete Visit Statistic"},
    {"Search Request Statistics", "cr", "Scan Search Request Counter...", "Search Request Counter Scaned!", "tbr", 100,
     "Available Request of Search Pack: ", "Not processed Request of Search not available!",
     "Load Search Request in Database...", "Req.", "dr",
     "You really want to delete the Search Request Statistics with server?",
     "Error to Delete Search Request Statistic"},
    {"Forms Data", "cf", "Scan Form Data Counter...", "Form Data Counter Scaned!", "tbf", 10,
     "Available Form Data Pack: ", "Not processed! Form Data not available!", "Load Form Data in Database...",
     "F. Data", "df", "You really want to delete the Form Data Informations with server?",
     "Error to Delete Saved Forms"},
};

const StatUi& UiOf(K kind) { return kStatUi[static_cast<int>(kind)]; }

// Compared with the whole reply to a counter request and also shown in the panels, so changing the
// wording changes what is recognized.
constexpr const char* kNotAvailable = "Not Available!";
constexpr const char* kGroupsTitle = "Users Groups";

QLabel* Panel() {
  auto* label = new QLabel;
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setAlignment(Qt::AlignCenter);
  label->setMinimumWidth(90);
  return label;
}

// Push buttons in a QDialog are auto-default, so Enter in some other field could press one. With
// that off, a button here acts only when it is pressed itself.
QPushButton* Button(const char* caption) {
  auto* b = new QPushButton(caption);
  b->setAutoDefault(false);
  return b;
}

QPlainTextEdit* NewLogMemo() {
  auto* memo = new QPlainTextEdit;
  memo->setReadOnly(true);
  return memo;
}

void Append(QPlainTextEdit* memo, const std::string& line) { memo->appendPlainText(ToQString(line)); }

// The progress line a package's records rewrite while they are read.
void SetLastLine(QPlainTextEdit* memo, const std::string& line) {
  QTextCursor c(memo->document());
  // The selection runs from the end of the text back to the start of its last line, and insertText
  // replaces what is selected. Callers therefore append an empty line first; without it the latest
  // log message would be overwritten.
  c.movePosition(QTextCursor::End);
  c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  c.insertText(ToQString(line));
}
// Takes the progress line out again, so that only lasting messages stay in the log. Call it once
// for each empty line appended for SetLastLine; a second call would delete the message above.
void RemoveLastLine(QPlainTextEdit* memo) {
  QTextCursor c(memo->document());
  c.movePosition(QTextCursor::End);
  c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  c.deletePreviousChar();  // the line break before it
}

// A number field of a reply record; a field that is not one makes the
// whole record (and so its package) unreadable.
struct BadNumber {};
int Number(const ReplyRecords& r, size_t record, size_t field) {
  const std::optional<int32_t> n = ParseInteger(r.Field(record, field));
  if (!n) throw BadNumber{};
  return *n;
}
// The search time is kept unsigned: times past 2^31 ms are real values.
uint32_t UnsignedNumber(const ReplyRecords& r, size_t record, size_t field) {
  const std::string_view text = r.Field(record, field);
  uint32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The entire field has to be the number: from_chars stops at the first other character, so
  // "12ab" would pass as 12 if the end were not compared. 4294967295 is the largest value taken;
  // anything above it sets ec and makes the record unreadable.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) throw BadNumber{};
  return n;
}

// Reads record i by field position, so the indexes below are the order in which the server sends
// the fields. The item is added after its last field was read, which means a BadNumber leaves no
// half-filled item behind. Records added before the bad one do stay, and DownloadPackages has to
// take them out.
void AddRecord(TXnStatVisitData& store, K kind, const ReplyRecords& r, size_t i) {
  switch (kind) {
    case K::kVisits: {
      TXnStatVisitDataItem item;
      item.IdKey = Number(r, i, 0);
      item.IdPage = r.HexField(i, 1);
      item.Dt = r.HexField(i, 2);
      item.Tm = r.HexField(i, 3);
      item.From = r.HexField(i, 4);
      item.Referer = r.HexField(i, 5);
      item.Useragent = r.HexField(i, 6);
      item.Remotehost = r.HexField(i, 7);
      item.Remoteaddress = r.HexField(i, 8);
      item.Derivedfrom = r.HexField(i, 9);
      store.StatData().Add(std::move(item));
      break;
    }
    case K::kRequests: {
      TXnStatRequestDataItem item;
      item.IdKey = Number(r, i, 0);
      item.Dt = r.HexField(i, 1);
      item.Tm = r.HexField(i, 2);
      item.Req = r.HexField(i, 3);
      item.Cnt = Number(r, i, 4);
      item.Stm = UnsignedNumber(r, i, 5);
      store.StatRequestData().Add(std::move(item));
      break;
    }
    case K::kForms: {
      TXnFormRequestDataItem item;
      item.IdKey = Number(r, i, 0);
      item.Idf = Number(r, i, 1);
      item.Dt = r.HexField(i, 2);
      item.Tm = r.HexField(i, 3);
      item.FormData = r.HexField(i, 4);
      store.FormData().Add(std::move(item));
      break;
    }
  }
}

// Expects nine fields, with plain numbers in the first and the last. Either of them failing to
// parse throws BadNumber, which AGetUsersFromWeb catches to give up the whole package.
TXnUserListItem VisitorRecord(const ReplyRecords& r, size_t i) {
  TXnUserListItem u;
  u.UserId = Number(r, i, 0);
  u.Status = r.HexField(i, 1);
  u.Login = r.HexField(i, 2);
  u.FirstName = r.HexField(i, 3);
  u.MiddleName = r.HexField(i, 4);
  u.LastName = r.HexField(i, 5);
  u.Email = r.HexField(i, 6);
  u.UserData = r.HexField(i, 7);
  u.Vers = Number(r, i, 8);
  return u;
}

// Puts line breaks between the lines but none at the ends: "A" and "B" give "A", a break, "B". An
// empty list gives an empty text.
std::string JoinHeader(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

// View name, then whether total, incoming and outgoing bars show.
struct TrafficViewUi {
  const char* name;
  bool total, in, out;
};
// The position here is the entry's index in the view box, which is filled from this table, and
// ASetTrafficView looks the row up by that index. The first row also serves when nothing is
// selected.
const TrafficViewUi kTrafficViews[] = {
    {"All", true, true, true},           {"Incoming", false, true, false},     {"Outgoing", false, false, true},
    {"Incoming/Outgoing", false, true, true}, {"Incoming/Total", true, true, false}, {"Outgoint/Total", true, false, true},
};

// Every day and hour label stays whole: when the widest one is broader than
// its bar group, the labels stand upright instead of being cut short.
void FitCategoryLabels(QChart* chart) {
  for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
    auto* x = qobject_cast<QBarCategoryAxis*>(axis);
    // Without categories there is nothing to fit, and the division by the count below would be by
    // zero.
    if (x == nullptr || x->count() == 0) continue;
    const QFontMetricsF metrics(x->labelsFont());
    qreal widest = 0;
    for (const QString& label : x->categories()) widest = std::max(widest, metrics.horizontalAdvance(label));
    // The width one category gets. On a plot 600 wide, 24 labels have 25 each, so a label 14 wide
    // plus 6 of spacing lies flat; 31 labels have about 19.4 each, less than the 20 needed, so all
    // of them are turned.
    const qreal slot = chart->plotArea().width() / x->count();
    constexpr qreal kSpacing = 6;  // room the axis keeps between labels
    const int angle = widest + kSpacing <= slot ? 0 : -90;
    // Set only on a real change: a new angle lays the chart out again, which can report a new plot
    // area and lead back here. An angle that already fits ends that round.
    if (x->labelsAngle() != angle) x->setLabelsAngle(angle);
  }
}

}  // namespace

// --- Tabs -------------------------------------------------------------------------

void TFWebTalking::BuildStatisticsTab() {
  auto* tab = new QWidget;
  auto* column = new QVBoxLayout(tab);
  for (int k = 0; k < 3; ++k) {
    const StatUi& ui = kStatUi[k];
    StatGroup& g = stat_groups_[k];
    auto* box = new QGroupBox(ui.title);
    auto* row = new QHBoxLayout(box);
    g.count = Panel();
    g.last_date = Panel();
    g.last_date->setMinimumWidth(160);
    g.refresh = Button("Refr.");
    g.get = Button(ui.get_caption);
    g.clear = Button("Clear");
    // Off until DownloadPackages has found nothing left to fetch or has stored what it fetched.
    g.clear->setEnabled(false);
    row->addWidget(g.count);
    row->addWidget(g.last_date, 1);
    row->addWidget(g.refresh);
    row->addWidget(g.get);
    row->addWidget(g.clear);
    column->addWidget(box);
    // A constant of its own for each pass, captured by value: the handlers run long after the loop
    // variable is gone.
    const K kind = static_cast<K>(k);
    QObject::connect(g.refresh, &QPushButton::clicked, [this, kind] { RefreshCounter(kind); });
    QObject::connect(g.get, &QPushButton::clicked, [this, kind] { DownloadPackages(kind); });
  }
  // Connected one by one because the groups delete differently: the visits open a dialog that
  // yields a number, while the other two go through AskDeleteStat with a fixed question.
  QObject::connect(stat_groups_[0].clear, &QPushButton::clicked, [this] { AClearVisitStat(); });
  QObject::connect(stat_groups_[1].clear, &QPushButton::clicked, [this] { AClearRequestStat(); });
  QObject::connect(stat_groups_[2].clear, &QPushButton::clicked, [this] { AClearFormData(); });
  auto* log_box = new QGroupBox("LOG");
  auto* log_layout = new QVBoxLayout(log_box);
  stat_log_ = NewLogMemo();
  stat_log_->setObjectName("MemoLogStat");
  log_layout->addWidget(stat_log_);
  column->addWidget(log_box, 1);
  pages_->addTab(tab, "Statistics");
}

// The page comes back without a parent, unlike the statistics tab, which adds itself to pages_.
// The caller has to put it into a container that takes ownership.
QWidget* TFWebTalking::BuildNewUsersPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* box = new QGroupBox("Registered Users");
  auto* row = new QHBoxLayout(box);
  users_count_ = Panel();
  users_total_ = Button("Total Users");
  users_get_ = Button("Get New Users");
  row->addWidget(users_count_, 1);
  row->addWidget(users_total_);
  row->addWidget(users_get_);
  column->addWidget(box);
  auto* log_box = new QGroupBox("LOG");
  auto* log_layout = new QVBoxLayout(log_box);
  users_log_ = NewLogMemo();
  users_log_->setObjectName("MemoLogUsers");
  log_layout->addWidget(users_log_);
  column->addWidget(log_box, 1);
  QObject::connect(users_total_, &QPushButton::clicked, [this] { AGetUsersCount(); });
  QObject::connect(users_get_, &QPushButton::clicked, [this] { AGetUsersFromWeb(); });
  return page;
}

// Also returned without a parent, for the caller to place.
QWidget* TFWebTalking::BuildGroupsPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  users_groups_ = Button("Upload Users-Groups to WebServer");
  column->addWidget(users_groups_, 0, Qt::AlignLeft);
  column->addStretch(1);
  QObject::connect(users_groups_, &QPushButton::clicked, [this] { ASetUsersGroupsToWeb(); });
  return page;
}

void TFWebTalking::BuildTrafficTab() {
  auto* tab = new QWidget;
  auto* column = new QVBoxLayout(tab);
  auto* row = new QHBoxLayout;
  traffic_date_ = new QDateEdit;
  traffic_date_->setObjectName("DateTimePickerTraffic");
  traffic_date_->setCalendarPopup(true);
  traffic_period_ = new QComboBox;
  traffic_period_->setObjectName("CBTrafficPeriod");
  // The index in this box is used as the period number throughout: 0 is the year, 1 the month and
  // 2 the day. TrafficPeriodStart and AGetTraffic test for these values, and the latter also
  // passes the index on to xn_traffic_.
  traffic_period_->addItems({"Year", "Month", "Day"});
  get_traffic_ = Button("Get Traffic");
  traffic_view_ = new QComboBox;
  traffic_view_->setObjectName("CBTrafficView");
  for (const TrafficViewUi& v : kTrafficViews) traffic_view_->addItem(v.name);
  row->addWidget(traffic_date_);
  row->addWidget(traffic_period_);
  row->addWidget(get_traffic_);
  row->addStretch(1);
  row->addWidget(traffic_view_);
  column->addLayout(row);

  auto* views = new QTabWidget;
  traffic_list_ = new QTreeWidget;
  traffic_list_->setObjectName("LVTrafficReport");
  traffic_list_->setRootIsDecorated(false);
  traffic_list_->setHeaderLabels({"Period", "Incoming", "Outgoing", "Total"});
  traffic_list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  views->addTab(traffic_list_, "Traffic List");
  traffic_chart_ = new QChart;
  traffic_chart_->setTitle("Traffic");
  traffic_chart_->legend()->setAlignment(Qt::AlignBottom);
  traffic_chart_->setBackgroundRoundness(0);
  traffic_bars_ = new QBarSeries;
  traffic_bars_->setLabelsVisible(true);
  traffic_bars_->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
  // The series and both axes have to belong to the chart before attachAxis is called, or Qt
  // refuses to attach them. The chart owns them from then on.
  traffic_chart_->addSeries(traffic_bars_);
  auto* x = new QBarCategoryAxis;
  x->setTruncateLabels(false);  // the labels are turned upright instead
  auto* y = new QValueAxis;
  y->setLabelFormat("%.0f");
  traffic_chart_->addAxis(x, Qt::AlignBottom);
  traffic_chart_->addAxis(y, Qt::AlignLeft);
  traffic_bars_->attachAxis(x);
  traffic_bars_->attachAxis(y);
  auto* chart_view = new QChartView(traffic_chart_);
  chart_view->setRenderHint(QPainter::Antialiasing);
  views->addTab(chart_view, "Histogram");
  column->addWidget(views, 1);
  pages_->addTab(tab, "Traffic");

  // Connected only now, after the boxes are filled: adding the first item to a combo box changes
  // its index, and ASetTrafficView would then run before the list, the chart and the series exist.
  QObject::connect(traffic_date_, &QDateEdit::dateChanged, [this] { AChangeTraficPeriod(); });
  QObject::connect(traffic_period_, &QComboBox::currentIndexChanged, [this] { AChangeTraficPeriod(); });
  QObject::connect(get_traffic_, &QPushButton::clicked, [this] { AGetTraffic(); });
  QObject::connect(traffic_view_, &QComboBox::currentIndexChanged, [this] { ASetTrafficView(); });
  // Queued: a new label angle takes effect in a layout of its own.
  QObject::connect(
      traffic_chart_, &QChart::plotAreaChanged, this, [this] { FitCategoryLabels(traffic_chart_); },
      Qt::QueuedConnection);

  // The traffic reader works on the window's own client, coder and password text through pointers.
  // It thus shares the one connection with the other requests, which is why AGetTraffic checks
  // that the client is not busy.
  xn_traffic_.HttpCli = &client_;
  xn_traffic_.XnCoder = &coder_;
  xn_traffic_.PassControl = &password_text_;
  // Asked through a callback rather than copied here, so the reader sees the connection state of
  // the moment.
  xn_traffic_.OnCheckConnect = [this](TXnTraffic&, bool& connect) { connect = connected_; };
  // The fields are read when the reader asks for them, so proxy settings typed in after the window
  // was built count as well. User name and password are converted to Latin-1, unlike the server
  // and port.
  xn_traffic_.OnProxy = [this](TXnTraffic&, TXnTraffic::ProxySettings& s) {
    s.ProxyServer = FromQString(proxy_server_->text());
    s.ProxyUserName = Latin1FromQString(proxy_user_->text());
    s.ProxyPassword = Latin1FromQString(proxy_password_->text());
    s.ProxyPort = FromQString(proxy_port_->text());
    s.ServerPath = "/" + server_path_;
    s.Domain = domain_;
    s.UseProxy = use_proxy_->isChecked();
  };
  // A first drawing without data: no categories, and a value axis starting from the range 0 to 1.
  ASetTrafficView();
}

// --- Requests ---------------------------------------------------------------------

std::string TFWebTalking::PostStat(const PublishingRequest& request) {
  // The proxy settings are taken over before every request, so a change made between two packages
  // counts for the next one. An HttpError from PostRequest is passed on, and each caller decides
  // whether to stop, report or record it as a missing reply.
  GetProxyParam();
  return PostRequest(client_, PublishingAddress(domain_, server_path_), request);
}

// Turns the error into a readable reason and puts the name of the failed job before it, as in
// "Forms Data: reason". An empty name leaves the reason alone.
void TFWebTalking::ReportRequestFailure(const HttpError& error, const std::string& what) {
  const std::string reason = RequestFailureReason(client_, error);
  ReportFailure(what.empty() ? reason : what + ": " + reason);
}

void TFWebTalking::ReportFailure(const std::string& reason) {
  AddLog(reason);
  prompt_.MessageBox(reason, "Error!", kMbOk | kMbIconStop);
}

// --- Statistics ---------------------------------------------------------------------

bool TFWebTalking::RefreshCounter(TStatKind kind) {
  // Returns false without a message when another job is using the connection. DownloadPackages
  // treats that like a failed refresh and goes no further.
  if (Running() || client_.Busy()) return false;
  const StatUi& ui = UiOf(kind);
  StatGroup& g = Stat(kind);
  AddLog(ui.first_line);
  std::string reply;
  try {
    reply = PostStat(StatRequest(ui.counter_mode, std::nullopt, SetPass()));
  } catch (const HttpError& e) {
    ReportRequestFailure(e, ui.title);
    return false;
  }
  // This reply counts as a successful answer, not as a failure: both panels show it and the
  // function returns true. The failing paths leave the panels with their earlier text.
  if (reply == kNotAvailable) {
    g.count->setText(kNotAvailable);
    g.last_date->setText(kNotAvailable);
  } else {
    const ReplyRecords records(reply);
    // A count that is no number would read as nothing to download, and the
    // records on the server would look downloaded.
    if (records.Count() == 0 || !ParseInteger(records.Field(0, 0))) {
      ReportFailure(std::string(ui.title) + ": the server's answer is not a counter");
      return false;
    }
    g.count->setText(ToQString(std::string(records.Field(0, 0))));
    g.last_date->setText(records.Count() == 0 ? QString()
                                              : ToQString(records.HexField(0, 1) + " " + records.HexField(0, 2)));
  }
  AddLog(ui.last_line);
  return true;
}

// Fetches what the editor's database lacks, by id: the counter's first field is taken as the
// server's newest id and compared with the newest one stored here. The span between them is
// requested in packages, each stored before the next is asked for, so a broken download can resume
// after the last stored record.
void TFWebTalking::DownloadPackages(TStatKind kind) {
  const StatUi& ui = UiOf(kind);
  StatGroup& g = Stat(kind);
  // "Clear" deletes the records on the server: it waits until a download
  // has taken every one of them.
  if (!RefreshCounter(kind)) {
    g.clear->setEnabled(false);
    return;
  }
  // A package that did not arrive whole: the log says which, and the
  // download ends there.
  const auto failed = [&](int k, const std::string& line) {
    // The index k starts at 0 and the log counts from 1, so k = 0 gives "Package 1 not received!".
    // The returned name goes into the message box, so log and message speak of the same package.
    Append(stat_log_, "Package " + std::to_string(k + 1) + line);
    g.clear->setEnabled(false);
    return std::string(ui.title) + ", package " + std::to_string(k + 1);
  };
  TXnStatVisitData& store = dm_.XnStatVisitData;
  // Read back from the panel RefreshCounter has just filled. "Not Available!" is no number and
  // becomes 0, which leads to the message that there is nothing to fetch.
  const int newest = ParseInteger(FromQString(g.count->text())).value_or(0);
  int last = kind == K::kVisits ? store.GetLastStatId()
             : kind == K::kRequests ? store.GetLastRequestId()
                                    : store.GetLastFormId();
  // A negative id would move the start of the first request below zero and could add packages, so
  // it is raised to 0.
  if (last < 0) last = 0;
  if (newest - last <= 0) {
    Append(stat_log_, ui.none);
    // Nothing on the server is newer than what is stored here, so deleting there is allowed.
    g.clear->setEnabled(true);
    return;
  }
  // With newest 250, last 20 and size 100 this is 230 / 100 + 1 = 3 packages, starting from 20,
  // 120 and 220. The added one covers the remainder that the integer division drops.
  const int packages = (newest - last) / ui.size + 1;
  Append(stat_log_, ui.found + std::to_string(packages));
  // Emptied once per download, so that leftovers of an earlier one are not stored again.
  store.StatRequestData().Clear();
  store.FormData().Clear();
  for (int k = 0; k < packages; ++k) {
    std::string reply;
    try {
      // Widened before the arithmetic, since the last id plus k times the size could go past the
      // range of int.
      reply = PostStat(StatRequest(ui.package_mode, int64_t{last} + int64_t{k} * ui.size, SetPass()));
    } catch (const HttpError& e) {
      // Later packages would move the local newest id past this one's
      // records, and the next download would never ask for them again.
      ReportRequestFailure(e, failed(k, " not received!"));
      return;
    }
    Append(stat_log_, "Request - " + std::to_string(k + 1));
    const ReplyRecords records(reply);
    // An empty reply is logged as -1, which tells it apart from a reply that was split into zero
    // records.
    const int n = reply.empty() ? -1 : static_cast<int>(records.Count());
    Append(stat_log_, "Find records in Package: " + std::to_string(n));
    store.Clear();
    // The sizes before this package are noted so that the catch below can cut the lists back to
    // exactly these entries.
    const size_t kept_requests = store.StatRequestData().Items().size();
    const size_t kept_forms = store.FormData().Items().size();
    try {
      if (!reply.empty()) {
        // The line that SetLastLine overwrites with the running count. BadNumber can only be
        // thrown after it was added, so the RemoveLastLine in the catch block always has a line to
        // remove.
        Append(stat_log_, "");
        for (int i = 0; i < n; ++i) {
          AddRecord(store, kind, records, static_cast<size_t>(i));
          SetLastLine(stat_log_, "Sort records: " + std::to_string(i + 1));
        }
        RemoveLastLine(stat_log_);
      }
    } catch (const BadNumber&) {
      // An unreadable package is not stored, and nothing after it either,
      // for the same reason as a failed request.
      RemoveLastLine(stat_log_);
      // Drops the records that were read before the bad field, keeping those of earlier packages.
      store.StatRequestData().Items().resize(kept_requests);
      store.FormData().Items().resize(kept_forms);
      store.Clear();
      ReportFailure(failed(k, " unreadable!") + ": the server's answer is not a list of records");
      return;
    }
    Append(stat_log_, ui.load);
    // The storing calls below hand back nothing that is checked here. A failed statement shows
    // only as a change in this counter, so it has to be read before they run.
    const uint64_t failures = TXnRun::FailureCount();
    if (kind == K::kVisits) {
      store.Sync();
    } else if (kind == K::kRequests) {
      store.Syncr();
    } else {
      store.Syncf();
    }
    if (TXnRun::FailureCount() != failures) {
      // Records the editor's database did not take: the next download asks
      // for them again from the newest id stored, and "Clear" would delete
      // them on the server.
      ReportFailure(failed(k, " not stored!") + ": " + TXnRun::LastFailure());
      return;
    }
    Append(stat_log_, "OK");
    // Switched on after each stored package, but a later one that fails switches it off again
    // through failed(). At the end it is on only if the last package went through as well.
    g.clear->setEnabled(true);
  }
}

// No reply means that the request threw; any text but exactly "Delete OK" means that the server
// did not confirm. Both show the received header lines, under different captions. Success stays
// silent.
void TFWebTalking::StatDeleteReply(TStatKind kind, const std::optional<std::string>& reply) {
  if (!reply) {
    prompt_.MessageBox(JoinHeader(client_.ReceivedHeader()), UiOf(kind).failure_caption, kMbOk | kMbIconStop);
  } else if (*reply != "Delete OK") {
    prompt_.MessageBox(JoinHeader(client_.ReceivedHeader()), "Unknown Error", kMbOk | kMbIconStop);
  }
}

void TFWebTalking::AClearVisitStat() {
  if (Running() || client_.Busy()) return;
  TFDeleteVisitStatistic dialog(&dm_.CheckIniFile, &prompt_, this);
  // The dialog's number is appended to the mode, so a result of 30 is sent as "dv30". A result of
  // -1 sends nothing, even if the dialog was accepted.
  if (dialog.exec() == QDialog::Accepted && dialog.GetResult() != -1) {
    std::optional<std::string> reply;
    try {
      reply = PostStat(StatRequest("dv" + std::to_string(dialog.GetResult()), std::nullopt, SetPass()));
    } catch (const HttpError&) {
    }
    StatDeleteReply(K::kVisits, reply);
  }
  // Switched off whatever the outcome, a cancelled dialog included. The next complete download
  // switches it on again.
  Stat(K::kVisits).clear->setEnabled(false);
}

// Answering no leaves everything as it was, with the button still on. After a yes the button goes
// off before the reply is judged, so a failed deletion also needs a new download before the next
// try.
void TFWebTalking::AskDeleteStat(TStatKind kind) {
  if (Running() || client_.Busy()) return;
  const StatUi& ui = UiOf(kind);
  if (prompt_.MessageBox(ui.question, "Warning!", kMbYesNo | kMbIconWarning) != kIdYes) return;
  std::optional<std::string> reply;
  try {
    reply = PostStat(StatRequest(ui.delete_mode, std::nullopt, SetPass()));
  } catch (const HttpError&) {
  }
  Stat(kind).clear->setEnabled(false);
  StatDeleteReply(kind, reply);
}

void TFWebTalking::AClearRequestStat() { AskDeleteStat(K::kRequests); }
void TFWebTalking::AClearFormData() { AskDeleteStat(K::kForms); }

// --- Visitors ---------------------------------------------------------------------

bool TFWebTalking::AGetUsersCount() {
  if (Running() || client_.Busy()) return false;
  AddLog("Scan Users Counter...");
  std::string reply;
  try {
    reply = PostStat(UsersCountRequest(SetPass()));
  } catch (const HttpError& e) {
    ReportRequestFailure(e, "Registered Users");
    return false;
  }
  // Shown just as the server sent it. The download does not calculate with this number;
  // AGetUsersFromWeb only needs to know that the request succeeded.
  users_count_->setText(ToQString(reply));
  AddLog("Users Counter Scaned!");
  return true;
}

// Reads the entire listing and keeps the largest first field: ids 3, 9 and 7 give 9. Zero means an
// empty listing, while no value means a failure the user has already been told about, so the
// caller simply returns.
std::optional<int> TFWebTalking::NewestServerVisitor() {
  // The count undercounts the ids once visitors were deleted on the
  // server: the listing's highest id reaches every one of them.
  const TXnWebFamilySetup& setup = WebFamilySetup(TXnWebFamily::kUsers);
  try {
    const std::string reply = PostStat(ListRequest(setup.web_table, "", SetPass(), setup.mime_type));
    const ReplyRecords records(reply);
    int newest = 0;
    for (size_t r = 0; r < records.Count(); ++r) {
      // A record that does not start with an id is no listing: taken for
      // one, the visitors on the server would look downloaded.
      const int id = records.IntegerField(r, 0, -1);
      if (id < 0) {
        ReportFailure("New Registered Users: the server's answer is not a list of visitors");
        return std::nullopt;
      }
      newest = std::max(newest, id);
    }
    return newest;
  } catch (const HttpError& e) {
    ReportRequestFailure(e, "New Registered Users");
    return std::nullopt;
  }
}

// Relies on AGetUsersCount to refuse when another job is running. After that it follows the same
// plan as DownloadPackages: find the newest id on both sides, then fetch, read and store one
// package at a time.
void TFWebTalking::AGetUsersFromWeb() {
  if (!AGetUsersCount()) return;
  const std::optional<int> newest = NewestServerVisitor();
  if (!newest) return;
  int last = xn_user_list_.GetLastUserId();
  if (last < 0) last = 0;
  if (*newest - last <= 0) {
    Append(users_log_, "No Users Packages!");
    return;
  }
  constexpr int kSize = 100;
  // With newest 270 and last 20 this is 250 / 100 + 1 = 3 packages, asked for from 20, 120 and
  // 220.
  const int packages = (*newest - last) / kSize + 1;
  Append(users_log_, "Find Users Packages: " + std::to_string(packages));
  for (int k = 0; k < packages; ++k) {
    std::string reply;
    // A package that did not arrive whole: the log says which, and the
    // download ends there (the next one asks for it again).
    const std::string package = "New Registered Users, package " + std::to_string(k + 1);
    try {
      reply = PostStat(UsersNewRequest(int64_t{last} + int64_t{k} * kSize, SetPass()));
    } catch (const HttpError& e) {
      Append(users_log_, "Package " + std::to_string(k + 1) + " not received!");
      ReportRequestFailure(e, package);
      return;
    }
    Append(users_log_, "Request - " + std::to_string(k + 1));
    const ReplyRecords records(reply);
    const int n = reply.empty() ? -1 : static_cast<int>(records.Count());
    Append(users_log_, "Find records in Package: " + std::to_string(n));
    // SaveToBase works on this list, so it has to hold the current package alone.
    xn_user_list_.Users.clear();
    try {
      if (!reply.empty()) {
        Append(users_log_, "");
        for (int i = 0; i < n; ++i) {
          xn_user_list_.Users.push_back(VisitorRecord(records, static_cast<size_t>(i)));
          SetLastLine(users_log_, "Sort records: " + std::to_string(i + 1));
        }
        RemoveLastLine(users_log_);
      }
    } catch (const BadNumber&) {
      RemoveLastLine(users_log_);
      // The visitors read before the bad field go too, so that no part of an unreadable package is
      // left for a later save.
      xn_user_list_.Users.clear();
      Append(users_log_, "Package " + std::to_string(k + 1) + " unreadable!");
      ReportFailure(package + ": the server's answer is not a list of records");
      return;
    }
    Append(users_log_, "Save Users Data in Database...");
    // Noted before the save, which returns nothing used here; a higher count afterwards means that
    // some statement failed.
    const uint64_t failures = TXnRun::FailureCount();
    xn_user_list_.SaveToBase();
    if (TXnRun::FailureCount() != failures) {
      // The next download starts after the newest visitor stored, so it
      // asks for the ones not written again.
      Append(users_log_, "Package " + std::to_string(k + 1) + " not stored!");
      ReportFailure(package + " not stored: " + TXnRun::LastFailure());
      return;
    }
    Append(users_log_, "OK");
  }
}

// Replaces the server's memberships with the editor's in a fixed order: read every local row,
// delete on the server, then insert row by row. The read comes first because it is the one step
// that can fail without having changed anything on the server.
void TFWebTalking::ASetUsersGroupsToWeb() {
  if (Running() || client_.Busy()) return;
  // The server's memberships are deleted before the editor's are sent: a
  // read of the editor's that failed must not go on to delete them.
  std::vector<std::pair<int, int>> rows;
  const uint64_t failures = TXnRun::FailureCount();
  std::unique_ptr<MysqlResult> read = dm_.XnRun.ReadRows("select idf, groupid from usergroups");
  // Either sign is enough to stop: no result at all, or a failure counted during the read.
  if (!read || TXnRun::FailureCount() != failures) {
    ReportFailure(std::string(kGroupsTitle) + ": the editor's database could not be read (" +
                  (TXnRun::FailureCount() != failures ? TXnRun::LastFailure() : std::string("no answer")) +
                  "); nothing was sent");
    return;
  }
  for (size_t r = 0; r < read->RowCount(); ++r) {
    const std::optional<int32_t> idf = ParseInteger(read->Value(r, 0));
    const std::optional<int32_t> group = ParseInteger(read->Value(r, 1));
    // A row with a field that is no number is left out, so the total in the messages counts only
    // complete pairs.
    if (idf && group) rows.emplace_back(*idf, *group);
  }
  // One request that did not end in "OK": the upload stops there, since
  // memberships sent over ones the server did not delete would double
  // them, and a server that stopped answering would make every row wait.
  // The button stays on: the next upload deletes and sends them all again.
  const auto sent = [this](const PublishingRequest& request, const std::string& what, const char* caption) {
    std::string reply;
    try {
      reply = PostStat(request);
    } catch (const HttpError& e) {
      // Not sent through ReportFailure, because each step has a caption of its own for the message
      // box. The log gets the same text.
      const std::string reason = RequestFailureReason(client_, e);
      AddLog(what + ": " + reason);
      prompt_.MessageBox(what + ": " + reason, caption, kMbOk | kMbIconStop);
      return false;
    }
    if (reply == "OK") return true;
    const std::string reason = "the server's answer is not \"OK\"";
    AddLog(what + ": " + reason);
    prompt_.MessageBox(what + ": " + reason, "Unknown Error", kMbOk | kMbIconStop);
    return false;
  };
  AddLog(std::string("Upload ") + kGroupsTitle + "...");
  if (!sent(UsersDeleteGroupsRequest(SetPass()),
            std::string(kGroupsTitle) + ": the server's memberships were not deleted, nothing was sent",
            "Error to Delete Users Groups")) {
    return;
  }
  // At least 1, since a Qt progress bar whose minimum and maximum are both 0 shows an endless busy
  // animation instead of progress.
  progress_->setMaximum(std::max<int>(static_cast<int>(rows.size()), 1));
  // Off while the rows are sent, so that a click cannot ask for a second upload; a row that fails
  // switches it on again below.
  users_groups_->setEnabled(false);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Built before sending, so that a failure names the exact row, such as "membership 2 of 5
    // (visitor 17 in group 3) not uploaded".
    const std::string what = std::string(kGroupsTitle) + ": membership " + std::to_string(i + 1) + " of " +
                              std::to_string(rows.size()) + " (visitor " + std::to_string(rows[i].first) +
                              " in group " + std::to_string(rows[i].second) + ") not uploaded";
    if (!sent(UsersInsertGroupRequest(rows[i].first, rows[i].second, SetPass()), what, "Error to Upload Users Groups")) {
      progress_->setValue(0);
      users_groups_->setEnabled(true);
      return;
    }
    progress_->setValue(static_cast<int>(i));
  }
  progress_->setValue(0);
  AddLog(std::string(kGroupsTitle) + " uploaded: " + std::to_string(rows.size()));
}

// --- Traffic ----------------------------------------------------------------------------

QDate TFWebTalking::SetTrafDate(int year, int month, int day) { return QDate(year, month, day); }

// Moves a date back to the first day of its period: 17 May becomes 1 January for a year, 1 May for
// a month, and stays 17 May for a day.
QDate TFWebTalking::TrafficPeriodStart(const QDate& date) const {
  switch (traffic_period_->currentIndex()) {
    case 0: return SetTrafDate(date.year(), 1, 1);
    case 1: return SetTrafDate(date.year(), date.month(), 1);
    default: return date;
  }
}

void TFWebTalking::AChangeTraficPeriod() {
  get_traffic_->setEnabled(false);
  const QDate start = TrafficPeriodStart(traffic_date_->date());
  if (start != traffic_date_->date()) {
    // Setting the date would emit dateChanged and call this method again from within itself.
    QSignalBlocker block(traffic_date_);
    traffic_date_->setDate(start);
  }
  // Without a selected period there is nothing to ask for, and the button stays off.
  get_traffic_->setEnabled(traffic_period_->currentIndex() >= 0);
}

void TFWebTalking::ClearTraffic() {
  // The list and both value vectors are emptied before the redraw, because ASetTrafficView draws
  // from the vectors and would otherwise bring the old bars back.
  traffic_list_->clear();
  traffic_in_.clear();
  traffic_out_.clear();
  ASetTrafficView();
}

void TFWebTalking::AGetTraffic() {
  if (Running() || client_.Busy()) return;
  const int period = traffic_period_->currentIndex();
  if (period < 0) return;
  const QDate picked = traffic_date_->date();
  const int y = picked.year(), m = picked.month(), d = picked.day();
  const QDate start = TrafficPeriodStart(picked);
  {
    QSignalBlocker block(traffic_date_);
    traffic_date_->setDate(start);
  }
  const QLocale locale;
  const QString shown = period == 0   ? locale.toString(start, "yyyy")
                        : period == 1 ? locale.toString(start, "MMMM, yyyy")
                                      : locale.toString(start, QLocale::ShortFormat);
  traffic_chart_->setTitle("Traffic - " + shown);
  AddLog("Get Traffic...");
  // The numbers of the picked date are passed, not the period's start. The title was already
  // changed above, so on failure it names the period that could not be read, over an empty chart.
  if (!xn_traffic_.GetTrafficFromServer(y, m, d, period)) {
    // Nothing of the period shows rather than counters that are not the
    // server's; the next "Get Traffic" asks again.
    ClearTraffic();
    ReportFailure("Traffic of " + FromQString(shown) + ": " + xn_traffic_.Failure());
    return;
  }

  traffic_list_->clear();
  traffic_in_.clear();
  traffic_out_.clear();
  for (size_t i = 0; i < xn_traffic_.Traffics.size(); ++i) {
    const TXnTrafficItem& t = xn_traffic_.Traffics[i];
    QString caption;
    if (period == 0) {
      // For a year the month comes from the record's position: the first record is January, the
      // twelfth December. A thirteenth would ask for month 13, which is no valid date and ends the
      // list.
      const QDate month = SetTrafDate(t.Period, static_cast<int>(i) + 1, 1);
      if (!month.isValid()) break;
      caption = locale.toString(month, "MMMM, yyyy");
    } else {
      // Fission is the day of the month here when a month is shown. For a single day the date is
      // the picked one, and Fission serves below as the hour.
      const QDate day = period == 1 ? SetTrafDate(t.Period, m, t.Fission) : SetTrafDate(t.Period, m, d);
      // A record naming no calendar day ends the list there.
      if (!day.isValid()) break;
      caption = locale.toString(day, QLocale::ShortFormat);
      // A value of 13 reads "between: 13 - 14 hours".
      if (period == 2) caption += QString(" between: %1 - %2 hours").arg(t.Fission).arg(t.Fission + 1);
    }
    // Created with the list as its parent, which adds the row and makes the list its owner.
    auto* item = new QTreeWidgetItem(traffic_list_, {caption, QString(), QString(), QString()});
    item->setText(1, QString::number(t.TrafficIn));
    item->setText(2, QString::number(t.TrafficOut));
    item->setText(3, QString::number(t.TrafficTotal()));
    for (int c = 1; c <= 3; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Added in the same pass as the row, so bar i and list row i belong together and both vectors
    // keep the same length. ASetTrafficView depends on that when it adds them up.
    traffic_in_.push_back(static_cast<double>(t.TrafficIn));
    traffic_out_.push_back(static_cast<double>(t.TrafficOut));
  }
  ASetTrafficView();
}

void TFWebTalking::ASetTrafficView() {
  // An empty selection is -1 and would index before the table, so it falls back to the first view.
  const int index = std::max(traffic_view_->currentIndex(), 0);
  const TrafficViewUi& view = kTrafficViews[index];
  // Also deletes the old bar sets, which the series owns; no pointer to them may be kept between
  // calls.
  traffic_bars_->clear();
  auto add = [this](const char* name, const char* object, Qt::GlobalColor color, bool marks,
                    const std::vector<double>& values) {
    auto* set = new QBarSet(name);
    set->setObjectName(object);
    set->setColor(color);
    // Only incoming and outgoing bars carry their values.
    set->setLabelColor(marks ? QColor(Qt::black) : QColor(Qt::transparent));
    for (double v : values) set->append(v);
    traffic_bars_->append(set);
  };
  // Calculated for every view, even one without total bars, since its length also drives the
  // search for the highest bar.
  std::vector<double> total(traffic_in_.size());
  for (size_t i = 0; i < total.size(); ++i) total[i] = traffic_in_[i] + traffic_out_[i];
  if (view.in) add("Incoming", "TrafficIn", Qt::red, true, traffic_in_);
  if (view.out) add("Outgoing", "TrafficOut", Qt::green, true, traffic_out_);
  if (view.total) add("Total", "TrafficAll", Qt::blue, false, total);

  QStringList labels;
  // Numbered from 1 by position, so the labels are unique whatever the records contain.
  for (size_t i = 0; i < traffic_in_.size(); ++i) labels << QString::number(i + 1);
  double top = 0;
  for (size_t i = 0; i < total.size(); ++i) {
    // Only bars that are shown count. Incoming 30 and outgoing 50 give 80 in a view with totals,
    // 50 for both without the total and 30 for incoming alone. A total is never below its parts,
    // so it needs no comparison with them.
    top = std::max(top, view.total ? total[i] : std::max(view.in ? traffic_in_[i] : 0, view.out ? traffic_out_[i] : 0));
  }
  for (QAbstractAxis* axis : traffic_chart_->axes(Qt::Horizontal)) {
    if (auto* x = qobject_cast<QBarCategoryAxis*>(axis)) {
      // Without this, labels of an earlier, longer period would remain: a month of 31 days
      // followed by a year would keep 31 categories.
      x->clear();
      x->append(labels);
    }
  }
  // Called directly as well, because new labels can leave the plot area unchanged, and then no
  // signal would check their width.
  FitCategoryLabels(traffic_chart_);
  for (QAbstractAxis* axis : traffic_chart_->axes(Qt::Vertical)) {
    if (auto* y = qobject_cast<QValueAxis*>(axis)) {
      // Leaves a tenth of free space above the highest bar, so 80 gives a range up to 88 before it
      // is rounded to even steps. With no data or only zeros the range is 0 to 1, as an axis needs
      // some height.
      y->setRange(0, top > 0 ? top * 1.1 : 1);
      y->applyNiceNumbers();
    }
  }
}

}  // namespace lumen
