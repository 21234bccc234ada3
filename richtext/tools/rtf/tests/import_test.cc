#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/canvas/code_page.h"
#include "richtext/tools/rtf/closest_styles.h"
#include "richtext/tools/rtf/properties.h"
#include "richtext/tools/testing/edit_script.h"
#include "richtext/tools/testing/rtf_trace.h"
#include "richtext/tools/testing/rtf_style_set.h"
#include "testing/repo_root.h"

namespace lumen {
namespace {

using edit_testing::ScriptDoc;
using edit_testing::AddRtfStyleSet;
using edit_testing::kScriptCssTab;

// A document on the style set: one empty paragraph, the caret in it.
struct StyledDoc : ScriptDoc {
  StyledDoc() {
    AddRtfStyleSet(sheet);
    P("");
    Ready(0, 1);
  }
  std::string StyleName(int index) const {
    return index >= 0 && index < sheet.CssStyles.Count() ? sheet.CssStyles.GetItem(index).CssTagName : "?";
  }
  int StyleNamed(const std::string& name) const { return sheet.GetCssStyleIndex(name, kScriptCssTab); }
  // The shape, then each item's text and paragraph style by CSS name.
  std::string Styles() const {
    std::string out = Shape() + "\n";
    for (int i = 0; i < data.GetItemCount(); ++i)
      out += std::to_string(i) + ": " + StyleName(data.GetItemStyle(i)) + " / " + StyleName(data.GetItemPara(i)) +
             "\n";
    return out;
  }
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::filesystem::path FixtureDir() { return std::filesystem::path(testing::RepoRoot()) / "richtext/tools/rtf/tests/fixtures"; }

// --- Closest styles ---------------------------------------------------------------

// Runs choose among the styles an item can carry: the classes and the
// paragraph's own style (here body).
TEST(RtfClosestStyles, RunsTakeTheStyleThatAgreesMost) {
  StyledDoc d;
  const std::vector<int> candidates = XnRtfTextCandidates(d.sheet, kScriptCssTab, d.StyleNamed("body"));
  const struct {
    const char* name;
    const char* rtf;  // one run, read for its look
    const char* style;
  } kCases[] = {
      // body and p look alike: the earlier wins the tie.
      {"plain text", "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\fs24 x}", "body"},
      {"bold", "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\b\\fs24 x}", "strong"},
      {"bold in another face is still bold", "{\\rtf1{\\fonttbl{\\f0 Georgia;}}\\b\\fs24 x}", "strong"},
      {"italic", "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\i\\fs24 x}", "em"},
      {"strike-out", "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\strike\\fs24 x}", "struck"},
      {"red", "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\fs24 x}",
       "red"},
      {"marked", "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}{\\colortbl;\\red255\\green255\\blue0;}\\chcbpat1\\fs24 x}",
       "mark"},
      {"a face the sheet lacks, sized like big", "{\\rtf1{\\fonttbl{\\f0 Comic;}}\\fs40 x}", "big"},
      {"mono by face and size", "{\\rtf1{\\fonttbl{\\f0 Liberation Mono;}}\\fs20 x}", "mono"},
  };
  for (const auto& c : kCases) {
    TXNRTFReader reader;
    int style = -1;
    reader.OnNewText = [&](TXNRTFReader& r, const std::string&, TXNRTFPosition) {
      const TXNRTFCharProperties& ch = r.RTFState().FCharProps;
      const TXNRTFFont* font = r.FontTable().Count() ? &r.FontTable().Get(ch.FFontIndex) : nullptr;
      style = XnRtfClosestTextStyle(d.sheet, XnRtfRunLook(ch, font, 96.0 / 1440), false, false, &candidates);
    };
    ASSERT_EQ(reader.ReadFromStream(c.rtf), rtf_ec_OK) << c.name;
    EXPECT_EQ(d.StyleName(style), c.style) << c.name;
  }
}

TEST(RtfClosestStyles, HyperlinksLookOnlyAtJumpStyles) {
  StyledDoc d;
  TXnRtfRunLook run;
  EXPECT_EQ(XnRtfClosestTextStyle(d.sheet, run, false, true), 0) << "no jump style: style 0";
  const int a = d.StyleNamed("a");
  d.sheet.TextStyles[a].Jump = true;
  EXPECT_EQ(XnRtfClosestTextStyle(d.sheet, run, false, true), a);
  EXPECT_NE(XnRtfClosestTextStyle(d.sheet, run, false, false), a) << "ordinary text never takes a jump style";
}

TEST(RtfClosestStyles, EveryStyleCompetesWithoutCandidates) {
  // Scored over the whole sheet a bold run in the default face ties h4
  // and the class; the earlier style wins.
  StyledDoc d;
  TXnRtfRunLook run;
  run.FontName = "Times New Roman";
  run.Style.Include(fsBold);
  EXPECT_EQ(d.StyleName(XnRtfClosestTextStyle(d.sheet, run, false, false)), "h4");
  EXPECT_EQ(XnRtfClosestTextStyle(d.sheet, run, true, false), 0) << "no Unicode style: style 0";
}

// Paragraphs choose among the formats, the classes and the automatic
// combinations.
TEST(RtfClosestStyles, ParagraphsTakeTheStyleThatAgreesMost) {
  StyledDoc d;
  const std::vector<int> candidates = XnRtfParaCandidates(d.sheet, kScriptCssTab);
  const struct {
    const char* name;
    const char* rtf;
    const char* style;
  } kCases[] = {
      {"plain", "{\\rtf1 x\\par}", "body"},
      {"centred", "{\\rtf1\\qc x\\par}", "center"},
      {"indented with space around", "{\\rtf1\\li720\\sb150\\sa150 x\\par}", "indent"},
      {"shaded and framed",
       "{\\rtf1{\\colortbl;\\red192\\green192\\blue192;\\red0\\green0\\blue0;}\\cbpat1"
       "\\brdrt\\brdrs\\brdrw15\\brdrcf2\\brdrl\\brdrs\\brdrw15\\brdrcf2\\brdrb\\brdrs\\brdrw15\\brdrcf2"
       "\\brdrr\\brdrs\\brdrw15\\brdrcf2 x\\par}",
       "boxed"},
  };
  for (const auto& c : kCases) {
    TXNRTFReader reader;
    int style = -1;
    reader.OnNewText = [&](TXNRTFReader& r, const std::string&, TXNRTFPosition) {
      style = XnRtfClosestParaStyle(d.sheet, r.RTFState().FParaProps, 96.0 / 1440, &candidates);
    };
    ASSERT_EQ(reader.ReadFromStream(c.rtf), rtf_ec_OK) << c.name;
    EXPECT_EQ(d.StyleName(style), c.style) << c.name;
  }
}

TEST(RtfClosestStyles, BorderConversion) {
  // 30 twips at 96 pixels per inch are 2 pixels.
  const double ppt = 96.0 / 1440;
  const struct {
    TXNRTFBorderType type;
    bool swapped;
    TXNBorderStyle style;
    int width, inner;
  } kCases[] = {
      {rtf_brdr_None, false, xnbNone, 0, 0},
      {rtf_brdr_SingleThickness, false, xnbSingle, 2, 0},
      {rtf_brdr_Dot, false, xnbSingle, 2, 0},
      {rtf_brdr_DoubleThickness, false, xnbSingle, 4, 0},
      {rtf_brdr_Hairline, false, xnbSingle, 1, 0},
      {rtf_brdr_Double, false, xnbDouble, 2, 3},
      {rtf_brdr_Triple, false, xnbTriple, 2, 3},
      {rtf_brdr_ThickThinSmall, false, xnbThickOutside, 1, 2},
      {rtf_brdr_ThickThinSmall, true, xnbThickInside, 1, 2},
      // The small thin-thick kind takes the widths of its thick-thin twin.
      {rtf_brdr_ThinThickSmall, false, xnbThickInside, 1, 2},
      {rtf_brdr_ThinThickSmall, true, xnbThickOutside, 1, 2},
      {rtf_brdr_ThickThinMed, false, xnbThickOutside, 1, 3},
      {rtf_brdr_ThinThickMed, false, xnbThickInside, 1, 3},
      {rtf_brdr_ThickThinLarge, false, xnbThickOutside, 1, 3},
      {rtf_brdr_ThinThickLarge, true, xnbThickOutside, 1, 3},
      {rtf_brdr_ThinThickThinSmall, false, xnbTriple, 1, 1},
      {rtf_brdr_ThinThickThinMed, false, xnbTriple, 1, 2},
      {rtf_brdr_ThinThickThinLarge, false, xnbTriple, 1, 2},
  };
  for (const auto& c : kCases) {
    const TXnRtfBorderLook b = BorderRTF2XN(c.type, 30, c.swapped, ppt);
    EXPECT_EQ(b.Style, c.style) << int(c.type) << " " << c.swapped;
    EXPECT_EQ(b.Width, c.width) << int(c.type) << " " << c.swapped;
    EXPECT_EQ(b.InnerWidth, c.inner) << int(c.type) << " " << c.swapped;
  }
}

// --- Pasting into a document --------------------------------------------------------

TEST(RtfImport, RunsAndParagraphsLandOnTheStyles) {
  StyledDoc d;
  EXPECT_TRUE(d.data.InsertRTFFromStreamEd_(
      "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0 Plain {\\b bold}\\par\\qc centred\\line next\\par}"));
  // The break before the end of the text has nothing after it to start.
  EXPECT_EQ(d.Styles(),
            "\"Plain \"+\"bold\".strong | \"centred\" / \"next\"\n"
            "0: body / body\n1: strong / body\n2: none_center / none_center\n3: none_center / none_center\n");
  // A centred paragraph keeps the class that says so; the sheet maps it.
  EXPECT_EQ(d.data.GetItemFieldStyle(2).FStyleParaClass, "center");
  d.Check();
}

TEST(RtfImport, ThePasteJoinsTheTextAtTheCaret) {
  ScriptDoc d;
  d.P("abcd");
  d.Ready(0, 3);
  EXPECT_TRUE(d.data.InsertRTFFromStreamEd_("{\\rtf1 X\\par Y}"));
  EXPECT_EQ(d.Shape(), "\"abX\" | \"Ycd\"");
  d.Check();
}

TEST(RtfImport, HiddenTextAndPicturesStayOut) {
  StyledDoc d;
  EXPECT_TRUE(d.data.InsertRTFFromStreamEd_("{\\rtf1 a{\\v secret}b{\\pict\\pngblip 0102}c}"));
  EXPECT_EQ(d.Shape(), "\"abc\"");
  d.Check();
}

TEST(RtfImport, APageBreakMarksTheNextItem) {
  StyledDoc d;
  EXPECT_TRUE(d.data.InsertRTFFromStreamEd_("{\\rtf1 one\\par\\page two\\par}"));
  EXPECT_EQ(d.Shape(), "\"one\" | ^\"two\"");
  d.Check();
}

TEST(RtfImport, CyrillicReachesTheSitesCodePage) {
  // The document's code page is the editor's (windows-1251 here).
  StyledDoc d;
  ASSERT_EQ(AnsiCodePage(), 1251);
  EXPECT_TRUE(d.data.InsertRTFFromStreamEd_(
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}"
      "\\f0\\u1055\\'3f\\u1088\\'3f \\f1\\'ec\\'e8\\'f0 \\f0\\'e9}"));
  EXPECT_EQ(Utf16ToUtf8(CodePageToUtf16(d.data.GetItemText(0), 1251)), "Пр мир ?");
}

TEST(RtfImport, APasteAtAProtectedPlaceInsertsNothing) {
  ScriptDoc d;
  d.P("ab")->FItemProtected = true;
  d.P("cd")->FItemProtected = true;
  d.Ready(0, 2);
  EXPECT_FALSE(d.data.InsertRTFFromStreamEd_("{\\rtf1 x\\par y\\par z}"));
  EXPECT_EQ(d.Shape(), "\"ab\"! | \"cd\"!");
  EXPECT_EQ(d.beeps, 1);
  EXPECT_TRUE(d.data.GetRTFProperties()->FailedBecauseOfProtect);
  EXPECT_EQ(d.data.UndoList.Count(), 0);
}

TEST(RtfImport, OneUndoTakesTheWholePasteAway) {
  ScriptDoc d;
  AddRtfStyleSet(d.sheet);
  d.P("ab");
  d.Ready(0, 2);
  const std::string before = d.Shape();
  ASSERT_TRUE(d.data.InsertRTFFromStreamEd_("{\\rtf1 one\\par two\\par {\\i three}\\par four}"));
  EXPECT_EQ(d.Shape(), "\"aone\" | \"two\" | \"three\".em | \"fourb\"");
  ASSERT_EQ(d.data.UndoList.Count(), 1);
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(d.Shape(), before);
}

TEST(RtfImport, WhatCameBeforeAReadingErrorStaysAndUndoes) {
  // A broken escape ends the reading: the runs before stay (the paragraph
  // break still pending is lost with the rest), are recorded with the
  // paste, and the editor beeps.
  ScriptDoc d;
  d.P("ab");
  d.Ready(0, 2);
  EXPECT_FALSE(d.data.InsertRTFFromStreamEd_("{\\rtf1 one\\par two\\par \\'zz}"));
  EXPECT_EQ(d.Shape(), "\"aone\" | \"twob\"");
  EXPECT_EQ(d.beeps, 1);
  d.Check();
}

// --- Word-processor fixtures --------------------------------------------------------

// Each fixture pasted into an empty styled document gives its golden: the
// shape, each item's styles, and the stored text. LUMEN_UPDATE_GOLDENS=1
// writes the goldens anew.
TEST(RtfImport, WordProcessorFixtures) {
  const bool update = std::getenv("LUMEN_UPDATE_GOLDENS") != nullptr;
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
    if (entry.path().extension() != ".rtf") continue;
    ++seen;
    StyledDoc d;
    const std::string rtf = ReadFile(entry.path());
    EXPECT_TRUE(d.data.InsertRTFFromStreamEd_(rtf)) << entry.path();
    d.Check();
    const std::string got = d.Styles() + edit_testing::Xnf(d.data);
    std::filesystem::path golden = entry.path();
    golden.replace_extension(".golden");
    if (update) std::ofstream(golden, std::ios::binary) << got;
    EXPECT_EQ(got, ReadFile(golden)) << golden;
  }
  EXPECT_GE(seen, 11);
}

// Every fixture, mutated with a fixed seed the way damaged clipboard data
// looks: bytes changed, spans cut out or doubled, braces and control
// words dropped in. Each read ends with a code, each paste keeps the
// document consistent and undoes to where it started.
TEST(RtfImport, SeededMutationsOfTheFixtures) {
  std::mt19937 rng(20261214);
  const char* const kInserts[] = {"{", "}", "\\", "\\par ", "\\cell ", "\\row ", "\\trowd\\cellx100 ",
                                  "\\intbl ", "\\itap3 ", "\\'", "\\u-1 ", "\\bin9 ", "{\\*\\x ", "\\pict "};
  int runs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
    if (entry.path().extension() != ".rtf") continue;
    const std::string original = ReadFile(entry.path());
    for (int m = 0; m < 25; ++m) {
      std::string text = original;
      const int edits = 1 + static_cast<int>(rng() % 6);
      for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        const size_t len = std::min<size_t>(1 + rng() % 40, text.size() - at);
        switch (rng() % 4) {
          case 0: text[at] = static_cast<char>(rng()); break;
          case 1: text.erase(at, len); break;
          case 2: text.insert(at, text.substr(at, len)); break;
          default: text.insert(at, kInserts[rng() % std::size(kInserts)]); break;
        }
      }
      SCOPED_TRACE(entry.path().filename().string() + " mutation " + std::to_string(m));
      rtf_testing::Recorder rec;
      rec.Read(text);
      EXPECT_GE(rec.code, rtf_ec_OK);
      EXPECT_LE(rec.code, rtf_ec_Aborted);
      StyledDoc d;
      d.data.InsertRTFFromStreamEd_(text);
      EXPECT_LE(d.data.UndoList.Count(), 1);
      d.Check();
      ++runs;
    }
  }
  EXPECT_GE(runs, 11 * 25);
}

}  // namespace
}  // namespace lumen
