/*
 * Tests SniffImageFormat on a table of short inputs and DecodeImage on bytes that do not fit the
 * kind asked for. DecodeImage trusts its caller's choice, so the mismatched bytes reach the wrong
 * decoder, which must raise ImageDecodeError.
 */
#include "platform/image/image_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/image/image_decoder.h"

namespace lumen {
namespace {

TEST(SniffImageFormatTest, ReadsTheFirstTwoBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    ImageFormat want;
  };
  // Covers both sides of the length check: two bytes are enough for a match, while one or none
  // gives kNone.
  const Case cases[] = {
      {"jpeg", std::string("\xFF\xD8\xFF\xE0", 4), ImageFormat::kJpeg},
      {"jpeg magic only", std::string("\xFF\xD8", 2), ImageFormat::kJpeg},
      {"gif", "GIF89a", ImageFormat::kGif},
      {"gif two letters", "GI", ImageFormat::kGif},
      {"bmp", "BM\x36\x00", ImageFormat::kBmp},
      {"png", "\x89PNG", ImageFormat::kNone},
      {"lower case bm", "bm", ImageFormat::kNone},
      {"swapped jpeg", std::string("\xD8\xFF", 2), ImageFormat::kNone},
      {"one byte", "B", ImageFormat::kNone},
      {"empty", "", ImageFormat::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SniffImageFormat(c.bytes), c.want) << c.name;
  }
}

TEST(DecodeImageTest, RefusesUnknownTypeAndMismatchedBytes) {
  // These bytes would sniff as BMP, yet the kind passed in decides.
  EXPECT_THROW(DecodeImage(ImageFormat::kNone, "BM"), ImageDecodeError);
  // GIF bytes handed to the JPEG decoder and the other way round.
  EXPECT_THROW(DecodeImage(ImageFormat::kJpeg, "GIF89a\x01\x00\x01\x00"), ImageDecodeError);
  EXPECT_THROW(DecodeImage(ImageFormat::kGif, std::string("\xFF\xD8\xFF\xE0", 4)), ImageDecodeError);
  EXPECT_THROW(DecodeImage(ImageFormat::kBmp, "GIF89a"), ImageDecodeError);
}

}  // namespace
}  // namespace lumen
