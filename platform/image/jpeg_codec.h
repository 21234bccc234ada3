#pragma once

#include <string>
#include <string_view>

#include "platform/image/rgba_image.h"

namespace lumen {

// Decodes a JPEG held entirely in `bytes` (greyscale or colour) into RGBA
// with alpha 255. Malformed or truncated data, unsupported colour spaces and
// pictures above kMaxImagePixels raise ImageDecodeError; the library's own
// message is kept in it.
RgbaImage DecodeJpeg(std::string_view bytes);

// Encodes `image` as a baseline colour JPEG of the given quality (1..100);
// alpha is dropped. Raises ImageDecodeError when the image is empty or its
// pixel buffer does not match its size.
std::string EncodeJpeg(const RgbaImage& image, int quality = 90);

}  // namespace lumen
