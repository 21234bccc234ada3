/*
 * Exercises a collection of string lists through a fixture holding five items, set up afresh for
 * each test. An item is addressed by its position and a line by a second index inside that item.
 * The tests build items and read their raw lines through StrsItems(), and go through
 * TXnStringsList for the rest. An item index out of range gives -1, false or an empty string
 * there, while StrsItems().GetItem() throws. Value lookup, AddUnique and HasCommon compare without
 * regard to case.
 */
#include "foundation/strings_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lumen {
namespace {

using Lines = std::vector<std::string>;

// Items as a configuration would hold them: working lists and a constant one.
class StringsListTest : public ::testing::Test {
 protected:
  // Positions follow the order of the Add calls in the constructor, so the two must change
  // together. kItems is the number of items and therefore the first invalid index.
  enum { kParams = 0, kFixed = 1, kEmpty = 2, kGroups = 3, kOther = 4, kItems = 5 };

  // "Params" holds the same name twice in different case, so a lookup shows which line wins.
  // "Groups" repeats one of its lines in capitals, and "Other" shares no line with "Params".
  StringsListTest() {
    list_.StrsItems().Add({"Params", {"charset=windows-1251", "Lang=en", "plain", "lang=ru"}});
    list_.StrsItems().Add({"Fixed", {"<html>", "</html>"}, true});
    list_.StrsItems().Add({"Empty", {}});
    list_.StrsItems().Add({"Groups", {"Staff", "LANG=EN"}});
    list_.StrsItems().Add({"Other", {"guests"}});
  }

  // Copies the lines of the whole collection, so one comparison shows a change in whichever item
  // it happened. Item names and constant flags are not part of the copy.
  std::vector<Lines> Snapshot() const {
    std::vector<Lines> all;
    for (int i = 0; i < list_.StrsItems().Count(); ++i) all.push_back(list_.StrsItems().GetItem(i).Strings());
    return all;
  }

