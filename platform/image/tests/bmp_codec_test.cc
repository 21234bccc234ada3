/*
 * Tests DecodeBmp on files that MakeBmp builds from a BmpSpec. Each Case pairs a spec, whose raw
 * function gives the stored pixel value, with a want function giving the RGBA expected at the same
 * place, and one test compares them pixel by pixel. The other tests patch, cut or randomly damage
 * a good file; patched and cut ones must raise ImageDecodeError, while random damage may also
 * leave a picture whose buffer matches its size.
 */
#include "platform/image/bmp_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "testing/image_pictures.h"
#include "platform/image/image_format.h"

namespace lumen {
namespace {

using test_pictures::BmpSpec;
using test_pictures::MakeBmp;
using Rgba = std::array<uint8_t, 4>;

// Entries are packed as 0xRRGGBB, with a different formula per channel so that swapped channels
// show. Entry 1 is red 37, green 254, blue 3, or 0x25FE03. Green is 255 - i, so count must not
// exceed 256.
std::vector<uint32_t> Palette(int count) {
  std::vector<uint32_t> palette;
  for (int i = 0; i < count; ++i) {
    palette.push_back(static_cast<uint32_t>((i * 37 % 256) << 16 | (255 - i) << 8 | (i * 3 % 256)));
  }
  return palette;
}

// The casts keep the low byte of each shift. Alpha is 255 because colours from a palette are
// expected to be opaque.
Rgba FromPalette(uint32_t entry) {
  return {static_cast<uint8_t>(entry >> 16), static_cast<uint8_t>(entry >> 8),
          static_cast<uint8_t>(entry), 255};
}

// On the 7 by 5 pictures of Base nothing wraps: red reaches 6 * 20 + 4 = 124, green 4 * 30 + 5 =
// 125, and blue falls no lower than 190. All three change with y, so rows in the wrong order show.
uint8_t Red(int x, int y) { return static_cast<uint8_t>(x * 20 + y); }
uint8_t Green(int, int y) { return static_cast<uint8_t>(y * 30 + 5); }
uint8_t Blue(int x, int y) { return static_cast<uint8_t>(200 - x - y); }

// The coordinates given to want count from the top left of the decoded picture, whichever way the
// file stores its rows.
struct Case {
  const char* name;
  BmpSpec spec;
  std::function<Rgba(int x, int y)> want;
};

// The caller still has to set raw, and a palette for 8 bits or fewer. Rows are padded to a
// multiple of four bytes: at 24 bits, 7 * 3 = 21 bytes become 24.
BmpSpec Base(int bits) {
  BmpSpec spec;
  spec.bits = bits;
  spec.width = 7;  // odd widths exercise row padding
  spec.height = 5;
  return spec;
}

// The index grows by one along a row and by three down a column, wrapped to the palette size: at 4
// bits, pixel (6, 4) gets 18 % 16 = 2.
BmpSpec Indexed(int bits, bool core = false) {
  BmpSpec spec = Base(bits);
  spec.core_header = core;
  spec.palette = Palette(1 << bits);
  spec.raw = [bits](int x, int y) { return static_cast<uint32_t>((x + 3 * y) % (1 << bits)); };
  return spec;
}

// Repeats the index formula of Indexed, so the two must change together.
Rgba WantIndexed(int bits, int x, int y) { return FromPalette(Palette(1 << bits)[(x + 3 * y) % (1 << bits)]); }

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (int bits : {1, 4, 8}) {
    cases.push_back({"indexed", Indexed(bits), [bits](int x, int y) { return WantIndexed(bits, x, y); }});
  }
  cases.push_back({"core header 8 bits", Indexed(8, true), [](int x, int y) { return WantIndexed(8, x, y); }});

  // The index reaches 6 + 3 * 4 = 18 in the last row, so 16, 17 and 18 point past the 16 stored
  // colours and must come out opaque black.
  BmpSpec short_palette = Indexed(8);
  short_palette.palette = Palette(16);
  short_palette.colors_used = 16;
  short_palette.raw = [](int x, int y) { return static_cast<uint32_t>((x + 3 * y) % 32); };
  cases.push_back({"colours used below full", short_palette, [](int x, int y) {
                     const int index = (x + 3 * y) % 32;
                     return index < 16 ? FromPalette(Palette(16)[index]) : Rgba{0, 0, 0, 255};
                   }});

