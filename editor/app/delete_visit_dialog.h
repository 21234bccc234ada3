#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace lumen {

class TCheckIniFile;
class TXnDialogPosition;
class TXnPromptService;

// The four choices of the dialog for `format` (0 "31.01.2007", 1
// "1/31/2007") on the day given: delete everything, then the visits before
// that day, before the first of its month and before the first of its year.
std::vector<std::string> DeleteVisitChoices(int format, int year, int month, int day);

// "Delete Visit Statistic From WebServer": which visits the page server
// deletes. The result index is what the "dv" request carries. The chosen
// date format is kept in `ini`; a file that can not be written is told
// through `prompt` (when there is one).
class TFDeleteVisitStatistic : public QDialog {
 public:
  explicit TFDeleteVisitStatistic(TCheckIniFile* ini, TXnPromptService* prompt = nullptr, QWidget* parent = nullptr);
  ~TFDeleteVisitStatistic() override;

  // The chosen choice, -1 when none.
  int GetResult() const;

  QComboBox* Format() const { return format_; }
  QGroupBox* Choices() const { return choices_box_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildChoices();
  void StoreFormat();

  TCheckIniFile* ini_;
  TXnPromptService* prompt_;
  std::unique_ptr<TXnDialogPosition> position_;
  QGroupBox* choices_box_ = nullptr;
  QVBoxLayout* choices_layout_ = nullptr;
  QButtonGroup* choices_ = nullptr;
  QComboBox* format_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace lumen
