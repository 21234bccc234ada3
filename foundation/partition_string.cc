/*
 * Cuts one field out of a delimited text by moving a view over the stored copy, one delimiter per
 * skipped field: "1;2;3;" with part 3 shrinks to "3;" and yields "3".
 */
#include "foundation/partition_string.h"

namespace lumen {

void TPartitionString::Activate() {
  std::string_view rest = text_;
  const size_t dlen = delimiter_.size();
  auto find_delimiter = [&](std::string_view s) {
    // Searching for empty text would match at position 0, so it is treated as not found.
    return dlen == 0 ? std::string_view::npos : s.find(delimiter_);
  };
  for (int step = 1; step < part_; ++step) {
    const size_t p = find_delimiter(rest);
    const size_t cut = p == std::string_view::npos ? (dlen == 0 ? 0 : dlen - 1) : p + dlen;
    // Once a step removes nothing, the remaining steps would not either; this
    // keeps a huge Part cheap.
    if (cut == 0 || rest.empty()) break;
    // A delimiter longer than the rest can make the cut too large for remove_prefix.
    rest.remove_prefix(cut < rest.size() ? cut : rest.size());
  }
  const size_t end = find_delimiter(rest);
  substring_ = std::string(end == std::string_view::npos ? rest : rest.substr(0, end));
}

std::string TPartitionString::GetPartString(std::string_view text, int part,
                                            std::string_view delimiter) {
  if (text.empty()) return {};
  text_ = text;
  part_ = part;
  delimiter_ = delimiter;
  Activate();
  return substring_;
}

}  // namespace lumen
