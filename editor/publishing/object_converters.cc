/*
 * Turns objects as the editor stores them into what is sent to the page server. A converter takes
 * the stored text from `data`, or looks the object up by sender.RepId, and leaves the result in
 * `data`, with side values set on the sender. The converters share one tag writer, which gathers
 * the attributes of one tag at a time: values are read first, the writer is cleared, filled and
 * written, and a scope holds its escaping mode. Block templates go through NumberedDataTag, where
 * a table's order gives the attribute names.
 */
#include "editor/publishing/object_converters.h"

#include <stdexcept>

#include "editor/core/base/run_rows.h"
#include "platform/common/ascii_text.h"
#include "editor/publishing/publishing_requests.h"
#include "editor/publishing/reply_records.h"
#include "foundation/hex_runtime.h"
#include "foundation/http_coder.h"
#include "foundation/partition_string.h"
#include "foundation/text_helpers.h"
#include "foundation/web_color.h"

namespace lumen {
namespace {

using K = TXnNumberedKind;

// Stored in a class field when no class is chosen; it must not go out as a class name.
constexpr std::string_view kNoStyle = "--NoStyle--";
constexpr int kNoColor = TXnWebColor::kNoColor;
// The chunked-storage presets: data strings are read under the first,
// converted texts cut under the second.
constexpr int kDataStringPreset = 2;
constexpr int kTextToWebPreset = 3;

// Switches the shared tag writer's HTML escaping on for a scope; off again
// when it ends, whatever happens inside.
class EscapeScope {
 public:
  // With `on` false the mode is still set, so the text in the scope is written unescaped whatever
  // mode was left before.
  EscapeScope(TXnTagUtils& tags, bool on) : tags_(tags) { tags_.SetHttpCode(on ? TXnHttpEDs{xnhedMnemo} : TXnHttpEDs{0}); }
  // Ends with escaping off, not with the earlier mode, so these scopes do not nest: an inner one
  // would end the outer one's escaping.
  ~EscapeScope() { tags_.SetHttpCode(0); }
  // A copy would switch the escaping off at its own end, while the first scope is still in use.
  EscapeScope(const EscapeScope&) = delete;
  EscapeScope& operator=(const EscapeScope&) = delete;

 private:
  TXnTagUtils& tags_;
};

// A number that must be exactly that; a stored value that is not one fails
// the conversion rather than publish something the user never set.
int32_t StrictInteger(std::string_view text, std::string_view what) {
  const std::optional<int32_t> value = ParseInteger(text);
  // Meant for values where a silent fallback would hide the error; StringToInt with a default
  // serves the others.
  if (!value) {
    throw std::invalid_argument("stored " + std::string(what) + " is not a number: \"" + std::string(text) + "\"");
  }
  return *value;
}

// Makes a class name from a stored selector: ".btn" becomes "btn". Dots inside go as well, so
// ".box.on" becomes "boxon".
std::string WithoutDots(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '.') out.push_back(c);
  }
  return out;
}

// Both an empty value and the kNoStyle mark mean that no class attribute is written.
bool IsClass(std::string_view name) { return !name.empty() && name != kNoStyle; }

// An unlisted kind gives an empty string, and FlashSelectObjectType then sets no "mime" field.
std::string MimeOfKind(std::string_view kind) {
  static const std::pair<std::string_view, std::string_view> kMimes[] = {
      {"webobjflash", "application/x-shockwave-flash"},
      {"webobjpdf", "application/pdf"},
      {"webobjarch", "application/zip"},
      {"webobjword", "application/msword"},
      {"webobjexcel", "application/vnd.ms-excel"},
      {"webobjppoint", "application/vnd.ms-powerpoint"},
      {"webobjrtf", "text/rtf"},
      {"webobjtxt", "text/plain"},
  };
  for (const auto& [k, mime] : kMimes) {
    if (k == kind) return std::string(mime);
  }
  return {};
}

// Lists the same kinds as MimeOfKind, so a new kind of file object needs an entry in both tables.
// An empty result leaves the sender's ObjectMode alone.
std::string DeleteModeOfKind(std::string_view kind) {
  static const std::pair<std::string_view, std::string_view> kModes[] = {
      {"webobjflash", "flash"}, {"webobjpdf", "pdf"},     {"webobjarch", "zip"},
      {"webobjword", "msword"}, {"webobjexcel", "excel"}, {"webobjppoint", "powerpoint"},
      {"webobjrtf", "rtf"},     {"webobjtxt", "plain"},
  };
  for (const auto& [k, mode] : kModes) {
    if (k == kind) return std::string(mode);
  }
  return {};
}

std::string CodeLanguageName(std::string_view pl) {
  static const char* const kNames[] = {"html",          "JavaScript",    "JavaScript1.1",
                                       "JavaScript1.2", "JavaScript1.3", "JavaScript1.4",
                                       "JavaScript1.5", "VBScript",      "LUMGATECodes"};
  // This check keeps the index inside the array: "7" gives "VBScript", while "9", "12" and an
  // empty text give no name.
  if (pl.size() != 1 || pl[0] < '0' || pl[0] > '8') return {};
  return kNames[pl[0] - '0'];
}

// The address a refresh meta tag sends the visitor to, by the target's kind.
std::string RefreshTarget(std::string_view kind, const std::string& id) {
  // Pages are addressed through marks that stay in the text; id 12 gives "<#serverpath><#pid=12>".
  if (kind == "htmlpage") return "<#serverpath><#pid=" + id + ">";
  static const std::pair<std::string_view, std::string_view> kSchemes[] = {
      {"weblinkfile", "file:///"},   {"weblinkftp", "ftp://"},       {"weblinkgopher", "gopher://"},
      {"weblinkhttp", "http://"},    {"weblinkhttps", "https://"},   {"weblinkmailto", "mailto:"},
      {"weblinknews", "news:"},      {"weblinktelnet", "telnet://"}, {"weblinkwais", "wais://"},
  };
  for (const auto& [k, scheme] : kSchemes) {
    if (k == kind) return std::string(scheme) + "<#fid=" + id + ">";
  }
  // For a kind not listed, or an empty one because the object was not found, the stored text
  // itself is the target.
  return id;
}

std::string LinkProtocol(std::string_view kind) {
  static const std::pair<std::string_view, std::string_view> kProtocols[] = {
      {"weblinkfile", "file///"},   {"weblinkftp", "ftp://"},       {"weblinkgopher", "gopher://"},
      {"weblinkhttp", "http://"},   {"weblinkhttps", "https://"},   {"weblinknews", "news:"},
      {"weblinktelnet", "telnet://"}, {"weblinkwais", "wais://"},   {"weblinkmailto", "mailto:"},
  };
  for (const auto& [k, protocol] : kProtocols) {
    if (k == kind) return std::string(protocol);
  }
  // With an empty result LinksConvertUpload writes no "proto" attribute.
  return {};
}

