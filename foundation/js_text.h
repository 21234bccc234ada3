#pragma once

#include <string>
#include <string_view>

namespace lumen {

// `text` made safe inside a JavaScript string literal of either quote:
// backslash, both quotes, line ends and other control bytes escaped, "</"
// written as "<\/" so the text cannot end the surrounding script element;
// every other byte stays as it is.
std::string JsStringText(std::string_view text);

}  // namespace lumen
