#pragma once

#include <string>
#include <string_view>

#include "editor/core/admin/site_preferences.h"

namespace lumen {

// The single-byte code page in which the editor keeps a site's text, so
// that the bytes it stores are those the site's pages are read in:
// - the page the editor's ini names, when it names one;
// - else the charset of the site's default language (the first language
//   when none is marked), when it is one of the single-byte charsets of
//   the charset list;
// - else, when that charset is one the editor can not keep text in
//   (UTF-8, the East Asian ones), ASCII: it reads alike in all of them;
// - else (no site record, no language, a charset not in the list)
//   windows-1251, in which sites without a say have always been kept.
struct TXnSiteCodePage {
  int CodePage = 0;
  // Where the page comes from and what it is, for the preferences.
  std::string Summary;
  // Names each language whose pages are read in another charset (their
  // letters beyond ASCII would show as other letters there), and a default
  // language whose charset the editor can not write; empty when none.
  std::string Warning;
};

// `ini_code_page`: the page the ini names, 0 when it names none.
TXnSiteCodePage ResolveSiteCodePage(const TXnSiteLangs& langs, int ini_code_page);

// Whether the pages of `lang` show site text `text` (bytes kept in
// `code_page`) as the editor shows it. ASCII reads alike everywhere; pages
// in a charset the editor can not write (UTF-8, the East Asian ones) read
// only that alike; a charset not in the list is not judged, as the warning
// above does not name it.
bool PagesReadAlike(const TXnSiteLang& lang, int code_page, std::string_view text);
// Why such a text is refused, naming the language and its charset.
std::string MisreadingWarning(const TXnSiteLang& lang);

}  // namespace lumen
