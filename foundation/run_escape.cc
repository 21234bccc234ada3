#include "foundation/run_escape.h"

namespace lumen {
namespace {

// The byte written after the backslash, or 0 when `c` stays as it is.
char EscapeOf(char c) {
  switch (c) {
    case '"':
    case '\'':
    case '\\':
      return c;
    case '\0':
      return '0';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    default:
      return 0;
  }
}

std::string Escape(std::string_view value, bool like) {
  std::string out;
  out.reserve(value.size() + value.size() / 8 + 2);
  for (char c : value) {
    if (like && c == '\\') {
      // The literal reads as "\\", which the pattern then reads as one
      // backslash; a single one would escape the byte after it.
      out += "\\\\\\\\";
      continue;
    }
    char e = EscapeOf(c);
    if (e == 0 && like && (c == '%' || c == '_')) e = c;
    if (e != 0) {
      out += '\\';
      out += e;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string MysqlEscape(std::string_view value) { return Escape(value, false); }

std::string MysqlEscapeLike(std::string_view value) { return Escape(value, true); }

size_t MysqlEscapedLength(std::string_view value) {
  size_t n = value.size();
  for (char c : value) {
    if (EscapeOf(c) != 0) ++n;
  }
  return n;
}

}  // namespace lumen
