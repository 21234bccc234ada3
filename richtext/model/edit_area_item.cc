/*
 * Sizes, paints and prints an item shown as a placeholder picture, and stores edit areas of page
 * templates on top of that. Screen, print and bitmap output take their size from GetImageWidth and
 * GetImageHeight, so a set size and the picture's own size are chosen in one place. For an edit
 * area the mode decides what is written: a lone item in a template, or two border items whose
 * section lines enclose the content between them. Reading gives back a template item.
 */
#include "richtext/model/edit_area_item.h"

#include <memory>

#include "foundation/tag_utils.h"
#include "richtext/model/ctrl_image.h"
#include "richtext/model/css_convert.h"
#include "richtext/model/stored_limits.h"
#include "richtext/model/xn_data.h"
#include "richtext/model/xnf_format.h"

namespace lumen {

// A set size is a stored number: the item takes no more than a view lays
// out.
int TXnDBCustomField::GetImageWidth(const TXNRStyle*) const {
  // A set size replaces the picture's size in one direction only: a 40 x 30 picture with
  // FFieldWidth 100 and FFieldHeight 0 comes out 100 x 30, without keeping its proportions.
  return FFieldWidth > 0 ? XnClampSize(FFieldWidth) : Image.Width();
}

int TXnDBCustomField::GetImageHeight(const TXNRStyle*) const {
  return FFieldHeight > 0 ? XnClampSize(FFieldHeight) : Image.Height();
}

int TXnDBCustomField::GetMinWidth(const TXNScreenAndDevice* Sad, Canvas*, TCustomXNData*) const {
  // The 2 is added before scaling, so the margins grow with the resolution: a set width of 100
  // gives 102, and 204 when the device has twice the screen's pixels per inch. With no set width
  // and no picture it is 10 + 2 = 12.
  const int w = (FFieldWidth > 0 ? XnClampSize(FFieldWidth) : (Image.IsNull() ? 10 : Image.Width())) + 2;
  return Sad ? MulDiv(w, Sad->ppixDevice, Sad->ppixScreen) : w;
}

void TXnDBCustomField::Paint(int X, int Y, Canvas& Canvas, TXNItemDrawStates State, const TXNRStyle& Style,
                             const TXNDrawLineInfo*) const {
  const int w = GetImageWidth(&Style);
  const int h = GetImageHeight(&Style);
  Canvas.Save();
  if (!Image.IsNull()) Canvas.StretchDraw(Rect{X + 1, Y + 1, X + 1 + w, Y + 1 + h}, Image);
  // The clear brush keeps the rectangles below from filling over the picture just drawn; Save and
  // Restore keep brush and pen from leaking into later drawing.
  Canvas.SetBrush(Brush{clWhite, BrushStyle::kClear});
  if (State.Contains(xnidsCurrent) && Style.HoverColor != clNone) {
    Canvas.SetPen(Pen{Style.HoverColor, 1, PenStyle::kSolid});
    // The hover frame lies one pixel outside the selection frame, so both can show at once. With X
    // = 10 and w = 20 the picture spans 11 to 31, the selection frame 10 to 32 and this one 9 to
    // 33.
    Canvas.Rectangle(Rect{X - 1, Y - 1, X + w + 3, Y + h + 3});
  }
  if (State.Contains(xnidsSelected)) {
    const TColor color = State.Contains(xnidsControlFocused) ? Style.SelColor : Style.InactiveSelColor;
    if (color != clNone) {
      Canvas.SetPen(Pen{color, 1, PenStyle::kSolid});
      Canvas.Rectangle(Rect{X, Y, X + w + 2, Y + h + 2});
    }
  }
  Canvas.Restore();
}

void TXnDBCustomField::Print(Canvas& Canvas, int X, int Y, int, bool Preview, bool, const TXNScreenAndDevice& Sad,
                             const TXNRStyle&, const TXNDrawLineInfo*, int) const {
  if (!Preview) Canvas.Save();
  // Width and height are scaled by separate resolutions, since a device may differ in x and y. The
  // screen margins are left out here.
  const int w = MulDiv(GetImageWidth(nullptr), Sad.ppixDevice, Sad.ppixScreen);
  const int h = MulDiv(GetImageHeight(nullptr), Sad.ppiyDevice, Sad.ppiyScreen);
  if (!Image.IsNull()) Canvas.StretchDraw(Rect{X, Y, X + w, Y + h}, Image);
  if (!Preview) Canvas.Restore();
}

bool TXnDBCustomField::PrintToBitmap(CanvasImage& Bitmap, Canvas& Surface, bool, const TXNRStyle&,
                                     const TXNDrawLineInfo*, int) const {
  if (Image.IsNull()) return false;
  // A picture given another size than its own prints at that size, as it
  // shows on the screen and as its place on the page was laid out.
  const int w = Bitmap.IsNull() ? GetImageWidth(nullptr) : Bitmap.Width();
  const int h = Bitmap.IsNull() ? GetImageHeight(nullptr) : Bitmap.Height();
  std::unique_ptr<lumen::Canvas> c = Surface.NewImageCanvas(w, h);
  if (!Bitmap.IsNull()) c->DrawImage(0, 0, Bitmap);
  if (w == Image.Width() && h == Image.Height())
    c->DrawImage(0, 0, Image);
  else
    c->StretchDraw(Rect{0, 0, w, h}, Image);
  Bitmap = c->Image();
  return true;
}

TXnEditAreaInfo::TXnEditAreaInfo(TCustomXNData* XNData) : TXnDBCustomField(XNData) {
  FStyleNo = kXnStyleEditArea;
}

std::unique_ptr<TXnEditAreaInfo> TXnEditAreaInfo::CreateEx(TCustomXNData* XNData, std::string_view AAreaName) {
  auto area = std::make_unique<TXnEditAreaInfo>(XNData);
  area->FAreaName = AAreaName;
  area->FEditAreaMode = xneamTemplate;
  area->Image = CtrlImage::DrawEditArea();
  return area;
}

// Key "1" is the name that ReadXNF takes back. The mode shows twice, as key "2" and in the element
// name, "h" for a template and "ed" for a border.
void TXnEditAreaInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginItemLine(tu);
  tu.PrepInteger(kXnStyleEditArea, "0", 0);
  tu.PrepString(FAreaName, "1");
  tu.PrepInteger(FEditAreaMode, "2", 0);
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, FEditAreaMode == xneamTemplate ? "h" : "ed", "");
}