  const auto rgb = [](int x, int y) { return Rgba{Red(x, y), Green(x, y), Blue(x, y), 255}; };
  // Blue is in the low byte, which little-endian storage puts first in the file.
  BmpSpec bgr24 = Base(24);
  bgr24.raw = [](int x, int y) {
    return uint32_t{Blue(x, y)} | uint32_t{Green(x, y)} << 8 | uint32_t{Red(x, y)} << 16;
  };
  cases.push_back({"24 bits bottom-up", bgr24, rgb});
  // Only the stored row order changes; raw and the expected colours stay the same, so both
  // directions must decode alike.
  BmpSpec top_down = bgr24;
  top_down.top_down = true;
  cases.push_back({"24 bits top-down", top_down, rgb});

  BmpSpec plain32 = Base(32);
  // The fourth byte is 0x12, neither 0 nor 255, so taking it for alpha would fail the comparison.
  plain32.raw = [](int x, int y) {
    return uint32_t{Blue(x, y)} | uint32_t{Green(x, y)} << 8 | uint32_t{Red(x, y)} << 16 | 0x12u << 24;
  };
  cases.push_back({"32 bits, unused fourth byte", plain32, rgb});

  BmpSpec fields32 = Base(32);
  fields32.compression = 3;
  fields32.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red in the low byte
  fields32.raw = [](int x, int y) {
    return uint32_t{Red(x, y)} | uint32_t{Green(x, y)} << 8 | uint32_t{Blue(x, y)} << 16;
  };
  cases.push_back({"32 bits with masks", fields32, rgb});

  // Alpha runs from 0 to 6 * 30 = 180; the first column checks that colour is kept even where
  // alpha is 0.
  BmpSpec alpha32 = Base(32);
  alpha32.compression = 6;
  alpha32.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  alpha32.raw = [](int x, int y) {
    return uint32_t{Blue(x, y)} | uint32_t{Green(x, y)} << 8 | uint32_t{Red(x, y)} << 16 |
           static_cast<uint32_t>(x * 30) << 24;
  };
  cases.push_back({"32 bits with alpha mask", alpha32,
                   [](int x, int y) { return Rgba{Red(x, y), Green(x, y), Blue(x, y), static_cast<uint8_t>(x * 30)}; }});

  // 16 bits: five bits per channel unless masks say otherwise.
  BmpSpec rgb555 = Base(16);
  // Five-bit values are expected to scale to eight bits with rounding: x = 6 gives (6 * 255 + 15)
  // / 31 = 49, and 31 gives 255.
  rgb555.raw = [](int x, int y) { return static_cast<uint32_t>(x << 10 | y << 5 | 31); };
  cases.push_back({"16 bits 5-5-5", rgb555, [](int x, int y) {
                     return Rgba{static_cast<uint8_t>((x * 255 + 15) / 31),
                                 static_cast<uint8_t>((y * 255 + 15) / 31), 255, 255};
                   }});
  BmpSpec rgb565 = Base(16);
  rgb565.compression = 3;
  rgb565.masks = {0xF800, 0x07E0, 0x001F};
  // Green reaches 4 * 10 = 40, which needs the sixth bit, so reading it as five bits would fail.
  // It scales to (40 * 255 + 31) / 63 = 162.
  rgb565.raw = [](int x, int y) { return static_cast<uint32_t>(31 << 11 | (y * 10) << 5 | x); };
  cases.push_back({"16 bits 5-6-5 masks", rgb565, [](int x, int y) {
                     return Rgba{255, static_cast<uint8_t>((y * 10 * 255 + 31) / 63),
                                 static_cast<uint8_t>((x * 255 + 15) / 31), 255};
                   }});
  return cases;
}

TEST(BmpCodecTest, DecodesEveryLayout) {
  for (const Case& c : Cases()) {
    const std::string bytes = MakeBmp(c.spec);
    ASSERT_EQ(SniffImageFormat(bytes), ImageFormat::kBmp) << c.name;
    const RgbaImage image = DecodeBmp(bytes);
    ASSERT_EQ(image.width, c.spec.width) << c.name;
    ASSERT_EQ(image.height, c.spec.height) << c.name;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const uint8_t* p = image.Pixel(x, y);
        // The inner parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        ASSERT_EQ((Rgba{p[0], p[1], p[2], p[3]}), c.want(x, y))
            << c.name << " (" << c.spec.bits << " bits) at " << x << "," << y;
      }
    }
  }
}

