#pragma once

#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "platform/canvas/canvas_types.h"

namespace lumen {

// The picture object `id` (rtree id of a stored picture) as a surface
// picture: its "htmobjimg" parts in blb, read through `exchange` (preset 1,
// hex-coded parts) with the select run by `run`, joined in queue order and
// decoded as BMP, JPEG or GIF by their first bytes.
//
// Gives `invalid_picture` for id 0, when the database holds no part of the
// picture and when the bytes cannot be decoded (a damaged picture must not
// take the editor down); a null picture when the bytes are of no known
// picture kind. `exchange` is left with preset 1 and the runner closed.
CanvasImage GetImageFromDB(TXnRun& run, TXnBlobDataExchange& exchange, int id,
                           const CanvasImage& invalid_picture);

// The picture whose hex-coded parts `select` gives in order, read as above.
// False when there is no part; `picture` is then untouched. A picture of no
// known kind gives a null picture; damaged bytes raise ImageDecodeError.
bool ReadPictureParts(TXnRun& run, TXnBlobDataExchange& exchange, const std::string& select,
                      CanvasImage& picture);

}  // namespace lumen
