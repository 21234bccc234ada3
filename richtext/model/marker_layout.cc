// A list marker measures and paints itself: layout asks it for its size in
// the line it starts, painting and printing draw its picture, image or text.

#include <algorithm>
#include <memory>

#include "richtext/model/marker_item.h"
#include "richtext/model/xn_data.h"

namespace lumen {

namespace {

bool IsImageListType(TXNListType t) { return t == xnlstImageList || t == xnlstImageListCounter; }

// A null Sad means screen units: the length is returned unchanged. With 96 ppi on screen and 192
// on the device, 10 becomes 20.
int ScaleX(int v, const TXNScreenAndDevice* Sad) { return Sad ? MulDiv(v, Sad->ppixDevice, Sad->ppixScreen) : v; }
int ScaleY(int v, const TXNScreenAndDevice* Sad) { return Sad ? MulDiv(v, Sad->ppiyDevice, Sad->ppiyScreen) : v; }

// The image of an image-list marker: the level's index, moved on by the
// counter for the counting type.
int ImageIndexOf(const TXNListLevel& Level, int Counter) {
  // Counters start from 1 in the usual case, hence the - 1: with ImageIndex 4, counter 1 draws
  // image 4 and counter 3 draws image 6.
  return Level.ListType == xnlstImageListCounter ? Level.ImageIndex + Counter - 1 : Level.ImageIndex;
}

// The level's picture or image-list size; nothing for text markers.
Size ImageSizeOf(const TXNListLevel* Level) {
  if (!Level) return {};
  if (Level->ListType == xnlstPicture) return {Level->Picture().Width(), Level->Picture().Height()};
  if (IsImageListType(Level->ListType) && Level->ImageList)
    return {Level->ImageList->Width(), Level->ImageList->Height()};
  return {};
}

}  // namespace

// Works in three steps: the natural size w by h of the content, its split into LeftW and RightW
// around the marker indent, then the shifts for the paragraph's direction. It stores nothing in
// the marker; OnDocWidthChange does that.
void TXNMarkerItemInfo::CalcSize(Canvas* canvas, TCustomXNData* XNData, int& SpaceBefore, int& HShift,
                                 bool ForMinWidth, const TXNScreenAndDevice* Sad, int& Overhang, int& Desc,
                                 int& Height, int& Width) const {
  const TXNListLevel* level = GetLevelInfo(XNData ? XNData->GetXNStyle() : nullptr);
  if (!level) {
    Width = 0;
    // GetMinWidth passes one variable for several outputs, so only Width carries a meaning in this
    // mode.
    if (ForMinWidth) return;
    SpaceBefore = HShift = Overhang = Desc = Height = 0;
    return;
  }
  int w = 0, h = 0;
  // Stays 0 for pictures and images, which have no font and so no part below the baseline.
  Desc = 0;
  switch (level->ListType) {
    case xnlstPicture:
      if (level->HasPicture()) {
        w = ScaleX(level->Picture().Width(), Sad);
        h = ScaleY(level->Picture().Height(), Sad);
      }
      break;
    case xnlstImageList:
    case xnlstImageListCounter:
      if (level->ImageList) {
        w = ScaleX(level->ImageList->Width(), Sad);
        h = ScaleY(level->ImageList->Height(), Sad);
      }
      break;
    default:
      // Without a canvas a text marker counts as 0 by 0, and its width then comes from the room
      // alone. Font and character extra must match those in Paint, or the measured extent differs
      // from the drawn text.
      if (canvas) {
        canvas->Save();
        canvas->SetFont(level->MarkerFont());
        canvas->SetCharacterExtra(0);
        // A Unicode bullet is measured from the level, because CalcDisplayString leaves
        // FDisplayString empty for it.
        const Size extent = level->ListType == xnlstUnicodeBullet
                                ? canvas->TextExtent(std::u16string_view(level->FormatStringW))
                                : canvas->TextExtent(std::string_view(FDisplayString));
        w = extent.cx;
        h = extent.cy;
        Desc = canvas->Metrics().descent;
        canvas->Restore();
      }
      break;
  }
  int LeftW = 0, RightW = 0;
  switch (level->MarkerAlignment) {
    case xnmaLeft:
      RightW = w;
      break;
    case xnmaRight:
      LeftW = w;
      break;
    case xnmaCenter:
      RightW = w / 2;
      // Taken as the remainder so that an odd width loses nothing: w = 15 gives RightW 7 and LeftW
      // 8.
      LeftW = w - RightW;
      break;
  }
  // May be zero or negative when the marker indent lies at or past the text indent; the std::max
  // calls below then keep the marker's own width.
  const int room = ScaleX(level->FirstIndent + level->LeftIndent - level->MarkerIndent, Sad);
  if (ForMinWidth) {
    Width = std::max(RightW, room);
    return;
  }
  // Widens the line so that the text starts at the text indent: the centred w = 15 with room 24
  // gives RightW 24 and a Width of 32.
  RightW = std::max(RightW, room);
  const bool rtl = XNData && XNData->GetParaBiDiMode(FFieldStyle) == xnbdRightToLeft;
  if (rtl) {
    HShift = LeftW;
    // Puts the spare width before the drawing, so it ends at the line's right edge: 8 + 24 - 15 =
    // 17 in the example above. Left to right, the spare width follows the drawing instead.
    SpaceBefore = LeftW + RightW - w;
  } else {
    HShift = -LeftW;
    SpaceBefore = 0;
  }
  Width = LeftW + RightW;
  Overhang = HShift;
  Height = h;
}

void TXNMarkerItemInfo::OnDocWidthChange(int, TXNDrawLineInfo& DrawLine, bool, Canvas& canvas,
                                         TCustomXNData* XNData, const TXNScreenAndDevice* Sad, int& HShift,
                                         bool NoCaching) {
  int overhang = 0, desc = 0, height = 0, width = 0, space_before = 0;
  CalcSize(&canvas, XNData, space_before, HShift, false, Sad, overhang, desc, height, width);
  DrawLine.SpaceBefore = space_before;
  DrawLine.Width = width;
  DrawLine.Height = height;
  // The draw line is filled either way; a NoCaching pass must leave the fields below alone, since
  // GetWidth, GetHeight, GetDescent and GetLeftOverhang answer from them.
  if (NoCaching) return;
  FWidth = width;
  FHeight = height;
  FDescent = desc;
  FOverhang = overhang;
}

int TXNMarkerItemInfo::GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* canvas, TCustomXNData* XNData) const {
  // Text needs a canvas to be measured, so the style's own one stands in when the caller has none.
  if (!canvas && XNData && XNData->GetXNStyle()) canvas = XNData->GetXNStyle()->XnCanvas;
  int unused = 0, width = 0;
  CalcSize(canvas, XNData, unused, unused, true, Sad, unused, unused, unused, width);
  return width;
}

