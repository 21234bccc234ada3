#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumen {

// A colour in the design's 0x00BBGGRR meaning.
using TXnColor = uint32_t;
// The platform's "no colour" value.
inline constexpr TXnColor kXnColorNone = 536870911;  // 0x1FFFFFFF

struct TXnColorRecord {
  std::string_view Name;
  TXnColor Color;
};

// The 40 named colours of the colour pickers: five rows of eight.
std::span<const TXnColorRecord> XnColors();
// Index of the colour in the table, or -1.
int XnColorIndex(TXnColor color);

// Keyboard moves in the colour pop-up over its n buttons, the s special
// buttons (1 or 2) first: the index pressed after a move from `i` (-1: none).
enum class TXnColorMove { kLeft, kRight, kUp, kDown };
int XnColorPanelMove(TXnColorMove move, int i, int n, int s);

// The selection logic of the colour grid: row 0 is the caption row (first
// colour), rows 1..5 hold the table's colours in 8 columns.
class TXnColorGridModel {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kRows = 6;

  std::string FirstCaption;
  TXnColor FirstColor = kXnColorNone;

  int Row() const { return row_; }
  int Col() const { return col_; }
  bool Indeterminate() const { return indeterminate_; }
  void SetIndeterminate(bool value) { indeterminate_ = value; }
  // Selects a cell (clears Indeterminate); row 0 stands for the caption row.
  void Select(int row, int col);

  // The first colour when indeterminate or on the caption row, else the cell's.
  TXnColor GetChosenColor() const;
  // The cell's colour name, or FirstCaption on the caption row or when
  // indeterminate.
  std::string GetColorName() const;
  // The first colour selects the caption row, a table colour its cell (both
  // clear Indeterminate); any other colour makes the grid indeterminate.
  void SetChosenColor(TXnColor color);

 private:
  int row_ = 0;
  int col_ = 0;
  bool indeterminate_ = false;
};

}  // namespace lumen
