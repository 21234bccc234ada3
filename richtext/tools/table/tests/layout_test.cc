// Table layout through the document's own line layout on the fixed surface
// (6-pixel characters, 15-pixel lines): column widths and starts, row
// heights under spans, printer scaling, page-break bands, hit tests, the
// one-cell re-layout and painting only what the clip shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/tools/testing/table_fixture.h"

namespace lumen {
namespace {

using table_testing::SetCellText;
using table_testing::TableDoc;

constexpr int kLine = 15;  // one line of the fixture's text style

// A window whose text lines are Width pixels wide.
void SetLineWidth(TableDoc& d, int Width) {
  d.doc.data.Window().width = Width + d.data().GetLeftMargin() + d.data().GetRightMargin();
}

// A text line is never narrower than this on its own.
constexpr int kTextMin = 20;

// A table nested in Cell with a pixel best width: content that cannot be
// narrower than Width.
void AddNested(TXNTableCellData& Cell, int Width) {
  auto inner = TXNTableItemInfo::CreateEx(1, 1, &Cell);
  inner->SetBestWidth(Width);
  Cell.AddItem("", std::move(inner));
}

struct WidthCase {
  const char* name;
  int rows, cols;
  int doc_width;
  std::function<void(TXNTableItemInfo&)> prepare;
  std::vector<int> widths;
  int table_width;
};

// Defaults: no borders, padding 1, spacings 2, so a table of n columns
// spends 2 (n - 1) + 4 on spacing and 2n on padding.
TEST(TableLayoutTest, ColumnWidthsFromBestWidthsAndMinimums) {
  const WidthCase cases[] = {
      {"the extra goes evenly to columns without a width, the rest to the last", 1, 3, 600, nullptr,
       {195, 195, 196}, 600},
      {"a percentage column gets its share first, the others the rest evenly", 1, 3, 601,
       [](TXNTableItemInfo& t) { t.GetCells(0, 0)->SetBestWidth(-50); }, {294, 146, 147}, 601},
      {"all columns in pixels: fixed width whatever the room", 1, 3, 600,
       [](TXNTableItemInfo& t) {
         t.GetCells(0, 0)->SetBestWidth(100), t.GetCells(0, 1)->SetBestWidth(50), t.GetCells(0, 2)->SetBestWidth(80);
       },
       {100, 50, 80}, 244},
      {"the same fixed table in a narrow line", 1, 3, 200,
       [](TXNTableItemInfo& t) {
         t.GetCells(0, 0)->SetBestWidth(100), t.GetCells(0, 1)->SetBestWidth(50), t.GetCells(0, 2)->SetBestWidth(80);
       },
       {100, 50, 80}, 244},
      {"a table of 50 percent aims at half the line", 1, 3, 800,
       [](TXNTableItemInfo& t) { t.SetBestWidth(-50); }, {128, 129, 129}, 400},
      {"a pixel span spreads over its columns, then the extra by pixel weight", 2, 2, 600,
       [](TXNTableItemInfo& t) {
         t.MergeCells(0, 0, 2, 1, true);
         t.GetCells(0, 0)->SetBestWidth(300);
       },
       {295, 295}, 600},
      {"content wider than the line makes the table wider", 1, 1, 300,
       [](TXNTableItemInfo& t) { AddNested(*t.GetCells(0, 0), 360); }, {360}, 366},
      {"border technique: zero borders count one pixel", 1, 1, 300,
       [](TXNTableItemInfo& t) {
         t.FBorderTech = true;
       },
       {290}, 300},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    TableDoc d;
    SetLineWidth(d, c.doc_width);
    TXNTableItemInfo* t = d.Add(c.rows, c.cols);
    if (c.prepare) c.prepare(*t);
    t->Changed();
    d.doc.Format();
    EXPECT_EQ(t->Fmt.ColWidths, c.widths);
    EXPECT_EQ(t->GetWidth(), c.table_width);
    // Every cell box is its columns, their padding and the spacing between.
    for (TXNTableCellData* cell : t->Rows().ReadingOrder()) {
      int r, col;
      t->GetCellPosition(cell, r, col);
      EXPECT_EQ(cell->FLeft, t->Fmt.ColStarts[col]);
      const int lastCol = col + cell->FColSpan - 1;
      EXPECT_GE(cell->FLeft + cell->FWidth, t->Fmt.ColStarts[lastCol] + t->Fmt.ColWidths[lastCol] + 2);
    }
  }
}

// Formatting the document again lays out no cell of a table that did not
// change, whether it fits its line, is wider than it or has a fixed width.
// A percentage is of the line's room, margins and indents out: a full table
// ends exactly at the right margin, wherever the margins are.
TEST(TableLayoutTest, PercentTablesTakeTheirShareOfTheLineInsideTheMargins) {
  struct Case {
    int left, right, indent, percent;
  } cases[] = {{7, 11, 0, 100}, {7, 11, 0, 50}, {0, 0, 0, 100}, {20, 5, 30, 100}, {20, 5, 30, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "/" << c.right << " indent " << c.indent << " " << c.percent << "%");
    TableDoc d;
    d.data().LeftMargin = c.left;
    d.data().RightMargin = c.right;
    SetLineWidth(d, 600);
    TXNTableItemInfo* t = d.Add(2, 3);
    t->SetBestWidth(-c.percent);
    const int item = d.data().GetItemCount() - 1;
    if (c.indent > 0) {
      const int para = d.data().GetXNStyle()->ParaStyles.Count();
      TXnParaInfo& indented = d.data().GetXNStyle()->ParaStyles.Add();
      indented.LeftIndent = c.indent;
      d.data().GetItem(item)->FParaNo = para;
    }
    t->Changed();
    d.doc.Format();
    const int room = 600 - c.indent;
    ASSERT_EQ(d.data().TextWidth, 600);
    const TXNDrawLineInfo& line = d.data().DrawItems[d.data().FindDrawItemByItem(item)];
    EXPECT_EQ(line.Left, c.left + c.indent);
    EXPECT_EQ(line.Width, room * c.percent / 100);
    EXPECT_EQ(t->GetWidth(), room * c.percent / 100);
    if (c.percent == 100) {
      EXPECT_EQ(line.Left + line.Width, d.data().GetWidth() - c.right);
    }
  }
}

TEST(TableLayoutTest, AnUnchangedTableIsNotLaidOutAgain) {
  const std::function<void(TXNTableItemInfo&)> kinds[] = {
      [](TXNTableItemInfo&) {},
      [](TXNTableItemInfo& t) { AddNested(*t.GetCells(0, 0), 400); },
      [](TXNTableItemInfo& t) {
        for (int c = 0; c < 3; ++c) t.GetCells(0, c)->SetBestWidth(50);
      },
  };
  for (const auto& kind : kinds) {
    TableDoc d;
    SetLineWidth(d, 300);
    TXNTableItemInfo* t = d.Add(4, 3);
    kind(*t);
    t->Changed();
    d.doc.Format();
    const TXNTableItemFormattingInfo before = t->Fmt;
    t->CellLayouts = 0;
    d.doc.Format();
    EXPECT_EQ(t->CellLayouts, 0);
    EXPECT_EQ(t->Fmt.ColWidths, before.ColWidths);
    // A narrower line: the table that fits it gets narrower columns, whose
    // cells are laid out again; the others keep theirs and lay out nothing.
    SetLineWidth(d, 280);
    d.doc.Format();
    if (&kind == &kinds[0]) {
      EXPECT_LT(t->Fmt.ColWidths[0], before.ColWidths[0]);
      EXPECT_EQ(t->CellLayouts, 12);
    } else {
      EXPECT_EQ(t->Fmt.ColWidths, before.ColWidths);
      EXPECT_EQ(t->CellLayouts, 0);
    }
  }
}

TEST(TableLayoutTest, ColumnAndRowStartsSpreadTheSpacing) {
  TableDoc d;
  SetLineWidth(d, 600);
  TXNTableItemInfo* t = d.Add(2, 3);
  EXPECT_EQ(t->Fmt.ColStarts, (std::vector<int>{2, 201, 400}));
  // Empty cells hold one line each.
  EXPECT_EQ(t->Fmt.RowHeights, (std::vector<int>{kLine, kLine}));
  EXPECT_EQ(t->Fmt.RowStarts, (std::vector<int>{2, 2 + kLine + 4}));
  EXPECT_EQ(t->GetHeight(), 2 + 2 * (kLine + 2) + 2 + 2);
  EXPECT_EQ(t->GetCells(1, 2)->FTop, t->Fmt.RowStarts[1]);
  EXPECT_EQ(t->GetCells(1, 2)->FHeight, kLine + 2);
  // The cell's text wraps at its content width, the box less the padding.
  EXPECT_EQ(t->GetCells(0, 0)->GetWidth(), 195);
}

TEST(TableLayoutTest, MinimumWidthOfTables) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(1, 1);
  EXPECT_EQ(t->GetMinWidth(nullptr, &d.doc.canvas, &d.data()), 6 + kTextMin);
  AddNested(*t->GetCells(0, 0), 100);
  t->Changed();
  d.doc.Format();
  EXPECT_EQ(t->GetMinWidth(nullptr, &d.doc.canvas, &d.data()), 6 + 100);
  t->SetBestWidth(300);
  EXPECT_EQ(t->GetMinWidth(nullptr, &d.doc.canvas, &d.data()), 300);
  t->SetBestWidth(-50);  // a percentage has no effect on the minimum
  EXPECT_EQ(t->GetMinWidth(nullptr, &d.doc.canvas, &d.data()), 106);
}

TEST(TableLayoutTest, PrinterScaleMultipliesModelLengths) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(1, 2);
  t->SetBestWidth(300);
  TXNScreenAndDevice sad;
  sad.ppixDevice = sad.ppiyDevice = 600;
  TXNDrawLineInfo line;
  int hshift = -1;
  t->OnDocWidthChange(5000, line, true, d.doc.canvas, &d.data(), &sad, hshift, false);
  EXPECT_EQ(hshift, 0);
  EXPECT_EQ(line.Width, 1875);
  EXPECT_EQ(t->GetDevX(300), 300);  // on screen again afterwards
  // The screen layout was left alone.
  EXPECT_EQ(t->Fmt.FWidth, t->LastDocWidth);
}

