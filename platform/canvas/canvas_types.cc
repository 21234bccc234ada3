/*
 * Does the arithmetic and storage behind the canvas value types: rounded integer scaling,
 * resolving colours to plain RGB, comparing and hashing fonts for caches, and pictures with shared
 * pixels. A CanvasImage holds its pixels through a shared pointer; reading goes straight to the
 * buffer, while writing goes through MutablePixels, which first takes a private copy if another
 * image shares it.
 */
#include "platform/canvas/canvas_types.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

namespace lumen {

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t quotient = product / denominator;
  const int64_t remainder = product % denominator;
  // Division truncates towards zero, so a remainder of at least half the denominator moves the
  // quotient one step away from zero: 5 * 1 / 2 gives 2 remainder 1 and becomes 3. The direction
  // comes from the operands' signs because the quotient may be 0, as in -1 * 1 / 2, which becomes
  // -1.
  if (2 * std::llabs(remainder) >= std::llabs(static_cast<int64_t>(denominator))) {
    quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
  }
  if (quotient > INT_MAX || quotient < INT_MIN) return -1;
  return static_cast<int>(quotient);
}

namespace {

// The default desktop scheme of the editor's time, by system colour index
// (0x00BBGGRR).
constexpr std::array<TColor, 25> kSystemColors = {
    0xC8C8C8,  // scroll bar
    0x000000,  // desktop
    0xD1B499,  // active caption
    0xDBCDBF,  // inactive caption
    0xF0F0F0,  // menu
    0xFFFFFF,  // window
    0x646464,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0x000000,  // caption text
    0xB4B4B4,  // active border
    0xFCF7F4,  // inactive border
    0xABABAB,  // application work space
    0xFF9933,  // highlight
    0xFFFFFF,  // highlight text
    0xF0F0F0,  // button face
    0xA0A0A0,  // button shadow
    0x6D6D6D,  // grey text
    0x000000,  // button text
    0x544E43,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x696969,  // 3D dark shadow
    0xE3E3E3,  // 3D light
    0x000000,  // info text
    0xE1FFFF,  // info background
};

}  // namespace

TColor ColorToRgb(TColor c) {
  if (c == clNone || c == clDefault) return c;
  if (IsSystemColor(c)) {
    // Only the low byte counts: 0x8000000F has index 15 and gives 0xF0F0F0.
    size_t index = static_cast<uint32_t>(c) & 0xFF;
    return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
  }
  return c & 0xFFFFFF;
}

bool FontDesc::SameShape(const FontDesc& o) const {
  return face == o.face && size == o.size && pixel_height == o.pixel_height &&
         charset == o.charset && bold == o.bold && italic == o.italic &&
         underline == o.underline && strikeout == o.strikeout && width_scale == o.width_scale;
}

// Must mix in only fields that SameShape compares. Colour stays out, or two fonts that compare
// equal could land in different buckets.
size_t FontShapeHash::operator()(const FontDesc& f) const {
  size_t h = std::hash<std::string>()(f.face);
  auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(static_cast<size_t>(f.size));
  mix(static_cast<size_t>(f.pixel_height));
  mix(f.charset);
  // The four flags share one value, a bit each: bold with underline is 1 | 4 = 5.
  mix(static_cast<size_t>(f.bold) | static_cast<size_t>(f.italic) << 1 |
      static_cast<size_t>(f.underline) << 2 | static_cast<size_t>(f.strikeout) << 3);
  mix(static_cast<size_t>(f.width_scale));
  return h;
}

CanvasImage::CanvasImage(int width, int height, TColor fill) {
  // The product is taken in 64 bits so that large sides cannot overflow before the limit is
  // tested. A zero side passes and gives an image that IsNull reports as null.
  if (width < 0 || height < 0 || int64_t{width} * height > kMaxImagePixels) {
    throw std::invalid_argument("CanvasImage: bad size");
  }
  data_ = std::make_shared<RgbaImage>();
  data_->width = width;
  data_->height = height;
  data_->pixels.resize(static_cast<size_t>(width) * height * 4);
  TColor rgb = ColorToRgb(fill);
  for (size_t i = 0; i < data_->pixels.size(); i += 4) {
    data_->pixels[i] = static_cast<uint8_t>(ColorRed(rgb));
    data_->pixels[i + 1] = static_cast<uint8_t>(ColorGreen(rgb));
    data_->pixels[i + 2] = static_cast<uint8_t>(ColorBlue(rgb));
    data_->pixels[i + 3] = 255;
  }
}

CanvasImage::CanvasImage(RgbaImage image) {
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    throw std::invalid_argument("CanvasImage: pixel buffer does not match the size");
  }
  data_ = std::make_shared<RgbaImage>(std::move(image));
}

TColor CanvasImage::PixelColor(int x, int y) const {
  const uint8_t* p = data_->Pixel(x, y);
  return RgbColor(p[0], p[1], p[2]);
}

void CanvasImage::SetPixel(int x, int y, TColor rgb) {
  // Detaching keeps the width, so the offset fits the private copy too: (2, 1) in a picture 10
  // wide starts at byte (10 + 2) * 4 = 48.
  uint8_t* p = MutablePixels().pixels.data() + (static_cast<size_t>(y) * data_->width + x) * 4;
  p[0] = static_cast<uint8_t>(ColorRed(rgb));
  p[1] = static_cast<uint8_t>(ColorGreen(rgb));
  p[2] = static_cast<uint8_t>(ColorBlue(rgb));
  p[3] = 255;
}

const RgbaImage& CanvasImage::Rgba() const {
  // Gives a null image something to refer to that outlives the call.
  static const RgbaImage kEmpty;
  return data_ ? *data_ : kEmpty;
}

RgbaImage& CanvasImage::MutablePixels() {
  if (!data_) {
    data_ = std::make_shared<RgbaImage>();
  } else if (data_.use_count() > 1) {
    data_ = std::make_shared<RgbaImage>(*data_);
  }
  return *data_;
}

}  // namespace lumen
