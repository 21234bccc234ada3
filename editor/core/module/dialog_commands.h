#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

struct TDmContext;
class TXnRichEditor;

// The page-object property dialog as the data module uses it (the rich-text
// tools implement it): what it is handed before it is shown modally.
class TXnPropertyDialog {
 public:
  virtual ~TXnPropertyDialog() = default;
  virtual void SetKind(int kind) = 0;
  virtual void SetExcludeObject(int id) = 0;
  virtual void SetInsert(bool insert) = 0;
  virtual void SetVellumEdit(TXnRichEditor* editor) = 0;
  // Hyperlink mode for the editor's selection or its current item's link.
  virtual void SetHtmlLink(TXnRichEditor* editor) = 0;
  virtual void SetLinkClass(const std::string& css_class) = 0;
  virtual void ShowModal() = 0;
  // "" when the dialog has a working page for `kind`, else why not.
  virtual std::string PageMissing(int kind) const = 0;
};

// A command that needs a dialog of the editor, by the dialog's class name:
// it opens it, or works inside it (the CSS style chooser's popup).
struct TXnDialogCommand {
  std::string_view Command;
  std::string_view Dialog;
};
// Every such command of the data module, the menu commands' list dialogs
// included.
std::vector<TXnDialogCommand> XnDialogCommands();
// The commands that hand their work to the page-object property dialog.
std::vector<std::string_view> XnPropertyDialogCommands();

// The data module's commands that open dialogs, the insert commands of the
// text frames and quitting. Dialogs are opened through hooks by class name,
// so the commands run without a display. The context must outlive this.
class TDmDialogs {
 public:
  explicit TDmDialogs(TDmContext& context) : ctx_(context) {}

  // Creates the dialog of that class and shows it modally.
  std::function<void(const std::string& dialog)> OpenDialog;
  // The number of site languages.
  std::function<int()> LanguageCount;
  // The property dialog (null until it is created at start-up).
  TXnPropertyDialog* PropertyDialog = nullptr;
  // Sets the property dialog (not owned; it must outlive this or be reset
  // to null) and enables each of its commands whose page works.
  void SetPropertyDialog(TXnPropertyDialog* dialog);
  // The text frame's editor and style class for links while a text frame is
  // shown (null / "" otherwise).
  std::function<TXnRichEditor*()> TopLevelEditor;
  std::function<std::string()> LinkClass;
  // Quitting: release the property dialog's bindings, close the window.
  std::function<void()> ReleasePropertyDialog;
  std::function<void()> CloseMainWindow;
  // Offers to create the missing site record.
  std::function<void()> NoSite;

  // Page-object kind of the next property dialog, and the text object that
  // must not be chosen inside itself.
  int IndexObject = 0;
  int ExcludeObjectId = -1;

  void BindActions();

  void AOpenForm();
  void AAddHtmlLink();
  void AQuit();
  void ASynchronizing();
  void ACssStyleChoice();

 private:
  TDmContext& ctx_;
};

}  // namespace lumen
