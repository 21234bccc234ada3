/*
 * Turns integer colour, picture and style settings into changes on a rich-text view; a negative
 * colour becomes clNone and a style out of range bsNoBitmap.
 */
#include "editor/ui/vellum_background.h"

#include "platform/image/rgba_image.h"
#include "richtext/layout/background.h"
#include "richtext/view/vellum_view.h"

namespace lumen {

void TXnVellumBackgroundView::RemovePicture() { view_.SetBackBitmap(CanvasImage()); }

void TXnVellumBackgroundView::SetColor(int color) {
  view_.XNData().Color = color < 0 ? clNone : static_cast<TColor>(color);
  view_.Invalidate();
}

void TXnVellumBackgroundView::SetPictureFromBase(int id) {
  // An id of zero or less keeps the picture now shown; RemovePicture is what clears it.
  if (id <= 0) return;
  // A scratch record reads the picture, so the view keeps the background
  // object its document names.
  TXNBackground picture;
  picture.SetPictIndex(id);
  try {
    picture.SetBackgroundFromBase(run_, blob_);
  } catch (const ImageDecodeError&) {
    // The empty image still goes to the view, so a failed decode also clears the earlier picture.
    picture.Bitmap = CanvasImage();
  }
  view_.SetBackBitmap(picture.Bitmap);
}

void TXnVellumBackgroundView::SetStyle(int style) {
  view_.SetBackgroundStyle(style >= bsNoBitmap && style <= bsNoRepeat ? static_cast<TBackgroundStyle>(style)
                                                                      : bsNoBitmap);
  view_.Invalidate();
}

}  // namespace lumen
