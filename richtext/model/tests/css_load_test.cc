/*
 * Loads CSS tables from a scratch database into a TXNRStyle and checks the styles that result.
 * StoreStyleSet puts the sheet text into table blb under an owner number, LoadCSSFromBase reads it
 * back by that number, and the tests look into three parallel lists, CssStyles, TextStyles and
 * ParaStyles, where one index stands for one rule. The built-in defaults come first and the site's
 * rules are laid over them, so styles can be addressed by fixed index. A table must be stored
 * before it is loaded, or only the defaults appear.
 */
#include <gtest/gtest.h>

#include "foundation/testing/blob_exchange_fixture.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/linked_style_sheet.h"

namespace lumen {
namespace {


// The site's CSS table as the style editor stores it: a header, then one
// block per rule in the tag form, pseudo-class blocks after their rule.
const char kSiteStyles[] =
    "<css c0=\"body\" c1=\"h1\" c2=\".note\" c3=\"p\" c4=\"a\" c5=\".big\" c6=\".boxed\" "
    "c7=\".plain\" count=\"8\" />"
    "<body><fonts f0=\"Verdana\" f1=\"sans-serif\" count=\"2\" />"
    "<fontstyle fontsize=\"10\" fontsizem=\"points\" fontcolor=\"#333333\" /></body>"
    "<h1><fontstyle fontsize=\"30\" /></h1>"
    "<note><fontstyle fontcolor=\"#FF0000\" /></note>"
    "<p><block bltextalign=\"Justify\" bltextindent=\"2\" />"
    "<box boxmartop=\"1\" boxmartopm=\"ems\" boxmarleft=\"50\" boxmarleftm=\"mm\" /></p>"
    "<a><decoration underline=\"true\" /></a>"
    "<a:hover><fontstyle fontcolor=\"#00FF00\" /></a:hover>"
    "<big><fontstyle fontsize=\"150\" fontsizem=\"%\" lineheight=\"1.5\" lineheightm=\"ems\" />"
    "<block blletterspacing=\"3\" blletterspacingm=\"exs\" /></big>"
    "<boxed><border borderstyleleft=\"solid\" /><background bgcolor=\"#00FFFF\" /></boxed>"
    "<plain><decoration underline=\"true\" /><fontstyle case=\"none\" lineheight=\"Normal\" "
    "fontsize=\"1.5\" fontsizem=\"%\" /></plain>";

// A scratch database holding table blb, the sheet reading it through the
// runner the editor configures.
class CssLoadTest : public blob_testing::BlobTableTest {
 protected:
  CssLoadTest() { s_.Sheet().XnRun = &run_; }

  // Stores `text` for CSS table `owner` in three parts, inserted out of order
  // so that only the queue column can put them together.
  void StoreStyleSet(int owner, const std::string& text) {
    // The last part takes the remainder of the division: 100 characters are cut into 33, 33 and
    // 34. For owner 5 the rows get ids 500 to 502 and the row of the other kind gets 550, so
    // different owners do not collide.
    const size_t third = text.size() / 3;
    const std::string parts[] = {text.substr(0, third), text.substr(third, third),
                                 text.substr(2 * third)};
    for (int q : {2, 0, 1}) {
      db_.Exec("insert into blb values (" + std::to_string(100 * owner + q) +
               ", 'htmobjcss', " + std::to_string(owner) + ", '" + parts[q] + "', " +
               std::to_string(q) + ")");
    }
    // A part of another kind of the same object must not be read.
    db_.Exec("insert into blb values (" + std::to_string(100 * owner + 50) + ", 'htmlpage', " +
             std::to_string(owner) + ", '<css c0=\"x\" count=\"1\" />', 0)");
  }

