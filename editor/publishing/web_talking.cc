/*
 * Keeps the objects on a web server in step with the editor's `rtree` table. GetRepData reads the
 * editor's side and FillWebList the server's side into one version list; ActivateVersionList
 * compares the two and enables the buttons that make sense, and Sync sends or deletes what
 * differs. Uploads go through Upld, which takes its object from the foreign key, version and name
 * set just before, so callers must set these first. SetProxy has to run before a request for the
 * owner's current connection settings to apply. Failed database reads are noticed by comparing a
 * failure count taken before and after.
 */
#include "editor/publishing/web_talking.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>

#include "editor/core/base/run_rows.h"
#include "editor/publishing/object_upload.h"
#include "editor/publishing/reply_records.h"
#include "foundation/hex_runtime.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// A file kept as a path only: its single request carries no bytes.
constexpr std::string_view kNameOnlyStatus = "0003";

// The pattern gives 19 characters and a terminator for a four-digit year, so the buffer has room
// to spare.
std::string Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

// Both letter cases count, so 'f' and 'F' give 15. The -1 for any other character is what ends the
// loop in DecodeString.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Puts back a value when the scope ends, also when a handler throws.
template <typename T>
class Restore {
 public:
  // Holds a reference to the place and a copy of its value, so the target must outlive this
  // object.
  Restore(T& target) : target_(target), saved_(target) {}
  ~Restore() { target_ = std::move(saved_); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& target_;
  T saved_;
};

// The chunked-storage component's settings around an upload: converters
// switch its parameter set, and the settings in force before come back.
class BlobParams {
 public:
  // A null component is accepted: nothing is saved, and the destructor then has nothing to put
  // back.
  explicit BlobParams(TXnBlobDataExchange* blob) : blob_(blob) {
    if (blob_ == nullptr) return;
    saved_.Table = blob_->Table();
    saved_.FieldName = blob_->FieldName();
    saved_.ConvertToQSL = blob_->ConvertToSQL();
    saved_.OutputStyle = blob_->OutputStyle();
    saved_.FieldForeignKey = blob_->FieldForeignKey();
    saved_.FieldQueue = blob_->FieldQueue();
    saved_.FieldLabel = blob_->FieldLabel();
    saved_.BlobHex = blob_->BlobHex();
  }
  ~BlobParams() {
    if (blob_ == nullptr) return;
    blob_->SetTable(saved_.Table);
    blob_->SetFieldName(saved_.FieldName);
    blob_->SetConvertToSQL(saved_.ConvertToQSL);
    blob_->SetOutputStyle(saved_.OutputStyle);
    blob_->SetFieldForeignKey(saved_.FieldForeignKey);
    blob_->SetFieldQueue(saved_.FieldQueue);
    blob_->SetFieldLabel(saved_.FieldLabel);
    blob_->SetBlobHex(saved_.BlobHex);
  }
  // A copy would write the saved settings back a second time, at the end of its own scope.
  BlobParams(const BlobParams&) = delete;
  BlobParams& operator=(const BlobParams&) = delete;

 private:
  TXnBlobDataExchange* blob_;
  TXnBlobParam saved_;
};

}  // namespace

TXnWebTalking::TXnWebTalking() = default;

// UpdateHtmlPageIndex sends Lang without looking at use_lang_, so a language chosen earlier must
// not stay behind when languages are turned off.
void TXnWebTalking::SetUseLang(bool value) {
  use_lang_ = value;
  if (!value) Lang = xnflDefault;
}

// Null when there is no status control or the index lies outside its collection; WebListLoaded and
// SetWebListLoaded then work with the component's own flag alone.
TXnStatusItem* TXnWebTalking::StatusItem() const {
  if (StatusControl == nullptr || StatusControlIndex < 0 ||
      StatusControlIndex >= StatusControl->StatusCollection().Count()) {
    return nullptr;
  }
  return &StatusControl->StatusCollection().GetItem(StatusControlIndex);
}

// The status item decides when there is one, and the own flag otherwise. A status other than
// xnisTrue counts as not loaded, so FillWebList reads the list again.
bool TXnWebTalking::WebListLoaded() const {
  const TXnStatusItem* item = StatusItem();
  return item != nullptr ? item->Status() == xnisTrue : web_list_loaded_;
}

// The own flag is written even while a status item is in use, so WebListLoaded still has the last
// value to answer with if the item goes away.
void TXnWebTalking::SetWebListLoaded(bool value) {
  web_list_loaded_ = value;
  if (StatusItem() != nullptr) StatusControl->SetStatus(StatusControlIndex, value ? xnisTrue : xnisFalse);
}

bool TXnWebTalking::IsValid() const {
  return WebList != nullptr && XnBlob != nullptr && HttpCli != nullptr && XnCoder != nullptr;
}

bool TXnWebTalking::IsConnected() {
  if (!CheckConnection) return true;
  bool connect = true;
  if (OnCheckConnect) OnCheckConnect(*this, connect);
  return connect;
}

// The handlers hold `this`, so the controls must not raise events once the component is gone.
// Assigning replaces the earlier handler, so calling this again, as FillWebList does, does not
// make one event run twice.
void TXnWebTalking::Init() {
  if (ButToWebAll) ButToWebAll->OnClick = [this] { UploadAll(true); };
  if (ButToWeb) ButToWeb->OnClick = [this] { UploadItem(true); };
  if (ButSync) ButSync->OnClick = [this] { Sync(true); };
  if (ButReport) ButReport->OnClick = [this] {
    if (OnButReport) OnButReport(*this, ButReportIndex);
  };
  if (LangCombobox) LangCombobox->OnChange = [this] { LangComboChange(); };
  if (WebList) {
    WebList->OnClick = [this] { WebClick(); };
    // Ticking a box matters just for a check list box, where the mark stands for the index page or
    // the favicon; other list kinds report plain clicks.
    if (WebControl == xnwcCheckListBox) WebList->OnClickCheck = [this](int index) { CheckClick(index); };
  }
  // WebClick enables it again once an entry of the web list is selected.
  if (DeleteAction) DeleteAction->SetEnabled(false);
}

void TXnWebTalking::SetProxy() {
  if (!OnProxy) return;  // the owner set the connection directly
  // The handler fills a fresh set and the whole set is taken over, so a field it leaves alone
  // replaces the component's earlier value with the default of ProxySettings.
  ProxySettings settings;
  OnProxy(*this, settings);
  proxy_server_ = settings.ProxyServer;
  proxy_user_ = settings.ProxyUserName;
  proxy_password_ = settings.ProxyPassword;
  SetProxyPort(settings.ProxyPort);
  SetServerPath(settings.ServerPath);
  SetDomain(settings.Domain);
  UseProxy = settings.UseProxy;
}

