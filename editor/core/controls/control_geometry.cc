/*
 * Computes control positions from plain rectangles, without touching a window. One function fits a
 * panel around its children and the other keeps a pop-up on the screen.
 */
#include "editor/core/controls/control_geometry.h"

#include <algorithm>

namespace lumen {

TXnBoundChild XnBoundChild(const std::vector<TXnBox>& children, TXnPanelAlign align, int border_width,
                           int caption_allowance, bool caption_top) {
  TXnBoundChild out;
  if (children.empty() || align == TXnPanelAlign::kClient) return out;
  // Starts from the first child, not from zero, so the bounds are right even when all children lie
  // far from the origin or at negative positions.
  int t = children.front().Top, l = children.front().Left;
  int b = children.front().Bottom(), r = children.front().Right();
  for (const TXnBox& c : children) {
    t = std::min(t, c.Top);
    l = std::min(l, c.Left);
    b = std::max(b, c.Bottom());
    r = std::max(r, c.Right());
  }
  const int a = caption_allowance;
  const int offset = 2 * border_width + (caption_top ? a : 0);
  out.Applies = true;
  switch (align) {
    case TXnPanelAlign::kNone:
      // With border 2, a top allowance of 10 and one child at top 30 with height 20, the height is
      // 10 + 6 + 20 = 36 and MoveY is 14 - 30 = -16.
      out.Height = a + 3 * border_width + b - t;
      out.Width = r + 2 * border_width - l;
      out.MoveY = offset - t;
      out.MoveX = border_width - l;
      break;
    case TXnPanelAlign::kTop:
    case TXnPanelAlign::kBottom:
      out.Height = b + 2 * border_width + a - t;
      out.MoveY = offset + border_width - t;
      break;
    case TXnPanelAlign::kLeft:
    case TXnPanelAlign::kRight:
      // Height stays -1 and MoveY 0, so only the horizontal fit changes.
      out.Width = r + 2 * border_width - l;
      out.MoveX = border_width - l;
      break;
    case TXnPanelAlign::kClient:
      break;
  }
  return out;
}

TXnBox XnPopupAtMouse(int x, int y, int width, int height, const TXnBox& screen) {
  // The outer max wins: on a screen from 0 to 800, x = 700 gives 500 for width 300, but 0 for
  // width 1000.
  const int left = std::max(screen.Left, std::min(x, screen.Right() - width));
  const int top = std::max(screen.Top, std::min(y, screen.Bottom() - height));
  return {left, top, width, height};
}

}  // namespace lumen
