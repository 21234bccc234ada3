/*
 * Configures one upload component for a family of publishing objects and fills the editor's side
 * of its comparison. A constant table gives each family its names, paths and field layout;
 * SetupFamily copies a row into the component and derives the remaining switches from the family,
 * and BindFamilyConverters attaches the matching conversion hooks. Both must agree on which
 * families work per language and which work on byte streams. Two loaders then fill the editor's
 * list and version list for languages and users, which do not come from the ordinary object query.
 */
#include "editor/publishing/publishing_families.h"

#include <stdexcept>

#include "editor/publishing/reply_records.h"
#include "editor/publishing/text_inclusions.h"
#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using U = TXnUploadFields;

// Builds the upload fields of one layout. `type_word` becomes the preset value of "mime" or "type"
// in the layouts that carry a fixed one; the other layouts ignore it.
void AddFields(TXnHtmlInCollection& items, U kind, std::string_view type_word) {
  auto id = [&] { items.Add("id", xnhsitIsID); };
  // The four fields most layouts share, in this order. A layout that needs more adds its own
  // before or after this group: "m" and "at" come before it, "tmpl" after it.
  auto tail = [&] {
    items.Add("queue", xnhsitBlobIndex);
    items.Add("v", xnhsitIsVers);
    items.Add("name", xnhsitIsName, true);
    items.Add("data", xnhsitBlobString, true);
  };
  switch (kind) {
    case U::kMimeTyped:
    case U::kMisc:
      id();
      items.Add("mime", xnhsitNone, true, type_word);
      tail();
      if (kind == U::kMisc) items.Add("language", xnhsitNone, true);
      break;
    case U::kFlash:
      id();
      // No preset here, unlike the case above: the MIME type of this family depends on the single
      // object and is chosen through the OnSelectObjectType hook.
      items.Add("mime", xnhsitNone, true);
      tail();
      break;
    case U::kMeta:
      id();
      items.Add("m");
      items.Add("at");
      tail();
      break;
    case U::kPage:
      id();
      items.Add("st");
      tail();
      break;
    case U::kStruc:
      id();
      items.Add("fline");
      tail();
      break;
    case U::kText:
      id();
      tail();
      // "0" stands for no template; the text converter sets the field to the template's id when
      // the text is built on one.
      items.Add("tmpl", xnhsitNone, false, "0");
      break;
    case U::kTyped:
      id();
      items.Add("type", xnhsitNone, false, type_word);
      tail();
      break;
    case U::kPlain:
      id();
      tail();
      break;
    case U::kLang:
      id();
      items.Add("data", xnhsitBlobString, true);
      break;
    case U::kUsers:
      id();
      items.Add("name", xnhsitIsName, true);
      items.Add("v", xnhsitIsVers);
      items.Add("data", xnhsitBlobString, true);
      break;
    case U::kUsedPage:
      id();
      items.Add("uid", xnhsitNone, true);
      items.Add("did");
      items.Add("uid");
      break;
  }
}

// Tells which families show the editor's objects in a tree. A family not named here gets a list
// box, or a list view in the case of kLang.
bool IsTreeFamily(F family) {
  switch (family) {
    case F::kCss: case F::kFlash: case F::kMeta: case F::kMisc: case F::kPage: case F::kPicts:
    case F::kSearchMachineField: case F::kText: case F::kLinks: case F::kBack: case F::kTextTmpl:
    case F::kGalleryField: case F::kFavIcon: case F::kVotes:
      return true;
    default:
      return false;
  }
}

}  // namespace

