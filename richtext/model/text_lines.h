#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// Lines joined with CR LF between them (a handler's lines, a title).
std::string JoinLines(const std::vector<std::string>& lines);
// The lines of `text`, split at CR LF, LF or CR; one empty line for "".
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace lumen
