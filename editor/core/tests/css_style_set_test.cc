/*
 * Covers the text form of a style set and the store that keeps it in the database. The text is a
 * header that lists the selectors, followed by one block for a selector and possibly one for its
 * hover state. The format tests build, read and judge such texts without a database. The store
 * tests then send them through numbered parts and check that name, version, status and rules
 * change together or not at all.
 */
#include "editor/core/content/css_style_set.h"

#include <gtest/gtest.h>

#include "editor/testing/dm_fixture.h"
#include "foundation/blob_exchange.h"

namespace lumen {
namespace {

TEST(CssStyleSetFormat, KnownTagsAreTheNinetyOneElementNames) {
  ASSERT_EQ(XnCssKnownTags().size(), 91u);
  EXPECT_EQ(XnCssKnownTags().front(), "a");
  EXPECT_EQ(XnCssKnownTags().back(), "var");
  EXPECT_TRUE(IsXnCssKnownTag("h1"));
  EXPECT_FALSE(IsXnCssKnownTag("H1"));  // exact comparison
  EXPECT_FALSE(IsXnCssKnownTag("menu1"));
}

TEST(CssStyleSetFormat, WriterGoldens) {
  struct Case {
    const char* name;
    std::vector<std::string> classes;
    std::string working;
    std::string expected;
  };
  // In the header a leading dot marks a class and a bare name marks a tag. The first case enters
  // h1, note:hover, note and gets note, note:hover, h1: the class comes before the tag and the
  // plain block before its hover. The two note blocks share one header entry, so the count is 2.
  const Case cases[] = {
      {"class, its hover and a tag, blocks in tree order whatever the working order",
       {"note"},
       "<h1><fontstyle fontsize=\"24\" /></h1><note:hover><decoration underline=\"true\" /></note:hover>"
       "<note><fontstyle weight=\"bold\" /></note>",
       "<css c0=\".note\" c1=\"h1\" count=\"2\" /><note><fontstyle weight=\"bold\" /></note>"
       "<note:hover><decoration underline=\"true\" /></note:hover><h1><fontstyle fontsize=\"24\" /></h1>"},
      // "menu" is an element name too, so a class menu is a tag selector.
      {"class named like a known tag (menu) is written bare", {"menu"}, "<menu></menu>",
       "<css c0=\"menu\" count=\"1\" /><menu></menu>"},
      {"only a:hover enters a", {}, "<a:hover><fontstyle fontcolor=\"#FF0000\" /></a:hover>",
       "<css c0=\"a\" count=\"1\" /><a:hover><fontstyle fontcolor=\"#FF0000\" /></a:hover>"},
      {"class entered as a known tag is written bare, once", {"p"}, "<p><block bltextalign=\"left\" /></p>",
       "<css c0=\"p\" count=\"1\" /><p><block bltextalign=\"left\" /></p>"},
      {"blocks of a class no longer listed are dropped", {"keep"},
       "<css c0=\".keep\" c1=\".gone\" count=\"2\" /><keep></keep><gone><fontstyle weight=\"bold\" /></gone>",
       "<css c0=\".keep\" count=\"1\" /><keep></keep>"},
      {"no block: no header", {"menu"}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildCssStyleSet(CssItemNames(c.classes), c.working), c.expected) << c.name;
  }
}

TEST(CssStyleSetFormat, ReaderTakesEntriesAndDecidesClassOrTag) {
  const std::string text =
      "<css c0=\".menu\" c1=\"h1\" c2=\".p\" count=\"3\" /><menu><box boxfloat=\"left\" /></menu><h1></h1>";
  // The header entries keep their dot, while the block functions below take the name without it.
  EXPECT_EQ(ReadCssHeader(text), (std::vector<std::string>{".menu", "h1", ".p"}));
  EXPECT_EQ(CssBlockOf(text, "menu"), "<box boxfloat=\"left\" />");
  EXPECT_EQ(CssBlockOf(text, "h2"), "");
  // Removing a block leaves the header as it was, so it still lists .menu and a count of 3.
  // Building the set again is what brings the header into line.
  EXPECT_EQ(RemoveCssBlock(text, "menu"), "<css c0=\".menu\" c1=\"h1\" c2=\".p\" count=\"3\" /><h1></h1>");
  // Blocks alone do not make a list; the selectors come from the header.
  EXPECT_TRUE(ReadCssHeader("<menu></menu>").empty());
}

TEST(CssStyleSetFormat, DefinesRuleOnlyWithAListedBlockThatHasContent) {
  struct Case {
    const char* text;
    bool defines;
  };
  // A rule needs both a header entry and content in its block or its hover block. Without the
  // count no entry is read, so the filled menu block does not help.
  const Case cases[] = {
      {"<css c0=\"a\" count=\"1\" /><a:hover><decoration none=\"true\" /></a:hover>", true},
      {"<css c0=\".menu\" count=\"1\" /><menu><box boxfloat=\"left\" /></menu>", true},
      {"<css c0=\".menu\" count=\"1\" /><menu></menu><menu:hover></menu:hover>", false},  // all empty
      {"<css c0=\".menu\" count=\"1\" /><other><box boxfloat=\"left\" /></other>", false},  // unlisted
      {"<css c0=\".menu\" /><menu><box boxfloat=\"left\" /></menu>", false},  // no count
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CssStyleSetDefinesRule(c.text), c.defines) << c.text;
}

TEST(CssStyleSetFormat, ClassNamesThatReadersWouldConfuseAreRefused) {
  // The result is the reason for refusing, and an empty result means accepted. Among the refused
  // names are separators of selectors and markup, bytes outside ASCII, and words such as css and
  // border. Box with a capital is refused as well, while menu passes although it is also a tag.
  for (const char* bad : {"two words", "a;b", "a,b", "a.b", "a:b", "\xE0\xE1", "list", "Box", "css", "border", "",
                          "a{b", "a}", "a\"b", "a'b", "a<b", "a>b", "a/b", "a\\b", "a#b", "a\tb"}) {
    EXPECT_FALSE(CssClassNameRefusal(bad).empty()) << bad;
  }
  for (const char* good : {"menu", "title_big", "Note2", "side-bar"}) EXPECT_EQ(CssClassNameRefusal(good), "") << good;
}

class CssStyleSetStoreTest : public testing::DmModule, public ::testing::Test {
 protected:
  CssStyleSetStoreTest() {
    site_ = d_.AddSite();
    folder_ = d_.AddRoot(site_, "CSS STYLES", "htmobjcss");
    set_ = d_.AddRow("item", folder_, "Css Styles 1", "htmobjcss", 1, 1);
  }
  // Reads the column straight from the row, so the checks do not depend on what the store reports.
  std::string Field(const std::string& field) const {
    return d_.db.Scalar("SELECT " + field + " FROM rtree WHERE id = " + std::to_string(set_));
  }

