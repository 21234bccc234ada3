#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumen {

// What resolving one field style under one style stack gave an item.
struct TXnResolvedStyle {
  int StyleNo = -1;  // the text style, for text items
  int ParaNo = -1;
};

// Everything that resolution reads besides the style lists of the sheet.
// Views only: the caller's strings and stack must outlive the call.
struct TXnStyleKey {
  int Tab = 0;
  int Format = 0;
  std::string_view ParaClass;
  std::string_view ClassName;
  bool Link = false;      // the "a" rule is laid over
  bool OwnClass = false;  // the item's own text class is laid over
  std::span<const int> Stack;
};

// Resolutions by key. It knows nothing of the sheet: whoever owns it drops
// it whenever the style lists change. Stores copies of the keys.
class TXnStyleMemo {
 public:
  // nullptr when Key was never stored.
  const TXnResolvedStyle* Find(const TXnStyleKey& Key) const;
  void Store(const TXnStyleKey& Key, TXnResolvedStyle Value);
  void Clear() { entries_.clear(); }
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    int tab;
    int format;
    bool link;
    bool own_class;
    std::string para_class;
    std::string class_name;
    std::vector<int> stack;
    TXnResolvedStyle value;
  };
  static size_t Hash(const TXnStyleKey& Key);
  static bool Matches(const Entry& e, const TXnStyleKey& Key);

  std::unordered_multimap<size_t, Entry> entries_;
};

}  // namespace lumen
