#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

// Stack of (text, number) pairs; the runner's delete queue and a path
// builder elsewhere. Items should not contain ";" (the joined form uses it as
// separator).
class TXnStack {
 public:
  // Puts the pair on top; returns the new count.
  int StringPush(std::string_view item, int index);
  // Takes the top pair: returns its text and stores its number in `index`.
  // On an empty stack returns "" with index 0 and the count stays 0.
  std::string StringTake(int& index);
  // Every item, newest first, each followed by `delimiter`.
  std::string GetStackString(std::string_view delimiter) const;
  int Count() const { return static_cast<int>(pairs_.size()); }
  void Clear() { pairs_.clear(); }

 private:
  std::vector<std::pair<std::string, int>> pairs_;  // newest last
};

}  // namespace lumen
