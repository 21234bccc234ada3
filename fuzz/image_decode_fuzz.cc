// The picture decoders over hostile bytes: the BMP reader is our own, GIF
// and JPEG go through giflib and libjpeg-turbo behind our checks. Whatever
// the bytes, a decoder either throws ImageDecodeError or gives a picture
// whose size fits the limit and whose pixel buffer is exactly that size.
//
// Input: the picture bytes as they stand (no parts).

#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/image/bmp_codec.h"
#include "platform/image/gif_codec.h"
#include "platform/image/image_decoder.h"
#include "platform/image/image_format.h"
#include "platform/image/jpeg_codec.h"

namespace lumen {
namespace {

void CheckPicture(const RgbaImage& image) {
  LUMEN_FUZZ_CHECK(image.width > 0 && image.height > 0);
  LUMEN_FUZZ_CHECK(int64_t{image.width} * image.height <= kMaxImagePixels);
  LUMEN_FUZZ_CHECK(image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4);
}

template <typename Decode>
void Try(Decode decode, std::string_view bytes) {
  try {
    CheckPicture(decode(bytes));
  } catch (const ImageDecodeError&) {
    // refused: the expected answer to most inputs
  }
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Try(DecodeBmp, bytes);
  Try(DecodeGif, bytes);
  Try(DecodeJpeg, bytes);
  // As the server's picture actions meet them: the kind sniffed first.
  const ImageFormat format = SniffImageFormat(bytes);
  if (format != ImageFormat::kNone) Try([format](std::string_view b) { return DecodeImage(format, b); }, bytes);
  return 0;
}
