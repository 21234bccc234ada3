// Printing the editor's document: a PDF file is a printer.

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <filesystem>

#include "edit_fixture.h"
#include "testing/headless_browser.h"

namespace lumen::edit_testing {
namespace {

std::string Output(const std::string& command) { return testing::RunCommand(command, nullptr); }

bool HasTool(const char* name) { return !Output(std::string("command -v ") + name).empty(); }

int PdfPages(const std::string& path) {
  const std::string info = Output("pdfinfo '" + path + "'");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

struct PrintEditor {
  PrintEditor() : ed((testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    ed.resize(400, 300);
    sheet.XnCanvas = ed.EditData().GetCanvas();
  }
  // Prints to a small PDF page; answers the pages printed.
  int PrintTo(const std::string& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    return ed.Print(printer);
  }
  TXNRStyle sheet;
  TXnVellumEdit ed;
};

// Three pages: two by the page-break flags, the paragraphs in order on
// each, a numbered list and a rule printed with them.
TEST(Print, PageBreakFlagsMakeThreePagesOfTextInOrder) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
  PrintEditor p;
  TXNEditXNData& d = p.ed.EditData();
  AddText(d, "Alpha first page", 1, 0);
  AddText(d, "Bravo still the first page", 0, 0);
  AddText(d, "Charlie opens the second page", 0, 0)->SetPageBreakBefore(true);
  // Made without the document: its paragraph style would be looked up in
  // the sheet's CSS table, which the test sheet does not keep.
  d.AddItem("", TXNBreakItemInfo::CreateEx(nullptr, 100, 2, xnhaCenter, xnhtmlmPercent, true, clBlack, nullptr));
  AddText(d, "Delta after the rule", 0, 0);
  AddText(d, "Echo opens the third page", 0, 0)->SetPageBreakBefore(true);
  for (const char* t : {"Foxtrot one", "Golf two"}) view_testing::AddListItem(d, 0, t);
  p.ed.Format();
  // The view on the screen is left as it was.
  const int screenLines = d.DrawItems.Count();

  const std::string path = TestOutputDir() + "/print_three_pages.pdf";
  std::filesystem::remove(path);
  EXPECT_EQ(p.PrintTo(path), 3);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(PdfPages(path), 3);
  EXPECT_EQ(d.DrawItems.Count(), screenLines);

  const std::string words[3][3] = {{"Alpha", "Bravo", ""},
                                   {"Charlie", "Delta", ""},
                                   {"Echo", "Foxtrot", "Golf"}};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string text = Output("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                 " '" + path + "' -");
    size_t last = 0;
    for (const std::string& w : words[page - 1]) {
      if (w.empty()) continue;
      const size_t at = text.find(w);
      ASSERT_NE(at, std::string::npos) << w << " in:\n" << text;
      EXPECT_GE(at, last) << w << " out of order";
      last = at;
    }
    // Nothing of the other pages.
    for (int other = 0; other < 3; ++other) {
      if (other == page - 1) continue;
      EXPECT_EQ(text.find(words[other][0]), std::string::npos) << words[other][0];
    }
  }
  // The list's numbers are printed beside their items.
  const std::string third = Output("pdftotext -layout -f 3 -l 3 '" + path + "' -");
  EXPECT_NE(third.find("1."), std::string::npos) << third;
  EXPECT_NE(third.find("2."), std::string::npos) << third;
}

// Without flags a long document breaks where the page is full, every line
// printed once.
TEST(Print, LongDocumentBreaksWhereThePageIsFull) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
  PrintEditor p;
  TXNEditXNData& d = p.ed.EditData();
  for (int i = 0; i < 60; ++i) AddText(d, "Line" + std::to_string(1000 + i), 0, 0);
  p.ed.Format();
  const std::string path = TestOutputDir() + "/print_long.pdf";
  std::filesystem::remove(path);
  const int pages = p.PrintTo(path);
  EXPECT_GT(pages, 1);
  EXPECT_EQ(PdfPages(path), pages);
  const std::string text = Output("pdftotext '" + path + "' -");
  size_t last = 0;
  for (int i = 0; i < 60; ++i) {
    const std::string w = "Line" + std::to_string(1000 + i);
    const size_t at = text.find(w);
    ASSERT_NE(at, std::string::npos) << w;
    EXPECT_GE(at, last) << w << " out of order";
    EXPECT_EQ(text.find(w, at + 1), std::string::npos) << w << " printed twice";
    last = at + 1;
  }
}

// The text of one page of a PDF file.
std::string PageText(const std::string& path, int page) {
  return Output("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + path +
                "' -");
}

// A long table with a heading row, a row taller than a page, coloured
// cells and borders, printed: the heading on top of every page, every
// row once, the tall row's lines all there; pages 1 and 2 rendered side
// by side as the screenshot.
TEST(Print, LongTableRunsOverPagesWithItsHeadingOnEachPage) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext") || !HasTool("pdftoppm"))
    GTEST_SKIP() << "poppler-utils are not installed";
  PrintEditor p;
  TXNEditXNData& d = p.ed.EditData();
  RegisterXNTableItem();
  AddText(d, "Price list", 1, 0);
  constexpr int kRows = 70;
  auto made = TXNTableItemInfo::CreateEx(kRows, 3, &d);
  TXNTableItemInfo* t = made.get();
  made->FItemParaState = xnipsStart;
  d.AddItem("", std::move(made));
  t->SetBorderWidth(1);
  t->SetCellBorderWidth(1);
  t->SetBorderStyle(xntbColor);
  t->SetCellBorderStyle(xntbColor);
  t->FHeadingRowCount = 1;
  const char* heads[] = {"Article", "Colour", "Price"};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 3; ++c) {
      TXNTableCellData* cell = t->GetCells(r, c);
      cell->Clear();
      const std::string text = r == 0 ? heads[c] : c == 0 ? "Item" + std::to_string(1000 + r)
                                               : c == 1 ? "blue" : std::to_string(r * 3) + ".50";
      AddText(*cell, text, r == 0 ? 1 : 0, 0);
      if (r == 0) cell->FColor = clSilver;
      else if (r % 2 == 0) cell->FColor = TColor(0xF0E0D0);
    }
  // One row taller than a page.
  TXNTableCellData* tall = t->GetCells(40, 1);
  tall->Clear();
  for (int i = 0; i < 60; ++i) AddText(*tall, "Note" + std::to_string(100 + i), 0, 0);
  AddText(d, "End of list", 0, 0);
  t->Changed();
  p.ed.Format();

