#pragma once

#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "editor/ui/qt_prompt_service.h"
#include "editor/ui/qt_ticker.h"
#include "foundation/params_store.h"
#include "foundation/scrambler.h"

namespace lumen {

class QtCanvas;
class TDM;
class TFAddObjectsToRich;
class TFAuthorization;
class TFMain;
class TFStart;
class TXnDialogOpener;
class TXnEditCommands;
class TXnEditorActions;
class TXnQActionBinding;
class TXnAPopupMenu;

// The editor program, assembled in one place: `main` and the app-level tests
// both construct it. It creates the long-lived objects in the fixed order of
// start-up (the main window, hidden; the data module; then, in RunStart, the
// start window) and connects every hook of the data module exactly once:
// the login dialog, the dialogs by class name, the editing frames, quitting,
// the Edit menu's commands and Help. A QApplication must exist before and
// after this object.
class TLumdesk {
 public:
  TLumdesk();
  ~TLumdesk();
  TLumdesk(const TLumdesk&) = delete;
  TLumdesk& operator=(const TLumdesk&) = delete;

  TFMain& FMain() { return *main_; }
  TDM& DM() { return *dm_; }
  TXnQtPromptService& Prompt() { return prompt_; }
  TXnDialogOpener& Dialogs() { return *dialogs_; }
  // The rich-text editor's commands, their QActions and the editor pop-up
  // the text frames use.
  TXnEditorActions& EditorActions() { return *editor_actions_; }
  TXnQActionBinding& EditorQActions() { return *editor_qactions_; }
  TXnAPopupMenu& EditorPopup() { return *editor_popup_; }
  // The page-object property dialog: null until the start window's timer
  // has created it, then the one instance for the program's life.
  TFAddObjectsToRich* AddObjectsToRich() { return add_objects_.get(); }

  // Shows the start window modally; returns once it has closed and the main
  // window is visible. `configure` (tests) may adjust the start window first.
  void RunStart(const std::function<void(TFStart&)>& configure = nullptr);
  // Runs before each login dialog is shown modally (tests answer it).
  std::function<void(TFAuthorization&)> OnLoginDialog;
  // Asks the system to open an address in the browser (Help); tests look at
  // the address instead.
  std::function<bool(const QUrl&)> OpenUrl;

  // The help page Help opens: help/lumdesk.html next to the program.
  static QUrl HelpPage();

 private:
  void AHelp();
  // Binds the data module's rich-text commands to the editor command set
  // (the text menu shows the editor's QActions).
  void BindModuleEditorCommands();
  // Creates the property dialog once and hands it to the data module.
  void CreateAddObjectsToRich();

  TCheckIniFile ini_;
  // The surface the pictures of form fields and other page objects draw
  // their captions on (the data module's sheet has no Qt of its own).
  std::unique_ptr<QtCanvas> picture_surface_;
  TXnSCoder scoder_;
  TXnQtPromptService prompt_;
  TXnQtTicker ticker_;
  std::unique_ptr<TFMain> main_;
  std::unique_ptr<TDM> dm_;
  std::unique_ptr<TXnDialogOpener> dialogs_;
  std::unique_ptr<TXnEditCommands> edit_;
  std::unique_ptr<TXnEditorActions> editor_actions_;
  std::unique_ptr<TXnQActionBinding> editor_qactions_;
  std::unique_ptr<TXnAPopupMenu> editor_popup_;
  std::unique_ptr<TFAddObjectsToRich> add_objects_;
  QTimer idle_;  // the editor commands' update between events
};

}  // namespace lumen
