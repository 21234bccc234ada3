#pragma once

#include <string_view>

#include "platform/image/image_format.h"
#include "platform/image/rgba_image.h"

namespace lumen {

// Decodes `bytes` as a picture of kind `format`. Throws ImageDecodeError when
// the bytes are not a readable picture of that kind or `format` is kNone.
RgbaImage DecodeImage(ImageFormat format, std::string_view bytes);

}  // namespace lumen
