/*
 * Checks the grid that builds an imported RTF table as a table item of the editor's document. The
 * first cases call the grid directly: they add rows and columns, fill and merge cells, set looks,
 * and then take the finished item out to inspect it. The later ones paste whole RTF texts and look
 * at the items that result, at undo and redo, and at reads that end early. Tables are compared as
 * one-line pictures from Grid, and Violations has to come back empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "richtext/tools/rtf/properties.h"
#include "richtext/tools/rtf/table_item_grid.h"
#include "richtext/tools/testing/edit_script.h"
#include "richtext/tools/testing/rtf_style_set.h"
#include "richtext/tools/testing/table_fixture.h"
#include "testing/repo_root.h"

namespace lumen {
namespace {

using edit_testing::AddRtfStyleSet;
using edit_testing::ScriptDoc;
using table_testing::Grid;
using table_testing::Violations;

// The grid the import builds on, over a table of the editor's document.
struct ItemGridDoc : ScriptDoc {
  // Starts from a single empty paragraph, so what the document holds after a paste comes almost
  // entirely from the pasted text.
  ItemGridDoc() {
    AddRtfStyleSet(sheet);
    P("");
    Ready(0, 1);
  }
  TXNTableItemInfo* TableAt(int ItemNo) { return dynamic_cast<TXNTableItemInfo*>(data.GetItem(ItemNo)); }
  // Finds the tables among the document's own items. Nested ones lie in the item lists of cells
  // and are not returned. The pointers still belong to the document.
  std::vector<TXNTableItemInfo*> Tables() {
    std::vector<TXNTableItemInfo*> out;
    for (int i = 0; i < data.GetItemCount(); ++i)
      if (TXNTableItemInfo* t = TableAt(i)) out.push_back(t);
    return out;
  }
};

std::string ReadFixture(const char* name) {
  // Opened as binary so that the bytes reach the reader unchanged. A file that cannot be opened
  // gives an empty string, not an error.
  std::ifstream in(std::filesystem::path(testing::RepoRoot()) / "richtext/tools/rtf/tests/fixtures" / name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Puts text into the main cell (r, c) the way a finished row does: through
// the scratch cell.
void Fill(TXnRtfItemGrid& g, int r, int c, const std::string& text) {
  // The order matters: scratch cell 0 starts out fresh, and the target is emptied before the
  // scratch content moves in, so the cell ends up with just this text.
  g.ResetScratch();
  g.ScratchCell(0).AddNL(text, TXnFieldStyle(), xnipsStart);
  g.EmptyCell(r, c);
  g.TakeScratch(0, r, c);
}

TEST(RtfTableItemGrid, InsertedColumnsGrowTheMergesThatSpanThem) {
  ItemGridDoc d;
  TXnRtfItemGrid g(&d.data);
  g.AddRow();
  g.AddRow();
  g.InsertCols(0, 3);
  ASSERT_EQ(g.ColCount(), 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) Fill(g, r, c, std::string(1, static_cast<char>('a' + 3 * r + c)));
  // The arguments are row, column, row span and column span. The three texts of the top row gather
  // in its first cell as a+b+c.
  g.MergeCells(0, 0, 1, 3);
  // Inside the merge: it grows; the row below gets new cells.
  g.InsertCols(1, 2);
  EXPECT_EQ(g.ColCount(), 5);
  int rs = 0, cs = 0;
  g.GetSpan(0, 0, rs, cs);
  EXPECT_EQ(cs, 5);
  // At the merge's edge nothing grows.
  g.InsertCols(0, 1);
  g.GetSpan(0, 1, rs, cs);
  EXPECT_EQ(cs, 5);
  std::unique_ptr<TXNTableItemInfo> t = g.TakeItem();
  // A dot is an empty cell, a dash a covered one, r1c5 a span, and a slash parts the rows. In the
  // second row, d is followed by the two cells inserted before e.
  EXPECT_EQ(Grid(*t), ". a+b+cr1c5 - - - - / . d . . e f");
  EXPECT_EQ(Violations(*t), "");
}

TEST(RtfTableItemGrid, MergingOverAMergeTakesTheRectangleAsAsked) {
  ItemGridDoc d;
  TXnRtfItemGrid g(&d.data);
  for (int r = 0; r < 3; ++r) g.AddRow();
  g.InsertCols(0, 3);
  Fill(g, 0, 1, "x");
  Fill(g, 1, 1, "y");
  // Covers rows 0 and 1 of columns 1 and 2, and gathers x and y in cell (0, 1).
  g.MergeCells(0, 1, 2, 2);
  // A merge cutting the earlier one: that one comes apart first.
  g.MergeCells(1, 0, 2, 2);
  g.Cell(1, 0).Color = clRed;
  // Removes the last column, which leaves the two columns seen in the picture below.
  g.DeleteCols(2, 1);
  std::unique_ptr<TXNTableItemInfo> t = g.TakeItem();
  EXPECT_EQ(Violations(*t), "");
  // The cut merge keeps what it had gathered in its main cell.
  EXPECT_EQ(Grid(*t), ". x+y / .r2c2 - / - -");
  EXPECT_EQ(t->GetCells(1, 0)->FColor, clRed);
}

TEST(RtfTableItemGrid, LooksLandOnTheTableAndItsCells) {
  ItemGridDoc d;
  TXnRtfItemGrid g(&d.data);
  g.AddRow();
  g.InsertCols(0, 2);
  TXnRtfCellLook& cell = g.Cell(0, 1);
  cell.Color = clYellow;
  // Negative sizes are percentages, so this is 25 percent, while the height of 30 is in pixels.
  cell.BestWidth = -25;
  cell.BestHeight = 30;
  cell.VisibleBorders = {true, false, true, false};
  cell.BorderColor = clRed;
  cell.BorderLightColor = clBlue;
  cell.VAlign = xnrcvMiddle;
  TXnRtfTableLook& look = g.Table();
  look.BorderStyle = xnrtbColor;
  look.CellVSpacing = look.CellHSpacing = -1;
  look.CellPadding = 4;
  look.BestWidth = -50;
  look.HeadingRowCount = 1;
  look.HideGridLines = true;
  // Hands the item over to the caller, so the checks below read the item itself and not the look
  // structures filled in above.
  std::unique_ptr<TXNTableItemInfo> t = g.TakeItem();
  const TXNTableCellData& c = *t->GetCells(0, 1);
  EXPECT_EQ(c.FColor, clYellow);
  EXPECT_EQ(c.FBestWidth, -25);
  EXPECT_EQ(c.FBestHeight, 30);
  EXPECT_TRUE(c.FVisibleBorders.IsEqual2(true, false, true, false));
  EXPECT_EQ(c.FBorderColor, clRed);
  EXPECT_EQ(c.FBorderLightColor, clBlue);
  EXPECT_EQ(c.FVAlign, xncMiddle);
  EXPECT_EQ(t->GetCells(0, 0)->FVAlign, xncTop);
  EXPECT_EQ(t->FBorderStyle, xntbColor);
  // Set nowhere above, like the table colour below: these are the values an untouched look gives
  // the item.
  EXPECT_EQ(t->FCellBorderStyle, xntbLoweredColor);
  EXPECT_EQ(t->FColor, clNone);
  EXPECT_EQ(t->FCellVSpacing, -1);
  EXPECT_EQ(t->FCellHSpacing, -1);
  EXPECT_EQ(t->FCellSpacing, 0) << "what is stored of glued cells";
  EXPECT_EQ(t->FCellPadding, 4);
  EXPECT_EQ(t->FBestWidth, -50);
  EXPECT_EQ(t->FHeadingRowCount, 1);
  EXPECT_TRUE(t->FOptions.Contains(xntoHideGridLines));
}

// The word processors' tables pasted into the editor give the grids the
// table stack draws for them (RtfTableStack.WordProcessorTables).
TEST(RtfTablePaste, WordProcessorTablesBecomeTableItems) {
  const struct {
    const char* file;
    const char* shape;
    std::vector<std::string> grids;  // outer tables, then nested ones
  } kCases[] = {
      {"table_merges.rtf", "\"Above\" | [table] | \"Below\"",
       {"A1-B1r1c2 - C1 / A2-A3r2c1 B2 C2 / - B3 C3"}},
      {"table_boundaries.rtf", "[table] | \"\"", {"wider1c2 - narrow / a b c / left right wider1c2 -"}},
      {"table_nested.rtf", "[table] | \"After\"", {"outer 1+[table]+outer 2 outer 3 .", "in 1 in 2"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    ItemGridDoc d;
    ASSERT_TRUE(d.data.InsertRTFFromStreamEd_(ReadFixture(c.file)));
    std::string shape;
    for (int i = 0; i < d.data.GetItemCount(); ++i) {
      // An item that continues the paragraph of the one before is joined with a plus; one that
      // starts a new paragraph follows a bar.
      if (i > 0) shape += d.data.GetItem(i)->GetSameAsPrev() ? "+" : " | ";
      shape += d.TableAt(i) ? "[table]" : "\"" + d.data.GetItemText(i) + "\"";
    }
    EXPECT_EQ(shape, c.shape);
    std::vector<TXNTableItemInfo*> tables = d.Tables();
    ASSERT_EQ(tables.size(), 1u);
    TXNTableItemInfo* outer = tables[0];
    EXPECT_EQ(Violations(*outer), "");
    std::string grid = Grid(*outer);
    // Grid draws a nested table as its (empty) item text.
    for (size_t p = grid.find("++"); p != std::string::npos; p = grid.find("++", p + 9)) grid.replace(p, 2, "+[table]+");
    EXPECT_EQ(grid, c.grids[0]);
    if (c.grids.size() > 1) {
      // Takes the first nested table in reading order; once it is found, the inner loop's
      // condition stops the search in later cells.
      TXNTableItemInfo* inner = nullptr;
      for (TXNTableCellData* cell : outer->Rows().ReadingOrder())
        for (int i = 0; i < cell->GetItemCount() && !inner; ++i)
          inner = dynamic_cast<TXNTableItemInfo*>(cell->GetItem(i));
      ASSERT_NE(inner, nullptr);
      EXPECT_EQ(Grid(*inner), c.grids[1]);
      EXPECT_EQ(Violations(*inner), "");
      EXPECT_EQ(inner->GetDocument(), outer->GetCells(0, 0)) << "the nested table lies in its cell";
    }
    d.Check();
  }
}

TEST(RtfTablePaste, OneUndoGivesBackTheDocumentBeforeThePaste) {
  ScriptDoc d;
  AddRtfStyleSet(d.sheet);
  d.P("ab");
  d.P("cd");
  d.Ready(0, 1);
  const std::string before = edit_testing::Xnf(d.data);
  // Text stands before and after a table whose first row has a nested table in its second cell, so
  // the paste mixes plain items with tables on two levels.
  ASSERT_TRUE(d.data.InsertRTFFromStreamEd_(
      "{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl one\\cell\\trowd\\cellx500\\cellx1000"
      "\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl two\\cell three\\cell\\row\\pard y}"));
  const std::string after = edit_testing::Xnf(d.data);
  EXPECT_NE(after.find("<tr"), std::string::npos) << after;
  // The whole paste, nested table included, must be one undo entry, or the single Undo below would
  // leave part of it behind.
  ASSERT_EQ(d.data.UndoList.Count(), 1);
  d.data.UndoList.Undo(d.data);
  EXPECT_EQ(edit_testing::Xnf(d.data), before);
  d.data.RedoList.Redo(d.data);
  EXPECT_EQ(edit_testing::Xnf(d.data), after);
}

TEST(RtfTablePaste, AnUnfinishedRowKeepsItsTextAfterTheTable) {
  ItemGridDoc d;
  // The second row gets neither \cell nor \row, so its text has no cell to go to and is placed
  // after the table.
  ASSERT_TRUE(d.data.InsertRTFFromStreamEd_(
      "{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard\\intbl left\\par over {\\b bold}}"));
  ASSERT_EQ(d.Tables().size(), 1u);
  EXPECT_EQ(Grid(*d.Tables()[0]), "a");
  // In order, in their own paragraphs, the runs of one paragraph joined.
  std::string texts;
  // Starts at 1 because the table is item 0. The bold run is an item of its own but stays in the
  // paragraph of "over ", hence the plus.
  for (int i = 1; i < d.data.GetItemCount(); ++i)
    texts += (d.data.GetItem(i)->GetSameAsPrev() ? "+" : " | ") + d.data.GetItemText(i);
  EXPECT_EQ(texts, " | left | over +bold") << texts;
  d.Check();
}

// A read that stops with tables still open leaves them out; the inner
// ones were made for cells of the outer ones and go first.
TEST(RtfTablePaste, AReadThatStopsInsideNestedTablesLeavesThemOut) {
  ItemGridDoc d;
  const std::string before = edit_testing::Xnf(d.data);
  // \'zz has no hex digits and ends the read while \itap3 has three table levels open and braces
  // are unclosed.
  EXPECT_FALSE(d.data.InsertRTFFromStreamEd_("{\\rtf1\\itap3 {{\\cellx1\\cellx2 x\\'zz"));
  EXPECT_TRUE(d.Tables().empty());
  EXPECT_EQ(edit_testing::Xnf(d.data), before);
  d.Check();
}

}  // namespace
}  // namespace lumen
