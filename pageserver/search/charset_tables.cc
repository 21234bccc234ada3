/*
 * Builds the tables that rewrite the upper 128 bytes of one single-byte code page as another. For
 * most pairs a source byte is decoded to Unicode through a chart loaded from iconv, then looked up
 * in the destination's chart, with look-alikes filling some of the gaps. Pairs of KOI8-R with a
 * Central European page use a fixed letter list instead. Charts and tables are built on first use
 * and kept, and XnCharsetTableFor picks the table for a source and destination. Zero means "no
 * character" or "no byte" throughout.
 */
#include "pageserver/search/charset_tables.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace lumen {
namespace {

using Page = TXnCharsetEncodingType;
using Chart = std::array<uint32_t, 256>;

// Slots are indexed by the enum's value, with slot 0 left unloaded; a page with a value above 6
// needs this raised.
constexpr int kPages = 7;

// KOI8-R has no Ukrainian or Belarusian letters; the tables put these six
// into pseudo-graphic positions so that they survive a trip through it.
struct Koi8rExtra {
  uint8_t byte;
  uint32_t code;
};
constexpr Koi8rExtra kKoi8rExtras[] = {
    {0x93, 0x0407},  // YI
    {0x97, 0x045E},  // small short U
    {0x98, 0x0454},  // small Ukrainian IE
    {0x99, 0x0404},  // capital Ukrainian IE
    {0x9B, 0x0457},  // small YI
    {0x9F, 0x040E},  // capital short U
};

// Maps each byte of a page to its code point. ASCII is filled in directly, the upper half comes
// from iconv one byte at a time, and a byte the page does not define stays 0.
Chart LoadChart(Page page) {
  Chart chart{};
  for (uint32_t b = 0; b < 128; ++b) chart[b] = b;
  const char* name = CharsetIconvName(page);
  // The explicit little-endian form writes no byte order mark, so one character gives exactly four
  // bytes.
  iconv_t cd = iconv_open("UTF-32LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv does not know the code page ") + name);
  }
  for (uint32_t b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* inp = &in;
    size_t inleft = 1;
    char* outp = reinterpret_cast<char*>(out);
    size_t outleft = sizeof out;
    // Resets the converter, so that a byte that failed leaves no state behind for the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // One code point uses 4 of the 8 output bytes; any other remainder means the byte did not give
    // a single character.
    if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || outleft != 4) {
      chart[b] = 0;
      continue;
    }
    // Assembled byte by byte, so the result does not depend on the machine's byte order.
    chart[b] = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
  }
  iconv_close(cd);
  if (page == Page::xncetKoi8r) {
    // This replaces what iconv gave for these bytes, so the characters that were there can no
    // longer be encoded to KOI8-R through this chart.
    for (const auto& e : kKoi8rExtras) chart[e.byte] = e.code;
  }
  return chart;
}

const Chart& ChartOf(Page page) {
  // All charts load together on the first call, and the language makes that initialisation
  // thread-safe. If LoadChart throws, nothing is kept and the next call tries again.
  static const std::array<Chart, kPages> charts = [] {
    std::array<Chart, kPages> all{};
    for (int p = 1; p < kPages; ++p) all[p] = LoadChart(static_cast<Page>(p));
    return all;
  }();
  return charts[static_cast<int>(page)];
}

// --- look-alikes for characters the destination lacks -------------------

// Box-drawing and block characters by shape, as CP1251 writes them.
uint32_t BoxLookAlike(uint32_t u) {
  // Both exist in CP1251, so vertical lines and upper right corners become single bytes there;
  // kSignSubstitutes holds the way back.
  constexpr uint32_t kBrokenBar = 0x00A6, kNotSign = 0x00AC;
  switch (u) {
    case 0x2550: return '=';                                            // double horizontal
    case 0x2502: case 0x2551: return kBrokenBar;                        // vertical lines
    case 0x2510: case 0x2555: case 0x2556: case 0x2557: return kNotSign;  // upper right corners
    case 0x2514: case 0x2558: case 0x2559: case 0x255A: return 'L';     // lower left corners
    case 0x252C: case 0x2564: case 0x2565: case 0x2566: return 'T';     // downward junctions
    default: break;
  }
  // 0x2500 must be tested before the range below, which also contains it and would turn it into
  // '+'.
  if (u == 0x2500 || (u >= 0x2580 && u <= 0x25A0)) return '-';  // horizontal line, blocks
  if (u >= 0x2500 && u <= 0x257F) return '+';  // crossings, side junctions and the rest
  return 0;
}

// Both fields are code points, not bytes: `to` still goes through CharsetEncode and is usable only
// where the destination has it.
struct Substitute {
  uint32_t from;
  uint32_t to;
};

