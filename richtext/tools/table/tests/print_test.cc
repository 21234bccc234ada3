// Tables printed across pages on the fixed surface as a 600-dpi printer:
// where pages start, the rows each page shows, heading rows repeated on
// every page, rows never cut nor lost, row spans kept whole, and a row
// taller than a page carried over the next pages.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "richtext/layout/printable_data.h"
#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/tools/testing/table_fixture.h"

namespace lumen {
namespace {

using table_testing::SetCellText;
using table_testing::TableDoc;

constexpr int kPageWidth = 4000;
// A line of the fixture's text at 600 dpi.
constexpr int kTextHeight = 93;

// Where a text was drawn: the page, the y of its top on the page.
struct Drawn {
  int page;
  int y;
};

// The document printed on pages of PageHeight device pixels at 600 dpi
// (the screen at 96), every text drawn recorded per page.
struct PrintRun {
  PrintRun(TableDoc& d, int PageHeight) : printed(&d.doc.sheet), room(PageHeight) {
    printer.SetResolutions(Resolution{600, 600}, Resolution{96, 96});
    printed.AssignSource(d.data());
    printed.Prepare(printer, kPageWidth, PageHeight);
    printed.FormatPages();
    for (int page = 1; page <= printed.PageCount(); ++page) {
      printer.ClearCalls();
      printed.DrawPage(page, printer, false, false);
      // What lies wholly outside the page's clip is not shown.
      for (const CanvasCall& call : printer.Calls())
        if (!call.text.empty() && call.at.y < ClipBottom(page) && call.at.y + kTextHeight > 0)
          texts[std::string(call.text.begin(), call.text.end())].push_back({page, call.at.y});
    }
  }
  // The bottom of what page Page shows: the room, or where the next page
  // goes on with the line this one ends with.
  int ClipBottom(int Page) const {
    if (Page < printed.PageCount() && printed.Pages[static_cast<size_t>(Page)].Continues)
      return printed.Pages[static_cast<size_t>(Page)].StartY - printed.Pages[static_cast<size_t>(Page) - 1].StartY;
    return room;
  }
  // The table's print draw line in the printed document.
  TXNTablePrintInfo& Table() {
    for (int i = 0; i < printed.DrawItems.Count(); ++i)
      if (auto* info = dynamic_cast<TXNTablePrintInfo*>(printed.DrawItems.Get(i))) return *info;
    throw std::logic_error("no table printed");
  }
  // The only place Text was drawn (page 0 when not once).
  Drawn Once(const std::string& Text) {
    const std::vector<Drawn>& at = texts[Text];
    return at.size() == 1 ? at[0] : Drawn{0, 0};
  }
  // The texts of page Page from the top.
  std::vector<std::string> PageTexts(int Page) {
    std::multimap<int, std::string> byY;
    for (auto& [text, at] : texts)
      for (const Drawn& d : at)
        if (d.page == Page) byY.emplace(d.y, text);
    std::vector<std::string> out;
    for (auto& [y, text] : byY) out.push_back(text);
    return out;
  }

