/*
 * Edits an ordered list of keywords and, in a small dialog, takes new ones for it. The list widget
 * is what the user works on, while the stored value is one hidden text row with a keyword on each
 * line. AfterShow splits that row into the list; adding, deleting and moving go back through
 * Record, which joins the whole list again so that the row and the list agree. The dialog keeps no
 * keywords itself: it checks the typed text and hands it to the frame.
 */
#include "editor/objects/frames/content/keywords_frame.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "foundation/check_ini_file.h"
#include "foundation/ini_file.h"

namespace lumen {
namespace {

// Index of the one row KeywordsSpec declares; it has to follow that row if others are put before
// it.
constexpr int kKeywRow = 0;

TXnFrameSpec KeywordsSpec() {
  return {"FrMetaKeywords", "LEheader", "Name", xnmiMetaKeywords,
          {TextRow("keyw", TXnFieldControl::kMemo, "KeywLines", "")}};
}

}  // namespace

TFrMetaKeywords::TFrMetaKeywords(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, KeywordsSpec()) {
  // The lines are kept in the table's hidden row; the user edits the list.
  Form().setRowVisible(Fields().Control(kKeywRow), false);
  list_ = new QListWidget;
  list_->setObjectName("MetaKeywords");
  add_ = new QPushButton("Add");
  add_->setObjectName("AddKeyword");
  delete_ = new QPushButton("Delete");
  delete_->setObjectName("DeleteKeyword");
  up_ = new QPushButton("Up");
  up_->setObjectName("UpPosition");
  down_ = new QPushButton("Down");
  down_->setObjectName("DownPosition");
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {add_, delete_, up_, down_}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  row->addLayout(buttons);
  Body().addWidget(new QLabel("Keywords"));
  Body().addLayout(row);
  connect(list_, &QListWidget::itemClicked, this, [this] { ListClick(); });
  // The dialog is modal and lives on the stack, so the frame it refers to outlasts it.
  connect(add_, &QPushButton::clicked, this, [this] {
    TFAddKeyword dialog(*this, &DM().CheckIniFile, this);
    dialog.exec();
  });
  connect(delete_, &QPushButton::clicked, this, [this] { Delete(); });
  connect(up_, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { Move(1); });
  // Needs the list and both arrow buttons, so it comes after they are made.
  AfterShow();
}

void TFrMetaKeywords::AfterShow() {
  list_->clear();
  const QString lines = StoredToLines(Fields().Text(kKeywRow));
  // Splitting an empty string gives one empty part, which would show as a blank keyword.
  if (!lines.isEmpty()) list_->addItems(lines.split('\n'));
  up_->setEnabled(false);
  down_->setEnabled(false);
}

// Goes by the row as the form holds it, not by the argument: no text gives an empty status, some
// text gives 0002.
std::string TFrMetaKeywords::Status(const std::string&) const {
  return Fields().Text(kKeywRow).empty() ? "" : "0002";
}

// Rewrites the row from the list in its present order. The base call is qualified because this
// Record hides the base one.
void TFrMetaKeywords::Record() {
  QStringList lines;
  for (int i = 0; i < list_->count(); ++i) lines << list_->item(i)->text();
  Fields().SetText(kKeywRow, LinesToStored(lines.join('\n')));
  TXnDataFrame::Record(kKeywRow);
}

// Compares whole entries and heeds case: with "Cats" in the list, "cats" is not found.
bool TFrMetaKeywords::HasKeyword(const std::string& keyword) const {
  return !list_->findItems(ToQString(keyword), Qt::MatchExactly).isEmpty();
}

TXnPromptService* TFrMetaKeywords::Prompt() { return DM().Context.Prompt; }

void TFrMetaKeywords::AddKeywords(const std::string& keyword) {
  list_->addItem(ToQString(keyword));
  Record();
}

void TFrMetaKeywords::Delete() {
  const int row = list_->currentRow();
  if (row < 0 || list_->currentItem() == nullptr || !list_->currentItem()->isSelected()) return;
  // takeItem gives up ownership, so the entry is deleted here.
  delete list_->takeItem(row);
  up_->setEnabled(false);
  down_->setEnabled(false);
  Record();
}

// With three entries, row 2 and a step of 1 give 3, which equals the count and is refused before
// anything is taken out.
void TFrMetaKeywords::Move(int by) {
  const int row = list_->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= list_->count()) return;
  QListWidgetItem* item = list_->takeItem(row);
  list_->insertItem(to, item);
  list_->setCurrentRow(to);
  Record();
  // The moved entry may now stand at an end, so the arrows are set again.
  ListClick();
}

void TFrMetaKeywords::ListClick() {
  const int count = list_->count();
  if (count <= 1) return;
  const int row = list_->currentRow();
  up_->setEnabled(row != 0);
  down_->setEnabled(row != count - 1);
}

// ---- TFAddKeyword ---------------------------------------------------------------

TFAddKeyword::TFAddKeyword(TFrMetaKeywords& frame, TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent), frame_(frame), ini_(ini), position_(*this, "AddKeywords", ini) {
  setObjectName("TFAddKeyword");
  setWindowTitle("Add Keywords");
  keyword_ = new QLineEdit;
  keyword_->setObjectName("LEKeyword");
  not_add_ = new QCheckBox("Not add is exist");
  not_add_->setObjectName("CBNotAddExist");
  add_ = new QPushButton("Add");
  add_->setDefault(true);
  done_ = new QPushButton("Done");
  auto* form = new QFormLayout(XnDialogPanel(this));
  form->addRow("Keyword", keyword_);
  form->addRow(not_add_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(add_);
  buttons->addWidget(done_);
  form->addRow(buttons);
  bool checked = true;
  // Without an ini file the box stays checked, the same default the read uses.
  if (ini_ != nullptr && !ini_->IniFile().empty()) {
    checked = StringToBoolean(ini_->Open().ReadString("AddKeywords", "notaddexist", "true"));
  }
  not_add_->setChecked(checked);
  position_.Restore();
  connect(add_, &QPushButton::clicked, this, [this] { Add(); });
  connect(not_add_, &QCheckBox::clicked, this, [this](bool on) {
    if (ini_ == nullptr || ini_->IniFile().empty()) return;
    try {
      ini_->Open().WriteString("AddKeywords", "notaddexist", on ? "true" : "false");
    } catch (const std::exception&) {
      // Only the choice is not remembered for the next time.
    }
  });
  connect(done_, &QPushButton::clicked, this, [this] {
    position_.Store();
    accept();
  });
}

// A text refused by the first two checks stays in the field to be corrected. After them the field
// is cleared even when nothing was added, as for an empty or repeated keyword.
void TFAddKeyword::Add() {
  const std::string keyword = FromQString(keyword_->text());
  if (!FitsCodePage(keyword_->text())) {
    if (TXnPromptService* prompt = frame_.Prompt()) prompt->MessageBox(UnstorableTextWarning(), "Warning!", kMbOk | kMbIconWarning);
    keyword_->setFocus();
    return;
  }
  // The keywords are stored one a line: a line break would make two.
  if (keyword.find_first_of("\r\n") != std::string::npos) {
    if (TXnPromptService* prompt = frame_.Prompt())
      prompt->MessageBox("A keyword can not hold a line break.", "Warning!", kMbOk | kMbIconWarning);
    keyword_->setFocus();
    return;
  }
  if (!keyword.empty() && !(not_add_->isChecked() && frame_.HasKeyword(keyword))) frame_.AddKeywords(keyword);
  keyword_->clear();
  keyword_->setFocus();
}

}  // namespace lumen
