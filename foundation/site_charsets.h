#pragma once

#include <span>
#include <string_view>

namespace lumen {

// The charsets a site language may name, as the site record stores them
// ("Western European"), with the label the page server writes into the
// pages of that language ("iso-8859-1") and the single-byte code page, by
// its Windows number, whose bytes those pages are read in (28591). The code
// page is 0 where site text can not be kept one byte a character in the
// charset: the multi-byte ones (UTF-8, the East Asian ones) and the one
// page no converter here knows (DOS-720).
struct TXnSiteCharset {
  const char* Display;
  const char* Label;
  int CodePage;
};

// The 30 charsets, in the order of the preferences' charset list.
std::span<const TXnSiteCharset> SiteCharsets();
// The charset stored as `display` (compared exactly), or nullptr.
const TXnSiteCharset* FindSiteCharset(std::string_view display);

}  // namespace lumen
