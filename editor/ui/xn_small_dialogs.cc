/*
 * Builds the editor's small modal dialogs: symbol chooser, integer prompt, split, insert table and
 * fill colour. A caller creates one, presets it through its setters, runs it and reads the getters
 * after it is accepted. Signals keep dependent controls in step meanwhile, such as the symbol grid
 * with its information text and magnifier, or the split boxes with their radio buttons. Setters
 * often change controls that signal back, so several methods finish by refreshing the dependent
 * state themselves or block the echo with a flag.
 */
#include "editor/ui/xn_small_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "editor/ui/drawn_accessible.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_color_controls.h"
#include "editor/ui/xn_font_combos.h"
#include "editor/ui/xn_panel.h"
#include "foundation/http_coder.h"

namespace lumen {

namespace {

// OK and Cancel under a dialog's fields.
QDialogButtonBox* OkCancel(QDialog* d, const QString& ok = "OK") {
  auto* box = new QDialogButtonBox;
  QPushButton* okButton = box->addButton(ok, QDialogButtonBox::AcceptRole);
  okButton->setDefault(true);
  box->addButton("Cancel", QDialogButtonBox::RejectRole);
  // accept is virtual, so a dialog that overrides it, as the fill-colour one does, can still
  // refuse OK although the connection names QDialog.
  QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return box;
}

QSpinBox* MakeUpDown(int min, int max, int value) {
  auto* s = new QSpinBox;
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

// A system colour as the palette shows it; plain colours stay.
TColor ToRGB(TColor c) {
  // The top bit marks a system colour, whose low byte picks the palette role: 0x80000005 becomes
  // the Base colour. Numbers outside the list fall back to Window. No colour is returned as it is,
  // before the bit is looked at.
  if (c == clNone || (static_cast<uint32_t>(c) & 0x80000000u) == 0) return c;
  QPalette::ColorRole role = QPalette::Window;
  switch (c & 0xFF) {
    case 5: role = QPalette::Base; break;
    case 8: role = QPalette::Text; break;
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;
    default: break;
  }
  return static_cast<TColor>(FromQColor(QApplication::palette().color(role)));
}

}  // namespace

// --- The symbol chooser ---------------------------------------------------------------------

TXnZoomPanel::TXnZoomPanel(QWidget* parent) : QWidget(parent) {
  // Clicks reach the grid beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  UseDrawnTextAccessibility();
}

void TXnZoomPanel::SetChar(char16_t wide, unsigned char single) {
  // Both forms are kept because the charset decides only in Text() which one is drawn; the caller
  // need not know it here.
  wide_ = wide;
  single_ = single;
  DrawnTextChanged(*this);
  update();
}

// Charset 1 stands for Unicode throughout the chooser. For any other, the single byte is shown as
// the character of the same number.
QString TXnZoomPanel::Text() const { return Charset == 1 ? QString(QChar(wide_)) : QString(QChar(single_)); }

void TXnZoomPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Highlight));
  QFont f(FontName);
  // Leaves 10 pixels of the height free, with 4 as the lower limit: a panel 48 high draws a 38
  // pixel glyph.
  f.setPixelSize(std::max(height() - 10, 4));
  p.setFont(f);
  p.setPen(pal.color(QPalette::HighlightedText));
  const QString text = Text();
  p.drawText(rect(), Qt::AlignCenter, text);
  p.setPen(pal.color(QPalette::Dark));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const int wanted = std::max(DefWidth, QFontMetrics(f).horizontalAdvance(text) + 10);
  // Resizing from within painting causes another paint, which then finds the width it wants and
  // stops. The comparison is what keeps this from repeating. A glyph 50 wide asks for 60, a narrow
  // one for DefWidth.
  if (wanted != width()) resize(wanted, height());
}

int TXnSymbolModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent must report no rows.
  if (parent.isValid()) return 0;
  return charset_ == 1 ? 2340 : 8;
}

int TXnSymbolModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kCols; }

QVariant TXnSymbolModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int code = CodeAt(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  // The last Unicode row runs past 0xFFFF. Those cells stay empty, and CellChosen disables Insert
  // on them.
  if (charset_ == 1) return code <= 0xFFFF ? QString(QChar(static_cast<char16_t>(code))) : QString();
  return QString(QChar(static_cast<char16_t>(code & 0xFF)));
}

void TXnSymbolModel::SetCharset(int charset) {
  // The row count depends on the charset (2340 or 8), so views must be told that everything
  // changed. The reset also drops the grid's current cell, which ChooseCharset puts back.
  beginResetModel();
  charset_ = charset;
  endResetModel();
}

