/*
 * Converts 8-bit text through a table chosen by the source and destination code pages, and
 * lower-cases CP1251 text without any table. Each setter selects the table again at once, so
 * Convert uses whatever the last setter left.
 */
#include "pageserver/request/charset_convert.h"


namespace lumen {

void TXnCharsetConvert::SetChSource(TXnCharsetEncodingType value) {
  ch_source_ = value;
  IsValidConversion();
}

void TXnCharsetConvert::SetChDestin(TXnCharsetEncodingType value) {
  ch_destin_ = value;
  IsValidConversion();
}

bool TXnCharsetConvert::IsValidConversion() {
  table_ = XnCharsetTableFor(ch_source_, ch_destin_);
  if (table_) return true;
  ch_destin_ = TXnCharsetEncodingType::xncetNone;
  return false;
}

void TXnCharsetConvert::Convert(const std::string& str, std::string& result) const {
  result = table_ ? ConvertWithTable(str, *table_) : str;
}

std::string TXnCharsetConvert::ConvertWithTable(const std::string& str, const TXnCharsetTable& table) {
  std::string out = str;
  for (char& c : out) {
    auto b = static_cast<uint8_t>(c);
    if (b == 0) break;
    // Tables cover only the upper half: byte 192 looks up entry 64.
    if (b >= 128 && table[b - 128] != 0) c = static_cast<char>(table[b - 128]);
  }
  return out;
}

void TXnCharsetConvert::LowerCaseText(std::string& str) {
  for (char& c : str) {
    auto b = static_cast<uint8_t>(c);
    // Both ranges lie 32 below their small letters: 65 becomes 97 and 192 becomes 224. The letters
    // below do not follow that distance.
    if ((b >= 'A' && b <= 'Z') || (b >= 192 && b <= 223)) {
      b = static_cast<uint8_t>(b + 32);
    } else if (b == 168) {  // IO
      b = 184;
    } else if (b == 170) {  // Ukrainian IE
      b = 186;
    } else if (b == 178) {  // Ukrainian I
      b = 179;
    }
    c = static_cast<char>(b);
  }
}

}  // namespace lumen
