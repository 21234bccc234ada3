#pragma once

#include <string>
#include <string_view>

#include "foundation/field_language.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_style.h"
#include "richtext/model/item_info.h"

namespace lumen {

class TXnTagUtils;

// Helpers that add the common HTML attributes of an item to the prepared
// attributes of a tag builder (quoting on, no HTTP coding). Values typed by
// the author (class, title, id, access key) are HTML-escaped here, so that a
// quote cannot end the attribute and a typed "<#...>" never reaches the page
// server as a placeholder; event handlers are the author's script, kept
// whole and escaped the same way (the browser decodes an attribute before
// it runs it).

// '"', '&', '<' and '>' as their entities.
std::string XnHtmlEscape(std::string_view Text);

// "class" (without a leading ".", only with a CSS table id above 0),
// "accesskey", "tabindex" (above 0), "title", "id"; answers the CSS table id.
int StyleToTagAttribute(const TXnFieldStyle& FieldStyle, TXnTagUtils& TagUtils);
// "lang" = the two-letter code; nothing for the default language.
void LanguageToTagAttribute(TXnFieldLanguage Language, TXnTagUtils& TagUtils);
// "dir" = "ltr" or "rtl"; nothing for the default.
void LangDirectToTagAttribute(TXnLangDirect Direction, TXnTagUtils& TagUtils);
// One attribute per event item with a kind, named by its HTML name, its
// lines joined with CR LF and escaped.
void FieldEventToAttribute(const TXnFieldHtmlEvents& Events, TXnTagUtils& TagUtils);
// Direction, language and events of an item, in that order.
void ItemLangEventsToTagAttribute(const TCustomXNItemInfo& Item, TXnTagUtils& TagUtils);
// "align" for the alignments 1 to 9; Text is always returned empty.
void GetHTMLImageAlign(TXNVAlign VAlign, TXnTagUtils& TagUtils, std::string& Text);
// 6 pixels a character; 6 for 0 or less; never longer than a view lays out.
int ConvertCharWidthToPixel(int CharWidth);
// The placeholder that stands for a field style's query type: "<#queryfield="
// + query + ">", "<#date=0>", "<#time=0>", "<#now=0>", "<#uprofile=" +
// query + ">"; nothing for xnfqNONE. The query text is escaped: it is the
// author's text inside the engine's placeholder.
std::string QueryTypePlaceholder(const TXnFieldStyle& FieldStyle);

}  // namespace lumen
