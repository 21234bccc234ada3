#pragma once

#include <functional>

#include "editor/core/module/edit_frame.h"
#include "foundation/blob_exchange.h"
#include "richtext/model/linked_style_sheet.h"

namespace lumen {

// The data module's style sheet `DM.XNRStyle`: the rich-text engine's sheet
// with the service components it needs to load a site's CSS style set from
// the database, driven through the style-sheet interface of the frames.
//
// The runner, tag utilities and link table are the data module's (not
// owned; they must outlive this object). The pictures of the texts shown
// (picture objects, image fields) are read through the module's runner by
// an exchange of the sheet's own, so that reading one never changes the
// preset the module's exchange was left at. OnTableViewChange runs when the
// table-view mode flips (the module answers with ARefreshForTableView).
class TDmStyleSheet final : public TXnStyleSheet {
 public:
  TDmStyleSheet(TXnRun& run, TXnTagUtils& tags, TXnUsed& used);
  TDmStyleSheet(const TDmStyleSheet&) = delete;
  TDmStyleSheet& operator=(const TDmStyleSheet&) = delete;

  TXNRStyle& Sheet() { return linked_.Sheet(); }
  const TXNRStyle& Sheet() const { return linked_.Sheet(); }
  std::function<void()> OnTableViewChange;

  // Clears the CSS items and the text and paragraph styles.
  void Reset() override { Sheet().Reset(); }
  void ResetListStyles() override { Sheet().ResetListStyles(); }
  // The style set of CSS style object `css_id`, with the built-in rules.
  void LoadCSSFromBase(int css_id, bool add) override { Sheet().LoadCSSFromBase(css_id, add); }
  void SetCurrentCssTab(int css_id) override { Sheet().CurrentCssTabId = css_id; }
  void SetDefaultParaCssId(int css_id) override { Sheet().DefaultParaStyle.CssId = css_id; }
  bool TableView() const override { return Sheet().TableView(); }
  void SetTableView(bool on) override { Sheet().SetTableView(on); }

 private:
  TXnLinkedStyleSheet linked_;
  TXnBlobDataExchange pictures_;
};

}  // namespace lumen
