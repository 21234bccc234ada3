/*
 * Stores encoded pictures as blobs and reads them back as canvas images. Store writes bytes under
 * the picture label for an owner number, and Load fetches that number with a fixed placeholder to
 * fall back on. Valid JPEG, GIF and BMP data must return with its size, while absent or damaged
 * data must return the placeholder.
 */
#include "richtext/model/stored_picture.h"

#include <gtest/gtest.h>

#include "foundation/testing/blob_exchange_fixture.h"
#include "platform/image/jpeg_codec.h"
#include "richtext/model/ctrl_image_resources.h"
#include "testing/image_pictures.h"

namespace lumen {
namespace {

constexpr int kPicturePreset = 1;

class StoredPictureTest : public blob_testing::BlobTableTest {
 protected:
  void Store(int owner, const std::string& bytes) {
    exchange_.SetParamsFromIndex(kPicturePreset);
    exchange_.SaveBlobToBase("htmobjimg", owner, true, &bytes);
  }
  CanvasImage Load(int id) {
    return GetImageFromDB(run_, exchange_, id, CtrlImageResource("XN_BAD_PICTURE"));
  }
  static bool IsInvalid(const CanvasImage& image) {
    // Compares the pixel storage, not the colours, so a stored picture that merely looks like the
    // placeholder would not count as invalid.
    return image.SharesPixelsWith(CtrlImageResource("XN_BAD_PICTURE"));
  }
};

// Noise keeps the picture big enough to need several hex parts.
std::string NoisyJpeg(int width, int height) {
  RgbaImage image = test_pictures::Ramp(width, height);
  const std::string noise = blob_testing::RandomBytes(image.pixels.size(), 5);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Every fourth byte is alpha in RGBA order and stays as it was.
    if (i % 4 != 3) image.pixels[i] = static_cast<uint8_t>(noise[i]);
  }
  return EncodeJpeg(image);
}

std::string Gif(int width, int height) {
  test_pictures::GifSpec spec;
  spec.screen_width = spec.width = width;
  spec.screen_height = spec.height = height;
  spec.palette = {{0, 0, 0}, {255, 0, 0}};
  // The indexes form a checkerboard: pixel 0,0 gets palette entry 0, black, and pixel 1,0 gets
  // entry 1, red.
  spec.index = [](int x, int y) { return static_cast<unsigned char>((x + y) % 2); };
  return test_pictures::MakeGif(spec);
}

std::string Bmp(int width, int height) {
  test_pictures::BmpSpec spec;
  spec.bits = 24;
  spec.width = width;
  spec.height = height;
  spec.raw = [](int x, int y) { return static_cast<uint32_t>(x * 7 + y * 13); };
  return test_pictures::MakeBmp(spec);
}

TEST_F(StoredPictureTest, StoredPicturesComeBackAsSurfacePictures) {
  struct Case {
    const char* name;
    std::string bytes;
    int width;
    int height;
  } cases[] = {
      {"jpeg", NoisyJpeg(256, 192), 256, 192},
      {"gif", Gif(257, 33), 257, 33},
      {"bmp", Bmp(31, 17), 31, 17},
  };
  int owner = 500;
  for (const Case& c : cases) {
    Store(++owner, c.bytes);
    CanvasImage image = Load(owner);
    EXPECT_EQ(image.Width(), c.width) << c.name;
    EXPECT_EQ(image.Height(), c.height) << c.name;
    EXPECT_FALSE(IsInvalid(image)) << c.name;
  }
  // Owner numbers follow the order of the cases: 501 is the JPEG, 502 the GIF.
  EXPECT_GE(Parts(501).size(), 2u) << "the JPEG should span several parts";
  CanvasImage gif = Load(502);
  EXPECT_EQ(gif.PixelColor(1, 0), clRed);
  EXPECT_EQ(gif.PixelColor(0, 0), clBlack);
}

TEST_F(StoredPictureTest, MissingOrBrokenPicturesGiveTheInvalidPicture) {
  EXPECT_TRUE(IsInvalid(Load(0)));
  EXPECT_TRUE(IsInvalid(Load(777))) << "no parts";
  std::string jpeg = EncodeJpeg(test_pictures::Ramp(64, 64));
  Store(601, jpeg.substr(0, 40));
  EXPECT_TRUE(IsInvalid(Load(601))) << "cut short";
  std::string gif = Gif(20, 20);
  gif[6] = gif[7] = '\xFF';  // a screen of 65535 pixels wide over the data
  gif.resize(gif.size() / 2);
  Store(602, gif);
  EXPECT_TRUE(IsInvalid(Load(602)));
  // Twelve bytes that begin with the BMP signature are fewer than the 14 of its file header.
  Store(603, "BM" + std::string(10, '\0'));
  EXPECT_TRUE(IsInvalid(Load(603)));
  Store(604, "plain text, no picture");
  EXPECT_TRUE(Load(604).IsNull()) << "an unknown kind is no picture";
}

TEST_F(StoredPictureTest, OtherLabelsAreNotPictures) {
  exchange_.SetParamsFromIndex(kPicturePreset);
  std::string bytes = Bmp(4, 4);
  // The bytes are a valid BMP, so only the label htmlpage can be what keeps owner 700 from
  // loading.
  exchange_.SaveBlobToBase("htmlpage", 700, true, &bytes);
  EXPECT_TRUE(IsInvalid(Load(700)));
}

}  // namespace
}  // namespace lumen
