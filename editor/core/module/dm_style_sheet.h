#pragma once

#include <functional>

#include "editor/core/module/edit_frame.h"
#include "foundation/field_language.h"
#include "foundation/html_font_style.h"
#include "foundation/web_color.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_list.h"
#include "richtext/model/field_style.h"
#include "richtext/model/html_link.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/tag_font_style.h"

namespace lumen {

class TXnRun;
class TXnTagUtils;
class TXnUsed;

// The data module's style sheet `DM.XNRStyle`: the rich-text engine's sheet
// with the service components it needs to load a site's CSS style set from
// the database, driven through the style-sheet interface of the frames.
//
// The runner, tag utilities and link table are the data module's (not
// owned; they must outlive this object). OnTableViewChange runs when the
// table-view mode flips (the module answers with ARefreshForTableView).
class TDmStyleSheet final : public TXnStyleSheet {
 public:
  TDmStyleSheet(TXnRun& run, TXnTagUtils& tags, TXnUsed& used);
  TDmStyleSheet(const TDmStyleSheet&) = delete;
  TDmStyleSheet& operator=(const TDmStyleSheet&) = delete;

  TXNRStyle& Sheet() { return sheet_; }
  const TXNRStyle& Sheet() const { return sheet_; }
  std::function<void()> OnTableViewChange;

  // Clears the CSS items and the text and paragraph styles.
  void Reset() override { sheet_.Reset(); }
  void ResetListStyles() override { sheet_.ResetListStyles(); }
  // The style set of CSS style object `css_id`, with the built-in rules.
  void LoadCSSFromBase(int css_id, bool add) override { sheet_.LoadCSSFromBase(css_id, add); }
  void SetCurrentCssTab(int css_id) override { sheet_.CurrentCssTabId = css_id; }
  void SetDefaultParaCssId(int css_id) override { sheet_.DefaultParaStyle.CssId = css_id; }
  bool TableView() const override { return sheet_.TableView(); }
  void SetTableView(bool on) override { sheet_.SetTableView(on); }

 private:
  TXnHtmlFontStyle record_;
  TXnTagFontStyle converter_;
  TXnWebColor web_color_;
  TXnFieldStyle field_style_;
  TXnFieldLang field_lang_;
  TXnFieldHtmlEvents field_events_;
  TXnFieldList field_list_;
  TXnPageOutParams page_out_;
  TXNRStyle sheet_;
};

}  // namespace lumen
