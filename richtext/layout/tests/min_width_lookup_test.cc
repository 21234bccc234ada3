/*
 * Checks the smallest width a document can be laid out in, and the lookups that map items, draw
 * lines, screen lines and y positions onto each other after formatting. The width tests build a
 * small document and ask for its minimum directly; only the one that reads DocumentWidth runs a
 * layout. The lookup tests share a fixture that formats three screen lines at width 60 and asserts
 * their exact geometry first, because the numbers expected later are read off that layout.
 */
#include <gtest/gtest.h>

#include "richtext/layout/testing/layout_fixture.h"

namespace lumen {
namespace {

using layout_testing::Doc;
using layout_testing::Lines;

TEST(MinWidthTest, EmptyDocumentIsZero) {
  Doc d;
  EXPECT_EQ(d.data.CalculateMinDocWidthPlus(nullptr, &d.canvas), 0);
}

TEST(MinWidthTest, Sections) {
  struct Case {
    const char* name;
    void (*build)(Doc&);
    int expected;
  } cases[] = {
      // No wrap: indents (none) plus every run on one line: 6 + 2 * 7 + 3 * 6.
      {"NoWrapParagraph",
       [](Doc& d) {
         // A character is 6 px wide in text style 0 and 7 px in style 1, and paragraph style 4
         // does not wrap.
         d.Text("a", 0, 4);
         d.Text("bb", 1, 4, true);
         d.Text("ccc", 0, 4, true);
       },
       38},
      // A wrapping paragraph needs its widest item (20 px each) plus indents:
      // left 10 + right 5 + first 12.
      {"WrappingParagraphWithIndents", [](Doc& d) { d.Text("aaaa bbbb cccc", 0, 6); }, 47},
      // After a list marker: the level's indent, the marker's own minimum
      // and the text's.
      {"ListItem",
       [](Doc& d) {
         d.Marker();
         d.Text("aaaa", 0, 0, true);
       },
       24 + 20 + 20},
      // The widest section wins.
      {"WidestSection",
       [](Doc& d) {
         d.Text("a", 0, 0);
         d.Text("aaaaaaaaaaaaaaa", 0, 4);
         d.Text("b", 0, 6);
       },
       90},
  };
  for (const Case& c : cases) {
    Doc d;
    c.build(d);
    EXPECT_EQ(d.data.CalculateMinDocWidthPlus(nullptr, &d.canvas), c.expected) << c.name;
  }
}

TEST(MinWidthTest, RangeMeasuresOnlyItsEnds) {
  Doc d;
  d.Text("a", 0, 0);
  d.Text("aaaaaaaaaaaaaaa", 0, 4);  // 90 px, inside the range
  d.Text("b", 0, 6);
  d.Text("c", 0, 0);
  // The 90 comes from item 1, which is neither end of the range, so items inside it count too.
  // Range 2..3 gives item 2's 27 px of indents plus 20, and a reversed range gives 0.
  EXPECT_EQ(d.data.CalculateMinItemsWidthPlusEx(0, 3), 90);
  EXPECT_EQ(d.data.CalculateMinItemsWidthPlusEx(2, 3), 47);
  EXPECT_EQ(d.data.CalculateMinItemsWidthPlusEx(3, 2), 0);
  EXPECT_EQ(d.data.CalculateMinItemWidthPlusEx(1), 90);
}

TEST(MinWidthTest, DocumentWidthGrowsToTheMinimum) {
  Doc d;
  d.data.width = 50;
  d.Text("aaaaaaaaaaaaaaa", 0, 4);
  d.Format();
  EXPECT_EQ(d.data.DocumentWidth, 90);
  EXPECT_EQ(d.data.area_width, 90);
}

TEST(MinWidthTest, DeviceScaling) {
  Doc d;
  TXNScreenAndDevice sad;
  // 600 dpi against a base of 96 is a factor of 6.25, so 27 px become 168.75 and 20 px become 125.
  sad.ppixDevice = sad.ppiyDevice = 600;
  d.Text("aaaa", 0, 6);
  // (27 indents + 20) scaled to 600 dpi: 168.75 + 125.
  EXPECT_EQ(d.data.CalculateMinDocWidthPlus(&sad, &d.canvas), 169 + 125);
}

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.data.width = 60;
    d.Text("aaaa bbbb cccc");  // three lines: 1..9, 11..14 (the space eaten)
    d.Text("dd", 1, 0, true);
    d.Text("eeee");
    d.Format();
    ASSERT_EQ(Lines(d.data),
              "0:1+9 @0,0 54x15 / 0:11+4 @0,15 24x15 1:1+2 @24,15 14x15 / 2:1+4 @0,30 24x15");
  }
  Doc d;
};

