/*
 * Holds the options of a list field and converts them to and from a text of "i" elements. PackList
 * writes with a tag writer of its own, while UnPackList borrows the utilities given to the list
 * and puts their coding mode back at the end.
 */
#include "richtext/model/field_list.h"

#include <stdexcept>

#include "foundation/tag_utils.h"

namespace lumen {

TXnFieldListItem& TXnFieldListCollection::Add() {
  items_.emplace_back();
  return items_.back();
}

TXnFieldListItem& TXnFieldListCollection::GetItem(int Index) {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return items_[static_cast<size_t>(Index)];
}

const TXnFieldListItem& TXnFieldListCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return items_[static_cast<size_t>(Index)];
}

void TXnFieldList::SetAllowMultiple(bool Value) {
  FAllowMultiple = Value;
  // Even a single selected option is cleared; switching multiple on leaves the selection alone.
  if (!Value) DeselectAll();
}

void TXnFieldList::DeselectAll() {
  for (int i = 0; i < FFieldListItems.Count(); ++i) FFieldListItems.GetItem(i).IsSelection = false;
}

void TXnFieldList::AssignFromSource(const TXnFieldList* Source) {
  if (!Source || Source == this) return;
  // The tag utilities pointer is not copied, so the target keeps its own.
  FAllowMultiple = Source->FAllowMultiple;
  FFieldListItems = Source->FFieldListItems;
}

std::string TXnFieldList::PackList() const {
  if (!FXnTagUtils) return {};
  // FXnTagUtils only decides whether to pack; a separate writer leaves its mode and prepared
  // attributes untouched.
  TXnTagUtils writer;
  writer.SetQuoted(true);
  writer.SetHttpCode(xnhedEncode);
  std::string out;
  for (const TXnFieldListItem& item : FFieldListItems.Items()) {
    // Without this, the attributes of one option, such as s=1, would carry over to the next.
    writer.ClearPrepTagAttr();
    writer.PrepString(item.ItemValue, "v");
    if (item.IsSelection) writer.AddPrepAttr("s", "1");
    out += writer.SetTagData("i", item.ItemLabel, true);
  }
  return out;
}

void TXnFieldList::UnPackList(std::string_view Str) {
  if (!FXnTagUtils) return;
  FFieldListItems.Clear();
  TXnTagUtils& tgu = *FXnTagUtils;
  const TXnHttpEDs saved = tgu.HttpCode();
  // Decoding is added to the mode bits already set, not put in their place.
  tgu.SetHttpCode(saved | xnhedDecode);
  const TXnTagText text{std::string(Str)};
  // Options without attributes are elements too, so count every one.
  const int count = tgu.GetFirstLevelTagCount(Str, "i");
  // Elements are numbered from 1, and a missing "s" reads as not selected.
  for (int n = 1; n <= count; ++n) {
    TXnFieldListItem& item = FFieldListItems.Add();
    item.ItemLabel = tgu.GetTagData(text, "i", n, true);
    item.ItemValue = tgu.GetTagAttr(text, "i", n, "v");
    item.IsSelection = tgu.GetTagAttr(text, "i", n, "s") == "1";
  }
  tgu.SetHttpCode(saved);
}

}  // namespace lumen