// Owner-node field of a structure entry: the 0-based index of the parent
// entry becomes its 1-based number; -1 (or nothing) marks a top entry.
std::string OwnerNumber(std::string_view field) {
  if (field.empty()) return "-1";
  const int32_t owner = StrictInteger(field, "owner node");
  // A stored "0" becomes "1" and "4" becomes "5". -1 is kept apart, since adding one would turn
  // the mark of a top entry into 0.
  return std::to_string(owner == -1 ? -1 : owner + 1);
}

// The gap between the search field and its button is an image drawn at the wanted size: "12" and
// "1" give a cell 12 wide and 1 high.
std::string SpacerCell(std::string_view width, std::string_view height) {
  return "<td><img src=\"img?n=0\" width=\"" + std::string(width) + "\" height=\"" +
         std::string(height) + "\" /></td>";
}

// What the search box's "Button Place" list stores while no entry is chosen.
constexpr int kNoButtonPlace = -1;

// Layouts 0 to 7 put the field and the button side by side and choose a vertical alignment; 8 to
// 13 stack them and choose a horizontal one. Within each range the second half repeats the
// alignments with the two swapped, so 1 and 5 are both "middle". The default serves 10 and 13.
std::string CellOpening(int layout) {
  switch (layout) {
    case 0: case 4: return "<td valign=\"top\">";
    case 1: case 5: return "<td valign=\"middle\">";
    case 2: case 6: return "<td valign=\"baseline\">";
    case 3: case 7: return "<td valign=\"bottom\">";
    case 8: case 11: return "<td align=\"left\">";
    case 9: case 12: return "<td align=\"center\">";
    default: return "<td align=\"right\">";
  }
}

}  // namespace

