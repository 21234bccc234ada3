/*
 * Escapes text byte by byte for use within a JavaScript string literal.
 */
#include "foundation/js_text.h"

#include <cstdio>

namespace lumen {

std::string JsStringText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Looks back at the input, not the output: "</b>" becomes "<\/b>", while "a/b" stays as it
      // is.
      case '/': out += i > 0 && text[i - 1] == '<' ? "\\/" : "/"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          // Always two hex digits, so a digit following in the text cannot join the escape.
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);  // the site charset's upper half too
        }
    }
  }
  return out;
}

}  // namespace lumen
