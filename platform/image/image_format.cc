/*
 * Tells picture kinds apart by two bytes alone, so a match says nothing about the rest and the
 * decoder still has to check it.
 */
#include "platform/image/image_format.h"

namespace lumen {

ImageFormat SniffImageFormat(std::string_view bytes) {
  if (bytes.size() < 2) return ImageFormat::kNone;
  const unsigned char a = static_cast<unsigned char>(bytes[0]);
  const unsigned char b = static_cast<unsigned char>(bytes[1]);
  if (a == 0xFF && b == 0xD8) return ImageFormat::kJpeg;
  if (a == 'G' && b == 'I') return ImageFormat::kGif;
  if (a == 'B' && b == 'M') return ImageFormat::kBmp;
  return ImageFormat::kNone;
}

}  // namespace lumen