// One row per family, built on the first call and shared from then on. The row's position must
// equal the numeric value of its family, since lookups index straight into the table. Several
// families can share a server table and are then told apart by their type word and delete-all
// command: "tmpl" holds gal, virtpat, vot, htmlmenutmpl and reguserform.
const std::vector<TXnWebFamilySetup>& WebFamilySetups() {
  static const std::vector<TXnWebFamilySetup> kSetups = {
      {F::kCss, "XnWebTalkingCss", "htmobjcss", "webobject", "inw", "text/css", "css", "allcss", 0, 6, U::kMimeTyped, "text/css"},
      {F::kFlash, "XnWebTalkingFlash", "webobj%", "webobject", "inw", "webobj", "flash", "allflash", 1, 5, U::kFlash, ""},
      {F::kMeta, "XnWebTalkingMeta", "htmeta%", "meta", "in", "", "", "all", 2, 9, U::kMeta, ""},
      {F::kMisc, "XnWebTalkingMisc", "htmmisc%", "webobject", "inw", "misc", "misc", "allmisc", 3, 11, U::kMisc, "misc"},
      {F::kPage, "XnWebTalkingPage", "htmlpage", "page", "in", "", "page", "all", 4, 2, U::kPage, ""},
      {F::kPicts, "XnWebTalkingPicts", "htmobjimg", "pict", "in", "", "pict", "all", 5, 0, U::kPlain, ""},
      {F::kSiteStruc, "XnWebTalkingSiteStruc", "sitestruc", "sitestruc", "in", "sitestruc", "", "allsitestruc", 6, 8, U::kTyped, "sitestruc"},
      {F::kSearchMachineField, "XnWebTalkingSearchMachineField", "search", "searchfield", "in", "", "sm", "all", 7, 7, U::kPlain, ""},
      {F::kStruc, "XnWebTalkingStruc", "menujsitems", "menustruc", "in", "", "", "all", 8, 3, U::kStruc, ""},
      {F::kText, "XnWebTalkingText", "htmobjtext", "text", "in", "", "", "all", 9, 1, U::kText, ""},
      {F::kTmplMenu, "XnWebTalkingTmplMenu", "menutmpl", "menutmpl", "in", "", "", "all", 10, 4, U::kPlain, ""},
      {F::kLinks, "XnWebTalkingLinks", "weblink%", "links", "in", "", "", "all", 11, 10, U::kPlain, ""},
      {F::kBack, "XnWebTalkingBack", "htmlback", "back", "in", "", "", "all", 12, 12, U::kPlain, ""},
      {F::kSearchMachineTmpl, "XnWebTalkingSearchMachineTmpl", "searcht", "searchtmpl", "in", "", "sm", "all", 13, 13, U::kPlain, ""},
      {F::kLang, "XnWebTalkingLang", "", "charlang", "in", "", "", "all", 14, 14, U::kLang, ""},
      {F::kTextTmpl, "XnWebTalkingTextTmpl", "tmplobjtext", "texttmpl", "in", "", "", "all", 15, 15, U::kPlain, ""},
      {F::kGalleryField, "XnWebTalkingGalleryField", "htmgallery", "gallerydetail", "in", "", "gallery", "allgallery", 16, 16, U::kPlain, ""},
      {F::kGalleryTmpl, "XnWebTalkingGalleryTmpl", "tmplgallery", "tmpl", "in", "gal", "", "allgal", 17, 17, U::kTyped, "gal"},
      {F::kFormAction, "XnWebTalkingFormAction", "formaction", "formaction", "in", "", "", "all", 18, 18, U::kPlain, ""},
      {F::kVirtPathTmpl, "XnWebTalkingVirtPathTmpl", "sitestructmpl", "tmpl", "in", "virtpat", "", "allvirtpat", 19, 19, U::kTyped, "virtpat"},
      {F::kFavIcon, "XnWebTalkingFavIcon", "htmfavicon", "webobject", "inw", "image/x-icon", "", "allfav", 20, 20, U::kMimeTyped, "image/x-icon"},
      {F::kVotes, "XnWebTalkingVotes", "htmvotes", "votesfield", "in", "", "", "all", 21, 21, U::kPlain, ""},
      {F::kVotesTmpl, "XnWebTalkingVotesTmpl", "tmplvotes", "tmpl", "in", "vot", "", "allvot", 22, 22, U::kTyped, "vot"},
      {F::kHtmlMenu, "XnWebTalkingHtmlMenu", "htmlmenu", "sitestruc", "in", "htmlmenu", "", "allhtmlmenu", 23, 23, U::kTyped, "htmlmenu"},
      {F::kHtmlMenuTmpl, "XnWebTalkingHtmlMenuTmpl", "htmlmenutmpl", "tmpl", "in", "htmlmenutmpl", "", "allhtmlmenutmpl", 24, 24, U::kTyped, "htmlmenutmpl"},
      {F::kUsers, "XnWebTalkingUsers", "users", "users", "in", "users", "", "all", 25, 25, U::kUsers, ""},
      {F::kRegisterUser, "XnWebTalkingRegisterUser", "reguserform", "tmpl", "in", "reguserform", "", "allreguserform", 26, 26, U::kTyped, "reguserform"},
      {F::kUsedPage, "XnWebTalkingUsedPage", "textpage", "used", "in", "text/css", "css", "allup", 0, 6, U::kUsedPage, ""},
  };
  return kSetups;
}