TEST_F(LookupTest, ItemToDrawLineAndBack) {
  struct Row {
    int item, offs, draw, draw_offs;
  } rows[] = {
      {0, 1, 0, 1}, {0, 10, 0, 10},  // a wrap point stays at the end of the upper line
      {0, 11, 1, 1}, {0, 15, 1, 5}, {1, 2, 2, 2}, {2, 5, 3, 5},
  };
  for (const Row& r : rows) {
    // The -2 start values match no expected result, so an output left unwritten fails the row.
    int draw = -2, draw_offs = -2;
    d.data.Item2DrawItem(r.item, r.offs, draw, draw_offs);
    EXPECT_EQ(draw, r.draw) << r.item << ":" << r.offs;
    EXPECT_EQ(draw_offs, r.draw_offs) << r.item << ":" << r.offs;
    int item = -2, offs = -2;
    d.data.DrawItem2Item(draw, draw_offs, item, offs);
    EXPECT_EQ(item, r.item);
    EXPECT_EQ(offs, r.offs);
  }
  int draw = 0, offs = 0;
  d.data.Item2DrawItem(-1, 0, draw, offs);
  EXPECT_EQ(draw, -1);
  int item = 0;
  d.data.DrawItem2Item(-1, 0, item, offs);
  EXPECT_EQ(item, -1);
}

TEST_F(LookupTest, FirstDrawLinesAndScreenLines) {
  EXPECT_EQ(d.data.FindDrawItemByItem(1), 2);
  EXPECT_EQ(d.data.FindDrawItemByItem(-1), -1);
  int first = 0;
  d.data.Item2FirstDrawItem(2, first);
  EXPECT_EQ(first, 3);
  int a = 0, b = 0;
  d.data.GetScreenLineBounds(2, a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(d.data.GetOffsBeforeDrawItem(1), 1);
  EXPECT_EQ(d.data.GetOffsAfterDrawItem(1), 5);
}

TEST_F(LookupTest, DrawLineByY) {
  // Inside the third screen line: the last draw line of the first.
  EXPECT_EQ(d.data.GetDrawItemNo(35, gdinFirstVisible), 0);
  EXPECT_EQ(d.data.GetDrawItemNo(0, gdinFirstVisible), 0);
  // Looking for the last line reaches one screen line further down: y 16 is on the second line and
  // gives the third. Past the end the last draw line is returned.
  EXPECT_EQ(d.data.GetDrawItemNo(16, gdinLastVisible), 3);
  EXPECT_EQ(d.data.GetDrawItemNo(10, gdinLastVisible), 1);
  EXPECT_EQ(d.data.GetDrawItemNo(100, gdinLastVisible), 3);
  d.data.voffs = 30;
  EXPECT_EQ(d.data.GetFirstItemVisible(), 0);
  d.data.height = 10;
  EXPECT_EQ(d.data.GetLastItemVisible(), 2);
}

TEST_F(LookupTest, ParaBoundsWidenByOneParagraph) {
  int s = 0, e = 0;
  d.data.GetParaBounds(3, 3, s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 3);
  d.data.GetParaBounds(0, 0, s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 3);
}

TEST_F(LookupTest, RunText) {
  std::string s;
  d.data.DrawItems.GetString(1, d.data, s);
  EXPECT_EQ(s, "cccc");
  // Offsets count from 1 and the end is exclusive: 6 to 10 covers characters 6, 7, 8 and 9.
  d.data.DrawItems.GetSubString(0, d.data, s, 6, 10);
  EXPECT_EQ(s, "bbbb");
}

}  // namespace
}  // namespace lumen
