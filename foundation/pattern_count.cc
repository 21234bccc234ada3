/*
 * Counts or substitutes a search text in stored lines. Activate passes the selected lines through
 * ProcessLine, which follows the mode; GetPatternCount overwrites the same stored state and counts
 * directly.
 */
#include "foundation/pattern_count.h"

#include "foundation/text_helpers.h"

namespace lumen {

namespace {

int CountOccurrences(std::string_view line, std::string_view pattern) {
  int n = 0;
  // Resuming behind the whole match prevents overlaps: "aaa" holds "aa" once. An empty pattern
  // would loop forever, so callers exclude it first.
  for (size_t p = line.find(pattern); p != std::string_view::npos;
       p = line.find(pattern, p + pattern.size()))
    ++n;
  return n;
}

}  // namespace

int TPatternCount::ProcessLine(std::string& line) const {
  if (mode_ == TPatternMode::xnpmPatternCount) return CountOccurrences(line, search_);
  // With "ab" sought, "AB" alone stays untouched, while "ab AB" has both replaced and adds 1.
  if (line.find(search_) == std::string::npos) return 0;
  line = ReplaceIgnoringCase(line, search_, replace_);
  return 1;
}

void TPatternCount::Activate() {
  count_ = 0;
  if (text_.empty()) return;
  if (search_.empty()) {
    count_ = -1;
    return;
  }
  if (string_index_ == kAllLines) {
    for (std::string& line : text_) count_ += ProcessLine(line);
    return;
  }
  if (string_index_ >= 0 && static_cast<size_t>(string_index_) < text_.size())
    count_ = ProcessLine(text_[static_cast<size_t>(string_index_)]);
}

int TPatternCount::GetPatternCount(std::string_view text, std::string_view pattern) {
  if (text.empty()) return -1;
  if (pattern.empty()) return 0;
  mode_ = TPatternMode::xnpmPatternCount;
  text_.assign(1, std::string(text));
  search_ = pattern;
  count_ = CountOccurrences(text_.front(), search_);
  return count_;
}

}  // namespace lumen
