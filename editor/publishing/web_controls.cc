/*
 * Keeps list, button and combo state in memory so that code can act as the user would. Clicking a
 * list entry or choosing in a combo stores the selection before the handler runs, so the handler
 * already reads the new one. List methods ignore an index out of range, or answer it with 0, an
 * empty string or false.
 */
#include "editor/publishing/web_controls.h"

namespace lumen {

int TXnWebListControl::IndexOfId(int64_t id) const {
  for (int i = 0; i < Count(); ++i) {
    if (IdAt(i) == id) return i;
  }
  return -1;
}

void TXnPlainList::Clear() {
  entries_.clear();
  selected_ = -1;
}

void TXnPlainList::Add(std::string_view name, int64_t id) {
  entries_.push_back(Entry{std::string(name), id, false});
}

int64_t TXnPlainList::IdAt(int index) const { return InRange(index) ? entries_[index].id : 0; }

std::string TXnPlainList::NameAt(int index) const {
  return InRange(index) ? entries_[index].name : std::string();
}

void TXnPlainList::SetNameAt(int index, std::string_view name) {
  if (InRange(index)) entries_[index].name = name;
}

void TXnPlainList::RemoveAt(int index) {
  if (!InRange(index)) return;
  entries_.erase(entries_.begin() + index);
  // The selection follows its entry: with 3 selected, removing 1 leaves 2 selected, and removing 3
  // leaves none.
  if (selected_ == index) {
    selected_ = -1;
  } else if (selected_ > index) {
    --selected_;
  }
}

void TXnPlainList::SetChecked(int index, bool checked) {
  if (InRange(index)) entries_[index].checked = checked;
}

bool TXnPlainList::Checked(int index) const { return InRange(index) && entries_[index].checked; }

void TXnPlainList::Select(int index) { selected_ = InRange(index) ? index : -1; }

void TXnPlainList::Click(int index) {
  Select(index);
  if (OnClick) OnClick();
}

void TXnPlainList::CheckClick(int index) {
  if (!InRange(index)) return;
  // The check mark is not changed here; that is left to the handler.
  if (OnClickCheck) OnClickCheck(index);
}

bool TXnButtonControl::Click() {
  if (!enabled_) return false;
  if (OnClick) OnClick();
  return true;
}

void TXnComboControl::SetItemIndex(int index) {
  item_index_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
}

std::string TXnComboControl::Text() const {
  return item_index_ >= 0 ? items_[item_index_] : std::string();
}

void TXnComboControl::Choose(int index) {
  SetItemIndex(index);
  if (OnChange) OnChange();
}

}  // namespace lumen
