#include "editor/core/module/dm_style_sheet.h"

namespace lumen {

TDmStyleSheet::TDmStyleSheet(TXnRun& run, TXnTagUtils& tags, TXnUsed& used) {
  converter_.SetTagUtils(&tags);
  converter_.SetWebColor(&web_color_);
  converter_.SetHtmlFontStyle(&record_);
  field_list_.SetXnTagUtils(&tags);
  sheet_.XnHtmlFontStyle = &record_;
  sheet_.XnTagFontStyle = &converter_;
  sheet_.XnRun = &run;
  sheet_.XnTagUtils = &tags;
  sheet_.XnWebColor = &web_color_;
  sheet_.XnUsed = &used;
  sheet_.FieldStyle = &field_style_;
  sheet_.FieldLang = &field_lang_;
  sheet_.FieldEvents = &field_events_;
  sheet_.FieldList = &field_list_;
  sheet_.FieldPageOutParams = &page_out_;
  sheet_.DefaultTextStyle.StyleName = "Font Style";
  sheet_.DefaultParaStyle.StyleName = "Paragraph Style";
  sheet_.OnTableViewChange = [this](TXNRStyle&, bool) {
    if (OnTableViewChange) OnTableViewChange();
  };
}

}  // namespace lumen
