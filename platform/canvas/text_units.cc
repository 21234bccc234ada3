/*
 * Finds character boundaries in UTF-16 text and fits measured positions to them, so that surrogate
 * pairs and combining marks stay whole.
 */
#include "platform/canvas/text_units.h"

namespace lumen {

bool IsCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) ||
         (c >= 0x0591 && c <= 0x05BD) || (c >= 0x0610 && c <= 0x061A) ||
         (c >= 0x064B && c <= 0x065F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

bool ContinuesCharacter(std::u16string_view text, size_t i) {
  if (i == 0 || i >= text.size()) return false;
  char16_t c = text[i];
  // A low half without a high half before it stands as a character of its own.
  if (c >= 0xDC00 && c <= 0xDFFF) return text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
  return IsCombiningMark(c);
}

void SnapToCharacters(std::u16string_view text, std::vector<int>& positions) {
  // Walks backwards so that a chain settles in one pass: a letter with two marks at 6, 8, 9
  // becomes 9, 9, 9.
  for (size_t i = text.size(); i-- > 1;) {
    if (ContinuesCharacter(text, i) && i < positions.size()) positions[i - 1] = positions[i];
  }
}

int FitCount(std::u16string_view text, const std::vector<int>& positions, int max_extent) {
  size_t n = positions.size();
  if (max_extent < 0) return static_cast<int>(n);
  size_t fit = 0;
  while (fit < n && positions[fit] <= max_extent) ++fit;
  while (fit > 0 && fit < n && ContinuesCharacter(text, fit)) --fit;
  return static_cast<int>(fit);
}

}  // namespace lumen
