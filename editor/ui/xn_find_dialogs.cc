/*
 * Builds the find and replace dialogs on one shared base, which owns the search text, the option
 * boxes and the "Find Next" button. The buttons do no searching: each calls a callback that the
 * owner sets, and the owner then reads the texts and options back. Replace adds its buttons to the
 * column that the base constructor laid out, so the two constructors depend on each other's
 * layout. Cancel hides the dialog, which keeps its contents for the next use.
 */
#include "editor/ui/xn_find_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

// `replace` decides whether replace_text_ exists; in the find dialog it stays null. Cancel is
// added here only for Find, as Replace puts its own buttons before it.
TXnaSearchDialog::TXnaSearchDialog(const QString& caption, bool replace, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  setModal(false);
  auto* fields = new QGridLayout;
  find_text_ = new QLineEdit;
  auto* what = new QLabel("Fi&nd what:");
  what->setBuddy(find_text_);
  fields->addWidget(what, 0, 0);
  fields->addWidget(find_text_, 0, 1);
  if (replace) {
    replace_text_ = new QLineEdit;
    auto* with = new QLabel("Re&place with:");
    with->setBuddy(replace_text_);
    fields->addWidget(with, 1, 0);
    fields->addWidget(replace_text_, 1, 1);
  }
  match_case_ = new QCheckBox("Match &case");
  whole_word_ = new QCheckBox("Match &whole word only");
  auto* direction = new QGroupBox("Direction");
  up_ = new QRadioButton("&Up");
  down_ = new QRadioButton("&Down");
  // The two radio buttons share a parent and so exclude each other; checking one here means a
  // direction is set from the start.
  down_->setChecked(true);
  auto* dir = new QHBoxLayout(direction);
  dir->addWidget(up_);
  dir->addWidget(down_);
  auto* options = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  checks->addWidget(whole_word_);
  checks->addWidget(match_case_);
  options->addLayout(checks);
  options->addWidget(direction);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);
  left->addStretch();
  auto* buttons = new QVBoxLayout;
  find_ = new QPushButton("&Find Next");
  find_->setDefault(true);
  buttons->addWidget(find_);
  connect(find_, &QPushButton::clicked, this, [this] {
    // The callback is read at the click, so it can be set after construction; an empty one does
    // nothing.
    if (OnFind) OnFind();
  });
  auto* layout = new QHBoxLayout(XnDialogPanel(this));
  layout->addLayout(left);
  // The button column must stay the second item, since the replace dialog finds it by position.
  layout->addLayout(buttons);
  if (!replace) {
    auto* cancel = new QPushButton("Cancel");
    buttons->addWidget(cancel);
    buttons->addStretch();
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
  }
}

void TXnaSearchDialog::ShowForTyping() {
  show();
  raise();
  activateWindow();
  find_text_->setFocus(Qt::ActiveWindowFocusReason);
  // With the old text selected, the first key typed replaces it.
  find_text_->selectAll();
}

std::string TXnaSearchDialog::FindText() const { return FromQString(find_text_->text()); }
void TXnaSearchDialog::SetFindText(const std::string& text) { find_text_->setText(ToQString(text)); }

TXNESearchOptions TXnaSearchDialog::GetXNESearchOptions() const {
  TXNESearchOptions o;
  if (match_case_->isChecked()) o.Include(xnseoMatchCase);
  // Up has no option of its own: it is the absence of xnseoDown, so SetOptions with an empty set
  // checks "Up".
  if (down_->isChecked()) o.Include(xnseoDown);
  if (whole_word_->isChecked()) o.Include(xnseoWholeWord);
  return o;
}

void TXnaSearchDialog::SetOptions(TXNESearchOptions options) {
  match_case_->setChecked(options.Contains(xnseoMatchCase));
  whole_word_->setChecked(options.Contains(xnseoWholeWord));
  (options.Contains(xnseoDown) ? down_ : up_)->setChecked(true);
}

TXnaFindDialog::TXnaFindDialog(QWidget* parent) : TXnaSearchDialog("Find", false, parent) {}

TXNaReplaceDialog::TXNaReplaceDialog(QWidget* parent) : TXnaSearchDialog("Replace", true, parent) {
  // The base layouts made the panel the parent of find_, so its layout is the outer row: item 0
  // holds the fields, item 1 the buttons.
  auto* buttons = static_cast<QVBoxLayout*>(find_->parentWidget()->layout()->itemAt(1)->layout());
  replace_ = new QPushButton("&Replace");
  replace_all_ = new QPushButton("Replace &All");
  auto* cancel = new QPushButton("Cancel");
  buttons->addWidget(replace_);
  buttons->addWidget(replace_all_);
  buttons->addWidget(cancel);
  // The stretch goes in last so that spare height collects below the buttons.
  buttons->addStretch();
  connect(replace_, &QPushButton::clicked, this, [this] {
    if (OnReplace) OnReplace();
  });
  connect(replace_all_, &QPushButton::clicked, this, [this] {
    if (OnReplaceAll) OnReplaceAll();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

std::string TXNaReplaceDialog::ReplaceText() const { return FromQString(replace_text_->text()); }
void TXNaReplaceDialog::SetReplaceText(const std::string& text) { replace_text_->setText(ToQString(text)); }

}  // namespace lumen
