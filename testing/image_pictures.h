/*
 * Builds test images with known pixels: a raw RGBA ramp, GIF files encoded by giflib and bitmap
 * files assembled field by field. A spec struct gives the layout and a callback for the pixel
 * values; MakeGif and MakeBmp return the finished file as a string of bytes. Both call the
 * callback with y counted from the top of the picture, whatever order the rows are stored in. It
 * must be set for a picture with pixels, as an empty std::function throws when called.
 */
#pragma once

// Pictures made in memory for the decoder tests.

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/image/rgba_image.h"

namespace lumen::test_pictures {

// A smooth colour ramp: red grows with x, green with y, blue is fixed.
inline RgbaImage Ramp(int width, int height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
      // Dividing by width - 1 makes the last column exactly 255: at width 5 the reds are 0, 63,
      // 127, 191 and 255. The max keeps a one-pixel side from dividing by zero.
      p[0] = static_cast<uint8_t>(x * 255 / std::max(width - 1, 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(height - 1, 1));
      p[2] = 96;
      p[3] = 255;
    }
  }
  return image;
}

struct GifSpec {
  int screen_width = 0;
  int screen_height = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlace = false;
  int transparent = NO_TRANSPARENT_COLOR;
  std::vector<GifColorType> palette;  // size a power of two, 2..256
  std::function<int(int x, int y)> index;
};

// giflib calls this for its output and takes a result other than length as a failed write;
// UserData is the string given to EGifOpen.
inline int AppendToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

// A one-frame GIF89a written by giflib itself.
inline std::string MakeGif(const GifSpec& spec) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendToString, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(spec.palette.size()), spec.palette.data());
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, spec.screen_width, spec.screen_height, 8, 0, map) == GIF_OK;
  if (ok && spec.transparent != NO_TRANSPARENT_COLOR) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = spec.transparent;
    GifByteType block[4];
    const size_t length = EGifGCBToExtension(&gcb, block);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, spec.left, spec.top, spec.width, spec.height, spec.interlace,
                              nullptr) == GIF_OK;
  std::vector<int> rows;
  if (spec.interlace) {
    // Rows are stored in four passes: for height 8 they go 0, then 4, then 2 and 6, then 1, 3, 5
    // and 7. giflib writes lines in the order given, so the reordering is done here.
    const int start[] = {0, 4, 2, 1};
    const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = start[pass]; y < spec.height; y += step[pass]) rows.push_back(y);
    }
  } else {
    for (int y = 0; y < spec.height; ++y) rows.push_back(y);
  }
  std::vector<GifPixelType> line(spec.width);
  for (int y : rows) {
    for (int x = 0; x < spec.width; ++x) line[x] = static_cast<GifPixelType>(spec.index(x, y));
    ok = ok && EGifPutLine(gif, line.data(), spec.width) == GIF_OK;
  }
  // The close stands before && ok so that it runs even after an earlier step failed.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  if (!ok) throw std::runtime_error("GIF encoding failed");
  return out;
}

struct BmpSpec {
  int bits = 24;
  int width = 0;
  int height = 0;
  bool top_down = false;
  bool core_header = false;  // the 12-byte header of old bitmaps
  uint32_t compression = 0;
  std::vector<uint32_t> masks;         // written after a 40-byte header
  std::vector<uint32_t> palette;       // 0x00RRGGBB entries
  uint32_t colors_used = 0;            // header field; 0 = full palette
  std::function<uint32_t(int x, int y)> raw;  // index or packed pixel value
};

// Lowest byte first: 0x0102 in two bytes becomes 02 01. With three bytes the top one is dropped,
// so a 0x00RRGGBB colour becomes blue, green, red.
inline void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A bitmap file laid out byte by byte; rows padded to four bytes.
inline std::string MakeBmp(const BmpSpec& spec) {
  const uint32_t header_size = spec.core_header ? 12 : 40;
  const int entry = spec.core_header ? 3 : 4;
  // A 40-byte header with a two-colour palette and no masks puts the pixels at 14 + 40 + 0 + 8 =
  // 62.
  const uint32_t pixels_at = 14 + header_size + 4 * static_cast<uint32_t>(spec.masks.size()) +
                             entry * static_cast<uint32_t>(spec.palette.size());
  // Rounds a row up to whole 32-bit units: width 5 at 24 bits is 120 bits, which takes 16 bytes.
  const int stride = (spec.width * spec.bits + 31) / 32 * 4;
  std::string out = "BM";
  PutLe(out, pixels_at + stride * spec.height, 4);
  PutLe(out, 0, 4);
  PutLe(out, pixels_at, 4);
  PutLe(out, header_size, 4);
  if (spec.core_header) {
    PutLe(out, spec.width, 2);
    PutLe(out, spec.height, 2);
    PutLe(out, 1, 2);
    PutLe(out, spec.bits, 2);
  } else {
    PutLe(out, spec.width, 4);
    // A negative height is how the format marks rows stored from the top down.
    PutLe(out, static_cast<uint32_t>(spec.top_down ? -spec.height : spec.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, spec.bits, 2);
    PutLe(out, spec.compression, 4);
    PutLe(out, stride * spec.height, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, spec.colors_used, 4);
    PutLe(out, 0, 4);
  }
  for (uint32_t mask : spec.masks) PutLe(out, mask, 4);
  for (uint32_t colour : spec.palette) PutLe(out, colour, entry);
  for (int row = 0; row < spec.height; ++row) {
    const int y = spec.top_down ? row : spec.height - 1 - row;
    std::string line(stride, '\0');
    for (int x = 0; x < spec.width; ++x) {
      const uint32_t value = spec.raw(x, y);
      if (spec.bits <= 8) {
        const int bit = x * spec.bits;
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 is shifted by 4 and x = 1 by
        // 0. The value must fit in that many bits, or it spills into its neighbour.
        line[bit / 8] = static_cast<char>(line[bit / 8] | value << (8 - spec.bits - bit % 8));
      } else {
        for (int b = 0; b < spec.bits / 8; ++b) {
          line[x * spec.bits / 8 + b] = static_cast<char>(value >> (8 * b));
        }
      }
    }
    out += line;
  }
  return out;
}

}  // namespace lumen::test_pictures