const TXnWebFamilySetup& WebFamilySetup(TXnWebFamily family) {
  const auto& setups = WebFamilySetups();
  const size_t index = static_cast<size_t>(family);
  // Checks the row's own family as well as the range, so a row inserted in the wrong place raises
  // an error instead of setting up a component with another family's table and paths.
  if (index >= setups.size() || setups[index].family != family) {
    throw std::logic_error("family table out of order");
  }
  return setups[index];
}

// Copies the family's row into the component and sets what depends on the family alone. It
// attaches no converters; BindFamilyConverters does that.
void SetupFamily(TXnWebTalking& c, TXnWebFamily family) {
  const TXnWebFamilySetup& s = WebFamilySetup(family);
  c.ObjectType = s.object_type;
  c.WebTable = s.web_table;
  c.SetInPath(s.in_path);
  c.MimeType = s.mime_type;
  c.ObjectMode = s.object_mode;
  c.SetDelAllCommand(s.del_all);
  c.StatusControlIndex = s.status_index;
  c.ButReportIndex = s.report_index;
  // Starts from an empty collection, because AddFields only appends: setting up the same component
  // twice would otherwise double its fields.
  c.InItems = TXnHtmlInCollection();
  AddFields(c.InItems, s.fields, s.type_word);

  const bool any_label =
      family == F::kSearchMachineField || family == F::kSearchMachineTmpl || family == F::kLang;
  c.Labs = any_label ? std::vector<std::string>{} : std::vector<std::string>{"item"};
  c.RepControl = family == F::kLang ? xnrcListView : IsTreeFamily(family) ? xnrcTreeView : xnrcListBox;
  c.WebControl = family == F::kLang                                  ? xnwcListView
                 : family == F::kPage || family == F::kFavIcon ? xnwcCheckListBox
                                                                     : xnwcListBox;
  // These two families are the ones that BindFamilyConverters gives OnConvertUploadLang instead of
  // OnConvertUpload; a family added on one side needs the other too.
  c.SetUseLang(family == F::kPage || family == F::kVotes);
  c.SetIndexPage = family == F::kPage;
  c.CheckListBoxAction = family == F::kPage      ? xnchlbaPageIndex
                         : family == F::kFavIcon ? xnchlbaDefFavIcon
                                                 : xnchlbaNone;
  // The stream families must be the same ones that get OnConvertStreamUpload in
  // BindFamilyConverters. Texts and text templates are also decoded on reading, but keep the
  // string output.
  const bool stream = family == F::kPicts || family == F::kFlash;
  c.BlobOutputStyle = stream ? TXnBlobDataOutputStyle::xnbdosStream : TXnBlobDataOutputStyle::xnbdosString;
  c.BlobReadDecode = stream || family == F::kText || family == F::kTextTmpl;
  c.UseDelBefore = family == F::kPicts;
  c.SourceData = family == F::kLang ? xnsdLangList : family == F::kUsers ? xnsdUsersTable : xnsdSQL;
  // Users can only be updated or taken over from the server; the second operation runs through the
  // OnSyncOutside hook bound below.
  c.OperationsAllowed = family == F::kUsers ? (xnawoUpdate | xnawoOutside) : kAllWebOperations;
  // GetRepLang enters each language's version as a string, so this family compares strings.
  c.XnVersionList().SetStringCompare(family == F::kLang);
  c.XnVersionList().SetAllowDelete(family != F::kUsers);
  // lumgate indexes a text with the texts it includes as they stand on the
  // server then: those go first, and the texts that include a text sent go
  // again after it.
  c.OnOrderUploads = nullptr;
  if (family == F::kText) {
    c.OnOrderUploads = [](TXnWebTalking& sender, std::vector<int64_t>& ids, const std::vector<int64_t>& unchanged) {
      // Without a runner the ids keep the order they came in.
      if (sender.XnRun != nullptr) OrderTextUploads(*sender.XnRun, ids, unchanged);
    };
  }
}

