/*
 * Checks text conversion between bytes and UTF-16, then the font layer built on it. The first
 * tests convert in both directions, including bytes and characters that have no counterpart. Later
 * ones cover the shared page setting, the parsing of page names and the mapping of charsets to
 * pages. The last two follow a face name to its installed family and a font's bytes to Unicode,
 * where a symbol face goes through its bullet table and another face through the page of its
 * charset.
 */
#include "platform/canvas/code_page.h"

#include <gtest/gtest.h>

#include "platform/canvas/font_substitution.h"

namespace lumen {
namespace {

// An undecodable byte costs one question mark and the rest of the text goes on: 0x98 has no
// character in 1251, and 0x82 at the end is a lead byte without its trail byte. An unknown page
// still passes ASCII.
TEST(CodePageTest, DecodesBytesOfTheCodePage) {
  struct Case {
    const char* name;
    std::string bytes;
    int code_page;
    std::u16string text;
  } cases[] = {
      {"ascii", "Abc 1", 1251, u"Abc 1"},
      {"cyrillic", "\xCF\xF0\xE8\xE2\xE5\xF2", 1251, u"Привет"},
      {"undefined byte", "a\x98z", 1251, u"a?z"},
      {"latin-1 page", "caf\xE9", 1252, u"café"},
      {"central european", "\x8A", 1250, u"Š"},
      {"shift-jis pair", "\x82\xA0", 932, u"あ"},
      {"broken shift-jis", "a\x82", 932, u"a?"},
      {"unknown page", "a\xE9", 99999, u"a?"},
      {"utf-8 page", "\xD0\x96\xF0\x9F\x98\x80", 65001, u"Ж\U0001F600"},
      {"empty", "", 1251, u""},
  };
  // Converting into a buffer that still holds a longer earlier text
  // replaces it whole.
  std::u16string reused;
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageToUtf16(c.bytes, c.code_page), c.text) << c.name;
    reused.assign(40, u'#');
    CodePageToUtf16(c.bytes, c.code_page, reused);
    EXPECT_EQ(reused, c.text) << c.name << " into a used buffer";
  }
}

// A lost character counts as a whole: the emoji is two UTF-16 units but leaves one mark, as in
// x?y. On page 932 the Cyrillic letter has its own two bytes and only the emoji is lost.
TEST(CodePageTest, EncodesWithOneQuestionMarkPerLostCharacter) {
  struct Case {
    const char* name;
    std::u16string text;
    int code_page;
    std::string bytes;
  } cases[] = {
      {"cyrillic", u"Мир", 1251, "\xCC\xE8\xF0"},
      {"ideograph", u"a中b", 1251, "a?b"},
      {"surrogate pair", u"x\U0001F600y", 1251, "x?y"},
      {"euro", u"€", 1251, "\x88"},
      {"shift-jis", u"あ", 932, "\x82\xA0"},
      {"shift-jis lost", u"Ж\U0001F600", 932, "\x84\x47?"},
      {"utf-8 page", u"é\U0001F600", 65001, "\xC3\xA9\xF0\x9F\x98\x80"},
      // The pages sites are served in, by their Windows numbers.
      {"iso-8859-1 has no euro", u"Grüße€", 28591, "Gr\xFC\xDF" "e?"},
      {"iso-8859-2", u"Zażółć", 28592, "Za\xBF\xF3\xB3\xE6"},
      {"iso-8859-5", u"Мир", 28595, "\xBC\xD8\xE0"},
      {"koi8-r", u"Мир", 20866, "\xED\xC9\xD2"},
      {"arabic asmo 708", u"\u0627", 708, "\xC7"},
      {"ascii", u"naïve", 20127, "na?ve"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToCodePage(c.text, c.code_page), c.bytes) << c.name;
  }
}

// The caller decides what stands for a lost character: it is told the
// whole character, a surrogate pair as one, on single- and multi-byte pages.
TEST(CodePageTest, LostCharactersGoToTheCallersHook) {
  // Writes the code point in decimal, so U+4E2D shows as [20013], and a pair handed over in halves
  // would show as two numbers instead of [128512].
  const LostCharacter mark = [](std::string& out, char32_t c) { out += "[" + std::to_string(c) + "]"; };
  EXPECT_EQ(Utf16ToCodePage(u"a中\U0001F600Ж", 1251, mark), "a[20013][128512]\xC6");
  EXPECT_EQ(Utf16ToCodePage(u"Ж\U0001F600", 932, mark), "\x84\x47[128512]");
  EXPECT_EQ(Utf16ToCodePage(u"é", 99999, mark), "[233]");
}