void TXnEditAreaInfo::SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) {
  std::string tag;
  PackItem(XNData, Text, tag);
  switch (FEditAreaMode) {
    case xneamTemplate:
      XNFWriteLine(Stream, tag);
      break;
    case xneamLeftBord:
      // The left border alone registers the name with the style sheet, so a pair of borders does
      // so once. Without a document or a style this step is skipped.
      if (TXNRStyle* sheet = XNData ? XNData->GetXNStyle() : nullptr) sheet->AddEditArea(FAreaName);
      XNFWriteLine(Stream, tag);
      XNFWriteLine(Stream, "<editarea" + FAreaName + ">");
      break;
    case xneamRightBord:
      // The order mirrors the left border, which keeps both item tags outside the section. For an
      // area Body the lines run: item tag, <editareaBody>, content, </editareaBody>, item tag.
      XNFWriteLine(Stream, "</editarea" + FAreaName + ">");
      XNFWriteLine(Stream, tag);
      break;
  }
}

bool TXnEditAreaInfo::ReadXNF(const XnfElement& s, TCustomXNData*, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAreaName = s.String("1");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  UnPack(s, tu);
  // tu is local to this call, so null is handed over once UnPack, its last user here, is done.
  SetTguToFields(nullptr);
  FEditAreaMode = xneamTemplate;
  Image = CtrlImage::DrawEditArea();
  Text.clear();
  return true;
}

void TXnEditAreaInfo::SaveToHTMLString(int&, std::string& Html) {
  switch (FEditAreaMode) {
    case xneamTemplate: Html = "<#areaname=" + FAreaName + ">"; break;
    case xneamLeftBord: Html = "<editarea" + FAreaName + ">"; break;
    case xneamRightBord: Html = "</editarea" + FAreaName + ">"; break;
  }
}

void TXnEditAreaInfo::Assign(const TCustomXNItemInfo& Source) {
  // A source of another kind leaves name and mode as they are; the base still takes over what it
  // can.
  if (const auto* area = dynamic_cast<const TXnEditAreaInfo*>(&Source)) {
    FAreaName = area->FAreaName;
    FEditAreaMode = area->FEditAreaMode;
  }
  TXnDBCustomField::Assign(Source);
}

}  // namespace lumen
