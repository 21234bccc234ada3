/*
 * Converts the settings of a JavaScript menu between the values in vars_, a stored text with one
 * value per line, and script lines that declare variables. One table, kFields, drives PackVars,
 * LoadFromString and GetJavaScriptVars, so all three walk the values in the same order, with
 * std::visit choosing the treatment by member type. A load that succeeds fills vars_ and calls
 * Distribute, which copies them to loaded_. GetModif later compares the two and passes the result
 * to ModifWarn when one is linked.
 */
#include "editor/core/content/web_menu_theme.h"

#include <charconv>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <variant>

#include "editor/core/binding/modif_warn.h"
#include "foundation/js_text.h"
#include "foundation/text_helpers.h"
#include "foundation/web_color.h"

namespace lumen {
namespace {

using V = TXnWebJSMenuThemeValues;

// How a value is written as a variable.
enum class Emit { kNumber, kColor, kWord, kText, kPerHundred, kPerTen };

// Ties a script variable name to a member of the values. The member's type, not emit, decides how
// it is stored and loaded; emit is consulted only for int members, and only when script lines are
// written.
struct Field {
  const char* name;
  std::variant<int V::*, bool V::*, TXnMenuHorAlign V::*, TXnMenuVertAlign V::*, std::string V::*> member;
  Emit emit = Emit::kNumber;
};

// Stored lines 1 to 42 in order, line 13 (after BorderBtwnElmnts) left
// empty; the variables follow the same order.
const Field kFields[] = {
    {"LowBgColor", &V::LowBgColor, Emit::kColor},
    {"LowSubBgColor", &V::LowSubBgColor, Emit::kColor},
    {"HighBgColor", &V::HighBgColor, Emit::kColor},
    {"HighSubBgColor", &V::HighSubBgColor, Emit::kColor},
    {"FontLowColor", &V::FontLowColor, Emit::kColor},
    {"FontSubLowColor", &V::FontSubLowColor, Emit::kColor},
    {"FontHighColor", &V::FontHighColor, Emit::kColor},
    {"FontSubHighColor", &V::FontSubHighColor, Emit::kColor},
    {"BorderColor", &V::BorderColor, Emit::kColor},
    {"BorderSubColor", &V::BorderSubColor, Emit::kColor},
    {"BorderWidth", &V::BorderWidth},
    {"BorderBtwnElmnts", &V::BorderBtwnElmnts},
    {"FontSize", &V::FontSize},
    {"FontBold", &V::FontBold},
    {"FontItalic", &V::FontItalic},
    {"MenuTextCentered", &V::MenuTextCentered, Emit::kWord},
    {"MenuCentered", &V::MenuCentered, Emit::kWord},
    {"MenuVerticalCentered", &V::MenuVerticalCentered, Emit::kWord},
    {"ChildOverlap", &V::ChildOverlap, Emit::kPerHundred},
    {"ChildVerticalOverlap", &V::ChildVerticalOverlap, Emit::kPerTen},
    {"StartTop", &V::StartTop},
    {"StartLeft", &V::StartLeft},
    {"VerCorrect", &V::VerCorrect},
    {"HorCorrect", &V::HorCorrect},
    {"LeftPaddng", &V::LeftPaddng},
    {"TopPaddng", &V::TopPaddng},
    {"FirstLineHorizontal", &V::FirstLineHorizontal},
    {"MenuFramesVertical", &V::MenuFramesVertical},
    {"DissapearDelay", &V::DissapearDelay},
    {"TakeOverBgColor", &V::TakeOverBgColor},
    {"FirstLineFrame", &V::FirstLineFrame, Emit::kText},
    {"SecLineFrame", &V::SecLineFrame, Emit::kText},
    {"DocTargetFrame", &V::DocTargetFrame, Emit::kText},
    {"TargetLoc", &V::TargetLoc, Emit::kText},
    {"HideTop", &V::HideTop},
    {"MenuWrap", &V::MenuWrap},
    {"RightToLeft", &V::RightToLeft},
    {"UnfoldsOnClick", &V::UnfoldsOnClick},
    {"WebMasterCheck", &V::WebMasterCheck},
    {"ShowArrow", &V::ShowArrow},
    {"KeepHilite", &V::KeepHilite},
};
// PackVars writes the empty line here, LoadFromString steps over it, and GetJavaScriptVars puts
// the FontFamily variable at this point. Inserting a field above BorderBtwnElmnts means this index
// must move too.
constexpr int kBreakAfter = 11;  // index of BorderBtwnElmnts: an empty line follows
// The order is part of the stored format and of the Arrws array: right, down, left.
constexpr TXnWebJSMenuImage V::*kArrows[] = {&V::ImgTri, &V::ImgTriDown, &V::ImgTriLeft};
// Index of the first font family line: 1 leading empty line + 41 fields + 1 empty line after
// BorderBtwnElmnts + 3 arrows of 4 lines = 55. It must change together with kFields or kArrows.
constexpr size_t kFontLine = 55;

// The exception leaves LoadFromString before it touches vars_, so one bad number rejects the whole
// text.
int NumberLine(const std::string& line) {
  const std::optional<int32_t> value = ParseInteger(line);
  if (!value) throw std::invalid_argument("'" + line + "' is not a valid integer value");
  return *value;
}

// Reverses MenuHorAlignToString. The match is exact and case-sensitive, and an unknown word counts
// as left instead of failing the load.
TXnMenuHorAlign HorAlign(std::string_view word) {
  return word == "right" ? xnmhaRight : word == "center" ? xnmhaCenter : xnmhaLeft;
}

// Reverses MenuVertAlignToString; an unknown word falls back to top.
TXnMenuVertAlign VertAlign(std::string_view word) {
  return word == "static"   ? xnmvaStatic
         : word == "bottom" ? xnmvaBottom
         : word == "middle" ? xnmvaMiddle
                            : xnmvaTop;
}

// Only the low 24 bits count: the colour controls' "no colour" shows white.
std::string WebColor(int color) { return TXnWebColor().WinToWeb(color & 0xFFFFFF); }

// Shortest general form with up to 15 significant digits; always "." as
// the separator, whatever the user's locale.
std::string Fraction(double value) {
  // 32 bytes are enough for a sign, 15 digits, a point and an exponent. to_chars adds no
  // terminating null, so the string is built from the range up to result.ptr.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  return std::string(text, result.ptr);
}

}  // namespace

// These words go into both the stored text and the script, and HorAlign must recognise them. A
// value outside the enum is written as left.
std::string TXnWebJSMenuThemeVar::MenuHorAlignToString(TXnMenuHorAlign Value) {
  switch (Value) {
    case xnmhaCenter: return "center";
    case xnmhaRight: return "right";
    default: return "left";
  }
}

// VertAlign must recognise the same words; a value outside the enum is written as top.
std::string TXnWebJSMenuThemeVar::MenuVertAlignToString(TXnMenuVertAlign Value) {
  switch (Value) {
    case xnmvaMiddle: return "middle";
    case xnmvaBottom: return "bottom";
    case xnmvaStatic: return "static";
    default: return "top";
  }
}

// Compares the whole value sets instead of noting that an edit took place, so changing a value and
// then changing it back makes the theme unmodified again.
bool TXnWebJSMenuThemeVar::GetModif() {
  modified_ = !(vars_ == loaded_);
  if (ModifWarn == nullptr) {
    // The index is lost here, so whoever links a register later must set ModifWarnIndex again.
    ModifWarnIndex = -1;
  } else {
    ModifWarn->SetModif(ModifWarnIndex, modified_);  // ignores an index outside the register
  }
  return modified_;
}

// Clears only the flag: loaded_ keeps the earlier values, and the next GetModif still compares
// against those unless Distribute has run in between.
std::string TXnWebJSMenuThemeVar::PackVars() {
  std::string out = "\r\n";
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  for (size_t i = 0; i < std::size(kFields); ++i) {
    // The branches must mirror those in LoadFromString, type by type, and each must write exactly
    // one line, or every later value would be read from the wrong position.
    std::visit(
        [&](auto member) {
          const auto& value = vars_.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int>) line(std::to_string(value));
          else if constexpr (std::is_same_v<T, bool>) line(value ? "1" : "0");
          else if constexpr (std::is_same_v<T, TXnMenuHorAlign>) line(MenuHorAlignToString(value));
          else if constexpr (std::is_same_v<T, TXnMenuVertAlign>) line(MenuVertAlignToString(value));
          else line(value);
        },
        kFields[i].member);
    if (static_cast<int>(i) == kBreakAfter) line("");
  }
  for (auto arrow : kArrows) {
    const TXnWebJSMenuImage& image = vars_.*arrow;
    line(std::to_string(image.ImageID));
    line(image.ImagePath);
    line(std::to_string(image.Width));
    line(std::to_string(image.Height));
  }
  // The families come last because their number varies; everything before them sits at a fixed
  // line.
  for (const std::string& family : vars_.FontFamily) line(family);
  modified_ = false;
  return out;
}

