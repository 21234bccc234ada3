#pragma once

#include <QString>
#include <string>

#include "platform/canvas/code_page.h"

namespace lumen {

// The Qt boundary of the editor's text. Three kinds of bytes meet Qt here,
// each with its own conversion:
// - site text (names, captions, every value stored in the site's tables):
//   bytes in the editor's single-byte code page (an ini setting,
//   windows-1251 unless it says otherwise);
// - passwords and the other secrets the program compares or sends as they
//   were typed: one byte per character, Latin-1, so that what was stored
//   before keeps matching bit for bit;
// - file paths: UTF-8, as the file system and QFile take them.

// Site text to Qt: a byte the code page does not define shows as "?".
inline QString ToQString(const std::string& bytes) {
  const std::u16string wide = CodePageToUtf16(bytes, 0);
  return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
}
// Qt to site text. A character the code page can not hold becomes "?":
// callers that store what a user typed refuse such text first (FitsCodePage).
inline std::string FromQString(const QString& text) {
  return Utf16ToCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<size_t>(text.size())),
                         0);
}
// Whether the site's code page holds every character of `text`, so that it
// is stored and read back exactly.
inline bool FitsCodePage(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80) return ToQString(FromQString(text)) == text;
  return true;  // ASCII is the same in every page we take
}

// Secrets, Latin-1: a character above U+00FF becomes "?".
inline QString Latin1ToQString(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
inline std::string Latin1FromQString(const QString& text) { return text.toLatin1().toStdString(); }
// Whether Latin-1 holds every character of `text`: a secret that it does
// not would be kept with "?" in place of each such character.
inline bool FitsLatin1(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0xFF) return false;
  return true;
}

// File paths, UTF-8.
inline QString PathToQString(const std::string& path) { return QString::fromStdString(path); }
inline std::string PathFromQString(const QString& path) { return path.toStdString(); }

}  // namespace lumen
