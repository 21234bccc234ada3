/*
 * Builds an escaped copy of the held string on each Activate call, leaving the held string
 * unchanged.
 */
#include "foundation/sql_convert.h"

#include <utility>

namespace lumen {

void TXnSQLConvert::SetInString(std::string value) {
  in_string_ = std::move(value);
  if (auto_) Activate();
}

std::string TXnSQLConvert::Activate() const {
  std::string out;
  out.reserve(in_string_.size() + 8);
  for (char c : in_string_) {
    // Stays 0 when the byte needs no escape; a NUL input sets the character '0', which is nonzero.
    char e = 0;
    switch (c) {
      case '\0': e = '0'; break;
      case '\n': e = 'n'; break;
      case '\r': e = 'r'; break;
      case '\x1a': e = 'Z'; break;
      case '"':
      case '\'':
      case '\\': e = c; break;
      default: break;
    }
    if (e != 0) {
      out += '\\';
      out += e;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace lumen
