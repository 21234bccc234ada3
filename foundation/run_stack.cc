/*
 * A last-in, first-out list of text and number pairs, kept in a vector whose back is the top.
 */
#include "foundation/run_stack.h"

namespace lumen {

int TXnStack::StringPush(std::string_view item, int index) {
  pairs_.emplace_back(std::string(item), index);
  return Count();
}

std::string TXnStack::StringTake(int& index) {
  if (pairs_.empty()) {
    index = 0;
    return std::string();
  }
  std::string item = std::move(pairs_.back().first);
  index = pairs_.back().second;
  pairs_.pop_back();
  return item;
}

std::string TXnStack::GetStackString(std::string_view delimiter) const {
  std::string out;
  // Back to front, with a delimiter after the last item too: pushing a, then b, gives "b;a;".
  for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
    out += it->first;
    out += delimiter;
  }
  return out;
}

}  // namespace lumen
