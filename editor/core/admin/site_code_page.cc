/*
 * Chooses the single-byte page a site's texts are stored in, and tells where those bytes would
 * decode to other characters on the site's pages. ResolveSiteCodePage settles the page from the
 * ini value and the language list; PagesReadAlike tests one text against one language under a
 * given page. Both compare pages by iconv name through ReadLikeStored, and no state is kept
 * between calls.
 */
#include "editor/core/admin/site_code_page.h"

#include "foundation/site_charsets.h"
#include "platform/canvas/code_page.h"
#include "richtext/model/code_page_setting.h"

namespace lumen {
namespace {

constexpr int kAsciiCodePage = 20127;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Pages that name the same bytes under two labels agree with the page the
// texts are stored in.
bool ReadLikeStored(const TXnSiteCharset& charset, int code_page) {
  // A charset whose CodePage is not above 0 never agrees, and is ruled out before its name is
  // looked up.
  return charset.CodePage > 0 && CodePageIconvName(charset.CodePage) == CodePageIconvName(code_page);
}

}  // namespace

TXnSiteCodePage ResolveSiteCodePage(const TXnSiteLangs& langs, int ini_code_page) {
  TXnSiteCodePage out;
  const TXnSiteLang* def = nullptr;
  for (const TXnSiteLang& l : langs)
    if (def == nullptr && l.Default) def = &l;
  if (def == nullptr && !langs.empty()) def = &langs.front();
  // Null both for an empty language list and for a charset not in the list, so the two cases share
  // the last branch below.
  const TXnSiteCharset* def_charset = def == nullptr ? nullptr : FindSiteCharset(def->Charset);

  std::string unwritable_default;
  // An ini value of 0 or 1 counts as no page named: with 1 and a default charset of page 1252, the
  // result is 1252.
  if (ini_code_page > 1) {
    out.CodePage = ini_code_page;
    out.Summary = "The site's texts are stored in " + CodePageIconvName(out.CodePage) +
                  ", the code page that the editor's ini names (" + std::string(kCodePageKey) + ").";
  } else if (def_charset != nullptr && def_charset->CodePage > 0) {
    out.CodePage = def_charset->CodePage;
    out.Summary = "The site's texts are stored in " + CodePageIconvName(out.CodePage) + ", the charset " +
                  Quoted(def->Charset) + " of its default language " + Quoted(def->Language) + ".";
  } else if (def_charset != nullptr) {
    out.CodePage = kAsciiCodePage;
    out.Summary = "The site's texts are stored in ASCII.";
    unwritable_default = "The editor can not store texts in " + Quoted(def->Charset) +
                         ", the charset of the site's default language " + Quoted(def->Language) +
                         ": its texts take ASCII characters only.";
  } else {
    out.CodePage = kDefaultAnsiCodePage;
    out.Summary = "The site's texts are stored in " + CodePageIconvName(out.CodePage) + ".";
  }

  // Languages whose pages are read in another charset than the texts are
  // stored in. Pages that name the same bytes under two labels agree; ASCII
  // reads alike in every charset of the list.
  const std::string stored = CodePageIconvName(out.CodePage);
  std::string others;
  for (const TXnSiteLang& l : langs) {
    if (out.CodePage == kAsciiCodePage) break;
    const TXnSiteCharset* c = FindSiteCharset(l.Charset);
    if (c == nullptr || ReadLikeStored(*c, out.CodePage)) continue;
    others += (others.empty() ? "" : ", ") + Quoted(l.Language) + " (" + Quoted(l.Charset) + ")";
  }
  out.Warning = unwritable_default;
  if (!others.empty()) {
    if (!out.Warning.empty()) out.Warning += "\r\n";
    out.Warning += "The pages of " + others + " are read in another charset than " + stored +
                   ": there, characters beyond ASCII would show as other characters. Keep those texts to "
                   "ASCII, or give every language the same charset.";
  }
  return out;
}

bool PagesReadAlike(const TXnSiteLang& lang, int code_page, std::string_view text) {
  bool ascii = true;
  // Without the cast, a byte such as 0xE0 would be negative where char is signed and pass for
  // ASCII. Empty text counts as ASCII.
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return true;
  const TXnSiteCharset* c = FindSiteCharset(lang.Charset);
  if (c == nullptr || ReadLikeStored(*c, code_page)) return true;
  return c->CodePage > 0 && CodePageToUtf16(text, c->CodePage) == CodePageToUtf16(text, code_page);
}

// Does not look at the text itself, so it fits only after PagesReadAlike has answered false for
// the same language.
std::string MisreadingWarning(const TXnSiteLang& lang) {
  return "The text holds characters that the pages of " + Quoted(lang.Language) + " (" + Quoted(lang.Charset) +
         ") would show as other characters.";
}

}  // namespace lumen
