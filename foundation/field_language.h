#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumen {

// The languages object content can be written in. The ordinal is what
// per-language sub-items of data strings hold; the two-letter code is what
// `used.lang`, the site's language list and the page server's URLs hold.
// Both are stored data: never reorder or recode the members.
enum TXnFieldLanguage : uint8_t {
  xnflDefault = 0,  // no language, empty code
  xnflAfrikaans, xnflAlbanian, xnflArabic, xnflBasque, xnflBreton, xnflBulgarian,
  xnflBelarusian, xnflCatalan, xnflChinese, xnflCroatian, xnflCzech, xnflDanish,
  xnflDutch, xnflEnglish, xnflEstonian, xnflFaeroese, xnflFarsi, xnflFinnish,
  xnflFrench, xnflGaelic, xnflGerman, xnflGreek, xnflHebrew, xnflHindi,
  xnflHungarian, xnflIcelandic, xnflIndonesian, xnflItalian, xnflJapanese, xnflKorean,
  xnflLatvian, xnflLithuanian, xnflMacedonian, xnflMalaysian, xnflMaltese, xnflNorwegian,
  xnflPolish, xnflPortuguese, xnflRhaeto, xnflRomanian, xnflRussian, xnflSami,
  xnflSerbian, xnflSetswana, xnflSlovak, xnflSlovenian, xnflSpanish, xnflSutu,
  xnflSwedish, xnflThai, xnflTsonga, xnflTurkish, xnflUkrainian, xnflUrdu,
  xnflVietnamese, xnflXhosa, xnflYiddish, xnflZulu,
};

// The last member; the languages are the ordinals 1..kXnFieldLanguageLast.
constexpr TXnFieldLanguage kXnFieldLanguageLast = xnflZulu;

enum TXnLangDirect : uint8_t {
  xnldDefault = 0,
  xnldLeftToRight = 1,
  xnldRightToLeft = 2,
};

// The two-letter code ("en"); empty for xnflDefault and for any value outside
// the enumeration (a chooser without selection stores 255).
std::string XnFieldLanguageToString(TXnFieldLanguage language);
// The code, a space and the English name ("en English"); empty as above.
std::string XnFieldLanguageToLongString(TXnFieldLanguage language);
// The language whose code equals `code` ignoring case; xnflDefault for the
// empty text and anything else (a long text included).
TXnFieldLanguage XnFieldStringToLanguage(std::string_view code);

// Language and text direction of one page object.
class TXnFieldLang {
 public:
  TXnFieldLang() = default;
  virtual ~TXnFieldLang() = default;

  TXnFieldLanguage Language() const { return language_; }
  void SetLanguage(TXnFieldLanguage value) { language_ = value; }
  TXnLangDirect LangDirect() const { return lang_direct_; }
  void SetLangDirect(TXnLangDirect value) { lang_direct_ = value; }

  // Both values back to their defaults.
  void Clear();
  // Copies both values from `source`; does nothing for a null source. The
  // source is only read and stays owned by the caller.
  virtual void AssignFromSource(const TXnFieldLang* source);

 private:
  TXnFieldLanguage language_ = xnflDefault;
  TXnLangDirect lang_direct_ = xnldDefault;
};

}  // namespace lumen
