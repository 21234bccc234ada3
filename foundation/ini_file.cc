/*
 * Edits ini text as a list of raw lines, so that comments and blanks survive a rewrite.
 * IniDocument keeps no index: each lookup reads the lines again, finding the header first and then
 * the key between that header and the next one. IniFile holds only a path and an access mode. Its
 * reads parse the file afresh, and its writes load the whole text, change it in memory and hand it
 * to Save, which replaces the file.
 */
#include "foundation/ini_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/text_helpers.h"
#include "platform/common/file_replace.h"

namespace lumen {
namespace {

// The section name of a header line, or false when the line is no header.
bool HeaderName(std::string_view line, std::string_view* name) {
  // "[ a ] x" is a header named "a": blanks are trimmed inside the brackets and text after the
  // first "]" is ignored. The name is a view into the line, so it lasts only as long as that
  // line's text does.
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  *name = TrimBlanks(t.substr(1, close - 1));
  return true;
}

// Key and value of a "key=value" line, or false for any other line.
bool KeyValue(std::string_view line, std::string_view* key, std::string_view* value) {
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  // The trimmed copy only serves to tell the kind of line. The split is made on the untrimmed
  // line, so " a = b " gives the key "a" and the value " b " with its blanks.
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *key = TrimBlanks(line.substr(0, eq));
  if (value) *value = line.substr(eq + 1);
  return true;
}

bool HasAny(std::string_view s, std::string_view chars) {
  return s.find_first_of(chars) != std::string_view::npos;
}

void CheckSectionName(std::string_view section) {
  // Reading trims the name and stops at the first "]". A name with outer blanks would thus never
  // be found again, and each write would add one more section.
  if (section.empty() || HasAny(section, "]\r\n") || TrimBlanks(section) != section)
    throw std::invalid_argument("ini: unusable section name");
}

// An empty key is stored as a line starting with "=" (a profile of a kind
// whose only parameter has no name).
void CheckKeyName(std::string_view key) {
  if (key.empty()) return;
  // A first "[" or ";" would keep the line from being read as a key line, and "=" would end the
  // key early.
  if (HasAny(key, "=\r\n") || key.front() == '[' || key.front() == ';' || TrimBlanks(key) != key)
    throw std::invalid_argument("ini: unusable key name");
}

void CheckValue(std::string_view value) {
  // Parse would split such a value into two lines, the second of which could pass for a key or a
  // header.
  if (HasAny(value, "\r\n")) throw std::invalid_argument("ini: a value cannot hold a line break");
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  bool first_end = true;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    bool had_cr = !line.empty() && line.back() == '\r';
    if (had_cr) line.remove_suffix(1);
    // The first line end found decides for the whole document, since Serialize writes one kind of
    // line end throughout.
    if (nl != std::string_view::npos && first_end) {
      doc.crlf_ = had_cr;
      first_end = false;
    }
    doc.lines_.push_back(Line{std::string(line)});
    // Text that ends in a line break leaves the loop through its condition and gets no extra empty
    // line. "a\nb" gives two lines, and Serialize then ends the second one as well.
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out;
  const char* end = crlf_ ? "\r\n" : "\n";
  for (const Line& l : lines_) {
    out += l.text;
    out += end;
  }
  return out;
}

long IniDocument::FindSection(std::string_view section) const {
  std::string_view name;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (HeaderName(lines_[i].text, &name) && EqualsIgnoreCase(name, section))
      return static_cast<long>(i);
  return -1;
}

size_t IniDocument::SectionEnd(size_t header) const {
  std::string_view name;
  // Any header ends the section, even one of the same name, so a search stays within the first
  // occurrence. The last section ends at lines_.size().
  size_t i = header + 1;
  while (i < lines_.size() && !HeaderName(lines_[i].text, &name)) ++i;
  return i;
}

long IniDocument::FindKey(size_t header, std::string_view key) const {
  std::string_view k;
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (KeyValue(lines_[i].text, &k, nullptr) && EqualsIgnoreCase(k, key))
      return static_cast<long>(i);
  return -1;
}

bool IniDocument::SectionExists(std::string_view section) const {
  return FindSection(section) >= 0;
}

bool IniDocument::ValueExists(std::string_view section, std::string_view key) const {
  long h = FindSection(section);
  return h >= 0 && FindKey(static_cast<size_t>(h), key) >= 0;
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
  long h = FindSection(section);
  if (h < 0) return std::string(def);
  long k = FindKey(static_cast<size_t>(h), key);
  if (k < 0) return std::string(def);
  std::string_view name, value;
  // FindKey returns just an index, so the line is split once more; this cannot fail for a line
  // that FindKey matched.
  KeyValue(lines_[static_cast<size_t>(k)].text, &name, &value);
  return std::string(value);
}

std::vector<std::string> IniDocument::ReadSections() const {
  std::vector<std::string> out;
  std::string_view name;
  for (const Line& l : lines_) {
    if (!HeaderName(l.text, &name)) continue;
    bool seen = false;
    // Compared without regard to case, as lookups do: "[Main]" and "[main]" are listed once, in
    // the first spelling.
    for (const std::string& s : out) seen = seen || EqualsIgnoreCase(s, name);
    if (!seen) out.emplace_back(name);
  }
  return out;
}

std::vector<std::string> IniDocument::ReadSection(std::string_view section) const {
  std::vector<std::string> out;
  long h = FindSection(section);
  if (h < 0) return out;
  std::string_view key;
  size_t end = SectionEnd(static_cast<size_t>(h));
  for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
    if (!KeyValue(lines_[i].text, &key, nullptr)) continue;
    bool seen = false;
    for (const std::string& s : out) seen = seen || EqualsIgnoreCase(s, key);
    if (!seen) out.emplace_back(key);
  }
  return out;
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  // All three checks come before the first change, so a throw leaves the document as it was.
  CheckSectionName(section);
  CheckKeyName(key);
  CheckValue(value);
  std::string line = std::string(key) + "=" + std::string(value);
  long h = FindSection(section);
  if (h < 0) {
    lines_.push_back(Line{"[" + std::string(section) + "]"});
    lines_.push_back(Line{std::move(line)});
    return;
  }
  long k = FindKey(static_cast<size_t>(h), key);
  if (k >= 0) {
    // Keep the key as the file spells it.
    std::string_view old_key, old_value;
    // Only the name survives from the old line, not the blanks around it: writing "2" to "Port =
    // 1" gives "Port=2".
    KeyValue(lines_[static_cast<size_t>(k)].text, &old_key, &old_value);
    lines_[static_cast<size_t>(k)].text = std::string(old_key) + "=" + std::string(value);
    return;
  }
  // After the section's last key line, so that trailing blank lines stay
  // between this section and the next.
  size_t end = SectionEnd(static_cast<size_t>(h));
  // With the lines "[a]", "x=1", "", "[b]", end is 3 and steps back over the blank to 2, so the
  // new key lands right below "x=1". The bound h + 1 keeps it below the header when the section
  // has nothing but blanks.
  size_t at = end;
  while (at > static_cast<size_t>(h) + 1 && TrimBlanks(lines_[at - 1].text).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<long>(at), Line{std::move(line)});
}

void IniDocument::EraseSection(std::string_view section) {
  // Erasing shifts the later lines, so the header is looked up anew each round. Every round
  // removes at least that header, so the loop ends.
  for (long h = FindSection(section); h >= 0; h = FindSection(section)) {
    size_t end = SectionEnd(static_cast<size_t>(h));
    lines_.erase(lines_.begin() + h, lines_.begin() + static_cast<long>(end));
  }
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  long h = FindSection(section);
  if (h < 0) return;
  long k = FindKey(static_cast<size_t>(h), key);
  if (k >= 0) lines_.erase(lines_.begin() + k);
}

IniFile::IniFile(std::string path, Access access) : path_(std::move(path)), access_(access) {}

IniDocument IniFile::Load() const {
  // Binary mode lets the CR bytes through to Parse, which needs them to tell CRLF from LF.
  std::ifstream in(path_, std::ios::binary);
  if (!in) return IniDocument();
  std::ostringstream text;
  text << in.rdbuf();
  return IniDocument::Parse(text.str());
}

void IniFile::Save(const IniDocument& doc) const {
  // Checked here too, because Save can be called directly with a document changed by the caller.
  if (ReadOnly()) throw std::logic_error("ini: " + path_ + " is read-only");
  // The file holds connection passwords: the owner's alone.
  ReplaceFileContents(path_, doc.Serialize(), FileAccess::kOwnerOnly);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  return Load().ReadString(section, key, def);
}

bool IniFile::SectionExists(std::string_view section) const {
  return Load().SectionExists(section);
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Load().ValueExists(section, key);
}

std::vector<std::string> IniFile::ReadSections() const { return Load().ReadSections(); }

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  return Load().ReadSection(section);
}

void IniFile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) const {
  if (ReadOnly()) throw std::logic_error("ini: " + path_ + " is read-only");
  IniDocument doc = Load();
  // A refused name or value throws here, before Save, and the file stays untouched.
  doc.WriteString(section, key, value);
  Save(doc);
}

void IniFile::EraseSection(std::string_view section) const {
  if (ReadOnly()) throw std::logic_error("ini: " + path_ + " is read-only");
  IniDocument doc = Load();
  doc.EraseSection(section);
  // Save runs even when the section was not there, so the file is rewritten in any case.
  Save(doc);
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) const {
  if (ReadOnly()) throw std::logic_error("ini: " + path_ + " is read-only");
  IniDocument doc = Load();
  doc.DeleteKey(section, key);
  Save(doc);
}

}  // namespace lumen
