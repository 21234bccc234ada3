/*
 * Walks a table of 58 language rows and checks that enum value, ordinal, code and long text agree
 * in both directions. The table is the shared expectation: each row goes from the enum to both
 * strings, then from the code back to the enum. Values outside the table must fall back to empty
 * strings or to xnflDefault. The last test covers the small object that holds a language and a
 * text direction, and checks that copying and clearing leave the two objects independent.
 */
#include "foundation/field_language.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text_helpers.h"

namespace lumen {
namespace {

struct LanguageCase {
  TXnFieldLanguage language;
  int ordinal;
  const char* code;
  const char* long_text;
};

// The stored codes and ordinals; "sz" and "sx" are the system's own.
const LanguageCase kLanguages[] = {
    {xnflAfrikaans, 1, "af", "af Afrikaans"},
    {xnflAlbanian, 2, "sq", "sq Albanian"},
    {xnflArabic, 3, "ar", "ar Arabic (needs subtype)"},
    {xnflBasque, 4, "eu", "eu Basque"},
    {xnflBreton, 5, "br", "br Breton"},
    {xnflBulgarian, 6, "bg", "bg Bulgarian"},
    {xnflBelarusian, 7, "be", "be Belarusian"},
    {xnflCatalan, 8, "ca", "ca Catalan"},
    {xnflChinese, 9, "zh", "zh Chinese (needs subtype)"},
    {xnflCroatian, 10, "hr", "hr Croatian"},
    {xnflCzech, 11, "cs", "cs Czech"},
    {xnflDanish, 12, "da", "da Danish"},
    {xnflDutch, 13, "nl", "nl Dutch (Standard)"},
    {xnflEnglish, 14, "en", "en English"},
    {xnflEstonian, 15, "et", "et Estonian"},
    {xnflFaeroese, 16, "fo", "fo Faeroese"},
    {xnflFarsi, 17, "fa", "fa Farsi"},
    {xnflFinnish, 18, "fi", "fi Finnish"},
    {xnflFrench, 19, "fr", "fr French (Standard)"},
    {xnflGaelic, 20, "gd", "gd Gaelic (Scotland)"},
    {xnflGerman, 21, "de", "de German (Standard)"},
    {xnflGreek, 22, "el", "el Greek"},
    {xnflHebrew, 23, "he", "he Hebrew"},
    {xnflHindi, 24, "hi", "hi Hindi"},
    {xnflHungarian, 25, "hu", "hu Hungarian"},
    {xnflIcelandic, 26, "is", "is Icelandic"},
    {xnflIndonesian, 27, "id", "id Indonesian"},
    {xnflItalian, 28, "it", "it Italian (Standard)"},
    {xnflJapanese, 29, "ja", "ja Japanese"},
    {xnflKorean, 30, "ko", "ko Korean"},
    {xnflLatvian, 31, "lv", "lv Latvian"},
    {xnflLithuanian, 32, "lt", "lt Lithuanian"},
    {xnflMacedonian, 33, "mk", "mk Macedonian"},
    {xnflMalaysian, 34, "ms", "ms Malaysian"},
    {xnflMaltese, 35, "mt", "mt Maltese"},
    {xnflNorwegian, 36, "no", "no Norwegian (Bokmal/Nynorsk)"},
    {xnflPolish, 37, "pl", "pl Polish"},
    {xnflPortuguese, 38, "pt", "pt Portuguese (Standard)"},
    {xnflRhaeto, 39, "rm", "rm Rhaeto-Romanic"},
    {xnflRomanian, 40, "ro", "ro Romanian"},
    {xnflRussian, 41, "ru", "ru Russian"},
    {xnflSami, 42, "sz", "sz Sami (Lappish)"},
    {xnflSerbian, 43, "sr", "sr Serbian (Cyrillic/Latin)"},
    {xnflSetswana, 44, "tn", "tn Setswana"},
    {xnflSlovak, 45, "sk", "sk Slovak"},
    {xnflSlovenian, 46, "sl", "sl Slovenian"},
    {xnflSpanish, 47, "es", "es Spanish (Spain)"},
    {xnflSutu, 48, "sx", "sx Sutu"},
    {xnflSwedish, 49, "sv", "sv Swedish"},
    {xnflThai, 50, "th", "th Thai"},
    {xnflTsonga, 51, "ts", "ts Tsonga"},
    {xnflTurkish, 52, "tr", "tr Turkish"},
    {xnflUkrainian, 53, "uk", "uk Ukrainian"},
    {xnflUrdu, 54, "ur", "ur Urdu"},
    {xnflVietnamese, 55, "vi", "vi Vietnamese"},
    {xnflXhosa, 56, "xh", "xh Xhosa"},
    {xnflYiddish, 57, "yi", "yi Yiddish"},
    {xnflZulu, 58, "zu", "zu Zulu"},
};

TEST(FieldLanguageTest, EveryLanguageHasItsOrdinalCodeAndLongText) {
  // The ordinals run from 1 to 58 without a gap, so the row count and the last ordinal must be the
  // same number. A language added to the enum needs a row here and a new value in both checks.
  ASSERT_EQ(std::size(kLanguages), 58u);
  EXPECT_EQ(kXnFieldLanguageLast, 58);
  for (const LanguageCase& c : kLanguages) {
    EXPECT_EQ(static_cast<int>(c.language), c.ordinal) << c.code;
    EXPECT_EQ(XnFieldLanguageToString(c.language), c.code);
    EXPECT_EQ(XnFieldLanguageToLongString(c.language), c.long_text);
    EXPECT_EQ(XnFieldStringToLanguage(c.code), c.language) << c.code;
    // Codes are found in either case, so "AF" gives the same language as "af".
    EXPECT_EQ(XnFieldStringToLanguage(UpperAscii(c.code)), c.language) << c.code;
    // Only the bare code can be read back. "af Afrikaans" starts with a valid code and still
    // yields xnflDefault, so a long text must not be stored where a code is expected.
    EXPECT_EQ(XnFieldStringToLanguage(c.long_text), xnflDefault) << c.long_text;
  }
}

TEST(FieldLanguageTest, DefaultAndUnknownValues) {
  EXPECT_EQ(XnFieldLanguageToString(xnflDefault), "");
  EXPECT_EQ(XnFieldLanguageToLongString(xnflDefault), "");
  // 59 is the first value past the last language, so the lookup has to check its upper bound
  // before it picks a string.
  EXPECT_EQ(XnFieldLanguageToString(static_cast<TXnFieldLanguage>(59)), "");
  EXPECT_EQ(XnFieldLanguageToLongString(static_cast<TXnFieldLanguage>(255)), "");
  // The whole string must match: "eng" and "En " begin with a valid code and "#en" ends with one,
  // yet none is found. Sami is stored as "sz" and Sutu as "sx", so "se" and "st" are unknown too.
  const char* unknown[] = {"", "e", "eng", "En ", "se", "st", "sa", "xx", "#en"};
  for (const char* code : unknown) {
    EXPECT_EQ(XnFieldStringToLanguage(code), xnflDefault) << '"' << code << '"';
  }
  EXPECT_EQ(XnFieldStringToLanguage("eN"), xnflEnglish);
}

TEST(FieldLangTest, HoldsClearsAndCopies) {
  TXnFieldLang lang;
  EXPECT_EQ(lang.Language(), xnflDefault);
  EXPECT_EQ(lang.LangDirect(), xnldDefault);
  lang.SetLanguage(xnflHebrew);
  lang.SetLangDirect(xnldRightToLeft);
  EXPECT_EQ(lang.Language(), xnflHebrew);
  EXPECT_EQ(lang.LangDirect(), xnldRightToLeft);

  TXnFieldLang copy;
  // Starts from a direction other than the default, so the later right-to-left result proves that
  // the copy replaces a value already set.
  copy.SetLangDirect(xnldLeftToRight);
  copy.AssignFromSource(&lang);
  EXPECT_EQ(copy.Language(), xnflHebrew);
  EXPECT_EQ(copy.LangDirect(), xnldRightToLeft);
  // A null source changes nothing; it does not count as a request to clear.
  copy.AssignFromSource(nullptr);
  EXPECT_EQ(copy.Language(), xnflHebrew);
  EXPECT_EQ(copy.LangDirect(), xnldRightToLeft);

  lang.Clear();
  EXPECT_EQ(lang.Language(), xnflDefault);
  EXPECT_EQ(lang.LangDirect(), xnldDefault);
  // The copy holds its own values, so clearing the source afterwards does not reach it.
  EXPECT_EQ(copy.Language(), xnflHebrew);
}

}  // namespace
}  // namespace lumen