// Signs of CP1251 (and a few of the DOS pages) written with what every
// Cyrillic page has. The broken bar and the not sign go back to the box
// characters they stand for in CP1251.
constexpr Substitute kSignSubstitutes[] = {
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''},  // single quotes, low single quote
    {0x201C, '"'},  {0x201D, '"'},  {0x201E, '"'},   // double quotes, low double quote
    {0x2013, '-'},  {0x2014, '-'},  {0x00AD, '-'},   // dashes, soft hyphen
    {0x2026, ':'},  {0x2030, '%'},                   // ellipsis, per mille
    {0x2039, '<'},  {0x00AB, '<'},  {0x203A, '>'},  {0x00BB, '>'},
    {0x2122, 'T'},  {0x00A9, 'c'},  {0x00AE, 'R'},  {0x00B1, '+'},
    {0x0406, 'I'},  {0x0456, 'i'},                   // Ukrainian I
    {0x00A6, 0x2502}, {0x00AC, 0x2510},              // broken bar, not sign
    {0x2219, 0x00B7},                                // bullet operator
    {0x00B2, '2'},  {0x2116, 'N'},
};

// Called once the exact character is known to be missing from `dst`. For example, 0x2557 going to
// CP1251 becomes 0x00AC and so byte 0xAC; in the other direction 0x00AC becomes 0x2510, the plain
// corner, so the double-line form is lost.
uint8_t CyrillicLookAlike(Page dst, uint32_t u) {
  // Shapes are replaced only for CP1251; for other destinations a missing box character falls
  // through to the sign list.
  if (uint32_t box = BoxLookAlike(u); box && dst == Page::xncetCp1251) {
    if (uint8_t b = CharsetEncode(dst, box)) return b;
  }
  for (const auto& s : kSignSubstitutes) {
    if (s.from == u) {
      if (uint8_t b = CharsetEncode(dst, s.to)) return b;
    }
  }
  // Unlike the other builders, which leave 0, a defined character without any substitute becomes a
  // question mark.
  return '?';
}

// --- the table builders ------------------------------------------------

using Table = TXnCharsetTable;

// Between 866, KOI8-R and CP1251: the charts, then look-alikes.
Table BuildCyrillic(Page src, Page dst) {
  Table t{};
  // Entry i belongs to byte 128 + i; ASCII needs no entry.
  for (int i = 0; i < 128; ++i) {
    uint32_t u = CharsetDecode(src, static_cast<uint8_t>(128 + i));
    // The source page does not define this byte, so its entry stays 0 rather than becoming '?'.
    if (u == 0) continue;
    uint8_t b = CharsetEncode(dst, u);
    t[i] = b ? b : CyrillicLookAlike(dst, u);
  }
  return t;
}

// Accepts the Russian alphabet (0x0410 to 0x044F plus both forms of IO) and the Ukrainian IE, I,
// YI and GHE with upturn, in both cases.
bool IsKoi8uLetter(uint32_t u) {
  return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451 || u == 0x0404 ||
         u == 0x0454 || u == 0x0406 || u == 0x0456 || u == 0x0407 || u == 0x0457 ||
         u == 0x0490 || u == 0x0491;
}

// KOI8-U and CP1251: only the letters move; every other byte stays.
Table BuildLettersOnly(Page src, Page dst) {
  Table t{};
  for (int i = 0; i < 128; ++i) {
    uint32_t u = CharsetDecode(src, static_cast<uint8_t>(128 + i));
    // An undefined byte decodes to 0, which is no letter, so it needs no test of its own. KOI8-U
    // byte 0xC1 is 0x0430, which CP1251 has at 0xE0, so t[0x41] becomes 0xE0.
    if (IsKoi8uLetter(u)) t[i] = CharsetEncode(dst, u);
  }
  return t;
}

// ISO-8859-2 and CP1250: shared characters by the charts, a few CP1250
// signs by look-alike, the rest unchanged.
Table BuildCentralEuropean(Page src, Page dst) {
  static constexpr Substitute kCp1250Signs[] = {
      {0x2018, '`'}, {0x2019, '\''}, {0x201D, '"'}, {0x00B7, 0x02D9}};
  Table t{};
  for (int i = 0; i < 128; ++i) {
    uint32_t u = CharsetDecode(src, static_cast<uint8_t>(128 + i));
    if (u == 0) continue;
    uint8_t b = CharsetEncode(dst, u);
    // Only CP1250 as the source gets look-alikes: its 0xB7 (0x00B7) is missing from ISO-8859-2 and
    // goes to 0x02D9, byte 0xFF there.
    if (!b && src == Page::xncetCp1250) {
      for (const auto& s : kCp1250Signs) {
        if (s.from == u) b = CharsetEncode(dst, s.to);
      }
    }
    t[i] = b;
  }
  return t;
}

