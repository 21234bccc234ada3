#pragma once

#include <string>

namespace lumen {

// What the data module needs of a list box or a drop-down list: entries of
// a text with an attached integer (an `rtree` id) and one selected entry.
// The widgets adapt QListWidget and QComboBox; tests use the fake of
// editor/testing/list_control_fake.h.
class TXnListControl {
 public:
  virtual ~TXnListControl() = default;
  virtual std::string Name() const = 0;
  virtual int Count() const = 0;
  virtual std::string Text(int index) const = 0;
  virtual int Object(int index) const = 0;
  virtual void Add(const std::string& text, int object) = 0;
  virtual void SetText(int index, const std::string& text) = 0;
  virtual void Clear() = 0;
  // -1: nothing selected.
  virtual int ItemIndex() const = 0;
  // An index outside the entries selects nothing.
  virtual void SetItemIndex(int index) = 0;

  // The selected entry's text, or "".
  std::string SelectedText() const { return ItemIndex() >= 0 ? Text(ItemIndex()) : std::string(); }
  // The index of the first entry with that text, or -1.
  int IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i) {
      if (Text(i) == text) return i;
    }
    return -1;
  }
};

}  // namespace lumen
