#pragma once

#include <vector>

namespace lumen {

// A rectangle in a parent's coordinates: left, top, width, height.
struct TXnBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool operator==(const TXnBox&) const = default;
};

// How a panel sits in its parent: placed freely, against one side, or
// filling the parent's client area.
enum class TXnPanelAlign { kNone, kTop, kBottom, kLeft, kRight, kClient };

// What a panel with BoundChild set becomes: its new width and height (-1:
// unchanged) and how far every child moves.
struct TXnBoundChild {
  bool Applies = false;
  int Width = -1;
  int Height = -1;
  int MoveX = 0;
  int MoveY = 0;
};

// BoundChild: the panel shrinks around its children. Nothing without
// children or for a panel that fills its parent. `caption_allowance` is the
// room of a caption at the top or bottom (the font's height plus twice the
// caption shift; 0 for a caption centred vertically), `caption_top` whether
// the caption stands at the top.
//  - placed freely: height allowance + 3 × border + children's height, width
//    children's width + 2 × border; children move down by 2 × border (plus
//    the allowance for a top caption) less their top, and across by border
//    less their left;
//  - against the top or bottom: height children's height + 2 × border +
//    allowance; children move down by that offset plus border less their top;
//  - against the left or right: width children's width + 2 × border;
//    children move across by border less their left.
TXnBoundChild XnBoundChild(const std::vector<TXnBox>& children, TXnPanelAlign align, int border_width,
                           int caption_allowance, bool caption_top);

// Where a pop-up window of `width` × `height` opens at the mouse position
// (`x`, `y`): there, moved left and up as far as it takes to stay on the
// screen `screen`, never past its left or top edge.
TXnBox XnPopupAtMouse(int x, int y, int width, int height, const TXnBox& screen);

}  // namespace lumen
