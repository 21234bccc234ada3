#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lumen {

// Whether `c` is a combining mark (drawn on the character before it).
bool IsCombiningMark(char32_t c);

// True when UTF-16 unit `i` of `text` belongs to the character before it:
// the low half of a surrogate pair, or a combining mark.
bool ContinuesCharacter(std::u16string_view text, size_t i);

// Gives every unit inside a character the position of the character's last
// unit, so that no caret position or fit count falls inside a character.
void SnapToCharacters(std::u16string_view text, std::vector<int>& positions);

// How many leading units have positions[k] <= max_extent, moved back to a
// character boundary. A negative max_extent fits everything.
int FitCount(std::u16string_view text, const std::vector<int>& positions, int max_extent);

// A pixel position rounded as std::lround rounds it (halves away from zero),
// without the library call: surfaces round every character of every
// measured run.
inline int RoundToPixel(double v) {
  const double a = std::fabs(v);
  const double whole = static_cast<double>(static_cast<int64_t>(a));
  const int r = static_cast<int>(whole) + (a - whole >= 0.5 ? 1 : 0);
  return v < 0 ? -r : r;
}

}  // namespace lumen
