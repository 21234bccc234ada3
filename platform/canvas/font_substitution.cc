#include "platform/canvas/font_substitution.h"

#include <array>
#include <utility>

#include "platform/canvas/code_page.h"
#include "platform/common/ascii_text.h"

namespace lumen {

namespace {

constexpr std::string_view kSans = "Liberation Sans";
constexpr std::string_view kSerif = "Liberation Serif";
constexpr std::string_view kMono = "Liberation Mono";

struct FaceEntry {
  std::string_view face;  // lower case
  std::string_view family;
};

constexpr std::array<FaceEntry, 27> kFaces = {{
    {"ms sans serif", kSans},     {"microsoft sans serif", kSans}, {"arial", kSans},
    {"helvetica", kSans},         {"tahoma", kSans},               {"verdana", kSans},
    {"segoe ui", kSans},          {"trebuchet ms", kSans},         {"sans-serif", kSans},
    {"liberation sans", kSans},   {"symbol", kSans},               {"wingdings", kSans},
    {"times new roman", kSerif},  {"times", kSerif},               {"georgia", kSerif},
    {"ms serif", kSerif},         {"garamond", kSerif},            {"serif", kSerif},
    {"liberation serif", kSerif}, {"courier new", kMono},          {"courier", kMono},
    {"lucida console", kMono},    {"consolas", kMono},             {"fixedsys", kMono},
    {"monospace", kMono},         {"liberation mono", kMono},      {"system", kSans},
}};

struct Bullet {
  uint8_t byte;
  char16_t glyph;
};

// The bullets the list styles use, and their common neighbours.
constexpr std::array<Bullet, 8> kSymbolBullets = {{
    {0xB7, u'\u2022'},  // bullet
    {0xB0, u'\u00B0'},  // degree
    {0xA8, u'\u2666'},  // diamond
    {0xA7, u'\u2663'},  // club
    {0xA9, u'\u2665'},  // heart
    {0xAA, u'\u2660'},  // spade
    {0xD7, u'\u22C5'},  // dot operator
    {0x2D, u'\u2212'},  // minus
}};

constexpr std::array<Bullet, 9> kWingdingsBullets = {{
    {0xA7, u'\u25AA'},  // small black square
    {0x6C, u'\u25CF'},  // black circle
    {0x6E, u'\u25A0'},  // black square
    {0x6F, u'\u25A1'},  // white square
    {0x71, u'\u2751'},  // shadowed white square
    {0x75, u'\u25C6'},  // black diamond
    {0x76, u'\u2756'},  // diamond minus white x
    {0xD8, u'\u27A2'},  // arrowhead
    {0xFC, u'\u2713'},  // check mark
}};

}  // namespace

std::string SubstituteFace(std::string_view face) {
  std::string key = LowerAscii(face);
  for (const FaceEntry& e : kFaces) {
    if (e.face == key) return std::string(e.family);
  }
  return std::string(kSans);
}

char16_t SymbolBullet(std::string_view face, uint8_t byte) {
  std::string key = LowerAscii(face);
  if (key == "symbol") {
    for (const Bullet& b : kSymbolBullets) {
      if (b.byte == byte) return b.glyph;
    }
  } else if (key == "wingdings") {
    for (const Bullet& b : kWingdingsBullets) {
      if (b.byte == byte) return b.glyph;
    }
  }
  return 0;
}

std::u16string DecodeFontText(const FontDesc& font, std::string_view bytes) {
  std::u16string out;
  DecodeFontText(font, bytes, out);
  return out;
}

void DecodeFontText(const FontDesc& font, std::string_view bytes, std::u16string& out) {
  // Compared in place: this runs for every measured run, and a lowered copy
  // of the face name cost an allocation for longer names.
  const bool symbol = EqualsIgnoreCase(font.face, "symbol");
  if (symbol || EqualsIgnoreCase(font.face, "wingdings")) {
    const std::string_view key = symbol ? "symbol" : "wingdings";
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      uint8_t b = static_cast<uint8_t>(bytes[i]);
      char16_t g = SymbolBullet(key, b);
      out[i] = g ? g : static_cast<char16_t>(b);
    }
    return;
  }
  CodePageToUtf16(bytes, CharsetToCodePage(font.charset), out);
}

}  // namespace lumen
