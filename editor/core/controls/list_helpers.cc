/*
 * Works out whether a typed name may be inserted, may rename the selected entry or permits its
 * deletion, and reports those flags through OnAction.
 */
#include "editor/core/controls/list_helpers.h"

#include "foundation/text_helpers.h"

namespace lumen {

void TXnCheckNameExist::FireAction(int index) {
  if (OnAction) OnAction(*this, can_modify_, can_insert_, can_delete_, index);
}

void TXnCheckNameExist::Action(int SelectedIndx, const TXnNamedEntries& List) {
  selected_ = SelectedIndx;
  ClearFlags();
  // Reports cleared flags first, so a listener drops the earlier answer before the new one
  // arrives.
  FireAction(SelectedIndx);
  if (string_name_.empty()) {
    ClearFlags();
    FireAction(SelectedIndx);
    return;
  }
  int found = -1;
  for (size_t k = 0; k < List.size() && found < 0; ++k)
    if (EqualsIgnoreCase(List[k].Name, string_name_)) found = static_cast<int>(k);
  // With News and Links listed, typing news allows deletion only while entry 0 is selected; Shop
  // allows insertion, and renaming if the selection is valid.
  if (found >= 0) {
    can_delete_ = SelectedIndx == found;
  } else {
    can_insert_ = true;
    can_modify_ = SelectedIndx >= 0 && SelectedIndx < static_cast<int>(List.size());
  }
  FireAction(SelectedIndx);
}

int TXnCheckNameExist::Insert(TXnNamedEntries& List, int InsObject) {
  if (!can_insert_) return -1;
  List.push_back({string_name_, InsObject});
  if (OnInsert) OnInsert(*this, string_name_);
  last_update_ = string_name_;
  // With the flag gone, a second Insert returns -1 until Action runs again.
  ClearFlags();
  FireAction(selected_);
  selected_ = -1;
  return static_cast<int>(List.size()) - 1;
}

void TXnCheckNameExist::SetSelectedItemIndex(int Value) {
  selected_ = Value;
  can_delete_ = true;
  FireAction(Value);
  ClearFlags();
  selected_ = -1;
}

}  // namespace lumen
