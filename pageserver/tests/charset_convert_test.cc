#include "pageserver/request/charset_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iconv.h>

namespace lumen {
namespace {

using P = TXnCharsetEncodingType;

// The iconv name of a code page.
const char* CharsetIconvName(P page) {
  switch (page) {
    case P::xncet866: return "CP866";
    case P::xncetKoi8r: return "KOI8-R";
    case P::xncetKoi8u: return "KOI8-U";
    case P::xncetCp1251: return "CP1251";
    case P::xncetIso88592: return "ISO-8859-2";
    case P::xncetCp1250: return "CP1250";
    case P::xncetNone: break;
  }
  return "";
}

// Converts one byte with iconv directly from one page to the other (not
// through our charts); -1 when iconv cannot.
int IconvByte(P src, P dst, uint8_t b) {
  iconv_t cd = iconv_open(CharsetIconvName(dst), CharsetIconvName(src));
  if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
  char in = static_cast<char>(b), out[4];
  char* ip = &in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || ol != sizeof out - 1) return -1;
  return static_cast<uint8_t>(out[0]);
}

// Unicode code point of a byte by iconv alone.
uint32_t IconvCode(P page, uint8_t b) {
  iconv_t cd = iconv_open("UTF-32LE", CharsetIconvName(page));
  char in = static_cast<char>(b);
  unsigned char out[4];
  char* ip = &in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = 4;
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24;
}

bool IsLetter(uint32_t u) {
  return (u >= 0x0400 && u <= 0x04FF) || (u >= 0x00C0 && u <= 0x024F && u != 0xD7 && u != 0xF7);
}

uint8_t Apply(const TXnCharsetTable& t, uint8_t b) {
  return b < 128 || t[b - 128] == 0 ? b : t[b - 128];
}

struct Pair {
  const char* name;
  P src, dst;
  const TXnCharsetTable& (*table)();
};

const Pair kChartPairs[] = {
    {"866>KOI8-R", P::xncet866, P::xncetKoi8r, XnTable_866_Koi8r},
    {"866>CP1251", P::xncet866, P::xncetCp1251, XnTable_866_Cp1251},
    {"KOI8-R>866", P::xncetKoi8r, P::xncet866, XnTable_Koi8r_866},
    {"KOI8-R>CP1251", P::xncetKoi8r, P::xncetCp1251, XnTable_Koi8r_Cp1251},
    {"KOI8-U>CP1251", P::xncetKoi8u, P::xncetCp1251, XnTable_Koi8u_Cp1251},
    {"CP1251>866", P::xncetCp1251, P::xncet866, XnTable_Cp1251_866},
    {"CP1251>KOI8-R", P::xncetCp1251, P::xncetKoi8r, XnTable_Cp1251_Koi8r},
    {"CP1251>KOI8-U", P::xncetCp1251, P::xncetKoi8u, XnTable_Cp1251_Koi8u},
    {"ISO-8859-2>CP1250", P::xncetIso88592, P::xncetCp1250, XnTable_Iso88592_Cp1250},
    {"CP1250>ISO-8859-2", P::xncetCp1250, P::xncetIso88592, XnTable_Cp1250_Iso88592},
};

// Every letter that both pages hold converts exactly as iconv converts it.
TEST(CharsetTables, AgreeWithIconvOnEveryLetter) {
  int checked = 0;
  for (const Pair& p : kChartPairs) {
    const TXnCharsetTable& t = p.table();
    for (int b = 128; b < 256; ++b) {
      uint32_t u = IconvCode(p.src, static_cast<uint8_t>(b));
      if (!IsLetter(u)) continue;
      int want = IconvByte(p.src, p.dst, static_cast<uint8_t>(b));
      if (want < 0) continue;  // the destination lacks it: look-alike rules
      EXPECT_EQ(Apply(t, static_cast<uint8_t>(b)), want) << p.name << " byte " << b;
      ++checked;
    }
  }
  EXPECT_GT(checked, 10 * 60) << "every pair has at least the 64 Russian or 60 Latin letters";
}

// The tables are data; iconv is only their check. Every character that both
// pages of a pair hold, letter or sign, converts as iconv converts it, apart
// from the six bytes KOI8-R lends to Ukrainian and Belarusian letters.
TEST(CharsetTables, AgreeWithIconvOnEveryCharacterBothPagesHold) {
  const uint8_t kLent[] = {0x93, 0x97, 0x98, 0x99, 0x9B, 0x9F};
  auto lent = [&](P page, int b) {
    return page == P::xncetKoi8r && std::find(std::begin(kLent), std::end(kLent), b) != std::end(kLent);
  };
  int checked = 0;
  for (const Pair& p : kChartPairs) {
    if (p.src == P::xncetKoi8u || p.dst == P::xncetKoi8u) continue;  // letters only
    for (int b = 128; b < 256; ++b) {
      const int want = IconvByte(p.src, p.dst, static_cast<uint8_t>(b));
      if (want < 0 || lent(p.src, b) || lent(p.dst, want)) continue;
      EXPECT_EQ(Apply(p.table(), static_cast<uint8_t>(b)), want) << p.name << " byte " << b;
      ++checked;
    }
  }
  EXPECT_GT(checked, 700);
}

// Letters the destination lacks follow the stated substitutes.
TEST(CharsetTables, LettersWithoutCounterpart) {
  struct Case {
    const char* name;
    const TXnCharsetTable& (*table)();
    uint8_t in, out;
  } cases[] = {
      {"CP1251 YI to KOI8-R", XnTable_Cp1251_Koi8r, 0xAF, 0x93},
      {"CP1251 small short U to KOI8-R", XnTable_Cp1251_Koi8r, 0xA2, 0x97},
      {"CP1251 small Ukr IE to KOI8-R", XnTable_Cp1251_Koi8r, 0xBA, 0x98},
      {"CP1251 Ukr IE to KOI8-R", XnTable_Cp1251_Koi8r, 0xAA, 0x99},
      {"CP1251 small YI to KOI8-R", XnTable_Cp1251_Koi8r, 0xBF, 0x9B},
      {"CP1251 short U to KOI8-R", XnTable_Cp1251_Koi8r, 0xA1, 0x9F},
      {"KOI8-R 0x93 back to YI", XnTable_Koi8r_Cp1251, 0x93, 0xAF},
      {"KOI8-R 0x9F back to short U", XnTable_Koi8r_Cp1251, 0x9F, 0xA1},
      {"866 YI to KOI8-R", XnTable_866_Koi8r, 0xF4, 0x93},
      {"KOI8-R 0x98 to 866 small Ukr IE", XnTable_Koi8r_866, 0x98, 0xF3},
      {"Ukr I to 866", XnTable_Cp1251_866, 0xB2, 'I'},
      {"small Ukr I to KOI8-R", XnTable_Cp1251_Koi8r, 0xB3, 'i'},
      {"GHE with upturn to 866", XnTable_Cp1251_866, 0xA5, '?'},
      {"Serbian DJE to KOI8-R", XnTable_Cp1251_Koi8r, 0x80, '?'},
      {"Macedonian DZE to 866", XnTable_Cp1251_866, 0xBE, '?'},
      {"866 A to KOI8-R", XnTable_866_Koi8r, 0x80, 0xE1},
      {"KOI8-R A to 866", XnTable_Koi8r_866, 0xE1, 0x80},
  };
  for (const Case& c : cases) EXPECT_EQ(Apply(c.table(), c.in), c.out) << c.name;
}

TEST(CharsetTables, SignsAndBoxesByLookAlike) {
  struct Case {
    const char* name;
    const TXnCharsetTable& (*table)();
    uint8_t in, out;
  } cases[] = {
      {"left single quote", XnTable_Cp1251_866, 0x91, '\''},
      {"low single quote", XnTable_Cp1251_Koi8r, 0x82, '\''},
      {"low double quote", XnTable_Cp1251_866, 0x84, '"'},
      {"right double quote", XnTable_Cp1251_Koi8r, 0x94, '"'},
      {"en dash", XnTable_Cp1251_866, 0x96, '-'},
      {"soft hyphen", XnTable_Cp1251_Koi8r, 0xAD, '-'},
      {"ellipsis", XnTable_Cp1251_866, 0x85, ':'},
      {"per mille", XnTable_Cp1251_866, 0x89, '%'},
      {"left angle quotes", XnTable_Cp1251_866, 0xAB, '<'},
      {"right angle quote", XnTable_Cp1251_Koi8r, 0x9B, '>'},
      {"trade mark", XnTable_Cp1251_866, 0x99, 'T'},
      {"circled C to 866", XnTable_Cp1251_866, 0xA9, 'c'},
      {"circled C kept in KOI8-R", XnTable_Cp1251_Koi8r, 0xA9, 0xBF},
      {"registered", XnTable_Cp1251_866, 0xAE, 'R'},
      {"plus-minus", XnTable_Cp1251_Koi8r, 0xB1, '+'},
      {"broken bar to vertical line", XnTable_Cp1251_866, 0xA6, 0xB3},
      {"not sign to upper right corner", XnTable_Cp1251_Koi8r, 0xAC, 0x83},
      {"866 vertical line", XnTable_866_Cp1251, 0xB3, 0xA6},
      {"866 double vertical", XnTable_866_Cp1251, 0xBA, 0xA6},
      {"866 horizontal", XnTable_866_Cp1251, 0xC4, '-'},
      {"866 double horizontal", XnTable_866_Cp1251, 0xCD, '='},
      {"866 full block", XnTable_866_Cp1251, 0xDB, '-'},
      {"866 crossing", XnTable_866_Cp1251, 0xC5, '+'},
      {"866 side junction", XnTable_866_Cp1251, 0xC3, '+'},
      {"866 upper right corner", XnTable_866_Cp1251, 0xBF, 0xAC},
      {"866 lower left corner", XnTable_866_Cp1251, 0xC0, 'L'},
      {"866 downward junction", XnTable_866_Cp1251, 0xC2, 'T'},
      {"KOI8-R upper right corner", XnTable_Koi8r_Cp1251, 0x83, 0xAC},
      {"KOI8-R double horizontal", XnTable_Koi8r_Cp1251, 0xA0, '='},
      {"866 box to KOI8-R by chart", XnTable_866_Koi8r, 0xC4, 0x80},
      {"CP1250 left single quote", XnTable_Cp1250_Iso88592, 0x91, '`'},
      {"CP1250 right single quote", XnTable_Cp1250_Iso88592, 0x92, '\''},
      {"CP1250 right double quote", XnTable_Cp1250_Iso88592, 0x94, '"'},
      {"CP1250 middle dot", XnTable_Cp1250_Iso88592, 0xB7, 0xFF},
      {"CP1250 euro stays", XnTable_Cp1250_Iso88592, 0x80, 0x80},
      {"ISO S caron", XnTable_Iso88592_Cp1250, 0xA9, 0x8A},
      {"ISO control stays", XnTable_Iso88592_Cp1250, 0x85, 0x85},
      {"KOI8-U keeps its box bytes", XnTable_Koi8u_Cp1251, 0x80, 0x80},
      {"KOI8-U GHE with upturn", XnTable_Koi8u_Cp1251, 0xBD, 0xA5},
      {"KOI8-U small I", XnTable_Koi8u_Cp1251, 0xA6, 0xB3},
      {"CP1251 sign stays for KOI8-U", XnTable_Cp1251_Koi8u, 0x85, 0x85},
  };
  for (const Case& c : cases) EXPECT_EQ(Apply(c.table(), c.in), c.out) << c.name;
}

// The Central European letters are the same letter in both of their pages
// and travel to KOI8-R and back.
TEST(CharsetTables, CentralEuropeanThroughKoi8r) {
  int letters = 0;
  for (int koi = 128; koi < 256; ++koi) {
    uint8_t iso = XnTable_Koi8r_Iso88592()[koi - 128];
    uint8_t cp = XnTable_Koi8r_Cp1250()[koi - 128];
    ASSERT_EQ(iso == 0, cp == 0) << koi;
    if (!iso) continue;
    ++letters;
    EXPECT_EQ(IconvCode(P::xncetIso88592, iso), IconvCode(P::xncetCp1250, cp)) << koi;
    EXPECT_EQ(Apply(XnTable_Iso88592_Koi8r(), iso), koi);
    EXPECT_EQ(Apply(XnTable_Cp1250_Koi8r(), cp), koi);
  }
  EXPECT_EQ(letters, 48);
  EXPECT_EQ(Apply(XnTable_Koi8r_Cp1250(), 0xC3), 0xE8) << "c caron";
  EXPECT_EQ(Apply(XnTable_Cp1250_Koi8r(), 0x91), '`');
  EXPECT_EQ(Apply(XnTable_Cp1250_Koi8r(), 0x92), '\'');
  EXPECT_EQ(Apply(XnTable_Cp1250_Koi8r(), 0x94), '"');
  EXPECT_EQ(Apply(XnTable_Iso88592_Koi8r(), 0x91), 0x91);
  EXPECT_EQ(Apply(XnTable_Koi8r_Iso88592(), 0xC2), 0xC2) << "unlisted bytes stay";
}

TEST(CharsetConvert, PairSelection) {
  TXnCharsetConvert c;
  c.SetChDestin(P::xncetCp1251);
  EXPECT_EQ(c.ChDestin(), P::xncetNone) << "no table from none";
  c.SetChSource(P::xncet866);
  c.SetChDestin(P::xncetCp1251);
  EXPECT_EQ(c.ChDestin(), P::xncetCp1251);
  EXPECT_EQ(XnCharsetTableFor(c.ChSource(), c.ChDestin()), &XnTable_866_Cp1251());
  std::string out;
  c.Convert("\x80\x81z", out);
  EXPECT_EQ(out, "\xC0\xC1z");
  c.SetChDestin(P::xncetKoi8u);
  EXPECT_EQ(c.ChDestin(), P::xncetNone);
  EXPECT_FALSE(c.IsValidConversion());
  std::string src = "\x80\x81";
  c.Convert(src, out);
  EXPECT_EQ(out, src);
  EXPECT_EQ(src, "\x80\x81") << "the source stays";
}

TEST(CharsetConvert, StopsAtTheFirstZeroByte) {
  std::string in("\x80\0\x80", 3);
  EXPECT_EQ(TXnCharsetConvert::ConvertWithTable(in, XnTable_866_Koi8r()), std::string("\xE1\0\x80", 3));
}

TEST(CharsetConvert, LowerCasesCp1251) {
  for (int b = 0; b < 256; ++b) {
    std::string s(1, static_cast<char>(b));
    TXnCharsetConvert::LowerCaseText(s);
    int want = b;
    if ((b >= 'A' && b <= 'Z') || (b >= 192 && b <= 223)) want = b + 32;
    if (b == 168) want = 184;
    if (b == 170) want = 186;
    if (b == 178) want = 179;
    EXPECT_EQ(static_cast<uint8_t>(s[0]), want) << b;
  }
  std::string s = "ZE \xC7 YI \xAF GHE \xA5 short U \xA1";
  TXnCharsetConvert::LowerCaseText(s);
  EXPECT_EQ(s, "ze \xE7 yi \xAF ghe \xA5 short u \xA1");
  // The rule agrees with iconv's charts: each changed capital is the small
  // form of the same letter.
  for (int b : {168, 170, 178, 192, 199, 223}) {
    std::string t(1, static_cast<char>(b));
    TXnCharsetConvert::LowerCaseText(t);
    EXPECT_EQ(IconvCode(P::xncetCp1251, static_cast<uint8_t>(t[0])),
              IconvCode(P::xncetCp1251, static_cast<uint8_t>(b)) + (b >= 192 ? 0x20 : 0x50))
        << b;
  }
}

}  // namespace
}  // namespace lumen
