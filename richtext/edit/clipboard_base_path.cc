/*
 * Derives the base folder for relative links from the "SourceURL:" line of clipboard HTML. The
 * address is converted to the keyboard code page, stripped of its scheme and cut after its last
 * separator. Web addresses come back with their scheme and forward slashes, other paths with
 * backslashes; the result is empty when the marker is absent or a path has no separator.
 */
#include <QString>
#include <cctype>

#include "richtext/edit/vellum_edit.h"
#include "richtext/layout/xn_unicode.h"

namespace lumen {

std::string XnBasePathFromClipboardHtml(std::string_view Html) {
  static constexpr std::string_view kSource = "SourceURL:";
  const size_t at = Html.find(kSource);
  if (at == std::string_view::npos) return {};
  std::string_view url = Html.substr(at + kSource.size());
  // The address ends at the first zero, LF or CR, or else at the end of the text. The length 3 is
  // given because the set itself begins with a zero byte.
  url = url.substr(0, url.find_first_of(std::string_view("\0\n\r", 3)));
  const QString u = QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
  std::string value = XNU_UnicodeToAnsi(XNU_GetKeyboardCodePage(), XNU_GetRawUnicode(u.toStdU16String()));
  // Ignores case by lowering just the value, so prefixes must be passed in lower case.
  auto lowerStarts = [&](std::string_view prefix) {
    if (value.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(value[i])) != prefix[i]) return false;
    return true;
  };
  if (lowerStarts("file://")) value.erase(0, 7);
  std::string scheme;
  for (std::string_view web : {"http://", "https://"})
    if (lowerStarts(web)) {
      scheme = std::string(web);
      value.erase(0, web.size());
      break;
    }
  for (char& c : value)
    if (c == '/') c = '\\';
  const size_t slash = value.rfind('\\');
  // Keeps the separator itself, so a relative name can be appended directly.
  value = slash == std::string::npos ? std::string() : value.substr(0, slash + 1);
  if (!scheme.empty()) {
    for (char& c : value)
      if (c == '\\') c = '/';
    value = scheme + value;
  }
  return value;
}

}  // namespace lumen