  TXnStringsList list_;
};

TEST_F(StringsListTest, ClearKeepsConstantItems) {
  list_.Clear();
  EXPECT_EQ(list_.Count(kParams), 0);
  EXPECT_EQ(list_.Count(kGroups), 0);
  EXPECT_EQ(list_.StrsItems().GetItem(kFixed).Strings(), (Lines{"<html>", "</html>"}));
}

TEST_F(StringsListTest, ClearOneItem) {
  const auto before = Snapshot();
  list_.Clear(kFixed);  // constant: nothing happens
  EXPECT_EQ(Snapshot(), before);

  list_.Clear(kParams);
  EXPECT_EQ(list_.Count(kParams), 0);
  EXPECT_EQ(list_.Count(kGroups), 2);
}

TEST_F(StringsListTest, InvalidItemIndexGivesEmptyAnswersAndChangesNothing) {
  const auto before = Snapshot();
  // Covers just below the range, the first index past it (5) and one far beyond. The cast is
  // needed because a braced list in a range-based for must have elements of a single type.
  for (int bad : {-1, static_cast<int>(kItems), 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(list_.IsValid(bad));
    list_.Clear(bad);
    EXPECT_EQ(list_.Add(bad, "x"), -1);
    // -1 tells a missing item from an existing one without lines, which gives 0.
    EXPECT_EQ(list_.Count(bad), -1);
    EXPECT_EQ(list_.GetString(bad, 0), "");
    EXPECT_EQ(list_.GetText(bad), "");
    EXPECT_EQ(list_.GetName(bad, 0), "");
    EXPECT_EQ(list_.GetValueFromIndex(bad, 0), "");
    EXPECT_EQ(list_.GetValue(bad, "charset"), "");
    EXPECT_FALSE(list_.AddUnique(bad, "x"));
    EXPECT_FALSE(list_.HasCommon(bad, kParams));
    EXPECT_FALSE(list_.HasCommon(kParams, bad));
    EXPECT_THROW(list_.StrsItems().GetItem(bad), std::out_of_range);
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(list_.IsValid(0));
  EXPECT_TRUE(list_.IsValid(kItems - 1));
}

TEST_F(StringsListTest, AddAppendsAndReturnsTheLineIndex) {
  EXPECT_EQ(list_.Add(kEmpty, "first"), 0);
  EXPECT_EQ(list_.Add(kEmpty, "second"), 1);
  // "Fixed" starts with two lines, so the new one gets index 2; the constant flag holds off Clear,
  // not Add.
  EXPECT_EQ(list_.Add(kFixed, "<!-- -->"), 2);  // constant items still take lines
  EXPECT_EQ(list_.Count(kEmpty), 2);
  EXPECT_EQ(list_.GetString(kEmpty, 1), "second");
}

TEST_F(StringsListTest, GetStringOutsideTheLinesIsEmpty) {
  EXPECT_EQ(list_.GetString(kParams, 0), "charset=windows-1251");
  EXPECT_EQ(list_.GetString(kParams, 4), "");
  EXPECT_EQ(list_.GetString(kParams, -1), "");
  EXPECT_EQ(list_.GetString(kEmpty, 0), "");
}

TEST_F(StringsListTest, GetTextEndsEveryLineWithCrLf) {
  // The line break is a terminator and not a separator: two lines give two breaks, and an item
  // without lines gives no text at all.
  EXPECT_EQ(list_.GetText(kFixed), "<html>\r\n</html>\r\n");
  EXPECT_EQ(list_.GetText(kEmpty), "");
}

TEST_F(StringsListTest, NameAndValueSplitAtTheFirstEquals) {
  struct Case {
    const char* line;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"key=value", "key", "value"},
      {"k=v=w", "k", "v=w"},
      {"=x", "", "x"},
      {"k=", "k", ""},
      {"plain", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The item keeps growing over the cases, so the index Add returns is what ties each check to
    // its own line.
    const int at = list_.Add(kEmpty, c.line);
    EXPECT_EQ(list_.GetName(kEmpty, at), c.name) << c.line;
    EXPECT_EQ(list_.GetValueFromIndex(kEmpty, at), c.value) << c.line;
  }
  EXPECT_EQ(list_.GetName(kEmpty, 99), "");
  EXPECT_EQ(list_.GetValueFromIndex(kEmpty, -1), "");
}

TEST_F(StringsListTest, GetValueMatchesTheNameIgnoringCase) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"charset", "windows-1251"},
      {"CHARSET", "windows-1251"},
      {"lang", "en"},  // the first matching line wins
      {"plain", ""},   // a line without "=" has no name
      {"char", ""},    // whole names only
      {"missing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(list_.GetValue(kParams, c.name), c.expected) << c.name;
}

TEST_F(StringsListTest, AddUniqueIgnoresCase) {
  EXPECT_FALSE(list_.AddUnique(kGroups, "STAFF"));
  EXPECT_FALSE(list_.AddUnique(kGroups, "lang=en"));
  EXPECT_EQ(list_.Count(kGroups), 2);

  EXPECT_TRUE(list_.AddUnique(kGroups, "Editors"));
  EXPECT_EQ(list_.Count(kGroups), 3);
  EXPECT_EQ(list_.GetString(kGroups, 2), "Editors");
  // The line added just above already takes part in the comparison.
  EXPECT_FALSE(list_.AddUnique(kGroups, "editors"));
  EXPECT_TRUE(list_.AddUnique(kEmpty, "x"));
}

TEST_F(StringsListTest, HasCommonComparesLinesIgnoringCase) {
  struct Case {
    int i;
    int j;
    bool expected;
  };
  const Case cases[] = {
      {kParams, kGroups, true},  // "Lang=en" and "LANG=EN"
      {kGroups, kParams, true},
      {kParams, kOther, false},
      {kFixed, kParams, false},
      {kGroups, kGroups, true},  // non-empty item against itself
      {kEmpty, kEmpty, false},
      {kEmpty, kParams, false},
      {kParams, kEmpty, false},
  };
  for (const auto& c : cases) EXPECT_EQ(list_.HasCommon(c.i, c.j), c.expected) << c.i << "," << c.j;
}

TEST(StringsListCollectionTest, ItemsKeepTheirConfiguration) {
  TXnStringsList list;
  EXPECT_EQ(list.StrsItems().Count(), 0);
  EXPECT_FALSE(list.IsValid(0));

  // Add() returns a reference to the item inside the collection. Binding it to a copy instead
  // would leave the stored item blank and fail the checks below.
  TXnStringsListItem& item = list.StrsItems().Add();
  item.SetItemName("Script");
  item.SetStrings({"a", "b"});
  item.SetConstant(true);

  const TXnStringsListItem& stored = list.StrsItems().GetItem(0);
  EXPECT_EQ(stored.ItemName(), "Script");
  EXPECT_EQ(stored.Strings(), (Lines{"a", "b"}));
  EXPECT_TRUE(stored.Constant());
  EXPECT_FALSE(TXnStringsListItem().Constant());
  EXPECT_EQ(list.Count(0), 2);
}

}  // namespace
}  // namespace lumen
