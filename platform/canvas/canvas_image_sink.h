#pragma once

#include "platform/canvas/canvas_types.h"
#include "platform/image/rgba_image.h"

namespace lumen {

// Receives a decoded picture (TXnBlobImageSet, the decoders) as a surface
// picture.
class CanvasImageSink : public ImageSink {
 public:
  void TakeImage(RgbaImage image) override { image_ = CanvasImage(std::move(image)); }
  const CanvasImage& Image() const { return image_; }
  void Clear() { image_ = CanvasImage(); }

 private:
  CanvasImage image_;
};

}  // namespace lumen