std::vector<std::string> StoredEntryLines(std::string_view stored) {
  std::vector<std::string> lines;
  for (std::string& line : SplitTextLines(stored)) {
    // Empty lines are dropped, so a line break at the end of the stored text does not become an
    // entry.
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// Writes one "data" element whose attributes are named by their position in `attrs`: the first is
// "1", the second "2". An attribute that is left out, such as a class of kNoStyle, still uses up
// its number, so the ones after it keep theirs.
std::string NumberedDataTag(TXnTagUtils& tags, std::string_view stored,
                            const std::vector<TXnNumberedAttr>& attrs, bool escape) {
  // Read every value before writing: reading and writing share the writer.
  std::vector<std::string> values;
  values.reserve(attrs.size());
  for (const TXnNumberedAttr& attr : attrs) values.push_back(tags.GetTagData(stored, attr.tag, 1));
  EscapeScope scope(tags, escape);
  tags.ClearPrepTagAttr();
  for (size_t i = 0; i < attrs.size(); ++i) {
    const std::string name = std::to_string(i + 1);
    const std::string& value = values[i];
    switch (attrs[i].kind) {
      case K::kInt:
        // A value that is no number becomes the entry's `def`. For "bcolor" that is kNoColor,
        // which is also the `ignore` value handed to PrepInteger.
        tags.PrepInteger(StringToInt(value, attrs[i].def), name, attrs[i].ignore);
        break;
      case K::kFlag:
        // Only the exact text "true" counts as set; "1", "True" or a missing value is false.
        tags.PrepBoolean(value == "true", name, "1");
        break;
      case K::kStr:
        tags.PrepString(value, name);
        break;
      case K::kStrRaw:
        // Escaping is lifted for this one value and then put back as the scope had set it, because
        // the attributes after it still depend on it.
        tags.SetHttpCode(0);
        tags.PrepString(value, name);
        tags.SetHttpCode(escape ? TXnHttpEDs{xnhedMnemo} : TXnHttpEDs{0});
        break;
      case K::kClass:
        if (value != kNoStyle) tags.PrepString(value, name);
        break;
      case K::kHex:
        // Stored as hex, published as text; kHexOut below goes the other way.
        tags.PrepString(TXnHexRuntime::HexToString(value), name);
        break;
      case K::kLines: {
        std::string joined;
        // The semicolon ends each line and does not just separate them: the lines "a" and "b"
        // become "a;b;".
        for (const std::string& line : SplitTextLines(value)) joined += line + ";";
        tags.PrepString(joined, name);
        break;
      }
      case K::kHexOut:
        tags.PrepString(TXnHexRuntime::StringToHex(value), name);
        break;
    }
  }
  std::string out = tags.SetTagData("data", "", true);
  // Leaves the shared writer empty, so no attribute of this tag turns up in the next one written.
  tags.ClearPrepTagAttr();
  return out;
}

// The order of this table, as of the four below, is the published format: "mrows" goes out as
// attribute "1" and "bcolor" as "5". Inserting or moving an entry renumbers all that follow, so
// additions belong at the end.
const std::vector<TXnNumberedAttr>& GalleryTmplAttrs() {
  static const std::vector<TXnNumberedAttr> kAttrs = {
      {"mrows", K::kInt, 1, 0},      {"mcols", K::kInt, 1, 0},
      {"dirlr", K::kFlag},           {"bthick", K::kInt},
      {"bcolor", K::kInt, kNoColor, kNoColor},
      {"sps", K::kInt, 2, 2},        {"spp", K::kInt, 2, 2},
      {"colorodd", K::kInt, kNoColor, kNoColor},
      {"coloreven", K::kInt, kNoColor, kNoColor},
      {"cssid", K::kInt},            {"linkstyle", K::kClass},
      {"maxnav", K::kInt},           {"colorlink", K::kInt, kNoColor, kNoColor},
      {"strprev", K::kHex},          {"strnext", K::kHex},
      {"ar", K::kFlag},              {"align", K::kInt},
      {"lstop", K::kFlag},           {"lsbottom", K::kFlag},
      {"annonly", K::kFlag},         {"respage", K::kInt},
      {"anngalid", K::kInt},         {"anngaltmpl", K::kInt},
      {"imgprevn", K::kInt},         {"imgprevs", K::kInt},
      {"imgprevd", K::kInt},         {"imgnextn", K::kInt},
      {"imgnexts", K::kInt},         {"imgnextd", K::kInt},
      {"imgvetalign", K::kInt},      {"imgindent", K::kInt},
      {"imgwidth", K::kInt},         {"imgheight", K::kInt},
      {"nolinkstyle", K::kClass},
  };
  return kAttrs;
}

// "variant", published as "14", is the one entry of kind kStrRaw: it goes out unescaped, so markup
// typed into it stays markup, while the texts around it are escaped.
const std::vector<TXnNumberedAttr>& SearchMachineTmplAttrs() {
  static const std::vector<TXnNumberedAttr> kAttrs = {
      {"title", K::kFlag},         {"keywords", K::kFlag},         {"descr", K::kFlag},
      {"text", K::kFlag},          {"allwords", K::kFlag},         {"anywords", K::kFlag},
      {"exactphrase", K::kFlag},   {"numbersearchresult", K::kFlag}, {"uselimit", K::kFlag},
      {"limit", K::kInt},          {"maxnavpage", K::kInt},        {"usestritemvariant", K::kFlag},
      {"oprhorizline", K::kFlag},  {"variant", K::kStrRaw},        {"tabformat", K::kStr},
      {"previos", K::kStr},        {"next", K::kStr},              {"found", K::kStr},
      {"items", K::kStr},          {"norecords", K::kStr},         {"resultpages", K::kStr},
      {"yoursearch", K::kStr},     {"cssindex", K::kInt},          {"cssinfo", K::kStr},
      {"cssnavigate", K::kStr},    {"cssnorecords", K::kStr},      {"csssearchstring", K::kStr},
      {"csstext", K::kStr},        {"csstexthit", K::kStr},        {"csstitle", K::kStr},
      {"csstitlehit", K::kStr},    {"cssurl", K::kStr},            {"hralign", K::kInt},
      {"hrshadow", K::kFlag},      {"hrheight", K::kInt},          {"hrheightm", K::kStr},
      {"hrwidth", K::kInt},        {"hrwidthm", K::kStr},          {"hrcolor", K::kStr},
      {"oprtitle", K::kFlag},      {"oprtext", K::kFlag},          {"oprurl", K::kFlag},
      {"oprinfo", K::kFlag},       {"opryoursearch", K::kFlag},    {"oprpoweredby", K::kFlag},
      {"oprfound", K::kFlag},      {"oprmaxnavpage", K::kFlag},    {"pageoutindex", K::kInt},
      {"cssmeta", K::kStr},        {"savesearch", K::kFlag},       {"imgprevn", K::kInt},
      {"imgprevs", K::kInt},       {"imgprevd", K::kInt},          {"imgnextn", K::kInt},
      {"imgnexts", K::kInt},       {"imgnextd", K::kInt},          {"imgvetalign", K::kInt},
      {"imgindent", K::kInt},      {"imgwidth", K::kInt},          {"imgheight", K::kInt},
      {"cssdesc", K::kStr},        {"cssnourl", K::kStr},
  };
  return kAttrs;
}

// "rootname" and "textdelim", attributes "8" and "9", are stored as hex and turned back into text
// on the way out.
const std::vector<TXnNumberedAttr>& VirtPathTmplAttrs() {
  static const std::vector<TXnNumberedAttr> kAttrs = {
      {"cssid", K::kInt},        {"linkstyle", K::kClass},  {"imgid", K::kInt},
      {"triwidth", K::kInt},     {"triheight", K::kInt},    {"sphoriz", K::kInt},
      {"spvert", K::kInt},       {"rootname", K::kHex},     {"textdelim", K::kHex},
      {"asmap", K::kFlag},       {"utextdelim", K::kFlag},  {"downoffset", K::kInt},
      {"rightindent", K::kInt},  {"firstitem", K::kFlag},   {"nolinkstyle", K::kStr},
      {"lastitem", K::kFlag},    {"lastnolink", K::kFlag},  {"linemenu", K::kFlag},
      {"spaceitem", K::kInt},
  };
  return kAttrs;
}

// The names are lookup keys into the stored text, so even "qlistbelov" can be respelled only
// together with the code that stores it.
const std::vector<TXnNumberedAttr>& VotesTmplAttrs() {
  static const std::vector<TXnNumberedAttr> kAttrs = {
      {"cssid", K::kInt},          {"stltxtvt", K::kClass},      {"stlelm", K::kClass},
      {"stltxtres", K::kClass},    {"histview", K::kInt},        {"shownum", K::kFlag},
      {"showpers", K::kFlag},      {"showline", K::kFlag},       {"questabove", K::kFlag},
      {"questbelow", K::kFlag},    {"qlistabove", K::kFlag},     {"qlistbelov", K::kFlag},
      {"showresisvote", K::kFlag}, {"sendmail", K::kFlag},       {"pgresultid", K::kInt},
      {"emailid", K::kInt},        {"restrict", K::kInt},        {"voteselm", K::kInt},
      {"butstyle", K::kStr},       {"butalign", K::kInt},        {"linewidth", K::kInt},
  };
  return kAttrs;
}

// "optional" and "groups" hold one item a line and go out joined by semicolons, while
// "confirmtext" is turned into hex for publishing.
const std::vector<TXnNumberedAttr>& RegisterUserAttrs() {
  static const std::vector<TXnNumberedAttr> kAttrs = {
      {"login", K::kStr},        {"pass", K::kStr},          {"email", K::kStr},
      {"firstname", K::kStr},    {"middlename", K::kStr},    {"lastname", K::kStr},
      {"lastpass", K::kStr},     {"optional", K::kLines},    {"sendconfirm", K::kFlag},
      {"usefor", K::kInt},       {"confirmtext", K::kHexOut}, {"failedpage", K::kInt},
      {"successpage", K::kInt},  {"mailconfirm", K::kInt},   {"passconfirm", K::kStr},
      {"submit", K::kStr},       {"setstat", K::kFlag},      {"groups", K::kLines},
      {"uselogin", K::kFlag},
  };
  return kAttrs;
}

// Ties the helpers to the shared runner, tag writer and blob exchange, which must outlive this
// object, and describes two data frames, one for pages and one for polls. The order in which tags
// are added gives the item indexes, and the handlers switch on those, so a list and its switch
// must change together. The handlers capture `this`, so the object can not be copied or moved to
// another address.
TXnObjectConverters::TXnObjectConverters(TXnRun& run, TXnTagUtils& tags, TXnBlobDataExchange& blob)
    : run_(run), tags_(tags), blob_(blob), view_(std::make_unique<TXnTextConversionView>(run)) {
  used_.SetXnRun(&run_);
  js_menu_.PartitionString = &partition_;
  js_menu_.PatternCount = &pattern_count_;
  css_list_.XnTagFontStyle = &css_rules_;
  css_list_.XnTagUtils = &tags_;
  for (TXnDataFrameManager* manager : {&html_, &votes_}) {
    manager->XnRun = &run_;
    manager->TagUtils = &tags_;
    manager->XnBlob = &blob_;
    manager->PartitionString = &partition_;
    manager->LangList = &languages_;
  }
  html_.ObjectType = "htmlpage";
  // Counted from 0: "lang" is item 0, "statmonitor" 1, "sitestrucpage" 3 and "hscript" 9, matching
  // the cases below and the label table in PageToForm.
  for (const auto& [tag, type] : std::initializer_list<std::pair<const char*, TXnDMFType>>{
           {"lang", xndmfString}, {"statmonitor", xndmfBoolean}, {"usepagename", xndmfBoolean},
           {"sitestrucpage", xndmfInteger}, {"textpage", xndmfInteger}, {"meta", xndmfString},
           {"menujpage", xndmfInteger}, {"menutpage", xndmfInteger}, {"backpage", xndmfInteger},
           {"hscript", xndmfString}}) {
    html_.DataFrame().Add(tag, type);
  }
  // LoadForLanguage calls ToForm before ToFormSubItem, so the links that PageToForm fills in here
  // are in place when the handler below reads one language.
  html_.OnToForm = [this](int index, const TXnDFMValue&, TXnDMFType, TXnDataFrameManager& sender) {
    PageToForm(index, sender);
  };
  html_.OnSubToForm = [this](int index, int, const TXnDFMValue& value, TXnDMFType type, TXnDataFrameManager&) {
    // The field of page_ then keeps the default it was given before loading.
    if (std::holds_alternative<std::monostate>(value)) return;  // a language never saved
    const std::string text = ValueToText(value, type);
    switch (index) {
      case 1: page_.stat = StringToBoolean(text); break;
      case 2: page_.use_page_name = StringToBoolean(text); break;
      case 3: page_.site_struc = StringToInt(text); break;
      case 4: page_.text = StringToInt(text); break;
      case 5: page_.meta = text; break;
      case 6: page_.js_menu = StringToInt(text); break;
      case 7: page_.menu_tmpl = StringToInt(text); break;
      case 8: page_.back = StringToInt(text); break;
      case 9: page_.scripts = text; break;
      default: break;  // the language label
    }
  };

  votes_.ObjectType = "htmvotes";
  for (const auto& [tag, type] : std::initializer_list<std::pair<const char*, TXnDMFType>>{
           {"lang", xndmfString}, {"quest", xndmfString}, {"color", xndmfString},
           {"buttontext", xndmfString}, {"butimg", xndmfInteger}, {"butwidth", xndmfInteger},
           {"butheight", xndmfInteger}}) {
    votes_.DataFrame().Add(tag, type);
  }
  // No OnToForm is set for polls: their values come from the stored data alone and need nothing
  // from the link table.
  votes_.OnSubToForm = [this](int index, int, const TXnDFMValue& value, TXnDMFType type, TXnDataFrameManager&) {
    if (std::holds_alternative<std::monostate>(value)) return;
    const std::string text = ValueToText(value, type);
    switch (index) {
      case 1: poll_.quest = text; break;
      case 2: poll_.color = text; break;
      case 3: poll_.button_text = text; break;
      case 4: poll_.button_img = StringToInt(text); break;
      case 5: poll_.button_width = StringToInt(text); break;
      case 6: poll_.button_height = StringToInt(text); break;
      default: break;
    }
  };
}

// Defined here, where TXnTextConversionView is a complete type, which the unique_ptr in view_
// needs to delete it.
TXnObjectConverters::~TXnObjectConverters() = default;

std::string TXnObjectConverters::Tag(std::string_view stored, std::string_view name) {
  return tags_.GetTagData(stored, name, 1);
}

// The result begins and ends with a slash, so a page name can be appended directly: "shop" gives
// "/shop/".
std::string TXnObjectConverters::ServerRoot() const {
  // Without a server path the site sits at the root: "//page" would name
  // another host.
  return ServerPath.empty() ? std::string("/") : "/" + ServerPath + "/";
}

// --- Texts and text templates ---------------------------------------------------

namespace {

// Empties the conversion view when a conversion begins and when it ends,
// however it ends.
class ViewScope {
 public:
  explicit ViewScope(TXnTextConversionView& view) : view_(view) { view_.Clear(); }
  ~ViewScope() { view_.Clear(); }
  ViewScope(const ViewScope&) = delete;
  ViewScope& operator=(const ViewScope&) = delete;

 private:
  TXnTextConversionView& view_;
};

}  // namespace

void TXnObjectConverters::TextConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  data = ConvertText(sender, false);
  // Left set on return, so that the converted text is cut by this preset when it is sent.
  blob_.SetParamsFromIndex(kTextToWebPreset);
}

void TXnObjectConverters::TextTmplConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  data = ConvertText(sender, true);
  blob_.SetParamsFromIndex(kTextToWebPreset);
}

