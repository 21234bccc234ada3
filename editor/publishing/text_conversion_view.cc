#include "editor/publishing/text_conversion_view.h"

namespace lumen {

TXnTextConversionView::TXnTextConversionView(TXnRun& run)
    : linked_({.Run = &run}), document_(&linked_.Sheet()) {
  // No picture store: the HTML of a picture takes its size from the item,
  // so the pictures are never read for a conversion.
  linked_.Sheet().ResetListStyles();
}

void TXnTextConversionView::Clear() {
  document_.Clear();
  css_ids_.Clear();
}

bool TXnTextConversionView::LoadXNFFromString(std::string_view text, int css_id, int owner_id) {
  layout_ = TXNLayoutInfo{};
  if (OnLayout) OnLayout(layout_);
  TColor color = clNone;
  TXnBackgroundValues background;
  // A top-level load: the text's own background, layout and template.
  document_.FFirstIteration = true;
  document_.FbProtect = false;
  return document_.LoadXNFFromString(text, color, &background, &layout_, css_id, owner_id, 0);
}

std::string TXnTextConversionView::SaveToHtmlStringMiddle() {
  std::string html;
  document_.SaveToHtmlStringMiddle(css_ids_, html);
  return html;
}

}  // namespace lumen
