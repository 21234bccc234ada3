/*
 * Answers repeated style resolutions from a hash multimap. The hash only narrows the search:
 * different keys may share it, so Find and Store both compare the whole key before they use an
 * entry. Entries own copies of the strings and the stack, while Find works on the caller's views.
 */
#include "richtext/model/style_memo.h"

#include <algorithm>
#include <functional>

namespace lumen {

namespace {

void Mix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

}  // namespace

size_t TXnStyleMemo::Hash(const TXnStyleKey& k) {
  size_t h = std::hash<std::string_view>{}(k.ParaClass);
  Mix(h, std::hash<std::string_view>{}(k.ClassName));
  Mix(h, static_cast<size_t>(k.Tab));
  // Format moves up two bits to make room for the flags: Format 3 with Link set and OwnClass clear
  // gives 12 + 2 = 14.
  Mix(h, static_cast<size_t>(k.Format) << 2 | static_cast<size_t>(k.Link) << 1 | static_cast<size_t>(k.OwnClass));
  for (const int entry : k.Stack) Mix(h, static_cast<size_t>(entry));
  return h;
}

bool TXnStyleMemo::Matches(const Entry& e, const TXnStyleKey& k) {
  return e.tab == k.Tab && e.format == k.Format && e.link == k.Link && e.own_class == k.OwnClass &&
         e.para_class == k.ParaClass && e.class_name == k.ClassName &&
         std::equal(e.stack.begin(), e.stack.end(), k.Stack.begin(), k.Stack.end());
}

const TXnResolvedStyle* TXnStyleMemo::Find(const TXnStyleKey& Key) const {
  const auto [first, last] = entries_.equal_range(Hash(Key));
  for (auto it = first; it != last; ++it) {
    // The pointer survives later Store calls, which may change the value behind it, but not Clear.
    if (Matches(it->second, Key)) return &it->second.value;
  }
  return nullptr;
}

void TXnStyleMemo::Store(const TXnStyleKey& Key, TXnResolvedStyle Value) {
  const size_t h = Hash(Key);
  const auto [first, last] = entries_.equal_range(h);
  for (auto it = first; it != last; ++it) {
    if (Matches(it->second, Key)) {
      it->second.value = Value;
      return;
    }
  }
  entries_.emplace(h, Entry{Key.Tab, Key.Format, Key.Link, Key.OwnClass, std::string(Key.ParaClass),
                            std::string(Key.ClassName), std::vector<int>(Key.Stack.begin(), Key.Stack.end()), Value});
}

}  // namespace lumen