// Unlike CalcSize, this and GetImageHeight answer the size unscaled.
int TXNMarkerItemInfo::GetImageWidth(const TXNRStyle* Style) const { return ImageSizeOf(GetLevelInfo(Style)).cx; }

int TXNMarkerItemInfo::GetImageHeight(const TXNRStyle* Style) const { return ImageSizeOf(GetLevelInfo(Style)).cy; }

bool TXNMarkerItemInfo::GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const {
  if (Prop == xnbpActualPrintSize) return true;
  if (Prop == xnbpPrintToBMP) {
    const TXNListLevel* level = GetLevelInfo(Style);
    return level && (IsImageListType(level->ListType) || level->ListType == xnlstPicture);
  }
  return TXNRectItemInfo::GetBoolValueEx(Prop, Style);
}

void TXNMarkerItemInfo::Paint(int X, int Y, Canvas& canvas, TXNItemDrawStates, const TXNRStyle& Style,
                              const TXNDrawLineInfo* DrawLine) const {
  const TXNListLevel* level = GetLevelInfo(&Style);
  if (!level) return;
  // Only the offset inside the draw line is added here; HShift is not, so X must already include
  // it.
  if (DrawLine) X += DrawLine->SpaceBefore;
  switch (level->ListType) {
    case xnlstPicture:
      if (level->HasPicture()) canvas.DrawImage(X, Y, level->Picture());
      return;
    case xnlstImageList:
    case xnlstImageListCounter:
      // Uses the counter left by the last RecalcCounters, so the list must be recounted before
      // painting.
      if (level->ImageList) level->ImageList->Draw(canvas, X, Y, ImageIndexOf(*level, FCounter));
      return;
    default:
      break;
  }
  canvas.Save();
  canvas.SetFont(level->MarkerFont());
  canvas.SetCharacterExtra(0);
  // A clear brush keeps the text from filling its background; the colour is carried over
  // unchanged.
  canvas.SetBrush(Brush{canvas.GetBrush().color, BrushStyle::kClear});
  if (level->ListType == xnlstUnicodeBullet)
    canvas.TextOut(X, Y, std::u16string_view(level->FormatStringW));
  else
    canvas.TextOut(X, Y, std::string_view(FDisplayString));
  canvas.Restore();
}

void TXNMarkerItemInfo::Print(Canvas& canvas, int X, int Y, int, bool, bool, const TXNScreenAndDevice&,
                              const TXNRStyle& Style, const TXNDrawLineInfo* DrawLine, int) const {
  Paint(X, Y, canvas, {}, Style, DrawLine);
}

bool TXNMarkerItemInfo::PrintToBitmap(CanvasImage& Bitmap, Canvas& Surface, bool, const TXNRStyle& Style,
                                      const TXNDrawLineInfo*, int) const {
  std::unique_ptr<Canvas> c = Surface.NewImageCanvas(Bitmap.Width(), Bitmap.Height());
  // The existing bitmap goes down first, so that it remains visible around and behind the marker.
  if (!Bitmap.IsNull()) c->DrawImage(0, 0, Bitmap);
  // No draw line is passed, so SpaceBefore is not added and the marker starts at the bitmap's left
  // edge.
  Paint(0, 0, *c, {}, Style, nullptr);
  Bitmap = c->Image();
  return true;
}

}  // namespace lumen
