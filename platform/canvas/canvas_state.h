#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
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

// What the surfaces share: the state with its stack, and the byte-text
// forms, which decode through the current font (DecodeFontText) and call
// the UTF-16 forms.
class CanvasBase : public Canvas {
 public:
  void SetFont(const FontDesc& font) override { state_.Current().font = font; }
  const FontDesc& Font() const override { return state_.Current().font; }
  void SetFontColor(TColor color) override { state_.Current().font.color = color; }
  void SetPen(const Pen& pen) override { state_.Current().pen = pen; }
  const Pen& GetPen() const override { return state_.Current().pen; }
  void SetBrush(const Brush& brush) override { state_.Current().brush = brush; }
  const Brush& GetBrush() const override { return state_.Current().brush; }
  void SetCharacterExtra(int pixels) override { state_.Current().char_extra = pixels; }
  int CharacterExtra() const override { return state_.Current().char_extra; }
  void SetRightToLeft(bool rtl) override { state_.Current().rtl = rtl; }
  bool RightToLeft() const override { return state_.Current().rtl; }
  void IntersectClip(const Rect& r) override {
    state_.Current().clip = state_.Current().clip.Intersect(r);
  }
  Rect ClipRect() const override { return state_.Current().clip; }
  void Save() override { state_.Save(); }
  void Restore() override { state_.Restore(); }
  void MoveTo(int x, int y) override { state_.Current().pen_pos = {x, y}; }
  Point PenPos() const override { return state_.Current().pen_pos; }

  using Canvas::DrawText;
  using Canvas::ExtTextOut;
  using Canvas::MeasurePositions;
  using Canvas::TextExtent;
  using Canvas::TextOut;
  Size TextExtent(std::string_view bytes) override;
  TextPositions MeasurePositions(std::string_view bytes, int max_extent) override;
  using Canvas::MeasurePositionsInto;
  void MeasurePositionsInto(std::string_view bytes, int max_extent, TextPositions& out) override;
  void TextOut(int x, int y, std::string_view bytes) override;
  void ExtTextOut(int x, int y, unsigned flags, const Rect* rect, std::string_view bytes,
                  std::span<const int> advances = {}) override;
  int DrawText(const Rect& rect, std::string_view bytes, unsigned flags) override;

 protected:
  CanvasStateStack state_;

 private:
  // The decoded form of the byte text being measured, kept between calls.
  std::u16string decoded_;
};

}  // namespace lumen
