/*
 * Keeps a list of modification flags with their warning texts and reports each flag that is set
 * through OnItemChange.
 */
#include "editor/core/modif_warn.h"

#include <stdexcept>

namespace lumen {

TXnModifItem& TXnModifCollection::Add() { return items_.emplace_back(); }

TXnModifItem& TXnModifCollection::GetItem(int Index) {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  return items_[static_cast<size_t>(Index)];
}

const TXnModifItem& TXnModifCollection::GetItem(int Index) const {
  return const_cast<TXnModifCollection*>(this)->GetItem(Index);
}

// An index outside the list is ignored here, whereas GetItem throws. OnItemChange runs even when
// the flag already had that value.
void TXnModifWarn::SetModif(int Index, bool Modif) {
  if (Index < 0 || Index >= items_.Count()) return;
  TXnModifItem& item = items_.GetItem(Index);
  item.Modif = Modif;
  if (items_.OnItemChange) items_.OnItemChange(item);
}

// Appends in table order, so on an empty collection an item's index is its row's place in
// kXnModifItemTexts.
void SetupDataModuleModifItems(TXnModifWarn& warn) {
  for (const TXnModifItemText& text : kXnModifItemTexts) {
    TXnModifItem& item = warn.ModifItems().Add();
    item.ObjectName = text.ObjectName;
    if (!text.MessageWarn.empty()) item.MessageWarn.emplace_back(text.MessageWarn);
    item.CaptionWarn = text.CaptionWarn;
  }
}

}  // namespace lumen