// Attaches the hooks that carry the component's data through `conv`. The hooks hold `conv` by
// reference, so it must outlive their use. Returns false, with no hook set, for a value that has
// no case here; every family in the table above has one.
bool BindFamilyConverters(TXnWebTalking& c, TXnWebFamily family, TXnObjectConverters& conv) {
  using Convert = void (TXnObjectConverters::*)(TXnWebTalking&, std::string&);
  // Most families only pick a method here and leave the switch to share the one hook set after it.
  // Families with a language or stream hook set theirs inside the switch and return at once.
  Convert convert = nullptr;
  switch (family) {
    case F::kText: convert = &TXnObjectConverters::TextConvertUpload; break;
    case F::kTextTmpl: convert = &TXnObjectConverters::TextTmplConvertUpload; break;
    case F::kGalleryTmpl: convert = &TXnObjectConverters::GalleryTmplConvertUpload; break;
    case F::kSearchMachineTmpl: convert = &TXnObjectConverters::SearchMachineTmplConvertUpload; break;
    case F::kSearchMachineField: convert = &TXnObjectConverters::SearchMachineFieldConvertUpload; break;
    case F::kVirtPathTmpl: convert = &TXnObjectConverters::VirtPathTmplConvertUpload; break;
    case F::kVotesTmpl: convert = &TXnObjectConverters::VotesTmplConvertUpload; break;
    case F::kRegisterUser: convert = &TXnObjectConverters::RegisterUserConvertUpload; break;
    case F::kBack: convert = &TXnObjectConverters::BackConvertUpload; break;
    case F::kCss:
    case F::kUsedPage: convert = &TXnObjectConverters::CssConvertUpload; break;
    case F::kTmplMenu: convert = &TXnObjectConverters::TmplMenuConvertUpload; break;
    case F::kMeta: convert = &TXnObjectConverters::MetaConvertUpload; break;
    case F::kMisc: convert = &TXnObjectConverters::MiscConvertUpload; break;
    case F::kLinks: convert = &TXnObjectConverters::LinksConvertUpload; break;
    case F::kSiteStruc: convert = &TXnObjectConverters::SiteStrucConvertUpload; break;
    case F::kHtmlMenu: convert = &TXnObjectConverters::HtmlMenuConvertUpload; break;
    case F::kStruc: convert = &TXnObjectConverters::StrucConvertUpload; break;
    case F::kFormAction:
    case F::kGalleryField: convert = &TXnObjectConverters::DataElementConvertUpload; break;
    case F::kHtmlMenuTmpl:
    case F::kFavIcon:
    case F::kLang: convert = &TXnObjectConverters::UnchangedConvertUpload; break;
    case F::kUsers: convert = &TXnObjectConverters::UsersConvertUpload; break;
    case F::kPage:
    case F::kVotes: {
      auto lang_convert = family == F::kPage ? &TXnObjectConverters::PageConvertUploadLang
                                             : &TXnObjectConverters::VotesConvertUploadLang;
      c.OnConvertUploadLang = [&conv, lang_convert](TXnWebTalking& sender, TXnFieldLanguage lang,
                                                    std::string& data) { (conv.*lang_convert)(sender, lang, data); };
      return true;
    }
    case F::kPicts:
    case F::kFlash:
      // Pictures and files travel as bytes, so they get the stream hook; the converter sends them
      // on as stored.
      c.OnConvertStreamUpload = [&conv](TXnWebTalking& sender, std::string& stream) {
        conv.UnchangedConvertUpload(sender, stream);
      };
      if (family == F::kFlash) {
        c.OnSelectObjectType = [&conv](TXnWebTalking& sender) { conv.FlashSelectObjectType(sender); };
        c.OnDeleteWebItem = [&conv](TXnWebTalking& sender, int64_t id) { conv.FlashDeleteWebItem(sender, id); };
      }
      return true;
    default:
      return false;
  }
  // `convert` is captured by value, since the local variable is gone when the hook runs.
  c.OnConvertUpload = [&conv, convert](TXnWebTalking& sender, std::string& data) {
    (conv.*convert)(sender, data);
  };
  if (family == F::kUsers) {
    c.OnSyncOutside = [&conv](TXnWebTalking& sender, int64_t id, const std::string& name, int64_t) {
      const std::string failure = conv.UsersSyncOutside(sender, id);
      // An empty answer means the visitor was taken over and nothing is reported; otherwise the
      // reason goes out with the visitor's id and name.
      if (!failure.empty() && sender.OnErrorOutside) sender.OnErrorOutside(sender, id, name, failure);
    };
  }
  if (family == F::kLang) {
    c.OnFillWebListView = [](TXnWebTalking& sender, int, const std::string& record) {
      const std::vector<std::string_view> fields = SplitRecordFields(record);
      if (fields.empty() || sender.WebList == nullptr) return;
      // The low seven bits select the language name, while the entry keeps the whole number: 200
      // is listed under the name of language 72 but stored as 200. Text that is not a number
      // counts as 0.
      const int32_t number = StringToInteger(fields[0], 0);
      sender.WebList->Add(XnFieldLanguageToLongString(static_cast<TXnFieldLanguage>(number & 0x7F)), number);
      // The server's charset of the language, beside it.
      if (fields.size() > 1) {
        // The detail belongs to the entry just added, which is the last one in the list.
        sender.WebList->SetDetailAt(sender.WebList->Count() - 1, TXnHexRuntime::HexToString(fields[1]));
      }
    };
  }
  return true;
}

