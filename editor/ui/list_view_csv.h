#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

#include "editor/core/base/item_collection.h"

class QTreeWidget;
class QWidget;

namespace lumen {

enum TXnColumnFormat { xncfText, xncfNum, xncfDate, xncfTime };

struct TXnColExpFormatItem {
  TXnColumnFormat ColumnFormat = xncfText;
};

// One export format per list column, in column order.
class TXnColExpFormat {
 public:
  TXnItemCollection<TXnColExpFormatItem>& ColsFormats() { return formats_; }
  const TXnItemCollection<TXnColExpFormatItem>& ColsFormats() const { return formats_; }
  // The format of `column`; text for a column without one.
  TXnColumnFormat FormatOf(int column) const {
    return column >= 0 && column < formats_.Count() ? formats_.GetItem(column).ColumnFormat : xncfText;
  }

 private:
  TXnItemCollection<TXnColExpFormatItem> formats_;
};

// Writes a report list to a delimited text file: a header of the quoted
// captions, then one line per row, each cell formatted by its column.
// Dates and times are read and written in the locale's formats (the
// system's unless set).
class TXnListViewToCSV {
 public:
  // The file name the user chose starting from `proposed`, or "" when the
  // user cancelled. Defaults to the save dialog below `parent`.
  using TAskFileName = std::function<QString(const QString& proposed)>;

  void SetListView(QTreeWidget* list) { list_ = list; }
  void SetXnColExpFormat(TXnColExpFormat* formats) { formats_ = formats; }
  // The save dialog: its title and the window it opens over.
  void SetSaveDialog(const QString& title, QWidget* parent);
  void SetAskFileName(TAskFileName ask) { ask_ = std::move(ask); }
  QChar Delimiter() const { return delimiter_; }
  void SetDelimiter(QChar d) { delimiter_ = d; }
  bool UseHeader() const { return use_header_; }
  void SetUseHeader(bool v) { use_header_ = v; }
  void SetLocale(const QLocale& locale) { locale_ = locale; }

  // Builds the lines from the list; with `save_after` also saves them.
  void Activate(bool save_after);
  // Asks for the file ("export" proposed) and writes the lines, each ended
  // by CR LF, in the site's own code page. False when cancelled; throws std::runtime_error
  // when the file cannot be written.
  bool SaveToFile();
  const QStringList& Lines() const { return lines_; }

  QString SetHeader() const;
  QString FormatItemCol(const QString& text, int column) const;
  static QString DoubleQuote(const QString& text);

 private:
  QTreeWidget* list_ = nullptr;
  TXnColExpFormat* formats_ = nullptr;
  TAskFileName ask_;
  QChar delimiter_ = QChar(';');
  bool use_header_ = true;
  QLocale locale_ = QLocale::system();
  QStringList lines_;
};

}  // namespace lumen