// Central European letters written with the KOI8-R letters that sound or
// look alike; both ways.
struct CeLetter {
  uint8_t koi8r;
  uint8_t iso88592;
  uint8_t cp1250;
};
// Every byte is 128 or above, as the builders' index arithmetic requires, and none repeats within
// its column. That makes the two directions exact inverses for the listed letters; a repeated byte
// would let a later row overwrite an earlier one.
constexpr CeLetter kCeLetters[] = {
    {0xC1, 0xE1, 0xE1}, {0xC3, 0xE8, 0xE8}, {0xC4, 0xEF, 0xEF}, {0xC5, 0xEC, 0xEC},
    {0xC6, 0xE0, 0xE0}, {0xC8, 0xFC, 0xFC}, {0xC9, 0xED, 0xED}, {0xCA, 0xF9, 0xF9},
    {0xCB, 0xE5, 0xE5}, {0xCC, 0xB5, 0xBE}, {0xCD, 0xF6, 0xF6}, {0xCE, 0xF2, 0xF2},
    {0xCF, 0xF3, 0xF3}, {0xD0, 0xF4, 0xF4}, {0xD1, 0xE4, 0xE4}, {0xD2, 0xF8, 0xF8},
    {0xD3, 0xB9, 0x9A}, {0xD4, 0xBB, 0x9D}, {0xD5, 0xFA, 0xFA}, {0xD7, 0xE9, 0xE9},
    {0xD9, 0xFD, 0xFD}, {0xDA, 0xBE, 0x9E}, {0xDC, 0xB7, 0xA1}, {0xE0, 0xB4, 0xB4},
    {0xE1, 0xC1, 0xC1}, {0xE3, 0xC8, 0xC8}, {0xE4, 0xCF, 0xCF}, {0xE5, 0xCC, 0xCC},
    {0xE6, 0xC0, 0xC0}, {0xE8, 0xDC, 0xDC}, {0xE9, 0xCD, 0xCD}, {0xEA, 0xD9, 0xD9},
    {0xEB, 0xC5, 0xC5}, {0xEC, 0xA5, 0xBC}, {0xED, 0xD6, 0xD6}, {0xEE, 0xD2, 0xD2},
    {0xEF, 0xD3, 0xD3}, {0xF0, 0xD4, 0xD4}, {0xF1, 0xC4, 0xC4}, {0xF2, 0xD8, 0xD8},
    {0xF3, 0xA9, 0x8A}, {0xF4, 0xAB, 0x8D}, {0xF5, 0xDA, 0xDA}, {0xF7, 0xC9, 0xC9},
    {0xF8, 0xC3, 0xC3}, {0xF9, 0xDD, 0xDD}, {0xFA, 0xAE, 0x8E}, {0xFE, 0xB0, 0xB0},
};

// Any page other than ISO-8859-2 reads the CP1250 column, so callers may pass just these two.
uint8_t CeByte(const CeLetter& l, Page page) {
  return page == Page::xncetIso88592 ? l.iso88592 : l.cp1250;
}

Table BuildToKoi8r(Page src) {
  Table t{};
  // The first row puts 0xC1 at index 0x61 (0xE1 - 128); BuildFromKoi8r puts 0xE1 at index 0x41 for
  // the way back.
  for (const auto& l : kCeLetters) t[CeByte(l, src) - 128] = l.koi8r;
  if (src == Page::xncetCp1250) {
    // These CP1250 quotation marks are not in the letter list and are written as ASCII, so the way
    // back does not restore them.
    t[0x91 - 128] = '`';
    t[0x92 - 128] = '\'';
    t[0x94 - 128] = '"';
  }
  return t;
}

Table BuildFromKoi8r(Page dst) {
  Table t{};
  for (const auto& l : kCeLetters) t[l.koi8r - 128] = CeByte(l, dst);
  return t;
}

}  // namespace

// LoadChart passes the name to iconv and into its error text, so a page that gets a chart needs a
// name here; xncetNone gives null.
const char* CharsetIconvName(TXnCharsetEncodingType page) {
  switch (page) {
    case Page::xncet866: return "CP866";
    case Page::xncetKoi8r: return "KOI8-R";
    case Page::xncetKoi8u: return "KOI8-U";
    case Page::xncetCp1251: return "CP1251";
    case Page::xncetIso88592: return "ISO-8859-2";
    case Page::xncetCp1250: return "CP1250";
    case Page::xncetNone: break;
  }
  return nullptr;
}

// A result of 0 for a byte other than 0 means the page has no character there. xncetNone is
// handled first because its chart is never loaded.
uint32_t CharsetDecode(TXnCharsetEncodingType page, uint8_t b) {
  if (page == Page::xncetNone) return b < 128 ? b : 0;
  return ChartOf(page)[b];
}