TFInsertSymbol::TFInsertSymbol(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Insert Symbol");
  grid_ = new QTableView;
  grid_->setModel(&model_);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int colWidth = 22, rowHeight = 24;
  grid_->horizontalHeader()->setMinimumSectionSize(colWidth);
  grid_->horizontalHeader()->setDefaultSectionSize(colWidth);
  grid_->verticalHeader()->setMinimumSectionSize(rowHeight);
  grid_->verticalHeader()->setDefaultSectionSize(rowHeight);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wide enough for all columns, the permanent scroll bar and the frame, and exactly 8 rows high,
  // so a single-byte charset fits without scrolling.
  grid_->setFixedSize(TXnSymbolModel::kCols * colWidth + grid_->verticalScrollBar()->sizeHint().width() + 4,
                      8 * rowHeight + 4);
  QFont gridFont("Arial");
  gridFont.setPixelSize(14);
  grid_->setFont(gridFont);

  info_ = new QPlainTextEdit;
  info_->setReadOnly(true);
  info_->setFixedHeight(44);
  info_->setPlainText("Character:\nMnemo:");
  charsets_ = new TXnFontCharsetComboBox;
  fonts_ = new TXnFontComboBox;
  // Never shown to the user here, yet Init still uses its list to check that a font exists.
  fonts_->hide();
  fonts_->setEnabled(false);
  auto* charsetLabel = new QLabel("Character Set:");
  charsetLabel->setBuddy(charsets_);

  insert_ = new QPushButton("Insert");
  insert_->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  connect(insert_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(charsetLabel);
  top->addWidget(charsets_, 1);
  top->addWidget(fonts_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(info_, 1);
  bottom->addWidget(insert_);
  bottom->addWidget(cancel);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addLayout(top);
  layout->addWidget(grid_);
  layout->addLayout(bottom);

  // A child of the dialog and in no layout, because it floats over the grid and may reach beyond
  // the grid's edge. CellChosen places it.
  zoom_ = new TXnZoomPanel(this);
  zoom_->DefWidth = 2 * colWidth;
  zoom_->resize(2 * colWidth, 2 * rowHeight);

  // The selection model belongs to the model set above, so this has to come after setModel.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { CellChosen(); });
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { CellChosen(); });
  // `activated` fires for a choice by the user only, so code that sets the index, as Init does,
  // must call ChooseCharset itself.
  connect(charsets_, &QComboBox::activated, this,
          [this](int index) { ChooseCharset(charsets_->GetCharsets(index)); });
  Init(183, "Arial", 1);
}

void TFInsertSymbol::Init(int CharCode, const std::string& FontName, int Charset) {
  QString font = ToQString(FontName);
  // A font that is not installed gives way to the first in the list, and that name is what GetInfo
  // later reports.
  if (fonts_->findText(font) < 0 && fonts_->count() > 0) font = fonts_->itemText(0);
  fonts_->setCurrentText(font);
  font_name_ = FromQString(font);
  zoom_->FontName = font;
  charsets_->SetFontName(font);
  QFont gridFont(font);
  gridFont.setPixelSize(14);
  grid_->setFont(gridFont);
  const int at = charsets_->IndexOfCharset(Charset);
  // A charset the font does not offer leaves the present one in force, except Unicode, which is
  // accepted even when it is not listed; the box then shows no entry.
  if (at >= 0 || Charset == 1) {
    charsets_->setCurrentIndex(at);
    ChooseCharset(Charset);
  }
  // Comes last because the charset decides how many rows there are to select in.
  SelectCode(CharCode);
}

void TFInsertSymbol::ChooseCharset(int charset) {
  charset_ = charset;
  zoom_->Charset = charset;
  const QModelIndex was = grid_->currentIndex();
  model_.SetCharset(charset);
  // After the reset only the old row and column numbers are of use. Going from Unicode row 500 to
  // a single-byte charset of 8 rows selects row 7, same column.
  if (was.isValid()) grid_->setCurrentIndex(model_.index(std::min(was.row(), model_.rowCount() - 1), was.column()));
  CellChosen();
}

void TFInsertSymbol::SelectCode(int code) {
  // The grid starts at code 32, so 183 has index 151. Codes below 32, 0 included, select the first
  // cell, and rows past the end are held to the last one.
  const int index = code == 0 ? 0 : std::max(code - 32, 0);
  const int row = std::min(index / TXnSymbolModel::kCols, model_.rowCount() - 1);
  grid_->setCurrentIndex(model_.index(row, index % TXnSymbolModel::kCols));
  grid_->scrollTo(grid_->currentIndex());
  // Called again although a changed cell has already signalled: scrolling moved the cell, and
  // choosing the same cell again signals nothing.
  CellChosen();
}

void TFInsertSymbol::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Before the dialog is shown its layout has not settled, so the position worked out for the
  // magnifier has to be computed anew.
  CellChosen();
}

