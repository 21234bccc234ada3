/*
 * Checks the helpers that work on item text held in a std::string, either one byte per character
 * or as raw UTF-16 bytes. The item options tell a helper which of the two it has, so the same text
 * must come with matching options. Further tests cover line breaking, character clusters, code
 * pages, small string, colour and scoring helpers, and text of mixed direction, with widths
 * measured on a canvas of 6 px characters.
 */
#include "richtext/layout/xn_unicode.h"

#include <gtest/gtest.h>

#include "platform/canvas/fixed_metrics_canvas.h"
#include "platform/canvas/code_page.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

const TXNItemOptions kAnsi;
const TXNItemOptions kUni{xnioUnicode};

TEST(ItemTextTest, CountCopyEditBothEncodings) {
  const std::string u = XNU_GetRawUnicode(u"abc");
  EXPECT_EQ(XNU_Length(u, kUni), 3);
  EXPECT_EQ(XNU_Length("abc", kAnsi), 3);
  EXPECT_EQ(XNU_Length("", kUni), 0);
  // Positions are 1-based and count characters, not bytes. The expected string needs its explicit
  // length, since the zero byte would otherwise end it after "b".
  EXPECT_EQ(XNU_Copy(u, 2, 1, kUni), std::string("b\0", 2));  // bytes 3 and 4
  EXPECT_EQ(XNU_Copy("abcdef", 2, 3, kAnsi), "bcd");
  EXPECT_EQ(XNU_Copy("abc", 3, 5, kAnsi), "c");
  EXPECT_EQ(XNU_Copy("abc", 4, 1, kAnsi), "");
  std::string s = u;
  XNU_Delete(s, 2, 1, kUni);
  EXPECT_EQ(XNU_Units(s), u"ac");
  XNU_Insert(XNU_GetRawUnicode(u"xy"), s, 2, kUni);
  EXPECT_EQ(XNU_Units(s), u"axyc");
  std::string a = "ac";
  XNU_Insert("b", a, 2, kAnsi);
  EXPECT_EQ(a, "abc");
  EXPECT_TRUE(XNU_IsSpace(XNU_GetRawUnicode(u"a b"), 2, kUni));
  // U+2020 has the low byte 0x20, the same as a space, so a test of one byte alone would be
  // fooled.
  EXPECT_FALSE(XNU_IsSpace(XNU_GetRawUnicode(u"a\u2020b"), 2, kUni));  // high byte differs
  EXPECT_TRUE(XNU_IsSpace("a b", 2, kAnsi));
  EXPECT_FALSE(XNU_IsSpace("a b", 4, kAnsi));
}

TEST(ItemTextTest, MeasuringFitsAndPositions) {
  FixedMetricsCanvas c;
  FontDesc f;
  f.pixel_height = 12;  // 6 px characters
  c.SetFont(f);
  int fit = -1;
  std::vector<int> dx;
  // Three characters take 18 px and four take 24, so 3 fit into 20. The positions are still filled
  // in for all four characters, past the limit.
  XNU_GetTextExtentExPoint(c, XNU_GetRawUnicode(u"abcd"), 20, fit, &dx, kUni);
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx, (std::vector<int>{6, 12, 18, 24}));
  XNU_GetTextExtentExPoint(c, "", 20, fit, &dx, kAnsi);
  EXPECT_EQ(fit, 0);
  EXPECT_EQ(XNU_TextWidth("abc", c, kAnsi), 18);
  EXPECT_EQ(XNU_TextWidth(XNU_GetRawUnicode(u"abc"), c, kUni), 18);
}

TEST(ItemTextTest, StrScanW) {
  const char16_t* s = u"abcb";
  EXPECT_EQ(XNU_StrScanW(s, u'b', 4), s + 1);
  EXPECT_EQ(XNU_StrScanW(s, u'z', 4), nullptr);
  EXPECT_EQ(XNU_StrScanW(nullptr, u'a', 0), nullptr);  // reads nothing
}

struct ClassRow {
  char16_t ch;
  TXNLineBreakClass cls;
};

