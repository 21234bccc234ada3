#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lumen {

// The styles of one kind in a sheet, in order, each at a stable address. An
// index outside the list gives the fallback style instead of failing, so
// text whose style is missing still shows, visibly marked: a copy of style 0
// (a default style while the list is empty) made at its first use and
// marked by the function the derived list gives. The fallback is kept until
// the list ends; Clear and Assign leave it as it is.
template <typename Info>
class TXnStyleInfoList {
 public:
  Info& Add() {
    items_.push_back(std::make_unique<Info>());
    return *items_.back();
  }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  Info& GetItem(int Index) {
    if (Index < 0 || Index >= Count()) return Fallback();
    return *items_[static_cast<size_t>(Index)];
  }
  const Info& GetItem(int Index) const {
    if (Index < 0 || Index >= Count()) return Fallback();
    return *items_[static_cast<size_t>(Index)];
  }
  Info& operator[](int Index) { return GetItem(Index); }
  const Info& operator[](int Index) const { return GetItem(Index); }
  // Copies the items of `Source`.
  void Assign(const TXnStyleInfoList& Source) {
    if (&Source == this) return;
    items_.clear();
    for (const auto& item : Source.items_) items_.push_back(std::make_unique<Info>(*item));
  }
  // The style names in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& item : items_) names.push_back(item->StyleName);
    return names;
  }

 protected:
  // `mark_fallback` turns the copy of style 0 into the fallback style.
  explicit TXnStyleInfoList(void (*mark_fallback)(Info&)) : mark_fallback_(mark_fallback) {}

 private:
  Info& Fallback() const {
    if (!fallback_) {
      fallback_ = std::make_unique<Info>(items_.empty() ? Info() : *items_[0]);
      mark_fallback_(*fallback_);
    }
    return *fallback_;
  }

  void (*mark_fallback_)(Info&);
  std::vector<std::unique_ptr<Info>> items_;
  mutable std::unique_ptr<Info> fallback_;
};

}  // namespace lumen
