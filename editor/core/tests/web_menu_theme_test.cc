/*
 * Exercises the settings of a script-driven web menu in their three forms: values in memory, a
 * stored text with one value per line, and JavaScript variable lines for publishing. Set changes
 * one value through a member pointer, PackVars and the Load methods convert to and from the stored
 * text, and GetJavaScriptVars writes the published lines. Loading also sets the baseline against
 * which later changes are compared, and the result goes to a modification register when one is
 * attached. One helper switches the process to a decimal-comma locale to show that published
 * numbers do not depend on it.
 */
#include "editor/core/content/web_menu_theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "editor/core/binding/modif_warn.h"
#include "foundation/text_helpers.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

using V = TXnWebJSMenuThemeValues;

// The user's numeric locale switched to one with a decimal comma for the
// object's lifetime. The machine may ship no such locale: one is compiled
// into a scratch folder.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the returned pointer refers to storage that a later setlocale call
    // may overwrite.
    previous_ = previous ? previous : "C";
    const std::string command = "localedef -i de_DE -f UTF-8 " + dir_.path() + "/de_DE.UTF-8 >/dev/null 2>&1";
    // If the compilation fails, LOCPATH stays unset and the next line falls back to a locale
    // installed on the machine.
    if (std::system(command.c_str()) == 0) ::setenv("LOCPATH", dir_.path().c_str(), 1);
    // LOCPATH is read while the locale is being loaded, so it must be set before this call and can
    // be removed right after.
    active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
  }
  ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  // A copy would restore the previous locale in its own destructor, while the first object still
  // relies on the comma.
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
  // Asks the C library for the decimal point actually in force, since a locale of this name could
  // be accepted and still use a point.
  bool Active() const { return active_ && std::string(std::localeconv()->decimal_point) == ","; }

 private:
  testing::ScratchDir dir_{"lumen-locale-"};
  std::string previous_;
  bool active_ = false;
};

std::vector<std::string> Vars(const TXnWebJSMenuThemeVar& theme, int first_line = 0) {
  // The leftover entry proves that GetJavaScriptVars replaces the list and does not append to it.
  std::vector<std::string> lines{"stale"};
  theme.GetJavaScriptVars(lines, first_line, "<#img=", ">");
  return lines;
}

TEST(WebMenuThemeTest, DefaultThemePacksToItsFiftyFiveLines) {
  TXnWebJSMenuThemeVar theme;
  // The groups add up to 1 + 4 + 6 + 2 + 1 + 8 + 6 + 4 + 4 + 7 + 12 = 55 lines. The last 12 are
  // the three arrow images at four lines apiece: number, text, width and height. Fonts would
  // follow after these, and the default theme has none.
  const std::string expected =
      "\r\n"
      "16777215\r\n16777215\r\n16777215\r\n16777215\r\n"
      "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
      "1\r\n0\r\n"
      "\r\n"
      "8\r\n0\r\n0\r\nleft\r\nleft\r\ntop\r\n2\r\n2\r\n"
      "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
      "1\r\n0\r\n1000\r\n0\r\n"
      "\r\n\r\n\r\n\r\n"
      "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n"
      "-1\r\n\r\n1\r\n1\r\n-1\r\n\r\n1\r\n1\r\n-1\r\n\r\n1\r\n1\r\n";
  const std::string packed = theme.PackVars();
  EXPECT_EQ(packed, expected);
  EXPECT_EQ(SplitTextLines(packed).size(), 55u);
}