int TFInsertSymbol::RowCount() const { return model_.rowCount(); }

void TFInsertSymbol::GetInfo(int& CharCode, std::string& FontName, int& Charset) const {
  const QModelIndex at = grid_->currentIndex();
  // Without a current cell row and column are -1; the first cell is reported then.
  CharCode = TXnSymbolModel::CodeAt(std::max(at.row(), 0), std::max(at.column(), 0));
  FontName = font_name_;
  Charset = charset_;
}

void TFInsertSymbol::SetOptions(bool, bool) {}

void TFInsertSymbol::CellChosen() {
  const QModelIndex at = grid_->currentIndex();
  // During a model reset there is no current cell; ChooseCharset calls again once it has restored
  // one.
  if (!at.isValid()) return;
  const int code = TXnSymbolModel::CodeAt(at.row(), at.column());
  insert_->setEnabled(true);
  if (charset_ == 1 && code > 0xFFFF) {
    info_->setPlainText("(no character)\n(no mnemo)");
    insert_->setEnabled(false);
  } else if (charset_ == 1) {
    // The mnemonic table is indexed by a single byte, so Unicode codes from 256 up get an empty
    // name rather than that of their low byte.
    info_->setPlainText(QString("Character code: Unicode %1\nMnemo: ").arg(code) +
                        ToQString(code < 256 ? TXnHttpCoder::CodToLatinString(static_cast<unsigned char>(code)) : ""));
  } else {
    info_->setPlainText(QString("Character code: %1\nMnemo: ").arg(code) +
                        ToQString(TXnHttpCoder::CodToLatinString(static_cast<unsigned char>(code & 0xFF))));
  }
  // The magnifier sits centred on the cell.
  const QRect cell = grid_->visualRect(at);
  // The cell's rectangle is in viewport coordinates and must be mapped to the dialog, the
  // magnifier's parent. A cell of 22 by 24 at (100, 50) puts a magnifier of 44 by 48 at (89, 38).
  const QPoint origin = grid_->viewport()->mapTo(this, cell.topLeft());
  zoom_->move(origin.x() + cell.width() / 2 - zoom_->width() / 2, origin.y() + cell.height() / 2 - zoom_->height() / 2);
  zoom_->SetChar(code <= 0xFFFF ? static_cast<char16_t>(code) : u' ', static_cast<unsigned char>(code & 0xFF));
  // A chosen cell scrolled out of view takes the magnifier with it, which is why the scroll bar
  // also triggers this method.
  zoom_->setVisible(grid_->viewport()->rect().intersects(cell));
  zoom_->raise();
}

// --- The integer prompt ---------------------------------------------------------------------

TFIntegerForm::TFIntegerForm(QWidget* parent) : QDialog(parent) {
  label_ = new QLabel("Value");
  up_down_ = MakeUpDown(0, 100, 0);
  label_->setBuddy(up_down_);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(label_);
  layout->addWidget(up_down_);
  layout->addWidget(OkCancel(this));
}

void TFIntegerForm::SetValue(int value) { up_down_->setValue(value); }
int TFIntegerForm::GetValue() const { return up_down_->value(); }
void TFIntegerForm::SetPrompt(const QString& prompt) { label_->setText(prompt); }

bool GetInteger(const std::string& Caption, const std::string& Prompt, int& Value, QWidget* parent) {
  TFIntegerForm form(parent);
  form.setWindowTitle(ToQString(Caption));
  form.SetPrompt(ToQString(Prompt));
  // The spin box holds values to 0 through 100, so a start value of 250 would show as 100. Value
  // is written back only on OK; on Cancel the caller's number stays.
  form.SetValue(Value);
  if (form.exec() != QDialog::Accepted) return false;
  Value = form.GetValue();
  return true;
}

// --- The split dialog -----------------------------------------------------------------------

