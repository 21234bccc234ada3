/*
 * Turns the rows of a list view into CSV lines and writes them to a file the user picks. Activate
 * builds the lines from the list and its column formats, and SaveToFile asks for a name through
 * the stored callback and writes whatever lines were built last.
 */
#include "editor/ui/list_view_csv.h"

#include <QDate>
#include <QFileDialog>
#include <QTime>
#include <QTreeWidget>
#include <stdexcept>

#include "editor/ui/qt_text.h"
#include "foundation/text_helpers.h"
#include "platform/common/file_replace.h"

namespace lumen {
namespace {

QString Quoted(const QString& text) { return "\"" + TXnListViewToCSV::DoubleQuote(text) + "\""; }

}  // namespace

void TXnListViewToCSV::SetSaveDialog(const QString& title, QWidget* parent) {
  // Kept as a callback, so the dialog opens only on saving; cancelling it returns an empty name.
  ask_ = [title, parent](const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, title, proposed, "CSV (*.csv)");
  };
}

// A quote inside a quoted cell is written twice: 5" pipe becomes 5"" pipe.
QString TXnListViewToCSV::DoubleQuote(const QString& text) {
  QString out = text;
  return out.replace("\"", "\"\"");
}

QString TXnListViewToCSV::SetHeader() const {
  QStringList cells;
  if (list_)
    for (int c = 0; c < list_->columnCount(); ++c) cells << "\"" + list_->headerItem()->text(c) + "\"";
  return cells.join(delimiter_);
}

QString TXnListViewToCSV::FormatItemCol(const QString& text, int column) const {
  QString cell;
  switch (formats_ ? formats_->FormatOf(column) : xncfText) {
    case xncfNum:
      // Text that is not an integer is exported as 0, unquoted.
      cell = QString::number(ParseInteger(text.toStdString()).value_or(0));
      break;
    case xncfDate: {
      // Tries the locale's short form first, then ISO such as 2024-03-01. Both are written in the
      // locale's form; text that is no date is kept, in quotes.
      QDate d = locale_.toDate(text, QLocale::ShortFormat);
      if (!d.isValid()) d = QDate::fromString(text, Qt::ISODate);
      cell = d.isValid() ? locale_.toString(d, QLocale::ShortFormat) : Quoted(text);
      break;
    }
    case xncfTime: {
      QTime t = locale_.toTime(text, QLocale::LongFormat);
      if (!t.isValid()) t = QTime::fromString(text, Qt::ISODate);
      cell = t.isValid() ? locale_.toString(t, QLocale::LongFormat) : Quoted(text);
      break;
    }
    case xncfText:
      cell = Quoted(text);
      break;
  }
  // Each cell after the first brings its own delimiter, so Activate can simply append the cells.
  return column == 0 ? cell : delimiter_ + cell;
}

void TXnListViewToCSV::Activate(bool save_after) {
  // Cleared before the check, so a call without list or formats leaves no lines from an earlier
  // run, and saves nothing.
  lines_.clear();
  if (!list_ || !formats_) return;
  if (use_header_) lines_ << SetHeader();
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* item = list_->topLevelItem(r);
    QString line;
    for (int c = 0; c < list_->columnCount(); ++c) line += FormatItemCol(item->text(c), c);
    lines_ << line;
  }
  if (save_after) SaveToFile();
}

bool TXnListViewToCSV::SaveToFile() {
  if (!ask_) return false;
  QString name = ask_("export");
  if (name.isEmpty()) return false;
  // "report" becomes "report.csv", while "report.txt" keeps its ending.
  if (QFileInfo(name).suffix().isEmpty()) name += ".csv";
  std::string bytes;
  // The list shows the site's bytes one for one: they go back out as they
  // are, in the site's own code page, as the form report writes them.
  for (const QString& line : lines_) bytes += FromQString(line) + "\r\n";
  ReplaceFileContents(PathFromQString(name), bytes);
  return true;
}

}  // namespace lumen
