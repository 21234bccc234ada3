#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

enum class TPatternMode { xnpmPatternCount, xnpmPatternSubstitute };

// Counts a text in a list of lines, or replaces it there.
//
// Count mode counts every occurrence of SearchString (case-sensitive, not
// overlapping, left to right). Substitute mode counts the lines that contain
// SearchString (case-sensitive) and, in those lines only, replaces every
// occurrence of it by ReplaceString ignoring ASCII case.
// The object owns its copy of the lines; it is cheap to copy.
class TPatternCount {
 public:
  // -1: every line; otherwise the 0-based index of the only line to search.
  static constexpr int kAllLines = -1;

  TPatternCount() = default;

  const std::vector<std::string>& Text() const { return text_; }
  const std::string& SearchString() const { return search_; }
  const std::string& ReplaceString() const { return replace_; }
  int StringIndex() const { return string_index_; }
  TPatternMode ActiveMode() const { return mode_; }
  // Result of the last Activate or GetPatternCount.
  int Count() const { return count_; }

  void SetText(std::vector<std::string> lines) { text_ = std::move(lines); }
  void SetSearchString(std::string_view s) { search_ = s; }
  void SetReplaceString(std::string_view s) { replace_ = s; }
  void SetStringIndex(int index) { string_index_ = index; }
  void SetActiveMode(TPatternMode mode) { mode_ = mode; }

  // Count := 0 when Text has no lines, -1 when SearchString is empty, else the
  // result of the active mode over every line or only line StringIndex. A
  // StringIndex that names no line searches nothing (Count 0).
  void Activate();

  // -1 for an empty `text`, 0 for an empty `pattern`. Otherwise switches to
  // count mode (it stays there), makes `text` the only line (line breaks in it
  // stay), sets SearchString to `pattern` and returns the number of
  // occurrences, whatever StringIndex holds.
  int GetPatternCount(std::string_view text, std::string_view pattern);

 private:
  // Applies the active mode to one line; returns what it adds to Count.
  int ProcessLine(std::string& line) const;

  std::vector<std::string> text_;
  std::string search_;
  std::string replace_;
  int string_index_ = kAllLines;
  TPatternMode mode_ = TPatternMode::xnpmPatternCount;
  int count_ = 0;
};

}  // namespace lumen
