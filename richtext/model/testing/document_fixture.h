#pragma once

// Documents built the way the editor builds them, on a linked style sheet
// whose list styles are the defaults plus one style of every numbered kind.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/linked_style_sheet.h"
#include "richtext/model/xn_data.h"

namespace lumen::document_testing {

// List 0: numbered ("%n:s."), list 1: bullets, list 2: upper roman, lower
// alpha, lower roman, upper alpha by level, each level's text naming the
// counters of its own level and the one above it.
inline void AddListStyles(TXNRStyle& sheet) {
  sheet.ResetListStyles();
  TXNListInfo& mixed = sheet.ListStyles.Add();
  const TXNListType kinds[] = {xnlstUpperRoman, xnlstLowerAlpha, xnlstLowerRoman, xnlstUpperAlpha};
  for (int i = 0; i < 4; ++i) {
    TXNListLevel& level = mixed.Levels.Add();
    level.ListType = kinds[i];
    level.FormatString = i == 0 ? "%0:s)" : "%" + std::to_string(i - 1) + ":s.%" + std::to_string(i) + ":s";
  }
}

struct Doc {
  Doc() : data(&linked.Sheet()) { AddListStyles(linked.Sheet()); }

  TXNTextItemInfo* Text(std::string text, TXnItemParaState state = xnipsStart, TXNParaFormat format = xnprfP) {
    auto item = CreateVellumItem(0, &data);
    item->FFieldStyle.FStyleParaFormat = format;
    item->FItemParaState = state;
    return static_cast<TXNTextItemInfo*>(data.AddItem(std::move(text), std::move(item)));
  }
  TXNMarkerItemInfo* Marker(int list, int level, int start = 0, bool reset = false) {
    auto* marker = static_cast<TXNMarkerItemInfo*>(
        data.AddItem("", TXNMarkerItemInfo::CreateEx(&data, list, level, start, reset)));
    data.AddMarkerInList(data.GetItemCount() - 1);
    return marker;
  }
  // The XNF of the whole document without background and layout records.
  std::string Save() {
    std::string out;
    data.SaveXNFToStream(out, clNone, nullptr, nullptr, false);
    return out;
  }

  TXnLinkedStyleSheet linked;
  TCustomXNData data;
};

}  // namespace lumen::document_testing
