/*
 * Upper-cases text one UTF-16 unit at a time. The byte version widens the text, calls the wide
 * version, and converts only the changed characters back, each into its own byte, so offsets hold.
 */
#include "richtext/model/capitalize.h"

#include <unicode/uchar.h>

#include "platform/canvas/code_page.h"

namespace lumen {

std::u16string ReturnCapitalized(std::u16string_view text, uint8_t) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates stay as they are
    const UChar32 upper = u_toupper(c);
    if (upper <= 0xFFFF && !(upper >= 0xD800 && upper <= 0xDFFF)) c = static_cast<char16_t>(upper);
  }
  return out;
}

std::string ReturnCapitalized(std::string_view text, uint8_t charset) {
  std::string out(text);
  int code_page = CharsetToCodePage(charset);
  if (code_page == 0) code_page = AnsiCodePage();
  const std::u16string wide = CodePageToUtf16(text, code_page);
  // A multi-byte page gives fewer units than bytes, so positions would not match; the text is
  // returned unchanged.
  if (wide.size() != text.size()) return out;  // not a single-byte page
  const std::u16string upper = ReturnCapitalized(std::u16string_view(wide), charset);
  for (size_t i = 0; i < out.size(); ++i) {
    if (upper[i] == wide[i]) continue;
    const std::string byte = Utf16ToCodePage(std::u16string_view(&upper[i], 1), code_page);
    // A '?' counts as a failed conversion and keeps the original byte.
    if (byte.size() == 1 && byte[0] != '?') out[i] = byte[0];
  }
  return out;
}

}  // namespace lumen
