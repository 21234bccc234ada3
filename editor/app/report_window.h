#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/ui/qt_window_geometry.h"
#include "foundation/params_store.h"

class QDialog;

namespace lumen {

class TCheckIniFile;
class TXnPromptService;

// What a report window needs from the program: the prompt service for its
// save dialog and messages, the ini file for its window settings. Either may
// be missing (a report built on its own), and then it is not used.
struct TXnReportServices {
  TXnPromptService* Prompt = nullptr;
  TCheckIniFile* Ini = nullptr;
};

// The part every report window shares: "Done" keeps the window's state,
// position and size in its settings section, the save dialog goes through
// the prompt service, and a file that cannot be written is a message, never
// an exception out of a button's handler. The dialog is not owned.
class TXnReportWindow {
 public:
  TXnReportWindow(QDialog& dialog, std::string section);

  // Takes the services and puts the window where it was last left.
  void Bind(const TXnReportServices& services);
  // Stores the window settings and closes the window.
  void Done();
  // The file name the user chose in a save dialog, "" when cancelled.
  QString AskSaveName(const std::string& title, const std::string& filter, const std::string& ext,
                      const QString& proposed);
  // Runs a save; its failure is shown as an error. False when it failed or
  // was cancelled.
  bool Save(const std::function<bool()>& save);

 private:
  QDialog& dialog_;
  std::string section_;
  TXnReportServices services_;
  TXnWidgetGeometry geometry_;
  TXnParamsStore store_;
};

// Whether a read of the editor's database failed since `failures` was
// counted (TXnRun::FailureCount()); when one did, the user is told and the
// caller shows no report: a part of the records would pass for the whole,
// and "Export" would save it so.
bool ReportReadFailed(uint64_t failures, const TXnReportServices& services);

}  // namespace lumen
