/*
 * Pins down what the RTF reader reports for small inputs, in which order and with which result
 * code. Most tests feed RTF to a Recorder, which turns the reader's events into one text, a line
 * per event with "= code" last, and compare it with the expected trace. Tests about a missing or
 * throwing handler drive TXNRTFReader directly. The last ones bound the cost of oversized input
 * and check the keyword table against its own lookup.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "richtext/tools/rtf/keywords.h"
#include "richtext/tools/rtf/reader.h"
#include "richtext/tools/testing/rtf_trace.h"

namespace lumen {
namespace {

using rtf_testing::Recorder;

// In a trace, "text" is a byte run and "utext" a UTF-16 run. The letter after it says how the run
// begins: P in a new paragraph, L after a line break, C in the same paragraph as what came before.
// Properties at their default are left out, so a run without "fs" is 12 points.
struct TraceCase {
  const char* name;
  const char* rtf;
  const char* trace;
  bool unicode = true;  // the owner takes UTF-16 runs
};

// Every case gets its own Recorder, so no reader state leaks from one to the next, and EXPECT lets
// the remaining cases run after a mismatch.
void RunTraces(const std::vector<TraceCase>& cases) {
  for (const TraceCase& c : cases) {
    Recorder r(c.unicode);
    EXPECT_EQ(r.Read(c.rtf), c.trace) << c.name;
  }
}

// A paragraph break is held until the next run and then shows as that run's P. Two breaks in a row
// therefore put an empty P run between "a" and "b". Reading stops at the brace that closes the
// outermost group, which is why the surplus brace and "junk" cause no error.
TEST(RtfReaderTrace, RunsAndPositions) {
  RunTraces({
      {"two paragraphs", "{\\rtf1 Hello\\par World}", "text P \"Hello\"\ntext P \"World\"\n= 0\n"},
      {"two breaks give an empty paragraph", "{\\rtf1 a\\par\\par b}",
       "text P \"a\"\ntext P \"\"\ntext P \"b\"\n= 0\n"},
      {"a break before a group end carries over", "{\\rtf1 {a\\par}b}", "text P \"a\"\ntext P \"b\"\n= 0\n"},
      {"a line break", "{\\rtf1 a\\line b}", "text P \"a\"\ntext L \"b\"\n= 0\n"},
      {"runs split where character properties change", "{\\rtf1 a{\\b b}c\\i d}",
       "text P \"a\"\ntext C \"b\" b\ntext C \"c\"\ntext C \"d\" i\n= 0\n"},
      {"paragraph properties do not split a run", "{\\rtf1 a\\qc b}", "text P \"ab\"\n= 0\n"},
      {"symbols and escaped bytes", "{\\rtf1 \\{x\\}\\\\\\'41\\tab y}", "text P \"{x}\\x5CA\\x09y\"\n= 0\n"},
      {"CR and LF in the text are ignored", "{\\rtf1 a\r\nb}", "text P \"ab\"\n= 0\n"},
      {"a backslash newline is a paragraph", "{\\rtf1 a\\\nb}", "text P \"a\"\ntext P \"b\"\n= 0\n"},
      {"a surplus closing brace is never read", "{\\rtf1 a}}junk", "text P \"a\"\n= 0\n"},
  });
}

TEST(RtfReaderTrace, UnicodeAndCodePages) {
  RunTraces({
      {"\\u with its stand-in byte", "{\\rtf1\\uc1 \\u8364\\'80}", "utext P \"\\u20AC\"\n= 0\n"},
      {"a negative \\u wraps to 16 bits", "{\\rtf1 \\u-3913?}", "utext P \"\\uF0B7\"\n= 0\n"},
      {"a control word counts as one skipped character", "{\\rtf1\\uc1 \\u8364\\b x}", "utext P \"\\u20AC\"\ntext C \"x\"\n= 0\n"},
      {"\\uc2 skips two", "{\\rtf1\\uc2 \\u8364ab c}", "utext P \"\\u20AC\"\ntext C \" c\"\n= 0\n"},
      {"\\uc0 skips nothing", "{\\rtf1\\uc0 \\u8364 a}", "utext P \"\\u20AC\"\ntext C \"a\"\n= 0\n"},
      {"without UTF-16 runs the stand-in is the text", "{\\rtf1 \\u8364\\'80}", "text P \"\\x80\"\n= 0\n", false},
      {"typographic quotes", "{\\rtf1 \\ldblquote x\\rdblquote}", "utext P \"\\u201C\"\ntext C \"x\"\nutext C \"\\u201D\"\n= 0\n"},
      {"typographic quotes fall back to ASCII", "{\\rtf1 \\ldblquote x\\rdblquote}", "text P \"\"x\"\"\n= 0\n", false},
      {"a font's character set decides its bytes",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}\\f1 \\'cf\\'f0\\f0 \\'e9}",
       "utext P \"\\u041F\\u0440\" f1\ntext C \"\\xE9\"\n= 0\n"},
      {"without UTF-16 runs they are re-encoded",
       "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'e9}", "text P \"?\"\n= 0\n", false},
      {"double-byte characters pair up",
       "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'82\\'a0}", "utext P \"\\u3042\"\n= 0\n"},
  });
}

// Sizes are half points halved, with ties going to the even number: 25 gives 12.5 and so 12, the
// unprinted default, while 27 gives 13.5 and so 14. Colours print with blue first, so red is
// 0000FF. An index past the colour table, such as \cf9 here, leaves the run without a colour.
TEST(RtfReaderTrace, CharacterProperties) {
  RunTraces({
      {"half points round to even", "{\\rtf1\\fs25 a\\fs27 b\\fs26 c}",
       "text P \"a\"\ntext C \"b\" fs14\ntext C \"c\" fs13\n= 0\n"},
      {"colours from the table", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf0 b\\cf9 c}",
       "text P \"a\" cf0000FF\ntext C \"b\"\ntext C \"c\"\n= 0\n"},
      {"highlight by the fixed colours", "{\\rtf1\\highlight6 a\\highlight0 b}", "text P \"a\" bg0000FF\ntext C \"b\"\n= 0\n"},
      {"an automatic background is none", "{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}\\chcbpat1 a\\chcbpat0 b}",
       "text P \"a\" bg008000\ntext C \"b\"\n= 0\n"},
      {"\\plain resets", "{\\rtf1\\b\\i\\fs40 a\\plain b}", "text P \"a\" b i fs20\ntext C \"b\"\n= 0\n"},
      {"sub and superscript", "{\\rtf1 x\\super 2\\nosupersub y\\sub i}",
       "text P \"x\"\ntext C \"2\" super\ntext C \"y\"\ntext C \"i\" sub\n= 0\n"},
      {"\\deff names the fallback font", "{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f7 x}", "text P \"x\" f1\n= 0\n"},
      {"a missing font without a table is font 0", "{\\rtf1\\f7 x}", "text P \"x\"\n= 0\n"},
  });
}

// A break pending before hidden text goes out as an empty visible run, so an owner that drops
// hidden runs still sees the new paragraph. In the SYMBOL case the doubled backslashes are RTF
// escapes for the field's own switches: 183 is the character B7, \f gives the font and \s the
// size.
TEST(RtfReaderTrace, HiddenTextAndDestinations) {
  RunTraces({
      {"hidden text is reported hidden", "{\\rtf1 a{\\v b}c}", "text P \"a\"\ntext C \"b\" hidden\ntext C \"c\"\n= 0\n"},
      {"the pending break goes out before hidden text", "{\\rtf1 a\\par\\v b\\v0 c}",
       "text P \"a\"\ntext P \"\"\ntext C \"b\" hidden\ntext C \"c\"\n= 0\n"},
      {"starred unknown groups are skipped", "{\\rtf1 a{\\*\\unknownword b}c}", "text P \"ac\"\n= 0\n"},
      {"an unknown word alone is ignored", "{\\rtf1 \\unknownword text}", "text P \"text\"\n= 0\n"},
      {"skipped destinations", "{\\rtf1{\\info{\\title T}}{\\*\\generator G;}a}", "text P \"a\"\n= 0\n"},
      {"a field's result is text", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} after}",
       "text P \"link\"\ntext C \" after\"\n= 0\n"},
      {"a SYMBOL field puts out its character", "{\\rtf1{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}}}",
       "text P \"\\xB7\" fs10 font=Symbol\n= 0\n"},
      {"INCLUDEPICTURE opens nothing", "{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE \"/dev/zero\"}{\\fldrslt x}}}",
       "text P \"x\"\n= 0\n"},
      {"a page break", "{\\rtf1 a\\page b}", "text P \"a\"\npage\ntext C \"b\"\n= 0\n"},
      {"header groups", "{\\rtf1{\\header h}b}", "header start\ntext P \"h\"\nheader end\ntext C \"b\"\n= 0\n"},
      {"old-style numbering updates the marker", "{\\rtf1{\\pn\\pnlvlblt{\\pntxtb x}}a\\par}", "marker\ntext P \"a\"\nmarker\n= 0\n"},
  });
}

// \pard clears \intbl, but the table goes on when \intbl is back before the next content. A width
// in percent is reported negative, in fiftieths of a percent, so -5000 is the full width. Shading
// mixes pattern over background: 25% black on white leaves 191 (BF), 50% leaves 127 (7F), and the
// second cell carries on the first one's colours. An empty cell gives a cell end without text, and
// a framed paragraph gives one without a table start; TXnRtfTableStack::CellEnd handles both.
TEST(RtfReaderTrace, Tables) {
  RunTraces({
      {"one row of two cells",
       "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard after}",
       "table start\ntext P \"a\"\ncell end\ntext P \"b\"\ncell end\nrow end cells=2 [1000] [2000]\ntable end\ntext P \"after\"\n= 0\n"},
      {"a paragraph reset between cells keeps the table",
       "{\\rtf1\\trowd\\cellx100\\cellx200\\pard\\intbl{a}\\cell\\pard\\plain\\intbl{b}\\cell\\row\\pard\\plain c}",
       "table start\ntext P \"a\"\ncell end\ntext P \"b\"\ncell end\nrow end cells=2 [100] [200]\ntable end\n"
       "text P \"c\"\n= 0\n"},
      {"percentage width", "{\\rtf1\\trowd\\trftsWidth2\\trwWidth5000\\cellx100\\intbl a\\cell\\row}",
       "table start\ntext P \"a\"\ncell end\nrow end cells=1 [100] width=-5000\ntable end\n= 0\n"},
      {"a later width type resets the width", "{\\rtf1\\trowd\\trftsWidth2\\trwWidth5000\\trftsWidth1\\cellx100\\intbl a\\cell\\row}",
       "table start\ntext P \"a\"\ncell end\nrow end cells=1 [100]\ntable end\n= 0\n"},
      {"a new row's width is in twips again",
       "{\\rtf1\\trowd\\trftsWidth2\\trwWidth5000\\cellx100\\intbl a\\cell\\row"
       "\\trowd\\trftsWidth3\\trwWidth9000\\cellx100\\intbl b\\cell\\row}",
       "table start\ntext P \"a\"\ncell end\nrow end cells=1 [100] width=-5000\ntext P \"b\"\ncell end\n"
       "row end cells=1 [100] width=9000\ntable end\n= 0\n"},
      {"shading blends when the row ends",
       "{\\rtf1{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;}"
       "\\trowd\\clcbpat1\\clcfpat2\\clshdng2500\\cellx100\\clshdng5000\\cellx200\\intbl a\\cell b\\cell\\row}",
       "table start\ntext P \"a\"\ncell end\ntext P \"b\"\ncell end\nrow end cells=2 [100 bgBFBFBF] [200 bg7F7F7F]\ntable end\n= 0\n"},
      {"merges", "{\\rtf1\\trowd\\clmgf\\cellx100\\clmrg\\clvmgf\\cellx200\\intbl a\\cell\\cell\\row}",
       "table start\ntext P \"a\"\ncell end\ncell end\nrow end cells=2 [100 hf] [200 hm vf]\ntable end\n= 0\n"},
      {"nesting by \\itap",
       "{\\rtf1\\trowd\\cellx100\\intbl a\\par\\pard\\intbl\\itap2 b\\nestcell"
       "{\\*\\nesttableprops\\trowd\\cellx50\\nestrow}\\pard\\intbl\\itap1\\cell\\row}",
       "table start\ntext P \"a\"\ntable start\ntext P \"b\"\ncell end\nrow end cells=1 [50]\ntable end\ncell end\n"
       "row end cells=1 [100]\ntable end\n= 0\n"},
      {"no table events for a framed paragraph", "{\\rtf1\\intbl\\pvpg a\\cell}", "text P \"a\"\ncell end\n= 0\n"},
  });
}

// The bitmap's 58 bytes are the 44 given here, a 40-byte info header and one padded pixel row,
// plus the 14-byte file header put in front. Line breaks within hex data are skipped. After \bin3
// and its delimiting space the bytes "}{}" are data, so only the brace after them closes the
// picture.
TEST(RtfReaderTrace, Pictures) {
  RunTraces({
      {"undecoded kinds come with their bytes", "{\\rtf1 a{\\pict\\pngblip 0102\r\n03}b}",
       "text P \"a\"\npicture C type=1 bytes=3 no graphic\ntext C \"b\"\n= 0\n"},
      {"a bitmap decodes with its header in front",
       "{\\rtf1{\\pict\\dibitmap0\\picw1\\pich1 "
       "28000000010000000100000001001800000000000400000000000000000000000000000000000000"
       "0000ff00}}",
       "picture P type=6 bytes=58 1x1\n= 0\n"},
      {"an undecodable picture is left out, the text stays", "{\\rtf1 a{\\pict\\jpegblip 0011}b}",
       "text P \"a\"\ntext C \"b\"\n= 0\n"},
      {"\\bin data", "{\\rtf1{\\pict\\pngblip\\bin3 }{}}b}", "picture P type=1 bytes=3 no graphic\ntext C \"b\"\n= 0\n"},
  });
}

// Every result code the reader gives, each from its smallest input.
TEST(RtfReaderTrace, ResultCodes) {
  // Text still being collected when an error strikes is not delivered: "abc" and "a" leave no text
  // line before their codes.
  RunTraces({
      {"underflow", "}", "= 1\n"},
      {"unmatched brace delivers nothing", "{\\rtf1 abc", "= 3\n"},
      {"invalid hex", "{\\rtf1 \\'zz}", "= 4\n"},
      {"bad table: nesting past the bound", "{\\rtf1\\itap2000000000 a}", "= 5\n"},
      {"end of file after a backslash", "{\\rtf1 a\\", "= 7\n"},
      {"end of file inside binary data", "{\\rtf1{\\pict\\bin99 ab}}", "= 7\n"},
      {"a number outside 32 bits", "{\\rtf1\\fs99999999999 a}", "= 9\n"},
      {"a level outside the section's list", "{\\rtf1{\\pnseclvl12 }}", "= 9\n"},
      {"a space in picture data", "{\\rtf1{\\pict\\pngblip 01 02}}", "= 10\n"},
      {"a picture inside a picture", "{\\rtf1{\\pict{\\pict}}}", "= 10\n"},
  });
}

// With no picture handler set the data is not parsed, so neither the space nor "zz" ends the read;
// with a handler, a space in the data gives code 10.
TEST(RtfReaderTrace, PictureDataIsIgnoredWithoutAHandler) {
  TXNRTFReader reader;
  std::string text;
  reader.OnNewText = [&](TXNRTFReader&, const std::string& t, TXNRTFPosition) { text += t; };
  EXPECT_EQ(reader.ReadFromStream("{\\rtf1 a{\\pict\\pngblip 01 zz}b}"), rtf_ec_OK);
  EXPECT_EQ(text, "ab");
}

TEST(RtfReaderTrace, AHandlerThatThrowsAborts) {
  TXNRTFReader reader;
  int runs = 0;
  reader.OnNewText = [&](TXNRTFReader&, const std::string&, TXNRTFPosition) {
    // The exception must not leave ReadFromStream: it comes back as rtf_ec_Aborted, and "c" is
    // never delivered.
    if (++runs == 2) throw std::runtime_error("no");
  };
  EXPECT_EQ(reader.ReadFromStream("{\\rtf1 a\\par b\\par c}"), rtf_ec_Aborted);
  EXPECT_EQ(runs, 2);
}

// Tests both sides of the limit: exactly kXnRtfMaxGroupDepth open groups read normally, one more
// fails. Using the same Recorder twice also requires Read to start afresh each time.
TEST(RtfReaderTrace, TheDeepestGroupIsBounded) {
  Recorder r;
  const std::string ok = std::string(kXnRtfMaxGroupDepth, '{') + "a" + std::string(kXnRtfMaxGroupDepth, '}');
  EXPECT_EQ(r.Read(ok), "text P \"a\"\n= 0\n");
  const std::string deep = std::string(kXnRtfMaxGroupDepth + 1, '{') + "a";
  EXPECT_EQ(r.Read(deep), "= 2\n");
}

// Hostile sizes end in bounded time and memory with their code.
TEST(RtfReaderBounds, HostileSizes) {
  std::string cells = "{\\rtf1\\trowd";
  for (int i = 0; i < 100000; ++i) cells += "\\cellx" + std::to_string(i + 1);
  cells += "\\intbl a\\cell\\row}";
  // 500 cells stay within the row's bound, so the expected code comes from the groups and not from
  // the table. The wide row makes any per-group copying of row properties costly enough to show in
  // the time limit.
  std::string groups = "{\\rtf1\\trowd";
  for (int i = 0; i < 500; ++i) groups += "\\cellx" + std::to_string(i + 1);
  groups += std::string(100000, '{');
  const struct {
    const char* name;
    std::string rtf;
    TXNRTFErrorCode code;
  } kCases[] = {
      {"\\itap2000000000", "{\\rtf1\\intbl\\itap2000000000 a\\cell}", rtf_ec_BadTable},
      {"100,000 \\cellx", cells, rtf_ec_BadTable},
      {"100,000 nested groups over a wide row", groups, rtf_ec_StackOverflow},
      {"\\bin longer than the text", "{\\rtf1{\\pict\\bin2000000000 x}}", rtf_ec_EndOfFile},
  };
  for (const auto& c : kCases) {
    Recorder r;
    int tables = 0;
    // Replaces the Recorder's own table handler, so events are counted here and the trace is not
    // compared.
    r.reader.OnTable = [&](TXNRTFReader&, TXNRTFTableEventKind) { ++tables; };
    const auto start = std::chrono::steady_clock::now();
    r.Read(c.rtf);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.code, c.code) << c.name;
    // Allows one start and one end per permitted level; a huge \itap must be refused before it
    // opens tables level by level.
    EXPECT_LE(tables, 2 * kXnRtfMaxNesting) << c.name;
    EXPECT_LT(seconds, 5.0) << c.name;
  }
}

// The count is fixed on purpose: adding or removing a keyword means changing 304 here as well.
TEST(RtfKeywords, TheTableIsSortedAndFindsEveryWord) {
  ASSERT_EQ(XNRTFKeywordCount(), 304);
  // Strictly ascending order also rules out duplicates, so each word has one entry for the lookup
  // below to return.
  for (int i = 1; i < XNRTFKeywordCount(); ++i)
    EXPECT_LT(std::strcmp(XNRTFKeyword(i - 1).Keyword, XNRTFKeyword(i).Keyword), 0) << i;
  for (int i = 0; i < XNRTFKeywordCount(); ++i)
    EXPECT_EQ(XNRTFFindKeyword(XNRTFKeyword(i).Keyword), &XNRTFKeyword(i));
  EXPECT_EQ(XNRTFFindKeyword("B"), nullptr);  // case-sensitive
  // A known word followed by a further letter must not match on its beginning.
  EXPECT_EQ(XNRTFFindKeyword("bx"), nullptr);
  EXPECT_EQ(XNRTFFindKeyword(""), nullptr);
}

}  // namespace
}  // namespace lumen
