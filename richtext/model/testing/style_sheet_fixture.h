/*
 * Wires one style sheet to components that live in the same object. The constructor gives the
 * converter its helpers, then points the sheet at the converter and at those same helpers, so that
 * both work on one shared record. A LinkedSheet has to stay where it was built, as the pointers
 * lead to its own members.
 */
#pragma once

// A style sheet linked to a full set of service components, as the editor's
// data module links its shared sheet.

#include "foundation/field_language.h"
#include "foundation/html_font_style.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"
#include "foundation/web_color.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_list.h"
#include "richtext/model/html_link.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/tag_font_style.h"

namespace lumen::style_testing {

struct LinkedSheet {
  LinkedSheet() {
    converter.SetTagUtils(&tag_utils);
    converter.SetWebColor(&web_color);
    converter.SetHtmlFontStyle(&record);
    sheet.XnHtmlFontStyle = &record;
    sheet.XnTagFontStyle = &converter;
    sheet.XnRun = &run;
    sheet.XnTagUtils = &tag_utils;
    sheet.XnWebColor = &web_color;
    sheet.XnUsed = &used;
    sheet.FieldStyle = &field_style;
    sheet.FieldLang = &field_lang;
    sheet.FieldEvents = &field_events;
    sheet.FieldList = &field_list;
    sheet.FieldPageOutParams = &page_out;
    sheet.StringsPack = &strings_pack;
  }

  TXnTagUtils tag_utils;
  TXnWebColor web_color;
  TXnHtmlFontStyle record;
  TXnTagFontStyle converter;
  TXnRun run;
  TXnUsed used;
  TXnFieldStyle field_style;
  TXnFieldLang field_lang;
  TXnFieldHtmlEvents field_events;
  TXnFieldList field_list;
  TXnPageOutParams page_out;
  TXnStringsPack strings_pack;
  // Declared last so that it is destroyed first, while the components it points to still exist.
  TXNRStyle sheet;
};

}  // namespace lumen::style_testing