// Runs before each post, so a change of UseProxy takes effect with the next request. Clearing is
// needed because the client would otherwise keep the proxy set for an earlier one. HttpCli is used
// unchecked here, so IsValid must hold before Post is called.
void TXnWebTalking::GetProxyParams() {
  if (UseProxy) {
    HttpCli->SetProxy(HttpProxy{proxy_server_, proxy_port_, proxy_user_, proxy_password_});
  } else {
    HttpCli->ClearProxy();
  }
}

std::string TXnWebTalking::Post(const PublishingRequest& request) {
  GetProxyParams();
  return PostRequest(*HttpCli, address_, request);
}

void TXnWebTalking::AddLog(std::string_view what) {
  log_.push_back(Now() + " " + std::string(what));
  // The extended log adds the header lines the client holds at this moment, so it must be called
  // before another request replaces them.
  if (ExtendedLog && HttpCli != nullptr) {
    for (const std::string& line : HttpCli->ReceivedHeader()) log_.push_back(line);
  }
}

// Builds the password for one request and stores nothing. The text of the password control wins
// when UsePassControl is on and the control exists; otherwise the Password field is used. The
// validity check comes first because XnCoder is dereferenced.
SitePassword TXnWebTalking::SetPass() const {
  if (!IsValid()) return SitePassword();
  const std::string& typed =
      UsePassControl && PassControl != nullptr ? PassControl->Text : Password;
  return SitePassword(typed, *XnCoder, PassSymbol);
}

// An odd length gives an empty string, and a bad digit ends the decoding with what came before it:
// "4142" gives "AB", "41zz42" gives "A" and "414" gives nothing.
std::string TXnWebTalking::DecodeString(std::string_view hex) {
  std::string out;
  if (hex.size() % 2 != 0) return out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) break;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

// The code is the first two characters of the entry's label. It is empty while languages are off
// or when the index is out of range.
std::string TXnWebTalking::GetLangCode(int index) const {
  if (!use_lang_ || LangList == nullptr || index < 0 ||
      index >= static_cast<int>(LangList->size())) {
    return {};
  }
  return LeftString((*LangList)[index].Label, 2);
}

// Reads the same two characters as GetLangCode but does not look at use_lang_; a missing list or
// an index past its end gives the default language.
TXnFieldLanguage TXnWebTalking::LangOfEntry(size_t index) const {
  if (LangList == nullptr || index >= LangList->size()) return xnflDefault;
  return XnFieldStringToLanguage(LeftString((*LangList)[index].Label, 2));
}

// Two labels give " and (label = A or label = B)", where A and B are the escaped values. The
// leading " and" lets the text be appended to a where clause, and the parentheses keep the `or`
// from letting in rows of another type. No labels means no filter.
std::string TXnWebTalking::GetLabel() const {
  if (Labs.empty() || XnRun == nullptr) return {};
  std::string clause = " and (";
  for (size_t i = 0; i < Labs.size(); ++i) {
    if (i > 0) clause += " or ";
    clause += "label = " + XnRun->GetEscapeString(Labs[i]);
  }
  return clause + ")";
}

// Works as GetLabel does, on the sst column. GetRepData keeps the result in status_clause_, and
// UploadAll uses it again to pick rows of the same statuses.
std::string TXnWebTalking::StatusClause(const std::vector<std::string>& sst) const {
  if (sst.empty() || XnRun == nullptr) return {};
  std::string clause = " and (";
  for (size_t i = 0; i < sst.size(); ++i) {
    if (i > 0) clause += " or ";
    clause += "sst = " + XnRun->GetEscapeString(sst[i]);
  }
  return clause + ")";
}

// Changes the first item of that name. An unknown name is not added; the false answer tells the
// caller that nothing was written.
bool TXnWebTalking::SetInItemData(std::string_view name, std::string_view data) {
  for (size_t i = 0; i < InItems.Count(); ++i) {
    if (InItems.Item(i).InItemName == name) {
      InItems.ItemData(i) = data;
      return true;
    }
  }
  return false;
}

// An empty answer can mean either an unknown name or an item without data.
std::string TXnWebTalking::InItemData(std::string_view name) const {
  for (size_t i = 0; i < InItems.Count(); ++i) {
    if (InItems.Item(i).InItemName == name) return InItems.Item(i).InItemData;
  }
  return {};
}

void TXnWebTalking::ButEnable(TXnButEnabled to_web, TXnButEnabled to_web_all,
                              TXnButEnabled report, TXnButEnabled sync) {
  // xnbeDoNoting leaves a button as it is, so a caller can change one button without knowing the
  // state of the others. Buttons that are not bound are passed over.
  auto apply = [](TXnButtonControl* button, TXnButEnabled value) {
    if (button != nullptr && value != xnbeDoNoting) button->SetEnabled(value == xnbeTrue);
  };
  apply(ButToWeb, to_web);
  apply(ButToWebAll, to_web_all);
  apply(ButReport, report);
  apply(ButSync, sync);
}

// CheckClick and LangComboChange lock the controls with this while their request runs, so the user
// cannot start a second change meanwhile. The web list is locked just when it is a check list box.
void TXnWebTalking::EnDis(bool enable) {
  if (LangCombobox) LangCombobox->SetEnabled(enable);
  if (CharsetControl) CharsetControl->Enabled = enable;
  if (WebList && WebControl == xnwcCheckListBox) WebList->Enabled = enable;
}

void TXnWebTalking::SetProgress(int max, int position) {
  if (ProgressBar != nullptr) ProgressBar->Set(max, position);
}

void TXnWebTalking::StepProgress(int position) {
  if (ProgressBar != nullptr) ProgressBar->Set(ProgressBar->Max(), position);
}

// Answers the id of the selected entry and not its position; -1 stands for no list or no
// selection, which is why callers test for a value below zero.
int64_t TXnWebTalking::SelectedRepId() const {
  if (RepList == nullptr) return -1;
  const int selected = RepList->Selected();
  return selected < 0 ? -1 : RepList->IdAt(selected);
}

// --- Lists ------------------------------------------------------------------

