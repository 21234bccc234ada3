#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/status/status_control.h"
#include "editor/publishing/publishing_address.h"
#include "editor/publishing/publishing_requests.h"
#include "editor/publishing/site_password.h"
#include "editor/publishing/upload_fields.h"
#include "foundation/run.h"
#include "editor/publishing/version_list.h"
#include "editor/publishing/web_controls.h"
#include "foundation/blob_exchange.h"
#include "foundation/field_language.h"
#include "foundation/run.h"
#include "foundation/scrambler.h"
#include "platform/http/http_client.h"

namespace lumen {

// Where a family's repository comes from.
enum TXnSourceData : uint8_t { xnsdSQL, xnsdLangList, xnsdString, xnsdUsersTable };

// Which comparison results a synchronization acts on (a bit set).
enum TXnAllowedWebOperation : unsigned {
  xnawoInsert = 1u << 0,
  xnawoUpdate = 1u << 1,
  xnawoDelete = 1u << 2,
  xnawoOutside = 1u << 3,
};
constexpr unsigned kAllWebOperations = xnawoInsert | xnawoUpdate | xnawoDelete | xnawoOutside;

enum TXnCheckListBoxAction : uint8_t { xnchlbaNone, xnchlbaPageIndex, xnchlbaDefFavIcon };
enum TXnRepControl : uint8_t { xnrcListBox, xnrcTreeView, xnrcListView };
enum TXnWebControl : uint8_t { xnwcListBox, xnwcCheckListBox, xnwcListView };
enum TXnButEnabled : uint8_t { xnbeTrue, xnbeFalse, xnbeDoNoting };

// What a component logs (a bit set).
enum TXnWebTalkLog : unsigned {
  xnvtlErrorWebLoad = 1u << 0,
  xnvltErrorUpload = 1u << 1,
  xnvtlWebDelete = 1u << 2,
  xnvltUpload = 1u << 3,
};

// One site language: the label begins with its two-letter code, the value is
// its charset, and the selected one is the site's default language.
struct TXnSiteLanguage {
  std::string Label;
  std::string Value;
  bool Selected = false;
};

// One repository object.
struct TXnVersItem {
  std::string VName;
  int64_t VId = 0;
  int64_t VVers = 0;
};

// Publishes one family of site objects: lists it in the editor's database
// (the repository) and on the page server (the web), compares the two lists
// by version, uploads objects part by part after the owner's converter has
// turned them into the server's form, deletes objects on the server and, for
// pages and favicons, sets the server's index page and default favicon.
//
// Requests are synchronous. A failed request is caught inside the operation
// (logged when the matching log switch is on) and the run goes on with the
// next part or object; only a stop request (BreakUpload, set by a converter)
// ends a run early. An object whose upload failed is reported through
// OnErrorUpload and never counts as sent: a server that kept its first part
// (which carries the version the comparison reads) is told to drop it, so
// that the next comparison finds it missing or old and sends it again.
// Exceptions raised by the owner's handlers are not caught: they end the
// running operation.
//
// The runner, chunked-storage component, HTTP client, scrambler, controls and
// language list are not owned; they must outlive the component or be cleared.
// A component without its web list, XnBlob, HttpCli or XnCoder is not valid,
// and every operation then does nothing. Not copyable.
class TXnWebTalking {
 public:
  TXnWebTalking();
  TXnWebTalking(const TXnWebTalking&) = delete;
  TXnWebTalking& operator=(const TXnWebTalking&) = delete;

  // --- Family -----------------------------------------------------------------
  std::string ObjectType;   // rtree.type, or a pattern with "%"
  std::string ObjectMode;   // mode word of one-object deletes; empty sends none
  std::string WebTable;     // server table
  const std::string& InPath() const { return in_path_; }
  void SetInPath(std::string_view value) { in_path_ = value.empty() ? "in" : std::string(value); }
  const std::string& DelAllCommand() const { return del_all_command_; }
  void SetDelAllCommand(std::string_view value) {
    del_all_command_ = value.empty() ? "all" : std::string(value);
  }
  std::string MimeType;              // "&mime=" of the list request when not empty
  std::vector<std::string> Labs;     // rtree.label values listed; empty: all
  TXnSourceData SourceData = xnsdSQL;
  unsigned OperationsAllowed = kAllWebOperations;
  bool UseLang() const { return use_lang_; }
  void SetUseLang(bool value);
  const std::vector<TXnSiteLanguage>* LangList = nullptr;
  bool UseDelBefore = false;
  bool SetIndexPage = false;
  TXnCheckListBoxAction CheckListBoxAction = xnchlbaNone;
  TXnHtmlInCollection InItems;
  std::vector<TXnVersItem> VersItems;