void TXnObjectConverters::LoadTextStyleSet(int css, int vers, bool always) {
  // The loaded sheet is reused when both id and version match, which spares a reload for a run of
  // texts with the same style set. A set whose `vers` has changed is loaded again, and so is one
  // for a template, which passes `always`.
  if (!always && text_style_ && text_style_->id == css && text_style_->vers == vers) return;
  TXNRStyle& sheet = view_->Style();
  sheet.Reset();
  sheet.LoadCSSFromBase(css, false);
  // Templates load their set every time, but the record follows the sheet
  // so that a text converted after a template never reuses the wrong set.
  text_style_ = LoadedStyleSet{css, vers};
}

// Loads the object's style set and then its text into the conversion view and saves that as HTML;
// a text marked as a form also gets a "formarea" element in front. The style set, the layout hook
// and the sheet's flags must be in place before LoadXNFFromString runs.
std::string TXnObjectConverters::ConvertText(TXnWebTalking& sender, bool is_template) {
  const int id = static_cast<int>(sender.RepId);
  ViewScope scope(*view_);
  TXNRStyle& sheet = view_->Style();
  if (!is_template) {
    // GetUid gives -1 for a text without a template. That is published as 0, while UseTemplate
    // still records whether there was one.
    const int tmpl = used_.GetUid("tmpltext", id);
    template_index_ = tmpl == -1 ? 0 : tmpl;
    sender.SetInItemData("tmpl", std::to_string(template_index_));
    sheet.UseTemplate = tmpl != -1;
  }

  const int css = used_.GetUid("csstext", id);
  // The version is read from the database for each text, since it is what tells LoadTextStyleSet
  // that the sheet it holds is out of date.
  LoadTextStyleSet(css, SelectInt(run_, "select vers from rtree where id = " + std::to_string(css), 0), is_template);

  std::string text;
  XnReadObjectBlb(run_, id, text);

  // Attribute 13 of the "layout" tag tells whether the text is a form; 9 to 12 hold its action,
  // target, encoding and method and are read only in that case.
  const bool form = tags_.SetFieldBoolean(text, "layout", 1, "13");
  std::string action, target, encoding, method;
  if (form) {
    action = tags_.SetFieldString(text, "layout", 1, "9");
    target = tags_.SetFieldString(text, "layout", 1, "10");
    encoding = tags_.SetFieldString(text, "layout", 1, "11");
    method = tags_.SetFieldString(text, "layout", 1, "12");
  }

  // The hook is set anew for each conversion, because the view is kept between them and a text's
  // hook must not mark the layout of a template.
  if (is_template) {
    view_->OnLayout = [](TXNLayoutInfo& layout) { layout.IsTextTemplate = true; };
    sheet.IsTemplate = true;
  } else {
    view_->OnLayout = [this](TXNLayoutInfo& layout) {
      layout.IsTextTemplate = false;
      layout.TemplateIndex = template_index_;
    };
    // A text may use the sheet that the text before it left behind, so its list styles and edit
    // area are cleared first. A template needs no such step: its sheet was just reset and loaded.
    sheet.ResetListStyles();
    sheet.ClearEditArea();
    sheet.IsTemplate = false;
  }
  view_->LoadXNFFromString(text, css, id);
  std::string html = view_->SaveToHtmlStringMiddle();
  if (!form) return html;

  EscapeScope plain(tags_, false);
  tags_.ClearPrepTagAttr();
  tags_.AddPrepAttr("actionid", action);
  if (!target.empty()) tags_.AddPrepAttr("target", target);
  if (!encoding.empty()) tags_.AddPrepAttr("enctype", encoding);
  // A method of "default", in upper or lower case, is left out just like an empty one.
  if (!method.empty() && !EqualsIgnoreCase(method, "default")) tags_.AddPrepAttr("method", method);
  // A text's element stands alone; a template's is written with its end tag.
  std::string area = tags_.SetTagData("formarea", "", is_template);
  tags_.ClearPrepTagAttr();
  return area + "\r\n" + html + "\r\n";
}