void TXnWebTalking::GetRepData(const std::vector<std::string>& sst) {
  // A list already read is not read again. RepLoaded is set at the very end, so after a failed
  // read the next call tries once more.
  if (RepLoaded || !IsValid() || XnRun == nullptr) return;
  version_list_.Clear();
  status_clause_ = StatusClause(sst);
  label_clause_ = GetLabel();
  // A failed query and a type without objects can both give no rows. The count tells them apart:
  // it has moved just when something failed.
  const uint64_t failures = TXnRun::FailureCount();
  const auto rows = SelectRowsAside(*XnRun,
                                  "select id,name,vers from rtree where type like " +
                                      XnRun->GetEscapeString(ObjectType) + label_clause_ + status_clause_ + " order by id");
  // The old entries go even when the read failed, so the list does not go on showing objects that
  // could not be confirmed.
  if (RepList != nullptr && RepControl == xnrcListBox) RepList->Clear();
  VersItems.clear();
  SetRepReadFailed(TXnRun::FailureCount() != failures, TXnRun::LastFailure());
  if (rep_read_failed_) return;
  if (OnRepCount) OnRepCount(*this, static_cast<int>(rows.size()));
  int done = 0;
  for (const auto& row : rows) {
    const int32_t id = StringToInteger(row[0], 0);
    const int32_t vers = StringToInteger(row[2], 0);
    VersItems.push_back(TXnVersItem{row[1], id, vers});
    // The third argument is the side of the comparison: 0 for the editor here, 1 for the server in
    // FillWebList.
    version_list_.AddItem(row[1], id, 0, vers);
    if (RepControl == xnrcListBox && RepList != nullptr) RepList->Add(row[1], id);
    if (RepControl == xnrcTreeView && OnGetRepData) OnGetRepData(*this, row[1], id);
    if (OnRepPosition) OnRepPosition(*this, ++done);
  }
  // The second call, with a count of 0, tells the handler that the rows are done.
  if (OnRepCount) OnRepCount(*this, 0);
  if (use_lang_) GetLangList();
  if (RepControl == xnrcTreeView && OnFillRepData) OnFillRepData(*this);
  RepLoaded = true;
}

void TXnWebTalking::SetRepReadFailed(bool failed, const std::string& reason) {
  rep_read_failed_ = failed;
  if (failed && OnErrorRead) OnErrorRead(*this, 0, "", reason);
}

// Does nothing while the list counts as loaded. Sync, the uploads and the deletes reset that flag
// first, so their closing refresh does reach the server. The answer is the number of records, and
// 0 also when nothing was read.
int TXnWebTalking::FillWebList() {
  if (WebListLoaded()) return 0;
  if (!IsValid() || !IsConnected()) return 0;
  ButEnable(xnbeFalse, xnbeFalse, xnbeFalse, xnbeFalse);
  SetProxy();
  Init();
  version_list_.Clear(false, true, true);
  const std::string lang_code = use_lang_ && Lang != xnflDefault ? XnFieldLanguageToString(Lang) : "";
  int count = 0;
  web_list_error_.clear();
  try {
    const std::string reply = Post(ListRequest(WebTable, lang_code, SetPass(), MimeType));
    ReplyRecords records(reply);
    count = static_cast<int>(records.Count());
    // Every record of a list starts with the object's id: anything else is
    // not the server's list, and taken for one it would send or delete
    // objects the server holds.
    for (size_t r = 0; r < records.Count(); ++r) {
      if (records.IntegerField(r, 0, -1) < 0) {
        web_list_error_ = "the reply is not a list of objects";
        break;
      }
    }
    // All records were checked before WebList is cleared, so a refused reply leaves the displayed
    // entries alone. The list is not marked as loaded either, and the next call asks the server
    // again.
    if (!web_list_error_.empty()) {
      version_list_.ClearTo();
      return 0;
    }
    WebList->Clear();
    size_t record_start = 0;
    for (size_t r = 0; r < records.Count(); ++r) {
      const std::string name = records.HexField(r, 1);
      const int32_t id = records.IntegerField(r, 0, -1);
      // When the comparison goes by string there is no version to hand over. Otherwise field 2 is
      // the server's version, with -1 when it cannot be read.
      if (version_list_.StringCompare()) {
        version_list_.AddItemString(name, id, 1);
      } else {
        version_list_.AddItem(name, id, 1, records.IntegerField(r, 2, -1));
      }
      if (WebControl == xnwcListView) {
        // The handler gets the raw record, cut at its closing 'Y': from "aYbY" row 1 receives "a"
        // and row 2 receives "b". A last record without the 'Y' runs to the end of the reply,
        // because substr limits the length.
        const size_t end = reply.find('Y', record_start);
        if (OnFillWebListView) {
          OnFillWebListView(*this, static_cast<int>(r) + 1,
                            reply.substr(record_start, end - record_start));
        }
        record_start = end + 1;
      } else {
        WebList->Add(name, id);
      }
    }
    // The mark is as current as IndexPage, which GetWebLang reads from the server and
    // UpdateHtmlPageIndex changes after a confirmed update.
    if (SetIndexPage) {
      for (int i = 0; i < WebList->Count(); ++i) WebList->SetChecked(i, WebList->IdAt(i) == IndexPage);
    }
  } catch (const HttpError& e) {
    web_list_error_ = e.what();
    // ActivateVersionList and Sync take an empty text to mean that the list arrived, so an
    // exception without a message must still leave something here.
    if (web_list_error_.empty()) web_list_error_ = "no reply";
    if (WebTalkLogs & xnvtlErrorWebLoad) AddLog("Web Server Load Error!");
    // IgnoreServerError silences the handler alone; the log line above and web_list_error_ are
    // written in either case.
    if (!IgnoreServerError && OnErrorLoadFromWeb) OnErrorLoadFromWeb(*this, HttpCli->ReceivedHeader());
    version_list_.ClearTo();
    return 0;
  }
  ActivateVersionList();
  SetWebListLoaded(true);
  return count;
}

// Fetches the index page and the language that are set on the server and shows the language in the
// combo. When the request fails, IndexPage and Lang keep their earlier values.
void TXnWebTalking::GetWebLang() {
  if (!IsValid()) return;
  SetProxy();
  try {
    IndexPageValue value = ParseIndexPageReply(Post(IndexPageListRequest(SetPass())));
    IndexPage = value.page_id;
    Lang = static_cast<TXnFieldLanguage>(value.lang_number);
    // Raised for the default language alone, and before the combo is set: if the handler gives the
    // component another Lang, the next line already shows it.
    if (Lang == xnflDefault && OnWebLang) OnWebLang(*this, Lang);
    SetLangComboBoxIndex();
  } catch (const HttpError&) {
    if (WebTalkLogs & xnvtlErrorWebLoad) AddLog("Web Server Load Error!");
    if (!IgnoreServerError && OnErrorLoadFromWeb) OnErrorLoadFromWeb(*this, HttpCli->ReceivedHeader());
  }
}

// After a failed request the answer is the last known favicon id, and the check marks stay as they
// were. -1 is the answer of a component that is not fully bound.
int32_t TXnWebTalking::GetCurrentFavIcon() {
  if (!IsValid()) return -1;
  SetProxy();
  try {
    IndexFav = ParseFaviconReply(Post(FaviconListRequest(SetPass())));
    for (int i = 0; i < WebList->Count(); ++i) WebList->SetChecked(i, WebList->IdAt(i) == IndexFav);
  } catch (const HttpError&) {
    if (WebTalkLogs & xnvtlErrorWebLoad) AddLog("Web Server Load Error!");
    if (!IgnoreServerError && OnErrorLoadFromWeb) OnErrorLoadFromWeb(*this, HttpCli->ReceivedHeader());
  }
  return IndexFav;
}

