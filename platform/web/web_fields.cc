/*
 * Turns query strings, form bodies and Cookie headers into ordered name/value pairs, and encodes
 * cookie text for replies. Both parsers cut the text at their separator and hand each part to the
 * same pair routine, which splits at "=" and only then decodes. That order lets encoded separators
 * inside a name or value survive as data.
 */
#include "platform/web/web_fields.h"

#include "platform/common/ascii_text.h"

namespace lumen {
namespace {

// Returns 0 to 15, or -1 for a character that is no hex digit, which UrlDecode uses as its
// validity test.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Calls fn with each part as a view into text, without copying. Two separators in a row give an
// empty part, but a trailing one does not: "a&" yields just "a", since nothing is left after the
// separator is removed.
template <typename Fn>
void SplitOn(std::string_view text, char sep, Fn&& fn) {
  while (!text.empty()) {
    size_t p = text.find(sep);
    std::string_view part = text.substr(0, p);
    fn(part);
    if (p == std::string_view::npos) break;
    text.remove_prefix(p + 1);
  }
}

void AddPair(std::string_view part, WebFields& fields) {
  if (part.empty()) return;
  // The first "=" divides the pair, so "a=b=c" gives name "a" and value "b=c".
  size_t eq = part.find('=');
  if (eq == std::string_view::npos) {
    fields.Add(UrlDecode(part), std::string());
  } else {
    fields.Add(UrlDecode(part.substr(0, eq)), UrlDecode(part.substr(eq + 1)));
  }
}

}  // namespace

void WebFields::Add(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

std::string WebFields::Value(std::string_view name) const {
  for (const auto& f : fields_) {
    if (EqualsIgnoreCase(f.first, name)) return f.second;
  }
  return {};
}

bool WebFields::Has(std::string_view name) const {
  for (const auto& f : fields_) {
    if (EqualsIgnoreCase(f.first, name)) return true;
  }
  return false;
}

std::string UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      // The bound i + 2 < size makes sure both digits exist before they are read: a final "%4" is
      // copied literally, while "%41" just fits.
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // For "%3B" this is 3 * 16 + 11 = 59, the semicolon; the index then skips the two digits
      // already used.
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void ParseUrlEncoded(std::string_view text, WebFields& fields) {
  SplitOn(text, '&', [&](std::string_view part) { AddPair(part, fields); });
}

void ParseCookieHeader(std::string_view header, WebFields& fields) {
  // Blanks are trimmed before decoding, so a blank that was encoded as "+" or "%20" stays part of
  // the name or value. A part that trims to nothing is skipped.
  SplitOn(header, ';', [&](std::string_view part) { AddPair(TrimBlanks(part), fields); });
}

std::string UrlEncodeCookie(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Reading the bytes as unsigned keeps c >> 4 within 0 to 15 for bytes above 127; a negative
  // value would index outside kHex.
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '*';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace lumen
