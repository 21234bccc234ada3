#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/content/css_style_list.h"
#include "editor/core/content/web_menu_items.h"
#include "editor/core/content/web_menu_theme.h"
#include "editor/publishing/text_conversion_view.h"
#include "editor/publishing/web_talking.h"
#include "foundation/blob_exchange.h"
#include "foundation/partition_string.h"
#include "foundation/pattern_count.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"

namespace lumen {

// How one stored tag becomes one attribute of a numbered data tag.
enum class TXnNumberedKind : uint8_t {
  kInt,         // decimal; stored text parsed with `def`, left out when equal to `ignore`
  kFlag,        // "1" when the stored text is "true"
  kStr,         // written when not empty
  kStrRaw,      // as kStr, never HTML-escaped
  kClass,       // a class name; "--NoStyle--" counts as empty
  kHex,         // stored as hex text, written decoded
  kLines,       // multi-line text, every line followed by ";"
  kHexOut,      // written as the upper-case hex text of its bytes
};

struct TXnNumberedAttr {
  const char* tag;
  TXnNumberedKind kind;
  int def = 0;
  int ignore = 0;
};

// The numbered data tag of a family: element `data` whose attributes "1",
// "2", ... follow `attrs` in order, each left out when at its default. With
// `escape` the four HTML special characters of string values are written as
// entities (kStrRaw excepted). `tags` is only borrowed; its escape mode is
// off again when this returns, also on failure.
std::string NumberedDataTag(TXnTagUtils& tags, std::string_view stored,
                            const std::vector<TXnNumberedAttr>& attrs, bool escape);

// The attribute tables of the block-template families.
const std::vector<TXnNumberedAttr>& GalleryTmplAttrs();
const std::vector<TXnNumberedAttr>& SearchMachineTmplAttrs();
const std::vector<TXnNumberedAttr>& VirtPathTmplAttrs();
const std::vector<TXnNumberedAttr>& VotesTmplAttrs();
const std::vector<TXnNumberedAttr>& RegisterUserAttrs();

// The converters of the publishing families: each turns an object's stored
// data string (or bytes) into the form the page server stores, and sets the
// family's converter-filled upload fields. Every converter first passes the
// window's stop request on to its component (BreakUpload), so that a Stop
// pressed during a run ends the component's loop before the next object.
//
// A stored number that must be read strictly (a colour, an owner node) and
// is not a decimal number raises std::invalid_argument: the upload run ends.
// The runner, tag writer and chunked-storage component are borrowed and must
// outlive this object; they are shared with the rest of the editor, so the
// tag writer's escape mode is always off again when a converter returns.
class TXnObjectConverters {
 public:
  // `blob` must hold the editor's presets (StandardBlobPresets): pages and
  // polls are read under preset 2, converted texts cut under preset 3.
  TXnObjectConverters(TXnRun& run, TXnTagUtils& tags, TXnBlobDataExchange& blob);
  ~TXnObjectConverters();
  TXnObjectConverters(const TXnObjectConverters&) = delete;
  TXnObjectConverters& operator=(const TXnObjectConverters&) = delete;

  // The window's Stop command.
  bool StopRequest = false;
  // The page server's path as the window knows it (without leading "/").
  std::string ServerPath;

  // Text objects and text templates: the HTML the rich-text export writes
  // from the object's stored document (read from its blb rows; `data` is
  // not used), after a form-area element when the document is an HTML
  // form. A text built on a template sends only its edit areas, and sets
  // the upload field "tmpl" to the template's id ("0" for none).
  void TextConvertUpload(TXnWebTalking& sender, std::string& data);
  void TextTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  // The conversion view, for those who look at what was converted last
  // (it is empty again after each conversion).
  const TXnTextConversionView& ConversionView() const { return *view_; }

  // Block templates.
  void GalleryTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  void SearchMachineTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  void SearchMachineFieldConvertUpload(TXnWebTalking& sender, std::string& data);
  void VirtPathTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  void VotesTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  void RegisterUserConvertUpload(TXnWebTalking& sender, std::string& data);

  // Pages and polls, once per site language (the sender's LangList): the
  // numbered data tag of language `lang`, built from the object itself
  // through the data-binding managers and, for pages, the link table.
  // Pages also set the upload field "st".
  void PageConvertUploadLang(TXnWebTalking& sender, TXnFieldLanguage lang, std::string& data);
  void VotesConvertUploadLang(TXnWebTalking& sender, TXnFieldLanguage lang, std::string& data);