// Entry i of the combo is entry i of LangList, which SetLangComboBoxIndex and LangComboChange
// count on when they look up the charset. The index is reset along with the items, as Text would
// otherwise read from the emptied list.
void TXnWebTalking::GetLangList() {
  if (LangCombobox == nullptr) return;
  LangCombobox->Items().clear();
  LangCombobox->SetItemIndex(-1);
  if (LangList == nullptr) return;
  for (const TXnSiteLanguage& language : *LangList) LangCombobox->Items().push_back(language.Label);
}

// Picks the first entry whose label starts with the code of Lang: for "de", the items "en x" and
// "de y" give index 1. An empty code or one without a match deselects the combo and empties the
// charset text.
void TXnWebTalking::SetLangComboBoxIndex() {
  if (LangCombobox == nullptr) return;
  const std::string code = XnFieldLanguageToString(Lang);
  const auto& items = LangCombobox->Items();
  int found = -1;
  for (int i = 0; i < static_cast<int>(items.size()) && !code.empty(); ++i) {
    if (LeftString(items[i], 2) == code) {
      found = i;
      break;
    }
  }
  LangCombobox->SetItemIndex(found);
  if (CharsetControl == nullptr) return;
  // The combo's items can be changed from outside through Items, so the index is checked against
  // LangList before it is used there.
  const bool has_value = found >= 0 && LangList != nullptr && found < static_cast<int>(LangList->size());
  CharsetControl->Text = has_value ? (*LangList)[found].Value : std::string();
}

// Callers keep the result in a local variable so that it lasts until their whole run is over.
// Without XnRun it is null and the run goes on without it.
std::unique_ptr<TXnRunBurst> TXnWebTalking::KeepConnection() const {
  return XnRun != nullptr ? std::make_unique<TXnRunBurst>(*XnRun) : nullptr;
}

// The buttons are first all disabled and then opened step by step: upload-all once both sides are
// known, report and sync when the comparison found something to do, and the single upload when an
// editor entry is selected. An early return therefore leaves them disabled.
void TXnWebTalking::ActivateVersionList() {
  if (!IsValid()) return;
  const auto burst = KeepConnection();
  ButEnable(xnbeFalse, xnbeFalse, xnbeFalse, xnbeFalse);
  if (rep_read_failed_) {
    // Without the editor's side there is nothing to compare with.
    version_list_.Clear(false, false, true);
    version_list_.ClearTo();
    return;
  }
  // The handler is asked in any case, but its answer counts just with CheckConnection on. A
  // missing handler then means not connected.
  bool connect = false;
  if (OnCheckConnect) OnCheckConnect(*this, connect);
  if (CheckConnection && !connect) return;
  if (!web_list_error_.empty()) return;  // nothing to compare with
  ButEnable(xnbeDoNoting, xnbeTrue, xnbeDoNoting, xnbeDoNoting);
  version_list_.Activate();
  if (version_list_.GetExistToAction()) ButEnable(xnbeDoNoting, xnbeDoNoting, xnbeTrue, xnbeTrue);
  // 0 stands for no selection here, while SelectedRepId uses -1.
  RepId = 0;
  const int64_t selected = SelectedRepId();
  if (selected >= 0) {
    ButEnable(xnbeTrue, xnbeDoNoting, xnbeDoNoting, xnbeDoNoting);
    RepId = selected;
  }
}

// --- Runs -------------------------------------------------------------------

namespace {

// Asks the component's OnOrderUploads for the order of `ids`, which may
// take in entries of `unchanged`; answers the positions (k < ids.size():
// entry k of `ids`, else entry k - ids.size() of `unchanged`) in the order
// to send, or nothing when the answer is not a valid one.
std::optional<std::vector<size_t>> AskOrder(TXnWebTalking& c, const std::vector<int64_t>& ids,
                                            const std::vector<int64_t>& unchanged) {
  // With ids {5, 7} and unchanged {9}, the answer {7, 9, 5} gives the positions 1, 2, 0. The
  // answer {7, 9} leaves out 5 and is refused. OnOrderUploads is called unchecked, so callers test
  // it first.
  std::map<int64_t, size_t> entry;
  for (size_t k = 0; k < ids.size(); ++k) {
    if (!entry.emplace(ids[k], k).second) return std::nullopt;  // an id twice: no order by id
  }
  // The handler starts from the present order, so one that changes nothing gives a valid answer.
  std::vector<int64_t> answer = ids;
  c.OnOrderUploads(c, answer, unchanged);
  // emplace does not replace an entry, so an id that is in both lists keeps its position in `ids`.
  for (size_t k = 0; k < unchanged.size(); ++k) entry.emplace(unchanged[k], ids.size() + k);
  std::vector<size_t> out;
  size_t taken = 0;
  for (int64_t id : answer) {
    const auto found = entry.find(id);
    if (found == entry.end()) return std::nullopt;
    if (found->second < ids.size()) ++taken;
    out.push_back(found->second);
    // A second mention of the same id is no longer found and makes the answer invalid, so no
    // object is sent twice.
    entry.erase(found);
  }
  // Each id of `ids` has to come back; otherwise an object would drop out of the run unnoticed.
  if (taken != ids.size()) return std::nullopt;
  return out;
}

// `rest` (a run's results but its deletes) with its sends in the order the
// component's OnOrderUploads gives them, asked together with `deleted`,
// which went before and go no more: the ordered sends stand where the first
// of them stood (at the end when there is none), and the unchanged objects
// the handler adds go among them as updates. `rest` unchanged when the
// answer is not a valid one.
std::vector<TXnVersionListItem> OrderSends(TXnWebTalking& c, std::vector<TXnVersionListItem> rest,
                                           const std::vector<int64_t>& deleted) {
  std::vector<size_t> sends, unchanged;
  std::vector<int64_t> ids, unchanged_ids;
  for (size_t i = 0; i < rest.size(); ++i) {
    const TXnVersSQLAction a = rest[i].Action;
    if (a == TXnVersSQLAction::xnvsqlaInsert || a == TXnVersSQLAction::xnvsqlaUpdate) {
      sends.push_back(i);
      ids.push_back(rest[i].ItemId);
    } else if (a == TXnVersSQLAction::xnvsqlaNone) {
      unchanged.push_back(i);
      unchanged_ids.push_back(rest[i].ItemId);
    }
  }
  // The deleted ids follow the sends, so positions from sends.size() up to ids.size() belong to
  // deletes and higher ones to unchanged objects.
  ids.insert(ids.end(), deleted.begin(), deleted.end());
  const auto order = ids.empty() ? std::nullopt : AskOrder(c, ids, unchanged_ids);
  if (!order) return rest;
  std::vector<bool> moved(rest.size(), false);
  std::vector<TXnVersionListItem> ordered;
  // Take `rest` as A unchanged, B insert, C update, D unchanged, with X deleted. The answer C, A,
  // B, X comes as 1, 3, 0, 2: position 2 is skipped, and A joins as an update. The ordered sends
  // go in where B stood, which gives C, A, B, D.
  for (size_t k : *order) {
    if (k >= sends.size() && k < ids.size()) continue;  // deleted already
    const size_t at = k < sends.size() ? sends[k] : unchanged[k - ids.size()];
    moved[at] = true;
    ordered.push_back(rest[at]);
    // Sync passes over unchanged items, so without the new action the added object would not be
    // sent.
    if (k >= ids.size()) ordered.back().Action = TXnVersSQLAction::xnvsqlaUpdate;
  }
  const size_t anchor = sends.empty() ? rest.size() : sends.front();
  std::vector<TXnVersionListItem> all;
  // The loop goes one step past the last item, because the anchor lies there when there are no
  // sends.
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == anchor) all.insert(all.end(), ordered.begin(), ordered.end());
    if (i < rest.size() && !moved[i]) all.push_back(rest[i]);
  }
  return all;
}

}  // namespace