  const std::string path = TestOutputDir() + "/print_long_table.pdf";
  std::filesystem::remove(path);
  const int pages = p.PrintTo(path);
  ASSERT_GE(pages, 4);
  EXPECT_EQ(PdfPages(path), pages);

  std::string all;
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string text = PageText(path, page);
    all += text;
    // The heading row opens every page the table is on, but for those
    // that go on with the tall row.
    const size_t first = text.find_first_not_of(" \n\f");
    if (first != std::string::npos && text.compare(first, 4, "Note") == 0) {
      EXPECT_EQ(text.find("Item"), std::string::npos) << text;
      continue;
    }
    if (text.find("Item") == std::string::npos) continue;  // the text after the table
    const size_t head = text.find("Article");
    ASSERT_NE(head, std::string::npos) << text;
    for (int r = 1; r < kRows; ++r) {
      const size_t at = text.find("Item" + std::to_string(1000 + r));
      if (at != std::string::npos) {
        EXPECT_GT(at, head) << r;
      }
    }
  }
  for (int r = 1; r < kRows; ++r) {
    const std::string w = "Item" + std::to_string(1000 + r);
    const size_t at = all.find(w);
    ASSERT_NE(at, std::string::npos) << w << " lost";
    EXPECT_EQ(all.find(w, at + 1), std::string::npos) << w << " printed twice";
  }
  for (int i = 0; i < 60; ++i) {
    const std::string w = "Note" + std::to_string(100 + i);
    const size_t at = all.find(w);
    ASSERT_NE(at, std::string::npos) << w << " lost";
    EXPECT_EQ(all.find(w, at + 1), std::string::npos) << w << " printed twice";
  }
  EXPECT_NE(PageText(path, pages).find("End of list"), std::string::npos);

  // Pages 1 and 2 side by side.
  const std::string prefix = TestOutputDir() + "/print_long_table_page";
  for (const char* page : {"1", "2"})
    Output(std::string("pdftoppm -png -r 50 -singlefile -f ") + page + " -l " + page + " '" + path + "' '" + prefix +
           "-" + page + "'");
  QImage one(QString::fromStdString(prefix + "-1.png")), two(QString::fromStdString(prefix + "-2.png"));
  ASSERT_FALSE(one.isNull());
  ASSERT_FALSE(two.isNull());
  QImage both(one.width() + two.width() + 30, std::max(one.height(), two.height()) + 20, QImage::Format_RGB32);
  both.fill(Qt::darkGray);
  QPainter painter(&both);
  painter.drawImage(10, 10, one);
  painter.drawImage(one.width() + 20, 10, two);
  painter.end();
  ASSERT_TRUE(both.save(QString::fromStdString(TestOutputDir() + "/print_long_table_two_pages.png")));
  std::filesystem::remove(prefix + "-1.png");
  std::filesystem::remove(prefix + "-2.png");
  // The second page has its heading row's silver at the table's top.
  bool silver = false;
  for (int y = 0; y < two.height() / 4 && !silver; ++y)
    for (int x = 0; x < two.width() && !silver; ++x) silver = two.pixelColor(x, y) == QColor(0xC0, 0xC0, 0xC0);
  EXPECT_TRUE(silver);
}

TEST(Print, WithoutAStyleSheetRaises) {
  TXnVellumEdit ed((testing::OffscreenApp(), nullptr));
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(TestOutputDir() + "/print_none.pdf"));
  EXPECT_THROW(ed.Print(printer), EXnVellumError);
}

}  // namespace
}  // namespace lumen::edit_testing