// Searches the chart backwards, from code point to byte; if two bytes share a character, the lower
// one wins. Undefined entries hold 0 and cannot match, since values below 128 have already
// returned.
uint8_t CharsetEncode(TXnCharsetEncodingType page, uint32_t u) {
  if (u < 128) return static_cast<uint8_t>(u);
  if (page == Page::xncetNone) return 0;
  const Chart& chart = ChartOf(page);
  for (int b = 128; b < 256; ++b) {
    if (chart[b] == u) return static_cast<uint8_t>(b);
  }
  return 0;
}

// Each accessor builds its table on the first call and returns a reference that stays valid until
// the program ends. Commas inside `expr` are harmless because they sit within the builder call's
// parentheses.
#define LUMEN_TABLE(name, expr)        \
  const TXnCharsetTable& name() {      \
    static const TXnCharsetTable t = expr; \
    return t;                          \
  }

LUMEN_TABLE(XnTable_866_Koi8r, BuildCyrillic(Page::xncet866, Page::xncetKoi8r))
LUMEN_TABLE(XnTable_866_Cp1251, BuildCyrillic(Page::xncet866, Page::xncetCp1251))
LUMEN_TABLE(XnTable_Koi8r_866, BuildCyrillic(Page::xncetKoi8r, Page::xncet866))
LUMEN_TABLE(XnTable_Koi8r_Cp1251, BuildCyrillic(Page::xncetKoi8r, Page::xncetCp1251))
LUMEN_TABLE(XnTable_Koi8r_Iso88592, BuildFromKoi8r(Page::xncetIso88592))
LUMEN_TABLE(XnTable_Koi8r_Cp1250, BuildFromKoi8r(Page::xncetCp1250))
LUMEN_TABLE(XnTable_Koi8u_Cp1251, BuildLettersOnly(Page::xncetKoi8u, Page::xncetCp1251))
LUMEN_TABLE(XnTable_Cp1251_866, BuildCyrillic(Page::xncetCp1251, Page::xncet866))
LUMEN_TABLE(XnTable_Cp1251_Koi8r, BuildCyrillic(Page::xncetCp1251, Page::xncetKoi8r))
LUMEN_TABLE(XnTable_Cp1251_Koi8u, BuildLettersOnly(Page::xncetCp1251, Page::xncetKoi8u))
LUMEN_TABLE(XnTable_Iso88592_Koi8r, BuildToKoi8r(Page::xncetIso88592))
LUMEN_TABLE(XnTable_Iso88592_Cp1250, BuildCentralEuropean(Page::xncetIso88592, Page::xncetCp1250))
LUMEN_TABLE(XnTable_Cp1250_Koi8r, BuildToKoi8r(Page::xncetCp1250))
LUMEN_TABLE(XnTable_Cp1250_Iso88592, BuildCentralEuropean(Page::xncetCp1250, Page::xncetIso88592))

#undef LUMEN_TABLE

const TXnCharsetTable* XnCharsetTableFor(TXnCharsetEncodingType source,
                                         TXnCharsetEncodingType destination) {
  struct Pair {
    Page src, dst;
    const TXnCharsetTable& (*table)();
  };
  // Holds accessors rather than tables, so a lookup builds only the table it returns.
  static constexpr Pair kPairs[] = {
      {Page::xncet866, Page::xncetKoi8r, XnTable_866_Koi8r},
      {Page::xncet866, Page::xncetCp1251, XnTable_866_Cp1251},
      {Page::xncetKoi8r, Page::xncet866, XnTable_Koi8r_866},
      {Page::xncetKoi8r, Page::xncetCp1251, XnTable_Koi8r_Cp1251},
      {Page::xncetKoi8r, Page::xncetIso88592, XnTable_Koi8r_Iso88592},
      {Page::xncetKoi8r, Page::xncetCp1250, XnTable_Koi8r_Cp1250},
      {Page::xncetKoi8u, Page::xncetCp1251, XnTable_Koi8u_Cp1251},
      {Page::xncetCp1251, Page::xncet866, XnTable_Cp1251_866},
      {Page::xncetCp1251, Page::xncetKoi8r, XnTable_Cp1251_Koi8r},
      {Page::xncetCp1251, Page::xncetKoi8u, XnTable_Cp1251_Koi8u},
      {Page::xncetIso88592, Page::xncetKoi8r, XnTable_Iso88592_Koi8r},
      {Page::xncetIso88592, Page::xncetCp1250, XnTable_Iso88592_Cp1250},
      {Page::xncetCp1250, Page::xncetKoi8r, XnTable_Cp1250_Koi8r},
      {Page::xncetCp1250, Page::xncetIso88592, XnTable_Cp1250_Iso88592},
  };
  for (const auto& p : kPairs) {
    if (p.src == source && p.dst == destination) return &p.table();
  }
  // Pairs not listed, such as 866 to KOI8-U or a page to itself, have no table, so callers must
  // check for null.
  return nullptr;
}

}  // namespace lumen