  FixedMetricsCanvas printer;
  TCustomMainPtblXNData printed;
  int room;
  std::map<std::string, std::vector<Drawn>> texts;
};

std::string Row(int r) { return "row" + std::to_string(r); }

// A table of Rows rows: "rowN" in the first column, one letter in the
// second; text before and after it.
TXNTableItemInfo* LongTable(TableDoc& d, int Rows) {
  TXNTableItemInfo* t = d.Add(Rows, 2);
  for (int r = 0; r < Rows; ++r) {
    SetCellText(*t->GetCells(r, 0), {Row(r)});
    SetCellText(*t->GetCells(r, 1), {"x"});
  }
  d.doc.Text("after");
  t->Changed();
  d.doc.Format();
  return t;
}

// Every row printed once, whole inside its page, in order down the
// pages; answers the first row of each page.
std::vector<int> CheckRows(PrintRun& run, int Rows, int FirstRow = 0) {
  const TXNTablePrintInfo& info = run.Table();
  std::vector<int> starts;
  Drawn prev{0, 0};
  for (int r = FirstRow; r < Rows; ++r) {
    SCOPED_TRACE(Row(r));
    const Drawn at = run.Once(Row(r));
    EXPECT_NE(at.page, 0) << "printed " << run.texts[Row(r)].size() << " times";
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.y + info.Fmt.RowHeights[r], run.room) << "cut by the page's end";
    if (r == FirstRow || at.page != prev.page) {
      if (r != FirstRow) {
        EXPECT_EQ(at.page, prev.page + 1);
      }
      starts.push_back(r);
    } else {
      EXPECT_GT(at.y, prev.y);
    }
    prev = at;
  }
  return starts;
}

TEST(TablePrintTest, LongTableBreaksBetweenRowsAndTheTextFollowsItsLastPart) {
  TableDoc d;
  LongTable(d, 60);
  PrintRun run(d, 3000);
  ASSERT_EQ(run.printed.PageCount(), 3);
  EXPECT_EQ(run.Once("before").page, 1);
  const std::vector<int> starts = CheckRows(run, 60);
  ASSERT_EQ(starts.size(), 3u);

  // One part per page; each later part starts at its page's top with its
  // first row where row 0 stands below the table's top edge.
  TXNTablePrintInfo& info = run.Table();
  ASSERT_EQ(info.PartsList.size(), 3u);
  const int tableTop = info.Top;
  for (size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const auto& part = static_cast<const TXNTablePrintPart&>(*info.PartsList[p]);
    EXPECT_EQ(part.StartRow, starts[p]);
    EXPECT_LE(part.Height, run.room);
    if (p > 0) {
      EXPECT_EQ(run.Once(Row(starts[p])).y, run.Once(Row(0)).y - tableTop);
    }
  }
  EXPECT_EQ(run.printed.Pages[1].StartPart, 2);
  EXPECT_EQ(run.printed.Pages[2].StartPart, 3);
  // A page is filled: the next row would not have fitted.
  const Drawn last1 = run.Once(Row(starts[1] - 1));
  EXPECT_GT(last1.y + 2 * (info.Fmt.RowStarts[1] - info.Fmt.RowStarts[0]), run.room);

  // The text after the table stands below the last part on the last page.
  const Drawn after = run.Once("after");
  EXPECT_EQ(after.page, 3);
  const auto& lastPart = static_cast<const TXNTablePrintPart&>(*info.PartsList[2]);
  EXPECT_GE(after.y, lastPart.Height);
  EXPECT_LT(after.y, lastPart.Height + 200);
}

TEST(TablePrintTest, ATableWhoseFirstRowDoesNotFitStartsOnTheNextPage) {
  TableDoc d;
  // Text down to a little above the page's end.
  for (int i = 0; i < 30; ++i) d.doc.Text("filler" + std::to_string(i));
  LongTable(d, 40);
  PrintRun run(d, 3000);
  ASSERT_EQ(run.Once("filler29").page, 1);
  const TXNTablePrintInfo& info = run.Table();
  ASSERT_LT(run.room - info.Top, info.Fmt.RowStarts[1]) << "the first row must not fit";
  const std::vector<int> starts = CheckRows(run, 40);
  ASSERT_GE(starts.size(), 2u);
  // Nothing of the table on page 1; row 0 opens page 2 where it stands
  // below the table's top edge.
  EXPECT_EQ(run.Once(Row(0)).page, 2);
  EXPECT_EQ(run.Once(Row(0)).y, info.Fmt.RowStarts[0] + run.Once(Row(1)).y - info.Fmt.RowStarts[1]);
  EXPECT_EQ(run.printed.Pages[1].StartPart, 1);
}

TEST(TablePrintTest, HeadingRowsRepeatAtTheTopOfEveryPart) {
  TableDoc d;
  TXNTableItemInfo* t = LongTable(d, 50);
  SetCellText(*t->GetCells(0, 0), {"headA"});
  SetCellText(*t->GetCells(1, 0), {"headB"});
  t->FHeadingRowCount = 2;
  t->Changed();
  d.doc.Format();
  PrintRun run(d, 2400);
  ASSERT_GE(run.printed.PageCount(), 3);
  const std::vector<int> starts = CheckRows(run, 50, 2);
  ASSERT_EQ(static_cast<int>(starts.size()), run.printed.PageCount());
  EXPECT_EQ(starts[0], 2);

  const int tableTop = run.Table().Top;
  const Drawn headA = run.texts["headA"][0], headB = run.texts["headB"][0], body = run.Once(Row(2));
  ASSERT_EQ(run.texts["headA"].size(), starts.size());
  ASSERT_EQ(run.texts["headB"].size(), starts.size());
  for (size_t p = 1; p < starts.size(); ++p) {
    SCOPED_TRACE(p);
    const int page = static_cast<int>(p) + 1;
    // The heading rows on top, then the part's first row where the first
    // body row stands on page 1.
    EXPECT_EQ(run.texts["headA"][p].page, page);
    EXPECT_EQ(run.texts["headA"][p].y, headA.y - tableTop);
    EXPECT_EQ(run.texts["headB"][p].y, headB.y - tableTop);
    EXPECT_EQ(run.Once(Row(starts[p])).y, body.y - tableTop);
    const std::vector<std::string> texts = run.PageTexts(page);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "headA");
  }
}

