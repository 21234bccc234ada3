/*
 * Builds the text of a form report and shows it in a modal dialog. ShowFormDataReport first asks
 * whether any row matches, then creates the dialog, binds its services, lets GetData fill it and
 * runs it. GetData keeps the lines in lines_ beside the text view, and SaveToFile writes from
 * lines_, so a save has content only after GetData.
 */
#include "editor/app/form_data_report.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "editor/core/stats/form_data_report.h"
#include "foundation/run.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "platform/common/file_replace.h"

namespace lumen {

TFHtmlFormDataReport::TFHtmlFormDataReport(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Html Form Data Report");
  setObjectName("FHtmlFormDataReport");
  resize(600, 460);
  auto* box = new QGroupBox("Result");
  text_ = new QPlainTextEdit;
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  (new QVBoxLayout(box))->addWidget(text_);
  auto* save = new QPushButton("Save To File");
  auto* done = new QPushButton("Done");
  connect(done, &QPushButton::clicked, this, [this] { window_.Done(); });
  connect(save, &QPushButton::clicked, this, [this] { window_.Save([this] { return SaveToFile(); }); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(done);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(box);
  layout->addLayout(buttons);
  // The window's own name prompt is the default. SetAskFileName replaces it, and an empty function
  // there makes SaveToFile return false.
  ask_ = [this](const QString& proposed) {
    return window_.AskSaveName("Html Form Data Report :: Save To File", "Report (*.txt)|*.txt", "txt", proposed);
  };
}

void TFHtmlFormDataReport::GetData(TXnRun& run, TXnRun& names, const std::string& where) {
  lines_ = FormDataReportLines(run, names, where);
  QStringList shown;
  for (const std::string& line : lines_) shown << ToQString(line);
  text_->setPlainText(shown.join('\n'));
}

bool TFHtmlFormDataReport::SaveToFile() {
  QString name = ask_ ? ask_("") : QString();
  if (name.isEmpty()) return false;
  // A name typed as "report" becomes "report.txt", while "report.csv" keeps its suffix.
  if (QFileInfo(name).suffix().isEmpty()) name += ".txt";
  std::string bytes;
  // Each line in the file ends in CR LF, the last one included; the view joins the same lines with
  // a bare line feed.
  for (const std::string& line : lines_) bytes += line + "\r\n";
  ReplaceFileContents(PathFromQString(name), bytes);
  return true;
}

bool ShowFormDataReport(TXnRun& run, TXnRun& names, const std::string& where, QWidget* parent,
                        const std::function<void()>& no_data,
                        const std::function<void(TFHtmlFormDataReport&)>& show,
                        const TXnReportServices& services) {
  // Taken before the first read, so both checks below compare against the same starting count.
  const uint64_t failures = TXnRun::FailureCount();
  const bool has_data = FormDataHasData(run, where);
  // Tested before has_data, so that a failed read is not announced as an empty result.
  if (ReportReadFailed(failures, services)) return false;
  if (!has_data) {
    no_data();
    return false;
  }
  TFHtmlFormDataReport report(parent);
  report.Bind(services);
  report.GetData(run, names, where);
  if (ReportReadFailed(failures, services)) return false;
  if (show)
    show(report);
  else
    report.exec();
  return true;
}

}  // namespace lumen
