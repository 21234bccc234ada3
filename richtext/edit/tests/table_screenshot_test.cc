// Tables in the editor control as a person sees them: colour borders,
// a merged cell, cell colours, a cell selection, the dotted grid the
// editor shows where cells have no borders, a table selected whole, and
// an edited cell taller than its editor.

#include <QImage>

#include "edit_fixture.h"
#include "richtext/edit/table_inplace.h"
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


// Pixels of Colour inside Box of the image.
int CountIn(const QImage& img, const QRect& Box, QRgb colour) {
  int n = 0;
  const QRect r = Box.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) == colour;
  return n;
}

TEST(TableScreenshot, ATableSelectedWholeShowsEveryCellSelected) {
  TableEditor e(260);
  TXnVellumEdit& ed = e.ed;
  TXNRStyle& sheet = e.sheet;
  TXNEditXNData& d = ed.EditData();
  const TColor selection = 0x00F0A040;
  sheet.SelColor = sheet.InactiveSelColor = selection;
  sheet.SelTextColor = sheet.InactiveSelTextColor = clWhite;
  TXNTableItemInfo* t = AddNamedTable(d);
  AddText(d, "after", 0, 0);
  t->GetCells(0, 0)->SetColor(clYellow);
  ed.Format();
  ed.show();
  QApplication::processEvents();
  d.SelectAll();
  ASSERT_TRUE(t->CompletelySelected());
  ed.viewport()->update();
  QApplication::processEvents();
  const QImage img = ed.viewport()->grab().toImage();
  img.save(QString::fromStdString(TestOutputDir() + "/table_selected_whole.png"));
  int l = 0, top = 0;
  d.GetItemClientCoords(d.GetItemNo(t), l, top);
  // Every cell in the selection colour, the yellow one too.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const TXNTableCellData* cell = t->GetCells(r, c);
      const QRect box(l + cell->FLeft, top + cell->FTop, cell->FWidth, cell->FHeight);
      EXPECT_GT(CountIn(img, box, Rgb(selection)), box.width() * box.height() / 2);
      EXPECT_EQ(CountIn(img, box, Rgb(clYellow)), 0);
      // Its text in the selection's text colour: no dark ink left.
      int dark = 0;
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
          const QRgb p = img.pixel(x, y);
          dark += qRed(p) + qGreen(p) + qBlue(p) < 200;
        }
      EXPECT_EQ(dark, 0);
    }
  // Painting left no cell marked selected.
  EXPECT_FALSE(t->GetCells(0, 0)->State.Contains(xnstCompletelySelected));
}

TEST(TableScreenshot, AnEditedCellTallerThanItsEditorIsHatchedBelowIt) {
  TableEditor e(260);
  TXnVellumEdit& ed = e.ed;
  TXNEditXNData& d = ed.EditData();
  TXNTableItemInfo* t = AddNamedTable(d);
  TXNTableCellData* cell = t->GetCells(1, 1);
  for (int i = 0; i < 1100; ++i) AddText(*cell, "line " + std::to_string(i), 0, 0);
  ed.Format();
  ed.show();
  QApplication::processEvents();
  ASSERT_GT(cell->FHeight, TXNTableInplaceEdit::kMaxHeight + 1000);
  t->EditCell(1, 1);
  auto* editor = dynamic_cast<TXNTableInplaceEdit*>(ed.GetInplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->NormalScrolling);
  // Down to where the editor ends, its last 60 pixels at the top.
  int l = 0, top = 0;
  d.GetItemCoords(d.GetItemNo(t), l, top);
  d.ScrollTo(top + cell->FTop + TXNTableInplaceEdit::kMaxHeight - 60, true);
  QApplication::processEvents();
  const QImage img = ed.viewport()->grab().toImage();
  img.save(QString::fromStdString(TestOutputDir() + "/table_tall_cell_edited.png"));
  const QRect edBox = editor->geometry();
  ASSERT_GT(edBox.bottom(), 0);
  ASSERT_LT(edBox.bottom(), img.height() - 100) << "the part below the editor shows";
  // Below the editor the cell is window-coloured with black diagonal lines
  // 8 pixels apart: about one pixel in eight is black.
  const QRect below(edBox.left() + 2, edBox.bottom() + 4, edBox.width() - 4, img.height() - edBox.bottom() - 8);
  const int area = below.width() * below.height();
  const int black = CountIn(img, below, qRgb(0, 0, 0));
  EXPECT_GT(black, area / 12);
  EXPECT_LT(black, area / 5);
  EXPECT_GT(CountIn(img, below, Rgb(clWindow)), area / 2);
  // The lines run down to the right.
  int diagonal = 0;
  for (int y = below.top(); y < below.bottom(); ++y)
    for (int x = below.left(); x < below.right(); ++x)
      diagonal += img.pixel(x, y) == qRgb(0, 0, 0) && img.pixel(x + 1, y + 1) == qRgb(0, 0, 0);
  EXPECT_GT(diagonal, black / 2);
}

}  // namespace
}  // namespace lumen::edit_testing