void TXnWebTalking::Sync(bool refresh) {
  // Reset before the checks, so that a run given up early still lets the next FillWebList read the
  // server's list.
  SetWebListLoaded(false);
  if (!IsValid() || !IsConnected()) return;
  if (!web_list_error_.empty()) return;  // what the server holds is unknown
  const auto burst = KeepConnection();
  SetProxy();
  if (OnBeforeSync) OnBeforeSync(*this);
  ButEnable(xnbeFalse, xnbeFalse, xnbeFalse, xnbeFalse);
  BreakUpload = false;
  // A copy: a refresh inside a handler must not pull the results away.
  std::vector<TXnVersionListItem> results = version_list_.ResultList();
  // Positions count from 0 here, so three results end at 2 of 2.
  SetProgress(static_cast<int>(results.size()) - 1, 0);
  const bool listed = WebControl != xnwcListView;
  std::vector<int64_t> deleted;
  size_t position = 0;  // of the item in hand among those the run handles
  const auto handle = [&](const TXnVersionListItem& item) {
    // Counted up for unchanged and disallowed items as well, and through both passes below, so a
    // position matches the share of results already handled.
    const int at = static_cast<int>(position++);
    RepId = item.ItemId;
    switch (item.Action) {
      case TXnVersSQLAction::xnvsqlaInsert:
      case TXnVersSQLAction::xnvsqlaUpdate: {
        const bool insert = item.Action == TXnVersSQLAction::xnvsqlaInsert;
        // An operation missing from OperationsAllowed is passed over whole: no handler, no request
        // and no change of the web list.
        if (!(OperationsAllowed & (insert ? xnawoInsert : xnawoUpdate))) break;
        const SyncEvent& event = insert ? OnSyncInsert : OnSyncUpdate;
        if (event) event(*this, item.ItemId, item.Name, item.VersA);
        // Upld reads the object from these fields and not from `item`. They are set after the
        // handler has run, so whatever it did to them does not carry over into this upload.
        SetForeignKey(item.ItemId);
        SetVersion(item.VersA);
        SetInName(item.Name);
        const bool sent = Upld();
        // An update steps the bar as an insert does: a run of changed
        // objects alone must show how far it is too.
        StepProgress(at);
        if (insert) {
          // The web list shows what the server holds: an object that did not
          // arrive is not added, also when the list cannot be read again.
          if (listed && sent) WebList->Add(item.Name, item.ItemId);
        } else if (listed) {
          const int index = WebList->IndexOfId(item.ItemId);
          if (index >= 0) WebList->SetNameAt(index, item.Name);
        }
        break;
      }
      case TXnVersSQLAction::xnvsqlaDelete:
        if (!(OperationsAllowed & xnawoDelete)) break;
        if (OnSyncDelete) OnSyncDelete(*this, item.ItemId, item.Name, item.VersB);
        // The web list shows what the server holds: a failed delete stays.
        if (DelWeb(item.ItemId, 0, false, item.Name)) {
          // OrderSends gets just the deletes the server confirmed, so an object is not made anew
          // for one that is still there.
          deleted.push_back(item.ItemId);
          const int index = listed ? WebList->IndexOfId(item.ItemId) : -1;
          if (index >= 0) WebList->RemoveAt(index);
        }
        StepProgress(at);
        break;
      case TXnVersSQLAction::xnvsqlaOutside:
        if (!(OperationsAllowed & xnawoOutside)) break;
        // Such an object is reported and nothing more: no request goes out for it.
        if (OnSyncOutside) OnSyncOutside(*this, item.ItemId, item.Name, item.VersB);
        StepProgress(at);
        break;
      case TXnVersSQLAction::xnvsqlaNone:
        break;
    }
  };
  if (OnOrderUploads) {
    // An unchanged object goes again when what it was made with on the
    // server changes: sent or deleted. The deletes go first, so that one
    // made with both goes once, after both, and is made without what was
    // deleted. The sends then go in the order the handler gives.
    std::vector<TXnVersionListItem> rest;
    for (const TXnVersionListItem& item : results) {
      if (item.Action != TXnVersSQLAction::xnvsqlaDelete) {
        rest.push_back(item);
      } else if (!BreakUpload) {
        handle(item);
      }
    }
    // After a break the handler is not asked for an order, and the loop below ends before its
    // first item.
    if (!BreakUpload) rest = OrderSends(*this, std::move(rest), deleted);
    results = std::move(rest);
  }
  for (const TXnVersionListItem& item : results) {
    if (BreakUpload) break;
    handle(item);
  }
  SetProgress(100, 0);
  if (OnAfterSync) OnAfterSync(*this);
  if (refresh) FillWebList();
}

