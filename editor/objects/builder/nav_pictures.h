#pragma once

#include <string>
#include <vector>

#include "editor/objects/builder/frame_builder.h"

namespace lumen {

// The pictures of the "Previous" and "Next" links that the search-result
// and gallery templates share: six picture slots (normal, swap and disable
// of each), their vertical alignment, indent and the one size all six get.
// The rows sit together in a table, from `first` on.
struct TXnNavPictures {
  static constexpr int kPictures = 6;
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 9;
  static constexpr int kRows = 10;

  static std::vector<TXnFrameField> Rows(const std::string& page);
  // Appends the rows to a table and gives the first one's index.
  static int AppendTo(std::vector<TXnFrameField>& table, const std::string& page);
};

}  // namespace lumen
