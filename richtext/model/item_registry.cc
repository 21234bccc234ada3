/*
 * Maps style numbers to item classes and builds document items from them. Creation resolves a
 * number through FindClass, calls the class found and stamps the number on the result. Duplication
 * takes the class from the source item and skips the lookup. The list behind Registry() is the one
 * piece of shared mutable state, so a class outside the fixed table must be registered before an
 * item of its number is created.
 */
#include "richtext/model/item_registry.h"

#include <vector>

#include "richtext/model/edit_area_item.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

struct TXnVellumItemTypeInfo {
  int StyleNo;
  TXNItemClass ItemClass;
};

// The kinds this library knows itself. The web-object kinds and the table
// join through RegisterVellumItemClass from their own units.
constexpr TXnVellumItemTypeInfo kFixedKinds[] = {
    {kXnStyleBreak, &XnItemClassOf<TXNBreakItemInfo>},
    {kXnStyleBullet, &XnItemClassOf<TXNBulletItemInfo>},
    {kXnStyleMarker, &XnItemClassOf<TXNMarkerItemInfo>},
    {kXnStyleEditArea, &XnItemClassOf<TXnEditAreaInfo>},
    // The web objects.
    {kXnStyleObjectVellum, &XnItemClassOf<TXNDBObjectVellumInfo>},
    {kXnStyleFieldHidden, &XnItemClassOf<TXNDBFieldHidden>},
    {kXnStyleFieldText, &XnItemClassOf<TXNDBFieldText>},
    {kXnStyleFieldTextarea, &XnItemClassOf<TXNDBFieldTextarea>},
    {kXnStyleFieldCheckBox, &XnItemClassOf<TXnDBFieldCheckBox>},
    {kXnStyleFieldRadio, &XnItemClassOf<TXNDBFieldRadio>},
    {kXnStyleFieldList, &XnItemClassOf<TXNDBFieldList>},
    {kXnStyleFieldMenu, &XnItemClassOf<TXNDBFieldMenu>},
    {kXnStyleFieldImage, &XnItemClassOf<TXNDBFieldImage>},
    {kXnStyleFieldFile, &XnItemClassOf<TXNDBFieldFile>},
    {kXnStyleFieldButton, &XnItemClassOf<TXNDBFieldButton>},
    {kXnStyleFlash, &XnItemClassOf<TXNShockwaveFlashInfo>},
    {kXnStyleImage, &XnItemClassOf<TXnDBImageInfo>},
    {kXnStyleHtmlCode, &XnItemClassOf<TXnHtmlCodeInfo>},
    {kXnStyleSearch, &XnItemClassOf<TXNDBObjectSearchInfo>},
    {kXnStyleSearchResult, &XnItemClassOf<TXNDBObjectSearchResultInfo>},
    {kXnStyleAnchor, &XnItemClassOf<TXNDBAnchorInfo>},
    {kXnStyleGallery, &XnItemClassOf<TXnGalleryInfo>},
    {kXnStyleContainer, &XnItemClassOf<TXnContainerInfo>},
    {kXnStyleCharacter, &XnItemClassOf<TXnHtmlCharacterInfo>},
    {kXnStyleTableViewer, &XnItemClassOf<TXnTableViewer>},
    {kXnStyleAnnonce, &XnItemClassOf<TXnAnnonceInfo>},
    {kXnStyleCounter, &XnItemClassOf<TXnCounterItemInfo>},
    {kXnStyleVirtualPath, &XnItemClassOf<TXnVirtualPathInfo>},
    {kXnStyleVotes, &XnItemClassOf<TXnVotesInfo>},
    {kXnStyleVotesResult, &XnItemClassOf<TXnVotesResultInfo>},
    {kXnStyleHtmlMenu, &XnItemClassOf<TXnMenuInfo>},
    {kXnStyleLogOut, &XnItemClassOf<TXnLogOut>},
    {kXnStyleCurrentUser, &XnItemClassOf<TXnCurrentUser>},
    {kXnStyleUserProfile, &XnItemClassOf<TXnUserProfile>},
    {kXnStyleNavigation, &XnItemClassOf<TXnNavigation>},
    {kXnStyleQueryField, &XnItemClassOf<TXnQueryField>},
};

// The list is built on the first call, so a registration made while another unit's statics are
// being initialised finds it constructed.
std::vector<TXnVellumItemTypeInfo>& Registry() {
  static std::vector<TXnVellumItemTypeInfo> registry;
  return registry;
}

TXNItemClass FindClass(int StyleNo) {
  // Numbers of 0 and above share the text class, so 0 and 7 give the same class and differ just in
  // the number stored on the item.
  if (StyleNo >= 0) return &XnItemClassOf<TXNTextItemInfo>;
  for (const auto& kind : kFixedKinds) {
    if (kind.StyleNo == StyleNo) return kind.ItemClass;
  }
  for (const auto& kind : Registry()) {
    if (kind.StyleNo == StyleNo) return kind.ItemClass;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<TCustomXNItemInfo> CreateVellumItem(int StyleNo, TCustomXNData* XNData) {
  const TXNItemClass item_class = FindClass(StyleNo);
  if (!item_class) return nullptr;
  std::unique_ptr<TCustomXNItemInfo> item = item_class(XNData);
  // The class receives XNData but not the number, so the number has to be set here. An item class
  // must return a real item, as the result is used without a null test.
  item->FStyleNo = StyleNo;
  return item;
}

void RegisterVellumItemClass(int StyleNo, TXNItemClass ItemClass) {
  static const char kTaken[] = "Can't register Vellum item type - this StyleNo is already registered";
  // The highest number accepted is -10. A null class raises the same message as a taken number.
  if (StyleNo >= -9 || !ItemClass) throw EXnVellumError(kTaken);
  for (const auto& kind : Registry()) {
    if (kind.StyleNo != StyleNo) continue;
    // Returning before the push keeps one entry per number, however often a unit registers the
    // same class.
    if (kind.ItemClass == ItemClass) return;
    throw EXnVellumError(kTaken);
  }
  Registry().push_back({StyleNo, ItemClass});
}

void UnregisterVellumItemClass(int StyleNo) {
  auto& registry = Registry();
  // Touches the registered list alone: the fixed kinds stay, and an unknown number erases nothing.
  std::erase_if(registry, [&](const TXnVellumItemTypeInfo& kind) { return kind.StyleNo == StyleNo; });
}

std::unique_ptr<TCustomXNItemInfo> XN_DuplicateItem(const TCustomXNItemInfo& Source, TCustomXNData* XNData) {
  std::unique_ptr<TCustomXNItemInfo> copy = Source.ItemClass()(XNData);
  copy->Assign(Source);
  // The tag is copied explicitly, so the copy carries it whatever Assign does with it.
  copy->FTag = Source.FTag;
  return copy;
}

}  // namespace lumen