  // Other families.
  void BackConvertUpload(TXnWebTalking& sender, std::string& data);
  // CSS style sets (and the used-page family): the style-sheet lines, each
  // followed by CR LF. A count that is not a number ends the run.
  void CssConvertUpload(TXnWebTalking& sender, std::string& data);
  void MetaConvertUpload(TXnWebTalking& sender, std::string& data);
  void MiscConvertUpload(TXnWebTalking& sender, std::string& data);
  void LinksConvertUpload(TXnWebTalking& sender, std::string& data);
  void SiteStrucConvertUpload(TXnWebTalking& sender, std::string& data);
  void HtmlMenuConvertUpload(TXnWebTalking& sender, std::string& data);
  // JavaScript menus: the page-side menu definition, one line per item;
  // sets "fline" to the number of top-level items. A stored line that does
  // not read raises EXnWebJSMenu.
  void StrucConvertUpload(TXnWebTalking& sender, std::string& data);
  // JavaScript menu templates: the variable lines of the page-side menu
  // script, each followed by CR LF, arrows as picture placeholders. A stored
  // template that does not read raises std::invalid_argument.
  void TmplMenuConvertUpload(TXnWebTalking& sender, std::string& data);
  // Form actions and galleries: the inner text of the stored `data` element.
  void DataElementConvertUpload(TXnWebTalking& sender, std::string& data);
  // HTML menu templates, favicons, languages, pictures and files go as they
  // are stored.
  void UnchangedConvertUpload(TXnWebTalking& sender, std::string& data);
  // The file family's MIME type by the object's kind.
  void FlashSelectObjectType(TXnWebTalking& sender);
  // The file family's delete mode word by the object's kind.
  void FlashDeleteWebItem(TXnWebTalking& sender, int64_t id);
  void UsersConvertUpload(TXnWebTalking& sender, std::string& data);
  // Takes over visitor `id` from the page server into the local `users` row.
  // Answers why it was not taken (the request failed, the server's record is
  // not the visitor's, or the row could not be written), empty once it was:
  // the local row is then unchanged and the next comparison offers the
  // visitor again.
  std::string UsersSyncOutside(TXnWebTalking& sender, int64_t id);

 private:
  void TakeStop(TXnWebTalking& sender) const { sender.BreakUpload = StopRequest; }
  std::string Tag(std::string_view stored, std::string_view name);
  // "/" + server path + "/", or "/" without a path.
  std::string ServerRoot() const;

  // The site languages of the component being converted, for the managers.
  class SenderLanguages : public TXnLangListSource {
   public:
    const std::vector<TXnSiteLanguage>* list = nullptr;
    int LangCount() const override { return list ? static_cast<int>(list->size()) : 0; }
    std::string LangLabel(int index) const override { return (*list)[index].Label; }
  };
  // The values of one page or poll in one language.
  struct PageValues {
    bool stat = false, use_page_name = false;
    int site_struc = 0, text = 0, js_menu = 0, menu_tmpl = 0, back = 0, style = 0;
    std::string meta, scripts;
  };
  struct PollValues {
    std::string quest, color, button_text;
    int button_img = 0, button_width = 0, button_height = 0;
  };
  // Loads object `id` into `manager` with its sub-items in site-language
  // order and hands the sub-items of `lang` to its OnSubToForm.
  void LoadForLanguage(TXnDataFrameManager& manager, TXnWebTalking& sender, int64_t id,
                       TXnFieldLanguage lang);
  void PageToForm(int index, TXnDataFrameManager& manager);
  // The server form of text or template `sender.RepId`.
  std::string ConvertText(TXnWebTalking& sender, bool is_template);
  // Style set `css` (version `vers`) into the view's sheet, unless it holds
  // that version already and `always` is off.
  void LoadTextStyleSet(int css, int vers, bool always);

  // A style set as loaded into the conversion view.
  struct LoadedStyleSet {
    int id;
    int vers;
  };

  TXnRun& run_;
  TXnTagUtils& tags_;
  TXnBlobDataExchange& blob_;
  TXnUsed used_;
  TPartitionString partition_;
  TPatternCount pattern_count_;
  TXnWebJSMenuItems js_menu_;
  TXnWebJSMenuThemeVar js_theme_;
  TXnTagFontStyleRules css_rules_;
  TXnCssStyleList css_list_;
  SenderLanguages languages_;
  TXnDataFrameManager html_;   // pages
  TXnDataFrameManager votes_;  // polls
  int64_t page_id_ = 0;        // the page being loaded, for its links
  PageValues page_;
  PollValues poll_;
  std::unique_ptr<TXnTextConversionView> view_;
  std::optional<LoadedStyleSet> text_style_;  // what the view's sheet holds; none before the first text
  int template_index_ = 0;                     // the template of the text being converted, 0 none
};

// The lines of a stored site structure or HTML menu, without empty ones.
std::vector<std::string> StoredEntryLines(std::string_view stored);

}  // namespace lumen