// Walks the lines with one cursor, at, in the order PackVars writes them. The cursor ends at
// kFontLine, where the font families begin.
void TXnWebJSMenuThemeVar::LoadFromString(std::string_view Str) {
  const std::vector<std::string> lines = SplitTextLines(Str);
  // This one check covers every lines[at++] below, since the last arrow line has index 54. Exactly
  // 55 lines is valid and gives an empty font list.
  if (lines.size() < kFontLine) {
    throw std::invalid_argument("a menu template needs " + std::to_string(kFontLine) + " lines, not " +
                                std::to_string(lines.size()));
  }
  // Read into a copy: a text that fails keeps the values the theme had.
  TXnWebJSMenuThemeValues read;
  size_t at = 1;
  for (size_t i = 0; i < std::size(kFields); ++i) {
    const std::string& text = lines[at++];
    std::visit(
        [&](auto member) {
          auto& value = read.*member;
          using T = std::decay_t<decltype(value)>;
          // Of the field lines, only the number lines can reject a text: a bool is true for "1"
          // and false for anything else, and alignment words have fallbacks.
          if constexpr (std::is_same_v<T, int>) value = NumberLine(text);
          else if constexpr (std::is_same_v<T, bool>) value = text == "1";
          else if constexpr (std::is_same_v<T, TXnMenuHorAlign>) value = HorAlign(text);
          else if constexpr (std::is_same_v<T, TXnMenuVertAlign>) value = VertAlign(text);
          else value = text;
        },
        kFields[i].member);
    // The content of the skipped line is not checked.
    if (static_cast<int>(i) == kBreakAfter) ++at;
  }
  for (auto arrow : kArrows) {
    TXnWebJSMenuImage& image = read.*arrow;
    image.ImageID = NumberLine(lines[at++]);
    image.ImagePath = lines[at++];
    image.Width = NumberLine(lines[at++]);
    image.Height = NumberLine(lines[at++]);
  }
  read.FontFamily.assign(lines.begin() + kFontLine, lines.end());
  // Nothing is assigned to the theme until all lines have been parsed. Distribute then makes the
  // new values the reference, but the register is not told until GetModif next runs.
  vars_ = std::move(read);
  Distribute();
}