  TXnLinkedStyleSheet s_;
};

// The tests use these positions as plain numbers: 0 is body, 5 is h1, 12 is a. Site rules for
// other selectors follow from 13 on.
const char* const kDefaultOrder[] = {"body", "p",  "none_left", "none_center", "none_right",
                                     "h1",   "h2", "h3",        "h4",          "h5",
                                     "h6",   "pre", "a"};

TEST_F(CssLoadTest, TableWithoutRowsGivesTheThirteenDefaults) {
  TXNRStyle& sheet = s_.Sheet();
  // Nothing is stored for table 7, yet its defaults must carry that number, so that they can be
  // told from those of another table.
  sheet.LoadCSSFromBase(7, false);
  ASSERT_EQ(sheet.CssStyles.Count(), 13);
  ASSERT_EQ(sheet.TextStyles.Count(), 13);
  ASSERT_EQ(sheet.ParaStyles.Count(), 13);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(sheet.CssStyles.GetItem(i).CssTagName, kDefaultOrder[i]);
    EXPECT_EQ(sheet.CssStyles.GetItem(i).CssId, 7);
    EXPECT_EQ(sheet.TextStyles[i].CssId, 7);
  }
  const TXnFontInfo& body = sheet.TextStyles[0];
  EXPECT_EQ(body.FontName, "Times New Roman");
  EXPECT_EQ(body.Size, 12);
  EXPECT_EQ(body.Color, 0);
  EXPECT_FALSE(body.Style.Contains(fsBold));
  EXPECT_EQ(sheet.TextStyles[5].FontName, "Times New Roman");
  EXPECT_EQ(sheet.TextStyles[5].Size, 24);
  EXPECT_TRUE(sheet.TextStyles[5].Style.Contains(fsBold));
  EXPECT_EQ(sheet.CssStyles.GetItem(5).ParaFormat, xnprfH1);
  EXPECT_EQ(sheet.TextStyles[11].FontName, "Courier New");
  EXPECT_EQ(sheet.ParaStyles[3].Alignment, xnaCenter);
  EXPECT_EQ(sheet.ParaStyles[4].Alignment, xnaRight);
  const TXnFontInfo& a = sheet.TextStyles[12];
  EXPECT_EQ(a.FontName, "Arial") << "a has no parent";
  EXPECT_EQ(a.Size, 0);
  // The high byte of a TColor is blue, so this is a blue link and not a red one.
  EXPECT_EQ(a.Color, 0xFF0000);
  EXPECT_TRUE(a.Style.Contains(fsUnderline));
}

TEST_F(CssLoadTest, SiteRulesLieOverTheDefaultsInOrder) {
  StoreStyleSet(5, kSiteStyles);
  TXNRStyle& sheet = s_.Sheet();
  sheet.LoadCSSFromBase(3, false);  // another table first: replaced, not kept
  sheet.LoadCSSFromBase(5, false);
  // The site has eight rules, but body, h1, p and a change defaults that already exist. Only the
  // four classes add entries, which gives 13 + 4 = 17; the a:hover block adds none.
  ASSERT_EQ(sheet.CssStyles.Count(), 17);
  ASSERT_EQ(sheet.TextStyles.Count(), 17) << "the lists stay parallel";
  ASSERT_EQ(sheet.ParaStyles.Count(), 17);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(sheet.CssStyles.GetItem(i).CssTagName, kDefaultOrder[i]);
  const char* const site_order[] = {"note", "big", "boxed", "plain"};
  for (int i = 0; i < 4; ++i) {
    // The dot of the selector is not part of the stored name but shows in the style mode: .note
    // becomes note with xncsmClass.
    EXPECT_EQ(sheet.CssStyles.GetItem(13 + i).CssTagName, site_order[i]);
    EXPECT_EQ(sheet.CssStyles.GetItem(13 + i).StyleMode, xncsmClass);
    EXPECT_EQ(sheet.CssStyles.GetItem(13 + i).CssId, 5);
  }

  struct Text {
    int index;
    const char* name;
    const char* face;
    int size;
    TColor color;
    bool bold;
    bool underline;
  };
  // Body's colour passes down to p, h1, h2 and pre, but not to a or the classes, which show Arial,
  // size 0 and colour 0 where nothing else is set. A percentage is taken of 12 even so, which
  // makes 150 % come out as 18. Colours change byte order on the way in: #FF0000 in the sheet is
  // 0x0000FF here.
  const Text texts[] = {
      {0, "body: site values, 10pt", "Verdana", 12, 0x333333, false, false},
      {1, "p inherits body's points", "Verdana", 12, 0x333333, false, false},
      {5, "h1: site size over default, bold kept", "Verdana", 30, 0x333333, true, false},
      {6, "h2 default over site body", "Verdana", 18, 0x333333, true, false},
      {11, "pre", "Courier New", 12, 0x333333, false, false},
      {12, "a: no parent, hover block ignored", "Arial", 0, 0xFF0000, false, true},
      {13, "class takes nothing from body", "Arial", 0, 0x0000FF, false, false},
      {14, "150 %", "Arial", 18, 0, false, false},
      {16, "transform none drops underline; 1.5 % is 0", "Arial", 0, 0, false, false},
  };
  for (const Text& t : texts) {
    const TXnFontInfo& style = sheet.TextStyles[t.index];
    EXPECT_EQ(style.FontName, t.face) << t.name;
    EXPECT_EQ(style.Size, t.size) << t.name;
    EXPECT_EQ(style.Color, t.color) << t.name;
    EXPECT_EQ(style.Style.Contains(fsBold), t.bold) << t.name;
    EXPECT_EQ(style.Style.Contains(fsUnderline), t.underline) << t.name;
  }
  // With 50 exs giving 364 in the ConvertSize cases, one ex is 7.28, so 3 are 21.84 and round to
  // 22.
  EXPECT_EQ(sheet.TextStyles[14].CharSpacing, 22) << "3 exs";

  const TXnParaInfo& p = sheet.ParaStyles[1];
  EXPECT_EQ(p.Alignment, xnaJustify);
  EXPECT_EQ(p.FirstIndent, 2) << "2 points";
  EXPECT_EQ(p.SpaceBefore, 12) << "1 em";
  EXPECT_EQ(p.LeftIndent, 146) << "50 mm, half to even";
  EXPECT_EQ(p.ParaSpace, 20);
  // The fraction does not count as a number, so the result is 0 and not one and a half times an
  // em.
  EXPECT_EQ(sheet.ParaStyles[14].ParaSpace, 0) << "1.5 ems";
  EXPECT_EQ(sheet.ParaStyles[16].ParaSpace, 0) << "Normal is not the keyword";

  const TXnParaInfo& boxed = sheet.ParaStyles[15];
  // The rule sets only borderstyleleft, so a single border shows on the left side alone, and the
  // colour and width it leaves out are 0.
  EXPECT_EQ(boxed.Border.Style, xnbSingle);
  EXPECT_TRUE(boxed.Border.VisibleBorders.IsEqual2(true, false, false, false));
  EXPECT_EQ(boxed.Border.Color, 0);
  EXPECT_EQ(boxed.Border.Width, 0);
  EXPECT_EQ(boxed.Background.Color, 0xFFFF00);
  // One bgcolor reaches two lists: the paragraph's background and the back colour of its text.
  EXPECT_EQ(sheet.TextStyles[15].BackColor, 0xFFFF00);
  EXPECT_EQ(sheet.ParaStyles[0].Border.Style, xnbNone);
}

TEST_F(CssLoadTest, InvalidSheetLoadsNothing) {
  StoreStyleSet(5, kSiteStyles);
  TXNRStyle& sheet = s_.Sheet();
  sheet.ExpandStyle(9, "", TXNDefTags{xndtBody});
  // One missing component is enough to make the sheet invalid. The load must then stop before it
  // clears anything, so the entry made above for table 9 survives, although false as the second
  // argument otherwise replaces what is there.
  sheet.FieldList = nullptr;
  EXPECT_FALSE(sheet.IsValid());
  sheet.LoadCSSFromBase(5, false);
  ASSERT_EQ(sheet.CssStyles.Count(), 1);
  EXPECT_EQ(sheet.CssStyles.GetItem(0).CssId, 9);
}

TEST_F(CssLoadTest, AddingASecondTableKeepsTheFirst) {
  StoreStyleSet(5, kSiteStyles);
  TXNRStyle& sheet = s_.Sheet();
  // Table 4 has no rows and gives the 13 defaults; the call with true then appends the 17 entries
  // of table 5 behind them. Both tables have a body, so a lookup needs the table number as well.
  sheet.LoadCSSFromBase(4, false);
  sheet.LoadCSSFromBase(5, true);
  EXPECT_EQ(sheet.CssStyles.Count(), 13 + 17);
  EXPECT_EQ(sheet.TextStyles.Count(), 13 + 17);
  EXPECT_EQ(sheet.GetCssStyleIndex("body", 4), 0);
  EXPECT_EQ(sheet.GetCssStyleIndex("body", 5), 13);
  EXPECT_EQ(sheet.TextStyles[13].FontName, "Verdana");
}

}  // namespace
}  // namespace lumen