// The rows sit where neighbours differ: small kana U+3041 is NS but U+3042 is ID, and the jamo
// U+1100 is ID while U+1160 and U+11A8 are CM. Space, LF and CR come out as AL, so the class alone
// does not tell them from letters.
TEST(LineBreakClassTest, TellingRows) {
  const ClassRow rows[] = {
      {0x09, xnu_lb_BA}, {0x0A, xnu_lb_AL}, {0x0B, xnu_lb_CM}, {0x0D, xnu_lb_AL},
      {0x20, xnu_lb_AL}, {'!', xnu_lb_EX}, {'?', xnu_lb_EX}, {'"', xnu_lb_QU},
      {'\'', xnu_lb_QU}, {'$', xnu_lb_PR}, {'+', xnu_lb_PR}, {'\\', xnu_lb_PR},
      {'%', xnu_lb_PO}, {'(', xnu_lb_OP}, {'[', xnu_lb_OP}, {'{', xnu_lb_OP},
      {')', xnu_lb_CL}, {']', xnu_lb_CL}, {'}', xnu_lb_CL}, {',', xnu_lb_IS},
      {'.', xnu_lb_IS}, {':', xnu_lb_IS}, {';', xnu_lb_IS}, {'-', xnu_lb_HY},
      {'/', xnu_lb_SY}, {'5', xnu_lb_NU}, {'|', xnu_lb_BA}, {'a', xnu_lb_AL},
      {0x85, xnu_lb_CM}, {0xA0, xnu_lb_GL}, {0xAD, xnu_lb_BA}, {0xB4, xnu_lb_BB},
      {0x2007, xnu_lb_GL}, {0x2011, xnu_lb_GL}, {0x202F, xnu_lb_GL}, {0x2060, xnu_lb_GL},
      {0xFEFF, xnu_lb_GL}, {0x2002, xnu_lb_BA}, {0x2010, xnu_lb_BA}, {0x2013, xnu_lb_BA},
      {0x2014, xnu_lb_B2}, {0x200B, xnu_lb_ZW}, {0x200C, xnu_lb_CM}, {0x200F, xnu_lb_CM},
      {0x2026, xnu_lb_IN}, {0x3001, xnu_lb_CL}, {0x3002, xnu_lb_CL}, {0x3005, xnu_lb_NS},
      {0x3041, xnu_lb_NS}, {0x30A1, xnu_lb_NS}, {0x30FC, xnu_lb_ID}, {0x4E00, xnu_lb_ID},
      {0x3042, xnu_lb_ID}, {0xAC00, xnu_lb_ID}, {0x1100, xnu_lb_ID}, {0x1160, xnu_lb_CM},
      {0x11A8, xnu_lb_CM}, {0x0E01, xnu_lb_AL}, {0x0E31, xnu_lb_CM}, {0x0E34, xnu_lb_CM},
      {0xD800, xnu_lb_AL}, {0xE000, xnu_lb_AL}, {0x0301, xnu_lb_CM},
  };
  for (const ClassRow& r : rows)
    EXPECT_EQ(GetCharLineBreakClass(r.ch), r.cls) << std::hex << static_cast<int>(r.ch);
}

TEST(LineBreakTest, FindLineBreak) {
  // The answer is the last character that stays on the line; the next line starts after it. With
  // "ab cd" and 2 fitting, the space at index 2 still stays, though it is past the width. In
  // "aa(bb" with 3 fitting, "(" may not end a line, so the last character kept is index 1. With
  // nothing to break at, the result is null, shown as -1.
  struct Row {
    const char16_t* text;
    int fits;
    int expected;  // index of the answer, -1 for none
  } rows[] = {
      {u"ab cd", 2, 2}, {u"ab cd", 3, 2}, {u"ab cd", 4, 2}, {u"ab cd", 1, -1},
      {u"aaa (bb", 5, 3},          // "(" not left at a line end: the space before it
      {u"aa(bb", 3, 1},            // no space: the break moves before "("
      {u"一二三", 2, 1},           // between ideographs
      {u"一二\u3002", 2, 0},       // not before the closing mark
      {u"abcdef", 4, -1},          // no opportunity at all
      {u"ab-cd", 4, 2},            // after the hyphen
      {u"ab  cd", 3, 3},           // the spaces after the break stay on the line
  };
  for (const Row& r : rows) {
    const char16_t* p = XNU_FindLineBreak(r.text, r.fits);
    EXPECT_EQ(p ? static_cast<int>(p - r.text) : -1, r.expected)
        << static_cast<int>(r.text[0]) << " fits " << r.fits;
  }
}