TEST(TablePrintTest, HeadingRowsCutByARowSpanAreNotRepeated) {
  TableDoc d;
  TXNTableItemInfo* t = LongTable(d, 50);
  SetCellText(*t->GetCells(0, 0), {"headA"});
  t->FHeadingRowCount = 1;
  t->MergeCells(0, 1, 1, 2, true);  // the heading row's cell reaches into row 1
  t->Changed();
  d.doc.Format();
  PrintRun run(d, 2400);
  ASSERT_GE(run.printed.PageCount(), 2);
  EXPECT_EQ(run.texts["headA"].size(), 1u);
  CheckRows(run, 50, 1);
}

TEST(TablePrintTest, APageNeverBreaksThroughARowSpan) {
  int natural = 0;
  {
    TableDoc d;
    LongTable(d, 40);
    PrintRun run(d, 3000);
    natural = CheckRows(run, 40).at(1);
  }
  TableDoc d;
  TXNTableItemInfo* t = LongTable(d, 40);
  // A cell over the two rows on either side of the natural break.
  t->MergeCells(natural - 2, 1, 1, 4, true);
  t->Changed();
  d.doc.Format();
  PrintRun run(d, 3000);
  const std::vector<int> starts = CheckRows(run, 40);
  ASSERT_GE(starts.size(), 2u);
  EXPECT_EQ(starts[1], natural - 2);
}

TEST(TablePrintTest, ARowTallerThanAPageGoesOnOverTheNextPagesLineByLine) {
  TableDoc d;
  TXNTableItemInfo* t = LongTable(d, 6);
  std::vector<std::string> lines;
  for (int i = 0; i < 70; ++i) lines.push_back("line" + std::to_string(i));
  SetCellText(*t->GetCells(2, 1), lines);
  t->Changed();
  d.doc.Format();
  PrintRun run(d, 3000);
  const TXNTablePrintInfo& info = run.Table();
  ASSERT_GT(info.Fmt.RowHeights[2], 2 * run.room);
  ASSERT_GE(run.printed.PageCount(), 4);
  // Rows 0-1 on page 1; the tall row opens page 2 and runs on.
  EXPECT_EQ(run.Once(Row(1)).page, 1);
  EXPECT_EQ(run.Once(Row(2)).page, 2);
  // Every line of the tall cell once, whole, on successive pages; the
  // pages it runs over are clipped where the next one starts.
  ASSERT_EQ(info.Fmt.RowHeights[0], kTextHeight);
  Drawn prev{1, 0};
  std::vector<int> perPage(static_cast<size_t>(run.printed.PageCount()) + 1, 0);
  for (const std::string& l : lines) {
    SCOPED_TRACE(l);
    const Drawn at = run.Once(l);
    ASSERT_NE(at.page, 0) << "shown " << run.texts[l].size() << " times";
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.y + kTextHeight, run.ClipBottom(at.page)) << "cut";
    EXPECT_TRUE(at.page > prev.page || at.y > prev.y);
    ++perPage[static_cast<size_t>(at.page)];
    prev = at;
  }
  EXPECT_GT(perPage[2], 20);
  EXPECT_GT(perPage[3], 20);
  CheckRows(run, 2);
  // The rows after it follow on.
  EXPECT_GT(run.Once(Row(3)).page, 2);
  EXPECT_EQ(run.Once(Row(5)).page, run.Once(Row(3)).page);
}