TFSplitForm::TFSplitForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Split");
  setWindowFlag(Qt::Tool);
  split_ = new QRadioButton("&Specified number of rows and columns");
  unmerge_ = new QRadioButton("&Original cells");
  split_->setChecked(true);

  auto* numbers = new QGroupBox("Number of:");
  auto* nl = new QFormLayout(numbers);
  cols_ = MakeUpDown(0, 100, 0);
  rows_ = MakeUpDown(0, 100, 0);
  nl->addRow("Columns", cols_);
  nl->addRow("Rows", rows_);
  merge_ = new QCheckBox("Merge before splitting");
  nl->addRow(merge_);
  auto* original = new QGroupBox("Split:");
  auto* ol = new QVBoxLayout(original);
  unmerge_cols_ = new QCheckBox("Split to original columns");
  unmerge_rows_ = new QCheckBox("Split to original &rows");
  unmerge_cols_->setChecked(true);
  unmerge_rows_->setChecked(true);
  ol->addWidget(unmerge_cols_);
  ol->addWidget(unmerge_rows_);
  pages_ = new QStackedWidget;
  pages_->addWidget(numbers);
  pages_->addWidget(original);

  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(split_);
  layout->addWidget(unmerge_);
  layout->addWidget(pages_);
  layout->addWidget(OkCancel(this));
  // The two radio buttons exclude each other, so listening to one is enough. The split page comes
  // first in the stack and matches the button checked above.
  connect(split_, &QRadioButton::toggled, this, [this](bool on) { pages_->setCurrentIndex(on ? 0 : 1); });
  connect(unmerge_cols_, &QCheckBox::toggled, this, [this] { UpdateOriginal(); });
  connect(unmerge_rows_, &QCheckBox::toggled, this, [this] { UpdateOriginal(); });
}

void TFSplitForm::SetUnmerge(bool rows, bool cols) {
  unmerge_rows_->setEnabled(rows);
  unmerge_rows_->setChecked(rows);
  unmerge_cols_->setEnabled(cols);
  unmerge_cols_->setChecked(cols);
  // Needed even though the boxes are connected: setChecked signals only a change, and setEnabled
  // does not signal through toggled at all.
  UpdateOriginal();
}

void TFSplitForm::UpdateOriginal() {
  const bool any = (unmerge_rows_->isEnabled() && unmerge_rows_->isChecked()) ||
                   (unmerge_cols_->isEnabled() && unmerge_cols_->isChecked());
  unmerge_->setEnabled(any);
  // Falls back to splitting by number, so that Unmerging() does not answer true with no direction
  // left to restore.
  if (!any && unmerge_->isChecked()) split_->setChecked(true);
}

void TFSplitForm::SetCanMerge(bool value) { merge_->setEnabled(value); }
bool TFSplitForm::Unmerging() const { return unmerge_->isChecked(); }
bool TFSplitForm::UnmergeRows() const { return unmerge_rows_->isEnabled() && unmerge_rows_->isChecked(); }
bool TFSplitForm::UnmergeCols() const { return unmerge_cols_->isEnabled() && unmerge_cols_->isChecked(); }
// A tick on a disabled box does not count: SetCanMerge(false) leaves the mark itself untouched.
bool TFSplitForm::MergeFirst() const { return merge_->isEnabled() && merge_->isChecked(); }
int TFSplitForm::Columns() const { return cols_->value(); }
int TFSplitForm::Rows() const { return rows_->value(); }

// --- The insert-table dialog ----------------------------------------------------------------

TFInsertTable::TFInsertTable(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Insert Table");
  cols_ = MakeUpDown(1, 1000, 3);
  rows_ = MakeUpDown(1, 100000, 3);
  width_ = new QLineEdit("100");
  width_type_ = new QComboBox;
  width_type_->addItems({"percent", "pixels"});
  width_type_->setCurrentIndex(0);
  auto* form = new QFormLayout;
  form->addRow("Columns:", cols_);
  form->addRow("Rows:", rows_);
  auto* width = new QHBoxLayout;
  width->addWidget(width_);
  width->addWidget(width_type_);
  form->addRow("Table Width:", width);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
}

void TFInsertTable::SetRows(int value) { rows_->setValue(value); }
void TFInsertTable::SetColumns(int value) { cols_->setValue(value); }
int TFInsertTable::GetRows() const { return rows_->value(); }
int TFInsertTable::GetColumns() const { return cols_->value(); }

// The sign carries the unit: 50 percent gives -50, 300 pixels gives 300, and 0 means automatic.
// Percentages above 100 are held to -100, and an empty or non-numeric field counts as automatic.
int TFInsertTable::GetBestWidth() const {
  bool ok = false;
  const int v = width_->text().trimmed().toInt(&ok);
  if (!ok) return 0;
  if (width_type_->currentIndex() == 0) return v <= 100 ? -v : -100;
  return v;
}

void TFInsertTable::SetBestWidth(int value) {
  if (value == 0) {
    // An empty field reads back as 0 whichever unit is selected, so the unit box is left alone.
    // Otherwise -50 shows as 50 percent and 300 as 300 pixels.
    width_->clear();
  } else if (value < 0) {
    width_type_->setCurrentIndex(0);
    width_->setText(value < -100 ? "100" : QString::number(-value));
  } else {
    width_type_->setCurrentIndex(1);
    width_->setText(QString::number(value));
  }
}