  // --- Storage ----------------------------------------------------------------
  TXnBlobDataOutputStyle BlobOutputStyle = TXnBlobDataOutputStyle::xnbdosString;
  bool BlobReadDecode = false;  // stored as hex, decoded on read

  // --- Connection -----------------------------------------------------------
  const std::string& Domain() const { return address_.Domain(); }
  void SetDomain(std::string_view value) { address_.SetDomain(value); }
  const std::string& ServerPath() const { return address_.ServerPath(); }
  void SetServerPath(std::string_view value) { address_.SetServerPath(value); }
  bool Https() const { return address_.Protocol() == "https://"; }
  void SetHttps(bool value) { address_.SetHttps(value); }
  bool UseProxy = false;
  const std::string& ProxyPort() const { return proxy_port_; }
  void SetProxyPort(std::string_view value) { proxy_port_ = value.empty() ? "80" : std::string(value); }
  HttpClient* HttpCli = nullptr;
  bool UsePassword = true;
  bool UsePassControl = false;
  TXnTextControl* PassControl = nullptr;
  std::string Password;  // used when the password control is not
  std::string PassSymbol;
  const TXnSCoder* XnCoder = nullptr;
  bool CheckConnection = true;
  bool IgnoreServerError = true;

  // --- Controls -------------------------------------------------------------
  TXnRepControl RepControl = xnrcListBox;
  TXnWebListControl* RepList = nullptr;  // list box, tree (object nodes only) or list view
  TXnWebControl WebControl = xnwcListBox;
  TXnWebListControl* WebList = nullptr;
  TXnComboControl* LangCombobox = nullptr;
  TXnTextControl* CharsetControl = nullptr;
  TXnButtonControl* ButToWebAll = nullptr;
  TXnButtonControl* ButToWeb = nullptr;
  TXnButtonControl* ButReport = nullptr;
  TXnButtonControl* ButSync = nullptr;
  TXnButtonControl* DeleteAction = nullptr;
  TXnProgressControl* ProgressBar = nullptr;
  // The window's status items; item StatusControlIndex records whether the
  // family's web list is loaded (xnisTrue). Without it the component keeps
  // that record itself.
  TXnStatusControl* StatusControl = nullptr;
  int StatusControlIndex = -1;
  int ButReportIndex = -1;

  // --- Services -------------------------------------------------------------
  TXnRun* XnRun = nullptr;
  TXnBlobDataExchange* XnBlob = nullptr;
  TXnVersionList& XnVersionList() { return version_list_; }

  // --- Logs -----------------------------------------------------------------
  unsigned WebTalkLogs = 0;
  bool ExtendedLog = false;
  const std::vector<std::string>& Log() const { return log_; }

  // --- Run-time state -------------------------------------------------------
  int64_t RepId = 0;
  int64_t WebId = 0;
  int32_t IndexPage = -1;
  int32_t IndexFav = -1;
  int32_t HtmlPageIndex = -1;
  TXnFieldLanguage Lang = xnflDefault;
  bool RepLoaded = false;
  bool BreakUpload = false;
  // The family's status item: the web list has been read and nothing has
  // been sent since. Reset by every synchronization, upload and delete, and
  // by the owner on connect.
  bool WebListLoaded() const;
  void SetWebListLoaded(bool value);
  // Why the last read of the web list failed (no answer, an error status, a
  // reply cut off, or records that are no list); empty when it was read.
  // While it failed the family compares nothing and synchronizes nothing:
  // an object missing from a list that was never read is not missing from
  // the server. The next FillWebList reads the list again.
  const std::string& WebListError() const { return web_list_error_; }