// --- Block templates ---------------------------------------------------------

void TXnObjectConverters::GalleryTmplConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  // The new text is complete before it is assigned, so `data` can be source and target at once.
  data = NumberedDataTag(tags_, data, GalleryTmplAttrs(), true);
}

void TXnObjectConverters::SearchMachineTmplConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  data = NumberedDataTag(tags_, data, SearchMachineTmplAttrs(), true);
}

void TXnObjectConverters::VirtPathTmplConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  data = NumberedDataTag(tags_, data, VirtPathTmplAttrs(), true);
}

void TXnObjectConverters::VotesTmplConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  data = NumberedDataTag(tags_, data, VotesTmplAttrs(), true);
}

void TXnObjectConverters::RegisterUserConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  data = NumberedDataTag(tags_, data, RegisterUserAttrs(), true);
}

// Publishes the search box as a finished form. The field and the button are written first, then
// set into table cells in the order the layout asks for. Two hidden inputs with the template id
// and the language go before the table, and the form element is wrapped around the whole.
void TXnObjectConverters::SearchMachineFieldConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  const std::string stored = data;
  const std::string field_class = WithoutDots(Tag(stored, "fieldclass"));
  const std::string button_class = WithoutDots(Tag(stored, "buttonclass"));
  const std::string tmpl_id = Tag(stored, "searchtmplid");
  const std::string button_text = Tag(stored, "buttontext");
  const std::string field_width = Tag(stored, "fieldwidth");
  const std::string img_id = Tag(stored, "imgid");
  const std::string img_width = Tag(stored, "imgwidth");
  const std::string img_height = Tag(stored, "imgheight");
  // A box whose button place was never chosen stores -1; it takes the place
  // an empty value gets, so that a new box publishes its field and button.
  int layout = StringToInt(Tag(stored, "butlay"), 0);
  if (layout == kNoButtonPlace) layout = 0;
  const std::string indent = Tag(stored, "butindent");
  const std::string title = Tag(stored, "buttitle");
  const std::string alt = Tag(stored, "butalt");

  // Escaping is off because marks such as "<#currentlang>" and the markup nested in the form must
  // go out untouched. The alt and title texts are escaped one by one with HttpMnemo instead.
  EscapeScope scope(tags_, false);
  const TXnHttpCoder coder;
  tags_.ClearPrepTagAttr();
  tags_.AddPrepAttr("type", "text");
  if (IsClass(field_class)) tags_.AddPrepAttr("class", field_class);
  tags_.PrepString(field_width, "width");
  tags_.AddPrepAttr("name", "search");
  const std::string field = tags_.SetTagData("input", "", false);

  tags_.ClearPrepTagAttr();
  // An image id makes the button an image input; without one, or with 0, it is a plain submit
  // button showing its text.
  if (!img_id.empty() && img_id != "0") {
    tags_.PrepString(button_text, "name");
    tags_.AddPrepAttr("type", "image");
    tags_.AddPrepAttr("src", "img?n=" + img_id);
    tags_.AddPrepAttr("height", img_height);
    tags_.AddPrepAttr("width", img_width);
    tags_.PrepString(coder.HttpMnemo(alt), "alt");
    tags_.PrepString(coder.HttpMnemo(title), "title");
  } else {
    tags_.AddPrepAttr("type", "submit");
    tags_.PrepString(button_text, "value");
    if (IsClass(button_class)) tags_.AddPrepAttr("class", button_class);
  }
  const std::string button = tags_.SetTagData("input", "", false);

  const std::string opening = CellOpening(layout);
  const std::string field_cell = opening + field + "</td>";
  const std::string button_cell = opening + button + "</td>";
  // Stays empty for a layout outside 0 to 13; the form then carries its hidden inputs and an empty
  // row.
  std::string cells;
  // With an indent of 10, layout 0 gives one row: field, a gap 10 wide, button. Layout 11 gives
  // three rows: field, a gap 10 high, button.
  if (layout >= 0 && layout <= 3) {
    cells = field_cell + SpacerCell(indent, "1") + button_cell;
  } else if (layout >= 4 && layout <= 7) {
    cells = button_cell + SpacerCell(indent, "1") + field_cell;
  } else if (layout >= 8 && layout <= 10) {
    cells = button_cell + "</tr><tr>" + SpacerCell("1", indent) + "</tr><tr>" + field_cell;
  } else if (layout >= 11 && layout <= 13) {
    cells = field_cell + "</tr><tr>" + SpacerCell("1", indent) + "</tr><tr>" + button_cell;
  }

  tags_.ClearPrepTagAttr();
  tags_.AddPrepAttr("type", "hidden");
  tags_.AddPrepAttr("name", "tml");
  tags_.AddPrepAttr("value", tmpl_id);
  std::string content = tags_.SetTagData("input", "", false);
  tags_.ClearPrepTagAttr();
  tags_.AddPrepAttr("type", "hidden");
  tags_.AddPrepAttr("name", "lg");
  tags_.AddPrepAttr("value", "<#currentlang>");
  content += tags_.SetTagData("input", "", false);
  content += "<table  border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr>" + cells + "</tr></table>";

  // The form's own attributes are gathered only now, after the inputs are finished, because the
  // writer holds the attributes of a single tag.
  tags_.ClearPrepTagAttr();
  tags_.AddPrepAttr("method", "get");
  tags_.AddPrepAttr("name", "searchform");
  tags_.AddPrepAttr("action", "<#searchpath>");
  tags_.AddPrepAttr("style", "margin:0px");
  data = tags_.SetTagData("form", content, true);
  tags_.ClearPrepTagAttr();
}

