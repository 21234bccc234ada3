/*
 * Hands the bytes to the decoder of the kind the caller names without sniffing them first; kNone,
 * or a value outside the enum, falls out of the switch and throws.
 */
#include "platform/image/image_decoder.h"

#include "platform/image/bmp_codec.h"
#include "platform/image/gif_codec.h"
#include "platform/image/jpeg_codec.h"

namespace lumen {

RgbaImage DecodeImage(ImageFormat format, std::string_view bytes) {
  switch (format) {
    case ImageFormat::kBmp:
      return DecodeBmp(bytes);
    case ImageFormat::kJpeg:
      return DecodeJpeg(bytes);
    case ImageFormat::kGif:
      return DecodeGif(bytes);
    case ImageFormat::kNone:
      break;
  }
  throw ImageDecodeError("image: unknown picture type");
}

}  // namespace lumen
