/*
 * Checks the coder for URL form text and for HTML entities. Encoding and decoding are tested byte
 * by byte, on a string of all byte values and on chosen examples, including malformed escapes. The
 * entity tests compare the lookup from byte to member to text with a list of names in byte order.
 * The last two tests replace markup characters in whole strings, where the Symbol setting of the
 * coder decides whether bytes 160 to 190 are replaced too.
 */
#include "foundation/http_coder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace lumen {
namespace {

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Lower-case digits are refused on purpose: the encoder must write "%E4", not "%e4".
bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Checks the encoding of every byte value on its own, in both modes.
TEST(HttpEncoderTest, EncodesEveryByteValue) {
  for (bool all_encode : {false, true}) {
    TXnHttpCoder coder;
    coder.SetAllEncode(all_encode);
    for (int b = 0; b < 256; ++b) {
      const std::string in(1, static_cast<char>(b));
      const std::string out = coder.HttpEncoder(in);
      const bool alnum = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
      // Tested first because a space becomes "+" in both modes, even when every other byte is
      // escaped.
      if (b == ' ') {
        EXPECT_EQ(out, "+");
      } else if (alnum && !all_encode) {
        EXPECT_EQ(out, in);
      } else {
        // Asserted, since the lines below index into the three characters.
        ASSERT_EQ(out.size(), 3u) << b;
        EXPECT_EQ(out[0], '%');
        EXPECT_TRUE(IsUpperHexDigit(out[1]) && IsUpperHexDigit(out[2])) << out;
        EXPECT_EQ(std::stoi(out.substr(1), nullptr, 16), b) << out;
      }
      EXPECT_EQ(coder.HttpDecoder(out), in) << b << (all_encode ? " all" : "");
    }
    const std::string all = AllBytes();
    // Encoding the bytes together also covers an escape directly followed by plain digits or
    // letters, which single bytes cannot show.
    EXPECT_EQ(coder.HttpDecoder(coder.HttpEncoder(all)), all);
  }
}

TEST(HttpEncoderTest, Examples) {
  struct Case {
    const char* name;
    bool all_encode;
    std::string in;
    std::string out;
  };
  // Only ASCII letters and digits pass unescaped. Even "-", ".", "_" and "~", which URLs allow as
  // they are, become escapes.
  const Case cases[] = {
      {"space and ampersand", false, "a b&c", "a+b%26c"},
      {"high byte", false, "\xE4", "%E4"},
      {"punctuation is encoded", false, "-._*~", "%2D%2E%5F%2A%7E"},
      {"plus and percent", false, "+%", "%2B%25"},
      {"zero byte", false, std::string("a\0b", 3), "a%00b"},
      {"all encode", true, "aZ9 ", "%61%5A%39+"},
      {"empty", false, "", ""},
      {"encoded at both ends around plain runs", false, "&ab cd&", "%26ab+cd%26"},
  };
  for (const Case& c : cases) {
    TXnHttpCoder coder;
    coder.SetAllEncode(c.all_encode);
    EXPECT_EQ(coder.HttpEncoder(c.in), c.out) << c.name;
  }
}

TEST(HttpDecoderTest, Examples) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // In "%G1" the G counts as 71 - 65 + 10 = 16, and 16 * 16 + 1 = 257 leaves 1 in a byte. In
  // "%+41" the plus counts as -12, and -12 * 16 + 4 = -188 wraps to 68, "D". The plus then still
  // gives its space, the 4 is used up, and the 1 is copied.
  const Case cases[] = {
      {"form text", "a+b%26c", "a b&c"},
      {"escapes in a row", "%41%42", "AB"},
      {"lower-case hex", "%e4%2b%3F", "\xE4+?"},
      {"digits after an escape are copied", "%412B", "A2B"},
      {"zero byte", "%00", std::string(1, '\0')},
      {"plain text", "abc", "abc"},
      // Characters after "%" that are no hex digits still count (c - 'A' + 10),
      // and a "+" or "%" right after "%" is handled as usual.
      {"non-hex digits", "%G1", "\x01"},
      {"percent after percent", "%%41", "\xE4" "A"},
      {"plus after percent", "%+41", "D 1"},
      // A truncated escape is no escape.
      {"lone percent at the end", "ab%", "ab%"},
      {"percent and one char", "ab%4", "ab%4"},
      {"empty", "", ""},
  };
  // One coder serves all cases, so decoding must carry nothing over from one call to the next.
  TXnHttpCoder coder;
  for (const Case& c : cases) {
    EXPECT_EQ(coder.HttpDecoder(c.in), c.out) << c.name;
  }
}

// The HTML 4 Latin-1 entity names of the bytes 160..255, in order.
constexpr const char* kLatin1Names =
    "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg "
    "plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 "
    "iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave "
    "Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute "
    "Ucirc Uuml Yacute THORN szlig agrave aacute acirc atilde auml aring aelig ccedil egrave "
    "eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml "
    "divide oslash ugrave uacute ucirc uuml yacute thorn yuml";

