/*
 * Keeps list entries as pairs of text and number in a vector, with a selected index that is either
 * a valid position or -1.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/core/controls/list_control.h"

namespace lumen {

// A list control in memory, for tests and benchmarks without a display.
class TXnFakeListControl final : public TXnListControl {
 public:
  explicit TXnFakeListControl(std::string name = "LBFake") : name_(std::move(name)) {}
  std::string Name() const override { return name_; }
  int Count() const override { return static_cast<int>(entries_.size()); }
  // Access goes through at(), so a bad index throws std::out_of_range; a negative one turns into a
  // huge size_t and throws too.
  std::string Text(int index) const override { return entries_.at(static_cast<size_t>(index)).first; }
  int Object(int index) const override { return entries_.at(static_cast<size_t>(index)).second; }
  void Add(const std::string& text, int object) override { entries_.emplace_back(text, object); }
  void SetText(int index, const std::string& text) override { entries_.at(static_cast<size_t>(index)).first = text; }
  void Clear() override {
    entries_.clear();
    // No entry is left to select.
    index_ = -1;
  }
  int ItemIndex() const override { return index_; }
  // With three entries, 2 is kept while 3 or -5 clears the selection to -1.
  void SetItemIndex(int index) override { index_ = index >= 0 && index < Count() ? index : -1; }

 private:
  std::string name_;
  std::vector<std::pair<std::string, int>> entries_;
  int index_ = -1;
};

}  // namespace lumen
