/*
 * Decodes stored picture bytes into an image and shows it in a label. SetPicture and SetIcon keep
 * the full-size image and end in Fit, which builds the shown pixmap from it. A resize calls Fit
 * too, and since it starts from the full image each time, repeated resizing does not blur the
 * picture further.
 */
#include "editor/objects/widgets/picture_view.h"

#include <QPixmap>
#include <QResizeEvent>

#include "platform/image/image_decoder.h"
#include "platform/image/image_format.h"

namespace lumen {

QImage DecodePicture(const std::string& bytes) {
  const ImageFormat format = SniffImageFormat(bytes);
  if (format == ImageFormat::kNone) return {};
  try {
    RgbaImage rgba = DecodeImage(format, bytes);
    QImage image(rgba.width, rgba.height, QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height; ++y) {
      // Row by row into QImage's own scan lines, four bytes a pixel.
      std::copy_n(rgba.Pixel(0, y), static_cast<size_t>(rgba.width) * 4, image.scanLine(y));
    }
    return image;
  } catch (const ImageDecodeError&) {
    return {};
  }
}

TXnPictureView::TXnPictureView(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setMinimumSize(120, 120);
  setFrameShape(QFrame::StyledPanel);
}

void TXnPictureView::Clear() {
  image_ = QImage();
  bytes_.clear();
  clear();
}

void TXnPictureView::SetPicture(const std::string& bytes) {
  image_ = DecodePicture(bytes);
  // Bytes that do not decode are dropped, so Bytes and HasPicture agree.
  bytes_ = image_.isNull() ? std::string() : bytes;
  Fit();
}

void TXnPictureView::SetStretch(bool on) {
  stretch_ = on;
  Fit();
}

void TXnPictureView::SetCentered(bool on) { setAlignment(on ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop); }

void TXnPictureView::SetIcon(const std::string& bytes) {
  image_ = QImage::fromData(QByteArray::fromStdString(bytes), "ICO");
  bytes_ = image_.isNull() ? std::string() : bytes;
  Fit();
}

void TXnPictureView::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void TXnPictureView::Fit() {
  if (image_.isNull()) {
    clear();
    return;
  }
  QPixmap pixmap = QPixmap::fromImage(image_);
  const QSize room = contentsRect().size();
  // In a room of 150 by 150, a picture of 300 by 100 becomes 150 by 50, while one of 50 by 50
  // grows only when stretched.
  if (stretch_ || pixmap.width() > room.width() || pixmap.height() > room.height()) {
    pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  setPixmap(pixmap);
}

}  // namespace lumen
