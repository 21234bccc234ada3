/*
 * Round-trips JPEG, GIF and BMP pictures through a blob table and compares the decoded pixels with
 * a direct decode of the same bytes. A picture is saved as several rows; loading selects them in
 * order, fetches each through the exchange and appends it to the image set, and SetImage then
 * decodes the collected bytes and hands the result to a recording sink. The remaining tests cover
 * how the picture type is chosen, what stays in place when decoding fails, and the cases where
 * there is nothing to decode or nowhere to deliver it.
 */
#include "foundation/blob_image_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/testing/blob_exchange_fixture.h"
#include "platform/image/image_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "testing/image_pictures.h"

namespace lumen {
namespace {

using blob_testing::BlobTableTest;
using blob_testing::RandomBytes;
using test_pictures::BmpSpec;
using test_pictures::GifSpec;

constexpr int kPicturePreset = 1;

// Keeps each delivered image, so a test can check how many times a picture arrived as well as its
// contents. An empty list means that no SetImage call got as far as delivering.
class RecordingSink : public ImageSink {
 public:
  void TakeImage(RgbaImage image) override { images.push_back(std::move(image)); }
  std::vector<RgbaImage> images;
};

// Pictures big enough to need more than one hex part.
std::string NoisyJpeg() {
  RgbaImage image = test_pictures::Ramp(256, 192);
  const std::string noise = RandomBytes(image.pixels.size(), 8);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Every fourth byte (3, 7, 11 and so on) is the alpha of an RGBA pixel and keeps its ramp
    // value; the colour bytes become noise, which compresses badly and keeps the JPEG large.
    if (i % 4 != 3) image.pixels[i] = static_cast<uint8_t>(noise[i]);
  }
  return EncodeJpeg(image);
}

std::string NoisyGif() {
  GifSpec spec;
  spec.screen_width = spec.width = 300;
  spec.screen_height = spec.height = 200;
  // All 256 palette entries are filled, so any noise byte is a valid index. The third component
  // wraps at 256: entry 37 gives 259, stored as 3.
  for (int i = 0; i < 256; ++i) {
    spec.palette.push_back({static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                            static_cast<GifByteType>(i * 7)});
  }
  const std::string noise = RandomBytes(300 * 200, 9);
  // Row-major lookup: the last pixel (299, 199) reads byte 199 * 300 + 299 = 59999, the end of the
  // 60000 noise bytes. The cast keeps bytes above 127 from turning into negative indexes.
  spec.index = [noise](int x, int y) { return static_cast<unsigned char>(noise[y * 300 + x]); };
  return test_pictures::MakeGif(spec);
}

std::string WideBmp() {
  BmpSpec spec;
  spec.bits = 24;
  // 201 pixels of 3 bytes make 603 bytes, which a BMP row pads to 604, so a reader that ignored
  // row padding would skew the picture.
  spec.width = 201;
  spec.height = 100;
  spec.raw = [](int x, int y) { return static_cast<uint32_t>(x * 40503u ^ y * 9176u); };
  return test_pictures::MakeBmp(spec);
}

class BlobImageSetTest : public BlobTableTest {
 protected:
  BlobImageSetTest() {
    images_.SetAutoType(true);
    images_.SetBlobData(&exchange_);
    images_.SetImageSink(&sink_);
  }

  // The way the editor loads a stored picture into an image control.
  void LoadPicture(int owner) {
    exchange_.SetParamsFromIndex(kPicturePreset);
    // Drops the bytes of an earlier load; otherwise the new parts would be appended behind them.
    // The last decoded size survives this, as the damaged picture test relies on.
    images_.Clear();
    // The parts are joined in the order the rows arrive, so the sort on queue is what puts the
    // picture back together correctly.
    run_.SetSelectMode("select * from blb where label = 'htmobjimg' and id_fk_rtree = " +
                       std::to_string(owner) + " order by queue");
    for (int i = 0; i < run_.GetReCount(); ++i) {
      // GetBlobData reads the row the runner stands on and AddToStream appends what was read, so
      // both must come before Next.
      exchange_.GetBlobData();
      images_.AddToStream();
      run_.Next();
    }
    images_.SetImage();
  }