// --- The fill-colour dialog -----------------------------------------------------------------

TFFillColorForm::TFFillColorForm(TXnPromptService& prompt, QWidget* parent) : QDialog(parent), prompt_(prompt) {
  setWindowTitle("Fill Color");
  setWindowFlag(Qt::Tool);
  grid_ = new TXnColorGrid;
  grid_->SetIndeterminate(true);
  label_ = new QLabel("---");
  auto* more = new QPushButton("More...");
  apply_to_ = new QComboBox;
  auto* applyLabel = new QLabel("&Apply to:");
  applyLabel->setBuddy(apply_to_);
  padding_ = new QPushButton("Padding...");
  padding_->setEnabled(false);

  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(grid_);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(label_, 1);
  colorRow->addWidget(more);
  layout->addLayout(colorRow);
  auto* applyRow = new QHBoxLayout;
  applyRow->addWidget(applyLabel);
  applyRow->addWidget(apply_to_, 1);
  applyRow->addWidget(padding_);
  layout->addLayout(applyRow);
  layout->addWidget(OkCancel(this));

  grid_->OnColorChange = [this] {
    // SetChosenColor hands the colour to the grid, which can call back here; the flag keeps that
    // echo from being taken for a choice by the user.
    if (updating_) return;
    // Must precede SetChosenColor, which treats "no colour" as undecided while the flag is set.
    // Cleared first, picking "no colour" in the grid counts as a real choice.
    indeterminate_ = grid_->Model().Indeterminate();
    SetChosenColor(static_cast<TColor>(grid_->GetChosenColor()));
  };
  // A replaceable function, so another picker can stand in for the system dialog. It answers false
  // on cancel, and the colour is then not touched.
  ChooseMoreColor = [this](TXnColor& color) {
    const QColor picked = QColorDialog::getColor(ToQColor(color), this);
    if (!picked.isValid()) return false;
    color = FromQColor(picked);
    return true;
  };
  connect(more, &QPushButton::clicked, this, [this] {
    TXnColor c = chosen_ == clNone ? static_cast<TXnColor>(clYellow) : static_cast<TXnColor>(chosen_);
    if (!ChooseMoreColor(c)) return;
    indeterminate_ = false;
    SetChosenColor(static_cast<TColor>(c));
  });
  connect(apply_to_, &QComboBox::currentIndexChanged, this, [this] { UpdatePadding(); });
}

void TFFillColorForm::SetChosenColor(TColor color) {
  if (color != clNone && color != static_cast<TColor>(kXnColorNone)) color = ToRGB(color);
  // A preset of "no colour" leaves the dialog undecided instead of choosing it: the label is
  // emptied and chosen_ keeps its value.
  if (indeterminate_ && color == clNone) {
    label_->clear();
    grid_->SetIndeterminate(true);
    return;
  }
  indeterminate_ = false;
  chosen_ = color;
  updating_ = true;
  grid_->SetChosenColor(static_cast<TXnColor>(color));
  updating_ = false;
  // A colour from the known list shows its name. Others show their bytes with red lowest: 0x0080FF
  // reads RGB(255,128,0).
  const int known = XnColorIndex(static_cast<TXnColor>(color));
  if (known >= 0) {
    label_->setText(ToQString(std::string(XnColors()[static_cast<size_t>(known)].Name)));
  } else {
    label_->setText(QString("RGB(%1,%2,%3)").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF));
  }
}

void TFFillColorForm::AddApplyTo(const QString& text, int code) { apply_to_->addItem(text, code); }
int TFFillColorForm::ApplyToCount() const { return apply_to_->count(); }
// A code that was not added is not found, and the box then has no entry chosen; ApplyToCode
// answers 0 in that state.
void TFFillColorForm::ChooseApplyTo(int code) { apply_to_->setCurrentIndex(apply_to_->findData(code)); }
void TFFillColorForm::ChooseApplyToIndex(int index) { apply_to_->setCurrentIndex(index); }
int TFFillColorForm::ApplyToCode() const { return apply_to_->currentData().toInt(); }

void TFFillColorForm::UpdatePadding() { padding_->setEnabled(ApplyToCode() == 3); }

void TFFillColorForm::accept() {
  // OK with no colour decided shows the message and returns without closing, so the user can still
  // pick one or cancel.
  if (indeterminate_) {
    prompt_.MessageBox("Please select a color", "Color", kMbOk | kMbIconStop);
    return;
  }
  QDialog::accept();
}

}  // namespace lumen
