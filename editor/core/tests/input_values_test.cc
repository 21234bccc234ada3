/*
 * Checks the rules behind small input controls and the login dialog without opening any window.
 * Spin values, the colour grid, the charset list, the band layout, the OK button and the keyboard
 * moves of the colour panel are each tested on plain values. Most tests run a table of cases whose
 * names appear in the failure message. There is no shared fixture, so each test sets up what it
 * needs.
 */
#include <gtest/gtest.h>

#include "editor/core/admin/login_rules.h"
#include "editor/core/controls/band_layout.h"
#include "editor/core/controls/charset_list.h"
#include "editor/core/controls/color_table.h"
#include "editor/core/controls/spin_value.h"

namespace lumen {
namespace {

// TextOf brings the value into the range, rounds it when IntegerValue is set and writes it with
// the chosen separator. Equal limits mean no range at all, which is why -40.4 with 5 and 5 gives
// "-40" and not "5".
TEST(SpinValueTest, CheckValueAndTexts) {
  struct Case {
    const char* name;
    bool integer;
    double min, max, in;
    const char* text;
  } cases[] = {
      {"above the range", true, 0, 1000, 1500, "1000"},
      {"below the range", true, 0, 1000, -3, "0"},
      {"rounded", true, 0, 1000, 2.6, "3"},
      {"fraction kept", false, 0, 1000, 2.6, "2,6"},
      {"empty range takes anything", true, 5, 5, -40.4, "-40"},
      {"upper edge", true, 0, 1000, 1000, "1000"},
  };
  for (const Case& c : cases) {
    TXnSpinValue s;
    s.IntegerValue = c.integer;
    s.MinValue = c.min;
    s.MaxValue = c.max;
    s.DecimalSeparator = ',';
    EXPECT_EQ(s.TextOf(c.in), c.text) << c.name;
  }
}

TEST(SpinValueTest, ReadingTexts) {
  TXnSpinValue s;
  s.MinValue = 10;
  s.MaxValue = 20;
  // Text that is blank or not wholly a number reads as MinValue, so "1.5x" gives 10 and not 1.5.
  // Reading does not apply the range: "99" stays 99 although the maximum is 20.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"", 10}, {"  ", 10}, {"abc", 10}, {"15", 15}, {"99", 99}, {" 12 ", 12}, {"1.5x", 10}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(s.ValueOf(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(s.AsInteger("12.5"), 13);
  EXPECT_TRUE(TXnSpinValue::IsIndeterminate(" "));
  EXPECT_FALSE(TXnSpinValue::IsIndeterminate("0"));
  // Unlike reading, stepping does keep to the range: 15 + 10 would be 25 and stops at 20.
  EXPECT_DOUBLE_EQ(s.Step("15", 10), 20);
  EXPECT_DOUBLE_EQ(s.Step("15", -1), 14);
  s.DecimalSeparator = ',';
  s.IntegerValue = false;
  EXPECT_DOUBLE_EQ(s.ValueOf("12,5"), 12.5);
  EXPECT_DOUBLE_EQ(s.ValueOf("12.5"), 10);  // not this locale's separator
}

// Switching the editor off refuses digits and backspace, but other control characters such as
// '\x03' still pass. Enter is refused even with the editor on.
TEST(SpinValueTest, TypedCharacters) {
  struct Case {
    const char* name;
    bool integer, enabled;
    char c;
    bool taken;
  } cases[] = {
      {"digit", true, true, '7', true},       {"letter", true, true, 'a', false},
      {"minus", true, true, '-', true},       {"plus", true, true, '+', true},
      {"separator, integer", true, true, '.', false},
      {"separator, float", false, true, '.', true},
      {"backspace", true, true, '\b', true},  {"enter", true, true, '\r', false},
      {"digit, editor off", true, false, '7', false},
      {"backspace, editor off", true, false, '\b', false},
      {"control, editor off", true, false, '\x03', true},
  };
  for (const Case& c : cases) {
    TXnSpinValue s;
    s.IntegerValue = c.integer;
    s.EditorEnabled = c.enabled;
    EXPECT_EQ(s.IsValidChar(c.c), c.taken) << c.name;
  }
}

TEST(ColorGridTest, ChosenColours) {
  ASSERT_EQ(XnColors().size(), 40u);
  EXPECT_EQ(XnColors()[9].Name, "Orange");
  EXPECT_EQ(XnColors()[9].Color, 0x0066FFu);  // #FF6600 as 0x00BBGGRR
  // A table colour equal to kXnColorNone could not be told apart from the first entry, which
  // stands for no colour.
  for (const TXnColorRecord& r : XnColors()) EXPECT_NE(r.Color, kXnColorNone);

  // Row 0 is the caption entry and the colours follow in rows of 8, so a table index is 8 * (row -
  // 1) + col. Orange at row 2, column 1 is index 9, and white at row 5, column 7 is index 39, the
  // last one.
  struct Case {
    const char* name;
    TXnColor set;
    int row, col;
    bool indeterminate;
    TXnColor chosen;
    const char* colour_name;
  } cases[] = {
      {"orange", 0x0066FF, 2, 1, false, 0x0066FF, "Orange"},
      {"black", 0x000000, 1, 0, false, 0x000000, "Black"},
      {"white", 0xFFFFFF, 5, 7, false, 0xFFFFFF, "White"},
      {"first colour", kXnColorNone, 0, 0, false, kXnColorNone, "Automatic"},
      {"outside the table", 0x123456, 0, 0, true, kXnColorNone, "Automatic"},
  };
  for (const Case& c : cases) {
    TXnColorGridModel g;
    g.FirstCaption = "Automatic";
    // Starts on another cell, so that a SetChosenColor that did nothing would be noticed.
    g.Select(3, 3);
    g.SetChosenColor(c.set);
    EXPECT_EQ(g.Indeterminate(), c.indeterminate) << c.name;
    if (!c.indeterminate) {
      EXPECT_EQ(g.Row(), c.row) << c.name;
      EXPECT_EQ(g.Col(), c.col) << c.name;
    }
    EXPECT_EQ(g.GetChosenColor(), c.chosen) << c.name;
    EXPECT_EQ(g.GetColorName(), c.colour_name) << c.name;
  }
}

TEST(CharsetListTest, SortedOnceWithoutMacintosh) {
  const TXnCharsetEntry offered[] = {{"Western", 0},          {"Cyrillic", 204}, {"Mac", 77},
                                     {"Western", 0},          {"central European", 238}};
  const auto list = XnBuildCharsetList(offered, true, "(Default)");
  ASSERT_EQ(list.size(), 4u);
  // Sorting ignores case: by plain character codes the lower-case "central European" would come
  // after "Western". The repeated entry and charset 77 are gone, and the default entry is put
  // last, outside the sort.
  EXPECT_EQ(list[0].Name, "central European");
  EXPECT_EQ(list[1].Name, "Cyrillic");
  EXPECT_EQ(list[2].Name, "Western");
  EXPECT_EQ(list[3].Name, "(Default)");
  EXPECT_EQ(list[3].Charset, 1);
  EXPECT_EQ(XnCharsetSelection(list, 204), 1);
  // A charset that is not in the list falls back to the first entry; only an empty list gives -1.
  EXPECT_EQ(XnCharsetSelection(list, 161), 0);
  EXPECT_EQ(XnCharsetSelection({}, 161), -1);
  EXPECT_TRUE(XnBuildCharsetList({}, false, "(Default)").empty());
}

TEST(BandLayoutTest, VisibleBandsFirstHiddenOnesAfter) {
  ASSERT_EQ(XnMainBands().size(), 10u);
  EXPECT_EQ(XnMainBands()[0].Caption, "Structures");
  EXPECT_EQ(XnMainBands()[9].Caption, "Galleries");
  const bool all[10] = {true, true, true, true, true, true, true, true, true, true};
  EXPECT_EQ(XnBandOrder(all), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  const bool some[10] = {false, true, true, false, true, false, false, false, false, true};
  // Visible bands count up from 0. A hidden band gets 10 plus the number of visible bands before
  // it: band 3 has two before it and gets 12, bands 5 to 8 have three and all get 13.
  EXPECT_EQ(XnBandOrder(some), (std::vector<int>{10, 0, 1, 12, 2, 13, 13, 13, 13, 3}));
  // No band visible: every expanded height is h + 21 - t - b.
  EXPECT_EQ(XnBandExpandedHeight(500, 0, 2, 3), 500 + 21 - 5);
  // Ten visible bands leave room for the other nine captions of 21 each: 500 - 189 = 311.
  EXPECT_EQ(XnBandExpandedHeight(500, 10, 0, 0), 500 - 9 * 21);
}

TEST(LoginRulesTest, OkAtTheLoginAndPasswordStages) {
  // The result is an optional bool. An empty one compares unequal to false, so these checks tell
  // "disable OK" from "leave OK alone".
  TXnAuthorization auth;
  // Login stage, nothing typed.
  EXPECT_EQ(LoginOkEnabled(auth, {false, true, false}), false);
  EXPECT_EQ(LoginOkEnabled(auth, {true, true, false}), true);
  // A login without a chosen profile leaves OK as it was.
  EXPECT_EQ(LoginOkEnabled(auth, {true, false, false}), std::nullopt);
  auth.SetStage(xnastgPassword);
  EXPECT_EQ(LoginOkEnabled(auth, {true, true, false}), false);
  EXPECT_EQ(LoginOkEnabled(auth, {true, true, true}), true);
  auth.SetStage(xnastgOK);
  EXPECT_EQ(LoginOkEnabled(auth, {true, true, true}), std::nullopt);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// One special button ("Transparent" or "Auto"), 40 colours, "More Colors...":
// n = 42, s = 1.
TEST(ColorPanelTest, KeyboardMoves) {
  using M = TXnColorMove;
  // Position -1 means none, 0 is the special button, 1 to 40 are the colours in rows of 8 and 41
  // is the last button. Up and down move by 8 and wrap within the column: from 3 up to 3 + 32 =
  // 35, from 36 down to 36 - 32 = 4.
  struct Case {
    const char* name;
    M move;
    int from, to;
  } cases[] = {
      {"left from none", M::kLeft, -1, 0},   {"left wraps", M::kLeft, 0, 41},
      {"right", M::kRight, 5, 6},            {"right wraps", M::kRight, 41, 0},
      {"up from none", M::kUp, -1, 0},       {"up from the first colour", M::kUp, 1, 0},
      {"up from the special", M::kUp, 0, 40}, {"up a row", M::kUp, 20, 12},
      {"up from row one wraps", M::kUp, 3, 35}, {"down from none", M::kDown, -1, 0},
      {"down from the special", M::kDown, 0, 1}, {"down a row", M::kDown, 12, 20},
      {"down from the last row", M::kDown, 36, 4}, {"down from more wraps to the start", M::kDown, 41, 0}, {"down past the end", M::kDown, 40, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(XnColorPanelMove(c.move, c.from, 42, 1), c.to) << c.name;
  // Two special buttons: up from the second colour-row start goes to the first special.
  EXPECT_EQ(XnColorPanelMove(M::kUp, 2, 43, 2), 1);
  // With two special buttons the colours start at 2 and the total is 2 + 40 + 1 = 43, so down from
  // 1 lands on the first colour.
  EXPECT_EQ(XnColorPanelMove(M::kDown, 1, 43, 2), 2);
}

}  // namespace
}  // namespace lumen
