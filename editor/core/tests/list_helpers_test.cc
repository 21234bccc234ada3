/*
 * Checks how a stored set of CSS rules becomes lines of a style sheet or a preview, and how a
 * typed name is checked against a list before it is inserted or deleted. The rule tests first use
 * a converter that only marks its input, which separates the order and choice of rules from their
 * wording; a later test runs the real converter. The name tests record each report of the checker,
 * so they see the flags it passes on the way as well as its final state.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "editor/core/content/css_style_list.h"
#include "editor/core/controls/list_helpers.h"
#include "foundation/tag_utils.h"

namespace lumen {
namespace {

// Declarations are the rule's own text marked, so each line shows which
// stored block it came from; an "empty" rule declares nothing.
class MarkingConverter : public TXnCssRuleConverter {
 public:
  // The blocks passed in, in order. It lets a test see that a block was never converted, which the
  // sheet alone could not show.
  std::vector<std::string> seen;
  std::string DeclarationText(const std::string& tag_text) override {
    seen.push_back(tag_text);
    return tag_text == "empty" ? "" : "decl(" + tag_text + ")";
  }
};

class CssStyleListTest : public ::testing::Test {
 protected:
  CssStyleListTest() {
    // The list is given the addresses of its two helpers. They are declared before it and so are
    // destroyed after it.
    list_.XnTagFontStyle = &converter_;
    list_.XnTagUtils = &tags_;
  }
  std::vector<std::string> Sheet(const std::string& stored) {
    // Starts with an old line, so each expected result also shows that the sheet was cleared
    // first.
    std::vector<std::string> sheet{"stale line"};
    list_.GetStyleSheet(stored, &sheet);
    return sheet;
  }

  MarkingConverter converter_;
  TXnTagUtils tags_;
  TXnCssStyleList list_;
};

TEST_F(CssStyleListTest, RulesFollowSelectorOrderWithTheirPseudoClasses) {
  // The c0, c1 and c2 attributes give the order of the selectors, so ".menu" comes before "p"
  // although its blocks are stored later. Its blocks use the tag name without the dot. The focus
  // block is stored first but comes out after the plain and hover rules, and the selector "."
  // names nothing and gives no line.
  const std::string stored =
      "<css count=\"3\" c0=\".menu\" c1=\"p\" c2=\".\"></css>"
      "<p>para</p><menu:focus>focus</menu:focus><menu>block</menu><menu:hover>hover</menu:hover>"
      "<menu:link></menu:link>";
  EXPECT_EQ(Sheet(stored), (std::vector<std::string>{
                               ".menu { decl(block) }",
                               ".menu:hover { decl(hover) }",
                               ".menu:focus { decl(focus) }",
                               "p { decl(para) }",
                           }));
  EXPECT_EQ(converter_.seen, (std::vector<std::string>{"block", "hover", "focus", "para"}))
      << "empty blocks are not converted";
}

TEST_F(CssStyleListTest, EmptyBlocksAndCountsGiveNoLines) {
  EXPECT_TRUE(Sheet("<css count=\"0\"></css><p>x</p>").empty());
  EXPECT_TRUE(Sheet("<other/>").empty()) << "no css element: the sheet is only cleared";
  // A rule that declares nothing gives no line, its hover rule still does.
  EXPECT_EQ(Sheet("<css count=\"1\" c0=\"a\"></css><a>empty</a><a:hover>h</a:hover>"),
            std::vector<std::string>{"a:hover { decl(h) }"});
  // A count that is not a number is reported to the caller instead of being read as 0.
  EXPECT_THROW(Sheet("<css count=\"two\"></css>"), std::invalid_argument);

  std::vector<std::string> untouched{"kept"};
  list_.GetStyleSheet("", &untouched);
  EXPECT_EQ(untouched, std::vector<std::string>{"kept"}) << "an empty set changes nothing";
  list_.GetStyleSheet("<css count=\"1\" c0=\"p\"></css>", nullptr);  // no sheet: nothing to do
}

// The chooser's preview keeps a rule whose block declares nothing; empty
// blocks and unnamed selectors stay out as in the sheet.
TEST_F(CssStyleListTest, ThePreviewAlsoShowsRulesThatDeclareNothing) {
  const std::string stored =
      "<css count=\"3\" c0=\".menu\" c1=\"\" c2=\"a\"></css>"
      "<menu>empty</menu><menu:link></menu:link><a:active>empty</a:active><a:focus>f</a:focus>";
  std::vector<std::string> lines{"stale line"};
  list_.GetPreview(stored, &lines);
  EXPECT_EQ(lines, (std::vector<std::string>{".menu { }", "a:active { }", "a:focus { decl(f) }"}));
  // The same stored set gives a shorter sheet: the two rules that declare nothing appear only in
  // the preview.
  EXPECT_EQ(Sheet(stored), std::vector<std::string>{"a:focus { decl(f) }"});
  EXPECT_THROW(list_.GetPreview("<css count=\"two\"></css>", &lines), std::invalid_argument);
}

// The stored set as the CSS style editor writes it, through the style
// model's own tag form.
TEST(TagFontStyleRulesTest, StoredRulesBecomeOneLineEach) {
  TXnTagFontStyleRules rules;
  TXnTagUtils tags;
  TXnCssStyleList list;
  list.XnTagFontStyle = &rules;
  list.XnTagUtils = &tags;
  const std::string stored =
      "<css count=\"2\" c0=\".menu\" c1=\"h1\"></css>"
      "<menu><fonts count=\"2\" f0=\"Verdana\" f1=\"Times New Roman\"/>"
      "<fontstyle fontsize=\"12\" fontsizem=\"points\" weight=\"bold\" fontcolor=\"#ff0000\"/>"
      "<background bgimage=\"7\"/></menu>"
      "<menu:hover><decoration underline=\"true\"/></menu:hover>"
      "<h1><box boxmarall=\"false\" boxmartop=\"4\"/></h1>"
      "<h1:link></h1:link>";
  std::vector<std::string> sheet;
  list.GetStyleSheet(stored, &sheet);
  // Four blocks are stored, but the empty h1:link gives no line.
  ASSERT_EQ(sheet.size(), 3u);
  // A font name with spaces is put in quotes, "points" becomes pt, and the picture number 7
  // becomes an image address. The spaces before the closing brace are part of the expected text.
  EXPECT_EQ(sheet[0],
            ".menu { font-family: Verdana, \"Times New Roman\"; font-size: 12pt; font-weight: bold; "
            "color: #FF0000; background-image: url(\"img?n=7\");  }");
  // Each rule starts from an empty record: nothing of the first leaks.
  EXPECT_EQ(sheet[1], ".menu:hover { text-decoration: underline ;  }");
  EXPECT_EQ(sheet[2], "h1 { margin-top: 4px; }");
}

struct ActionReport {
  bool edit, insert, del;
  int index;
  // Lets whole reports, and vectors of them, be compared in one check.
  bool operator==(const ActionReport&) const = default;
};

class CheckNameExistTest : public ::testing::Test {
 protected:
  CheckNameExistTest() {
    check_.OnAction = [this](TXnCheckNameExist&, bool e, bool i, bool d, int index) {
      reports_.push_back({e, i, d, index});
    };
  }
  TXnCheckNameExist check_;
  std::vector<ActionReport> reports_;
  // Two entries, so a selection of 2 already lies past the end. Names match without regard to
  // case: "server" finds "Server".
  TXnNamedEntries list_{{"local", 1}, {"Server", 2}};
};

TEST_F(CheckNameExistTest, FlagsForNamesInAndOutOfTheList) {
  struct Case {
    const char* name;
    const char* string_name;
    int selected;
    ActionReport want;
  };
  const Case cases[] = {
      {"existing name, that entry selected: delete only", "server", 1, {false, false, true, 1}},
      {"existing name, another entry selected: nothing", "Server", 0, {false, false, false, 0}},
      {"new name, nothing selected: insert only", "remote", -1, {false, true, false, -1}},
      {"new name, an entry selected: insert or rename", "remote", 0, {true, true, false, 0}},
      {"new name, selection past the list: insert only", "remote", 2, {false, true, false, 2}},
      {"empty name: nothing", "", 1, {false, false, false, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    check_.SetStringName(c.string_name);
    check_.Action(c.selected, list_);
    ASSERT_FALSE(reports_.empty());
    // The first report of each check has all flags off, so a listener never keeps buttons enabled
    // from the check before. The last report carries the result.
    EXPECT_EQ(reports_.front(), (ActionReport{false, false, false, c.selected})) << "flags are cleared first";
    EXPECT_EQ(reports_.back(), c.want);
    EXPECT_EQ(check_.SelectedItemIndex(), c.selected);
  }
}

TEST_F(CheckNameExistTest, InsertOnlyWhenTheLastActionAllowedIt) {
  std::vector<std::string> inserted;
  check_.OnInsert = [&](TXnCheckNameExist&, const std::string& name) { inserted.push_back(name); };
  check_.SetStringName("local");
  check_.Action(-1, list_);
  // "local" is already in the list, so the check did not allow an insert; the call returns -1 and
  // the list keeps its size.
  EXPECT_EQ(check_.Insert(list_, 7), -1);
  EXPECT_EQ(list_.size(), 2u);

  check_.SetStringName("\xD1\xE5\xF0\xE2\xE5\xF0");
  check_.Action(0, list_);
  reports_.clear();
  // Returns the index of the new entry, 2 in a list that held two. The insert then uses up the
  // permission: the flags are reported off, the selection goes back to -1, and a second insert is
  // refused.
  EXPECT_EQ(check_.Insert(list_, 7), 2);
  ASSERT_EQ(list_.size(), 3u);
  EXPECT_EQ(list_[2].Name, "\xD1\xE5\xF0\xE2\xE5\xF0");
  EXPECT_EQ(list_[2].Object, 7);
  EXPECT_EQ(inserted, std::vector<std::string>{"\xD1\xE5\xF0\xE2\xE5\xF0"});
  EXPECT_EQ(check_.LastUpdate(), "\xD1\xE5\xF0\xE2\xE5\xF0");
  EXPECT_EQ(reports_, (std::vector<ActionReport>{{false, false, false, 0}}));
  EXPECT_EQ(check_.SelectedItemIndex(), -1);
  EXPECT_EQ(check_.Insert(list_, 8), -1) << "one insert per check";
}

TEST_F(CheckNameExistTest, SelectingAnEntryAllowsDeletingIt) {
  check_.SetStringName("remote");
  check_.Action(0, list_);
  reports_.clear();
  check_.SetSelectedItemIndex(1);
  // The new name had already allowed edit and insert, and selecting an entry adds delete. The
  // flags are on only for this report: afterwards both queries return false and the selection is
  // -1 again.
  EXPECT_EQ(reports_, (std::vector<ActionReport>{{true, true, true, 1}}));
  EXPECT_FALSE(check_.CanDelete());
  EXPECT_FALSE(check_.CanInsert());
  EXPECT_EQ(check_.SelectedItemIndex(), -1);
}

TEST(TXnStringsTest, CountsItsLines) {
  TXnStrings codes;
  EXPECT_EQ(codes.GetCount(), 0);
  // Assigned directly and not through a method, so the count has to be taken from the lines
  // themselves.
  codes.Strings = {"windows-1251", "koi8-r", "utf-8"};
  EXPECT_EQ(codes.GetCount(), 3);
}

}  // namespace
}  // namespace lumen
