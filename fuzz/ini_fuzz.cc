// The ini reader and writer over hostile file texts, in memory and through a
// file: every listed section and key is found again, a file written with
// one line end reads back byte for byte, and whatever WriteString accepts
// reads back exactly, also after a save and a fresh load.
//
// Input parts: section, key, value; the rest is the file text.

#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/ini_file.h"
#include "foundation/text_helpers.h"
#include "fuzz/fuzz_input.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

// A text whose lines all end the same way reads back as it was written.
bool OneLineEnd(const std::string& text) {
  if (text.empty()) return true;
  if (text.back() != '\n') return false;
  const bool crlf = text.size() >= 2 && text[text.size() - 2] == '\r';
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && !(crlf && i + 1 < text.size() && text[i + 1] == '\n')) return false;
    if (text[i] == '\n' && crlf != (i > 0 && text[i - 1] == '\r')) return false;
  }
  return true;
}

// The value of the key, or nullopt when ReadString falls back to its
// default (two different defaults tell a stored value from a fallback).
template <class Doc>
std::optional<std::string> Read(const Doc& doc, const std::string& section, const std::string& key) {
  std::string a = doc.ReadString(section, key, "\x01");
  if (a != doc.ReadString(section, key, "\x02")) return std::nullopt;
  return a;
}

const std::string& ScratchFile() {
  static const std::string path = testing::MakeScratchDir("lumen-fuzz-ini-") + "/fuzz.ini";
  return path;
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::FuzzInput in(data, size);
  const std::string section = in.Text();
  const std::string key = in.Text();
  const std::string value = in.Text();
  const std::string text(in.Rest());

  IniDocument doc = IniDocument::Parse(text);
  if (OneLineEnd(text)) LUMEN_FUZZ_CHECK(doc.Serialize() == text);
  for (const std::string& s : doc.ReadSections()) {
    LUMEN_FUZZ_CHECK(doc.SectionExists(s));
    for (const std::string& k : doc.ReadSection(s)) {
      LUMEN_FUZZ_CHECK(doc.ValueExists(s, k));
      LUMEN_FUZZ_CHECK(Read(doc, s, k).has_value());
    }
  }
  doc.ReadString(section, key, "def");

  IniDocument written = doc;
  bool accepted = true;
  try {
    written.WriteString(section, key, value);
  } catch (const std::invalid_argument&) {
    accepted = false;
  }
  if (accepted) {
    LUMEN_FUZZ_CHECK(Read(written, section, key) == value);
    IniDocument again = IniDocument::Parse(written.Serialize());
    LUMEN_FUZZ_CHECK(Read(again, section, key) == value);
    // Every other key of the file keeps its value.
    for (const std::string& s : doc.ReadSections()) {
      for (const std::string& k : doc.ReadSection(s)) {
        if (EqualsIgnoreCase(s, section) && EqualsIgnoreCase(k, key)) continue;
        // A value ending in CR (a line ended by CR CR LF, or a last line
        // without LF) loses that CR when the file is written with its one
        // line end: such a CR reads as part of the line end afterwards.
        std::optional<std::string> before = Read(doc, s, k);
        if (before && !before->empty() && before->back() == '\r') continue;
        LUMEN_FUZZ_CHECK(Read(again, s, k) == before);
      }
    }
    written.DeleteKey(section, key);
    written.EraseSection(section);
    LUMEN_FUZZ_CHECK(!written.SectionExists(section));
  }

  // The same through a file: load what is there, write, load afresh.
  const std::string& path = ScratchFile();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  IniFile file(path);
  LUMEN_FUZZ_CHECK(file.Load().Serialize() == doc.Serialize());
  if (accepted) {
    file.WriteString(section, key, value);
    LUMEN_FUZZ_CHECK(Read(IniFile(path, IniFile::Access::kReadOnly), section, key) == value);
  }
  return 0;
}