  // --- Events (the component passes itself as sender) ------------------------
  std::function<void(TXnWebTalking&, const std::vector<std::string>& header)> OnErrorLoadFromWeb;
  std::function<void(TXnWebTalking&, bool& del)> OnBeforeDelAll;
  // An object could not be sent whole: its id and name, and why (the first
  // failure among its requests).
  std::function<void(TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason)>
      OnErrorUpload;
  // A delete the server did not confirm: the object's id and name (id 0
  // and no name for the family's delete-all), and why.
  std::function<void(TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason)>
      OnErrorDelete;
  // The server did not confirm a new index page or default favicon (the
  // entry `id` named `name`, and why); the check marks show the server's
  // choice again.
  std::function<void(TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason)>
      OnErrorSetIndex;
  // A read of the editor's database failed: the family's list (id 0, no
  // name) or the object `id` named `name`, and why. Nothing was sent or
  // deleted for it.
  std::function<void(TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason)> OnErrorRead;
  // An object the server holds in a newer version could not be taken over
  // into the editor's database (the object `id` named `name`, and why): the
  // editor's copy is unchanged, and the next comparison offers it again.
  // Raised by the family's OnSyncOutside handler.
  std::function<void(TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason)>
      OnErrorOutside;
  using SyncEvent = std::function<void(TXnWebTalking&, int64_t id, const std::string& name, int64_t vers)>;
  SyncEvent OnSyncInsert, OnSyncUpdate, OnSyncDelete, OnSyncOutside;
  std::function<void(TXnWebTalking&)> OnBeforeSync, OnAfterSync;
  std::function<void(TXnWebTalking&, const std::string& name, int64_t id)> OnGetRepData;
  std::function<void(TXnWebTalking&, bool& connect)> OnCheckConnect;
  std::function<void(TXnWebTalking&, std::string& data)> OnConvertUpload;
  std::function<void(TXnWebTalking&, TXnFieldLanguage lang, std::string& data)> OnConvertUploadLang;
  std::function<void(TXnWebTalking&, std::string& stream)> OnConvertStreamUpload;
  std::function<void(TXnWebTalking&, int index)> OnClickWeb;
  // The owner supplies the connection settings before each operation.
  struct ProxySettings {
    std::string ProxyServer, Domain, ServerPath, ProxyPort, ProxyPassword, ProxyUserName;
    bool UseProxy = false;
  };
  std::function<void(TXnWebTalking&, ProxySettings&)> OnProxy;
  std::function<void(TXnWebTalking&)> OnFillRepData;
  std::function<void(TXnWebTalking&, int index)> OnButReport;
  std::function<void(TXnWebTalking&)> OnBeforeUploadAll, OnAfterUploadAll;
  std::function<void(TXnWebTalking&, TXnFieldLanguage lang)> OnComboLangChange;
  std::function<void(TXnWebTalking&, int number, const std::string& record)> OnFillWebListView;
  std::function<void(TXnWebTalking&, int count)> OnRepCount;
  std::function<void(TXnWebTalking&, int position)> OnRepPosition;
  std::function<void(TXnWebTalking&)> OnSelectObjectType;
  std::function<void(TXnWebTalking&, int64_t id)> OnDeleteWebItem;
  std::function<void(TXnWebTalking&, TXnFieldLanguage& lang)> OnWebLang;
  // The objects a "Sync" or "Transfer All" is about to send (`ids`, in the
  // order they would go; for a "Sync" followed by those it deleted on the
  // server before), or that a "Transfer" sent or a "Delete" deleted; and,
  // but for "Transfer All", the objects the comparison found unchanged
  // (`unchanged`). The handler answers in `ids` the objects to send in the
  // order they are to go: every one of `ids` once, and any of `unchanged`
  // that must go again with them (what was sent or deleted already goes no
  // more; after a "Transfer" or a "Delete", the others go in that order
  // once it is done). Any other answer is ignored.
  std::function<void(TXnWebTalking&, std::vector<int64_t>& ids, const std::vector<int64_t>& unchanged)>
      OnOrderUploads;

  // --- Operations -------------------------------------------------------------
  // Binds the bound controls' events to the component; disables DeleteAction.
  void Init();
  // Reads the repository list, once per component (RepLoaded). `sst` limits
  // it to objects of those statuses (empty: all). A failed read leaves the
  // list not loaded (RepReadFailed, OnErrorRead): the comparison then finds
  // nothing to do, since an editor side read as empty would turn every
  // served object of the family into a delete. The next call reads again.
  void GetRepData(const std::vector<std::string>& sst = {});
  bool RepReadFailed() const { return rep_read_failed_; }
  // For the owner's own readers of a family's list: whether the read
  // failed, and why (raises OnErrorRead).
  void SetRepReadFailed(bool failed, const std::string& reason = std::string());
  // Reads the web list unless it is loaded; answers the records read.
  int FillWebList();
  void GetWebLang();
  int32_t GetCurrentFavIcon();
  void ActivateVersionList();
  // Acts on the comparison's results, each object at most once. With
  // OnOrderUploads the deletes go first, then the sends in the handler's
  // order with the unchanged objects it adds for what was sent or deleted.
  void Sync(bool refresh = false);
  void UploadAll(bool refresh = false);
  // Uploads the selected repository object, then the unchanged objects
  // OnOrderUploads adds to it.
  void UploadItem(bool refresh = false);
  // Uploads the object whose id, version and name stand in the upload fields;
  // false when a request of it failed (OnErrorUpload was raised). An object
  // whose read from the editor's database failed is not sent (OnErrorRead):
  // its data would be empty or partial under the new version, and the
  // server would not ask for it again.
  bool Upld();
  // Deletes the selected web entry on the server; once it is gone, uploads
  // the unchanged objects OnOrderUploads adds to it.
  void DeleteWebItem(bool refresh = false);
  void DeleteAllWebItems(bool refresh = false);
  // Deletes object `id` (its parts from `queue` on; 0 for all) or, with
  // `del_all`, the whole family on the server. False, with OnErrorDelete
  // naming `name`, unless the server confirmed it.
  bool DelWeb(int64_t id, int64_t queue, bool del_all, const std::string& name = std::string());
  void UpdateHtmlPageIndex();
  void UpdateDefFavIcon();
  // The id of the first checked web entry, or -1.
  int64_t GetHtmlPageIndex() const;

