#pragma once

#include <QDate>
#include <QDialog>
#include <map>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/admin/editor_users.h"
#include "editor/publishing/object_converters.h"
#include "editor/publishing/publishing_families.h"
#include "editor/publishing/traffic.h"
#include "editor/publishing/web_controls.h"
#include "editor/publishing/web_talking.h"
#include "foundation/scrambler.h"
#include "platform/http/http_client.h"

class QAction;
class QBarSeries;
class QChart;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTreeWidget;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace lumen {

class TDM;
class TXnPromptService;
class TXnQtWebList;
class TXnTreeWidgetAdapter;
class TXnDialogPosition;

// The window that publishes the site to lumgate: the connection with the
// site password, one tab per object family with its repository and web
// lists, "Synchronize All" over the families in a fixed order, the log and
// the proxy settings. It owns the one HTTP client of the conversation and
// one publishing component per family, with the object converters.
//
// Requests block the calling handler, but the window keeps processing its
// events while they wait, so "Stop" works during a run and ends a request
// that waits for the server at once; each request has the time limit the
// connection tab sets. The client refuses a second request while one runs,
// and the window starts no list read then.
// Closing the window during a run stops the run and closes once it ended.
class TFWebTalking : public QDialog {
 public:
  enum TConnectionMode { bcmActivate, bcmClose };
  enum TDoneMode { bdmClose, bdmStop };

  // A family's tab: its lists, buttons and component.
  struct FamilyPage {
    TXnWebFamily family{};
    QWidget* page = nullptr;
    QListWidget* rep = nullptr;     // every family but the languages
    QListWidget* web = nullptr;
    QTreeWidget* rep_tree = nullptr;  // the families kept in folders
    QTreeWidget* rep_view = nullptr;  // the languages: name and charset
    QTreeWidget* web_view = nullptr;
    // The web side's widget, whichever it is.
    QWidget* WebWidget() const;
    QPushButton* to_web_all = nullptr;
    QPushButton* to_web = nullptr;
    QPushButton* report = nullptr;
    QPushButton* sync = nullptr;
    QComboBox* lang = nullptr;       // pages and polls
    QLineEdit* charset = nullptr;    // pages and polls
    std::vector<QAction*> web_actions;  // the web list's popup menu
    std::unique_ptr<TXnTreeWidgetAdapter> rep_adapter;  // over rep_tree
    std::unique_ptr<TXnWebListControl> rep_list, web_list;
    TXnButtonControl but_to_web_all, but_to_web, but_report, but_sync, delete_action;
    TXnComboControl lang_combo;
    TXnTextControl charset_text;
    TXnWebTalking component;
  };

  // The three statistics of the server: visits, site-search requests and
  // submitted forms.
  enum class TStatKind { kVisits, kRequests, kForms };
  struct StatGroup {
    QLabel* count = nullptr;
    QLabel* last_date = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* get = nullptr;
    QPushButton* clear = nullptr;
  };

  TFWebTalking(TDM& dm, TXnPromptService& prompt, QWidget* parent = nullptr);
  ~TFWebTalking() override;

  // --- Operations ------------------------------------------------------------
  void AActivate();
  void AConnection();
  void ASyncAll();
  void ADone();
  void AHttpProxySet();
  // Reads family `f` on both sides while connected (the tab's showing does).
  void FillFamily(TXnWebFamily f);
  void AddLog(const std::string& text);

  // --- Statistics and visitors ---------------------------------------------------
  // The counters answer whether their request went through.
  bool ARefreshStatCounter() { return RefreshCounter(TStatKind::kVisits); }
  bool ARefreshRequestCounter() { return RefreshCounter(TStatKind::kRequests); }
  bool ARefreshFormDataCounter() { return RefreshCounter(TStatKind::kForms); }
  void AGetVisitStatistic() { DownloadPackages(TStatKind::kVisits); }
  void AGetRequestStatistic() { DownloadPackages(TStatKind::kRequests); }
  void AGetFormData() { DownloadPackages(TStatKind::kForms); }
  void AClearVisitStat();
  void AClearRequestStat();
  void AClearFormData();
  bool AGetUsersCount();
  void AGetUsersFromWeb();
  void ASetUsersGroupsToWeb();

