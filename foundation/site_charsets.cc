/*
 * Holds a fixed table of site charsets and hands it out whole or one entry at a time. Both
 * functions point into the same constant static array, so results stay usable for the whole run
 * and must not be freed.
 */
#include "foundation/site_charsets.h"

namespace lumen {
namespace {

// Display is the lookup key, so respelling one makes names stored under the old spelling stop
// matching. Row order is what SiteCharsets shows its callers.
constexpr TXnSiteCharset kSiteCharsets[] = {
    {"Arabic (ASMO 708)", "ASMO-708", 708},
    {"Arabic (DOS)", "DOS-720", 0},
    {"Arabic (ISO)", "iso-8859-6", 28596},
    {"Arabic (Windows)", "windows-1256", 1256},
    {"Baltic (Windows)", "windows-1257", 1257},
    {"Central European (DOS)", "ibm852", 852},
    {"Central European (ISO)", "iso-8859-2", 28592},
    {"Central European (Windows)", "windows-1250", 1250},
    {"Chinese Simplified (GB2312)", "gb2312", 0},
    {"Chinese Simplified (HZ)", "hz-gb2312", 0},
    {"Chinese Traditional (Big5)", "big5", 0},
    {"Cyrilic (DOS)", "cp866", 866},
    {"Cyrilic (ISO)", "iso-8859-5", 28595},
    {"Cyrilic (KOI8-R)", "koi8-r", 20866},
    {"Cyrilic (KOI8-U)", "koi8-ru", 21866},
    {"Cyrilic (Windows)", "windows-1251", 1251},
    {"Greek (ISO)", "iso-8859-7", 28597},
    {"Greek (Windows)", "windows-1253", 1253},
    {"Hebrew (DOS)", "DOS-862", 862},
    {"Hebrew (ISO-Logical)", "iso-8859-8-i", 38598},
    {"Hebrew (ISO-Visual)", "iso-8859-8", 28598},
    {"Hebrew (Windows)", "windows-1255", 1255},
    {"Japanese (EUC)", "euc-jp", 0},
    {"Japanese (Shift-JIS)", "shift-jis", 0},
    {"Korean", "euc-kr", 0},
    {"Thai (Windows)", "windows-874", 874},
    // Served under the ISO label, so its bytes are those of ISO-8859-9.
    {"Turkish (Windows)", "iso-8859-9", 28599},
    {"Unicode (UTF-8)", "utf-8", 0},
    {"Vietnamese (Windows)", "windows-1258", 1258},
    {"Western European", "iso-8859-1", 28591},
};

}  // namespace

std::span<const TXnSiteCharset> SiteCharsets() { return kSiteCharsets; }

// A linear scan that is case-sensitive: "Korean" finds the euc-kr row, while "korean" runs off the
// end and gives nullptr.
const TXnSiteCharset* FindSiteCharset(std::string_view display) {
  for (const TXnSiteCharset& c : kSiteCharsets)
    if (display == c.Display) return &c;
  return nullptr;
}

}  // namespace lumen