TEST(CodePageTest, PageZeroIsTheEditorsSetting) {
  // Checked before the setting is touched: if it fails, the test ends here and leaves nothing
  // changed.
  ASSERT_EQ(AnsiCodePage(), 1251);
  EXPECT_EQ(CodePageToUtf16("\xC0", 0), u"А");
  SetAnsiCodePage(1252);
  EXPECT_EQ(CodePageToUtf16("\xC0", 0), u"À");
  // Page 1 follows the setting: CP437 goes with 1252, CP866 with 1251.
  EXPECT_EQ(CodePageIconvName(1), "CP437");
  SetAnsiCodePage(0);  // not a page: back to the default
  EXPECT_EQ(AnsiCodePage(), 1251);
  EXPECT_EQ(CodePageIconvName(1), "CP866");
  // Back again: the converter last used for page 0 must not outlive the setting.
  EXPECT_EQ(CodePageToUtf16("\xC0", 0), u"А");
  EXPECT_EQ(CodePageToUtf16("\x80", 1), u"А");  // the DOS page beside 1251
  SetAnsiCodePage(1252);
  // 0x80 is Ç in CP437 but А in CP866, so a change of the setting has to reach the converter for
  // page 1 too.
  EXPECT_EQ(CodePageToUtf16("\x80", 1), u"Ç");
  EXPECT_EQ(Utf16ToCodePage(u"À", 0), "\xC0");
  // The setting is shared by the whole process; tests that run later expect the default.
  SetAnsiCodePage(0);
}

TEST(CodePageTest, SettingNames) {
  struct Case {
    const char* text;
    int page;
  } cases[] = {{"1251", 1251},     {"windows-1252", 1252}, {"CP1250", 1250},
               {" Windows-1251 ", 1251}, {"", 1251},     {"utf-8", 1251},
               {"1", 1251},        {"cp932", 932},          {"ISO-8859-1", 28591},
               {"iso-8859-9", 28599}, {"iso-8859-0", 1251},  {"iso-8859-15", 1251},
               {"koi8-r", 20866},  {"KOI8-U", 21866}};
  // Case, a "windows-" or "cp" prefix and surrounding spaces make no difference. ISO pages are
  // 28590 plus the part number, so part 9 gives 28599. Names that are not accepted, such as "1" or
  // "iso-8859-15", give the default 1251.
  for (const Case& c : cases) EXPECT_EQ(ParseCodePageName(c.text), c.page) << c.text;
}

TEST(CodePageTest, CharsetsOfStoredStyles) {
  struct Case {
    int charset;
    int page;
  } cases[] = {{0, 1252}, {1, 0}, {2, 0}, {204, 1251}, {238, 1250}, {128, 932},
               {161, 1253}, {77, 2}, {255, 1}, {100, 0}};
  // Charset 0 is fixed to 1252, while page 0 in the result stands for the editor's setting; 100,
  // which has no page of its own, ends there.
  for (const Case& c : cases) {
    EXPECT_EQ(CharsetToCodePage(static_cast<uint8_t>(c.charset)), c.page) << c.charset;
  }
}

TEST(CodePageTest, Utf8RoundTrip) {
  // The sample needs one, two and four bytes per character in UTF-8, and the surrogate pair must
  // come back as the same two units.
  std::u16string text = u"Ab Жж \U0001F600";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  EXPECT_EQ(Utf16ToUtf8(u"Ж"), "\xD0\x96");
}

TEST(FontSubstitutionTest, DesignFacesMapToInstalledFamilies) {
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {{"Arial", "Liberation Sans"},       {"MS Sans Serif", "Liberation Sans"},
               {"TAHOMA", "Liberation Sans"},      {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"}, {"No Such Face", "Liberation Sans"},
               {"Symbol", "Liberation Sans"}};
  // An unlisted face falls back to the sans family. Symbol does so too, because its bytes are
  // turned into Unicode separately.
  for (const Case& c : cases) EXPECT_EQ(SubstituteFace(c.face), c.family) << c.face;
}

TEST(FontSubstitutionTest, SymbolBulletsBecomeUnicode) {
  FontDesc symbol;
  symbol.face = "Symbol";
  symbol.charset = kSymbolCharset;
  EXPECT_EQ(DecodeFontText(symbol, "\xB7"), u"\u2022");
  FontDesc wingdings = symbol;
  wingdings.face = "wingdings";
  // 0xA7 is in both bullet tables, a club in Symbol and a small square in Wingdings, so using the
  // wrong table shows.
  EXPECT_EQ(DecodeFontText(wingdings, "\xA7"), u"\u25AA");
  FontDesc courier;
  courier.face = "Courier New";
  courier.charset = kAnsiCharset;
  // 0x6F is a bullet in Wingdings; under an ordinary face it must stay the letter o.
  EXPECT_EQ(DecodeFontText(courier, "o"), u"o");
  EXPECT_EQ(DecodeFontText(courier, "\xE9"), u"é");
  // Into a used buffer, with the face named in any case.
  std::u16string reused(12, u'#');
  FontDesc upper = symbol;
  upper.face = "SYMBOL";
  DecodeFontText(upper, "a\xB7", reused);
  EXPECT_EQ(reused, u"a\u2022");
  // The buffer still holds two units from the symbol text and must shrink to one on the code page
  // path.
  DecodeFontText(courier, "\xE9", reused);
  EXPECT_EQ(reused, u"é");
  FontDesc russian;
  russian.charset = kRussianCharset;
  EXPECT_EQ(DecodeFontText(russian, "\xE9"), u"й");
}

}  // namespace
}  // namespace lumen