TEST(TablePrintTest, CuttingKeepsWholeRowBandsWithTheHeadingInEveryPart) {
  TableDoc d;
  TXNTableItemInfo* t = LongTable(d, 5);
  t->FHeadingRowCount = 1;
  TXNScreenAndDevice sad;
  sad.ppixDevice = sad.ppiyDevice = 600;
  std::unique_ptr<TXNDrawLineInfo> line = t->CreatePrintingDrawItem(&d.data(), sad);
  auto& info = dynamic_cast<TXNTablePrintInfo&>(*line);
  int hshift = 0;
  t->OnDocWidthChange(800, info, true, d.doc.canvas, &d.data(), &sad, hshift, false);
  const TXNTableItemFormattingInfo& F = info.Fmt;
  ASSERT_EQ(F.RowStarts.size(), 5u);
  EXPECT_EQ(info.Width, F.FWidth);
  EXPECT_EQ(info.Height, F.FHeight);
  auto bottom = [&](int r) { return F.RowStarts[r] + F.RowHeights[r]; };
  auto part = [&](size_t p) -> const TXNTablePrintPart& {
    return static_cast<const TXNTablePrintPart&>(*info.PartsList[p]);
  };

  ASSERT_EQ(info.InitSplit(), 1);
  EXPECT_EQ(part(0).StartRow, 1);
  EXPECT_EQ(part(0).RowCount, 4);
  EXPECT_EQ(part(0).Height, F.FHeight);
  // Room for rows 1 and 2 below the heading, not for row 3.
  const int Y = F.FHeight - (bottom(4) - bottom(2)) + 1;
  EXPECT_TRUE(info.CanSplitFirst(Y));
  ASSERT_TRUE(info.SplitAt(Y));
  ASSERT_EQ(info.PartsList.size(), 2u);
  EXPECT_EQ(part(0).StartRow, 1);
  EXPECT_EQ(part(0).RowCount, 2);
  EXPECT_EQ(part(1).StartRow, 3);
  EXPECT_EQ(part(1).RowCount, 2);
  // Each part is the whole table less the other part's rows.
  EXPECT_EQ(part(0).Height, F.FHeight - (bottom(4) - bottom(2)));
  EXPECT_EQ(part(1).Height, F.FHeight - (F.RowStarts[3] - F.RowStarts[1]));
  EXPECT_FALSE(info.SplitAt(part(1).Height)) << "it fits";
  ASSERT_TRUE(info.SplitAt(part(1).Height - 1));
  EXPECT_FALSE(info.SplitAt(1)) << "a part of one row";
  // Nothing fits on a page too short for the first row band.
  ASSERT_EQ(info.InitSplit(), 1);
  EXPECT_FALSE(info.CanSplitFirst(bottom(1) - 1 + (F.FHeight - bottom(4))));
  // A table whose rows are all heading rows is not cut.
  t->FHeadingRowCount = 5;
  TXNTablePrintInfo all(*t, sad);
  all.Fmt = info.Fmt;
  all.FUseHeadingRowCount = true;
  EXPECT_EQ(all.InitSplit(), 0);
  EXPECT_FALSE(all.CanSplitFirst(1 << 20));
  // Nor one whose print options keep its rows together.
  t->FHeadingRowCount = 0;
  t->FPrintOptions.Exclude(xntoRowsSplit);
  EXPECT_EQ(info.InitSplit(), 0);
}

TEST(TablePrintTest, PrinterScaleSizesThePrintedTable) {
  TableDoc d;
  TXNTableItemInfo* t = LongTable(d, 3);
  t->SetBestWidth(300);
  t->Changed();
  d.doc.Format();
  PrintRun run(d, 3000);
  EXPECT_EQ(run.Table().Width, 1875);  // 300 screen pixels at 600 dpi
  EXPECT_EQ(run.printed.PageCount(), 1);
  CheckRows(run, 3);
  // The screen's table was left alone.
  EXPECT_EQ(t->Fmt.FWidth, 300);
}

