#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "editor/publishing/version_list.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace lumen {

class TCheckIniFile;
class TXnDialogPosition;
class TXnPromptService;

// One line of a synchronizing report; the block headings are bold.
struct TXnReportLine {
  std::string text;
  bool bold = false;
  friend bool operator==(const TXnReportLine&, const TXnReportLine&) = default;
};

// The title of report index `index` (the family's ButReportIndex), empty
// outside 0..26.
std::string SyncReportTitle(int index);

// The report of one family's comparison: four blocks (insertion, update,
// deletion, download), each a bold heading with the family's words and the
// entry count, an empty line, the entries as "name [id]" in result order and
// a closing rule.
std::vector<TXnReportLine> SyncReportLines(int index, const std::vector<TXnVersionListItem>& results);

// "Synchronizing Report": what the last comparison of one family found to
// do, with saving to a text file. The version list is borrowed.
class TFSyncReport : public QDialog {
 public:
  TFSyncReport(const TXnVersionList& list, TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFSyncReport() override;

  // The family shown (its report index).
  int ObjectIndex = 0;

  // Fills the report (done on every showing).
  void AObjectChange();
  // Asks for a file and writes the report's lines to it, CR LF after each.
  void ASave();
  void ADone();

  QLabel* Header() const { return header_; }
  QTextEdit* Memo() const { return memo_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* DoneButton() const { return done_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const TXnVersionList& list_;
  TXnPromptService& prompt_;
  std::unique_ptr<TXnDialogPosition> position_;
  QLabel* header_ = nullptr;
  QTextEdit* memo_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* done_ = nullptr;
};

}  // namespace lumen
