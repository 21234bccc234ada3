#pragma once

#include <string_view>

#include "platform/image/rgba_image.h"

namespace lumen {

// Decodes the first frame of a GIF held entirely in `bytes` onto a canvas of
// the logical screen size (transparent where the frame does not cover it or
// its transparent colour is used). Interlaced frames are put in row order.
// Malformed or truncated data, a frame without a colour table and pictures
// above kMaxImagePixels raise ImageDecodeError.
RgbaImage DecodeGif(std::string_view bytes);

}  // namespace lumen
