#pragma once

#include <algorithm>
#include <vector>

namespace lumen {

// The engine's list of 32-bit integers (id lists, style stacks, undo and
// table bookkeeping). Copyable.
class TXnIntegerList {
 public:
  TXnIntegerList() = default;
  // Count copies of Value.
  static TXnIntegerList CreateEx(int Count, int Value) {
    TXnIntegerList list;
    list.InitWith(Value, Count);
    return list;
  }
  static TXnIntegerList CreateCopy(const TXnIntegerList& Source) { return Source; }

  int Count() const { return static_cast<int>(items_.size()); }
  // Appends; answers the new index.
  int Add(int Value) {
    items_.push_back(Value);
    return Count() - 1;
  }
  // The index of an equal value when present, else appended.
  int AddUnique(int Value) {
    const auto it = std::find(items_.begin(), items_.end(), Value);
    return it != items_.end() ? static_cast<int>(it - items_.begin()) : Add(Value);
  }
  void Insert(int Index, int Value) { items_.insert(items_.begin() + Index, Value); }
  void Delete(int Index) { items_.erase(items_.begin() + Index); }
  void Clear() { items_.clear(); }
  int Get(int Index) const { return items_[Index]; }
  void Put(int Index, int Value) { items_[Index] = Value; }
  int& operator[](int Index) { return items_[Index]; }
  int operator[](int Index) const { return items_[Index]; }
  void Assign(const TXnIntegerList& Source) {
    items_.reserve(Source.items_.size());
    items_ = Source.items_;
  }
  // Clears, then Count copies of Value.
  void InitWith(int Value, int Count) { items_.assign(static_cast<size_t>(std::max(Count, 0)), Value); }
  // Ascending.
  void Sort() { std::sort(items_.begin(), items_.end()); }
  const std::vector<int>& Items() const { return items_; }

 private:
  std::vector<int> items_;
};

}  // namespace lumen
