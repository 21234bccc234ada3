/*
 * Turns each byte-text call into its UTF-16 form: the bytes are decoded through the current font
 * by DecodeFontText, then go to the overload of the same name, so measuring and drawing work on
 * the same characters.
 */
#include "platform/canvas/canvas_state.h"

#include "platform/canvas/font_substitution.h"

namespace lumen {

Size CanvasBase::TextExtent(std::string_view bytes) {
  return TextExtent(DecodeFontText(Font(), bytes));
}

TextPositions CanvasBase::MeasurePositions(std::string_view bytes, int max_extent) {
  return MeasurePositions(DecodeFontText(Font(), bytes), max_extent);
}

void CanvasBase::MeasurePositionsInto(std::string_view bytes, int max_extent, TextPositions& out) {
  DecodeFontText(Font(), bytes, decoded_);
  // The view points into decoded_, so it holds only until the next call here rewrites that buffer.
  MeasurePositionsInto(std::u16string_view(decoded_), max_extent, out);
}

void CanvasBase::TextOut(int x, int y, std::string_view bytes) {
  TextOut(x, y, DecodeFontText(Font(), bytes));
}

void CanvasBase::ExtTextOut(int x, int y, unsigned flags, const Rect* rect,
                            std::string_view bytes, std::span<const int> advances) {
  ExtTextOut(x, y, flags, rect, DecodeFontText(Font(), bytes), advances);
}

int CanvasBase::DrawText(const Rect& rect, std::string_view bytes, unsigned flags) {
  return DrawText(rect, DecodeFontText(Font(), bytes), flags);
}

}  // namespace lumen
