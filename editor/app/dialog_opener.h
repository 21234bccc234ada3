#pragma once

#include <string>

class QDialog;
class QWidget;

namespace lumen {

class TCheckIniFile;
class TDM;
class TXnPromptService;
class TXnSCoder;

// The editor's dialogs by class name, as the data module's commands ask for
// them: each is created when opened and shown modally over the main window.
// While the connection window or the preferences are open, the answers to
// their unsaved-change questions ("Save current information on
// connection?", "Apply current preferences?") run their save and apply.
//
// Everything given is not owned and must outlive the opener.
class TXnDialogOpener {
 public:
  TXnDialogOpener(TDM& dm, TXnPromptService& prompt, TCheckIniFile& ini, TXnSCoder& scoder, QWidget* parent);

  // Creates the dialog of that class and shows it modally; nothing for a
  // class Missing names.
  void Open(const std::string& name);
  // "" for a dialog this build has; otherwise why it cannot be opened.
  std::string Missing(const std::string& name) const;

 private:
  void Exec(QDialog& dialog);

  TDM& dm_;
  TXnPromptService& prompt_;
  TCheckIniFile& ini_;
  TXnSCoder& scoder_;
  QWidget* parent_;
};

}  // namespace lumen
