#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumen {

// Which way the last conversion went; stored for the callers, never read here.
enum TXnConvertDirection : uint8_t { xncdWebToWin = 0, xncdWinToWeb = 1 };

// Converts between web colour texts ("#" and six hex digits RRGGBB, or one of
// 16 colour names) and colour values (red in the lowest byte, then green,
// then blue; negative values name system colours).
//
// A new converter holds "#FFFFFF" and white, AutoConvert on, UseColorName off.
class TXnWebColor {
 public:
  static constexpr int32_t kNoColor = 0x1FFFFFFF;
  static constexpr int32_t kDefaultColor = 0x20000000;
  static constexpr int32_t kWhite = 0xFFFFFF;

  // The colour value of a web colour text. Every "#" is dropped; a colour
  // name (any case) gives its value; otherwise the first three pairs of
  // characters are red, green and blue (a short text gives short pairs, so
  // "#FFF" is 0xFFF; characters after the sixth are ignored). An empty text
  // or one holding a non-hex character gives 0 (black).
  static int32_t WebToWin(std::string_view web_color);
  // "#RRGGBB" (upper case) of the low 24 bits of `color`; empty for kNoColor
  // and above. With UseColorName on, a colour name where one matches.
  std::string WinToWeb(int32_t color) const;

  // Puts `c_name` without its "#" characters into `c_web`; when that is a
  // colour name (any case), `c_web` becomes its six digits and the result is
  // true.
  static bool ColorNameToWebColor(std::string_view c_name, std::string& c_web);
  // When `c_web` is "#" and the six digits of one of the 16 colours (any
  // case), sets `c_name` to the colour's name written with a capital and
  // returns true; otherwise leaves `c_name` alone and returns false.
  static bool WebColorToColorName(std::string_view c_web, std::string& c_name);

  const std::string& WebColor() const { return web_color_; }
  // Stores a different text and, with AutoConvert, sets WinColor from it.
  void SetWebColor(std::string_view value);
  int32_t WinColor() const { return win_color_; }
  // Stores a different value and, with AutoConvert, sets WebColor from it.
  void SetWinColor(int32_t value);

  bool AutoConvert() const { return auto_convert_; }
  void SetAutoConvert(bool value) { auto_convert_ = value; }
  bool UseColorName() const { return use_color_name_; }
  void SetUseColorName(bool value) { use_color_name_ = value; }
  TXnConvertDirection ConvertDirection() const { return convert_direction_; }
  void SetConvertDirection(TXnConvertDirection value) { convert_direction_ = value; }

 private:
  std::string web_color_ = "#FFFFFF";
  int32_t win_color_ = kWhite;
  bool auto_convert_ = true;
  bool use_color_name_ = false;
  TXnConvertDirection convert_direction_ = xncdWebToWin;
};

}  // namespace lumen
