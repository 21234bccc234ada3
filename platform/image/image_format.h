#pragma once

#include <string_view>

namespace lumen {

// Picture kinds; the numbers are those stored by the rest of the system.
enum class ImageFormat { kNone = 0, kBmp = 1, kJpeg = 2, kGif = 3 };

// The kind named by the first two bytes: 0xFF 0xD8 JPEG, "GI" GIF, "BM" BMP;
// kNone for anything else, including fewer than two bytes.
ImageFormat SniffImageFormat(std::string_view bytes);

}  // namespace lumen
