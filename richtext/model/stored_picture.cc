/*
 * Rebuilds a picture stored in parts over several database rows by joining them in query order and
 * decoding the whole once, with a substitute picture for lookups by id that fail.
 */
#include "richtext/model/stored_picture.h"

#include <string>

#include "foundation/blob_image_set.h"
#include "platform/canvas/canvas_image_sink.h"

namespace lumen {

namespace {
constexpr int kPicturePartsPreset = 1;  // hex-coded parts read as a stream
}  // namespace

// False means the query gave no rows; rows of an unrecognised type give true and an empty picture.
bool ReadPictureParts(TXnRun& run, TXnBlobDataExchange& exchange, const std::string& select,
                      CanvasImage& picture) {
  exchange.SetParamsFromIndex(kPicturePartsPreset);
  run.SetSelectMode(select);
  if (run.GetReCount() == 0) {
    run.Close();
    return false;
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
  // Closing before decoding means a decoding error cannot leave the query open.
  run.Close();
  if (images.GetImageType() == TXnImageType::xnitNone) {
    picture = CanvasImage();
    return true;
  }
  // The sink holds the picture only after this call.
  images.SetImage();
  picture = sink.Image();
  return true;
}

CanvasImage GetImageFromDB(TXnRun& run, TXnBlobDataExchange& exchange, int id,
                           const CanvasImage& invalid_picture) {
  if (id == 0) return invalid_picture;
  CanvasImage picture;
  try {
    // The parts are joined as they arrive, so the query must sort them.
    if (!ReadPictureParts(run, exchange,
                          "select * from blb where label = 'htmobjimg' and id_fk_rtree = " +
                              std::to_string(id) + " order by queue",
                          picture))
      return invalid_picture;
  } catch (const ImageDecodeError&) {
    return invalid_picture;
  }
  return picture;
}

}  // namespace lumen
