/*
 * Maps language values to two-letter codes or long texts and back, with one table serving both
 * directions. The position in the table is the ordinal minus one, so the table and the enumeration
 * must keep the same order and length. The language and direction pair of a page object is cleared
 * and copied here too.
 */
#include "foundation/field_language.h"

#include <array>

#include "foundation/text_helpers.h"

namespace lumen {

namespace {

// Long texts in ordinal order, from xnflAfrikaans on; the code is the first
// two letters. "sz" and "sx" are the system's own codes, kept as stored.
constexpr std::array<std::string_view, kXnFieldLanguageLast> kLongTexts = {
    "af Afrikaans",
    "sq Albanian",
    "ar Arabic (needs subtype)",
    "eu Basque",
    "br Breton",
    "bg Bulgarian",
    "be Belarusian",
    "ca Catalan",
    "zh Chinese (needs subtype)",
    "hr Croatian",
    "cs Czech",
    "da Danish",
    "nl Dutch (Standard)",
    "en English",
    "et Estonian",
    "fo Faeroese",
    "fa Farsi",
    "fi Finnish",
    "fr French (Standard)",
    "gd Gaelic (Scotland)",
    "de German (Standard)",
    "el Greek",
    "he Hebrew",
    "hi Hindi",
    "hu Hungarian",
    "is Icelandic",
    "id Indonesian",
    "it Italian (Standard)",
    "ja Japanese",
    "ko Korean",
    "lv Latvian",
    "lt Lithuanian",
    "mk Macedonian",
    "ms Malaysian",
    "mt Maltese",
    "no Norwegian (Bokmal/Nynorsk)",
    "pl Polish",
    "pt Portuguese (Standard)",
    "rm Rhaeto-Romanic",
    "ro Romanian",
    "ru Russian",
    "sz Sami (Lappish)",
    "sr Serbian (Cyrillic/Latin)",
    "tn Setswana",
    "sk Slovak",
    "sl Slovenian",
    "es Spanish (Spain)",
    "sx Sutu",
    "sv Swedish",
    "th Thai",
    "ts Tsonga",
    "tr Turkish",
    "uk Ukrainian",
    "ur Urdu",
    "vi Vietnamese",
    "xh Xhosa",
    "yi Yiddish",
    "zu Zulu",
};

// The long text of a language, or empty for the default and unknown values.
std::string_view LongText(TXnFieldLanguage language) {
  size_t ordinal = static_cast<size_t>(language);
  // Ordinal 0 and values past the table, such as 255, end here; without the test, 0 - 1 would wrap
  // to a huge index.
  if (ordinal < 1 || ordinal > kLongTexts.size()) return {};
  return kLongTexts[ordinal - 1];
}

}  // namespace

std::string XnFieldLanguageToString(TXnFieldLanguage language) {
  // Taking substr at position 0 is valid on an empty view too, so unknown values give an empty
  // code.
  return std::string(LongText(language).substr(0, 2));
}

std::string XnFieldLanguageToLongString(TXnFieldLanguage language) {
  return std::string(LongText(language));
}

TXnFieldLanguage XnFieldStringToLanguage(std::string_view code) {
  // Codes in the table have exactly two letters, so other lengths need no scan.
  if (code.size() != 2) return xnflDefault;
  for (size_t i = 0; i < kLongTexts.size(); ++i) {
    if (EqualsIgnoreCase(code, kLongTexts[i].substr(0, 2))) {
      // "EN" matches "en English" at index 13 and gives 14, which is xnflEnglish.
      return static_cast<TXnFieldLanguage>(i + 1);
    }
  }
  return xnflDefault;
}

void TXnFieldLang::Clear() {
  language_ = xnflDefault;
  lang_direct_ = xnldDefault;
}

void TXnFieldLang::AssignFromSource(const TXnFieldLang* source) {
  if (source == nullptr) return;
  language_ = source->language_;
  lang_direct_ = source->lang_direct_;
}

}  // namespace lumen