TEST(TableLayoutTest, RowSpanTallerThanItsRowsStretchesThem) {
  TableDoc d;
  SetLineWidth(d, 400);
  TXNTableItemInfo* t = d.Add(2, 2);
  t->MergeCells(0, 0, 1, 2, true);
  TXNTableCellData* tall = t->GetCells(0, 0);
  SetCellText(*tall, {"a", "b", "c", "d"});
  t->Changed();
  d.doc.Format();
  ASSERT_EQ(tall->GetCellHeight(), 4 * kLine);
  // Both rows hold cells ending inside the span, so both grow in
  // proportion: 2 L - 4 shared between two rows of L.
  EXPECT_EQ(t->Fmt.RowHeights, (std::vector<int>{2 * kLine - 2, 2 * kLine - 2}));
  EXPECT_EQ(tall->FHeight, 4 * kLine + 2);
  EXPECT_EQ(t->GetCells(1, 1)->FTop + t->GetCells(1, 1)->FHeight, tall->FTop + tall->FHeight);
}

TEST(TableLayoutTest, PageBreakBandsNeverCutARowSpan) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(5, 2);
  t->MergeCells(1, 0, 1, 2, true);  // rows 1-2
  t->MergeCells(2, 1, 1, 2, true);  // rows 2-3, overlapping the band
  struct Case {
    int row, below, above;
  } cases[] = {{0, 0, 0}, {1, 3, 1}, {2, 3, 1}, {3, 3, 1}, {4, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(t->GetSplitRowBelow(c.row), c.below);
    EXPECT_EQ(t->GetSplitRowAbove(c.row), c.above);
  }
  const std::pair<int, bool> headings[] = {{0, false}, {1, true}, {2, false}, {4, true}, {9, true}};
  for (auto [count, usable] : headings) {
    t->FHeadingRowCount = count;
    EXPECT_EQ(t->CanUseHeadingRowCount(), usable) << count;
  }
}