TEST(HttpEntityTest, EveryLatin1ByteHasItsEntity) {
  std::istringstream names(kLatin1Names);
  std::vector<std::string> expected;
  for (std::string n; names >> n;) expected.push_back("&" + n + ";");
  // 255 - 160 + 1 = 96 names. A word lost from the list would shift every later name to the wrong
  // byte.
  ASSERT_EQ(expected.size(), 96u);
  for (int b = 160; b <= 255; ++b) {
    const unsigned char code = static_cast<unsigned char>(b);
    // Members follow the byte order without a gap: 160 gives 5 and 255 gives 100.
    EXPECT_EQ(TXnHttpCoder::CodToLatin(code), b - 155) << b;
    EXPECT_EQ(TXnHttpCoder::CodToLatinString(code), expected[b - 160]) << b;
    EXPECT_EQ(TXnHttpCoder::HttpMnemo(TXnHttpCoder::CodToLatin(code)), expected[b - 160]) << b;
  }
}

TEST(HttpEntityTest, MembersAndMarkupCharacters) {
  struct Case {
    unsigned char code;
    TXnLatin1Mnemo member;
    const char* entity;
  };
  // The rows without an entity include the apostrophe and 159, the byte just below the Latin-1
  // range.
  const Case cases[] = {
      {'"', xnl1QUOT, "&quot;"},     {'&', xnl1AMP, "&amp;"},         {'<', xnl1LT, "&lt;"},
      {'>', xnl1GT, "&gt;"},         {160, xnl1NBSP, "&nbsp;"},       {169, xnl1COPY, "&copy;"},
      {190, xnl1FRAC34, "&frac34;"}, {192, xnl1AGRAVEC, "&Agrave;"}, {223, xnl1SZLIG, "&szlig;"},
      {224, xnl1AGRAVES, "&agrave;"}, {241, xnl1NTILDES, "&ntilde;"}, {255, xnl1YUMLS, "&yuml;"},
      {'a', xnl1NONE, ""},           {'\'', xnl1NONE, ""},            {0, xnl1NONE, ""},
      {159, xnl1NONE, ""},           {127, xnl1NONE, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TXnHttpCoder::CodToLatin(c.code), c.member) << int(c.code);
    EXPECT_EQ(TXnHttpCoder::CodToLatinString(c.code), c.entity) << int(c.code);
  }
  EXPECT_EQ(xnl1YUMLS, 100);
  EXPECT_EQ(TXnHttpCoder::HttpMnemo(xnl1NONE), "");
  // 101 is one past the last member and must give an empty string instead of reading beyond the
  // names.
  EXPECT_EQ(TXnHttpCoder::HttpMnemo(static_cast<TXnLatin1Mnemo>(101)), "");
}

TEST(HttpMnemoTest, ReplacesMarkupAndWithSymbolBytes160To190) {
  std::string high;
  for (int b = 160; b <= 255; ++b) high += static_cast<char>(b);
  TXnHttpCoder coder;
  EXPECT_EQ(coder.HttpMnemo("<b class=\"x\">R&D</b>"),
            "&lt;b class=&quot;x&quot;&gt;R&amp;D&lt;/b&gt;");
  EXPECT_EQ(coder.HttpMnemo(""), "");
  EXPECT_EQ(coder.HttpMnemo("plain 'text'\x7F"), "plain 'text'\x7F");
  // Symbol is off in a new coder, so only the four markup characters are replaced.
  EXPECT_EQ(coder.HttpMnemo(high), high) << "symbols off: high bytes copied";

  coder.SetSymbol(true);
  // 0xE0 is 224, above the limit of 190, and is copied even though CodToLatinString knows an
  // entity for it.
  EXPECT_EQ(coder.HttpMnemo("\xA9\xE0"), "&copy;\xE0");
  std::string expected;
  for (int b = 160; b <= 190; ++b) expected += TXnHttpCoder::CodToLatinString(static_cast<unsigned char>(b));
  // The first 31 bytes, 160 to 190, were replaced above; the rest follows unchanged.
  expected += high.substr(191 - 160);
  EXPECT_EQ(coder.HttpMnemo(high), expected);
}

TEST(HttpMnemoTest, TwoArgumentFormLeavesSymbolOff) {
  TXnHttpCoder coder;
  EXPECT_EQ(coder.HttpMnemo("\xA0<", true), "&nbsp;&lt;");
  EXPECT_FALSE(coder.Symbol());
  coder.SetSymbol(true);
  EXPECT_EQ(coder.HttpMnemo("\xA0<", false), "\xA0&lt;");
  // The setting was on before the call and is off after it. The two-argument form does not restore
  // the old value, so a caller that relies on Symbol must set it again.
  EXPECT_FALSE(coder.Symbol());
  EXPECT_EQ(coder.HttpMnemo("\xA0"), "\xA0");
}

}  // namespace
}  // namespace lumen