TEST(WebMenuThemeTest, PackedTextReadsBackEveryValue) {
  TXnWebJSMenuThemeVar theme;
  // The values set here differ from the defaults, so a line that is skipped or read into a
  // neighbour shows up in the comparison.
  theme.Set(&V::LowBgColor, 255);
  theme.Set(&V::BorderBtwnElmnts, true);
  theme.Set(&V::MenuTextCentered, xnmhaRight);
  theme.Set(&V::MenuCentered, xnmhaCenter);
  theme.Set(&V::MenuVerticalCentered, xnmvaStatic);
  theme.Set(&V::StartTop, -12);
  theme.Set(&V::HorCorrect, -3);
  theme.Set(&V::FirstLineHorizontal, false);
  theme.Set(&V::SecLineFrame, std::string("main frame"));
  theme.Set(&V::KeepHilite, false);
  theme.Set(&V::ImgTriDown, TXnWebJSMenuImage{17, "a/b.gif", 9, 5});
  theme.Set(&V::FontFamily, std::vector<std::string>{"Arial", "Verdana"});
  const V written = theme.Vars();

  TXnWebJSMenuThemeVar other;
  other.LoadFromString(theme.PackVars());
  EXPECT_EQ(other.Vars(), written);
  // Loaded values become the new baseline, so a theme fresh from storage counts as unchanged.
  EXPECT_FALSE(other.Modified());

  // Line ends of any kind read the same; the stream form is the same text.
  std::string lf = theme.PackVars();
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  TXnWebJSMenuThemeVar from_lf;
  from_lf.LoadFromString(lf);
  EXPECT_EQ(from_lf.Vars(), written);
  std::stringstream stream;
  theme.SaveToStream(stream);
  // The read position is moved into the middle of the text, so LoadFromStream must go back to the
  // start by itself to read it whole.
  stream.seekg(7);
  TXnWebJSMenuThemeVar from_stream;
  from_stream.LoadFromStream(stream);
  EXPECT_EQ(from_stream.Vars(), written);

  // No fonts and no frame names at all read back as none, not as one empty.
  theme.Set(&V::FontFamily, std::vector<std::string>{});
  theme.Set(&V::SecLineFrame, std::string());
  TXnWebJSMenuThemeVar bare;
  bare.LoadFromString(theme.PackVars());
  EXPECT_TRUE(bare.Vars().FontFamily.empty());
  EXPECT_EQ(bare.Vars(), theme.Vars());
}

TEST(WebMenuThemeTest, BadStoredTextsFailAndKeepTheValues) {
  TXnWebJSMenuThemeVar theme;
  theme.Set(&V::FontSize, 11);
  theme.Distribute();
  const std::string good = TXnWebJSMenuThemeVar().PackVars();
  std::string letters = good;
  // Turns the font size line into a word; the surrounding line ends keep the match off digits
  // inside other numbers.
  letters.replace(letters.find("\r\n8\r\n"), 5, "\r\nbig\r\n");
  // Cuts at the last -1, where the third arrow begins, which leaves 51 of the 55 lines.
  const std::string short_text = good.substr(0, good.rfind("-1\r\n"));
  for (const std::string& bad : {letters, short_text, std::string()}) {
    EXPECT_THROW(theme.LoadFromString(bad), std::invalid_argument);
    // A failed load is all or nothing: the size set before is still there after each bad text.
    EXPECT_EQ(theme.Vars().FontSize, 11);
  }
  // Unknown words and flags other than "1" are no errors.
  std::string words = good;
  words.replace(words.find("left"), 4, "justify");
  words.replace(words.find("top"), 3, "TOP");
  // The 1000 two lines later pins down which 1 is meant, the flag FirstLineHorizontal. Being
  // neither 1 nor 0, the word yes reads as false.
  words.replace(words.find("\r\n1\r\n0\r\n1000"), 3, "\r\nyes");
  theme.LoadFromString(words);
  EXPECT_EQ(theme.Vars().MenuTextCentered, xnmhaLeft);
  EXPECT_EQ(theme.Vars().MenuVerticalCentered, xnmvaTop);
  EXPECT_FALSE(theme.Vars().FirstLineHorizontal);
}

