#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumen {

// What the data module needs of a list box or a drop-down list: entries of
// a text with an attached integer (an `rtree` id) and one selected entry.
// The fake below serves tests and tools; the widgets adapt QListWidget and
// QComboBox.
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

class TXnFakeListControl final : public TXnListControl {
 public:
  explicit TXnFakeListControl(std::string name = "LBFake") : name_(std::move(name)) {}
  std::string Name() const override { return name_; }
  int Count() const override { return static_cast<int>(entries_.size()); }
  std::string Text(int index) const override { return entries_.at(static_cast<size_t>(index)).first; }
  int Object(int index) const override { return entries_.at(static_cast<size_t>(index)).second; }
  void Add(const std::string& text, int object) override { entries_.emplace_back(text, object); }
  void SetText(int index, const std::string& text) override { entries_.at(static_cast<size_t>(index)).first = text; }
  void Clear() override {
    entries_.clear();
    index_ = -1;
  }
  int ItemIndex() const override { return index_; }
  void SetItemIndex(int index) override { index_ = index >= 0 && index < Count() ? index : -1; }

 private:
  std::string name_;
  std::vector<std::pair<std::string, int>> entries_;
  int index_ = -1;
};

}  // namespace lumen
