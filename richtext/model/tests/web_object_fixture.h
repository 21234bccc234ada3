#pragma once

// What a web object writes: its stored line and its HTML, each taken on
// its own.

#include <initializer_list>
#include <string>
#include <string_view>

#include "richtext/model/item_info.h"

namespace lumen::web_object_testing {

struct Option {
  const char* label;
  const char* value;
  bool selected;
};

// A list or menu's options, in order.
inline TXnFieldList OptionList(std::initializer_list<Option> Options) {
  TXnFieldList list;
  for (const Option& option : Options) {
    TXnFieldListItem& item = list.FFieldListItems.Add();
    item.ItemLabel = option.label;
    item.ItemValue = option.value;
    item.IsSelection = option.selected;
  }
  return list;
}

// The item's "h" element for Text (the item's text in a document).
inline std::string LineOf(TCustomXNItemInfo& item, TCustomXNData* data, std::string_view text = "") {
  std::string line;
  item.PackItem(data, text, line);
  return line;
}

// The item's HTML; CssOut receives the CSS table id, -1 where the export
// leaves it as it was.
inline std::string HtmlOf(TCustomXNItemInfo& item, int* CssOut = nullptr) {
  int css = -1;
  std::string html;
  item.SaveToHTMLString(css, html);
  if (CssOut) *CssOut = css;
  return html;
}

}  // namespace lumen::web_object_testing
