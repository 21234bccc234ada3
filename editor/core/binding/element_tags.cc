#include "editor/core/binding/element_tags.h"

namespace lumen {

std::string HeldElementTag(std::string_view text, const std::vector<std::string>& names) {
  for (size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p + 1)) {
    size_t at = p + 1;
    if (at < text.size() && text[at] == '/') ++at;
    for (const std::string& name : names) {
      if (name.empty() || text.compare(at, name.size(), name) != 0) continue;
      // The reader takes "<name " and "<name>" as an opening; "<name/" and
      // a tag cut off at the end are refused too, to stay on the safe side.
      const size_t end = at + name.size();
      if (end == text.size() || text[end] == '>' || text[end] == ' ' || text[end] == '/')
        return std::string(text.substr(p, end - p)) + (end < text.size() && text[end] == '>' ? ">" : "");
    }
  }
  return std::string();
}

}  // namespace lumen