// --- Pages and polls ------------------------------------------------------------

void TXnObjectConverters::LoadForLanguage(TXnDataFrameManager& manager, TXnWebTalking& sender, int64_t id,
                                          TXnFieldLanguage lang) {
  // The manager points at languages_, so the site's languages must be in place before
  // SincToLangList rebuilds the sub-items from them.
  languages_.list = sender.LangList;
  // The same manager serves object after object, so what the last one left is removed before
  // loading.
  manager.Clear();
  blob_.SetParamsFromIndex(kDataStringPreset);
  manager.GetDataFromBase(static_cast<int>(id));
  manager.SincToLangList();
  manager.ToForm();
  // Every item has one sub-item per site language after the rebuild; the
  // first item's tell which one is `lang`.
  if (manager.DataFrame().Count() == 0) return;
  const TXnDFMSubCollection& subs = manager.DataFrame().GetItem(0).SubDataFrame;
  for (int k = 0; k < subs.Count(); ++k) {
    if (subs.GetItem(k).Ident == lang) {
      // Only this language's values reach the handler. When the site does not list `lang`, the
      // loop ends without a match and the caller's values keep their defaults.
      manager.ToFormSubItem(k);
      return;
    }
  }
}

// The page's link items are what the link table holds, per site language.
void TXnObjectConverters::PageToForm(int index, TXnDataFrameManager& manager) {
  // The labels are those of the link table and can differ from the item's tag: "meta" is linked as
  // "metapage" and "hscript" as "scriptpage". The first three items have no link, and the range
  // check below keeps their null entries from being read.
  static const char* const kLinkLabels[] = {nullptr, nullptr, nullptr, "sitestrucpage", "textpage", "metapage",
                                            "menujpage", "menutpage", "backpage", "scriptpage"};
  if (index < 3 || index > 9) return;
  TXnDFMItem& item = manager.DataFrame().GetItem(index);
  const std::string label = kLinkLabels[index];
  const int page = static_cast<int>(page_id_);
  for (int k = 0; k < item.SubDataFrame.Count(); ++k) {
    TXnDFMSubItem& sub = item.SubDataFrame.GetItem(k);
    const TXnFieldLanguage lang = static_cast<TXnFieldLanguage>(sub.Ident);
    // Meta tags and scripts can be linked several times to one page, the others once: the ids 4
    // and 9 become "4;9;".
    if (index == 5 || index == 9) {
      std::vector<std::string> uids;
      used_.GetUids(label, uids, lang, page);
      std::string list;
      for (const std::string& uid : uids) list += uid + ";";
      sub.SetupData(list);
    } else {
      sub.SetupData(used_.GetUid(label, page, lang));
    }
  }
}

// Publishes a page in one language as a "data" element: the ids of the objects it is built from,
// plus its lists of meta tags and scripts, under the numbers "1" to "8". Values are collected in
// page_ by the frame's handlers while LoadForLanguage runs.
void TXnObjectConverters::PageConvertUploadLang(TXnWebTalking& sender, TXnFieldLanguage lang,
                                                std::string& data) {
  TakeStop(sender);
  // Starts from the defaults, since the handler skips values never saved and would otherwise leave
  // those of the page before.
  page_ = PageValues{};
  // Must be set before LoadForLanguage, because PageToForm looks the links up by page_id_ while
  // loading.
  page_id_ = sender.RepId;
  LoadForLanguage(html_, sender, sender.RepId, lang);
  sender.SetInItemData("st", page_.stat ? "y" : "n");
  const int page = static_cast<int>(page_id_);
  // A page that goes by its own page name takes no site structure: -1 makes the `id` helper below
  // leave attribute "1" out.
  const int site_struc = page_.use_page_name ? -1 : used_.GetUid("sitestrucpage", page, lang);
  // The style set belongs to the page's text and not to the page, so it is looked up through the
  // text's id.
  if (page_.text >= 0) page_.style = used_.GetUid("csstext", page_.text);

  EscapeScope scope(tags_, false);
  tags_.ClearPrepTagAttr();
  // A negative id stands for no object; its attribute is left out instead of being published as
  // -1.
  auto id = [this](int value, const char* name) {
    if (value >= 0) tags_.AddPrepAttr(name, std::to_string(value));
  };
  id(site_struc, "1");
  tags_.PrepString(page_.meta, "2");
  id(page_.js_menu, "3");
  id(page_.menu_tmpl, "4");
  id(page_.back, "5");
  id(page_.text, "6");
  id(page_.style, "7");
  tags_.PrepString(page_.scripts, "8");
  data = tags_.SetTagData("data", "", true);
  tags_.ClearPrepTagAttr();
  // LoadForLanguage switched the shared exchange to the preset for data strings; the converted
  // text needs the other one.
  blob_.SetParamsFromIndex(kTextToWebPreset);
}

void TXnObjectConverters::VotesConvertUploadLang(TXnWebTalking& sender, TXnFieldLanguage lang,
                                                 std::string& data) {
  TakeStop(sender);
  // As for pages, the defaults stand in for whatever this language never saved.
  poll_ = PollValues{};
  LoadForLanguage(votes_, sender, sender.RepId, lang);
  // Escaping is on here, unlike for pages: the question and the button text are free text, and a
  // quote or angle bracket in them would break the attribute.
  EscapeScope scope(tags_, true);
  tags_.ClearPrepTagAttr();
  tags_.PrepString(poll_.quest, "1");
  tags_.PrepString(poll_.color, "2");
  tags_.PrepString(poll_.button_text, "3");
  tags_.PrepInteger(poll_.button_img, "4", 0);
  tags_.PrepInteger(poll_.button_width, "5", 0);
  tags_.PrepInteger(poll_.button_height, "6", 0);
  data = tags_.SetTagData("data", "", true);
  tags_.ClearPrepTagAttr();
  // Replaces the data string preset that loading the poll had set.
  blob_.SetParamsFromIndex(kTextToWebPreset);
}

// --- Other families ------------------------------------------------------------

void TXnObjectConverters::BackConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  // The order gives the published numbers: "left" becomes attribute "4", "leftm" "5", and so on to
  // "bottomm" as "11".
  static const char* const kMargins[] = {"left", "leftm", "right", "rightm",
                                         "top",  "topm",  "bottom", "bottomm"};
  const std::string stored = data;
  const std::string color = Tag(stored, "color");
  const std::string repeat = Tag(stored, "repeat");
  const std::string img = Tag(stored, "img");
  std::vector<std::string> margins;
  for (const char* tag : kMargins) margins.push_back(Tag(stored, tag));

  EscapeScope scope(tags_, false);
  tags_.ClearPrepTagAttr();
  // A colour that is no number stops the conversion with an exception, whereas a margin that is
  // none falls back to -1 below. An empty colour is simply left out.
  if (!color.empty()) tags_.PrepString(TXnWebColor().WinToWeb(StrictInteger(color, "colour")), "1");
  tags_.PrepString(repeat, "2");
  tags_.PrepInteger(StringToInt(img, 0), "3", 0);
  for (size_t i = 0; i < margins.size(); ++i) {
    tags_.PrepInteger(StringToInt(margins[i], -1), std::to_string(i + 4), -1);
  }
  data = tags_.SetTagData("data", "", true);
  tags_.ClearPrepTagAttr();
}

