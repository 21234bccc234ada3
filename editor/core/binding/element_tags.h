#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// The first opening or closing tag of an element that `names` lists held by
// `text` ("<name>", "<name ...", "</name>"), or empty when it holds none.
//
// Object data strings have no escape: such a tag inside one value is read
// as the start or end of another element, and the record shifts. Every
// writer of a data string refuses text this finds before storing it.
std::string HeldElementTag(std::string_view text, const std::vector<std::string>& names);

}  // namespace lumen