TEST(TableLayoutTest, HitTestsFindMainCellsAndMissTheGaps) {
  EXPECT_EQ(TXNTableItemInfo::GetCrossed(5, {}), 0);
  EXPECT_EQ(TXNTableItemInfo::GetCrossed(5, {2}), 0);
  const std::vector<int> starts{2, 20, 40, 60};
  const std::pair<int, int> crossed[] = {{0, 0}, {2, 0}, {20, 0}, {21, 1}, {41, 2}, {60, 3}, {999, 3}};
  for (auto [coord, index] : crossed) EXPECT_EQ(TXNTableItemInfo::GetCrossed(coord, starts), index) << coord;

  TableDoc d;
  SetLineWidth(d, 600);
  TXNTableItemInfo* t = d.Add(2, 3);
  t->MergeCells(0, 1, 2, 2, true);
  d.doc.Format();
  int r = -1, c = -1;
  const int y1 = t->Fmt.RowStarts[1] + 3;
  EXPECT_TRUE(t->GetCellAt(t->Fmt.ColStarts[2] + 5, y1, r, c));
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(0, 1));  // the merged cell covers the slot
  EXPECT_TRUE(t->GetCellAt(t->Fmt.ColStarts[0] + 1, y1, r, c));
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(1, 0));
  EXPECT_FALSE(t->GetCellAt(t->Fmt.ColStarts[1] - 1, y1, r, c));  // the spacing between columns
  EXPECT_FALSE(t->GetCellAt(0, 0, r, c));                          // the border area
  // Content spans: the right padding belongs to no column.
  EXPECT_EQ(t->GetColNo(t->Fmt.ColStarts[1]), 1);
  EXPECT_EQ(t->GetColNo(t->Fmt.ColStarts[1] + t->Fmt.ColWidths[1] + 1), -1);
  EXPECT_EQ(t->GetRowNo(t->Fmt.RowStarts[1] + kLine), 1);
  EXPECT_EQ(t->GetRowNo(t->GetHeight() + 10), -1);
  // On a cell's one-pixel edge the slot is named but not hit.
  EXPECT_FALSE(t->GetCellAt_(t->Fmt.ColStarts[1], y1, r, c));
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(0, 1));
  EXPECT_EQ(t->GetSubXNDataAt(t->Fmt.ColStarts[2] + 5, y1), t->GetCells(0, 1));
  EXPECT_EQ(t->GetSubXNDataAt(0, 0), nullptr);
}

