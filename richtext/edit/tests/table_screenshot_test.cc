// Tables in the editor control as a person sees them: colour borders,
// a merged cell, cell colours, a cell selection, and the dotted grid the
// editor shows where cells have no borders.

#include <QImage>

#include "edit_fixture.h"
#include "richtext/tools/table/item.h"

namespace lumen::edit_testing {
namespace {

QRgb Rgb(TColor c) {
  const TColor rgb = ColorToRgb(c);
  return qRgb(ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb));
}

int Count(const QImage& img, QRgb colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
  return n;
}

// The editor control on the test sheet, Height pixels high.
struct TableEditor {
  explicit TableEditor(int Height) : ed((testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    ed.resize(420, Height);
    sheet.XnCanvas = ed.EditData().GetCanvas();
  }
  TXNRStyle sheet;
  TXnVellumEdit ed;
};

TEST(TableScreenshot, BordersMergedCellColoursAndSelection) {
  TableEditor e(260);
  TXnVellumEdit& ed = e.ed;
  TXNRStyle& sheet = e.sheet;
  TXNEditXNData& d = ed.EditData();
  const TColor selection = 0x00F0A040;  // a blue the page uses nowhere else
  sheet.SelColor = sheet.InactiveSelColor = selection;
  TXNTableItemInfo* t = AddNamedTable(d);
  t->FBorderWidth = 3;
  t->FBorderStyle = xntbColor;
  t->FBorderColor = clRed;
  t->FCellBorderWidth = 1;
  t->FCellBorderStyle = xntbColor;
  t->FCellBorderColor = clGreen;
  t->GetCells(0, 0)->SetColor(clYellow);
  t->MergeCells(1, 0, 2, 2, true);
  ed.Format();
  t->Select(0, 2, 2, 0);  // the right column
  ed.show();
  QApplication::processEvents();
  ASSERT_GT(t->GetWidth(), 0);

  const QImage img = ed.grab().toImage();
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(TestOutputDir() + "/table_borders_selection.png"));
  // A 3-pixel red frame round the table, green frames round the cells.
  EXPECT_GE(Count(img, Rgb(clRed)), 3 * 2 * (t->GetWidth() + t->GetHeight()) - 40);
  EXPECT_GT(Count(img, Rgb(clGreen)), 2 * t->GetWidth());
  // The yellow cell at its box (text aside), the three selected cells in
  // the selection colour.
  const TXNTableCellData* yellow = t->GetCells(0, 0);
  EXPECT_GT(Count(img, Rgb(clYellow)), yellow->FWidth * yellow->FHeight / 2);
  const TXNTableCellData* sel = t->GetCells(1, 2);
  EXPECT_GT(Count(img, Rgb(selection)), 3 * sel->FWidth * sel->FHeight / 2);
  // The merged cell is one box: no cell frame runs through its middle.
  const TXNTableCellData* merged = t->GetCells(1, 0);
  ASSERT_EQ(merged->FColSpan, 2);
  EXPECT_GT(merged->FWidth, t->Fmt.ColWidths[0] + t->Fmt.ColWidths[1]);
}

TEST(TableScreenshot, BorderlessCellsShowADottedGridOnlyInTheEditor) {
  TableEditor e(200);
  TXnVellumEdit& ed = e.ed;
  TXNTableItemInfo* t = AddNamedTable(ed.EditData());
  t->FColor = clWhite;
  ed.Format();
  ed.show();
  QApplication::processEvents();
  const QImage grid = ed.grab().toImage();
  grid.save(QString::fromStdString(TestOutputDir() + "/table_editor_grid.png"));
  const int dots = Count(grid, Rgb(clBtnFace));
  EXPECT_GT(dots, 9 * 20) << "dotted frames round nine cells";

  t->FOptions.Include(xntoHideGridLines);
  ed.viewport()->update();
  QApplication::processEvents();
  EXPECT_LT(Count(ed.grab().toImage(), Rgb(clBtnFace)), dots / 4);
}

}  // namespace
}  // namespace lumen::edit_testing
