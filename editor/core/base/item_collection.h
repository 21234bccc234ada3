#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lumen {

// The owned, ordered items of a component, addressed by 0-based index as
// the editor's collections are.
template <class T>
class TXnItemCollection {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Appends an item made from `args`. The reference stays valid until the
  // next Add or Clear.
  template <class... Args>
  T& Add(Args&&... args) {
    return items_.emplace_back(std::forward<Args>(args)...);
  }
  // Throws std::out_of_range for an index outside 0..Count-1.
  T& GetItem(int Index) {
    if (Index < 0 || Index >= Count())
      throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return items_[static_cast<size_t>(Index)];
  }
  const T& GetItem(int Index) const { return const_cast<TXnItemCollection*>(this)->GetItem(Index); }
  void Clear() { items_.clear(); }
  // The items themselves, for edits that insert or remove in the middle.
  std::vector<T>& Items() { return items_; }
  const std::vector<T>& Items() const { return items_; }

 private:
  std::vector<T> items_;
};

}  // namespace lumen
