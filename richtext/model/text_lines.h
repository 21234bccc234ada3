#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// Lines joined with CR LF, as the model stores multi-line values (link
// titles, event handlers).
std::string JoinLines(const std::vector<std::string>& lines);
// The lines of `text`, split at CR LF, CR or LF; one empty line for an
// empty text.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace lumen
