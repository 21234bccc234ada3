/*
 * Holds the named colours of the pickers, together with the keyboard moves of the pop-up and the
 * selection state of the colour grid. Pop-up moves are pure index arithmetic, while the grid model
 * turns a row and column into a table index and back. Both rely on rows of eight colours.
 */
#include "editor/core/controls/color_table.h"

namespace lumen {
namespace {

// Web colour #RRGGBB to 0x00BBGGRR.
constexpr TXnColor Web(uint32_t rgb) {
  // Swaps the red and blue bytes and leaves green in place: 0xFF6600 becomes 0x0066FF.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The order is the layout of the grid, row by row, so moving an entry moves its cell.
constexpr TXnColorRecord kColors[] = {
    {"Black", Web(0x000000)},        {"Brown", Web(0x993300)},
    {"Olive Green", Web(0x333300)},  {"Dark Green", Web(0x003300)},
    {"Dark Teal", Web(0x003366)},    {"Dark blue", Web(0x000080)},
    {"Indigo", Web(0x333399)},       {"Gray-80%", Web(0x333333)},
    {"Dark Red", Web(0x800000)},     {"Orange", Web(0xFF6600)},
    {"Dark Yellow", Web(0x808000)},  {"Green", Web(0x008000)},
    {"Teal", Web(0x008080)},         {"Blue", Web(0x0000FF)},
    {"Blue-Gray", Web(0x666699)},    {"Gray-50%", Web(0x808080)},
    {"Red", Web(0xFF0000)},          {"Light Orange", Web(0xFF9900)},
    {"Lime", Web(0x99CC00)},         {"Sea Green", Web(0x339966)},
    {"Aqua", Web(0x33CCCC)},         {"Light Blue", Web(0x3366FF)},
    {"Violet", Web(0x800080)},       {"Grey-40%", Web(0x969696)},
    {"Pink", Web(0xFF00FF)},         {"Gold", Web(0xFFCC00)},
    {"Yellow", Web(0xFFFF00)},       {"Bright Green", Web(0x00FF00)},
    {"Turquoise", Web(0x00FFFF)},    {"Sky Blue", Web(0x00CCFF)},
    {"Plum", Web(0x993366)},         {"Gray-25%", Web(0xC0C0C0)},
    {"Rose", Web(0xFF99CC)},         {"Tan", Web(0xFFCC99)},
    {"Light Yellow", Web(0xFFFF99)}, {"Light Green", Web(0xCCFFCC)},
    {"Light Turquoise", Web(0xCCFFFF)}, {"Pale Blue", Web(0x99CCFF)},
    {"Lavender", Web(0xCC99FF)},     {"White", Web(0xFFFFFF)},
};
static_assert(std::size(kColors) == 40);

}  // namespace

std::span<const TXnColorRecord> XnColors() { return kColors; }

int XnColorIndex(TXnColor color) {
  for (size_t i = 0; i < std::size(kColors); ++i)
    if (kColors[i].Color == color) return static_cast<int>(i);
  return -1;
}

// From -1, with nothing pressed yet, every move leads to button 0.
int XnColorPanelMove(TXnColorMove move, int i, int n, int s) {
  switch (move) {
    case TXnColorMove::kLeft:
      if (i < 0) return 0;
      return i - 1 < 0 ? n - 1 : i - 1;
    case TXnColorMove::kRight:
      return i + 1 >= n ? 0 : i + 1;
    case TXnColorMove::kUp: {
      if (i < 0 || i == 1) return 0;
      if (i == 0) return 40;
      if (i == 2 && s == 2) return 1;
      const int j = i - 8;
      // Leaving the top row wraps to the bottom of the previous column. With n = 41 and s = 1, up
      // from 2 gives -6, then -6 + 39 = 33.
      return j < s ? j + n - 2 : j;
    }
    case TXnColorMove::kDown: {
      if (i < s) return i + 1;
      const int j = i + 8;
      // True only from the last button on, which wraps to the first. Other bottom buttons go to
      // the top of the next column: with n = 41 and s = 1, 33 gives 41, then 41 - 39 = 2.
      if (j >= n + 7) return 0;
      return j >= n ? j - (n - 2) : j;
    }
  }
  return i;
}

// Does no range check: the getters index the table directly, so row must be 0 to 5 and col 0 to 7.
void TXnColorGridModel::Select(int row, int col) {
  row_ = row;
  col_ = col;
  indeterminate_ = false;
}

TXnColor TXnColorGridModel::GetChosenColor() const {
  // Must come before the lookup, because row 0 would give a negative index.
  if (indeterminate_ || row_ == 0) return FirstColor;
  return kColors[(row_ - 1) * kColumns + col_].Color;
}

std::string TXnColorGridModel::GetColorName() const {
  if (indeterminate_ || row_ == 0) return FirstCaption;
  return std::string(kColors[(row_ - 1) * kColumns + col_].Name);
}

void TXnColorGridModel::SetChosenColor(TXnColor color) {
  // Tested first, so a FirstColor that also occurs in the table selects the caption row, not the
  // cell.
  if (color == FirstColor) return Select(0, 0);
  const int index = XnColorIndex(color);
  if (index < 0) {
    // Row and column keep their old values, which count again once SetIndeterminate(false) is
    // called.
    indeterminate_ = true;
    return;
  }
  // Index 9 becomes row 2, column 1, and the getters reverse it: (2 - 1) * 8 + 1 = 9.
  Select(index / kColumns + 1, index % kColumns);
}

}  // namespace lumen
