#pragma once

#include <limits>
#include <vector>

#include "platform/canvas/canvas_types.h"

namespace lumen {

// The drawing state that Canvas::Save and Restore keep; shared by the
// surfaces' implementations.
struct CanvasState {
  FontDesc font;
  Pen pen;
  Brush brush;
  int char_extra = 0;
  bool rtl = false;
  Rect clip{std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::min() / 2,
            std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2};
  Point pen_pos;
};

// A state with its stack of saved states.
class CanvasStateStack {
 public:
  CanvasState& Current() { return current_; }
  const CanvasState& Current() const { return current_; }
  void Save() { saved_.push_back(current_); }
  // False (and nothing changes) without a matching Save.
  bool Restore() {
    if (saved_.empty()) return false;
    current_ = saved_.back();
    saved_.pop_back();
    return true;
  }

 private:
  CanvasState current_;
  std::vector<CanvasState> saved_;
};

}  // namespace lumen
