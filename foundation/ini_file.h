#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// The text of an ini file held in memory: "[section]" lines, "key=value" lines
// and any other line (comments, blanks) kept as it stands.
//
// Format rules shared by both programs:
// - Section and key names are found regardless of ASCII letter case; a name is
//   the text between the brackets, or before the first "=", without the
//   blanks around it.
// - A value is everything after the first "=" of its line, byte for byte: no
//   trimming, no inline comments, no quote stripping, so whatever is written
//   reads back exactly.
// - Lines end in LF or CRLF; a rewritten file keeps the line ends it had.
// - When a section or key occurs twice, the first occurrence counts.
// - Keys before the first section line belong to no section and are ignored.
//
// Plain value type; copying copies the whole text.
class IniDocument {
 public:
  IniDocument() = default;
  // Splits `text` into lines; never fails.
  static IniDocument Parse(std::string_view text);
  // The file text: every line followed by its line end.
  std::string Serialize() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The value of the key, `def` when the section or key is missing; a key
  // present with nothing after "=" gives "".
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Section names in file order, each once, spelled as in the file.
  std::vector<std::string> ReadSections() const;
  // Key names of the section in file order, spelled as in the file; empty
  // when the section is missing.
  std::vector<std::string> ReadSection(std::string_view section) const;

  // Replaces the key's value or adds the key at the end of its section,
  // adding the section at the end of the text when it is missing.
  // Throws std::invalid_argument for a section name holding "]", CR or LF or
  // empty, a key name holding "=", CR or LF, starting with "[" or ";" or
  // with blanks around it, and a value holding CR or LF: those could not be
  // read back as written. An empty key name is kept as a line "=value".
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Removes every occurrence of the section with all its lines.
  void EraseSection(std::string_view section);
  // Removes the key from the section, when it is there.
  void DeleteKey(std::string_view section, std::string_view key);

 private:
  struct Line {
    std::string text;  // without its line end
  };
  // Index of the first line of the section's header, or -1.
  long FindSection(std::string_view section) const;
  // One past the last line that belongs to the section starting at `header`.
  size_t SectionEnd(size_t header) const;
  // Index of the key's line within [header + 1, end), or -1.
  long FindKey(size_t header, std::string_view key) const;

  std::vector<Line> lines_;
  bool crlf_ = false;  // line end of the file; LF for new text
};

// An ini file on disk. Every read loads the file at once and every write
// rewrites it at once: nothing is buffered between calls, so other readers
// and writers of the same file see each change immediately.
//
// Writes go to a temporary file in the same folder, which is renamed over the
// file; the file ends up with mode 0600 (it holds connection secrets).
// A read-only IniFile (the page server's) never creates, writes or renames
// anything; its write operations throw std::logic_error.
// Reads of a missing or unreadable file act on an empty text.
// Write failures throw std::runtime_error naming the file.
class IniFile {
 public:
  enum class Access { kReadWrite, kReadOnly };

  explicit IniFile(std::string path, Access access = Access::kReadWrite);

  const std::string& Path() const { return path_; }
  bool ReadOnly() const { return access_ == Access::kReadOnly; }

  // The whole file as it is now (empty when missing).
  IniDocument Load() const;
  // Replaces the file by `doc`.
  void Save(const IniDocument& doc) const;

  // One-call forms: each loads the file; the writes also save it.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) const;
  void EraseSection(std::string_view section) const;
  void DeleteKey(std::string_view section, std::string_view key) const;

 private:
  std::string path_;
  Access access_;
};

}  // namespace lumen