// Sends the objects of the source whatever the comparison said about them. The status filter is
// the one GetRepData left in status_clause_, so it is in force just after that has run; the labels
// are read afresh.
void TXnWebTalking::UploadAll(bool refresh) {
  SetWebListLoaded(false);
  if (!IsValid() || !IsConnected()) return;
  const auto burst = KeepConnection();
  if (OnBeforeUploadAll) OnBeforeUploadAll(*this);
  SetProxy();
  ButEnable(xnbeFalse, xnbeFalse, xnbeFalse, xnbeFalse);
  std::vector<TXnVersItem> objects;
  if (SourceData == xnsdSQL && XnRun != nullptr) {
    const uint64_t failures = TXnRun::FailureCount();
    const auto rows = SelectRowsAside(*XnRun,
                                    "select id,name,vers from rtree where type like " +
                                        XnRun->GetEscapeString(ObjectType) + GetLabel() + status_clause_ + " order by id");
    if (TXnRun::FailureCount() != failures && OnErrorRead) OnErrorRead(*this, 0, "", TXnRun::LastFailure());
    for (const auto& row : rows) {
      objects.push_back(TXnVersItem{row[1], StringToInteger(row[0], 0), StringToInteger(row[2], 0)});
    }
  } else if (SourceData == xnsdLangList && LangList != nullptr) {
    for (const TXnSiteLanguage& language : *LangList) {
      // For a language list the language number serves as the object's id and the entry's value as
      // its name; there is no version, hence the 0.
      objects.push_back(TXnVersItem{language.Value,
                                    XnFieldStringToLanguage(LeftString(language.Label, 2)), 0});
    }
  }
  if (OnOrderUploads && !objects.empty()) {
    std::vector<int64_t> ids;
    for (const TXnVersItem& o : objects) ids.push_back(o.VId);
    if (const auto order = AskOrder(*this, ids, {})) {
      std::vector<TXnVersItem> sorted;
      // Moving out of `objects` works because AskOrder names each position exactly once. A refused
      // answer leaves the order of the source.
      for (size_t at : *order) sorted.push_back(std::move(objects[at]));
      objects = std::move(sorted);
    }
  }
  SetProgress(static_cast<int>(objects.size()), 0);
  // A break left over from an earlier run must not stop this one. It is tested between objects, so
  // the object in hand is finished first.
  BreakUpload = false;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (BreakUpload) break;
    SetForeignKey(objects[i].VId);
    if (SourceData == xnsdSQL) SetVersion(objects[i].VVers);
    SetInName(objects[i].VName);
    Upld();
    // Counts the objects done, so unlike in Sync the last of three stands at 3 of 3.
    SetProgress(static_cast<int>(objects.size()), static_cast<int>(i) + 1);
  }
  SetProgress(100, 0);
  if (OnAfterUploadAll) OnAfterUploadAll(*this);
  if (refresh) FillWebList();
}

// Offers the handler the objects that the last comparison found unchanged and sends those it adds
// to the order. The answer must still contain the ids in `done`, or AskOrder refuses it and
// nothing is sent.
void TXnWebTalking::SendDependentsAgain(const std::vector<int64_t>& done) {
  if (!OnOrderUploads || done.empty()) return;
  // A copy: the uploads below must not pull the results away.
  const std::vector<TXnVersionListItem> results = version_list_.ResultList();
  std::vector<TXnVersionListItem> unchanged;
  std::vector<int64_t> unchanged_ids;
  for (const TXnVersionListItem& item : results) {
    if (item.Action != TXnVersSQLAction::xnvsqlaNone) continue;
    if (std::find(done.begin(), done.end(), item.ItemId) != done.end()) continue;
    unchanged.push_back(item);
    unchanged_ids.push_back(item.ItemId);
  }
  if (unchanged.empty()) return;
  const auto order = AskOrder(*this, done, unchanged_ids);
  if (!order) return;
  BreakUpload = false;
  for (size_t k : *order) {
    if (k < done.size()) continue;  // sent or deleted already
    if (BreakUpload) break;
    // Positions past `done` index `unchanged`: with done {4} and unchanged {6, 8}, the answer {4,
    // 8} gives 0 and 2, and 2 - 1 picks object 8.
    const TXnVersionListItem& item = unchanged[k - done.size()];
    SetForeignKey(item.ItemId);
    SetVersion(item.VersA);
    SetInName(item.Name);
    Upld();
  }
}

void TXnWebTalking::UploadItem(bool refresh) {
  SetWebListLoaded(false);
  if (!IsValid() || !IsConnected()) return;
  const auto burst = KeepConnection();
  SetProxy();
  const int64_t id = SelectedRepId();
  if (id >= 0 && SourceData == xnsdSQL && XnRun != nullptr) {
    const uint64_t failures = TXnRun::FailureCount();
    const auto rows =
        SelectRowsAside(*XnRun, "select name, vers from rtree where id = " + std::to_string(id));
    if (TXnRun::FailureCount() != failures && OnErrorRead) OnErrorRead(*this, id, "", TXnRun::LastFailure());
    // Only an object that is still there is sent.
    if (rows.size() == 1) {
      SetForeignKey(id);
      SetVersion(StringToInteger(rows[0][1], 0));
      SetInName(rows[0][0]);
      // A text the server did not take changed nothing that includes it.
      if (Upld()) SendDependentsAgain({id});
    }
  } else if (id >= 0 && SourceData == xnsdLangList) {
    // In a language list the selected id is a language number. Its value becomes the object's
    // name, as in UploadAll, and stays empty when no entry has that number.
    std::string name;
    if (LangList != nullptr) {
      for (const TXnSiteLanguage& language : *LangList) {
        if (XnFieldStringToLanguage(LeftString(language.Label, 2)) == id) {
          name = language.Value;
          break;
        }
      }
    }
    SetForeignKey(id);
    SetInName(name);
    Upld();
  }
  if (refresh) FillWebList();
}

void TXnWebTalking::ReadObjectData(const std::string& key, const std::string& status,
                                   std::string& data) {
  // The language is found through RepId and not through `key`, so Upld sets RepId before it calls
  // this.
  if (SourceData == xnsdLangList) {
    if (LangList == nullptr) return;
    for (const TXnSiteLanguage& language : *LangList) {
      if (XnFieldStringToLanguage(LeftString(language.Label, 2)) == RepId) {
        data = language.Value;
        return;
      }
    }
    return;
  }
  if (SourceData != xnsdSQL || XnRun == nullptr) return;
  const auto rows = SelectRowsAside(*XnRun,
                                  "select blb,label from blb where id_fk_rtree = " + key + " and " +
                                      TXnBlobDataExchange::kStoredPartsOnly + " order by queue");
  const bool stream = BlobOutputStyle == TXnBlobDataOutputStyle::xnbdosStream;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == 0) ObjectType = rows[i][1];  // the object's own kind until the upload ends
    // Skipped after the type was taken from the first row, so an object kept by path still gets
    // its own ObjectType.
    if (status == kNameOnlyStatus) continue;  // its path is not sent
    // Without stream output each part is decoded by itself. A stream is joined first and decoded
    // whole below, so a digit pair split between parts survives: "4" and "1" become "41" and then
    // "A".
    data += BlobReadDecode && !stream ? TXnHexRuntime::HexToString(rows[i][0]) : rows[i][0];
  }
  if (stream && BlobReadDecode) data = TXnHexRuntime::HexToString(data);
}