// Rules between columns lie in the spacing before each column start (2
// pixels here); the outer edges at half the border band.
TEST(TableLayoutTest, RuleHitsNameTheRuleAndItsLimits) {
  TableDoc d;
  SetLineWidth(d, 600);
  TXNTableItemInfo* t = d.Add(2, 3);  // columns at 2, 201, 400; rows at 2, 21
  struct Case {
    int at;
    bool vertical;
    int rule, min, zero;
  } cases[] = {
      {1, true, 0, -1, 1},     {3, true, 0, -1, 1},      {199, true, 1, 2, 200},   {201, true, 1, 2, 200},
      {398, true, 2, 201, 399}, {599, true, 3, 400, 599}, {100, true, -1, 0, 0},    {-1, true, -1, 0, 0},
      {19, false, 1, 2, 20},    {39, false, 2, 21, 39},   {10, false, -1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.at);
    int min = 0, zero = 0;
    const int rule = k.vertical ? t->GetVerticalRuleNo(k.at, min, zero) : t->GetHorizontalRuleNo(k.at, min, zero);
    EXPECT_EQ(rule, k.rule);
    if (rule >= 0) {
      EXPECT_EQ(min, k.min);
      EXPECT_EQ(zero, k.zero);
    }
  }
}

// Typing in a cell of a tall table: the cell is measured and laid out, its
// row gets its height, the rows below move; nothing else is laid out, and
// the result equals a full layout.
TEST(TableLayoutTest, TypingInACellReLaysThatCellOnly) {
  TableDoc d;
  SetLineWidth(d, 600);
  TXNTableItemInfo* t = d.Add(200, 3);
  TXNTableCellData* cell = t->GetCells(100, 1);
  const int below = t->Fmt.RowStarts[150];

  t->CellLayouts = 0;
  SetCellText(*cell, {"typed"});
  ASSERT_TRUE(t->CellChanged(100, 1, d.doc.canvas));
  EXPECT_EQ(t->CellLayouts, 2);  // measured once, laid out once
  EXPECT_EQ(t->Fmt.RowStarts[150], below);

  // Enough words to wrap onto a second line: the row grows, rows below move.
  t->CellLayouts = 0;
  SetCellText(*cell, {"typed words that wrap onto a second line in this cell for sure"});
  ASSERT_TRUE(t->CellChanged(100, 1, d.doc.canvas));
  EXPECT_EQ(t->CellLayouts, 2);
  const int grown = t->Fmt.RowHeights[100] - kLine;
  EXPECT_GT(grown, 0);
  EXPECT_EQ(t->Fmt.RowStarts[150], below + grown);
  EXPECT_EQ(t->GetCells(150, 2)->FTop, below + grown);

  const TXNTableItemFormattingInfo incremental = t->Fmt;
  t->Changed();
  d.doc.Format();
  EXPECT_EQ(t->Fmt.ColWidths, incremental.ColWidths);
  EXPECT_EQ(t->Fmt.RowHeights, incremental.RowHeights);
  EXPECT_EQ(t->Fmt.RowStarts, incremental.RowStarts);
  EXPECT_EQ(t->Fmt.FHeight, incremental.FHeight);

  // Content wider than the column's widest changes the columns.
  t->CellLayouts = 0;
  AddNested(*cell, 300);
  ASSERT_TRUE(t->CellChanged(100, 1, d.doc.canvas));
  EXPECT_GT(t->CellLayouts, 200);
  EXPECT_GE(t->Fmt.ColWidths[1], 300);
}