void TXnWebJSMenuThemeVar::SaveToStream(std::ostream& Stream) { Stream << PackVars(); }

void TXnWebJSMenuThemeVar::LoadFromStream(std::istream& Stream) {
  // Rewinds first, so the position an earlier read or write left behind does not cut off the text.
  Stream.seekg(0);
  LoadFromString(std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()));
}

// Declares the current values the unmodified state. It sets the flag directly and does not report
// to ModifWarn.
void TXnWebJSMenuThemeVar::Distribute() {
  loaded_ = vars_;
  modified_ = false;
}

// Emits the lines in table order into JSVars, whose earlier content is dropped. Numbers and bools
// go out bare, while colours, alignment words and texts go out as quoted literals.
void TXnWebJSMenuThemeVar::GetJavaScriptVars(std::vector<std::string>& JSVars, int NumOfFirstLineMenu,
                                             std::string_view ImgPath1, std::string_view ImgPath2) const {
  JSVars.clear();
  auto number = [&JSVars](const char* name, const std::string& value) {
    JSVars.push_back(std::string("var ") + name + "=" + value + ";");
  };
  // Adds the quotes but escapes nothing, so user text has to pass through JsStringText before it
  // gets here.
  auto quoted = [&JSVars](const char* name, const std::string& value) {
    JSVars.push_back(std::string("var ") + name + "='" + value + "';");
  };
  if (NumOfFirstLineMenu >= 1) number("NoOffFirstLineMenus", std::to_string(NumOfFirstLineMenu));
  for (size_t i = 0; i < std::size(kFields); ++i) {
    const Field& field = kFields[i];
    std::visit(
        [&](auto member) {
          const auto& value = vars_.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int>) {
            switch (field.emit) {
              case Emit::kColor: quoted(field.name, WebColor(value)); break;
              // The stored integers are scaled for the script: a ChildOverlap of 2 gives "var
              // ChildOverlap=0.02;", and a ChildVerticalOverlap of 2 gives "var
              // ChildVerticalOverlap=0.2;".
              case Emit::kPerHundred: number(field.name, Fraction(value / 100.0)); break;
              case Emit::kPerTen: number(field.name, Fraction(value / 10.0)); break;
              default: number(field.name, std::to_string(value)); break;
            }
          } else if constexpr (std::is_same_v<T, bool>) {
            number(field.name, value ? "1" : "0");
          } else if constexpr (std::is_same_v<T, TXnMenuHorAlign>) {
            quoted(field.name, MenuHorAlignToString(value));
          } else if constexpr (std::is_same_v<T, TXnMenuVertAlign>) {
            quoted(field.name, MenuVertAlignToString(value));
          } else {
            // Frame names are typed by the user: a quote must not end the literal.
            quoted(field.name, JsStringText(value));
          }
        },
        field.member);
    // The families are joined with ", " first and escaped as one text, so the script receives a
    // single string and not an array.
    if (static_cast<int>(i) == kBreakAfter) {
      std::string families;
      for (size_t k = 0; k < vars_.FontFamily.size(); ++k) {
        if (k) families += ", ";
        families += vars_.FontFamily[k];
      }
      JSVars.push_back("var FontFamily=\"" + JsStringText(families) + "\";");
    }
  }
  // Builds one flat array with three elements per arrow: picture address, width, height. With
  // ImgPath1 "a", id 7, ImgPath2 "b" and size 1 by 1, the first arrow gives 'a7b',1,1. ImagePath
  // is not used, and an arrow without a picture still takes its place with id -1.
  std::string arrows = "var Arrws=[";
  for (size_t k = 0; k < std::size(kArrows); ++k) {
    const TXnWebJSMenuImage& image = vars_.*kArrows[k];
    arrows += k ? ",'" : "'";
    arrows += std::string(ImgPath1) + std::to_string(image.ImageID) + std::string(ImgPath2) + "'," +
              std::to_string(image.Width) + "," + std::to_string(image.Height);
  }
  // JavaScript ignores a single trailing comma in an array literal, so the array still has nine
  // elements.
  JSVars.push_back(arrows + ",];");
  for (const char* hook : {"function BeforeStart(){return}", "function AfterBuild(){return}",
                           "function BeforeFirstOpen(){return}", "function AfterCloseAll(){return}"}) {
    JSVars.push_back(hook);
  }
}

}  // namespace lumen
