/*
 * Codes single-byte text for URLs and forms, and swaps markup characters for HTML entities. The
 * encoder and decoder work byte by byte; all_encode_ matters to the encoder alone. The entity side
 * runs through one enum: CodToLatin turns a byte into a member, and that member is the index into
 * kEntities, so enum order and table order must match. symbol_ is state of the object, which the
 * two-argument HttpMnemo sets for one call and then turns off.
 */
#include "foundation/http_coder.h"

#include <array>

namespace lumen {

namespace {

// Entity texts indexed by TXnLatin1Mnemo.
constexpr std::array<std::string_view, 101> kEntities = {
    "", "&quot;", "&amp;", "&lt;", "&gt;",
    "&nbsp;", "&iexcl;", "&cent;", "&pound;", "&curren;", "&yen;",
    "&brvbar;", "&sect;", "&uml;", "&copy;", "&ordf;", "&laquo;",
    "&not;", "&shy;", "&reg;", "&macr;", "&deg;", "&plusmn;",
    "&sup2;", "&sup3;", "&acute;", "&micro;", "&para;", "&middot;",
    "&cedil;", "&sup1;", "&ordm;", "&raquo;", "&frac14;", "&frac12;",
    "&frac34;", "&iquest;", "&Agrave;", "&Aacute;", "&Acirc;", "&Atilde;",
    "&Auml;", "&Aring;", "&AElig;", "&Ccedil;", "&Egrave;", "&Eacute;",
    "&Ecirc;", "&Euml;", "&Igrave;", "&Iacute;", "&Icirc;", "&Iuml;",
    "&ETH;", "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;", "&Otilde;",
    "&Ouml;", "&times;", "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;",
    "&Uuml;", "&Yacute;", "&THORN;", "&szlig;", "&agrave;", "&aacute;",
    "&acirc;", "&atilde;", "&auml;", "&aring;", "&aelig;", "&ccedil;",
    "&egrave;", "&eacute;", "&ecirc;", "&euml;", "&igrave;", "&iacute;",
    "&icirc;", "&iuml;", "&eth;", "&ntilde;", "&ograve;", "&oacute;",
    "&ocirc;", "&otilde;", "&ouml;", "&divide;", "&oslash;", "&ugrave;",
    "&uacute;", "&ucirc;", "&uuml;", "&yacute;", "&thorn;", "&yuml;",
};
// The last member is 255 - 155 = 100 and index 0 holds the empty text, so the table needs 101
// places. A member inserted before the last one without a new place here stops the build.
static_assert(kEntities.size() == xnl1YUMLS + 1u);

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Value of a character after "%": digits and hex letters of either case;
// anything else keeps the old reading c - 'A' + 10 (possibly negative).
int EscapeDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return static_cast<int>(c) - 'A' + 10;
}

}  // namespace

std::string TXnHttpCoder::HttpEncoder(std::string_view str) const {
  std::string out;
  // Stored texts are mostly letters and digits (hex text entirely): they
  // go over in spans, and the room is grown only for what is encoded.
  out.reserve(str.size());
  // Start of the span not yet copied. For "a b" the space at index 1 first sends out "a", moves
  // this to 2 and adds "+"; the "b" goes out after the loop.
  size_t plain = 0;
  for (size_t i = 0; i < str.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(str[i]);
    if (!all_encode_ && IsAsciiAlnum(c)) continue;
    out.append(str, plain, i - plain);
    plain = i + 1;
    if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    }
  }
  out.append(str, plain, str.size() - plain);
  return out;
}

std::string TXnHttpCoder::HttpDecoder(std::string_view str) const {
  std::string out;
  out.reserve(str.size());
  const size_t n = str.size();
  for (size_t i = 0; i < n; ++i) {
    char ch = str[i];
    if (ch == '+') {
      out += ' ';
    } else if (ch == '%') {
      // "%4" has i + 2 = 2 = n and is copied as it is, while "%41" has n = 3 and is decoded. The
      // break keeps the copied tail from being gone through again.
      if (i + 2 >= n) {
        // Not an escape: keep the tail as it came.
        out.append(str.substr(i));
        break;
      }
      int hi = EscapeDigitValue(static_cast<unsigned char>(str[i + 1]));
      int lo = EscapeDigitValue(static_cast<unsigned char>(str[i + 2]));
      // "%4a" gives 4 * 16 + 10 = 74, the letter J. "%0/" gives -8, which the mask on the unsigned
      // form turns into 248.
      out += static_cast<char>(static_cast<unsigned>(hi * 16 + lo) & 0xFFu);
    } else if (!(i >= 1 && str[i - 1] == '%') && !(i >= 2 && str[i - 2] == '%')) {
      // Characters one or two places after a "%" are the digits just decoded.
      out += ch;
    }
  }
  return out;
}

std::string TXnHttpCoder::HttpMnemo(std::string_view str) const {
  std::string out;
  out.reserve(str.size());
  for (char ch : str) {
    unsigned char c = static_cast<unsigned char>(ch);
    TXnLatin1Mnemo m = CodToLatin(c);
    // Below 160 only the four markup characters have a member, so they are replaced whatever
    // symbol_ says. From 191 on, bytes are copied even with symbol_ on.
    bool replace = m != xnl1NONE && (c < 160 || (symbol_ && c <= 190));
    if (replace) {
      out += kEntities[m];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string TXnHttpCoder::HttpMnemo(std::string_view str, bool a_symbol) {
  symbol_ = a_symbol;
  std::string out = HttpMnemo(str);
  symbol_ = false;
  return out;
}

std::string TXnHttpCoder::HttpMnemo(TXnLatin1Mnemo mnemo) {
  size_t index = static_cast<size_t>(mnemo);
  return index < kEntities.size() ? std::string(kEntities[index]) : std::string();
}

TXnLatin1Mnemo TXnHttpCoder::CodToLatin(unsigned char code) {
  switch (code) {
    case '"': return xnl1QUOT;
    case '&': return xnl1AMP;
    case '<': return xnl1LT;
    case '>': return xnl1GT;
    default: break;
  }
  // 160 maps to 5, xnl1NBSP, and 255 to 100, xnl1YUMLS. Bytes 128 to 159 fall through to xnl1NONE.
  if (code >= 160) return static_cast<TXnLatin1Mnemo>(code - 155);
  return xnl1NONE;
}

std::string TXnHttpCoder::CodToLatinString(unsigned char code) { return HttpMnemo(CodToLatin(code)); }

}  // namespace lumen
