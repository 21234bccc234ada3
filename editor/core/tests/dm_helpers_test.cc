/*
 * Checks the small helpers of the data module. The first test calls static functions that need
 * nothing but their arguments, or a fake list. The second group works on database rows through the
 * context supplied by the DmModule base.
 */
#include "editor/core/module/dm_helpers.h"

#include <gtest/gtest.h>

#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_context.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/list_control_fake.h"
#include "foundation/tag_utils.h"

namespace lumen {
namespace {

TEST(DmHelpersTest, SmallTextHelpers) {
  EXPECT_EQ(TDmHelpers::eInc(true, true), " >= ");
  EXPECT_EQ(TDmHelpers::eInc(false, true), " > ");
  EXPECT_EQ(TDmHelpers::eInc(true, false), " <= ");
  EXPECT_EQ(TDmHelpers::eInc(false, false), " < ");

  EXPECT_EQ(TDmHelpers::Zerofill(7, 3), "007");
  EXPECT_EQ(TDmHelpers::Zerofill(1234, 3), "1234");
  // Zeros go in front of the whole text, sign included: "-5" has two characters, so width 4 adds
  // two zeros. Longer numbers are not cut.
  EXPECT_EQ(TDmHelpers::Zerofill(-5, 4), "00-5");

  std::string lang = "kept";
  TDmHelpers::IntToProgLanguage(8, lang);
  // 8 has no language, so the string passed in keeps its old value.
  EXPECT_EQ(lang, "kept");
  TDmHelpers::IntToProgLanguage(3, lang);
  EXPECT_EQ(lang, "JavaScript1.2");
  TDmHelpers::IntToProgLanguage(7, lang);
  EXPECT_EQ(lang, "VBScript");

  int n = -1;
  EXPECT_EQ(TDmHelpers::GetObjectItemNo("p", n), "p");
  // n started at -1, so 0 proves that it was written even without a number.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(TDmHelpers::GetObjectItemNo("i42", n), "i");
  EXPECT_EQ(n, 42);
  // The first character is the name and the rest the number; "x" is not numeric and gives 0.
  EXPECT_EQ(TDmHelpers::GetObjectItemNo("ix", n), "i");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(TDmHelpers::GetObjectItemNo("", n), "");

  const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
  EXPECT_EQ(TDmHelpers::GetIndexStrs(five, "c", 0), 2);
  EXPECT_EQ(TDmHelpers::GetIndexStrs(five, "z", -5), -1);
  // An unfound text yields the fallback index if that lies inside the list, otherwise -1.
  EXPECT_EQ(TDmHelpers::GetIndexStrs(five, "z", 2), 2);
  EXPECT_EQ(TDmHelpers::GetIndexStrs({}, "z", 0), -1);

  TXnFakeListControl list;
  list.Add("one", 10);
  list.Add("two", 20);
  EXPECT_EQ(TDmHelpers::ShowStrsContext(list, 20), 1);
  EXPECT_EQ(TDmHelpers::ShowStrsContext(list, 30), -1);
}

class DmHelpersDbTest : public ::testing::Test, protected testing::DmModule {
 protected:
  // Base classes are built first, so ctx_ exists here.
  TDmHelpers helpers_{ctx_};
};

TEST_F(DmHelpersDbTest, FixDateTakesOnlyNumbers) {
  // Days are added to 1990-01-01, and January has 31.
  EXPECT_EQ(helpers_.FixDate("31"), "1990-02-01");
  EXPECT_EQ(helpers_.FixDate("-1"), "1989-12-31");
  EXPECT_EQ(helpers_.FixDate("1 day + interval 5"), "");
  EXPECT_EQ(helpers_.FixDate(""), "");
}

TEST_F(DmHelpersDbTest, LinkCaptionsByKind) {
  const int root = d_.AddRow("folder", 1, "MAIL", "weblinkmailto", 0, 1, "0001");
  const int mail = d_.AddRow("item", root, "Mail 1", "weblinkmailto", 1, 1);
  d_.AddPart(mail, "weblinkmailto", "<name>x</name><link>info@example.org</link>");
  const int page = d_.AddRow("item", 7, "Home", "htmlpage", 1, 1);
  d_.AddPart(page, "htmlpage", "<title>t</title>");
  const int http = d_.AddRow("item", 7, "Bare", "weblinkhttp", 1, 2);

  struct Case {
    const char* name;
    int id;
    int kind;
    std::string caption;
  } cases[] = {
      {"mail link", mail, 7, "mailto:info@example.org"},
      {"page", page, 1, "Page: \"Home\" {" + std::to_string(page) + "}"},
      {"no object", -1, 11, ""},
      {"a folder", root, 0, ""},
      {"missing row", 999, 0, ""},
      {"link without data", http, 5, ""},
  };
  for (const Case& c : cases) {
    // Starting from "stale" shows that the caption is emptied when there is no link.
    std::string caption = "stale";
    EXPECT_EQ(helpers_.GetLinkCaption(c.id, caption), c.kind) << c.name;
    EXPECT_EQ(caption, c.caption) << c.name;
  }
}

}  // namespace
}  // namespace lumen
