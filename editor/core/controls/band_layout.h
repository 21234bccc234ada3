#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace lumen {

// One band of the main window's band column: component name and caption.
struct TXnBandDef {
  std::string_view Name;
  std::string_view Caption;
};

// The ten bands in their fixed order.
std::span<const TXnBandDef> XnMainBands();

// Height of a collapsed band's header.
inline constexpr int kXnBandHeaderHeight = 21;

// Band order: visible bands get 0, 1, 2, ... in the fixed order; a hidden
// band gets the counter of its place plus 10 (the counter stays), so hidden
// bands stand after all visible ones. `visible[i]` is band i of the fixed
// order; the result holds each band's order value.
std::vector<int> XnBandOrder(std::span<const bool> visible);

// The expanded height of every band: the column's client height less the
// headers of the other visible bands and the column's margins.
inline int XnBandExpandedHeight(int client_height, int visible_count, int top, int bottom) {
  return client_height - (visible_count - 1) * kXnBandHeaderHeight - top - bottom;
}

}  // namespace lumen