// Painting the middle of a long table draws only the rows the clip shows,
// and an unchanged repaint measures nothing.
TEST(TableLayoutTest, PaintingVisitsOnlyRowsInsideTheClip) {
  TableDoc d;
  SetLineWidth(d, 600);
  TXNTableItemInfo* t = d.Add(2000, 3);
  TXNRStyle& sheet = d.doc.sheet;
  const int top = t->Fmt.RowStarts[1000];
  const Rect clip{0, top, 600, top + 10 * (kLine + 4)};
  d.doc.canvas.ClearCalls();
  const int measured = d.doc.canvas.MeasureCount();
  t->CellsPainted = 0;
  t->PaintTo(0, 600, 0, 0, 2000, d.doc.canvas, {}, sheet, t->Fmt, false, clip);
  EXPECT_GE(t->CellsPainted, 10 * 3);
  EXPECT_LE(t->CellsPainted, 12 * 3);
  EXPECT_EQ(d.doc.canvas.MeasureCount(), measured);
}

TEST(TableLayoutTest, PaintedPixelsShowBordersColoursAndTheEditorGrid) {
  // A table with 2-pixel colour borders, one coloured cell, in a document
  // that is not an editor and in one that is.
  auto paint = [](bool editor, CanvasImage& image, TXNTableItemInfo*& out) {
    RegisterXNTableItem();
    FixedMetricsCanvas canvas(220, 120);
    auto run = [&](TCustomXNFormattedData& data) {
      data.SetCanvas(&canvas);
      auto made = TXNTableItemInfo::CreateEx(2, 2, &data);
      TXNTableItemInfo* t = made.get();
      data.AddItem("", std::move(made));
      t->SetBestWidth(200);
      t->FBorderWidth = 2;
      t->FBorderStyle = xntbColor;
      t->FBorderColor = clRed;
      t->FColor = clWhite;
      t->GetCells(0, 1)->SetColor(clBlue);
      data.Format(false);
      canvas.SetBrush(Brush{clWhite, BrushStyle::kSolid});
      canvas.FillRect(Rect{0, 0, 220, 120});
      t->PaintTo(5, 205, 5, 0, 2, canvas, {}, *data.GetXNStyle(), t->Fmt, false, Rect{0, 0, 220, 120});
      image = canvas.Image();
      out = t;
    };
    if (editor) {
      TableDoc d;
      d.doc.data.Clear();
      run(d.data());
    } else {
      layout_testing::Doc d;
      run(d.data);
    }
  };
  CanvasImage plain, edited;
  TXNTableItemInfo* t = nullptr;
  paint(false, plain, t);
  paint(true, edited, t);
  ASSERT_FALSE(plain.IsNull());
  auto at = [](const CanvasImage& img, int x, int y) { return img.PixelColor(x, y); };
  // The table's red frame, 2 pixels inside its box.
  EXPECT_EQ(at(plain, 5, 20), ColorToRgb(clRed));
  EXPECT_EQ(at(plain, 6, 20), ColorToRgb(clRed));
  EXPECT_EQ(at(plain, 7, 20), ColorToRgb(clWhite));
  // The blue cell, inside its box.
  EXPECT_EQ(at(plain, 5 + 150, 5 + 8), ColorToRgb(clBlue));
  // Borderless cells: no grid on paper, a dotted one in the editor at the
  // left edge of cell (1, 0).
  int greyDots = 0;
  for (int y = 30; y < 42; ++y) greyDots += at(edited, 5 + 4, y) != ColorToRgb(clWhite) ? 1 : 0;
  EXPECT_GT(greyDots, 0);
  for (int y = 30; y < 42; ++y) EXPECT_EQ(at(plain, 5 + 4, y), ColorToRgb(clWhite)) << y;
}


