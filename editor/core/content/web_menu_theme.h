#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumen {

class TXnModifWarn;

enum TXnMenuHorAlign { xnmhaLeft, xnmhaCenter, xnmhaRight };
enum TXnMenuVertAlign { xnmvaTop, xnmvaMiddle, xnmvaBottom, xnmvaStatic };

// One arrow picture of a JavaScript menu.
struct TXnWebJSMenuImage {
  int ImageID = -1;        // rtree id of the picture object; -1 for none
  std::string ImagePath;   // carried and stored, never filled by the editor
  int Width = 1;
  int Height = 1;
  bool operator==(const TXnWebJSMenuImage&) const = default;
};

// The values of a JavaScript menu template, at their defaults. Colours are
// 0x00BBGGRR numbers.
struct TXnWebJSMenuThemeValues {
  int LowBgColor = 16777215;
  int LowSubBgColor = 16777215;
  int HighBgColor = 16777215;
  int HighSubBgColor = 16777215;
  int FontLowColor = 0;
  int FontSubLowColor = 0;
  int FontHighColor = 0;
  int FontSubHighColor = 0;
  int BorderColor = 0;
  int BorderSubColor = 0;
  int BorderWidth = 1;
  bool BorderBtwnElmnts = false;
  int FontSize = 8;
  bool FontBold = false;
  bool FontItalic = false;
  TXnMenuHorAlign MenuTextCentered = xnmhaLeft;
  TXnMenuHorAlign MenuCentered = xnmhaLeft;
  TXnMenuVertAlign MenuVerticalCentered = xnmvaTop;
  int ChildOverlap = 2;          // hundredths of the menu's width
  int ChildVerticalOverlap = 2;  // tenths of the item's height
  int StartTop = 0;
  int StartLeft = 0;
  int VerCorrect = 0;
  int HorCorrect = 0;
  int LeftPaddng = 0;
  int TopPaddng = 0;
  bool FirstLineHorizontal = true;
  bool MenuFramesVertical = false;
  int DissapearDelay = 1000;  // milliseconds
  bool TakeOverBgColor = false;
  std::string FirstLineFrame;
  std::string SecLineFrame;
  std::string DocTargetFrame;
  std::string TargetLoc;
  bool HideTop = false;
  bool MenuWrap = false;
  bool RightToLeft = false;
  bool UnfoldsOnClick = false;
  bool WebMasterCheck = false;
  bool ShowArrow = false;
  bool KeepHilite = true;
  TXnWebJSMenuImage ImgTri;      // pointing right
  TXnWebJSMenuImage ImgTriDown;  // pointing down
  TXnWebJSMenuImage ImgTriLeft;  // pointing left
  std::vector<std::string> FontFamily;

  bool operator==(const TXnWebJSMenuThemeValues&) const = default;
};

// The model of one JavaScript menu template (object kind "menutmpl"): its
// values with a loaded copy of each, its stored text (one value a line, at
// least 55 lines, then the font families) and the variable lines that the
// page-side menu script reads as its configuration.
class TXnWebJSMenuThemeVar {
 public:
  TXnWebJSMenuThemeVar() = default;
  TXnWebJSMenuThemeVar(const TXnWebJSMenuThemeVar&) = delete;
  TXnWebJSMenuThemeVar& operator=(const TXnWebJSMenuThemeVar&) = delete;

  // The unsaved-change register and its item this theme reports to; not
  // owned, must outlive the theme or be cleared before it goes.
  TXnModifWarn* ModifWarn = nullptr;
  int ModifWarnIndex = -1;
  // Always 0: the page server writes the first-line count of the menu itself.
  int NoOffFirstLineMenus() const { return 0; }

  const TXnWebJSMenuThemeValues& Vars() const { return vars_; }
  bool Modified() const { return modified_; }

  // Stores `value` when it differs and then recomputes the modified state
  // (GetModif); an arrow is stored without reporting.
  template <class T>
  void Set(T TXnWebJSMenuThemeValues::*member, const T& value) {
    if (vars_.*member == value) return;
    vars_.*member = value;
    if constexpr (!std::is_same_v<T, TXnWebJSMenuImage>) GetModif();
  }

  // Whether anything differs from the loaded copies; reports the result to
  // the register item ModifWarnIndex (none without a register, and then the
  // index becomes -1).
  bool GetModif();

  // The stored text of the current values, each line ended by CR LF;
  // clears the modified flag.
  std::string PackVars();
  // Takes the values of a stored text (lines end at CR, LF or both) and
  // makes them the loaded ones. A text of fewer than 55 lines or with a
  // number line that is not a decimal integer throws std::invalid_argument
  // and leaves the theme as it was.
  void LoadFromString(std::string_view Str);
  void SaveToStream(std::ostream& Stream);
  // Reads the whole stream from its start.
  void LoadFromStream(std::istream& Stream);
  // Makes every loaded copy equal to its current value.
  void Distribute();

  // The configuration lines: "var NoOffFirstLineMenus=N;" only for N >= 1,
  // then one line per value, the arrows (each id between ImgPath1 and
  // ImgPath2) and four fixed hook functions. Texts (frame names, fonts) are
  // escaped for the script's string literals.
  void GetJavaScriptVars(std::vector<std::string>& JSVars, int NumOfFirstLineMenu, std::string_view ImgPath1,
                         std::string_view ImgPath2) const;

  static std::string MenuHorAlignToString(TXnMenuHorAlign Value);
  static std::string MenuVertAlignToString(TXnMenuVertAlign Value);

 private:
  TXnWebJSMenuThemeValues vars_;
  TXnWebJSMenuThemeValues loaded_;
  bool modified_ = false;
};

}  // namespace lumen
