/*
 * Paints the background of a document area into a buffer and loads its picture from stored parts.
 * Draw lays down the colour first and then the picture as the style asks. Positions are worked out
 * in area coordinates and shifted by the corner of R, which falls on the buffer's origin.
 */
#include "richtext/layout/background.h"

#include <string>

#include "richtext/model/stored_picture.h"

namespace lumen {

void TXNBackground::Draw(Canvas& c, const Rect& R, int HOffs, int VOffs, int Width, int Height,
                         TColor Color) const {
  c.SetBrush(Brush{Color, BrushStyle::kSolid});
  c.FillRect(Rect{0, 0, R.Width(), R.Height()});
  if (Bitmap.IsNull()) return;
  const int w = Bitmap.Width(), h = Bitmap.Height();
  // The tiling below divides by both sizes.
  if (w <= 0 || h <= 0) return;
  switch (GetStyle()) {
    case bsNoBitmap:
      break;
    case bsStretched:
      c.StretchDraw(Rect::FromSize(-R.left, -R.top, Width, Height), Bitmap);
      break;
    case bsTiled:
      // Only tiles that touch R are drawn: with h = 50 and R from 120 to 260, rows 2 to 5, the
      // first of them at -20.
      for (int a = R.top / h; a <= R.bottom / h; ++a)
        for (int i = R.left / w; i <= R.right / w; ++i) c.DrawImage(i * w - R.left, a * h - R.top, Bitmap);
      break;
    case bsTiledAndScrolled:
      // Adding the scroll moves the tiles with the text, which is why this style needs no full
      // redraw.
      for (int a = (VOffs + R.top) / h; a <= (VOffs + R.bottom) / h; ++a)
        for (int i = (HOffs + R.left) / w; i <= (HOffs + R.right) / w; ++i)
          c.DrawImage(i * w - HOffs - R.left, a * h - VOffs - R.top, Bitmap);
      break;
    case bsCentered:
      c.DrawImage((Width - w) / 2 - R.left, (Height - h) / 2 - R.top, Bitmap);
      break;
    case bsRepeatX:
      for (int i = R.left / w; i <= R.right / w; ++i) c.DrawImage(i * w - R.left, -R.top, Bitmap);
      break;
    case bsRepeatY:
      for (int a = R.top / h; a <= R.bottom / h; ++a) c.DrawImage(-R.left, a * h - R.top, Bitmap);
      break;
    case bsNoRepeat:
      c.DrawImage(-R.left, -R.top, Bitmap);
      break;
  }
}

bool TXNBackground::ScrollRequiresFullRedraw() const {
  return !Bitmap.IsNull() && GetStyle() != bsNoBitmap && GetStyle() != bsTiledAndScrolled;
}

void TXNBackground::SetBackgroundFromBase(TXnRun& Run, TXnBlobDataExchange& Exchange) {
  CanvasImage picture;
  if (!ReadPictureParts(Run, Exchange,
                        "select blb from blb where id_fk_rtree = " + std::to_string(ImageId) + " and " +
                            TXnBlobDataExchange::kStoredPartsOnly + " order by queue",
                        picture))
    return;
  if (!picture.IsNull()) Bitmap = picture;
}

}  // namespace lumen