  // Uses the same preset as LoadPicture, since the parts must be read in the form they were
  // written. The result is the number of parts saved.
  int Store(int owner, const std::string& bytes) {
    exchange_.SetParamsFromIndex(kPicturePreset);
    return exchange_.SaveBlobToBase("htmobjimg", owner, true, &bytes);
  }

  // Declared before images_, which holds a pointer to it: members are destroyed in reverse order,
  // so the sink outlives its user.
  RecordingSink sink_;
  TXnBlobImageSet images_;
};

TEST_F(BlobImageSetTest, StoredPicturesLoadFromTheirParts) {
  struct Case {
    const char* name;
    std::string bytes;
    TXnImageType type;
    int width;
    int height;
  };
  const Case cases[] = {
      {"jpeg", NoisyJpeg(), TXnImageType::xnitJPEG, 256, 192},
      {"gif", NoisyGif(), TXnImageType::xnitGIF, 300, 200},
      {"bmp", WideBmp(), TXnImageType::xnitBMP, 201, 100},
  };
  int owner = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each picture gets its own owner (41, 42, 43), so the query in LoadPicture finds only the
    // parts of the current case.
    ++owner;
    EXPECT_GE(Store(owner, c.bytes), 2) << "the picture should span several parts";
    // Resets the type so that the value checked below has to come from this picture's bytes and
    // not from the previous case.
    images_.SetImageType(TXnImageType::xnitNone);
    sink_.images.clear();
    LoadPicture(owner);
    EXPECT_EQ(images_.ImageType(), c.type);
    ASSERT_NE(images_.Collected(), nullptr);
    EXPECT_TRUE(*images_.Collected() == c.bytes) << "collected bytes differ from the saved ones";
    ASSERT_EQ(sink_.images.size(), 1u);
    EXPECT_EQ(sink_.images[0].width, c.width);
    EXPECT_EQ(sink_.images[0].height, c.height);
    EXPECT_EQ(images_.Width(), c.width);
    EXPECT_EQ(images_.Height(), c.height);
    // The cast relies on both enums numbering the formats alike. JPEG is lossy, so the reference
    // is a direct decode of the same bytes, not the pixels that were encoded.
    const RgbaImage direct =
        DecodeImage(static_cast<ImageFormat>(static_cast<int>(c.type)), c.bytes);
    EXPECT_TRUE(sink_.images[0].pixels == direct.pixels);
  }
}

TEST_F(BlobImageSetTest, TypeIsTakenFromImageTypeWithoutAutoType) {
  const std::string jpeg = EncodeJpeg(test_pictures::Ramp(8, 6));
  images_.SetAutoType(false);
  EXPECT_EQ(images_.ImageType(), TXnImageType::xnitBMP) << "the default";
  images_.LoadImageStream(&jpeg);
  EXPECT_THROW(images_.SetImage(), ImageDecodeError) << "JPEG bytes read as a bitmap";
  EXPECT_TRUE(sink_.images.empty());

  // The collected bytes outlive the failed decode: the stream is loaded once and tried as three
  // types. With no type set, SetImage returns without throwing or delivering.
  images_.SetImageType(TXnImageType::xnitNone);
  images_.SetImage();
  EXPECT_TRUE(sink_.images.empty());

  images_.SetImageType(TXnImageType::xnitJPEG);
  images_.SetImage();
  ASSERT_EQ(sink_.images.size(), 1u);
  EXPECT_EQ(images_.Width(), 8);
  EXPECT_EQ(images_.Height(), 6);
}

