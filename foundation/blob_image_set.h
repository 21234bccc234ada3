#pragma once

#include <memory>
#include <string>

#include "foundation/blob_exchange.h"
#include "platform/image/rgba_image.h"

namespace lumen {

// Picture kinds; the numbers are the ones stored elsewhere in the system.
enum class TXnImageType { xnitNone = 0, xnitBMP = 1, xnitJPEG = 2, xnitGIF = 3 };

// Collects the parts of a stored picture (from a TXnBlobDataExchange's
// stream reads or from a whole stream) and decodes them into an image sink.
//
// The sink and the exchange are not owned; each must outlive the set or be
// cleared with SetImageSink(nullptr) / SetBlobData(nullptr). Single-threaded.
class TXnBlobImageSet {
 public:
  TXnBlobImageSet() = default;
  TXnBlobImageSet(const TXnBlobImageSet&) = delete;
  TXnBlobImageSet& operator=(const TXnBlobImageSet&) = delete;

  bool AutoType() const { return auto_type_; }
  void SetAutoType(bool value) { auto_type_ = value; }
  // Kept for the stored settings; nothing reads it.
  unsigned BlobSize() const { return blob_size_; }
  void SetBlobSize(unsigned value) { blob_size_ = value; }
  ImageSink* Image() const { return image_; }
  void SetImageSink(ImageSink* sink) { image_ = sink; }
  TXnImageType ImageType() const { return image_type_; }
  void SetImageType(TXnImageType value) { image_type_ = value; }
  TXnBlobDataExchange* BlobData() const { return blob_data_; }
  void SetBlobData(TXnBlobDataExchange* exchange) { blob_data_ = exchange; }

  // Drops the collected bytes.
  void Clear() { collected_.reset(); }
  // Appends a copy of the exchange's OutStream, when there are both.
  void AddToStream();
  // Replaces the collected bytes by a copy of `*stream` (nothing for null).
  void LoadImageStream(const std::string* stream);
  // The collected bytes, or null while nothing was collected.
  const std::string* Collected() const { return collected_.get(); }

  // Decodes the collected bytes into Image as BMP, JPEG or GIF by ImageType
  // (sniffed first with AutoType) and records the picture's size. Nothing
  // happens without Image, BlobData or collected bytes, or for type None.
  // Bytes the decoder cannot read raise ImageDecodeError; Image and the
  // recorded size then stay as they were.
  void SetImage();
  // Replaces the content of `*stream` by the collected bytes (sniffing the
  // type first with AutoType). Nothing for null or without collected bytes.
  void SetImageStream(std::string* stream);
  // Sets and returns ImageType from the first two bytes collected: 0xFF 0xD8
  // JPEG, "GI" GIF, "BM" BMP, anything else (and fewer than two bytes) None.
  TXnImageType GetImageType();

  // Size of the last picture loaded into Image (0 before the first).
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  bool auto_type_ = false;
  unsigned blob_size_ = 65535;
  ImageSink* image_ = nullptr;               // not owned
  TXnImageType image_type_ = TXnImageType::xnitBMP;
  TXnBlobDataExchange* blob_data_ = nullptr;  // not owned
  std::unique_ptr<std::string> collected_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace lumen