// The first of the tags keyw, desc, attr and linkid found in the stored text decides the kind of
// meta tag. `set` puts the content into `data` and the two other parts on the sender: keywords
// give "keywords" as "m" and "name" as "at". A text with none of these tags stays as it is.
void TXnObjectConverters::MetaConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  const std::string stored = data;
  auto set = [&](std::string value, std::string_view m, std::string_view at) {
    data = std::move(value);
    sender.SetInItemData("m", m);
    sender.SetInItemData("at", at);
  };
  if (stored.find("<keyw>") != std::string::npos) {
    std::string joined;
    for (const std::string& line : SplitTextLines(Tag(stored, "keyw"))) {
      // The comma goes between the lines only: "red" and "blue" become "red, blue".
      if (!joined.empty()) joined += ", ";
      joined += line;
    }
    set(joined, "keywords", "name");
  } else if (stored.find("<desc>") != std::string::npos) {
    set(Tag(stored, "desc"), "description", "name");
  } else if (stored.find("<attr>") != std::string::npos) {
    set(Tag(stored, "content"), Tag(stored, "value"), Tag(stored, "attr") == "0" ? "name" : "http-equiv");
  } else if (stored.find("<linkid>") != std::string::npos) {
    const std::string link = Tag(stored, "linkid");
    const std::string delay = Tag(stored, "delay");
    if (link.empty()) {
      set(delay, "refresh", "http-equiv");
      return;
    }
    // The stored id reaches SQL only as a number.
    std::string kind;
    // A text that is no number gives -1: no query is run, `kind` stays empty, and RefreshTarget
    // returns the stored text unchanged.
    const int32_t id = StringToInteger(link, -1);
    if (id >= 0) {
      const auto rows = SelectRowsAside(run_, "select type from rtree where id = " + std::to_string(id));
      if (!rows.empty()) kind = rows[0][0];
    }
    set(delay + ";URL=" + RefreshTarget(kind, link), "refresh", "http-equiv");
  }
}

void TXnObjectConverters::MiscConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  const auto rows = SelectRowsAside(
      run_, "select label,blb from blb where id_fk_rtree = " + std::to_string(sender.RepId) + " and " +
                TXnBlobDataExchange::kStoredPartsOnly + " order by queue");
  // The label of the first part tells what the object is; for anything but a code object `data`
  // stays as it came.
  if (rows.empty() || rows[0][0] != "htmmisccode") return;
  std::string text;
  // A long object is spread over several rows. They are joined in queue order before a tag is
  // read, because a tag may begin in one row and end in the next.
  for (const auto& row : rows) text += row[1];
  data = TXnHexRuntime::HexToString(Tag(text, "htmlcode"));
  sender.SetInItemData("language", CodeLanguageName(Tag(text, "pl")));
  blob_.SetParamsFromIndex(kTextToWebPreset);
}

void TXnObjectConverters::LinksConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  static const char* const kMailTags[] = {"smtphost", "smtpport", "from",     "charset", "cc",
                                          "encoding", "subject",  "sign",     "username", "pass",
                                          "priority", "confirm",  "authent"};
  const auto rows =
      SelectRowsAside(run_, "select label from blb where id_fk_rtree = " + std::to_string(sender.RepId) + " and " +
                                TXnBlobDataExchange::kStoredPartsOnly + " order by queue");
  // An object without stored parts has an empty kind: it gets no protocol and no mail settings,
  // but its "link" element is still written.
  const std::string kind = rows.empty() ? std::string() : rows[0][0];
  const std::string stored = data;
  std::vector<std::pair<const char*, std::string>> mail;
  // Read before the writer is cleared and filled below. For other kinds `mail` stays empty and
  // adds no attributes.
  if (kind == "weblinkmailto") {
    for (const char* tag : kMailTags) mail.emplace_back(tag, Tag(stored, tag));
  }
  const std::string link = Tag(stored, "link");

  EscapeScope scope(tags_, false);
  tags_.ClearPrepTagAttr();
  const std::string protocol = LinkProtocol(kind);
  if (!protocol.empty()) tags_.AddPrepAttr("proto", protocol);
  // Mail settings keep their stored tag names as attribute names.
  for (const auto& [tag, value] : mail) tags_.PrepString(value, tag);
  data = tags_.SetTagData("link", link, true);
  tags_.ClearPrepTagAttr();
}

// Writes one "d" element for each stored entry and then one "s" element with the site's settings.
// An entry line is split at semicolons into caption (1), page (3) and owner (4): "Home;;12;-1"
// gives t "Home", a "12" and c "-1". The owner is a number counted by position, so entries must go
// out in stored order.
void TXnObjectConverters::SiteStrucConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  TPartitionString fields;
  const TXnHttpCoder coder;
  std::string out;
  // Captions are escaped with HttpMnemo below; with the writer's own escaping on as well they
  // would be escaped twice.
  EscapeScope scope(tags_, false);
  for (const std::string& line : StoredEntryLines(data)) {
    tags_.ClearPrepTagAttr();
    tags_.AddPrepAttr("t", coder.HttpMnemo(fields.GetPartString(line, 1, ";")));
    const std::string url = fields.GetPartString(line, 3, ";");
    // An entry that links to no page gets "-1" and still takes its place, so the owner numbers of
    // others stay right.
    tags_.AddPrepAttr("a", url.empty() ? "-1" : url);
    tags_.AddPrepAttr("c", OwnerNumber(fields.GetPartString(line, 4, ";")));
    out += tags_.SetTagData("d", "", true) + "\r\n";
  }

  // The slash serves a site without a stored record; once there is one, its own delimiter replaces
  // it, even an empty one.
  std::string delim = "/", space, site_name;
  const auto site = SelectRowsAside(run_, "select blb from blb where label = 'site' order by queue");
  if (!site.empty()) {
    const std::string record = site[0][0];
    space = Tag(record, "addspaces");
    delim = Tag(record, "delimtitle");
    // The name stays empty unless the record asks for it, and the attribute is written either way.
    if (Tag(record, "addsitename") == "true") {
      const auto names = SelectRowsAside(run_, "select name from rtree where type = 'site'");
      if (!names.empty()) site_name = names[0][0];
    }
  }
  tags_.ClearPrepTagAttr();
  tags_.AddPrepAttr("site", site_name);
  tags_.AddPrepAttr("delim", delim);
  tags_.AddPrepAttr("space", space);
  // The page id is meant to follow directly: with a server path of "shop" this is
  // "/shop/page?id=".
  tags_.AddPrepAttr("path", ServerRoot() + "page?id=");
  out += tags_.SetTagData("s", "", true) + "\r\n";
  tags_.ClearPrepTagAttr();
  data = std::move(out);
}