  int site_ = 0, folder_ = 0, set_ = 0;
  // The store works on the runner and blob exchange of the base class, which exist before this
  // member is made.
  TXnCssStyleSetStore store_{d_.run, blob_};
};

TEST_F(CssStyleSetStoreTest, DefinedSetIsRenamedVersionedMarkedAndStoredInNumberedParts) {
  std::string text = "<css c0=\".menu\" count=\"1\" /><menu><fonts f0=\"Arial\" count=\"1\" /></menu>";
  text += "<menu:hover><fontstyle fontcolor=\"#" + std::string(150, 'A') + "\" /></menu:hover>";
  // The text is longer than 250 characters, so pieces of 64 give more than two parts.
  blob_.SetBlobLen(64);  // forces several parts
  ASSERT_TRUE(store_.Store(set_, "Site look", text));
  EXPECT_EQ(Field("name"), "Site look");
  // Rules in the set give it status 0002, and the store raises the version.
  EXPECT_EQ(Field("sst"), "0002");
  EXPECT_EQ(Field("vers"), "2");
  const int parts = d_.Count("blb", "label = 'htmobjcss' AND id_fk_rtree = " + std::to_string(set_));
  EXPECT_GT(parts, 2);
  EXPECT_EQ(d_.db.Scalar("SELECT MIN(queue) FROM blb WHERE id_fk_rtree = " + std::to_string(set_)), "1");
  std::string back;
  ASSERT_TRUE(store_.Load(set_, back));
  // Joining the parts in queue order has to give back the same bytes.
  EXPECT_EQ(back, text);
}

TEST_F(CssStyleSetStoreTest, EmptiedSetLosesItsPartsAndStatusButKeepsTheRename) {
  // The first store creates parts and a status, so that the second one has something to remove.
  ASSERT_TRUE(store_.Store(set_, "Old", "<css c0=\"h1\" count=\"1\" /><h1><fontstyle weight=\"bold\" /></h1>"));
  // The header lists h1 but its block is empty, so the set counts as defining no rule.
  EXPECT_TRUE(store_.Store(set_, "Renamed", "<css c0=\"h1\" count=\"1\" /><h1></h1>"));
  EXPECT_EQ(d_.Count("blb", "id_fk_rtree = " + std::to_string(set_)), 0);
  EXPECT_EQ(Field("sst"), "");
  EXPECT_EQ(Field("name"), "Renamed");
  // The old content shows that Load overwrites the string even when it finds nothing.
  std::string back = "stale";
  EXPECT_TRUE(store_.Load(set_, back));  // read fine, nothing there
  EXPECT_EQ(back, "");
}

TEST_F(CssStyleSetStoreTest, AStoreTheDatabaseRefusesSaysSoAndLeavesTheOldSet) {
  const std::string text = "<css c0=\"h1\" count=\"1\" /><h1><fontstyle weight=\"bold\" /></h1>";
  ASSERT_TRUE(store_.Store(set_, "Old", text));
  // The parts can not be written: neither the rename nor the new rules land.
  d_.db.Exec("ALTER TABLE blb RENAME TO blb_away");
  EXPECT_FALSE(store_.Store(set_, "New", "<css c0=\"h2\" count=\"1\" /><h2><fontstyle weight=\"bold\" /></h2>"));
  // The table must be back before Load, which would otherwise fail for a reason of its own.
  d_.db.Exec("ALTER TABLE blb_away RENAME TO blb");
  EXPECT_EQ(Field("name"), "Old");
  // Version 2 comes from the first store; the refused one did not raise it.
  EXPECT_EQ(Field("vers"), "2");
  std::string back;
  ASSERT_TRUE(store_.Load(set_, back));
  EXPECT_EQ(back, text);
}

TEST_F(CssStyleSetStoreTest, AnUnreadableSetIsNotTakenForAnEmptyOne) {
  d_.db.Exec("DROP TABLE blb");
  std::string back = "stale";
  // The text comes back empty here just as for an emptied set, so only the return value tells the
  // two apart. A caller that ignored it could save an empty set over rules it failed to read.
  EXPECT_FALSE(store_.Load(set_, back));
  EXPECT_EQ(back, "");
}

}  // namespace
}  // namespace lumen
