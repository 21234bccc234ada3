/*
 * Checks how rows of RTF cell boundaries become one rectangular grid with merged and hidden cells.
 * TableRead runs the reader over a string and drives a TXnTableInfo from its table events, with an
 * in-memory grid underneath that can be drawn as text. The cases compare that picture, the sorted
 * column rules in HRules, or the looks set on cells and table. The last case feeds tables beyond
 * the size limits and expects the read to abort with the grid still within bounds.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "richtext/tools/rtf/reader.h"
#include "richtext/tools/rtf/table_info.h"
#include "richtext/tools/testing/rtf_table_grid.h"

namespace lumen {
namespace {

using rtf_testing::MemoryGrid;

// Pixels per twip at 96 pixels and 1440 twips to the inch, so 15 twips make one pixel.
constexpr double kPpt = 96.0 / 1440;

// Reads one RTF table the way the import does: text goes to the scratch
// cell being read, each row end assigns the row, the table end removes the
// spare columns and finalizes.
struct TableRead {
  // The callbacks capture this and the whole read runs inside the constructor, so the object has
  // to stay where it was built and is ready to inspect afterwards.
  explicit TableRead(const std::string& Rtf, TXnRtfGlueMode Glue = xnrgNegativeSpacing) {
    reader.OnNewText = [this](TXNRTFReader&, const std::string& t, TXNRTFPosition) { text += t; };
    reader.OnTable = [this, Glue](TXNRTFReader& r, TXNRTFTableEventKind k) {
      switch (k) {
        case xnf_tbl_TableStart: {
          auto g = std::make_unique<MemoryGrid>();
          // The raw pointer is taken before the move, because info owns the grid from the next
          // line on. It is valid for as long as that info lives, and a second table in the text
          // replaces both.
          grid = g.get();
          info = std::make_unique<TXnTableInfo>(std::move(g), kPpt);
          row = 0;
          grid->scratch.assign(1, "");
          break;
        }
        case xnf_tbl_CellEnd:
          grid->scratch.back() = text;
          // There is always one open scratch cell for the text that follows, so a row of two cells
          // ends with three scratch entries, the last one empty.
          grid->scratch.emplace_back();
          text.clear();
          break;
        case xnf_tbl_RowEnd:
          // The row has to be assigned before the scratch cells are reset below, since they still
          // hold its text.
          info->AssignRow(row++, r.RTFState().GetRowProps());
          info->RowFinished = true;
          grid->scratch.assign(1, "");
          break;
        case xnf_tbl_TableEnd:
          info->DeleteSurplusColumns();
          info->Finalize(Glue, false, false);
          break;
      }
    };
    code = reader.ReadFromStream(Rtf);
  }
  // The grid stays null until a table starts, so a text without a table is told apart from an
  // empty grid.
  std::string Picture() const { return grid ? grid->Picture() : "no table"; }

  TXNRTFReader reader;
  std::unique_ptr<TXnTableInfo> info;
  MemoryGrid* grid = nullptr;
  int row = 0;
  std::string text;
  TXNRTFErrorCode code = rtf_ec_OK;
};

// Cells must bring their own \cell marks. The space after \row ends the control word and does not
// become text.
std::string Row(const std::string& Defs, const std::string& Cells) {
  return "\\trowd" + Defs + "\\pard\\intbl " + Cells + "\\row ";
}

TEST(RtfTableInfo, RowsBecomeOneGrid) {
  // The rules are the distinct boundaries of the rows so far, and columns lie between neighbouring
  // rules. Boundaries 1000 and 2000 give the rules 0, 1000, 2000; a later row with 500 makes them
  // 0, 500, 1000, 2000, so the first row's cell a now covers two columns.
  const struct {
    const char* name;
    std::string rows;
    // In a picture, {1x2} is a span of one row and two columns, < is a cell covered from the left,
    // ^ one covered from above, and - a hidden cell.
    const char* picture;
  } kCases[] = {
      {"rows sharing every boundary", Row("\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\cellx1000\\cellx2000", "c\\cell d\\cell"),
       "a | b\nc | d\n"},
      {"a boundary within a twip is the same rule",
       Row("\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\cellx1001\\cellx1999", "c\\cell d\\cell") +
           Row("\\cellx999\\cellx2001", "e\\cell f\\cell"),
       "a | b\nc | d\ne | f\n"},
      {"a new boundary inside a cell splits the column, the row above stays whole",
       Row("\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\cellx500\\cellx1000\\cellx2000", "c\\cell d\\cell e\\cell"),
       "a{1x2} | < | b\nc | d | e\n"},
      {"a wider row adds a column hidden above",
       Row("\\cellx1000", "a\\cell") + Row("\\cellx1000\\cellx2000", "b\\cell c\\cell"), "a | -\nb | c\n"},
      {"a row starting at a rule gets a hidden filler",
       Row("\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\trleft1000\\cellx2000", "c\\cell"), "a | b\n- | c\n"},
      {"a row starting right of the table gets a merged hidden filler",
       Row("\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\trleft3000\\cellx4000", "c\\cell"),
       "a | b | - | -\n-{1x3} | < | < | c\n"},
      {"a row starting inside a column splits it",
       Row("\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\trleft500\\cellx1000\\cellx2000", "c\\cell d\\cell"),
       "a{1x2} | < | b\n- | c | d\n"},
      {"a row starting left of the table gets a new first column",
       Row("\\trleft500\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\cellx1000\\cellx2000", "c\\cell d\\cell"),
       "- | a | b\nc{1x2} | < | d\n"},
      {"a shorter row leaves the rest hidden",
       Row("\\cellx1000\\cellx2000\\cellx3000", "a\\cell b\\cell c\\cell") + Row("\\cellx1000", "d\\cell"),
       "a | b | c\nd | - | -\n"},
      {"horizontal merge in the first row", Row("\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000", "a\\cell\\cell c\\cell"),
       "a{1x2} | < | c\n"},
      {"horizontal merge in a later row keeps the columns",
       Row("\\cellx1000\\cellx2000\\cellx3000", "a\\cell b\\cell c\\cell") +
           Row("\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000", "d\\cell\\cell f\\cell"),
       "a | b | c\nd{1x2} | < | f\n"},
      {"vertical merge", Row("\\clvmgf\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\clvmrg\\cellx1000\\cellx2000", "\\cell d\\cell"),
       "a{2x1} | b\n^ | d\n"},
      {"a 3 x 3 table with both merges",
       Row("\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000", "A1-B1\\cell\\cell C1\\cell") +
           Row("\\clvmgf\\cellx1000\\cellx2000\\cellx3000", "A2-A3\\cell B2\\cell C2\\cell") +
           Row("\\clvmrg\\cellx1000\\cellx2000\\cellx3000", "\\cell B3\\cell C3\\cell"),
       "A1-B1{1x2} | < | C1\nA2-A3{2x1} | B2 | C2\n^ | B3 | C3\n"},
  };
  for (const auto& c : kCases) {
    // A paragraph outside the table closes it here. Other cases end right after the last \row, and
    // the table is finalized there too.
    TableRead t("{\\rtf1 " + c.rows + "\\pard after}");
    EXPECT_EQ(t.code, rtf_ec_OK) << c.name;
    EXPECT_EQ(t.Picture(), c.picture) << c.name;
  }
}

TEST(RtfTableInfo, RulesStaySortedAndFew) {
  // Boundaries that jitter by a twip reuse the rules; by more they add
  // one each, and the earlier rows keep their look.
  std::string rows;
  for (int r = 0; r < 6; ++r) {
    // Rows alternate between 1000/2000 and 1001/1999, so each boundary stays within a twip of a
    // rule from the first row.
    const int j = r % 2;
    rows += Row("\\cellx" + std::to_string(1000 + j) + "\\cellx" + std::to_string(2000 - j), "x\\cell y\\cell");
  }
  TableRead t("{\\rtf1 " + rows + "}");
  // The rules keep the first row's values; they do not drift towards the later ones.
  EXPECT_EQ(t.info->HRules, (std::vector<int>{0, 1000, 2000}));
  EXPECT_EQ(t.grid->ColCount(), 2);

  TableRead moved("{\\rtf1 " + Row("\\cellx1000\\cellx2000", "a\\cell b\\cell") + Row("\\cellx1100\\cellx2000", "c\\cell d\\cell") + "}");
  // 1100 is too far from 1000 to share its rule. In the first row b then covers 1000 to 1100 and
  // 1100 to 2000, and in the second c covers 0 to 1000 and 1000 to 1100.
  EXPECT_EQ(moved.info->HRules, (std::vector<int>{0, 1000, 1100, 2000}));
  EXPECT_EQ(moved.Picture(), "a | b{1x2} | <\nc{1x2} | < | d\n");
}

TEST(RtfTableInfo, CellsTakeTheirSettings) {
  TableRead t(
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\trowd\\trgaph0\\trrh720\\clcbpat1\\clvertalc\\clbrdrl\\brdrs\\brdrw30\\brdrcf2\\clbrdrr\\brdrs\\brdrw30\\brdrcf2"
      "\\cellx1440\\clvertalb\\cellx2880\\pard\\intbl a\\cell b\\cell\\row}",
      xnrgNone);
  const TXnRtfCellLook& a = t.grid->Cell(0, 0);
  EXPECT_EQ(a.Color, TColor(0x0000FF));
  EXPECT_EQ(a.VAlign, xnrcvMiddle);
  EXPECT_EQ(a.BestWidth, 96) << "an inch";
  // \trrh720 is a row height that ends up on the cell: 720 / 15 = 48 pixels.
  EXPECT_EQ(a.BestHeight, 48) << "half an inch";
  EXPECT_EQ(a.BorderColor, TColor(0xFF0000));
  // Entries 0 and 2 are the left and right sides, the two that \clbrdrl and \clbrdrr switched on.
  EXPECT_EQ(a.VisibleBorders, (std::array<bool, 4>{true, false, true, false}));
  const TXnRtfCellLook& b = t.grid->Cell(0, 1);
  EXPECT_EQ(b.VAlign, xnrcvBottom);
  EXPECT_FALSE(b.VisibleBorders[rtf_side_Left]) << "the border a shows on its right is drawn once";
  const TXnRtfTableLook& look = t.grid->Table();
  // 30 twips / 15 = 2 pixels. The width moves from the cells' borders to the table, which has one
  // for all its cells.
  EXPECT_EQ(look.CellBorderWidth, 2);
  EXPECT_EQ(look.CellBorderStyle, xnrtbColor) << "both colours the same";
  EXPECT_EQ(look.CellHSpacing, 0);
}

TEST(RtfTableInfo, TableWidthAndSpacing) {
  const struct {
    const char* name;
    std::string defs;
    TXnRtfGlueMode glue;
    // A positive width is in pixels, 2880 / 15 = 192. A negative one is a percentage, and RTF
    // counts it in fiftieths, so 5000 becomes -100. For the spacing case, left and right add up to
    // 60 twips, or 4 pixels, and top and bottom to 30, or 2 pixels. Gluing turns a spacing of 0
    // into -1.
    int width, hspacing, vspacing;
  } kCases[] = {
      {"automatic", "", xnrgNone, 0, 0, 0},
      {"glued without spacing", "", xnrgNegativeSpacing, 0, -1, -1},
      {"twips", "\\trftsWidth3\\trwWidth2880", xnrgNone, 192, 0, 0},
      {"a percentage", "\\trftsWidth2\\trwWidth5000", xnrgNone, -100, 0, 0},
      // Between rows: one row's bottom and the next one's top, 30 twips.
      {"spacing", "\\trspdl30\\trspdfl3\\trspdr30\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3", xnrgNone, 0, 4, 2},
  };
  for (const auto& c : kCases) {
    TableRead t("{\\rtf1 " + Row(c.defs + "\\cellx1000", "a\\cell") + Row(c.defs + "\\cellx1000", "b\\cell") + "}", c.glue);
    const TXnRtfTableLook& look = t.grid->Table();
    EXPECT_EQ(look.BestWidth, c.width) << c.name;
    EXPECT_EQ(look.CellHSpacing, c.hspacing) << c.name;
    EXPECT_EQ(look.CellVSpacing, c.vspacing) << c.name;
  }
}

TEST(RtfTableInfo, TheWidestRowWinsAndPixelsBeatPercentages) {
  TableRead t("{\\rtf1 " + Row("\\trftsWidth3\\trwWidth1440\\cellx1000", "a\\cell") +
              Row("\\trftsWidth2\\trwWidth5000\\cellx1000", "b\\cell") + Row("\\trftsWidth3\\trwWidth2880\\cellx1000", "c\\cell") + "}");
  // The info keeps RTF units until the look is made, so this is in twips. The percentage row in
  // between neither replaces 1440 nor keeps 2880 from winning.
  EXPECT_EQ(t.info->BestWidth, 2880);
  TableRead p("{\\rtf1 " + Row("\\trftsWidth2\\trwWidth2500\\cellx1000", "a\\cell") +
              Row("\\trftsWidth2\\trwWidth5000\\cellx1000", "b\\cell") + "}");
  // Percentages are held as negative fiftieths, so the wider row is the smaller number: 100% is
  // -5000 and 50% is -2500.
  EXPECT_EQ(p.info->BestWidth, -5000);
}

TEST(RtfTableInfo, HostileBoundariesKeepTheGridSound) {
  // Boundaries going backwards, a cell far left of the row's start.
  TableRead t("{\\rtf1 " + Row("\\cellx2000\\cellx1000\\cellx1000", "a\\cell b\\cell c\\cell") +
              Row("\\trleft5000\\cellx100\\cellx-7", "d\\cell e\\cell") + "}");
  EXPECT_EQ(t.code, rtf_ec_OK);
  // Strictly rising rules mean that no column has a zero or negative width, even after repeated or
  // backward boundaries.
  for (size_t i = 1; i < t.info->HRules.size(); ++i) EXPECT_LT(t.info->HRules[i - 1], t.info->HRules[i]);
  EXPECT_EQ(t.grid->ColCount(), static_cast<int>(t.info->HRules.size()) - 1);
  EXPECT_NE(t.Picture().find("d"), std::string::npos);
}

// Rows whose boundaries move every time add columns to every row: past
// the bounds the read ends as aborted, in bounded time.
TEST(RtfTableInfo, ATablePastItsBoundsEndsTheRead) {
  const struct {
    const char* name;
    std::string rtf;
  } kCases[] = {
      {"boundaries that never repeat", [] {
         std::string rows;
         // The left boundary moves by 7 twips a row and the right one by 5, both more than the one
         // twip that would reuse a rule. They end at 30993 and 75005, so they do not cross.
         for (int r = 0; r < 3000; ++r)
           rows += Row("\\cellx" + std::to_string(10000 + 7 * r) + "\\cellx" + std::to_string(90000 - 5 * r), "a\\cell b\\cell");
         return "{\\rtf1 " + rows + "}";
       }()},
      {"more rows than cells allow", [] {
         std::string defs;
         for (int c = 1; c <= 100; ++c) defs += "\\cellx" + std::to_string(100 * c);
         std::string rows = "\\trowd" + defs;
         // The rows share the single \trowd before the loop, so the definition must stay in force
         // after \row. At 100 columns, 1100 rows would make 110000 cells.
         for (int r = 0; r < 1100; ++r) rows += "\\pard\\intbl a\\cell\\row ";
         return "{\\rtf1 " + rows + "}";
       }()},
  };
  for (const auto& c : kCases) {
    // Processor time, not the clock on the wall: a busy machine stretches
    // the wall time of a read that is well bounded.
    const std::clock_t start = std::clock();
    TableRead t(c.rtf);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_EQ(t.code, rtf_ec_Aborted) << c.name;
    // One factor is widened first, so that the product is not computed as int.
    EXPECT_LE(static_cast<long>(t.grid->RowCount()) * t.grid->ColCount(), kXnRtfMaxTableCells) << c.name;
    // The column count is allowed to pass the limit by two, as a single row may add more than one
    // column before the read ends.
    EXPECT_LE(t.grid->ColCount(), kXnRtfMaxTableCols + 2) << c.name;
    EXPECT_LT(seconds, 10.0) << c.name;
  }
}

}  // namespace
}  // namespace lumen
