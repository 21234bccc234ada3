/*
 * Holds the fixed table of main window bands and computes order values from their visibility. A
 * band's position in the table is the index that XnBandOrder's input and result use.
 */
#include "editor/core/controls/band_layout.h"

namespace lumen {
namespace {

constexpr TXnBandDef kBands[] = {
    {"JvSMStructure", "Structures"},
    {"JvSMDesignObject", "Design Objects"},
    {"JvSMJavaScriptMenu", "Menu"},
    {"JvSMMeta", "Meta"},
    {"JvSMHtmlPages", "Html Pages"},
    {"JvSMLinks", "Html Links"},
    {"JvSMSearchMachine", "Search Machine"},
    {"JvSMMisc", "Miscellaneous"},
    {"JvSMStat", "Statistics"},
    {"JvSMGallery", "Galleries"},
};

}  // namespace

std::span<const TXnBandDef> XnMainBands() { return kBands; }

std::vector<int> XnBandOrder(std::span<const bool> visible) {
  std::vector<int> order(visible.size());
  int counter = 0;
  for (size_t i = 0; i < visible.size(); ++i) {
    if (visible[i]) {
      order[i] = counter++;
    } else {
      // For visible, hidden, visible, hidden the result is 0, 11, 1, 12. With ten bands a visible
      // one gets at most 9 and a hidden one at least 10, so the groups cannot mix; neighbouring
      // hidden bands share a value.
      order[i] = counter + 10;
    }
  }
  return order;
}

}  // namespace lumen
