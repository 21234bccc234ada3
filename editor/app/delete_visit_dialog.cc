/*
 * Lets the user pick which visit statistics to delete and gives the caller an index from 0 to 3,
 * not a date. The dates on the radio buttons are labels only, rebuilt from today's date when the
 * dialog is shown or another format is picked. The format is remembered through the ini file,
 * while the window position is restored on show and stored when the dialog finishes.
 */
#include "editor/app/delete_visit_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

#include "editor/core/base/prompt_service.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/qt_window_geometry.h"
#include "editor/ui/xn_panel.h"
#include "foundation/check_ini_file.h"
#include "foundation/ini_file.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

constexpr const char* kSection = "deletevisitstatform";

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// For 5 March 2024, format 1 gives "3/5/2024", "3/1/2024" and "1/1/2024" after the first entry,
// and any other format gives "05.03.2024", "01.03.2024" and "01.01.2024". Keep the order: an
// entry's position is the id of the button that shows it.
std::vector<std::string> DeleteVisitChoices(int format, int year, int month, int day) {
  const std::string y = std::to_string(year);
  if (format == 1) {
    const std::string m = std::to_string(month);
    return {"Delete All Visit Statistics", m + "/" + std::to_string(day) + "/" + y, m + "/1/" + y, "1/1/" + y};
  }
  const std::string m = TwoDigits(month);
  return {"Delete All Visit Statistics", TwoDigits(day) + "." + m + "." + y, "01." + m + "." + y, "01.01." + y};
}

TFDeleteVisitStatistic::TFDeleteVisitStatistic(TCheckIniFile* ini, TXnPromptService* prompt, QWidget* parent)
    : QDialog(parent), ini_(ini), prompt_(prompt) {
  setObjectName("TFDeleteVisitStatistic");
  setWindowTitle("Delete Visit Statistic From WebServer");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  choices_box_ = new QGroupBox(" Delete all visit statistics before: ");
  choices_layout_ = new QVBoxLayout(choices_box_);
  choices_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton;
    choices_layout_->addWidget(radio);
    // The explicit id links the button to the text of the same index and is the number GetResult
    // returns.
    choices_->addButton(radio, i);
  }
  layout->addWidget(choices_box_);
  format_ = new QComboBox;
  format_->addItems({"31.01.2007", "1/31/2007"});
  layout->addWidget(format_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  delete_ = new QPushButton("Delete");
  cancel_ = new QPushButton("Cancel");
  // No button is checked at first, so Delete waits until a choice is clicked.
  delete_->setEnabled(false);
  buttons->addWidget(delete_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  QObject::connect(delete_, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Qt emits activated only when the user picks an entry, so setting the index in showEvent does
  // not write the format back.
  QObject::connect(format_, &QComboBox::activated, this, [this] {
    StoreFormat();
    BuildChoices();
  });
  QObject::connect(choices_, &QButtonGroup::idClicked, this, [this] {
    delete_->setEnabled(GetResult() >= 0);
    StoreFormat();
  });
  position_ = std::make_unique<TXnDialogPosition>(*this, kSection, ini_);
  QObject::connect(this, &QDialog::finished, this, [this] { position_->Store(); });
}

TFDeleteVisitStatistic::~TFDeleteVisitStatistic() = default;

int TFDeleteVisitStatistic::GetResult() const { return choices_->checkedId(); }

void TFDeleteVisitStatistic::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  position_->Restore();
  int format = 0;
  if (ini_ != nullptr) format = StringToInt(ini_->Open().ReadString(kSection, "format", "0"));
  // A stored number other than 1 falls back to the first entry, as does a missing ini file.
  format_->setCurrentIndex(format == 1 ? 1 : 0);
  BuildChoices();
}

void TFDeleteVisitStatistic::BuildChoices() {
  const QDate today = QDate::currentDate();
  const std::vector<std::string> texts =
      DeleteVisitChoices(format_->currentIndex(), today.year(), today.month(), today.day());
  // Only the texts change, so a button already checked stays checked when the format is switched.
  for (size_t i = 0; i < texts.size(); ++i) {
    if (QAbstractButton* radio = choices_->button(static_cast<int>(i))) radio->setText(ToQString(texts[i]));
  }
  delete_->setEnabled(GetResult() >= 0);
}

void TFDeleteVisitStatistic::StoreFormat() {
  if (ini_ == nullptr) return;
  // The format is a convenience for the next time: a file that can not be
  // written is a message, and the dialog goes on with the choice made.
  try {
    ini_->Open().WriteString(kSection, "format", std::to_string(format_->currentIndex()));
  } catch (const std::exception& e) {
    if (prompt_ != nullptr)
      prompt_->MessageBox(std::string("The settings could not be saved: ") + e.what(), "Error", kMbOk | kMbIconStop);
  }
}

}  // namespace lumen
