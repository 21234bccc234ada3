#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/report_window.h"

class QPlainTextEdit;

namespace lumen {

class TXnRun;

// "Html Form Data Report": the submissions of a query as plain text, with
// saving to a .txt file.
class TFHtmlFormDataReport : public QDialog {
 public:
  using TAskFileName = std::function<QString(const QString& proposed)>;

  explicit TFHtmlFormDataReport(QWidget* parent = nullptr);
  // Fills the text from the submissions matching `where`.
  void GetData(TXnRun& run, TXnRun& names, const std::string& where);
  const std::vector<std::string>& Lines() const { return lines_; }
  QPlainTextEdit* Result() const { return text_; }
  // Replaces the save dialog (tests).
  void SetAskFileName(TAskFileName ask) { ask_ = std::move(ask); }
  // The program's prompt and ini file; restores the window settings.
  void Bind(const TXnReportServices& services) { window_.Bind(services); }
  // "Save To File": false when cancelled; throws std::runtime_error when the
  // file cannot be written.
  bool SaveToFile();

 private:
  TXnReportWindow window_{*this, "htmlformreport"};
  QPlainTextEdit* text_;
  std::vector<std::string> lines_;
  TAskFileName ask_;
};

// Runs the form report: "No Data!" through `no_data` when nothing matches,
// else the window shown modally (`show` replaces exec in tests).
bool ShowFormDataReport(TXnRun& run, TXnRun& names, const std::string& where, QWidget* parent,
                        const std::function<void()>& no_data, const std::function<void(TFHtmlFormDataReport&)>& show,
                        const TXnReportServices& services = {});

}  // namespace lumen
