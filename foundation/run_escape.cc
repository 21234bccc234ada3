#include "foundation/run_escape.h"

namespace lumen {
namespace {

// The byte written after the backslash for each byte, 0 where the byte
// stays as it is: one look-up per byte of a long text.
struct EscapeTable {
  char after[256] = {};
  constexpr EscapeTable() {
    for (char c : {'"', '\'', '\\'}) after[static_cast<unsigned char>(c)] = c;
    after[0] = '0';
    after[static_cast<unsigned char>('\t')] = 't';
    after[static_cast<unsigned char>('\n')] = 'n';
    after[static_cast<unsigned char>('\r')] = 'r';
  }
};
constexpr EscapeTable kEscapes;

char EscapeOf(char c) { return kEscapes.after[static_cast<unsigned char>(c)]; }

std::string Escape(std::string_view value, bool like) {
  std::string out;
  out.reserve(value.size() + value.size() / 8 + 2);
  // Long texts are mostly bytes that stay: they go over in spans.
  size_t plain = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    char e = EscapeOf(c);
    if (e == 0 && like && (c == '%' || c == '_')) e = c;
    if (e == 0) continue;
    out.append(value, plain, i - plain);
    plain = i + 1;
    if (like && c == '\\') {
      // The literal reads as "\\", which the pattern then reads as one
      // backslash; a single one would escape the byte after it.
      out += "\\\\\\\\";
      continue;
    }
    out += '\\';
    out += e;
  }
  out.append(value, plain, value.size() - plain);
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