namespace {

// Whether an upload body is the one of an object's first part.
bool IsFirstPart(std::string_view body) {
  // The match must be a whole field: "a=1&queue=1&b=2" counts, while "queue=12" and "xqueue=1" do
  // not. The search goes on after a partial match, as the real field may follow later.
  for (size_t at = body.find("queue=1"); at != std::string_view::npos; at = body.find("queue=1", at + 1)) {
    const size_t end = at + 7;
    if ((at == 0 || body[at - 1] == '&') && (end == body.size() || body[end] == '&')) return true;
  }
  return false;
}

}  // namespace

// Answers whether the request succeeded and keeps the text of the first failure of an upload in
// upload_error_, which Upld clears at its start and hands to OnErrorUpload.
bool TXnWebTalking::SendUploadRequest(const PublishingRequest& request) {
  if (request.path == "del") {
    try {
      Post(request);
    } catch (const HttpError& e) {
      if (upload_error_.empty()) upload_error_ = e.what();
      if (OnErrorDelete) OnErrorDelete(*this, RepId, InItems.GetInName(), e.what());
      return false;
    }
    return true;
  }
  std::string failure;
  try {
    // A stored part is answered with nothing; any text in its place comes
    // from something other than the page server's upload.
    if (!Post(request).empty()) failure = "the server's answer to an upload is not the expected empty one";
  } catch (const HttpError& e) {
    failure = e.what();
  }
  if (failure.empty()) {
    if (WebTalkLogs & xnvltUpload) AddLog("Successful upload to Web Server!");
    return true;
  }
  if (upload_error_.empty()) upload_error_ = failure;
  if (WebTalkLogs & xnvltErrorUpload) AddLog("Error during upload to Web Server!");
  return false;
}

bool TXnWebTalking::Upld() {
  if (!IsValid()) return true;
  upload_error_.clear();
  // ReadObjectData puts the object's own type into ObjectType, while GetRepData and UploadAll
  // select by the family's type; the old value must be back on each way out.
  Restore<std::string> family_type(ObjectType);
  BlobParams blob_params(XnBlob);
  RepId = StringToInteger(GetForeignKey(), 0);
  const std::string key = std::to_string(RepId);
  // Every read of the object (its status, its parts, what the converters
  // look up) must succeed before anything of it is sent.
  const uint64_t failures = TXnRun::FailureCount();
  // Answers true once the failure count has moved since the start. The count is not tied to one
  // query, so a failed lookup inside a converter is caught too. Each true answer also raises
  // OnErrorRead.
  const auto unread = [&] {
    if (TXnRun::FailureCount() == failures) return false;
    if (OnErrorRead) OnErrorRead(*this, RepId, InItems.GetInName(), TXnRun::LastFailure());
    return true;
  };
  std::string status;
  if (SourceData == xnsdSQL && XnRun != nullptr) {
    const auto rows = SelectRowsAside(*XnRun, "select sst from rtree where id = " + key);
    if (!rows.empty()) status = rows[0][0];
  }
  std::string data;
  ReadObjectData(key, status, data);
  if (unread()) return false;
  if (OnSelectObjectType) OnSelectObjectType(*this);
  if (XnBlob != nullptr) XnBlob->SetConvertToSQL(false);

  const UploadTarget target{WebTable, in_path_, ObjectMode, UseDelBefore};
  const SitePassword password = SetPass();
  const std::string name = InItems.GetInName();
  if (status == kNameOnlyStatus) {
    if (SendUploadRequest(NameOnlyUploadRequest(target, password, InItems))) return true;
    if (OnErrorUpload) OnErrorUpload(*this, RepId, name, upload_error_);
    return false;
  }
  std::vector<std::string> lang_labels;
  if (use_lang_ && LangList != nullptr) {
    for (const TXnSiteLanguage& language : *LangList) lang_labels.push_back(language.Label);
  }
  const bool stream = BlobOutputStyle == TXnBlobDataOutputStyle::xnbdosStream;
  int sent = 0, failed = 0;
  bool first_part_sent = false, read_failed = false;
  // The first callback supplies the content of a pass, where with languages on `pass` is the
  // position in LangList, and the second one sends a request and keeps the tally that decides the
  // result below.
  ForEachUploadRequest(
      target, password, InItems, lang_labels,
      [&](size_t pass) {
        // One kind of converter applies: stream output comes before languages, and languages
        // before the plain one. If the handler of the chosen kind is not bound, the data goes out
        // as it is, even when another one is bound.
        if (stream) {
          if (OnConvertStreamUpload) OnConvertStreamUpload(*this, data);
        } else if (use_lang_) {
          if (OnConvertUploadLang) OnConvertUploadLang(*this, LangOfEntry(pass), data);
        } else if (OnConvertUpload) {
          OnConvertUpload(*this, data);
        }
        // Once a read has failed, unread is not called again, so OnErrorRead is raised a single
        // time for the object. The requests that follow are counted as failed without being sent.
        if (!read_failed) read_failed = unread();
        return data;
      },
      [&](const PublishingRequest& request) {
        if (read_failed) {
          ++failed;
          return;
        }
        if (!SendUploadRequest(request)) {
          ++failed;
          return;
        }
        ++sent;
        // The delete that may precede an upload is no part of the object, so it does not count as
        // a first part that has arrived.
        if (request.path != "del" && IsFirstPart(request.body)) first_part_sent = true;
      });
  if (failed == 0) return true;
  if (read_failed) {
    // What an earlier language of it sent would stand as current.
    if (first_part_sent) DelWeb(RepId, 0, false, name);
    // OnErrorUpload is not raised here, since `unread` has already reported the failed read.
    return false;
  }
  // The first part carries the version the server lists; once it arrived
  // with a later part missing, the server would count the object as current.
  // Dropping it there makes the next comparison send the object whole.
  if (sent > 0 && first_part_sent) DelWeb(RepId, 0, false, name);
  // DelWeb does not touch upload_error_, so the handler gets the first failure of the upload
  // itself even when the delete above failed too.
  if (OnErrorUpload) OnErrorUpload(*this, RepId, name, upload_error_);
  return false;
}

// --- Deletes, index page and favicon ---------------------------------------

