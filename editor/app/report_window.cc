/*
 * Gives a report dialog its stored geometry, its save dialog and its error messages. Bind() comes
 * first: it keeps the services and ties the geometry store to the ini file, and Done() later
 * writes through that same store. Without an ini file both skip the settings, and Done() just
 * closes the dialog.
 */
#include "editor/app/report_window.h"

#include <QDialog>
#include <QFileDialog>
#include <exception>

#include "editor/core/base/prompt_service.h"
#include "editor/ui/qt_text.h"
#include "foundation/check_ini_file.h"
#include "foundation/run.h"

namespace lumen {

TXnReportWindow::TXnReportWindow(QDialog& dialog, std::string section)
    : dialog_(dialog), section_(std::move(section)), geometry_(dialog) {}

void TXnReportWindow::Bind(const TXnReportServices& services) {
  services_ = services;
  if (services_.Ini == nullptr) return;
  SetupFormGeometryStore(store_, section_, *services_.Ini, geometry_);
  try {
    // Never stored: the window opens where dialogs open, over its parent.
    services_.Ini->Activate();
    if (services_.Ini->Open().SectionExists(store_.SectionName())) store_.GetStoreParameters();
  } catch (const std::exception&) {
    // An unreadable ini file leaves the window at its own size.
  }
}

// A failed write of the settings is reported but does not keep the window open: accept() runs in
// either case.
void TXnReportWindow::Done() {
  if (services_.Ini != nullptr) {
    try {
      store_.SetStoreParameters();
    } catch (const std::exception& e) {
      if (services_.Prompt != nullptr) services_.Prompt->MessageBox(e.what(), "Error", kMbOk | kMbIconStop);
    }
  }
  dialog_.accept();
}

QString TXnReportWindow::AskSaveName(const std::string& title, const std::string& filter, const std::string& ext,
                                     const QString& proposed) {
  if (services_.Prompt == nullptr) {
    QString qt_filter = ToQString(filter);
    // Qt takes only the part before the first bar: "Text (*.txt)|*.txt" becomes "Text (*.txt)".
    // Without a bar indexOf() gives -1, and left(-1) returns the whole string.
    qt_filter = qt_filter.left(qt_filter.indexOf('|'));
    return QFileDialog::getSaveFileName(&dialog_, ToQString(title), proposed, qt_filter);
  }
  TXnFileDialog dialog;
  dialog.Save = true;
  dialog.Title = title;
  dialog.Filter = filter;
  dialog.DefaultExt = ext;
  dialog.FileName = PathFromQString(proposed);
  if (!services_.Prompt->FileDialog(dialog)) return {};
  return PathToQString(dialog.FileName);
}

bool TXnReportWindow::Save(const std::function<bool()>& save) {
  try {
    // A false from the callback passes through without a message; only an exception brings one up.
    return save();
  } catch (const std::exception& e) {
    if (services_.Prompt != nullptr) services_.Prompt->MessageBox(e.what(), "Error", kMbOk | kMbIconStop);
    return false;
  }
}

bool ReportReadFailed(uint64_t failures, const TXnReportServices& services) {
  // The caller takes the count before it reads: 3 before and 4 now means a failure. The result is
  // true even without a prompt service to show the message.
  if (TXnRun::FailureCount() == failures) return false;
  if (services.Prompt != nullptr)
    services.Prompt->MessageBox("The statistics could not be read from the database:\n" + TXnRun::LastFailure() +
                                    "\nNo report is shown; ask again when the database answers.",
                                "Error", kMbOk | kMbIconStop);
  return true;
}

}  // namespace lumen
