/*
 * Checks TXnWebColor from three sides: the static name lookups, the conversions between text and
 * colour value, and the coupling of the two stored properties. One table of the sixteen names
 * drives both directions, so that a row proves its name, digits and value agree. The other tests
 * list edge inputs next to the exact result expected. No fixture is shared; the converters are
 * built inside the tests, and only the property test depends on the order of its steps.
 */
#include "foundation/web_color.h"

#include <gtest/gtest.h>

#include <string>

namespace lumen {
namespace {

// `read` is the spelling fed to the lookups and `written` the one they must give back. `digits`
// and `value` hold one colour in opposite byte orders: Maroon is 800000 as text but 0x000080 as a
// number.
struct NamedCase {
  const char* read;
  const char* written;
  const char* digits;
  int32_t value;  // red in the lowest byte
};

const NamedCase kNamed[] = {
    {"black", "Black", "000000", 0x000000},   {"silver", "Silver", "C0C0C0", 0xC0C0C0},
    {"gray", "Gray", "808080", 0x808080},     {"white", "White", "FFFFFF", 0xFFFFFF},
    {"maroon", "Maroon", "800000", 0x000080}, {"red", "Red", "FF0000", 0x0000FF},
    {"purple", "Purple", "990099", 0x990099}, {"fuchsia", "Fuchsia", "FF00FF", 0xFF00FF},
    {"green", "Green", "008000", 0x008000},   {"lime", "Lime", "00FF00", 0x00FF00},
    {"olive", "Olive", "808000", 0x008080},   {"yellow", "Yellow", "FFFF00", 0x00FFFF},
    {"navy", "Navy", "000080", 0x800000},     {"blue", "Blue", "0000FF", 0xFF0000},
    {"teal", "Teal", "008080", 0x808000},     {"aqua", "Aqua", "00FFFF", 0xFFFF00},
};

TEST(WebColorTest, SixteenNamesBothWays) {
  TXnWebColor named;
  named.SetUseColorName(true);
  TXnWebColor plain;
  for (const NamedCase& c : kNamed) {
    std::string web;
    EXPECT_TRUE(TXnWebColor::ColorNameToWebColor(c.read, web)) << c.read;
    EXPECT_EQ(web, c.digits);
    EXPECT_TRUE(TXnWebColor::ColorNameToWebColor(std::string("#") + c.written, web));
    EXPECT_EQ(web, c.digits);

    // The starting text shows that a hit really assigns the name.
    std::string name = "unchanged";
    EXPECT_TRUE(TXnWebColor::WebColorToColorName(std::string("#") + c.digits, name)) << c.digits;
    EXPECT_EQ(name, c.written);

    EXPECT_EQ(TXnWebColor::WebToWin(c.read), c.value) << c.read;
    EXPECT_EQ(named.WinToWeb(c.value), c.written);
    EXPECT_EQ(plain.WinToWeb(c.value), std::string("#") + c.digits);
  }
}

TEST(WebColorTest, NameLookupMisses) {
  std::string web = "old";
  EXPECT_FALSE(TXnWebColor::ColorNameToWebColor("#12#34#56", web));
  // A miss still rewrites the output: "old" is gone and the input without its "#" signs remains.
  // WebToWin depends on this to get at plain hex digits.
  EXPECT_EQ(web, "123456");
  EXPECT_FALSE(TXnWebColor::ColorNameToWebColor("clRed", web));
  EXPECT_EQ(web, "clRed");

  std::string name = "kept";
  EXPECT_FALSE(TXnWebColor::WebColorToColorName("#800080", name));  // HTML purple
  // Six characters here and eight on the next line: both fail the length test before any digits
  // are compared.
  EXPECT_FALSE(TXnWebColor::WebColorToColorName("000000", name));
  EXPECT_FALSE(TXnWebColor::WebColorToColorName("#0000000", name));
  EXPECT_EQ(name, "kept");
  EXPECT_TRUE(TXnWebColor::WebColorToColorName("#c0c0c0", name));
  EXPECT_EQ(name, "Silver");
}

TEST(WebColorTest, WebToWin) {
  struct Case {
    const char* web;
    int32_t value;
  };
  // Short texts show the pair order: "#FF80" has no blue pair, so green 80 is followed by red FF,
  // giving 0x80FF. "#FFF" splits into FF and F, which reversed read F, FF, hence 0xFFF.
  const Case cases[] = {
      {"#FF8000", 0x0080FF},
      {"FF8000", 0x0080FF},
      {"#ff8000", 0x0080FF},
      {"#FF800012", 0x0080FF},  // characters after the sixth are ignored
      {"red", 0x0000FF},
      {"Red", 0x0000FF},
      {"#red", 0x0000FF},
      {"RED", 0x0000FF},
      {"purple", 0x990099},
      {"#FFF", 0xFFF},  // short colours are not expanded
      {"#FF80", 0x80FF},
      {"#1", 0x1},
      {"", 0},
      {"#", 0},
      {"#12345G", 0},
      {"clRed", 0},
      {"#FF 800", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TXnWebColor::WebToWin(c.web), c.value) << c.web;
  }
}

TEST(WebColorTest, WinToWeb) {
  struct Case {
    int32_t value;
    bool use_names;
    const char* web;
  };
  // 0x1FFFFFFE is one below kNoColor and so the largest value that still gives a text. 0x800080
  // gets no name because the table's Purple is 990099. The negative value is 0xFF00000F as 32
  // bits, hence red 0F.
  const Case cases[] = {
      {0x0080FF, false, "#FF8000"},
      {0x0080FF, true, "#FF8000"},
      {0, true, "Black"},
      {0, false, "#000000"},
      {0x990099, true, "Purple"},
      {0x800080, true, "#800080"},
      {0x123456, false, "#563412"},
      {0x1FFFFFFE, false, "#FEFFFF"},
      {TXnWebColor::kNoColor, false, ""},
      {TXnWebColor::kDefaultColor, false, ""},
      {-16777201, false, "#0F0000"},  // system colour: its low 24 bits
  };
  for (const Case& c : cases) {
    TXnWebColor coder;
    coder.SetUseColorName(c.use_names);
    EXPECT_EQ(coder.WinToWeb(c.value), c.web) << std::hex << c.value;
  }
}

TEST(WebColorTest, PropertiesConvertEachOther) {
  TXnWebColor color;
  EXPECT_EQ(color.WebColor(), "#FFFFFF");
  EXPECT_EQ(color.WinColor(), 0xFFFFFF);
  EXPECT_TRUE(color.AutoConvert());
  EXPECT_FALSE(color.UseColorName());
  EXPECT_EQ(color.ConvertDirection(), xncdWebToWin);

  color.SetWebColor("red");
  EXPECT_EQ(color.WebColor(), "red");  // the text is kept as given
  EXPECT_EQ(color.WinColor(), 0x0000FF);
  color.SetWinColor(0x0080FF);
  EXPECT_EQ(color.WebColor(), "#FF8000");
  // kNoColor converts to an empty text, which replaces the earlier "#FF8000".
  color.SetWinColor(TXnWebColor::kNoColor);
  EXPECT_EQ(color.WebColor(), "");

  // From here the two properties drift apart on purpose: each setter changes its own side and
  // leaves the other as it was.
  color.SetAutoConvert(false);
  color.SetWebColor("#000080");
  EXPECT_EQ(color.WinColor(), TXnWebColor::kNoColor);
  color.SetWinColor(1);
  EXPECT_EQ(color.WebColor(), "#000080");
  // The direction is only stored; setting it converts nothing.
  color.SetConvertDirection(xncdWinToWeb);
  EXPECT_EQ(color.ConvertDirection(), xncdWinToWeb);
}

}  // namespace
}  // namespace lumen