// Stored geometry can be any int a file, a paste or a dialog carried: the
// layout takes such a table without overflowing and its sizes stay sane, on
// screen, for the minimum width and for the printer.
TEST(TableLayoutTest, AbsurdStoredGeometryGivesSaneSizes) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    int rows, cols;
    std::function<void(TXNTableItemInfo&)> prepare;
  };
  auto everyCell = [](TXNTableItemInfo& t, const std::function<void(TXNTableCellData&)>& f) {
    for (TXNTableCellData* cell : t.Rows().ReadingOrder()) f(*cell);
  };
  const Case cases[] = {
      {"padding times three columns", 2, 3, [](TXNTableItemInfo& t) { t.FCellPadding = 820000000; }},
      {"largest padding", 3, 2, [](TXNTableItemInfo& t) { t.FCellPadding = kMax; }},
      {"most negative padding", 2, 2, [](TXNTableItemInfo& t) { t.FCellPadding = kMin; }},
      {"cell spacings", 4, 4,
       [](TXNTableItemInfo& t) { t.FCellHSpacing = kMax, t.FCellVSpacing = kMax, t.FCellSpacing = kMax; }},
      {"border spacings", 2, 2, [](TXNTableItemInfo& t) { t.FBorderHSpacing = kMax, t.FBorderVSpacing = kMax; }},
      {"border widths", 3, 3, [](TXNTableItemInfo& t) { t.FBorderWidth = kMax, t.FCellBorderWidth = kMax; }},
      {"table best width in pixels", 1, 3, [](TXNTableItemInfo& t) { t.SetBestWidth(kMax); }},
      {"table best width in percent", 1, 3, [](TXNTableItemInfo& t) { t.SetBestWidth(kMin); }},
      {"cell best widths in pixels", 2, 3,
       [&](TXNTableItemInfo& t) { everyCell(t, [](TXNTableCellData& c) { c.SetBestWidth(kMax); }); }},
      {"cell best widths in percent", 2, 3,
       [&](TXNTableItemInfo& t) { everyCell(t, [](TXNTableCellData& c) { c.SetBestWidth(kMin); }); }},
      {"a span with the largest best width", 2, 3,
       [](TXNTableItemInfo& t) {
         t.MergeCells(0, 0, 2, 1, true);
         t.GetCells(0, 0)->SetBestWidth(kMax);
         t.FCellPadding = 1 << 29;
       }},
      {"a row span under the largest best height", 3, 2,
       [&](TXNTableItemInfo& t) {
         t.MergeCells(0, 0, 1, 3, true);
         everyCell(t, [](TXNTableCellData& c) { c.SetBestHeight(kMax); });
         t.FCellVSpacing = kMax;
       }},
      {"many columns of large padding and pixel widths", 1, 4096,
       [&](TXNTableItemInfo& t) {
         t.FCellPadding = 300000;
         everyCell(t, [](TXNTableCellData& c) { c.SetBestWidth(1000000); });
       }},
      {"many rows of large padding", 4096, 1, [](TXNTableItemInfo& t) { t.FCellPadding = 300000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableDoc d;
    SetLineWidth(d, 600);
    TXNTableItemInfo* t = d.Add(c.rows, c.cols);
    c.prepare(*t);
    t->Changed();
    d.doc.Format();
    EXPECT_GE(t->Fmt.FWidth, 0);
    EXPECT_GE(t->Fmt.FHeight, 0);
    ASSERT_EQ(static_cast<int>(t->Fmt.ColWidths.size()), c.cols);
    ASSERT_EQ(static_cast<int>(t->Fmt.RowHeights.size()), c.rows);
    EXPECT_TRUE(std::all_of(t->Fmt.ColWidths.begin(), t->Fmt.ColWidths.end(), [](int w) { return w >= 0; }));
    EXPECT_TRUE(std::all_of(t->Fmt.RowHeights.begin(), t->Fmt.RowHeights.end(), [](int h) { return h > 0; }));
    EXPECT_TRUE(std::is_sorted(t->Fmt.ColStarts.begin(), t->Fmt.ColStarts.end()));
    EXPECT_TRUE(std::is_sorted(t->Fmt.RowStarts.begin(), t->Fmt.RowStarts.end()));
    for (TXNTableCellData* cell : t->Rows().ReadingOrder()) {
      EXPECT_GE(cell->FWidth, 0);
      EXPECT_GE(cell->FHeight, 0);
      EXPECT_GE(cell->GetWidth(), 0);
    }
    EXPECT_GE(t->GetMinWidth(nullptr, &d.doc.canvas, &d.data()), 0);
    TXNScreenAndDevice sad;
    sad.ppixDevice = sad.ppiyDevice = 600;
    EXPECT_GE(t->GetMinWidth(&sad, &d.doc.canvas, &d.data()), 0);
    TXNDrawLineInfo line;
    int hshift = -1;
    t->OnDocWidthChange(5000, line, true, d.doc.canvas, &d.data(), &sad, hshift, false);
    EXPECT_GE(line.Width, 0);
    EXPECT_GE(line.Height, 0);
  }
}

}  // namespace
}  // namespace lumen
