#pragma once

#include <QString>
#include <string>

namespace lumen {

// Site text (single-byte bytes) at the Qt boundary. Bytes map one to one so
// that a round trip never loses a byte.
inline QString ToQString(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
inline std::string FromQString(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace lumen
