/*
 * Checks how a style sheet finds, adds and compares its styles. ExpandStyle turns a set of tags
 * and classes into rules under a table id, and a rule's index is also the index of its text and
 * paragraph style. Lookups take a field style, which names a table, classes and a format, and give
 * an index, or -1 when nothing matches; the variants that return a style fall back to another one
 * instead. The later tests cover the lists themselves, their fallback styles, list levels, and the
 * equality rules that searches rest on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/model/style_sheet.h"

namespace lumen {
namespace {

// Shortens the lookup cases: table id, text class, paragraph class, then format.
TXnFieldStyle Field(int tab, const char* text_class, const char* para_class, TXNParaFormat format) {
  TXnFieldStyle f;
  f.FStyleTabId = tab;
  f.FStyleClassName = text_class;
  f.FStyleParaClass = para_class;
  f.FStyleParaFormat = format;
  return f;
}

// Builds table 5 with all default tags followed by two classes. The tags take indexes 0 to 12,
// with body at 0, p at 1 and h1 at 5, so the class "note" becomes 13 and "menu" 14. The expected
// numbers in the tests depend on this order.
class StyleLookupTest : public ::testing::Test {
 protected:
  StyleLookupTest() {
    sheet_.ExpandStyle(5,
                       "<css c0=\".note\" c1=\"menu\" count=\"2\" />"
                       "<note><fontstyle fontcolor=\"#FF0000\" /></note>",
                       TXNDefTags::FromBits(kAllDefTags));
    // Classes as the editing core gives them to styles it maps items onto.
    sheet_.TextStyles[13].CssClass = "note";
    sheet_.ParaStyles[1].SetCssClass("lead");
  }
  TXNRStyle sheet_;
};

// A class is found with or without its leading dot, but upper and lower case must agree: "Note"
// finds nothing. Empty names, unknown table ids and table 0 give -1.
TEST_F(StyleLookupTest, CssItemByName) {
  struct Case {
    const char* name;
    int tab;
    int expected;
  };
  const Case cases[] = {
      {"h1", 5, 5}, {".note", 5, 13}, {"note", 5, 13}, {"Note", 5, -1}, {".menu", 5, 14},
      {"h1", 0, -1}, {"", 5, -1},     {"h1", 6, -1},   {"h1", -1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(sheet_.GetCssStyleIndex(c.name, c.tab), c.expected) << c.name;
}

// Goes through the lookups by field style. They differ in what they compare, so the same field can
// succeed in one and fail in another.
TEST_F(StyleLookupTest, FieldStyleLookups) {
  // With no classes the format decides: H1 gives 5, and no format gives the body rule at 0.
  EXPECT_EQ(sheet_.GetParaTextCssStyle(Field(5, "", "", xnprfH1)), 5);
  EXPECT_EQ(sheet_.GetParaTextCssStyle(Field(5, "", "", xnprfNone)), 0);
  EXPECT_EQ(sheet_.GetParaTextCssStyle(Field(5, ".note", "", xnprfNone)), 13);
  // One rule must satisfy the whole combination. "note" belongs to style 13 and "lead" to
  // paragraph style 1, so no single index has both.
  EXPECT_EQ(sheet_.GetParaTextCssStyle(Field(5, "note", "lead", xnprfNone)), -1);
  EXPECT_EQ(sheet_.GetParaTextCssStyle(Field(0, "", "", xnprfNone)), -1);

  // This lookup goes by the text class alone and needs a real table id; without a class there is
  // nothing to look for.
  EXPECT_EQ(sheet_.GetCssTextStyleIndex(Field(5, ".note", "", xnprfNone)), 13);
  EXPECT_EQ(sheet_.GetCssTextStyleIndex(Field(0, ".note", "", xnprfNone)), -1);
  EXPECT_EQ(sheet_.GetCssTextStyleIndex(Field(5, "", "", xnprfNone)), -1);

  EXPECT_EQ(sheet_.GetCssParaStyleIndex(Field(5, "", "p", xnprfNone)), 1);
  EXPECT_EQ(sheet_.GetCssParaStyleIndex(Field(5, "", "p", xnprfP)), -1)
      << "derived paragraph styles keep format none";
  EXPECT_EQ(sheet_.GetCssParaStyleIndex(Field(5, "", "", xnprfNone)), -1);

  // The first form takes format and table directly, the second reads them from the field. No
  // format means body, so that case gives 0 and not -1.
  EXPECT_EQ(sheet_.GetFormatStyle(xnprfH2, 5), 6);
  EXPECT_EQ(sheet_.GetFormatStyle(xnprfH2, 0), -1);
  EXPECT_EQ(sheet_.GetFormatStyle(Field(5, "", "", xnprfNone)), 0);
  EXPECT_EQ(sheet_.GetFormatStyle(Field(5, "", "", xnprfPre)), 11);

  // Addresses are compared, to show that the style in the list is returned and not a copy. An
  // unknown class gives style 0 of the list.
  EXPECT_EQ(&sheet_.GetTextStyle(Field(5, ".note", "", xnprfNone)), &sheet_.TextStyles[13]);
  EXPECT_EQ(&sheet_.GetTextStyle(Field(5, "nothing", "", xnprfNone)), &sheet_.TextStyles[0]);
  EXPECT_EQ(&sheet_.GetParaStyle(Field(5, "", "nothing", xnprfNone)), &sheet_.ParaStyles[0]);

  TXnFieldStyle pointed;
  // Works the other way round, filling a field from an index. The class comes back without the
  // dot, so it can be used again in the lookups above.
  EXPECT_EQ(sheet_.GetHtmlStyleFromIndex(13, pointed), 0);
  EXPECT_EQ(pointed.FStyleClassName, "note");
  EXPECT_EQ(pointed.FStyleTabId, 5);
}

// With two tags chosen, body gets index 0 and h1 gets 1: indexes follow the tags actually
// expanded. Table 0 can be searched by a full field style, while a search by name refuses it.
TEST(StyleSheet, TableIdZeroMatchesOnlyTheFullCombination) {
  TXNRStyle sheet;
  sheet.ExpandStyle(0, "", TXNDefTags{xndtBody, xndtH1});
  ASSERT_EQ(sheet.CssStyles.Count(), 2);
  EXPECT_EQ(sheet.GetParaTextCssStyle(Field(0, "", "", xnprfH1)), 1);
  EXPECT_EQ(sheet.GetCssStyleIndex("h1", 0), -1);
  EXPECT_EQ(sheet.TextStyles[1].FontName, "Arial") << "no parent in table 0";
  EXPECT_EQ(sheet.TextStyles[1].Size, 24);
}

// With no styles to return, the sheet gives its own default objects, so a caller gets a usable
// reference even from a new sheet.
TEST(StyleSheet, EmptyListsGiveTheDefaultStyles) {
  TXNRStyle sheet;
  const TXnFieldStyle any = Field(5, "x", "y", xnprfP);
  EXPECT_EQ(&sheet.GetTextStyle(any), &sheet.DefaultTextStyle);
  EXPECT_EQ(&sheet.GetParaStyle(any), &sheet.DefaultParaStyle);
  EXPECT_EQ(sheet.DefaultTextStyle.FontName, "Times New Roman");
  EXPECT_EQ(sheet.DefaultTextStyle.Size, 12);
}

// The default alignment counts as left, so the second call finds the rule made by the first and
// returns 0 again. Centre and right each add a rule, at 1 and 2.
TEST(StyleSheet, ParaStyleFromAlignAddsOneRuleAndReusesIt) {
  TXNRStyle sheet;
  const int left = sheet.GetParaStyleFromAlign(3, xnhaDefault);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(sheet.CssStyles.GetItem(0).CssTagName, "none_left");
  EXPECT_EQ(sheet.GetParaStyleFromAlign(3, xnhaLeft), left);
  const int center = sheet.GetParaStyleFromAlign(3, xnhaCenter);
  EXPECT_EQ(center, 1);
  EXPECT_EQ(sheet.ParaStyles[1].Alignment, xnaCenter);
  EXPECT_EQ(sheet.GetParaStyleFromAlign(3, xnhaRight), 2);
  // The three lists grow together, one entry each per new rule. They must stay equally long,
  // because one index is used for all of them.
  EXPECT_EQ(sheet.CssStyles.Count(), 3);
  EXPECT_EQ(sheet.TextStyles.Count(), 3);
  EXPECT_EQ(sheet.ParaStyles.Count(), 3);
}

TEST(StyleSheet, ParaStyleFromAlignReusesARuleItPassedOver) {
  TXNRStyle sheet;
  sheet.ExpandStyle(5, "", TXNDefTags{xndtBody, xndtRight});
  // The editing core gave the right-alignment rule a class: the search for a
  // plain paragraph passes over it, and the table already holds the rule.
  sheet.TextStyles[1].CssClass = "x";
  // Index 1 is the existing rule, and the counts stay at 2 for body and right. Adding here would
  // leave the table with two rules for one alignment.
  EXPECT_EQ(sheet.GetParaStyleFromAlign(5, xnhaRight), 1);
  EXPECT_EQ(sheet.CssStyles.Count(), 2);
  EXPECT_EQ(sheet.TextStyles.Count(), 2);
  EXPECT_EQ(sheet.ParaStyles.Count(), 2);
  EXPECT_EQ(sheet.ParaStyles[1].Alignment, xnaRight);
}

// Text and paragraph styles are kept by one kind of list: the same rules
// for both.
template <typename List>
class StyleListTest : public ::testing::Test {};
using StyleLists = ::testing::Types<TXnFontInfos, TXnParaInfos>;
// Each TYPED_TEST below runs once per type in StyleLists, with TypeParam as the list under test.
TYPED_TEST_SUITE(StyleListTest, StyleLists);

// References to styles are held for a long time, so they must survive later additions. After 40
// more styles the first still has its address, which a plain vector of styles would not promise.
TYPED_TEST(StyleListTest, KeepsItsStylesInOrderAtStableAddresses) {
  TypeParam list;
  EXPECT_EQ(list.Count(), 0);
  auto& first = list.Add();
  first.StyleName = "Normal";
  for (int i = 0; i < 40; ++i) list.Add().StyleName = "s" + std::to_string(i);
  EXPECT_EQ(list.Count(), 41);
  EXPECT_EQ(&list[0], &first) << "adding never moves a style";
  EXPECT_EQ(list.Names().front(), "Normal");
  EXPECT_EQ(list.Names().back(), "s39");
  EXPECT_EQ(list.Names().size(), 41u);

  // Any index outside the list, above or below, gives one shared fallback object. It is neither
  // counted nor named by the list.
  const auto& fallback = list[41];
  EXPECT_NE(&fallback, &list[40]) << "one past the end is not a style of the list";
  EXPECT_EQ(fallback.StyleName, "Normal") << "the fallback is made from style 0";
  EXPECT_EQ(&list[-1], &fallback);
  // Clear removes the list's styles but not the fallback, so the reference taken above stays valid
  // and index 0, now out of range, leads to it.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Names().empty());
  EXPECT_EQ(&list[0], &fallback) << "built once for the life of the list";
}

// Assign replaces what the list held, so "old" is gone, and copies the styles themselves: a change
// in the copy does not reach the source.
TYPED_TEST(StyleListTest, AssignCopiesEveryStyle) {
  TypeParam source;
  source.Add().StyleName = "a";
  source.Add().StyleName = "b";
  TypeParam copy;
  copy.Add().StyleName = "old";
  copy.Assign(source);
  EXPECT_EQ(copy.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_NE(&copy[0], &source[0]) << "the copy owns its styles";
  copy[0].StyleName = "changed";
  EXPECT_EQ(source[0].StyleName, "a");
  // A copy that emptied the target before reading the source would lose everything here.
  copy.Assign(copy);
  EXPECT_EQ(copy.Names(), (std::vector<std::string>{"changed", "b"})) << "assigning a list to itself keeps it";
}

// The fallback is made at the first access outside the list, from style 0 as it is then, and
// recoloured white on red to stand out. The later change to "Tahoma" therefore does not show in
// it.
TEST(StyleSheet, FallbackStylesAreMarkedAndBuiltOnce) {
  TXNRStyle sheet;
  sheet.TextStyles.Add().FontName = "Verdana";
  const TXnFontInfo& fallback = sheet.TextStyles[7];
  EXPECT_EQ(fallback.FontName, "Verdana");
  EXPECT_EQ(fallback.Color, clWhite);
  EXPECT_EQ(fallback.BackColor, clRed);
  sheet.TextStyles[0].FontName = "Tahoma";
  EXPECT_EQ(sheet.TextStyles[-1].FontName, "Verdana") << "not rebuilt from a changed style 0";
  EXPECT_EQ(&sheet.TextStyles[-1], &fallback);

  // For paragraphs the marking is a red single border, 2 px wide, with offsets, indents and
  // spacing of 1.
  const TXnParaInfo& para = sheet.ParaStyles[0];  // empty list: built from a new style
  EXPECT_EQ(para.Border.Style, xnbSingle);
  EXPECT_EQ(para.Border.Color, clRed);
  EXPECT_EQ(para.Border.Width, 2);
  EXPECT_EQ(para.Border.BorderOffsets.Left, 1);
  EXPECT_EQ(para.Border.BorderOffsets.Bottom, 1);
  EXPECT_EQ(para.SpaceBefore, 1);
  EXPECT_EQ(para.RightIndent, 1);
}

// A reset sheet has two list styles of nine levels each, numbers first and bullets second.
TEST(StyleSheet, ResetListStylesGivesNumbersAndBullets) {
  TXNRStyle sheet;
  sheet.ResetListStyles();
  ASSERT_EQ(sheet.ListStyles.Count(), 2);
  const TXNListInfo& numbers = sheet.ListStyles.GetItem(0);
  const TXNListInfo& bullets = sheet.ListStyles.GetItem(1);
  ASSERT_EQ(numbers.Levels.Count(), 9);
  ASSERT_EQ(bullets.Levels.Count(), 9);
  EXPECT_TRUE(numbers.HasNumbering());
  EXPECT_FALSE(bullets.HasNumbering());
  // Levels count from zero, and the number in "%4:s." is the level's own index. The marker stands
  // at 192, which is 24 to the left of the text at 216.
  const TXNListLevel& n4 = numbers.Levels.GetItem(4);
  EXPECT_EQ(n4.ListType, xnlstDecimal);
  EXPECT_EQ(n4.LeftIndent, 216);
  EXPECT_EQ(n4.MarkerIndent, 192);
  EXPECT_EQ(n4.FirstIndent, 0);
  EXPECT_EQ(n4.FormatString, "%4:s.");
  EXPECT_EQ(n4.FontIfAny()->size, 10);
  struct Bullet {
    int level;
    const char* face;
    uint8_t charset;
    const char* text;
  };
  // These three levels have three different faces, and the bullet character belongs to its face:
  // the same byte in another font would show another sign.
  for (const Bullet& b : {Bullet{0, "Symbol", 2, "\xB7"}, Bullet{4, "Courier New", 0, "o"},
                          Bullet{8, "Wingdings", 2, "\xA7"}}) {
    const TXNListLevel& level = bullets.Levels.GetItem(b.level);
    EXPECT_EQ(level.FontIfAny()->face, b.face) << b.level;
    EXPECT_EQ(level.FontIfAny()->charset, b.charset) << b.level;
    EXPECT_EQ(level.FontIfAny()->size, 12) << b.level;
    EXPECT_EQ(level.FormatString, b.text) << b.level;
    EXPECT_EQ(level.ListType, xnlstBullet);
  }
}

// With false the call just searches; with true it adds a style when none fits. The levels alone
// decide, so asking for "Other" with the same levels returns the style named "Mine".
TEST(StyleSheet, FindStyleWithLevels) {
  TXNRStyle sheet;
  TXNListLevelCollection levels;
  levels.Add().ListType = xnlstUpperRoman;
  EXPECT_EQ(sheet.ListStyles.FindStyleWithLevels(levels, "Mine", false), -1);
  EXPECT_EQ(sheet.ListStyles.FindStyleWithLevels(levels, "Mine", true), 0);
  const TXNListInfo& added = sheet.ListStyles.GetItem(0);
  EXPECT_TRUE(added.OneLevelPreview);
  EXPECT_FALSE(added.Standard);
  EXPECT_EQ(added.StyleName, "Mine");
  EXPECT_EQ(sheet.ListStyles.FindStyleWithLevels(levels, "Other", true), 0);

  // A level whose font was never asked for equals one with the default font.
  TXNListLevelCollection with_font = levels;
  // Asking for the font creates it, which must not count as a difference in itself. Face names are
  // compared without regard to case; a different size does count.
  with_font.GetItem(0).Font();
  EXPECT_TRUE(with_font.IsSimpleEqual(levels));
  with_font.GetItem(0).Font().face = "ARIAL";
  EXPECT_TRUE(with_font.IsSimpleEqual(levels));
  with_font.GetItem(0).Font().size = 9;
  EXPECT_FALSE(with_font.IsSimpleEqual(levels));
  TXNListLevelCollection with_picture = levels;
  with_picture.GetItem(0).SetPicture(CanvasImage(2, 2, clRed));
  EXPECT_FALSE(with_picture.IsSimpleEqual(levels));
  TXNListLevelCollection same_picture = levels;
  // A second picture made separately with the same size and colour is equal, so pictures are
  // compared by content and not by identity.
  same_picture.GetItem(0).SetPicture(CanvasImage(2, 2, clRed));
  EXPECT_TRUE(with_picture.IsSimpleEqual(same_picture));
}

// Two new styles start equal, and face names ignore case. The flag of IsSimpleEqual set to true
// leaves the next style number out, while IsEqual takes a set of properties to leave out.
TEST(StyleEquality, TextStyles) {
  TXnFontInfo a;
  TXnFontInfo b;
  b.FontName = "ARIAL";
  EXPECT_TRUE(a.IsSimpleEqual(b, false));
  b.NextStyleNo = 4;
  EXPECT_FALSE(a.IsSimpleEqual(b, false));
  EXPECT_TRUE(a.IsSimpleEqual(b, true));
  b = a;
  b.HoverColor = clRed;
  EXPECT_TRUE(a.IsSimpleEqual(b, false)) << "hover colours count only for jump styles";
  a.Jump = b.Jump = true;
  EXPECT_FALSE(a.IsSimpleEqual(b, false));
  EXPECT_TRUE(a.IsEqual(b, {xnfiHoverColor}));
  b = a;
  b.Style.Include(fsBold);
  b.Charset = 204;
  // Bold and charset both differ, so leaving out bold alone is not enough.
  EXPECT_FALSE(a.IsEqual(b, {xnfiBold}));
  EXPECT_TRUE(a.IsEqual(b, {xnfiBold, xnfiCharset}));
  b.CssClass = "other";  // CSS values are not style values
  EXPECT_TRUE(a.IsEqual(b, {xnfiBold, xnfiCharset}));

  TXnFontInfos styles;
  styles.Add().Charset = 1;
  styles.Add().Charset = 204;
  TXnFontInfo& unicode = styles.Add();
  unicode.Charset = 238;
  unicode.Unicode = true;
  styles.Add().Charset = 238;
  // Returns the index of a style with exactly the charset asked for: 0 is not met by a style with
  // charset 1, and the result is -1.
  EXPECT_EQ(styles.FindStyleWithCharset(0, 1), 0);
  EXPECT_EQ(styles.FindStyleWithCharset(0, 204), 1);
  EXPECT_EQ(styles.FindStyleWithCharset(0, 238), 3) << "the Unicode style is passed over";
  EXPECT_EQ(styles.FindStyleWithCharset(0, 0), -1);
}

TEST(StyleEquality, ParagraphStyles) {
  TXnParaInfo a;
  TXnParaInfo b;
  b.Border.VisibleBorders.Left = false;
  EXPECT_FALSE(a.IsSimpleEqual(b, false));
  // Each side of a border has its own flag, and so has each offset of the background. A difference
  // is forgiven only when its own flag is in the set.
  EXPECT_TRUE(a.IsEqual(b, {xnpiBorder_Vis_Left}));
  b.Background.BorderOffsets.Top = 3;
  b.NextParaNo = 2;
  EXPECT_TRUE(a.IsEqual(b, {xnpiBorder_Vis_Left, xnpiBackground_BO_Top, xnpiNextParaNo}));
  b.ParaSpace = 5;  // CSS values are not compared
  b.SetCssClass("x");
  EXPECT_TRUE(a.IsEqual(b, {xnpiBorder_Vis_Left, xnpiBackground_BO_Top, xnpiNextParaNo}));

  TXnParaInfos styles;
  styles.Add().Alignment = xnaCenter;
  TXnParaInfo& second = styles.Add();
  second.Alignment = xnaRight;
  second.LeftIndent = 20;
  TXnParaInfo wanted;
  wanted.Alignment = xnaRight;
  // Here the set names the properties that must agree, the opposite of IsEqual. Adding the left
  // indent fails because style 1 has 20 and the wanted style has none.
  EXPECT_EQ(styles.FindSuchStyle(0, wanted, {xnpiAlignment}), 1);
  EXPECT_EQ(styles.FindSuchStyle(1, wanted, {xnpiAlignment}), 1);
  EXPECT_EQ(styles.FindSuchStyle(0, wanted, {xnpiAlignment, xnpiLeftIndent}), -1);
  wanted.Alignment = xnaCenter;
  wanted.LeftIndent = 99;
  // The search starts from style 1 but still reaches style 0. The indent of 99 does not matter, as
  // it is not in the set.
  EXPECT_EQ(styles.FindSuchStyle(1, wanted, {xnpiAlignment}), 0);

  TXnParaInfo spacing;
  // With the default spacing type 100 is the neutral value, so 101 is extra and 100 is not. With
  // space between lines, 1 is already extra.
  spacing.LineSpacing = 101;
  EXPECT_TRUE(spacing.ExtraLineSpacing());
  spacing.LineSpacing = 100;
  EXPECT_FALSE(spacing.ExtraLineSpacing());
  spacing.LineSpacingType = xnlsSpaceBetween;
  spacing.LineSpacing = 1;
  EXPECT_TRUE(spacing.ExtraLineSpacing());
}

TEST(StyleSheet, SmallSettings) {
  TXNRStyle sheet;
  // A negative value is raised to 0 and not stored.
  sheet.SetMiddleHtmlIteration(-3);
  EXPECT_EQ(sheet.MiddleHtmlIteration(), 0);
  EXPECT_TRUE(sheet.AddEditArea("Main"));
  // Area names differing only in case are the same, so the second call reports false and adds
  // nothing.
  EXPECT_FALSE(sheet.AddEditArea("MAIN"));
  EXPECT_EQ(sheet.EditAreaStrings.size(), 1u);
  int changes = 0;
  sheet.OnTableViewChange = [&](TXNRStyle&, bool) { ++changes; };
  sheet.SetTableView(true);
  // Setting the value it already has does not call the handler, hence one change after two calls.
  sheet.SetTableView(true);
  EXPECT_EQ(changes, 1);
  TXnParaInfo p;
  // Names of standard tags are refused as classes, whatever their case, and the class stays empty.
  // Other names are stored.
  p.SetCssClass("H3");
  EXPECT_EQ(p.CssClass(), "");
  p.SetCssClass("Body");
  EXPECT_EQ(p.CssClass(), "");
  p.SetCssClass("lead");
  EXPECT_EQ(p.CssClass(), "lead");
  EXPECT_FALSE(sheet.InvalidPicture().IsNull());
}

}  // namespace
}  // namespace lumen
