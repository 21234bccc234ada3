#pragma once

// The small modal dialogs of the editor commands: the symbol chooser with
// its magnifier, the integer prompt, the split dialog, the insert-table
// dialog and the fill-colour dialog. Each lives for one use; the command
// that opened it reads its values after OK.

#include <QAbstractTableModel>
#include <QDialog>
#include <QWidget>
#include <string>

#include "editor/core/base/prompt_service.h"
#include "editor/core/controls/color_table.h"
#include "richtext/model/item_info.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableView;

namespace lumen {

class TXnColorGrid;
class TXnFontCharsetComboBox;
class TXnFontComboBox;

// The magnifier: the chosen character large, over the grid cell.
class TXnZoomPanel : public QWidget {
 public:
  explicit TXnZoomPanel(QWidget* parent);
  int DefWidth = 0;  // the narrowest the panel gets
  QString FontName;
  int Charset = 1;
  void SetChar(char16_t wide, unsigned char single);
  // The character shown, as drawn.
  QString Text() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  char16_t wide_ = 0;
  unsigned char single_ = 0;
};

// The symbols of one charset, 28 to a row, from code 32 on: 2,340 rows of
// UTF-16 code units for the default charset, 8 rows of bytes otherwise.
class TXnSymbolModel : public QAbstractTableModel {
 public:
  static constexpr int kCols = 28;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void SetCharset(int charset);
  int Charset() const { return charset_; }
  static int CodeAt(int row, int col) { return row * kCols + col + 32; }

 private:
  int charset_ = 1;
};

class TFInsertSymbol : public QDialog {
 public:
  explicit TFInsertSymbol(QWidget* parent = nullptr);
  // Chooses the font (the first listed when it is not), the charset when
  // the font offers it, and the cell of CharCode.
  void Init(int CharCode, const std::string& FontName, int Charset);
  void GetInfo(int& CharCode, std::string& FontName, int& Charset) const;
  // The kinds the caller allows; the chooser offers every kind anyway.
  void SetOptions(bool AllowUnicode, bool AllowANSI);
  // Test and user choice: select the cell of a code, or a charset.
  void SelectCode(int code);
  void ChooseCharset(int charset);

  QTableView* Grid() const { return grid_; }
  QPlainTextEdit* InfoBox() const { return info_; }
  QPushButton* InsertButton() const { return insert_; }
  TXnZoomPanel* Zoom() const { return zoom_; }
  int RowCount() const;

 protected:
  // The grid has its place only once laid out: the magnifier follows.
  void showEvent(QShowEvent* e) override;

 private:
  void CellChosen();
  QTableView* grid_;
  TXnSymbolModel model_;
  QPlainTextEdit* info_;
  TXnFontCharsetComboBox* charsets_;
  TXnFontComboBox* fonts_;
  QPushButton* insert_;
  TXnZoomPanel* zoom_;
  std::string font_name_ = "Arial";
  int charset_ = 1;
};

class TFIntegerForm : public QDialog {
 public:
  explicit TFIntegerForm(QWidget* parent = nullptr);
  void SetValue(int value);
  int GetValue() const;
  void SetPrompt(const QString& prompt);
  QSpinBox* UpDown() const { return up_down_; }

 private:
  QLabel* label_;
  QSpinBox* up_down_;
};

// Asks for a whole number; true with the new Value on OK.
bool GetInteger(const std::string& Caption, const std::string& Prompt, int& Value, QWidget* parent = nullptr);

class TFSplitForm : public QDialog {
 public:
  explicit TFSplitForm(QWidget* parent = nullptr);
  // Which "original" boxes apply (each starts checked when enabled).
  void SetUnmerge(bool rows, bool cols);
  void SetCanMerge(bool value);
  bool Unmerging() const;
  bool UnmergeRows() const;
  bool UnmergeCols() const;
  bool MergeFirst() const;
  int Columns() const;
  int Rows() const;

  QRadioButton* RBSplit() const { return split_; }
  QRadioButton* RBUnmerge() const { return unmerge_; }
  QCheckBox* CBMerge() const { return merge_; }
  QCheckBox* CBUnmergeRows() const { return unmerge_rows_; }
  QCheckBox* CBUnmergeCols() const { return unmerge_cols_; }
  QSpinBox* UpDownColumns() const { return cols_; }
  QSpinBox* UpDownRows() const { return rows_; }

 private:
  void UpdateOriginal();
  QRadioButton* split_;
  QRadioButton* unmerge_;
  QStackedWidget* pages_;
  QSpinBox* cols_;
  QSpinBox* rows_;
  QCheckBox* merge_;
  QCheckBox* unmerge_cols_;
  QCheckBox* unmerge_rows_;
};

class TFInsertTable : public QDialog {
 public:
  explicit TFInsertTable(QWidget* parent = nullptr);
  void SetRows(int value);
  void SetColumns(int value);
  int GetRows() const;
  int GetColumns() const;
  // 0 automatic, above 0 pixels, below 0 percent.
  void SetBestWidth(int value);
  int GetBestWidth() const;
  QLineEdit* LETableWidth() const { return width_; }
  QComboBox* CBWidthType() const { return width_type_; }

 private:
  QSpinBox* cols_;
  QSpinBox* rows_;
  QLineEdit* width_;
  QComboBox* width_type_;
};

class TFFillColorForm : public QDialog {
 public:
  TFFillColorForm(TXnPromptService& prompt, QWidget* parent = nullptr);
  // clNone (or the no-colour value) leaves the choice open.
  void SetChosenColor(TColor color);
  TColor ChosenColor() const { return chosen_; }
  bool Indeterminate() const { return indeterminate_; }
  void AddApplyTo(const QString& text, int code);
  int ApplyToCount() const;
  void ChooseApplyTo(int code);
  void ChooseApplyToIndex(int index);
  int ApplyToCode() const;
  // Refuses without a colour.
  void accept() override;

  TXnColorGrid* ColorGrid() const { return grid_; }
  QLabel* LblColor() const { return label_; }
  QPushButton* PaddingButton() const { return padding_; }
  // "More...": the colour dialog; tests replace it.
  std::function<bool(TXnColor& color)> ChooseMoreColor;

 private:
  void UpdatePadding();
  TXnPromptService& prompt_;
  TXnColorGrid* grid_;
  QLabel* label_;
  QComboBox* apply_to_;
  QPushButton* padding_;
  TColor chosen_ = clNone;
  bool indeterminate_ = true;
  bool updating_ = false;
};

}  // namespace lumen