  // --- Traffic -------------------------------------------------------------------
  void AChangeTraficPeriod();
  void AGetTraffic();
  void ASetTrafficView();
  static QDate SetTrafDate(int year, int month, int day);

  bool Connected() const { return connected_; }
  TConnectionMode ConnectionMode() const { return connection_mode_; }
  TDoneMode DoneMode() const { return done_mode_; }
  const std::string& Domain() const { return domain_; }
  const std::string& ServerPath() const { return server_path_; }

  // --- Controls ----------------------------------------------------------------
  QTabWidget* Pages() const { return pages_; }
  QLineEdit* PasswordEdit() const { return password_; }
  QPushButton* ConnectButton() const { return connect_; }
  QPushButton* DoneButton() const { return done_; }
  QPushButton* SyncAllButton() const { return sync_all_; }
  QPushButton* SaveProxyButton() const { return save_proxy_; }
  QCheckBox* UseProxy() const { return use_proxy_; }
  QCheckBox* IgnoreErrors() const { return ignore_errors_; }
  QLineEdit* ProxyServer() const { return proxy_server_; }
  QLineEdit* ProxyPort() const { return proxy_port_; }
  QLineEdit* ProxyUser() const { return proxy_user_; }
  QLineEdit* ProxyPassword() const { return proxy_password_; }
  QSpinBox* Delay() const { return delay_; }
  // Seconds one request may take (the setting "timeout"; 60 by default).
  QSpinBox* Timeout() const { return timeout_; }
  QPlainTextEdit* LogMemo() const { return log_; }
  QProgressBar* Progress() const { return progress_; }
  FamilyPage& Family(TXnWebFamily f) { return *families_.at(f); }
  // The log's lines without their time stamps.
  std::vector<std::string> LogTexts() const;
  HttpClient& Client() { return client_; }