// Overwrites four bytes at `at` with a little-endian value.
std::string Patched(std::string bytes, size_t at, uint32_t value) {
  // The caller keeps at + 4 within the string.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(BmpCodecTest, RefusesWhatDoesNotFitTheBuffer) {
  const std::string good = MakeBmp(Indexed(8));
  // Shows that the refusals below come from the damage and not from the base file.
  ASSERT_NO_THROW(DecodeBmp(good));
  struct Bad {
    const char* name;
    std::string bytes;
  };
  // Rows of the base picture take 7 bytes padded to 8, 40 in all, so a pixel offset 39 bytes
  // before the end leaves one too few. The last case keeps 100 bytes of a palette that needs 256 *
  // 4 = 1024.
  const Bad cases[] = {
      {"empty", ""},
      {"magic only", "BM"},
      {"wrong magic", "XM" + good.substr(2)},
      {"pixel data cut by one byte", good.substr(0, good.size() - 1)},
      {"pixel offset past the end", Patched(good, 10, 0xFFFFFFF0)},
      {"pixel offset pushes rows past the end", Patched(good, 10, static_cast<uint32_t>(good.size() - 39))},
      {"header size unknown", Patched(good, 14, 20)},
      {"header size past the end", Patched(good, 14, 0x7FFFFFFF)},
      {"huge width", Patched(good, 18, 0x7FFFFFFF)},
      {"huge height", Patched(good, 22, 0x7FFFFFFF)},
      {"most negative height", Patched(good, 22, 0x80000000)},
      {"zero width", Patched(good, 18, 0)},
      {"negative width", Patched(good, 18, 0xFFFFFFFF)},
      {"bit count 7", Patched(good, 28, 7 | 1 << 16)},
      {"RLE compression", Patched(good, 30, 1)},
      {"masks on 8 bits", Patched(good, 30, 3)},
      {"more colours than 8 bits hold", Patched(good, 46, 257)},
      {"palette past the end", Patched(good, 46, 256).substr(0, 14 + 40 + 100)},
  };
  for (const Bad& c : cases) {
    EXPECT_THROW(DecodeBmp(c.bytes), ImageDecodeError) << c.name;
  }
}

TEST(BmpCodecTest, EveryTruncationFailsCleanly) {
  // One layout with a palette and one without, so that cuts fall in both kinds of file.
  for (int bits : {1, 24}) {
    const std::string bytes = MakeBmp(bits == 1 ? Indexed(1) : [] {
      BmpSpec s = Base(24);
      s.raw = [](int x, int y) { return static_cast<uint32_t>(x * y); };
      return s;
    }());
    for (size_t length = 0; length < bytes.size(); ++length) {
      EXPECT_THROW(DecodeBmp(std::string_view(bytes).substr(0, length)), ImageDecodeError)
          << bits << " bits, prefix of " << length;
    }
  }
}

TEST(BmpCodecTest, DamagedHeadersNeverCrash) {
  const std::string good = MakeBmp(Indexed(4));
  std::mt19937 random(1);
  // Each round replaces one byte from 2 to 61, leaving the magic intact so that decoding gets past
  // it. The fixed seed repeats the same damage on every run.
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = good;
    // Damage the headers and palette, where the sizes and offsets live.
    bytes[2 + random() % 60] = static_cast<char>(random());
    // A picture and an ImageDecodeError are both accepted; any other exception escapes and fails
    // the test.
    try {
      const RgbaImage image = DecodeBmp(bytes);
      EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
    } catch (const ImageDecodeError&) {
    }
  }
}

}  // namespace
}  // namespace lumen
