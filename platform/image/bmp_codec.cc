#include "platform/image/bmp_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace lumen {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr uint32_t kCompressionAlphaBitFields = 6;

[[noreturn]] void Fail(const std::string& why) {
  throw ImageDecodeError("BMP: " + why);
}

// Little-endian reads that refuse to pass the end of the buffer.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  uint32_t U8(size_t at) const { return Byte(at); }
  uint32_t U16(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  size_t size() const { return bytes_.size(); }

 private:
  uint32_t Byte(size_t at) const {
    if (at >= bytes_.size()) Fail("truncated header");
    return static_cast<unsigned char>(bytes_[at]);
  }
  std::string_view bytes_;
};

// One colour channel described by a bit mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  static Channel FromMask(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask != 0) {
      c.shift = std::countr_zero(mask);
      c.max = mask >> c.shift;
    }
    return c;
  }
  uint8_t Extract(uint32_t value, uint8_t absent) const {
    if (mask == 0) return absent;
    return static_cast<uint8_t>((((value & mask) >> shift) * 255 + max / 2) / max);
  }
};

struct Header {
  int64_t width = 0;
  int64_t height = 0;  // always positive here; top_down says the row order
  bool top_down = false;
  uint32_t bit_count = 0;
  uint32_t compression = kCompressionRgb;
  uint32_t colors_used = 0;
  size_t palette_at = 0;
  size_t palette_entry = 4;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
};

Header ReadHeader(const Reader& in) {
  Header h;
  const uint32_t header_size = in.U32(kFileHeaderSize);
  const size_t info_at = kFileHeaderSize + 4;
  if (header_size == kCoreHeaderSize) {
    h.width = in.U16(info_at);
    h.height = in.U16(info_at + 2);
    h.bit_count = in.U16(info_at + 6);
    h.palette_entry = 3;
  } else if (header_size >= kInfoHeaderSize) {
    h.width = in.I32(info_at);
    const int64_t height = in.I32(info_at + 4);
    h.top_down = height < 0;
    h.height = height < 0 ? -height : height;
    h.bit_count = in.U16(info_at + 10);
    h.compression = in.U32(info_at + 12);
    h.colors_used = in.U32(info_at + 28);
  } else {
    Fail("unknown header size " + std::to_string(header_size));
  }
  h.palette_at = kFileHeaderSize + header_size;

  const bool bit_fields = h.compression == kCompressionBitFields ||
                          h.compression == kCompressionAlphaBitFields;
  if (h.compression != kCompressionRgb && !bit_fields) {
    Fail("unsupported compression " + std::to_string(h.compression));
  }
  if (bit_fields) {
    if (h.bit_count != 16 && h.bit_count != 32) Fail("bit fields need 16 or 32 bits");
    const int mask_count = h.compression == kCompressionAlphaBitFields ? 4 : 3;
    // The masks follow a plain info header; later headers hold them inside.
    const size_t masks_at = info_at + kInfoHeaderSize - 4;
    for (int i = 0; i < mask_count; ++i) h.masks[i] = in.U32(masks_at + 4 * i);
    if (header_size > kInfoHeaderSize + 12) h.masks[3] = in.U32(masks_at + 12);
    if (header_size == kInfoHeaderSize) h.palette_at += 4 * mask_count;
  } else if (h.bit_count == 16) {
    h.masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (h.bit_count == 32) {
    h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  }
  switch (h.bit_count) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Fail("unsupported bit count " + std::to_string(h.bit_count));
  }
  if (h.width <= 0 || h.height <= 0) Fail("empty or negative size");
  if (h.width * h.height > kMaxImagePixels) Fail("picture too large");
  return h;
}

std::vector<std::array<uint8_t, 4>> ReadPalette(const Reader& in, const Header& h) {
  std::vector<std::array<uint8_t, 4>> palette;
  if (h.bit_count > 8) return palette;
  const uint32_t full = 1u << h.bit_count;
  const uint32_t count = h.colors_used == 0 ? full : h.colors_used;
  if (count > full) Fail("palette larger than the bit count allows");
  if (h.palette_at + size_t{count} * h.palette_entry > in.size()) Fail("truncated palette");
  palette.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = h.palette_at + size_t{i} * h.palette_entry;
    palette[i] = {static_cast<uint8_t>(in.U8(at + 2)), static_cast<uint8_t>(in.U8(at + 1)),
                  static_cast<uint8_t>(in.U8(at)), 255};
  }
  return palette;
}

}  // namespace

RgbaImage DecodeBmp(std::string_view bytes) {
  if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
    Fail("not a bitmap");
  }
  const Reader in(bytes);
  const Header h = ReadHeader(in);
  const auto palette = ReadPalette(in, h);
  const size_t pixels_at = in.U32(10);
  const size_t stride = static_cast<size_t>((h.width * h.bit_count + 31) / 32 * 4);
  if (pixels_at > bytes.size() || stride * h.height > bytes.size() - pixels_at) {
    Fail("truncated pixel data");
  }

  const std::array<Channel, 4> channels = {
      Channel::FromMask(h.masks[0]), Channel::FromMask(h.masks[1]),
      Channel::FromMask(h.masks[2]), Channel::FromMask(h.masks[3])};
  RgbaImage image;
  image.width = static_cast<int>(h.width);
  image.height = static_cast<int>(h.height);
  image.pixels.resize(static_cast<size_t>(h.width * h.height) * 4);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (int64_t y = 0; y < h.height; ++y) {
    const uint8_t* row = data + pixels_at + stride * (h.top_down ? y : h.height - 1 - y);
    uint8_t* out = image.pixels.data() + static_cast<size_t>(y * h.width) * 4;
    for (int64_t x = 0; x < h.width; ++x, out += 4) {
      if (h.bit_count <= 8) {
        const int64_t bit = x * h.bit_count;
        const uint32_t index = (row[bit / 8] >> (8 - h.bit_count - bit % 8)) & ((1u << h.bit_count) - 1);
        const std::array<uint8_t, 4> colour =
            index < palette.size() ? palette[index] : std::array<uint8_t, 4>{0, 0, 0, 255};
        std::copy(colour.begin(), colour.end(), out);
      } else if (h.bit_count == 24) {
        const uint8_t* p = row + x * 3;
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = 255;
      } else {
        const uint8_t* p = row + x * (h.bit_count / 8);
        const uint32_t value = h.bit_count == 16
                                   ? uint32_t{p[0]} | uint32_t{p[1]} << 8
                                   : uint32_t{p[0]} | uint32_t{p[1]} << 8 |
                                         uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        for (int c = 0; c < 3; ++c) out[c] = channels[c].Extract(value, 0);
        out[3] = channels[3].Extract(value, 255);
      }
    }
  }
  return image;
}

}  // namespace lumen
