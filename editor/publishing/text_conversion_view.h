#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/field_language.h"
#include "foundation/html_font_style.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"
#include "foundation/web_color.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_list.h"
#include "richtext/model/html_link.h"
#include "richtext/model/integer_list.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/tag_font_style.h"
#include "richtext/model/xn_data.h"

namespace lumen {

class TXnRun;

// The document texts and text templates are exported through before they
// are published: a rich-text document without a display, on a style sheet
// of its own that reads style sets and page templates through `run`. Its
// HTML is the same as that of the editing view, which lays the document out
// as well; publishing needs only the stored items and the sheet.
//
// The sheet is linked to service components of its own, so a conversion
// never changes the escape mode or the scratch records of the editor's
// shared ones. `run` is borrowed and must outlive the view. One thread.
class TXnTextConversionView {
 public:
  explicit TXnTextConversionView(TXnRun& run);
  TXnTextConversionView(const TXnTextConversionView&) = delete;
  TXnTextConversionView& operator=(const TXnTextConversionView&) = delete;

  TXNRStyle& Style() { return sheet_; }
  const TCustomXNData& Document() const { return document_; }

  // Called with a new layout record right before each load: its handler
  // says whether the text is a template and which template it is built on.
  std::function<void(TXNLayoutInfo&)> OnLayout;

  // Drops every item and the collected style ids.
  void Clear();
  // Replaces the document by stored text `text` of object `owner_id`, its
  // classes looked up in style set `css_id`, technical table borders off.
  // The record OnLayout filled is kept (LastLayout) with what the text's
  // own layout element holds. False when the page template the text names
  // could not be read; what could be read stays loaded.
  bool LoadXNFFromString(std::string_view text, int css_id, int owner_id);
  // The HTML body of the document, web objects as placeholders; the style
  // set ids used are collected into CssList().
  std::string SaveToHtmlStringMiddle();

  const TXNLayoutInfo& LastLayout() const { return layout_; }
  const TXnIntegerList& CssList() const { return css_ids_; }

 private:
  TXnTagUtils tags_;
  TXnWebColor web_color_;
  TXnHtmlFontStyle font_record_;
  TXnTagFontStyle font_converter_;
  TXnUsed used_;
  TXnFieldStyle field_style_;
  TXnFieldLang field_lang_;
  TXnFieldHtmlEvents field_events_;
  TXnFieldList field_list_;
  TXnPageOutParams page_out_;
  TXnStringsPack strings_pack_;
  TXNRStyle sheet_;
  TCustomXNData document_;
  TXNLayoutInfo layout_;
  TXnIntegerList css_ids_;
};

}  // namespace lumen
