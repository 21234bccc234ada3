/*
 * Turns an item's stored style, language, direction and event values into prepared attributes of
 * the caller's TXnTagUtils, and a query type into placeholder text. The functions hold no state of
 * their own: attributes pile up in the tag builder in the order of the calls, until the caller
 * builds the tag. Text typed by the author passes through XnHtmlEscape before it is added.
 */
#include "richtext/model/html_attrs.h"

#include "foundation/http_coder.h"
#include "foundation/tag_utils.h"
#include "richtext/model/stored_limits.h"

namespace lumen {

std::string XnHtmlEscape(std::string_view Text) { return TXnHttpCoder().HttpMnemo(Text); }

int StyleToTagAttribute(const TXnFieldStyle& FieldStyle, TXnTagUtils& TagUtils) {
  const TXnFieldStyle& f = FieldStyle;
  // The class is written only when a CSS table is chosen as well. The emptiness test also guards
  // front() below, which is undefined on an empty string.
  if (f.FStyleTabId > 0 && !f.FStyleClassName.empty()) {
    std::string_view name = f.FStyleClassName;
    if (name.front() == '.') name.remove_prefix(1);
    TagUtils.PrepString(XnHtmlEscape(name), "class");
  }
  if (f.FAccessKey != 0) TagUtils.AddPrepAttr("accesskey", XnHtmlEscape(std::string(1, f.FAccessKey)));
  if (f.FTabIndex > 0) TagUtils.AddPrepAttr("tabindex", std::to_string(f.FTabIndex));
  TagUtils.PrepString(XnHtmlEscape(f.FTitle), "title");
  TagUtils.PrepString(XnHtmlEscape(f.FId), "id");
  return f.FStyleTabId;
}

void LanguageToTagAttribute(TXnFieldLanguage Language, TXnTagUtils& TagUtils) {
  TagUtils.PrepString(XnFieldLanguageToString(Language), "lang");
}

void LangDirectToTagAttribute(TXnLangDirect Direction, TXnTagUtils& TagUtils) {
  if (Direction == xnldLeftToRight) TagUtils.AddPrepAttr("dir", "ltr");
  if (Direction == xnldRightToLeft) TagUtils.AddPrepAttr("dir", "rtl");
}

void FieldEventToAttribute(const TXnFieldHtmlEvents& Events, TXnTagUtils& TagUtils) {
  const TXnFieldHtmlEventCollection& events = Events.FEventCollection;
  for (int i = 0; i < events.Count(); ++i) {
    const TXnFieldHtmlEventItem& item = events.GetItem(i);
    if (item.FEventType == xnfetNone) continue;
    std::string lines;
    for (size_t l = 0; l < item.FEventStrings.size(); ++l) {
      // The separator goes before every line but the first, so two lines "a" and "b" give "a", CR
      // LF, "b" with nothing trailing.
      if (l > 0) lines += "\r\n";
      lines += item.FEventStrings[l];
    }
    // The author's script, attribute-encoded: the browser decodes it before
    // running it, and a quote in it cannot end the attribute.
    TagUtils.AddPrepAttr(item.NameEventType(), XnHtmlEscape(lines));
  }
}

void ItemLangEventsToTagAttribute(const TCustomXNItemInfo& Item, TXnTagUtils& TagUtils) {
  LangDirectToTagAttribute(Item.FFieldLang.LangDirect(), TagUtils);
  LanguageToTagAttribute(Item.FFieldLang.Language(), TagUtils);
  FieldEventToAttribute(Item.FFieldEvents, TagUtils);
}

void GetHTMLImageAlign(TXNVAlign VAlign, TXnTagUtils& TagUtils, std::string& Text) {
  // Indexed by the alignment's ordinal. The null at 0 only fills the slot, and the range test
  // below keeps it from being read.
  static const char* const kAligns[] = {nullptr,  "baseline",  "top",       "middle", "bottom",
                                        "texttop", "absmiddle", "absbottom", "left",   "right"};
  if (VAlign >= xnvaBaseline && VAlign <= xnvaRight) TagUtils.AddPrepAttr("align", kAligns[VAlign]);
  Text.clear();
}

int ConvertCharWidthToPixel(int CharWidth) {
  // The width is capped before it is multiplied, so a huge count cannot overflow the int. A width
  // of 10 gives 60.
  return CharWidth <= 0 ? 6 : std::min(CharWidth, kXnMaxLength / 6) * 6;
}

std::string QueryTypePlaceholder(const TXnFieldStyle& FieldStyle) {
  switch (FieldStyle.FFieldQueryType) {
    case xnfqFIELDQUERY: return "<#queryfield=" + XnHtmlEscape(FieldStyle.FFieldQuery) + ">";
    case xnfqDATE: return "<#date=0>";
    case xnfqTIME: return "<#time=0>";
    case xnfqNOW: return "<#now=0>";
    case xnfqPROFILE: return "<#uprofile=" + XnHtmlEscape(FieldStyle.FFieldQuery) + ">";
    case xnfqNONE: break;
  }
  return {};
}

}  // namespace lumen
