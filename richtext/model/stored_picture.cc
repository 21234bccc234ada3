#include "richtext/model/stored_picture.h"

#include <string>

#include "foundation/blob_image_set.h"
#include "platform/canvas/canvas_image_sink.h"

namespace lumen {

namespace {
constexpr int kPicturePartsPreset = 1;  // hex-coded parts read as a stream
}  // namespace

CanvasImage GetImageFromDB(TXnRun& run, TXnBlobDataExchange& exchange, int id,
                           const CanvasImage& invalid_picture) {
  if (id == 0) return invalid_picture;
  exchange.SetParamsFromIndex(kPicturePartsPreset);
  run.SetSelectMode("select * from blb where label = 'htmobjimg' and id_fk_rtree = " +
                    std::to_string(id) + " order by queue");
  if (run.GetReCount() == 0) {
    run.Close();
    return invalid_picture;
  }
  CanvasImageSink sink;
  TXnBlobImageSet images;
  images.SetAutoType(true);
  images.SetBlobData(&exchange);
  images.SetImageSink(&sink);
  for (int i = 0; i < run.GetReCount(); ++i) {
    exchange.GetBlobData();
    images.AddToStream();
    run.Next();
  }
  run.Close();
  if (images.GetImageType() == TXnImageType::xnitNone) return CanvasImage();
  try {
    images.SetImage();
  } catch (const ImageDecodeError&) {
    return invalid_picture;
  }
  return sink.Image();
}

}  // namespace lumen
