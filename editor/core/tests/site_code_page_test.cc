/*
 * Checks two decisions about the text of a site. ResolveSiteCodePage picks the one code page the
 * text is kept in and warns of languages whose charset does not fit it; PagesReadAlike tells
 * whether given bytes show the same characters in a language's charset. Both tests are tables of
 * plain values and need no database.
 */
#include "editor/core/admin/site_code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumen {
namespace {

// Which page a site's text is kept in, and which languages the warning
// names: the ini first, then the default language's charset.
TEST(SiteCodePageChoiceTest, TheIniThenTheDefaultLanguageDecide) {
  // An ini of 0 leaves the choice to the languages, and with no languages either the page is 1251.
  // With ini 1251 and a Western European default, 1251 wins and the warning names English, whose
  // pages would read the text as 28591. A default in UTF-8 gives 20127, plain ASCII, and the
  // warning then speaks of the default language itself.
  struct Case {
    const char* name;
    // Each entry holds the language, the label of its charset and whether it is the default.
    TXnSiteLangs langs;
    int ini;
    int page;
    std::vector<std::string> named;  // in the warning; none: no warning
  } cases[] = {
      {"no site record", {}, 0, 1251, {}},
      {"western european", {{"en English", "Western European", true}}, 0, 28591, {}},
      {"cyrillic", {{"ru Russian", "Cyrilic (Windows)", true}}, 0, 1251, {}},
      {"central european", {{"pl Polish", "Central European (Windows)", true}}, 0, 1250, {}},
      {"turkish is served as iso-8859-9", {{"tr Turkish", "Turkish (Windows)", true}}, 0, 28599, {}},
      {"no default marked: the first",
       {{"en English", "Western European", false}, {"de German", "Western European", false}}, 0, 28591, {}},
      {"the marked default, not the first",
       {{"ru Russian", "Cyrilic (Windows)", false}, {"pl Polish", "Central European (Windows)", true}}, 0, 1250,
       {"\"ru Russian\" (\"Cyrilic (Windows)\")"}},
      {"two labels of the same bytes agree",
       {{"he Hebrew", "Hebrew (ISO-Logical)", true}, {"yi Yiddish", "Hebrew (ISO-Visual)", false}}, 0, 38598, {}},
      {"the ini names the page the site's data is in",
       {{"en English", "Western European", true}}, 1251, 1251, {"\"en English\" (\"Western European\")"}},
      {"the ini agrees with the site", {{"ru Russian", "Cyrilic (Windows)", true}}, 1251, 1251, {}},
      {"a charset not in the list keeps windows-1251", {{"en English", "windows-1251", true}}, 0, 1251, {}},
      {"a second language of another charset",
       {{"en English", "Western European", true}, {"ru Russian", "Cyrilic (Windows)", false}}, 0, 28591,
       {"\"ru Russian\" (\"Cyrilic (Windows)\")"}},
      {"a second language in UTF-8",
       {{"en English", "Western European", true}, {"ja Japanese", "Unicode (UTF-8)", false}}, 0, 28591,
       {"\"ja Japanese\" (\"Unicode (UTF-8)\")"}},
      {"a default the editor can not write: ASCII",
       {{"ja Japanese", "Unicode (UTF-8)", true}, {"en English", "Western European", false}}, 0, 20127,
       {"\"Unicode (UTF-8)\", the charset of the site's default language \"ja Japanese\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TXnSiteCodePage page = ResolveSiteCodePage(c.langs, c.ini);
    EXPECT_EQ(page.CodePage, c.page);
    EXPECT_EQ(page.Warning.empty(), c.named.empty()) << page.Warning;
    // Only these fragments are looked for, so the wording around them may change without breaking
    // the cases.
    for (const std::string& n : c.named) EXPECT_NE(page.Warning.find(n), std::string::npos) << page.Warning;
    // A language whose pages read alike is never named.
    if (c.named.size() == 1 && c.langs.size() == 2) {
      // Example: with English as the Western European default and Russian expected in the warning,
      // "en English" must not occur in it.
      for (const TXnSiteLang& l : c.langs)
        if (c.named[0].find(l.Language) == std::string::npos)
          EXPECT_EQ(page.Warning.find(l.Language), std::string::npos) << page.Warning;
    }
    // The summary is filled in for every case, even for the one without a site record.
    EXPECT_FALSE(page.Summary.empty());
  }
}

// Whether a language's pages show site text as the editor does: text kept
// in `page`, read in the language's charset.
TEST(SiteCodePageChoiceTest, PagesOfAnotherCharsetReadOnlyWhatTheyShowAlike) {
  struct Case {
    const char* name;
    const char* charset;  // the language's
    int page;             // the editor's
    // A \x escape swallows every hex digit after it, so a letter from a to f right behind one
    // needs a split literal.
    const char* text;     // site bytes in `page`
    bool alike;
  } cases[] = {
      {"ascii, anywhere", "Cyrilic (Windows)", 28591, "Cafe <b>", true},
      {"a western letter on a cyrillic page", "Cyrilic (Windows)", 28591, "Caf\xE9", false},
      {"a cyrillic letter on a western page", "Western European", 1251, "\xD2\xE5\xF1\xF2", false},
      {"a sign both charsets put at one byte", "Western European", 1251, "\xAB\xA9\xBB", true},
      {"the same charset", "Western European", 28591, "Caf\xE9", true},
      {"the same bytes under another label", "Hebrew (ISO-Visual)", 38598, "\xE0", true},
      {"a page the editor can not write reads only ascii alike", "Unicode (UTF-8)", 28591, "Caf\xE9", false},
      {"a charset not in the list is not judged", "windows-1251", 28591, "Caf\xE9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Language name and default flag are the same for each case, so the answer depends on charset,
    // page and bytes alone. A label that is not in the list counts as alike even for a byte above
    // 7F.
    EXPECT_EQ(PagesReadAlike({"xx Lang", c.charset, false}, c.page, c.text), c.alike);
  }
}

}  // namespace
}  // namespace lumen
