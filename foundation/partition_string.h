#pragma once

#include <string>
#include <string_view>

namespace lumen {

// Picks the n-th field of a delimited text ("1;2;3;" or records packed with
// "X" and "Y"). Fields are 1-based; the delimiter is any non-empty text.
class TPartitionString {
 public:
  TPartitionString() = default;

  const std::string& Delimiter() const { return delimiter_; }
  const std::string& Text() const { return text_; }
  int Part() const { return part_; }
  // Result of the last Activate or GetPartString.
  const std::string& Substring() const { return substring_; }

  void SetDelimiter(std::string_view d) { delimiter_ = d; }
  void SetText(std::string_view t) { text_ = t; }
  // Values below 1 are stored as 1.
  void SetPart(int part) { part_ = part < 1 ? 1 : part; }

  // Substring := field Part of Text. Each of the Part - 1 skipped fields
  // removes everything up to and including the next Delimiter; with no
  // Delimiter left a step removes the delimiter's length minus one bytes from
  // the front (nothing for a one-byte delimiter). The field then runs to the
  // next Delimiter or to the end, so a Part past the last field gives the last
  // field again, or empty text when Text ends with the delimiter. An empty
  // Delimiter is never found: the field is the whole Text.
  void Activate();

  // Empty for an empty `text` (nothing is changed then). Otherwise sets Text,
  // Part (stored as given; values below 1 act as 1) and Delimiter (it stays
  // set) and returns the result of Activate.
  std::string GetPartString(std::string_view text, int part, std::string_view delimiter);

 private:
  std::string delimiter_ = ";";
  std::string text_;
  int part_ = 1;
  std::string substring_;
};

}  // namespace lumen