// Fills the editor's list and the version list from the site languages. Both are emptied first, so
// without a language list they stay empty.
void GetRepLang(TXnWebTalking& c) {
  if (c.RepList != nullptr) c.RepList->Clear();
  c.XnVersionList().Clear();
  if (c.LangList == nullptr) return;
  for (const TXnSiteLanguage& language : *c.LangList) {
    // The label's first two letters give the language number, cut to the same seven bits that
    // select the name on the server's side. The list entry and the version entry share this
    // number.
    const int number = XnFieldStringToLanguage(LeftString(language.Label, 2)) & 0x7F;
    if (c.RepList != nullptr) {
      c.RepList->Add(language.Label, number);
      c.RepList->SetDetailAt(c.RepList->Count() - 1, language.Value);
    }
    c.XnVersionList().AddItemString(language.Value, number, 0);
  }
}

// Reads the users into three places in step: the visible list, VersItems and the version list.
// They are filled together and, on a failed read, emptied together.
void GetRepUsers(TXnWebTalking& c, TXnRun& run) {
  // The editor's side is read again each time the page is shown; the
  // server's side stays as long as its list is loaded, which is not read
  // again on a second showing.
  if (c.RepList != nullptr) c.RepList->Clear();
  c.XnVersionList().Clear(true, false, true);
  c.VersItems.clear();
  // The count belongs to the runner class and may already be above zero, so only a change between
  // here and the end of the reading means that this reading failed.
  const uint64_t failures = TXnRun::FailureCount();
  run.SetSelectMode("select id,login,v from users");
  const int count = run.GetReCount();
  run.First();
  for (int i = 0; i < count; ++i) {
    const std::string login = run.AsString("login");
    const int id = run.AsInteger("id");
    const int v = run.AsInteger("v");
    if (c.RepList != nullptr) c.RepList->Add(login, id);
    c.VersItems.push_back(TXnVersItem{login, id, v});
    c.XnVersionList().AddItem(login, id, 0, v);
    run.Next();
  }
  run.Close();
  // An empty list read in place of the users would make every served
  // login look like one the editor does not have.
  const bool failed = TXnRun::FailureCount() != failures;
  // Rows read before the failure go too: if the third of five users fails, the first two are not
  // kept as if they were the whole list.
  if (failed) {
    if (c.RepList != nullptr) c.RepList->Clear();
    c.XnVersionList().Clear(true, false, true);
    c.VersItems.clear();
  }
  // Called after a good reading as well, so the component is told the outcome of each reading and
  // not only of the failed ones.
  c.SetRepReadFailed(failed, TXnRun::LastFailure());
}

}  // namespace lumen
