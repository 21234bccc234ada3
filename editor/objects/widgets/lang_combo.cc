/*
 * Shows a combo box of language labels with the charset of the chosen one beside it, both taken
 * from the data module's language list. A combo index is used directly as an index into that list,
 * so Fill must run before a choice is made and again when the list changes. Choices made by the
 * program block the combo's signals and therefore call ShowCharset themselves.
 */
#include "editor/objects/widgets/lang_combo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "editor/core/module/data_module.h"
#include "editor/ui/qt_text.h"

namespace lumen {

TXnLangCombo::TXnLangCombo(TDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  combo_ = new QComboBox;
  combo_->setObjectName("CBLang");
  charset_ = new QLineEdit;
  charset_->setObjectName("LECharset");
  charset_->setReadOnly(true);
  line->addWidget(combo_, 1);
  line->addWidget(new QLabel("Charset:"));
  line->addWidget(charset_, 1);
  connect(combo_, &QComboBox::currentIndexChanged, this, [this] { ShowCharset(); });
}

void TXnLangCombo::Fill() {
  const QSignalBlocker quiet(combo_);
  combo_->clear();
  const TXnFieldListCollection& langs = dm_.XnFieldListLang.FFieldListItems;
  for (int i = 0; i < langs.Count(); ++i) combo_->addItem(ToQString(langs.GetItem(i).ItemLabel));
  // Qt selects the first item added to an empty combo box, so the choice is cleared explicitly.
  combo_->setCurrentIndex(-1);
  ShowCharset();
}

// The first entry marked as selected wins: marks on 2 and 4 choose 2. Without a mark it is entry
// 0, and -1 for an empty list.
void TXnLangCombo::ChooseDefault() {
  const TXnFieldListCollection& langs = dm_.XnFieldListLang.FFieldListItems;
  int chosen = langs.Count() > 0 ? 0 : -1;
  for (int i = 0; i < langs.Count(); ++i) {
    if (langs.GetItem(i).IsSelection) {
      chosen = i;
      break;
    }
  }
  const QSignalBlocker quiet(combo_);
  combo_->setCurrentIndex(chosen);
  ShowCharset();
}

// An empty or unknown label returns false and leaves the current choice and charset as they were.
bool TXnLangCombo::Choose(const std::string& label) {
  const int index = combo_->findText(ToQString(label), Qt::MatchExactly);
  if (label.empty() || index < 0) return false;
  const QSignalBlocker quiet(combo_);
  combo_->setCurrentIndex(index);
  ShowCharset();
  return true;
}

int TXnLangCombo::Index() const { return combo_->currentIndex(); }

std::string TXnLangCombo::Label() const { return Index() < 0 ? std::string() : FromQString(combo_->currentText()); }

void TXnLangCombo::ShowCharset() {
  const TXnFieldListCollection& langs = dm_.XnFieldListLang.FFieldListItems;
  const int index = Index();
  // The upper bound covers a list that has become shorter since Fill; the charset is then blank.
  charset_->setText(index >= 0 && index < langs.Count() ? ToQString(langs.GetItem(index).ItemValue) : QString());
}

}  // namespace lumen
