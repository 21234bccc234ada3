/*
 * Converts between colour texts and numeric colour values and keeps a pair of such properties in
 * step. Names are resolved by one table searched in both directions: WebToWin first turns a name
 * into digits, and WinToWeb can turn its finished digits back into a name. The byte order flips on
 * the way, as the text begins with red while the number has red in its lowest byte. The two
 * setters call these conversions only when AutoConvert is on.
 */
#include "foundation/web_color.h"

#include <array>

#include "foundation/text_helpers.h"

namespace lumen {

namespace {

struct NamedColor {
  std::string_view name;    // as written; read ignoring case
  std::string_view digits;  // RRGGBB
};

// Purple is the system's own 990099, not the HTML value.
constexpr std::array<NamedColor, 16> kNamedColors = {{
    {"Black", "000000"}, {"Silver", "C0C0C0"}, {"Gray", "808080"},   {"White", "FFFFFF"},
    {"Maroon", "800000"}, {"Red", "FF0000"},   {"Purple", "990099"}, {"Fuchsia", "FF00FF"},
    {"Green", "008000"}, {"Lime", "00FF00"},   {"Olive", "808000"},  {"Yellow", "FFFF00"},
    {"Navy", "000080"},  {"Blue", "0000FF"},   {"Teal", "008080"},   {"Aqua", "00FFFF"},
}};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// -1 marks a character that is no hex digit; WebToWin tests for it before it adds up any digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// `c_name` must not be a view into `c_web`, which is emptied before the name is read.
bool TXnWebColor::ColorNameToWebColor(std::string_view c_name, std::string& c_web) {
  c_web.clear();
  for (char c : c_name) {
    if (c != '#') c_web += c;
  }
  for (const NamedColor& color : kNamedColors) {
    if (EqualsIgnoreCase(c_web, color.name)) {
      c_web = std::string(color.digits);
      return true;
    }
  }
  return false;
}

bool TXnWebColor::WebColorToColorName(std::string_view c_web, std::string& c_name) {
  // The length is tested first, so an empty text never reaches the index.
  if (c_web.size() != 7 || c_web[0] != '#') return false;
  for (const NamedColor& color : kNamedColors) {
    if (EqualsIgnoreCase(c_web.substr(1), color.digits)) {
      c_name = std::string(color.name);
      return true;
    }
  }
  return false;
}

int32_t TXnWebColor::WebToWin(std::string_view web_color) {
  std::string digits;
  // The result is not needed: on a match `digits` holds the table's six digits, otherwise the text
  // without "#", and both are parsed alike below.
  ColorNameToWebColor(web_color, digits);
  bool valid = !digits.empty();
  // All characters are checked, even those past the sixth that are not used: "#FF8000ZZ" gives 0.
  for (char c : digits) valid = valid && HexValue(c) >= 0;
  if (!valid) return 0;
  // Pairs are taken in reverse order (blue, green, red) as one number, so a
  // short text yields a short number rather than being expanded.
  std::string_view d(digits);
  std::string reversed;
  // For "#FF8000" the pairs come out as 00, 80, FF, giving 0x0080FF.
  for (size_t start : {size_t{4}, size_t{2}, size_t{0}}) {
    if (start < d.size()) reversed += d.substr(start, 2);
  }
  int32_t value = 0;
  // At most six digits arrive here, so the value cannot exceed 0xFFFFFF.
  for (char c : reversed) value = value * 16 + HexValue(c);
  return value;
}

std::string TXnWebColor::WinToWeb(int32_t color) const {
  // kDefaultColor lies above kNoColor, so one comparison catches both. Negative values pass and
  // are converted by their low 24 bits.
  if (color >= kNoColor) return {};
  uint32_t rgb = static_cast<uint32_t>(color);
  std::string web = "#";
  // Red comes first because it is the lowest byte: 0x123456 gives "#563412".
  for (int shift : {0, 8, 16}) {
    uint32_t byte = (rgb >> shift) & 0xFF;
    web += kHexDigits[byte >> 4];
    web += kHexDigits[byte & 15];
  }
  if (use_color_name_) {
    std::string name;
    if (WebColorToColorName(web, name)) return name;
  }
  return web;
}

void TXnWebColor::SetWebColor(std::string_view value) {
  // The texts are compared exactly, so "#ffffff" counts as a change from "#FFFFFF". Setting an
  // equal text converts nothing, even if AutoConvert was switched on in between.
  if (value == web_color_) return;
  web_color_ = std::string(value);
  // Writes the member directly: going through SetWinColor would convert back and turn a stored
  // "red" into "#FF0000".
  if (auto_convert_) win_color_ = WebToWin(web_color_);
}

void TXnWebColor::SetWinColor(int32_t value) {
  if (value == win_color_) return;
  win_color_ = value;
  // UseColorName takes effect here, at conversion time; switching it later does not rewrite the
  // stored text.
  if (auto_convert_) web_color_ = WinToWeb(win_color_);
}

}  // namespace lumen
