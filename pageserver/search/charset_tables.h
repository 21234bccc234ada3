#pragma once

#include <cstdint>

#include "pageserver/search/charset_convert.h"

namespace lumen {

// The iconv name of a code page; nullptr for xncetNone.
const char* CharsetIconvName(TXnCharsetEncodingType page);

// The Unicode code point of byte `b` in `page` as the conversion tables read
// it: the iconv chart, except that KOI8-R carries YI, small short U, small
// and capital Ukrainian IE, small YI and capital short U at 0x93, 0x97,
// 0x98, 0x99, 0x9B and 0x9F. 0 when the byte is undefined in the page.
// Throws std::runtime_error when iconv does not know the page.
uint32_t CharsetDecode(TXnCharsetEncodingType page, uint8_t b);

// The byte of code point `u` in `page` under the same charts; 0 when the
// page lacks it (code points below 128 are themselves).
uint8_t CharsetEncode(TXnCharsetEncodingType page, uint32_t u);

}  // namespace lumen