  StatGroup& Stat(TStatKind kind) { return stat_groups_[static_cast<int>(kind)]; }
  QPlainTextEdit* StatLog() const { return stat_log_; }
  QLabel* UsersCount() const { return users_count_; }
  QPushButton* UsersCountButton() const { return users_total_; }
  QPushButton* UsersGetButton() const { return users_get_; }
  QPlainTextEdit* UsersLog() const { return users_log_; }
  QPushButton* UsersGroupsButton() const { return users_groups_; }
  QDateEdit* TrafficDate() const { return traffic_date_; }
  QComboBox* TrafficPeriod() const { return traffic_period_; }
  QPushButton* GetTrafficButton() const { return get_traffic_; }
  QComboBox* TrafficView() const { return traffic_view_; }
  QTreeWidget* TrafficList() const { return traffic_list_; }
  QChart* TrafficChart() const { return traffic_chart_; }
  QBarSeries* TrafficBars() const { return traffic_bars_; }
  TXnTraffic& XnTraffic() { return xn_traffic_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildConnectionTab();
  void BuildFamilyTabs();
  void BindFamily(FamilyPage& p);
  void BuildStatisticsTab();
  QWidget* BuildNewUsersPage();
  QWidget* BuildGroupsPage();
  void BuildTrafficTab();
  bool RefreshCounter(TStatKind kind);
  void DownloadPackages(TStatKind kind);
  // Posts one statistics or visitor request with the window's proxy; raises
  // HttpError as the client does.
  std::string PostStat(const PublishingRequest& request);
  // The newest id of the server's visitor listing; nullopt when it failed.
  std::optional<int> NewestServerVisitor();
  void AskDeleteStat(TStatKind kind);
  void StatDeleteReply(TStatKind kind, const std::optional<std::string>& reply);
  // A failed request: why (the client's reason phrase when it has one),
  // after `what` failed when given, in the window's log and in a message.
  void ReportRequestFailure(const HttpError& error, const std::string& what = std::string());
  void ReportFailure(const std::string& reason);
  void ClearTraffic();
  QDate TrafficPeriodStart(const QDate& date) const;
  void AFormShow();
  void AHttpProxyGet();
  void ReadAddress();
  void AWebConnection();
  bool Authent(bool& failed, std::string& reason);
  void CloseConnection();
  void SetButConnection(TConnectionMode mode);
  void SetButDone(TDoneMode mode);
  // Disables `control` (a control or a page of them); the keyboard, when
  // it is inside, goes to the log first.
  void Disable(QWidget* control);
  void ADisableConnectionBut();
  void AEnableConnectionBut();
  void AClearWebStatusControl();
  void AActivateVersionLists();
  void ABeforeAction();
  void AAfterAction();
  // An object or list a run left undone: counted for "Synchronize All" and
  // named in the log.
  void LogUndone(const std::string& line);
  // After a family's own run: the objects it left undone (not `undone`:
  // "synchronized", "transferred", "deleted"), in a message that ends with
  // what to do (`again`: "Synchronize again", ...).
  void ReportRunFailures(TXnWebFamily f, std::string_view undone, std::string_view again);
  // Runs a step pressed on a family's tab ("Transfer", "Delete", "Delete
  // All") and tells there what it left undone, as a family's run does.
  void TellUndoneOnTab(TXnWebFamily f, std::string_view undone, std::string_view again,
                       const std::function<void()>& step);
  void AChangeIndexPage();
  void AGetReport(int index);
  void GetProxyParam();
  void OnTabShown();
  void ShowFirstTabs();
  void MirrorLanguageControls(FamilyPage& p);
  void ConfirmDeleteAll(FamilyPage& p, bool& del);
  void DeleteAllFiles(const std::string& command, const std::string& words);
  void CloseWhenIdle();
  bool Running() const { return done_mode_ == bdmStop || sync_all_running_; }
  SitePassword SetPass() const;

  TDM& dm_;
  TXnPromptService& prompt_;
  TXnSCoder coder_;
  HttpClient client_;
  TXnObjectConverters converters_;
  std::vector<TXnSiteLanguage> languages_;
  TXnTextControl password_text_;
  std::map<TXnWebFamily, std::unique_ptr<FamilyPage>> families_;

  QProgressBar* progress_ = nullptr;
  // What every family's run sets; progress_ shows it.
  TXnProgressControl progress_control_;
  QTabWidget* pages_ = nullptr;
  QPushButton* connect_ = nullptr;
  QPushButton* done_ = nullptr;
  QLineEdit* password_ = nullptr;
  QCheckBox* ignore_errors_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  QPushButton* sync_all_ = nullptr;
  QLineEdit* proxy_server_ = nullptr;
  QLineEdit* proxy_port_ = nullptr;
  QLineEdit* proxy_user_ = nullptr;
  QLineEdit* proxy_password_ = nullptr;
  QSpinBox* delay_ = nullptr;
  QSpinBox* timeout_ = nullptr;
  QCheckBox* use_proxy_ = nullptr;
  QPushButton* save_proxy_ = nullptr;

  std::string domain_, server_path_;
  bool connected_ = false;
  bool activated_ = false;
  bool sync_all_running_ = false;
  int upload_errors_ = 0;  // objects of the running "Synchronize All" not sent
  std::vector<std::string> run_failures_;  // the log lines of the running family run
  bool run_delete_failed_ = false;          // a delete of the running family run was not confirmed
  bool close_pending_ = false;
  bool closing_ = false;
  TConnectionMode connection_mode_ = bcmActivate;
  TDoneMode done_mode_ = bdmClose;
  std::unique_ptr<TXnDialogPosition> position_;
  std::string delete_words_;  // the downloadable files' delete-all question

  StatGroup stat_groups_[3];
  QPlainTextEdit* stat_log_ = nullptr;
  QLabel* users_count_ = nullptr;
  QPushButton* users_total_ = nullptr;
  QPushButton* users_get_ = nullptr;
  QPlainTextEdit* users_log_ = nullptr;
  QPushButton* users_groups_ = nullptr;
  TXnUserList xn_user_list_;

  TXnTraffic xn_traffic_;
  QDateEdit* traffic_date_ = nullptr;
  QComboBox* traffic_period_ = nullptr;
  QPushButton* get_traffic_ = nullptr;
  QComboBox* traffic_view_ = nullptr;
  QTreeWidget* traffic_list_ = nullptr;
  QChart* traffic_chart_ = nullptr;
  QBarSeries* traffic_bars_ = nullptr;
  std::vector<double> traffic_in_, traffic_out_;
};

}  // namespace lumen
