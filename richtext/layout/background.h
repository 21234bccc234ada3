#pragma once

// The background of a document area: the owner's colour, an optional picture
// and how the picture covers the area. It draws into the caller's buffer
// before the document is painted.

#include <cstdint>

#include "platform/canvas/canvas.h"
#include "richtext/model/xn_data.h"

namespace lumen {

class TXnRun;
class TXnBlobDataExchange;

enum TBackgroundStyle : uint8_t {
  bsNoBitmap = 0, bsStretched, bsTiled, bsTiledAndScrolled, bsCentered, bsRepeatX, bsRepeatY,
  bsNoRepeat,
};

// The stored style and picture id (what the document's stored text keeps)
// with the picture itself.
class TXNBackground : public TXnBackgroundValues {
 public:
  TBackgroundStyle GetStyle() const {
    return Style >= bsNoBitmap && Style <= bsNoRepeat ? static_cast<TBackgroundStyle>(Style) : bsNoBitmap;
  }
  void SetStyle(TBackgroundStyle Value) { Style = Value; }
  int PictIndex() const { return ImageId; }
  void SetPictIndex(int Value) { ImageId = Value; }

  // Fills the buffer, whose origin stands for the top-left corner of ARect
  // (area coordinates), with Color and the picture as the style places it.
  // Width and Height are the visible area's; HOffs and VOffs its scroll.
  void Draw(Canvas& Canvas, const Rect& ARect, int HOffs, int VOffs, int Width, int Height,
            TColor Color) const;
  // A picture that stays put while the text scrolls needs a full repaint on
  // every scroll.
  bool ScrollRequiresFullRedraw() const;
  // Loads the picture of object PictIndex from its stored parts; nothing
  // changes when it has none. Damaged picture bytes raise ImageDecodeError.
  void SetBackgroundFromBase(TXnRun& Run, TXnBlobDataExchange& Exchange);

  CanvasImage Bitmap;
};

}  // namespace lumen
