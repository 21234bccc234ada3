#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumen {

// A decoded picture: 8-bit red, green, blue and alpha per pixel, rows from
// top to bottom, no padding (4 * width bytes per row).
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  // The four bytes of pixel (x, y). The caller keeps 0 <= x < width and
  // 0 <= y < height.
  const uint8_t* Pixel(int x, int y) const {
    return pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
  }
};

// Whatever shows a decoded picture (an image control of the editor, a test
// recorder). The sink takes ownership of the image it receives.
class ImageSink {
 public:
  virtual ~ImageSink() = default;
  virtual void TakeImage(RgbaImage image) = 0;
};

// Raised by every decoder for bytes it cannot read: malformed, truncated,
// unsupported or too large. The message names the format and the reason.
class ImageDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Largest picture any decoder accepts, so that a forged header cannot make
// us allocate gigabytes.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

}  // namespace lumen