  void SetForeignKey(int64_t id) { InItems.SetForeignKey(id); }
  void SetVersion(int64_t version) { InItems.SetVersion(version); }
  void SetInName(std::string_view name) { InItems.SetInName(name); }
  std::string GetForeignKey() const { return InItems.GetForeignKey(); }
  // Sets the data of the first upload field named `name`; false when none.
  bool SetInItemData(std::string_view name, std::string_view data);
  std::string InItemData(std::string_view name) const;

  // Posts one request with the component's connection settings and answers
  // the reply; raises HttpError like the HTTP client. For the owner's own
  // requests in the family's handlers.
  std::string Request(const PublishingRequest& request) { return Post(request); }

  // The password field, ready to send.
  SitePassword SetPass() const;
  // Hex text decoded; empty for an odd length; stops at the first pair that
  // is not two hex digits.
  static std::string DecodeString(std::string_view hex);
  std::string GetProtocol() const { return std::string(address_.Protocol()); }
  // The two-letter code of language entry `index` when UseLang, else empty.
  std::string GetLangCode(int index) const;
  // " and (label = 'a' or label = 'b')", empty without labels.
  std::string GetLabel() const;
  void GetLangList();
  void SetLangComboBoxIndex();
  bool IsValid() const;
  bool IsConnected();
  void ButEnable(TXnButEnabled to_web, TXnButEnabled to_web_all, TXnButEnabled report,
                 TXnButEnabled sync);
  void EnDis(bool enable);

  // The user's actions on the bound controls (what Init binds).
  void WebClick();
  void CheckClick(int index);
  void LangComboChange();

 private:
  void SetProxy();
  void GetProxyParams();
  // Posts `request`; raises HttpError like the client.
  std::string Post(const PublishingRequest& request);
  void AddLog(std::string_view what);
  std::string StatusClause(const std::vector<std::string>& sst) const;
  // The id of the selected repository object, or -1.
  int64_t SelectedRepId() const;
  // Posts one request of an upload; false when it failed or the server
  // answered anything but the empty reply of a stored part.
  bool SendUploadRequest(const PublishingRequest& request);
  // Sends a new index page or default favicon, the checked entry `chosen`:
  // once the server confirmed it, `current` (the server's choice) becomes
  // `chosen`; otherwise `failure` is logged (with xnvltErrorUpload),
  // OnErrorSetIndex is raised, and the check marks show `current`.
  void SetIndexOnServer(const PublishingRequest& request, int32_t chosen, int32_t& current,
                        std::string_view failure);
  void ReadObjectData(const std::string& key, const std::string& status, std::string& data);
  void SetProgress(int max, int position);
  // The object at `position` of the run is done; the maximum stays.
  void StepProgress(int position);
  // Uploads, after `done` was sent or deleted, the objects the comparison
  // found unchanged that OnOrderUploads adds to `done`: their rows on the
  // server were made with what `done` replaced.
  void SendDependentsAgain(const std::vector<int64_t>& done);
  // One database connection for the statements of a whole run instead of
  // one per statement (empty without a runner).
  std::unique_ptr<TXnRunBurst> KeepConnection() const;
  TXnFieldLanguage LangOfEntry(size_t index) const;
  TXnStatusItem* StatusItem() const;

  std::string in_path_ = "in";
  std::string del_all_command_ = "all";
  bool use_lang_ = false;
  std::string proxy_port_ = "80";
  PublishingAddress address_;
  std::string proxy_server_, proxy_user_, proxy_password_;
  TXnVersionList version_list_;
  std::vector<std::string> log_;
  std::string label_clause_;   // of the last repository read
  std::string status_clause_;  // of the last repository read
  bool web_list_loaded_ = false;
  std::string web_list_error_;
  std::string upload_error_;  // the first failure of the object in hand
  bool rep_read_failed_ = false;
};

}  // namespace lumen
