// Printing the view's document through Qt's print support.

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

#include "richtext/layout/printable_data.h"
#include "richtext/view/vellum_view.h"

namespace lumen {

// Returns the number of pages drawn. The sheet is checked before the painter opens, so a missing
// one starts no print job.
int TXnVellum::Print(QPrinter& Printer) {
  if (!data_->GetXNStyle()) throw EXnVellumError("Style of printable TVellum component is not assigned");
  QPainter painter;
  if (!painter.begin(&Printer)) throw std::runtime_error("The printer cannot be opened");
  int pages = 0;
  try {
    QtCanvas canvas(&painter);
    // The painter's origin is the printable area's top-left corner.
    const QRect area = Printer.pageLayout().paintRectPixels(Printer.resolution());
    TCustomMainPtblXNData printed(data_->GetXNStyle());
    printed.AssignSource(*data_);
    printed.Prepare(canvas, area.width(), area.height());
    printed.FormatPages();
    for (int page = 1; page <= printed.PageCount(); ++page) {
      // begin has already opened the first page, so three pages take two calls of newPage.
      if (page > 1 && !Printer.newPage()) throw std::runtime_error("The printer refused a new page");
      printed.DrawPage(page, canvas, false, false);
      ++pages;
    }
  } catch (...) {
    // The canvas, local to the try block, is gone by now; the painter is ended before the error
    // reaches the caller.
    painter.end();
    throw;
  }
  painter.end();
  return pages;
}

}  // namespace lumen
