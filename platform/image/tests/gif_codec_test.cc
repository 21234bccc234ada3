/*
 * Tests DecodeGif on files that MakeGif builds from a GifSpec. Plain makes a frame that fills the
 * screen; the pixel tests change its interlacing, position or screen size and compare the result
 * with the palette entry that the index function picks. Cut files must raise ImageDecodeError,
 * while random bytes and random damage may also give a picture whose buffer matches its size.
 */
#include "platform/image/gif_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/image_pictures.h"
#include "platform/image/image_format.h"

namespace lumen {
namespace {

using test_pictures::GifSpec;
using test_pictures::MakeGif;

// GIF colour tables hold a power of two entries; these four all differ, so a wrong index shows.
std::vector<GifColorType> FourColours() {
  return {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {250, 250, 250}};
}

// Every row differs, so rows put in the wrong place show.
int Stripes(int x, int y) { return (x / 3 + y) % 4; }

GifSpec Plain(int width, int height) {
  GifSpec spec;
  spec.screen_width = spec.width = width;
  spec.screen_height = spec.height = height;
  spec.palette = FourColours();
  // For example, pixel (4, 2) gets index (4 / 3 + 2) % 4 = 3.
  spec.index = Stripes;
  return spec;
}

void ExpectColour(const RgbaImage& image, int x, int y, GifColorType c, uint8_t alpha) {
  const uint8_t* p = image.Pixel(x, y);
  EXPECT_EQ(p[0], c.Red) << x << "," << y;
  EXPECT_EQ(p[1], c.Green) << x << "," << y;
  EXPECT_EQ(p[2], c.Blue) << x << "," << y;
  EXPECT_EQ(p[3], alpha) << x << "," << y;
}

TEST(GifCodecTest, DecodesPlainAndInterlacedFramesExactly) {
  for (bool interlace : {false, true}) {
    // With 19 rows the four interlace passes hold 3, 2, 5 and 9 rows, so a decoder that counted on
    // a multiple of 8 would misplace some.
    GifSpec spec = Plain(21, 19);
    spec.interlace = interlace;
    const std::string bytes = MakeGif(spec);
    ASSERT_EQ(SniffImageFormat(bytes), ImageFormat::kGif);
    const RgbaImage image = DecodeGif(bytes);
    ASSERT_EQ(image.width, 21);
    ASSERT_EQ(image.height, 19);
    for (int y = 0; y < 19; ++y) {
      for (int x = 0; x < 21; ++x) ExpectColour(image, x, y, FourColours()[Stripes(x, y)], 255);
    }
    // ExpectColour does not end the test and can report four failures per pixel, so stop after the
    // first bad variant.
    if (HasFailure()) return;
  }
}

TEST(GifCodecTest, FrameSitsOnTheScreenWithTransparency) {
  GifSpec spec = Plain(6, 4);
  spec.screen_width = 10;
  spec.screen_height = 8;
  // The frame covers columns 3 to 8 and rows 2 to 5, so the checks below touch its first and last
  // pixels and the ones just beyond its right and bottom edges.
  spec.left = 3;
  spec.top = 2;
  spec.transparent = 3;
  // Coordinates here count from the frame's corner, so the transparent column lands in screen
  // column 3.
  spec.index = [](int x, int) { return x == 0 ? 3 : 1; };
  const RgbaImage image = DecodeGif(MakeGif(spec));
  ASSERT_EQ(image.width, 10);
  ASSERT_EQ(image.height, 8);
  EXPECT_EQ(image.Pixel(0, 0)[3], 0) << "outside the frame";
  EXPECT_EQ(image.Pixel(3, 2)[3], 0) << "transparent index";
  ExpectColour(image, 4, 2, FourColours()[1], 255);
  ExpectColour(image, 8, 5, FourColours()[1], 255);
  EXPECT_EQ(image.Pixel(9, 5)[3], 0) << "right of the frame";
  EXPECT_EQ(image.Pixel(4, 6)[3], 0) << "below the frame";
}

TEST(GifCodecTest, FrameLargerThanTheScreenIsClipped) {
  GifSpec spec = Plain(8, 8);
  spec.screen_width = 4;
  spec.screen_height = 3;
  const RgbaImage image = DecodeGif(MakeGif(spec));
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 3);
  // This is the last pixel of the screen, with index (3 / 3 + 2) % 4 = 3. It comes out wrong if
  // rows are laid out by the frame's width of 8 instead of the screen's 4.
  ExpectColour(image, 3, 2, FourColours()[Stripes(3, 2)], 255);
}

TEST(GifCodecTest, TruncationsFailCleanly) {
  const std::string bytes = MakeGif(Plain(16, 12));
  // The decoder stops after the first frame, so only the final trailer byte
  // may be missing without harm.
  for (size_t length = 0; length + 1 < bytes.size(); ++length) {
    EXPECT_THROW(DecodeGif(std::string_view(bytes).substr(0, length)), ImageDecodeError)
        << "prefix of " << length << " of " << bytes.size() << " bytes";
  }
}

TEST(GifCodecTest, MalformedInputFailsCleanly) {
  EXPECT_THROW(DecodeGif(""), ImageDecodeError);
  EXPECT_THROW(DecodeGif("GIF89a"), ImageDecodeError);
  EXPECT_THROW(DecodeGif("GIX89a\x01\x00\x01\x00\x00\x00\x00"), ImageDecodeError);
  // A screen with no global table and a frame with no local one.
  const std::string no_table =
      std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13) +
      std::string("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
  // The explicit lengths 13 and 16 keep the zero bytes, which would otherwise end the strings.
  EXPECT_THROW(DecodeGif(no_table), ImageDecodeError);
  std::mt19937 random(3);
  for (int round = 0; round < 50; ++round) {
    // A correct signature lets the random bytes reach the parsing behind it.
    std::string bytes = "GIF89a";
    for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<char>(random()));
    try {
      const RgbaImage image = DecodeGif(bytes);
      EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
    } catch (const ImageDecodeError&) {
    }
  }
}

TEST(GifCodecTest, DamagedBytesNeverCrash) {
  const std::string good = MakeGif(Plain(30, 20));
  std::mt19937 random(9);
  int failures = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    for (int flips = 0; flips < 3; ++flips) {
      // Starts at byte 6 to spare the signature.
      bytes[6 + random() % (bytes.size() - 6)] = static_cast<char>(random());
    }
    try {
      const RgbaImage image = DecodeGif(bytes);
      EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
    } catch (const ImageDecodeError&) {
      ++failures;
    }
  }
  // If no round failed, the damage would not have exercised the error paths at all.
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace lumen
