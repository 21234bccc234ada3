/*
 * Builds a style sheet together with the components it points to, choosing for the runner, tag
 * utilities and link table between the caller's object and its own. The sheet holds addresses of
 * members, which is why the object can't be copied.
 */
#include "richtext/model/linked_style_sheet.h"

namespace lumen {

TXnLinkedStyleSheet::TXnLinkedStyleSheet() : TXnLinkedStyleSheet(TShared{}) {}

TXnLinkedStyleSheet::TXnLinkedStyleSheet(TShared shared)
    : run_(shared.Run ? shared.Run : &own_run_),
      tags_(shared.TagUtils ? shared.TagUtils : &own_tags_),
      used_(shared.Used ? shared.Used : &own_used_) {
  // A borrowed link table is left untouched; the own one follows the chosen runner.
  if (!shared.Used) own_used_.SetXnRun(run_);
  converter_.SetTagUtils(tags_);
  converter_.SetWebColor(&web_color_);
  converter_.SetHtmlFontStyle(&record_);
  field_list_.SetXnTagUtils(tags_);
  sheet_.XnHtmlFontStyle = &record_;
  sheet_.XnTagFontStyle = &converter_;
  sheet_.XnRun = run_;
  sheet_.XnTagUtils = tags_;
  sheet_.XnWebColor = &web_color_;
  sheet_.XnUsed = used_;
  sheet_.FieldStyle = &field_style_;
  sheet_.FieldLang = &field_lang_;
  sheet_.FieldEvents = &field_events_;
  sheet_.FieldList = &field_list_;
  sheet_.FieldPageOutParams = &page_out_;
  sheet_.StringsPack = &strings_pack_;
}

}  // namespace lumen
