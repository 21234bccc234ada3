#include "editor/publishing/text_conversion_view.h"

namespace lumen {

TXnTextConversionView::TXnTextConversionView(TXnRun& run) : document_(&sheet_) {
  font_converter_.SetTagUtils(&tags_);
  font_converter_.SetWebColor(&web_color_);
  font_converter_.SetHtmlFontStyle(&font_record_);
  used_.SetXnRun(&run);
  sheet_.XnHtmlFontStyle = &font_record_;
  sheet_.XnTagFontStyle = &font_converter_;
  sheet_.XnRun = &run;
  sheet_.XnTagUtils = &tags_;
  sheet_.XnWebColor = &web_color_;
  sheet_.XnUsed = &used_;
  sheet_.FieldStyle = &field_style_;
  sheet_.FieldLang = &field_lang_;
  sheet_.FieldEvents = &field_events_;
  sheet_.FieldList = &field_list_;
  sheet_.FieldPageOutParams = &page_out_;
  sheet_.StringsPack = &strings_pack_;
  // No picture store: the HTML of a picture takes its size from the item,
  // so the pictures are never read for a conversion.
  sheet_.ResetListStyles();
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
