#include "richtext/model/edit_area_item.h"

#include "foundation/tag_utils.h"
#include "richtext/model/ctrl_image.h"
#include "richtext/model/xn_data.h"
#include "richtext/model/xnf_format.h"

namespace lumen {

int TXnDBCustomField::GetImageWidth(const TXNRStyle*) const {
  return FFieldWidth > 0 ? FFieldWidth : Image.Width();
}

int TXnDBCustomField::GetImageHeight(const TXNRStyle*) const {
  return FFieldHeight > 0 ? FFieldHeight : Image.Height();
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
      if (TXNRStyle* sheet = XNData ? XNData->GetXNStyle() : nullptr) sheet->AddEditArea(FAreaName);
      XNFWriteLine(Stream, tag);
      XNFWriteLine(Stream, "<editarea" + FAreaName + ">");
      break;
    case xneamRightBord:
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
  SetTguToFields(nullptr);
  FEditAreaMode = xneamTemplate;
  Image = CtrlImage::DrawEditArea();
  Text.clear();
  return true;
}

void TXnEditAreaInfo::Assign(const TCustomXNItemInfo& Source) {
  if (const auto* area = dynamic_cast<const TXnEditAreaInfo*>(&Source)) {
    FAreaName = area->FAreaName;
    FEditAreaMode = area->FEditAreaMode;
  }
  TXnDBCustomField::Assign(Source);
}

}  // namespace lumen
