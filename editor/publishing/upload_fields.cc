/*
 * Holds the form fields of an upload request and writes them out in order for one part at a time.
 * The setters find their field by its source type and store the object's values in it; AppendTo
 * then takes the part number and part text from its arguments and the other values from the stored
 * data. Both rely on SetItemType keeping each special type on a single field.
 */
#include "editor/publishing/upload_fields.h"

namespace lumen {

size_t TXnHtmlInCollection::Add(std::string_view name, TXnHtpStrItemType type,
                                bool http_enc, std::string_view data) {
  // Added without a type first, so that SetItemType takes the type from any earlier holder.
  items_.push_back(TXnHtmlInItem{std::string(name), std::string(data), xnhsitNone, http_enc});
  SetItemType(items_.size() - 1, type);
  return items_.size() - 1;
}

void TXnHtmlInCollection::SetItemType(size_t index, TXnHtpStrItemType type) {
  // Looked up before the loop: a bad index throws while the types are still untouched. If field 0
  // holds xnhsitIsID and field 2 is given it, field 0 falls back to xnhsitNone.
  TXnHtmlInItem& target = items_.at(index);
  if (type != xnhsitNone) {
    for (TXnHtmlInItem& item : items_) {
      if (item.StrItemType == type) item.StrItemType = xnhsitNone;
    }
  }
  target.StrItemType = type;
}

TXnHtmlInItem* TXnHtmlInCollection::FirstOfType(TXnHtpStrItemType type) {
  for (TXnHtmlInItem& item : items_) {
    if (item.StrItemType == type) return &item;
  }
  return nullptr;
}

const TXnHtmlInItem* TXnHtmlInCollection::FirstOfType(TXnHtpStrItemType type) const {
  // The cast is sound because the other overload only reads the items.
  return const_cast<TXnHtmlInCollection*>(this)->FirstOfType(type);
}

void TXnHtmlInCollection::SetForeignKey(int64_t id) {
  if (TXnHtmlInItem* item = FirstOfType(xnhsitIsID)) item->InItemData = std::to_string(id);
}

void TXnHtmlInCollection::SetVersion(int64_t version) {
  if (TXnHtmlInItem* item = FirstOfType(xnhsitIsVers)) {
    item->InItemData = std::to_string(version);
  }
}

void TXnHtmlInCollection::SetInName(std::string_view name) {
  if (TXnHtmlInItem* item = FirstOfType(xnhsitIsName)) item->InItemData = name;
}

std::string TXnHtmlInCollection::GetForeignKey() const {
  const TXnHtmlInItem* item = FirstOfType(xnhsitIsID);
  return item != nullptr ? item->InItemData : std::string("0");
}

std::string TXnHtmlInCollection::GetInName() const {
  const TXnHtmlInItem* item = FirstOfType(xnhsitIsName);
  return item != nullptr ? item->InItemData : std::string();
}

void TXnHtmlInCollection::AppendTo(FormBody& body, size_t part,
                                   const std::vector<std::string_view>& parts) const {
  for (const TXnHtmlInItem& item : items_) {
    std::string_view value = item.InItemData;
    // Declared outside the branch because `value` may be a view of it and is read further down.
    std::string number;
    if (item.StrItemType == xnhsitBlobIndex) {
      number = std::to_string(part);
      value = number;
    } else if (item.StrItemType == xnhsitBlobString) {
      // With three parts, part 2 sends parts[1]; parts 0 and 4 send an empty value.
      value = part >= 1 && part <= parts.size() ? parts[part - 1] : std::string_view();
    }
    if (item.HttpEnc) {
      body.AddEncoded(item.InItemName, value);
    } else {
      body.Add(item.InItemName, value);
    }
  }
}

}  // namespace lumen
