#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/canvas.h"
#include "richtext/model/item_info.h"

namespace lumen {

// The common base of the web-object kinds (styles -1000 to -1126): an item
// drawn as a placeholder picture of a given or natural size.
class TXnDBCustomField : public TXNRectItemInfo {
 public:
  using TXNRectItemInfo::TXNRectItemInfo;
  // FFieldWidth / FFieldHeight when above 0 (no longer than a view lays
  // out), else the picture's size.
  int GetImageWidth(const TXNRStyle* Style) const override;
  int GetImageHeight(const TXNRStyle* Style) const override;
  int GetWidth() const override { return GetImageWidth(nullptr) + 2; }
  int GetHeight() const override { return GetImageHeight(nullptr) + 2; }
  // The width with its one-pixel margins (10 without a picture), scaled to
  // the device when Sad is given.
  int GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* Canvas, TCustomXNData* XNData) const override;
  const CanvasImage* AsImage() const override { return Image.IsNull() ? nullptr : &Image; }
  // The picture stretched to the item's size at (X + 1, Y + 1), framed in
  // the hover colour when current and in the selection colour when
  // selected.
  void Paint(int X, int Y, Canvas& Canvas, TXNItemDrawStates State, const TXNRStyle& Style,
             const TXNDrawLineInfo* DrawLine) const override;
  // The picture at (X, Y) at the item's size scaled from screen to device
  // resolution.
  void Print(Canvas& Canvas, int X, int Y, int X2, bool Preview, bool Correction,
             const TXNScreenAndDevice& Sad, const TXNRStyle& Style, const TXNDrawLineInfo* DrawLine,
             int Part) const override;
  // The picture stretched over the bitmap, which has the item's size.
  bool PrintToBitmap(CanvasImage& Bitmap, Canvas& Surface, bool Preview, const TXNRStyle& Style,
                     const TXNDrawLineInfo* DrawLine, int Part) const override;

  int FFieldWidth = 0;   // 0 or less: the picture's own width
  int FFieldHeight = 0;
  CanvasImage Image;     // the placeholder picture
};

enum TXnEditAreaMode : uint8_t { xneamTemplate = 0, xneamLeftBord = 1, xneamRightBord = 2 };

// An edit area of a page template (style -1111). In a text template it is a
// single item naming the area; in a page built on the template the page's
// own content of the area stands between a left-border and a right-border
// item, both protected, which write the "editarea" + name section lines
// around that content.
class TXnEditAreaInfo : public TXnDBCustomField {
 public:
  explicit TXnEditAreaInfo(TCustomXNData* XNData);
  static std::unique_ptr<TXnEditAreaInfo> CreateEx(TCustomXNData* XNData, std::string_view AAreaName);
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TXnEditAreaInfo>; }

  void PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag) override;
  void SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) override;
  // Reads the area; the mode is set back to xneamTemplate whatever was
  // stored.
  bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) override;
  void Assign(const TCustomXNItemInfo& Source) override;
  // "<#areaname=" + name + ">" in a template; the section tags around a
  // page's own content for the borders.
  void SaveToHTMLString(int& CssId, std::string& Html) override;

  std::string FAreaName;
  TXnEditAreaMode FEditAreaMode = xneamTemplate;
};

}  // namespace lumen