bool TXnWebTalking::DelWeb(int64_t id, int64_t queue, bool del_all, const std::string& name) {
  if (!IsValid()) return false;
  const SitePassword password = SetPass();
  // A null pointer makes the request one without a password; the object it points to lives until
  // the request is built.
  const SitePassword* sent = UsePassword ? &password : nullptr;
  const PublishingRequest request = del_all
                                        ? DeleteAllRequest(WebTable, del_all_command_, sent)
                                        : DeleteObjectRequest(WebTable, id, ObjectMode, queue, sent);
  std::string reason;
  try {
    const std::string reply = Post(request);
    // Any reply other than the delete confirmation is a failure, so callers can take true to mean
    // that the object is gone from the server.
    if (StatusOfReply(reply) == ReplyStatus::kDeleteOk) {
      if (WebTalkLogs & xnvtlWebDelete) AddLog("Delete OK");
      return true;
    }
    // The quoted reply is cut to 200 bytes, so a whole page sent in its place does not fill the
    // message.
    reason = "the server answered \"" + reply.substr(0, 200) + "\" in place of \"" +
             std::string(StatusWord(ReplyStatus::kDeleteOk)) + "\"";
  } catch (const HttpError& e) {
    reason = e.what();
  }
  // A delete of everything has no single object, so it is reported with id 0 and an empty name.
  if (OnErrorDelete) OnErrorDelete(*this, del_all ? 0 : id, del_all ? std::string() : name, reason);
  return false;
}

void TXnWebTalking::DeleteWebItem(bool refresh) {
  SetWebListLoaded(false);
  if (!IsValid() || !IsConnected()) return;
  SetProxy();
  const int selected = WebList->Selected();
  if (selected < 0) return;
  const int64_t id = WebList->IdAt(selected);
  if (OnDeleteWebItem) OnDeleteWebItem(*this, id);
  const bool deleted = DelWeb(id, 0, false, WebList->NameAt(selected));
  // Objects made with the deleted one are sent again, and just after a confirmed delete, since
  // otherwise the server still holds what they use.
  if (deleted) SendDependentsAgain({id});
  if (refresh) {
    FillWebList();
  } else if (deleted) {
    WebList->RemoveAt(selected);
  }
}

void TXnWebTalking::DeleteAllWebItems(bool refresh) {
  SetWebListLoaded(false);
  if (!IsValid()) return;
  SetProxy();
  // The handler can call the run off by setting this to false; without a handler it goes ahead.
  bool del = true;
  if (OnBeforeDelAll) OnBeforeDelAll(*this, del);
  if (!del) return;
  if (DelWeb(0, 0, true)) WebList->Clear();
  if (refresh) FillWebList();
}

// Answers the id of the first checked entry, not its position, and -1 when none is checked.
int64_t TXnWebTalking::GetHtmlPageIndex() const {
  if (WebList == nullptr) return -1;
  for (int i = 0; i < WebList->Count(); ++i) {
    if (WebList->Checked(i)) return WebList->IdAt(i);
  }
  return -1;
}

// Shared by the index page and the favicon: `current` refers to IndexPage or IndexFav and changes
// just when the server confirms. Any other answer or a failed request leads to the code that puts
// the marks back.
void TXnWebTalking::SetIndexOnServer(const PublishingRequest& request, int32_t chosen, int32_t& current,
                                     std::string_view failure) {
  std::string reason;
  try {
    const std::string reply = Post(request);
    if (StatusOfReply(reply) == ReplyStatus::kSetIndexOk) {
      current = chosen;
      return;
    }
    reason = "the server answered \"" + reply.substr(0, 200) + "\" in place of \"" +
             std::string(StatusWord(ReplyStatus::kSetIndexOk)) + "\"";
  } catch (const HttpError& e) {
    reason = e.what();
  }
  if (WebTalkLogs & xnvltErrorUpload) AddLog(failure);
  std::string name;
  for (int i = 0; i < WebList->Count(); ++i) {
    if (WebList->IdAt(i) == chosen) name = WebList->NameAt(i);
    // The user's tick is undone. If 4 is current and the choice of 9 was refused, 4 gets its mark
    // back and 9 loses it, while the handler below still hears about 9.
    WebList->SetChecked(i, WebList->IdAt(i) == current);
  }
  if (OnErrorSetIndex) OnErrorSetIndex(*this, chosen, name, reason);
}

// Takes the page from the check marks, so these must be right before the call. Lang goes along in
// the request, which is why a change of language ends up here too.
void TXnWebTalking::UpdateHtmlPageIndex() {
  if (!IsValid()) return;
  HtmlPageIndex = static_cast<int32_t>(GetHtmlPageIndex());
  SetIndexOnServer(SetIndexPageRequest(HtmlPageIndex, Lang, SetPass()), HtmlPageIndex, IndexPage,
                   "Error during update Page Index!");
}

// Reads the same check marks as UpdateHtmlPageIndex, but the confirmed id goes to IndexFav and no
// language is sent.
void TXnWebTalking::UpdateDefFavIcon() {
  if (!IsValid()) return;
  SetIndexOnServer(SetFaviconRequest(GetHtmlPageIndex(), SetPass()), static_cast<int32_t>(GetHtmlPageIndex()),
                   IndexFav, "Error during update Favicon Index!");
}

// --- Control events ---------------------------------------------------------

void TXnWebTalking::WebClick() {
  const int selected = WebList != nullptr ? WebList->Selected() : -1;
  if (DeleteAction) DeleteAction->SetEnabled(selected >= 0);
  // The handler gets the position in the list and not the object's id; -1 means that nothing is
  // selected.
  if (OnClickWeb) OnClickWeb(*this, selected);
}

void TXnWebTalking::CheckClick(int index) {
  if (WebList == nullptr || WebList->Count() == 0) return;
  // Starts as false, so without a handler that confirms the connection the click changes nothing
  // on the server.
  bool connect = false;
  if (OnCheckConnect) OnCheckConnect(*this, connect);
  if (!connect) return;
  EnDis(false);
  // Makes the boxes exclusive. It has to come before the update calls, because they find the
  // chosen object by its mark.
  for (int i = 0; i < WebList->Count(); ++i) WebList->SetChecked(i, i == index);
  if (CheckListBoxAction == xnchlbaPageIndex) UpdateHtmlPageIndex();
  if (CheckListBoxAction == xnchlbaDefFavIcon) UpdateDefFavIcon();
  EnDis(true);
}

void TXnWebTalking::LangComboChange() {
  if (LangCombobox == nullptr || CharsetControl == nullptr) return;
  bool connect = false;
  if (OnCheckConnect) OnCheckConnect(*this, connect);
  if (!connect) return;
  EnDis(false);
  const int index = LangCombobox->ItemIndex();
  CharsetControl->Text = LangList != nullptr && index >= 0 && index < static_cast<int>(LangList->size())
                             ? (*LangList)[index].Value
                             : std::string();
  // Must be set before UpdateHtmlPageIndex, which sends Lang together with the page that is
  // checked at the time.
  Lang = XnFieldStringToLanguage(LeftString(LangCombobox->Text(), 2));
  if (OnComboLangChange) OnComboLangChange(*this, Lang);
  UpdateHtmlPageIndex();
  EnDis(true);
}

}  // namespace lumen