TEST_F(BlobImageSetTest, DamagedStoredPictureRaisesAndKeepsTheLastPicture) {
  const std::string good = EncodeJpeg(test_pictures::Ramp(12, 10));
  images_.LoadImageStream(&good);
  images_.SetImage();
  ASSERT_EQ(sink_.images.size(), 1u);

  const std::string jpeg = NoisyJpeg();
  // All three damaged values keep their leading signature, so the type is still recognised and the
  // error comes from decoding. The bitmap has 42 bytes in all, less than the 54 of a file header
  // plus the common 40-byte info header.
  Store(50, jpeg.substr(0, jpeg.size() / 2));
  Store(51, std::string("GIF89a") + RandomBytes(3000, 4));
  Store(52, "BM" + RandomBytes(40, 6));
  for (int owner : {50, 51, 52}) {
    EXPECT_THROW(LoadPicture(owner), ImageDecodeError) << owner;
  }
  // The sink still holds just the good picture, and the size is still 12 by 10, so a failed load
  // changes neither.
  EXPECT_EQ(sink_.images.size(), 1u);
  EXPECT_EQ(images_.Width(), 12);
  EXPECT_EQ(images_.Height(), 10);
}

TEST_F(BlobImageSetTest, NothingHappensWithoutCollectedBytes) {
  images_.SetImage();
  EXPECT_TRUE(sink_.images.empty());
  std::string stream = "keep";
  // With nothing collected the target string is left alone, not emptied.
  images_.SetImageStream(&stream);
  EXPECT_EQ(stream, "keep");

  // No stream read yet: nothing to add.
  images_.AddToStream();
  EXPECT_EQ(images_.Collected(), nullptr);
  images_.LoadImageStream(nullptr);
  EXPECT_EQ(images_.Collected(), nullptr);

  const std::string gif = NoisyGif();
  images_.LoadImageStream(&gif);
  images_.Clear();
  images_.SetImage();
  EXPECT_TRUE(sink_.images.empty());

  // Without a target or an exchange the bytes stay undecoded.
  images_.LoadImageStream(&gif);
  images_.SetBlobData(nullptr);
  images_.SetImage();
  // The exchange is put back before the sink is taken away, so each SetImage call lacks exactly
  // one of the two.
  images_.SetBlobData(&exchange_);
  images_.SetImageSink(nullptr);
  images_.SetImage();
  EXPECT_TRUE(sink_.images.empty());
}

TEST_F(BlobImageSetTest, ImageStreamAndSniffing) {
  struct Case {
    std::string bytes;
    TXnImageType want;
  };
  const Case cases[] = {
      {std::string("\xFF\xD8rest", 6), TXnImageType::xnitJPEG},
      {"GIF87a", TXnImageType::xnitGIF},
      {"BM....", TXnImageType::xnitBMP},
      {"PK\x03\x04", TXnImageType::xnitNone},
      {"B", TXnImageType::xnitNone},
      {"", TXnImageType::xnitNone},
  };
  for (const Case& c : cases) {
    // Starts from a definite type, so a result of xnitNone shows that unknown bytes reset it.
    images_.SetImageType(TXnImageType::xnitGIF);
    images_.LoadImageStream(&c.bytes);
    std::string stream = "previous content";
    images_.SetImageStream(&stream);
    // The old content is replaced, not appended to. A loaded stream that is empty also replaces
    // it, unlike the case where no stream was loaded at all.
    EXPECT_EQ(stream, c.bytes);
    EXPECT_EQ(images_.ImageType(), c.want) << c.bytes;
    EXPECT_EQ(images_.GetImageType(), c.want) << c.bytes;
  }
  images_.Clear();
  EXPECT_EQ(images_.GetImageType(), TXnImageType::xnitNone);
}

TEST_F(BlobImageSetTest, PartsAreAppendedInOrder) {
  exchange_.SetParamsFromIndex(0);  // raw bytes, so parts read as stored
  const std::string first = "first part|";
  const std::string second = "second part";
  // The rows are written directly, bypassing the save, so the expected text depends only on
  // reading and appending.
  db_.Exec("insert into blb values (1, 'menuitem', 3, 'first part|', 1), (2, 'menuitem', 3, 'second part', 2)");
  run_.SetSelectMode("select * from blb where id_fk_rtree = 3 order by queue");
  for (int i = 0; i < run_.GetReCount(); ++i) {
    exchange_.GetBlobData();
    images_.AddToStream();
    run_.Next();
  }
  ASSERT_NE(images_.Collected(), nullptr);
  EXPECT_EQ(*images_.Collected(), first + second);
}

}  // namespace
}  // namespace lumen
