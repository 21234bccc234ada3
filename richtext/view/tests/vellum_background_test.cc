/*
 * Checks how a background picture is read from database rows and drawn behind a document. Pictures
 * are stored as hex text split into two rows, which the background joins by owner, label and queue
 * number. One test loads a tile into a real view and samples the pixels of a screenshot; the other
 * two use a background without a view, once with no stored picture and once with staged rows
 * beside the stored ones.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "foundation/testing/blob_exchange_fixture.h"
#include "richtext/model/style_sheet.h"
#include "richtext/view/vellum_view.h"
#include "testing/test_output.h"

namespace lumen {
namespace {

void EnsureApp() {
  // QApplication keeps references to argc and argv for as long as it lives, so they are static.
  // The application is created once and never deleted, since later tests use it too.
  static int argc = 1;
  static char name[] = "vellum_background_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

class VellumBackgroundTest : public blob_testing::BlobTableTest {
 protected:
  // Stores a picture for object `owner` as the editor does: hex-coded parts
  // in queue order, inserted out of order.
  void StorePicture(int owner, const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buffer, format));
    const std::string hex = bytes.toHex().toUpper().toStdString();
    // Dividing by 4 before doubling keeps the cut even, so no byte has its two hex digits split:
    // 10 digits give 4 and 6.
    const size_t half = hex.size() / 4 * 2;
    const std::string parts[] = {hex.substr(0, half), hex.substr(half)};
    // Part 1 goes in before part 0, so a reader that took rows in insertion order instead of queue
    // order would get a broken picture.
    for (int q : {1, 0})
      db_.Exec("insert into blb values (" + std::to_string(100 * owner + q) + ", 'htmobjimg', " +
               std::to_string(owner) + ", '" + parts[q] + "', " + std::to_string(q) + ")");
  }
};

TEST_F(VellumBackgroundTest, StoredPictureTilesTheView) {
  EnsureApp();
  QImage tile(16, 16, QImage::Format_RGB32);
  tile.fill(QColor(0xFF, 0xE0, 0xA0));
  // The diagonal makes the tile's orientation visible; a plain tile would look the same upside
  // down.
  for (int i = 0; i < 16; ++i) tile.setPixelColor(i, i, QColor(0x40, 0x80, 0x40));
  StorePicture(7, tile, "BMP");

  TXNRStyle sheet;
  sheet.ResetTextStyles();
  sheet.ResetParaStyles();
  sheet.TextStyles.Add().Size = 12;
  sheet.ParaStyles.Add();
  TXnVellum view(&sheet);
  view.resize(300, 120);
  view.show();
  TVellumXNData& d = view.XNData();
  auto item = std::make_unique<TXNTextItemInfo>(&d);
  d.AddItem("Text over a tiled background", std::move(item));
  // The index names the owner of the rows to load, so it has to be set before
  // SetBackgroundFromBase.
  d.Background.SetPictIndex(7);
  d.Background.SetStyle(bsTiled);
  d.Background.SetBackgroundFromBase(run_, exchange_);
  ASSERT_EQ(d.Background.Bitmap.Width(), 16);
  view.Format();

  const QImage img = view.grab().toImage();
  img.save(QString::fromStdString(TestOutputDir() + "/vellum_view_background.png"));
  int tinted = 0, diagonal = 0;
  for (int y = 0; y < view.viewport()->height(); ++y)
    for (int x = 0; x < view.viewport()->width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == QColor(0xFF, 0xE0, 0xA0)) ++tinted;
      if (c == QColor(0x40, 0x80, 0x40)) ++diagonal;
    }
  // The limits are loose because the text covers some pixels. A view of about 300 by 120 has some
  // 36000, and the diagonal takes roughly one in 16.
  EXPECT_GT(tinted, 10000);
  EXPECT_GT(diagonal, 100) << "the tile's diagonal repeats";
  // Tiles stand upright from the area's corner: the diagonal runs down to
  // the right from each tile's top-left pixel.
  const QPoint o = view.viewport()->pos();
  // With tiles of 16, the point 32, 64 is pixel 0, 0 of a tile and 33, 65 is pixel 1, 1, both on
  // the diagonal. The last point, 32, 79, is pixel 0, 15, which would be on it only if the tile
  // were upside down.
  EXPECT_EQ(img.pixelColor(o + QPoint(32, 64)), QColor(0x40, 0x80, 0x40));
  EXPECT_EQ(img.pixelColor(o + QPoint(33, 65)), QColor(0x40, 0x80, 0x40));
  EXPECT_EQ(img.pixelColor(o + QPoint(32, 79)), QColor(0xFF, 0xE0, 0xA0));
}

TEST_F(VellumBackgroundTest, MissingPictureKeepsWhatWasThere) {
  TXNBackground b;
  b.Bitmap = CanvasImage(3, 3);
  // No rows exist for owner 99, so the load finds nothing and the 3 by 3 bitmap has to survive.
  b.SetPictIndex(99);
  b.SetBackgroundFromBase(run_, exchange_);
  EXPECT_EQ(b.Bitmap.Width(), 3);
}

// A save of the picture cut off before its new parts replaced the stored
// ones leaves them staged, with the same queue numbers: the background
// shows the stored picture, not parts of both.
TEST_F(VellumBackgroundTest, AStagedPictureIsNotMixedIn) {
  EnsureApp();
  QImage stored(40, 30, QImage::Format_RGB32);
  stored.fill(QColor(0x20, 0x40, 0x60));
  StorePicture(7, stored, "BMP");
  // Has the size and format of the stored picture, so a mix of parts could still decode with the
  // right dimensions; the colour is what gives it away.
  QImage staged(40, 30, QImage::Format_RGB32);
  staged.fill(QColor(0xF0, 0x10, 0x10));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(staged.save(&buffer, "BMP"));
  const std::string hex = bytes.toHex().toUpper().toStdString();
  const size_t half = hex.size() / 4 * 2;
  const std::string parts[] = {hex.substr(0, half), hex.substr(half)};
  // These rows share the owner and queue numbers of the stored ones, leaving the label as the
  // thing that tells them apart.
  for (int q : {0, 1})
    db_.Exec("insert into blb values (" + std::to_string(900 + q) + ", '" +
             TXnBlobDataExchange::StagedLabel("htmobjimg") + "', 7, '" + parts[q] + "', " + std::to_string(q) + ")");

  TXNBackground b;
  b.SetPictIndex(7);
  b.SetBackgroundFromBase(run_, exchange_);
  ASSERT_EQ(b.Bitmap.Width(), 40);
  ASSERT_EQ(b.Bitmap.Height(), 30);
  // Counts wrong pixels and checks once, so a failure gives one total and not up to 1200 messages.
  int other = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) other += b.Bitmap.PixelColor(x, y) != RgbColor(0x20, 0x40, 0x60);
  EXPECT_EQ(other, 0) << "pixels not of the stored picture";
}

}  // namespace
}  // namespace lumen
