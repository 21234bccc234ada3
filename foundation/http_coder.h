#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumen {

// The HTML entities the coder knows: the four markup characters, then one
// member per byte 160..255 (member = byte - 155). A final C or S marks the
// capital or small letter where the entity exists in both cases.
enum TXnLatin1Mnemo : uint8_t {
  xnl1NONE = 0, xnl1QUOT, xnl1AMP, xnl1LT, xnl1GT,
  // 160
  xnl1NBSP, xnl1IEXCL, xnl1CENT, xnl1POUND, xnl1CURREN, xnl1YEN, xnl1BRVBAR, xnl1SECT,
  xnl1UML, xnl1COPY, xnl1ORDF, xnl1LAQUO, xnl1NOT, xnl1SHY, xnl1REG, xnl1MACR,
  // 176
  xnl1DEG, xnl1PLUSMN, xnl1SUP2, xnl1SUP3, xnl1ACUTE, xnl1MICRO, xnl1PARA, xnl1MIDDOT,
  xnl1CEDIL, xnl1SUP1, xnl1ORDM, xnl1RAQUO, xnl1FRAC14, xnl1FRAC12, xnl1FRAC34, xnl1IQUEST,
  // 192
  xnl1AGRAVEC, xnl1AACUTEC, xnl1ACIRCC, xnl1ATILDEC, xnl1AUMLC, xnl1ARINGC, xnl1AELIGC,
  xnl1CCEDILC, xnl1EGRAVEC, xnl1EACUTEC, xnl1ECIRCC, xnl1EUMLC, xnl1IGRAVEC, xnl1IACUTEC,
  xnl1ICIRCC, xnl1IUMLC,
  // 208
  xnl1ETHC, xnl1NTILDEC, xnl1OGRAVEC, xnl1OACUTEC, xnl1OCIRCC, xnl1OTILDEC, xnl1OUMLC,
  xnl1TIMES, xnl1OSLASHC, xnl1UGRAVEC, xnl1UACUTEC, xnl1UCIRCC, xnl1UUMLC, xnl1YACUTEC,
  xnl1THORNC, xnl1SZLIG,
  // 224
  xnl1AGRAVES, xnl1AACUTES, xnl1ACIRCS, xnl1ATILDES, xnl1AUMLS, xnl1ARINGS, xnl1AELIGS,
  xnl1CCEDILS, xnl1EGRAVES, xnl1EACUTES, xnl1ECIRCS, xnl1EUMLS, xnl1IGRAVES, xnl1IACUTES,
  xnl1ICIRCS, xnl1IUMLS,
  // 240
  xnl1ETHS, xnl1NTILDES, xnl1OGRAVES, xnl1OACUTES, xnl1OCIRCS, xnl1OTILDES, xnl1OUMLS,
  xnl1DIVIDE, xnl1OSLASHS, xnl1UGRAVES, xnl1UACUTES, xnl1UCIRCS, xnl1UUMLS, xnl1YACUTES,
  xnl1THORNS, xnl1YUMLS,
};

// URL form coding and HTML entity replacement of single-byte texts. No
// operation throws; every input text gives some output.
class TXnHttpCoder {
 public:
  // When on, HttpEncoder escapes letters and digits as well (a space is still
  // "+").
  bool AllEncode() const { return all_encode_; }
  void SetAllEncode(bool value) { all_encode_ = value; }
  // When on, HttpMnemo also replaces the bytes 160..190 by their entities.
  bool Symbol() const { return symbol_; }
  void SetSymbol(bool value) { symbol_ = value; }

  // Form encoding: a space becomes "+", ASCII letters and digits stay (unless
  // AllEncode), every other byte becomes "%" and two upper-case hex digits.
  std::string HttpEncoder(std::string_view str) const;
  // Form decoding: "+" gives a space, "%" and the two characters after it
  // give one byte (hex digits of either case; any other character c counts
  // as c - 'A' + 10, the sum kept to its low 8 bits). A "%" with fewer than
  // two characters after it is not an escape and is copied with them.
  std::string HttpDecoder(std::string_view str) const;

  // `str` with '"', '&', '<' and '>' replaced by their entities, and with
  // Symbol on also each byte 160..190; every other byte is copied.
  std::string HttpMnemo(std::string_view str) const;
  // As the one-argument form with Symbol set to `a_symbol`; leaves Symbol off
  // afterwards, whatever it was before.
  std::string HttpMnemo(std::string_view str, bool a_symbol);
  // The entity text of a member ("&copy;"); empty for xnl1NONE or a value
  // outside the enumeration.
  static std::string HttpMnemo(TXnLatin1Mnemo mnemo);

  // The member for '"', '&', '<', '>' and the bytes 160..255; xnl1NONE else.
  static TXnLatin1Mnemo CodToLatin(unsigned char code);
  // The entity text of CodToLatin(code); empty for any other byte.
  static std::string CodToLatinString(unsigned char code);

 private:
  bool all_encode_ = false;
  bool symbol_ = false;
};

}  // namespace lumen
