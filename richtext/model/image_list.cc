/*
 * Draws one picture of the list, plain or mixed with a colour; an index outside the list or a null
 * image draws nothing.
 */
#include "richtext/model/image_list.h"

namespace lumen {

void TXNImageList::Draw(Canvas& Canvas, int X, int Y, int Index) const {
  if (!Valid(Index) || images_[Index].IsNull()) return;
  Canvas.DrawImage(X, Y, images_[Index]);
}

void TXNImageList::DrawBlended(Canvas& Canvas, int X, int Y, int Index, TColor Color) const {
  if (!Valid(Index) || images_[Index].IsNull()) return;
  Canvas.DrawImageBlended(X, Y, images_[Index], Color);
}

}  // namespace lumen
