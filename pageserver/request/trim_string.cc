/*
 * Walks the data once, counting a run of the character and writing its replacement when the run
 * ends.
 */
#include "pageserver/request/trim_string.h"

#include <algorithm>

namespace lumen {

void TXnTrimString::Collapse(const std::string& data, char ch, std::string& result) const {
  std::string out;
  out.reserve(data.size());
  size_t run = 0;
  auto flush = [&] {
    if (run == 0) return;
    size_t copies = force_ ? static_cast<size_t>(leave_count_)
                           : std::min(run, static_cast<size_t>(leave_count_));
    for (size_t i = 0; i < copies; ++i) out += deputy_;
    run = 0;
  };
  for (char c : data) {
    if (c == ch) {
      ++run;
    } else {
      flush();
      out.push_back(c);
    }
  }
  // A run reaching the end of the data has no later byte to trigger its flush.
  flush();
  result = std::move(out);
}

}  // namespace lumen
