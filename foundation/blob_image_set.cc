/*
 * Gathers picture bytes, part by part or as a whole, in one buffer, then hands them out raw or
 * decodes them into an image sink. Appending adds behind whatever is already held, so an earlier
 * picture has to be cleared or replaced before the parts of a new one arrive. Sniffing overwrites
 * the stored type, and decoding then goes by that type.
 */
#include "foundation/blob_image_set.h"

#include "platform/image/image_decoder.h"
#include "platform/image/image_format.h"

namespace lumen {

// The two enums are converted into each other by plain integer casts below, so their numbers must
// agree; changing one alone stops the build.
static_assert(static_cast<int>(TXnImageType::xnitBMP) == static_cast<int>(ImageFormat::kBmp) &&
              static_cast<int>(TXnImageType::xnitJPEG) == static_cast<int>(ImageFormat::kJpeg) &&
              static_cast<int>(TXnImageType::xnitGIF) == static_cast<int>(ImageFormat::kGif) &&
              static_cast<int>(TXnImageType::xnitNone) == static_cast<int>(ImageFormat::kNone));

void TXnBlobImageSet::AddToStream() {
  if (blob_data_ == nullptr || blob_data_->OutStream() == nullptr) return;
  if (!collected_) collected_ = std::make_unique<std::string>();
  collected_->append(*blob_data_->OutStream());
}

void TXnBlobImageSet::LoadImageStream(const std::string* stream) {
  if (stream == nullptr) return;
  collected_ = std::make_unique<std::string>(*stream);
}

TXnImageType TXnBlobImageSet::GetImageType() {
  const ImageFormat format = collected_ ? SniffImageFormat(*collected_) : ImageFormat::kNone;
  image_type_ = static_cast<TXnImageType>(static_cast<int>(format));
  return image_type_;
}

void TXnBlobImageSet::SetImage() {
  if (image_ == nullptr || blob_data_ == nullptr || !collected_) return;
  if (auto_type_) GetImageType();
  if (image_type_ == TXnImageType::xnitNone) return;
  RgbaImage picture = DecodeImage(static_cast<ImageFormat>(static_cast<int>(image_type_)), *collected_);
  // The size is read before the picture is moved away, and stored only once the sink has taken it.
  const int width = picture.width;
  const int height = picture.height;
  image_->TakeImage(std::move(picture));
  width_ = width;
  height_ = height;
}

void TXnBlobImageSet::SetImageStream(std::string* stream) {
  if (stream == nullptr || !collected_) return;
  if (auto_type_) GetImageType();
  *stream = *collected_;
}

}  // namespace lumen
