#pragma once

#include <string_view>

#include "platform/image/rgba_image.h"

namespace lumen {

// Reads a Windows bitmap held entirely in `bytes`: core or info headers,
// 1, 4 and 8 bits with a palette, 16, 24 and 32 bits uncompressed or with
// bit-field masks, bottom-up or top-down. Every size and offset is checked
// against the buffer; anything that does not fit, RLE compression and
// pictures above kMaxImagePixels raise ImageDecodeError.
RgbaImage DecodeBmp(std::string_view bytes);

}  // namespace lumen