TEST(WebMenuThemeTest, DefaultVariablesForPublishing) {
  TXnWebJSMenuThemeVar theme;
  // Stored numbers change form here: both overlaps are stored as 2, but the child overlap is
  // divided by 100 and the vertical one by 10. Flags come out as 1 or 0, and a first line count of
  // 0 leaves out the NoOffFirstLineMenus line.
  EXPECT_EQ(Vars(theme), (std::vector<std::string>{
                             "var LowBgColor='#FFFFFF';",
                             "var LowSubBgColor='#FFFFFF';",
                             "var HighBgColor='#FFFFFF';",
                             "var HighSubBgColor='#FFFFFF';",
                             "var FontLowColor='#000000';",
                             "var FontSubLowColor='#000000';",
                             "var FontHighColor='#000000';",
                             "var FontSubHighColor='#000000';",
                             "var BorderColor='#000000';",
                             "var BorderSubColor='#000000';",
                             "var BorderWidth=1;",
                             "var BorderBtwnElmnts=0;",
                             "var FontFamily=\"\";",
                             "var FontSize=8;",
                             "var FontBold=0;",
                             "var FontItalic=0;",
                             "var MenuTextCentered='left';",
                             "var MenuCentered='left';",
                             "var MenuVerticalCentered='top';",
                             "var ChildOverlap=0.02;",
                             "var ChildVerticalOverlap=0.2;",
                             "var StartTop=0;",
                             "var StartLeft=0;",
                             "var VerCorrect=0;",
                             "var HorCorrect=0;",
                             "var LeftPaddng=0;",
                             "var TopPaddng=0;",
                             "var FirstLineHorizontal=1;",
                             "var MenuFramesVertical=0;",
                             "var DissapearDelay=1000;",
                             "var TakeOverBgColor=0;",
                             "var FirstLineFrame='';",
                             "var SecLineFrame='';",
                             "var DocTargetFrame='';",
                             "var TargetLoc='';",
                             "var HideTop=0;",
                             "var MenuWrap=0;",
                             "var RightToLeft=0;",
                             "var UnfoldsOnClick=0;",
                             "var WebMasterCheck=0;",
                             "var ShowArrow=0;",
                             "var KeepHilite=1;",
                             "var Arrws=['<#img=-1>',1,1,'<#img=-1>',1,1,'<#img=-1>',1,1,];",
                             "function BeforeStart(){return}",
                             "function AfterBuild(){return}",
                             "function BeforeFirstOpen(){return}",
                             "function AfterCloseAll(){return}",
                         }));
}

