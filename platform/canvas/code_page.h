#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lumen {

// Code pages by their Windows numbers (1251, 1252, 932, ...). 0 stands for
// the editor's single-byte code page, a setting (windows-1251 unless the
// editor's ini says otherwise); 1 for the matching DOS code page.
inline constexpr int kDefaultAnsiCodePage = 1251;

// The editor's code page, process-wide. Set once at start-up from the ini.
int AnsiCodePage();
void SetAnsiCodePage(int code_page);
// The number in a code-page setting: "1251", "cp1251", "windows-1251",
// "iso-8859-1" (28591 .. 28599), "koi8-r" (20866) or "koi8-u" (21866), any
// case; `fallback` when the text names none.
int ParseCodePageName(std::string_view text, int fallback = kDefaultAnsiCodePage);

// The code page of a font charset as the stored styles give it: 0 -> 1252,
// 204 -> 1251, 238 -> 1250, ... (2 for the Macintosh page, 1 for the DOS
// page); every other charset, the default one (1) included, gives 0.
int CharsetToCodePage(uint8_t charset);

// The iconv name of `code_page` after 0 and 1 are resolved.
std::string CodePageIconvName(int code_page);

// Conversions through iconv. A byte the code page does not define becomes
// "?" (U+003F); so does a character the code page cannot hold. Nothing is
// ever dropped: one "?" per lost character (per byte of a broken multi-byte
// sequence). A code page iconv does not know converts every non-ASCII
// character to "?".
std::u16string CodePageToUtf16(std::string_view bytes, int code_page);
// The same into `out` (replaced, its capacity kept): for callers that convert
// many short texts, such as measuring every run of a layout.
void CodePageToUtf16(std::string_view bytes, int code_page, std::u16string& out);
std::string Utf16ToCodePage(std::u16string_view text, int code_page);
// The same, with Lost writing what stands for each character (a whole
// surrogate pair is one) that the code page cannot hold.
using LostCharacter = std::function<void(std::string& out, char32_t c)>;
std::string Utf16ToCodePage(std::u16string_view text, int code_page, const LostCharacter& Lost);

// UTF-8 for logs and test output.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace lumen