void TXnObjectConverters::HtmlMenuConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  TPartitionString fields;
  const TXnHttpCoder coder;
  std::string out;
  EscapeScope scope(tags_, false);
  for (const std::string& line : StoredEntryLines(data)) {
    tags_.ClearPrepTagAttr();
    tags_.AddPrepAttr("t", coder.HttpMnemo(fields.GetPartString(line, 1, ";")));
    const std::string url = fields.GetPartString(line, 3, ";");
    std::string a = "-1", b = "-1";
    // A link is two ids joined by an underscore: "12_3" gives a "12" and b "3". A missing part, or
    // a missing link, becomes "-1".
    if (!url.empty()) {
      a = fields.GetPartString(url, 1, "_");
      b = fields.GetPartString(url, 2, "_");
      if (a.empty()) a = "-1";
      if (b.empty()) b = "-1";
    }
    tags_.AddPrepAttr("a", a);
    tags_.AddPrepAttr("b", b);
    tags_.AddPrepAttr("c", OwnerNumber(fields.GetPartString(line, 4, ";")));
    out += tags_.SetTagData("d", "", true) + "\r\n";
  }
  // The closing "s" element carries no attributes, so those of the last entry must be cleared
  // first.
  tags_.ClearPrepTagAttr();
  out += tags_.SetTagData("s", "", true) + "\r\n";
  data = std::move(out);
}

void TXnObjectConverters::StrucConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  js_menu_.LoadFromString(data);
  // Image references are written between "<#img=" and ">", so they stay marks in the menu's text
  // and do not become fixed addresses.
  js_menu_.GetJSMenuItems("<#serverpath>", "/" + ServerPath, "<#img=", ">");
  std::string out;
  for (const std::string& line : js_menu_.MenuStrings()) out += line + "\r\n";
  // Asked for after GetJSMenuItems has built the menu. It travels beside the text, as the menu
  // template, converted separately, can not know it.
  sender.SetInItemData("fline", std::to_string(js_menu_.FirstLineItemCount()));
  data = std::move(out);
}

void TXnObjectConverters::CssConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  std::vector<std::string> lines;
  css_list_.GetStyleSheet(data, &lines);
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  // Assigned once the whole sheet is collected, since GetStyleSheet reads from `data`.
  data = std::move(out);
}

void TXnObjectConverters::TmplMenuConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  js_theme_.LoadFromString(data);
  // The page server writes the first-line count itself, from the menu.
  std::vector<std::string> lines;
  js_theme_.GetJavaScriptVars(lines, 0, "<#img=", ">");
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  data = std::move(out);
}

void TXnObjectConverters::DataElementConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  // The copy gives Tag a string of its own to read while `data` receives the result.
  data = Tag(std::string(data), "data");
}

// `data` goes out as it came; TakeStop runs as in the other converters.
void TXnObjectConverters::UnchangedConvertUpload(TXnWebTalking& sender, std::string&) { TakeStop(sender); }

void TXnObjectConverters::FlashSelectObjectType(TXnWebTalking& sender) {
  const std::string mime = MimeOfKind(sender.ObjectType);
  if (!mime.empty()) sender.SetInItemData("mime", mime);
}

// The mode word follows from the object's type in rtree, so the row must still exist when this
// runs; without it the sender's ObjectMode is left as it was.
void TXnObjectConverters::FlashDeleteWebItem(TXnWebTalking& sender, int64_t id) {
  const auto rows = SelectRowsAside(run_, "select type from rtree where id = " + std::to_string(id));
  if (rows.empty()) return;
  const std::string mode = DeleteModeOfKind(rows[0][0]);
  if (!mode.empty()) sender.ObjectMode = mode;
}

void TXnObjectConverters::UsersConvertUpload(TXnWebTalking& sender, std::string& data) {
  TakeStop(sender);
  const auto rows = SelectRowsAside(run_, "select status from users where id = " + std::to_string(sender.RepId));
  // A visitor without a row in `users` leaves `data` unchanged.
  if (!rows.empty()) data = rows[0][0];
}

// Fetches the server's record of one visitor and writes it over the local row. An empty result
// means success; otherwise it is the reason for the failure. The reply is checked in full before
// the update is built, so a reply that is refused changes nothing.
std::string TXnObjectConverters::UsersSyncOutside(TXnWebTalking& sender, int64_t id) {
  std::string reply;
  try {
    reply = sender.Request(UsersSelectRequest(id, sender.SetPass()));
  } catch (const HttpError& e) {
    return e.what();  // the local visitor stays as it is
  }
  const std::vector<std::string_view> fields = SplitRecordFields(reply);
  // Nine fields are needed: the id, seven columns in hex and the version. The id must be the one
  // asked for, so that another visitor's record, or an error text, is not written into this row.
  if (fields.size() < 9 || StringToInteger(fields[0], -1) != id) return "the server's answer is not the visitor's record";
  // The version arrives as text from the network: only a number reaches SQL.
  const int32_t version = StringToInteger(fields[8], -1);
  if (version < 0) return "the server's record of the visitor has no version";
  static const char* const kColumns[] = {"status", "login", "firstname", "middlename",
                                         "lastname", "email", "data"};
  std::string sql = "update users set ";
  for (size_t i = 0; i < 7; ++i) {
    // Field 0 is the id, so column i takes field i + 1: "status" takes field 1 and "data" field 7.
    // The values are decoded from hex and then escaped; no quotes are added here, so
    // GetEscapeString has to supply them.
    sql += std::string(i > 0 ? ", " : "") + kColumns[i] + " = " +
           run_.GetEscapeString(TXnHexRuntime::HexToString(fields[i + 1]));
  }
  sql += ", v = " + std::to_string(version) + " where id = " + std::to_string(id);
  // SetUpdateMode's outcome is judged by the failure counter: if it has not moved between the two
  // readings, the update went through.
  const uint64_t failures = TXnRun::FailureCount();
  run_.SetUpdateMode(sql);
  if (TXnRun::FailureCount() != failures) {
    const std::string reason = TXnRun::LastFailure();
    // An empty string would tell the caller that all went well, so a failure recorded without a
    // reason gets a text of its own.
    return reason.empty() ? "the editor's database refused the change" : reason;
  }
  return {};
}

}  // namespace lumen