// The first index is the class before the boundary and the second the class after it, so [OP][AL]
// and [AL][OP] are different questions with different answers.
TEST(LineBreakTest, PairTableCorners) {
  EXPECT_EQ(BreakPairs[xnu_lb_OP][xnu_lb_AL], bk_PBK);
  EXPECT_EQ(BreakPairs[xnu_lb_AL][xnu_lb_OP], bk_DBK);
  EXPECT_EQ(BreakPairs[xnu_lb_ZW][xnu_lb_CL], bk_DBK);
  EXPECT_EQ(BreakPairs[xnu_lb_B2][xnu_lb_B2], bk_PBK);
  EXPECT_EQ(BreakPairs[xnu_lb_ID][xnu_lb_PO], bk_IBK);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(BreakPairs[i][xnu_lb_CM], bk_IBK);
}

// Indexes here are 0-based UTF-16 units. The emoji takes units 2 and 3, which puts "a" at 4 and
// the Thai pair at 5 and 6.
TEST(ClusterTest, MarksAndSurrogatesContinue) {
  const std::u16string t = u"e\u0301\U0001F600a\u0E01\u0E31";
  EXPECT_FALSE(XNU_ContinuesCluster(t, 0));
  EXPECT_TRUE(XNU_ContinuesCluster(t, 1));   // combining acute
  EXPECT_FALSE(XNU_ContinuesCluster(t, 2));  // high surrogate starts a character
  EXPECT_TRUE(XNU_ContinuesCluster(t, 3));   // low surrogate
  EXPECT_FALSE(XNU_ContinuesCluster(t, 4));
  EXPECT_TRUE(XNU_ContinuesCluster(t, 6));   // Thai vowel sign
}

TEST(CodePageTest, ConversionsAndFallbacks) {
  EXPECT_EQ(XNU_Charset2CodePage(204), 1251);
  EXPECT_EQ(XNU_Charset2CodePage(128), 932);
  EXPECT_EQ(XNU_Units(XNU_AnsiToUnicode(1251, "\xC0\xE1")), u"\u0410\u0431");
  EXPECT_EQ(XNU_AnsiToUnicode(1251, ""), "");
  EXPECT_EQ(XNU_UnicodeToAnsi(1252, XNU_GetRawUnicode(u"a\u0410")), "a?");
  // Three bytes cannot be whole 16-bit units, so the call throws instead of converting a part.
  EXPECT_THROW(XNU_UnicodeToAnsi(1252, "abc"), EXnVellumError);
}