TEST(WebMenuThemeTest, VariablesOfChangedValues) {
  TXnWebJSMenuThemeVar theme;
  // Font names are stored one per line after the 55 fixed lines, so appending two lines adds two
  // fonts.
  std::string stored = theme.PackVars() + "Arial\r\nVerdana\r\n";
  theme.LoadFromString(stored);
  // The low byte of a stored colour is red: 255 becomes #FF0000, and 16711680, which is 0xFF0000,
  // becomes #0000FF.
  theme.Set(&V::LowBgColor, 255);
  theme.Set(&V::HighBgColor, 16711680);
  // This is 0x1FFFFFFF. The bits above the lower 24 are dropped, which leaves #FFFFFF.
  theme.Set(&V::BorderColor, 536870911);
  theme.Set(&V::ChildOverlap, 15);
  theme.Set(&V::ChildVerticalOverlap, 0);
  theme.Set(&V::StartLeft, -40);
  theme.Set(&V::TargetLoc, std::string("it's"));
  // The quote gets a backslash, and the slash after the < does too: inside an HTML page a literal
  // closing script tag would end the script block in the middle of the string.
  theme.Set(&V::FirstLineFrame, std::string("top\"</script>"));
  // Images 5 and 6 land in the first and third place of Arrws; the down arrow between them keeps
  // its default -1, 1, 1.
  theme.Set(&V::ImgTri, TXnWebJSMenuImage{5, "", 7, 9});
  theme.Set(&V::ImgTriLeft, TXnWebJSMenuImage{6, "", 1, 2});

  // A decimal comma in the user's locale changes nothing.
  DecimalCommaLocale comma;
  // Without a real decimal comma the checks below would pass without proving anything, so the test
  // stops here.
  ASSERT_TRUE(comma.Active()) << "no locale with a decimal comma";
  const std::vector<std::string> lines = Vars(theme, 3);

  auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_EQ(lines.front(), "var NoOffFirstLineMenus=3;");
  for (const char* line : {"var LowBgColor='#FF0000';", "var HighBgColor='#0000FF';", "var BorderColor='#FFFFFF';",
                           "var FontFamily=\"Arial, Verdana\";", "var ChildOverlap=0.15;",
                           "var ChildVerticalOverlap=0;", "var StartLeft=-40;", "var TargetLoc='it\\'s';",
                           "var FirstLineFrame='top\\\"<\\/script>';",
                           "var Arrws=['<#img=5>',7,9,'<#img=-1>',1,1,'<#img=6>',1,2,];"}) {
    EXPECT_TRUE(has(line)) << line;
  }
  // Trailing zeros are dropped: 20 / 100 is written 0.2 and 20 / 10 is written 2. Values over one
  // whole are allowed, as 150 / 100 = 1.5 shows.
  struct Overlap {
    int child, vertical;
    const char* child_line;
    const char* vertical_line;
  } overlaps[] = {
      {2, 2, "var ChildOverlap=0.02;", "var ChildVerticalOverlap=0.2;"},
      {20, 20, "var ChildOverlap=0.2;", "var ChildVerticalOverlap=2;"},
      {150, 15, "var ChildOverlap=1.5;", "var ChildVerticalOverlap=1.5;"},
  };
  for (const Overlap& o : overlaps) {
    theme.Set(&V::ChildOverlap, o.child);
    theme.Set(&V::ChildVerticalOverlap, o.vertical);
    const std::vector<std::string> again = Vars(theme);
    EXPECT_NE(std::find(again.begin(), again.end(), o.child_line), again.end()) << o.child_line;
    EXPECT_NE(std::find(again.begin(), again.end(), o.vertical_line), again.end()) << o.vertical_line;
  }
}

TEST(WebMenuThemeTest, ChangesAreReportedToTheRegister) {
  TXnModifWarn warn;
  SetupDataModuleModifItems(warn);
  TXnWebJSMenuThemeVar theme;
  theme.ModifWarn = &warn;
  theme.ModifWarnIndex = 22;
  theme.LoadFromString(TXnWebJSMenuThemeVar().PackVars());

  int reports = 0;
  // Installed after the load, so reports caused by loading are not counted.
  warn.ModifItems().OnItemChange = [&reports](TXnModifItem&) { ++reports; };
  theme.Set(&V::FontSize, 8);
  EXPECT_EQ(reports, 0) << "setting the current value reports nothing";
  theme.Set(&V::FontSize, 10);
  EXPECT_TRUE(warn.ModifItems().GetItem(22).Modif);
  EXPECT_TRUE(theme.Modified());
  theme.Set(&V::FontSize, 8);
  // The register follows a comparison with the loaded value, not a flag that sticks after the
  // first change: 8 to 10 sets it, 10 to 8 clears it.
  EXPECT_FALSE(warn.ModifItems().GetItem(22).Modif) << "back at the loaded value";

  // An arrow is compared when the theme next recomputes.
  theme.Set(&V::ImgTri, TXnWebJSMenuImage{3, "", 1, 1});
  EXPECT_FALSE(warn.ModifItems().GetItem(22).Modif);
  // Setting the arrow left the register untouched. GetModif compares the values again, arrows
  // included, and passes the result on.
  EXPECT_TRUE(theme.GetModif());
  EXPECT_TRUE(warn.ModifItems().GetItem(22).Modif);

  theme.ModifWarnIndex = 999;
  theme.Set(&V::FontBold, true);  // outside the register: not reported, no failure
  theme.ModifWarn = nullptr;
  theme.GetModif();
  // By now the index 999 has been replaced by -1.
  EXPECT_EQ(theme.ModifWarnIndex, -1);
}

}  // namespace
}  // namespace lumen
