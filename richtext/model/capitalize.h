#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumen {

// Text of an all-capitals style as drawn: each character upper-cased on its
// own, so the length (and every offset into the text) stays the same. Bytes
// are read in the code page of `charset`; a character whose capital the code
// page cannot hold, or whose capital is not a single character, stays.
std::string ReturnCapitalized(std::string_view text, uint8_t charset);
std::u16string ReturnCapitalized(std::u16string_view text, uint8_t charset);

}  // namespace lumen
