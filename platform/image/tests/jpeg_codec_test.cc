/*
 * Tests EncodeJpeg and DecodeJpeg with round trips of the Ramp picture and with cut, random or
 * damaged bytes. JPEG loses detail, so colours are compared within a tolerance, while size and
 * alpha must match exactly. GreyJpeg calls libjpeg itself because EncodeJpeg takes only RGBA
 * input. Bad input must end in ImageDecodeError, except that randomly damaged files may still
 * decode.
 */
#include "platform/image/jpeg_codec.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "testing/image_pictures.h"
#include "platform/image/image_decoder.h"
#include "platform/image/image_format.h"

namespace lumen {
namespace {

using test_pictures::Ramp;

TEST(JpegCodecTest, RoundTripKeepsSizeAndColoursClose) {
  const RgbaImage source = Ramp(67, 41);  // not a multiple of the block size
  const std::string bytes = EncodeJpeg(source);
  ASSERT_EQ(SniffImageFormat(bytes), ImageFormat::kJpeg);

  const RgbaImage decoded = DecodeImage(ImageFormat::kJpeg, bytes);
  ASSERT_EQ(decoded.width, 67);
  ASSERT_EQ(decoded.height, 41);
  ASSERT_EQ(decoded.pixels.size(), 67u * 41u * 4u);
  // Holds the largest error over 67 * 41 * 3 = 8241 colour samples, so a bad picture gives one
  // failure instead of thousands.
  int worst = 0;
  for (int y = 0; y < decoded.height; ++y) {
    for (int x = 0; x < decoded.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // The bytes promote to int, so the difference can be negative before abs.
        worst = std::max(worst, std::abs(decoded.Pixel(x, y)[c] - source.Pixel(x, y)[c]));
      }
      ASSERT_EQ(decoded.Pixel(x, y)[3], 255);
    }
  }
  EXPECT_LE(worst, 16) << "quality 90 keeps a smooth ramp close";
  // The corners show the ramp went the right way round.
  EXPECT_LT(decoded.Pixel(0, 0)[0], 30);
  // Red has to grow with x and green with y, so a mirrored or transposed picture fails.
  EXPECT_GT(decoded.Pixel(66, 0)[0], 225);
  EXPECT_GT(decoded.Pixel(0, 40)[1], 225);
}

// A single-channel JPEG written straight through libjpeg: grey level 4 * x.
std::string GreyJpeg(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The default handler ends the process on an error, so the size passed in must be one libjpeg
  // accepts.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(width);
  // Fits a byte up to a width of 64; the width of 60 used below ends at 59 * 4 = 236.
  for (int x = 0; x < width; ++x) row[x] = static_cast<unsigned char>(4 * x);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer and size are final only after jpeg_finish_compress, and destroying the compressor
  // does not free the buffer.
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

TEST(JpegCodecTest, GreyscaleBecomesEqualChannels) {
  const RgbaImage image = DecodeJpeg(GreyJpeg(60, 10));
  ASSERT_EQ(image.width, 60);
  ASSERT_EQ(image.height, 10);
  // First, middle and last columns, where the grey level should be near 0, 120 and 236.
  for (int x : {0, 30, 59}) {
    const uint8_t* p = image.Pixel(x, 5);
    EXPECT_NEAR(p[0], 4 * x, 6) << x;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_EQ(p[3], 255);
  }
}

TEST(JpegCodecTest, QualityChangesTheSize) {
  std::mt19937 random(7);
  RgbaImage noise = Ramp(64, 64);
  // Noise is full of detail that a low quality discards, which makes the two sizes differ clearly.
  // The next loop puts alpha back to 255.
  for (auto& byte : noise.pixels) byte = static_cast<uint8_t>(random());
  for (size_t i = 3; i < noise.pixels.size(); i += 4) noise.pixels[i] = 255;
  EXPECT_LT(EncodeJpeg(noise, 30).size(), EncodeJpeg(noise, 95).size());
}

TEST(JpegCodecTest, EncodeRefusesAnEmptyOrInconsistentImage) {
  EXPECT_THROW(EncodeJpeg(RgbaImage{}), ImageDecodeError);
  RgbaImage wrong = Ramp(4, 4);
  // Leaves 63 bytes where 4 * 4 * 4 = 64 are required.
  wrong.pixels.pop_back();
  EXPECT_THROW(EncodeJpeg(wrong), ImageDecodeError);
}

TEST(JpegCodecTest, EveryTruncationFailsCleanly) {
  const std::string bytes = EncodeJpeg(Ramp(24, 16));
  // The longer prefixes still hold a complete header and fail only because OnMessage turns running
  // out of data into an error. The last one lacks just the final byte of the end marker.
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_THROW(DecodeJpeg(std::string_view(bytes).substr(0, length)), ImageDecodeError)
        << "prefix of " << length << " of " << bytes.size() << " bytes";
  }
}

TEST(JpegCodecTest, GarbageAfterTheMagicFailsCleanly) {
  // The fixed seed gives the same 50 inputs on each run, so requiring all of them to fail does not
  // depend on luck.
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    std::string bytes("\xFF\xD8", 2);
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(random()));
    EXPECT_THROW(DecodeJpeg(bytes), ImageDecodeError) << "round " << round;
  }
}

TEST(JpegCodecTest, ErrorMessageNamesTheFormat) {
  try {
    DecodeJpeg("not a jpeg");
    FAIL() << "no exception";
  } catch (const ImageDecodeError& e) {
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(std::string(e.what()).rfind("JPEG: ", 0), 0u) << e.what();
  }
}

TEST(JpegCodecTest, DamagedBytesNeverCrash) {
  // Flipped bytes may still decode (JPEG tolerates a lot); what matters is
  // that each attempt ends in a picture or an ImageDecodeError.
  const std::string good = EncodeJpeg(Ramp(32, 32));
  std::mt19937 random(5);
  int failures = 0;
  for (int round = 0; round < 200; ++round) {
    std::string bytes = good;
    for (int flips = 0; flips < 4; ++flips) {
      // Starts at byte 2 to spare the magic, so the damage falls on what follows it.
      bytes[2 + random() % (bytes.size() - 2)] = static_cast<char>(random());
    }
    try {
      const RgbaImage image = DecodeJpeg(bytes);
      EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
    } catch (const ImageDecodeError&) {
      ++failures;
    }
  }
  // Some rounds must be refused, or the loop would have tested only successful decoding.
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace lumen