TEST(TablePrintTest, ATableInACellPrintsInsideItsCell) {
  TableDoc d;
  TXNTableItemInfo* t = LongTable(d, 3);
  TXNTableCellData* outer = t->GetCells(1, 1);
  auto inner = TXNTableItemInfo::CreateEx(2, 1, outer);
  TXNTableItemInfo* in = inner.get();
  outer->AddItem("", std::move(inner));
  SetCellText(*in->GetCells(0, 0), {"innerA"});
  SetCellText(*in->GetCells(1, 0), {"innerB"});
  t->Changed();
  d.doc.Format();
  PrintRun run(d, 3000);
  const Drawn a = run.Once("innerA"), b = run.Once("innerB"), x = run.Once(Row(1));
  ASSERT_EQ(a.page, 1);
  ASSERT_EQ(b.page, 1);
  EXPECT_GT(b.y, a.y);
  // Inside the outer row: below its top, above the next row.
  EXPECT_GE(a.y, x.y);
  EXPECT_LT(b.y, run.Once(Row(2)).y);
}

TEST(TablePrintTest, TheCopyCarriesTheGridAndTheCellsButNotTheScreen) {
  TableDoc d;
  TXNTableItemInfo* t = LongTable(d, 3);
  t->MergeCells(0, 0, 2, 1, true);
  t->SetCellColor(clRed, 1, 1);
  TXnFieldStyle style = t->GetCells(2, 1)->FieldStyle();
  style.FTitle = "kept";
  t->SetCellFieldStyle(style, 2, 1);
  t->FHeadingRowCount = 1;
  TCustomMainPtblXNData printed(&d.doc.sheet);
  printed.AssignSource(d.data());
  TXNTableItemInfo* copy = nullptr;
  for (int i = 0; i < printed.GetItemCount(); ++i)
    if (auto* found = dynamic_cast<TXNTableItemInfo*>(printed.GetItem(i))) copy = found;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(table_testing::Grid(*copy), table_testing::Grid(*t));
  EXPECT_EQ(table_testing::Violations(*copy), "");
  EXPECT_EQ(copy->GetCells(1, 1)->FColor, clRed);
  EXPECT_EQ(copy->GetCells(2, 1)->FieldStyle().FTitle, "kept");
  EXPECT_EQ(copy->GetCells(1, 1)->FieldStyle().FTitle, "");
  EXPECT_EQ(copy->FHeadingRowCount, 1);
  // Changing the copy leaves the shown table as it was.
  SetCellText(*copy->GetCells(2, 0), {"changed"});
  EXPECT_EQ(table_testing::CellText(*t->GetCells(2, 0)), Row(2));
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// The lines of the table's outer border (in its colour) printed on page 1
// at 600 dpi, by pen width.
std::map<int, int> BorderLinesByWidth(TableDoc& d, TColor BorderColor) {
  PrintRun run(d, 3000);
  run.printer.ClearCalls();
  run.printed.DrawPage(1, run.printer, false, false);
  std::map<int, int> widths;
  for (const CanvasCall& call : run.printer.Calls())
    if (call.op == "Line" && call.pen.color == BorderColor) ++widths[call.pen.width];
  return widths;
}

TEST(TablePrintTest, HalftoneBordersPrintEachSideAsOneWideLine) {
  for (const TXNTableBorderStyle style : {xntbRaisedColor, xntbColor}) {
    SCOPED_TRACE(style);
    TableDoc d;
    TXNTableItemInfo* t = LongTable(d, 2);
    t->FBorderWidth = 2;
    t->FBorderStyle = style;
    t->FBorderColor = t->FBorderLightColor = clRed;
    t->Changed();
    d.doc.Format();
    // 2 screen pixels are 13 printer pixels at 600 dpi; the finer printer
    // adds one: four sides, one line each.
    t->FPrintOptions.Include(xntoHalftoneBorders);
    EXPECT_EQ(BorderLinesByWidth(d, clRed), (std::map<int, int>{{14, 4}}));
    // Without the option the sides are runs of one-pixel lines.
    t->FPrintOptions.Exclude(xntoHalftoneBorders);
    const std::map<int, int> plain = BorderLinesByWidth(d, clRed);
    EXPECT_EQ(plain.count(14), 0u);
    if (style != xntbColor) {
      EXPECT_GE(plain.at(1), 4 * 13);
    }
  }
}

}  // namespace
}  // namespace lumen