TEST(SmallHelpersTest, Values) {
  TXnFontInfo caps;
  caps.StyleEx.Include(xnfsAllCaps);
  caps.Charset = 0;
  EXPECT_EQ(XN_ReturnCapitalized("abc", caps), "ABC");
  EXPECT_EQ(XNU_Units(XN_ReturnCapitalized(XNU_GetRawUnicode(u"\u00e9a"), [] {
              TXnFontInfo f;
              f.StyleEx.Include(xnfsAllCaps);
              f.Unicode = true;
              return f;
            }())),
            u"\u00c9A");
  EXPECT_EQ(XN_ReturnCapitalized("abc", TXnFontInfo()), "abc");
  // A tab becomes a fixed number of spaces and is not aligned to a tab stop: after "a", a stop
  // every 2 columns would need only one space.
  EXPECT_EQ(XN_ReplaceTabsA("a\tb", 2), "a  b");
  EXPECT_EQ(XNU_Units(XN_ReplaceTabsW(XNU_GetRawUnicode(u"\ta"), 3)), u"   a");
  EXPECT_EQ(XN_GetHTMLRGBStr(RgbColor(255, 0, 0)), "#FF0000");
  EXPECT_EQ(XN_GetHTMLRGBStr(clWindowText), "#000000");
  EXPECT_EQ(XN_GetHTMLRGBStr(clNone), "");
  EXPECT_TRUE(XN_PointInRect(0, 0, 0, 0, 10, 5));
  EXPECT_FALSE(XN_PointInRect(10, 0, 0, 0, 10, 5));
  EXPECT_FALSE(XN_PointInRect(0, 5, 0, 0, 10, 5));
  EXPECT_EQ(XN_CharPos("abcb", 'b', 4), 2);
  EXPECT_EQ(XN_CharPos("abcb", 'b', 1), 0);
  EXPECT_EQ(XN_CharPos(nullptr, 'b', 4), 0);
  // The result is a likeness score. Equal numbers, even two zeros, earn the full weight, and
  // values far apart go below zero.
  EXPECT_EQ(XN_CompareInts(10, 5, 100), 50);
  EXPECT_EQ(XN_CompareInts(0, 0, 100), 100);
  EXPECT_EQ(XN_CompareInts(4, 10, 100), -50);
  // Black against white gives -30, three times the first weight, while equal real colours earn
  // only the second, 5. Two clNone values earn both parts, 3 * 10 + 5 = 35.
  EXPECT_EQ(XN_CompareColors(clBlack, clWhite, 10, 5), -30);
  EXPECT_EQ(XN_CompareColors(clRed, clRed, 10, 5), 5);
  EXPECT_EQ(XN_CompareColors(clNone, clRed, 10, 5), 0);
  EXPECT_EQ(XN_CompareColors(clNone, clNone, 10, 5), 35);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// There is one entry more than characters, each after the first giving the caret behind that
// character. For left-to-right text that is the right edge plus 1: 7, 13. The Hebrew letters are
// shown reversed, the first at 18 to 24 and the second at 12 to 18, and the caret behind each is
// at its left edge: 18, then 12.
TEST(BidiRunTest, CaretPositionsFollowVisualOrder) {
  FixedMetricsCanvas c;
  FontDesc f;
  f.pixel_height = 12;
  c.SetFont(f);
  std::vector<int> pcp;
  // "ab" then two Hebrew letters, shown reversed after them.
  ASSERT_TRUE(XNU_GetTextCaretPos(c, XNU_GetRawUnicode(u"ab\u05D0\u05D1"), pcp, kUni));
  EXPECT_EQ(pcp, (std::vector<int>{0, 7, 13, 18, 12}));
  ASSERT_TRUE(XNU_GetTextCaretPos(c, "abc", pcp, kAnsi));
  EXPECT_EQ(pcp, (std::vector<int>{0, 7, 13, 19}));
}

// The range 2, 3 is 1-based and includes both ends. With the run at x 10, "b" covers 16 to 22 and
// the first Hebrew letter, shown last, 28 to 34, so two pieces are drawn. With the direction
// unspecified the function draws nothing and returns false.
TEST(BidiRunTest, SelectionDrawnInVisualPieces) {
  FixedMetricsCanvas c;
  FontDesc f;
  f.pixel_height = 12;
  c.SetFont(f);
  const std::string run = XNU_GetRawUnicode(u"ab\u05D0\u05D1");
  EXPECT_FALSE(XNU_DrawSelectedTextEx(10, 5, 15, run, c, 2, 3, kUni, xnbdUnspecified));
  EXPECT_TRUE(c.Calls().empty());
  // "b" and the first Hebrew letter: neighbours logically, apart on screen.
  ASSERT_TRUE(XNU_DrawSelectedTextEx(10, 5, 15, run, c, 2, 3, kUni, xnbdLeftToRight));
  ASSERT_EQ(c.Calls().size(), 2u);
  EXPECT_EQ(c.Calls()[0].rect.left, 16);
  EXPECT_EQ(c.Calls()[0].rect.right, 22);
  EXPECT_EQ(c.Calls()[1].rect.left, 28);
  EXPECT_EQ(c.Calls()[1].rect.right, 34);
  EXPECT_EQ(c.Calls()[1].at.x, 10);  // the whole run, clipped to the piece
  c.ClearCalls();
  // A run selected whole is one piece.
  ASSERT_TRUE(XNU_DrawSelectedTextEx(0, 0, 15, XNU_GetRawUnicode(u"abc"), c, 1, 3, kUni, xnbdLeftToRight));
  ASSERT_EQ(c.Calls().size(), 1u);
  EXPECT_EQ(c.Calls()[0].rect.right, 18);
}

TEST(KeyboardAndPictureTest, TypedCharacterAndScaledPicture) {
  SetAnsiCodePage(1251);
  EXPECT_EQ(XNU_Units(XNU_KeyToUnicode('\xC0')), u"\u0410");
  FixedMetricsCanvas c;
  TXNScreenAndDevice sad;
  sad.ppixDevice = sad.ppiyDevice = 192;
  // The width of -1 stands for the image's own 5, and the given height 10 replaces its 7. Both
  // sizes are doubled for the device, to 10 and 20, while the left position 3 is used unscaled.
  XN_PictureToDevice(c, 3, 4, -1, 10, sad, CanvasImage(5, 7));
  ASSERT_EQ(c.Calls().size(), 1u);
  EXPECT_EQ(c.Calls()[0].rect.right - c.Calls()[0].rect.left, 10);
  EXPECT_EQ(c.Calls()[0].rect.bottom - c.Calls()[0].rect.top, 20);
  EXPECT_EQ(c.Calls()[0].rect.left, 3);
}

}  // namespace
}  // namespace lumen
