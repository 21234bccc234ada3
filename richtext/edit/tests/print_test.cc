// Printing the editor's document: a PDF file is a printer.

#include <QPageLayout>
#include <QPageSize>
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

TEST(Print, WithoutAStyleSheetRaises) {
  TXnVellumEdit ed((testing::OffscreenApp(), nullptr));
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(TestOutputDir() + "/print_none.pdf"));
  EXPECT_THROW(ed.Print(printer), EXnVellumError);
}

}  // namespace
}  // namespace lumen::edit_testing
