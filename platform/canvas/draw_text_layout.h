#pragma once

#include <string_view>
#include <vector>

#include "platform/canvas/canvas.h"

namespace lumen {

// One line of a Canvas::DrawText call: units [start, start + length) of the
// text, drawn with its cell's top-left at (x, y).
struct DrawTextLine {
  size_t start = 0;
  size_t length = 0;
  int x = 0;
  int y = 0;
  int width = 0;
};

struct DrawTextLayout {
  std::vector<DrawTextLine> lines;
  int height = 0;  // the value DrawText returns
};

// Where DrawText puts the lines of `text` in `rect` under the kDt* flags,
// measured with the canvas's current font. Both surfaces draw through this,
// so their placement agrees. Vertical placement applies to single lines
// only, as the platform's DrawText does.
DrawTextLayout LayoutDrawText(Canvas& canvas, const Rect& rect, std::u16string_view text,
                              unsigned flags);

}  // namespace lumen
