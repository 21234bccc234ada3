/*
 * Turns a dialog's name into a modal window: Open builds the matching dialog as a local object,
 * connects it to the shared module and runs it until it closes. Missing tells whether a name is
 * known and supplies the message when it is not, whereas Open silently ignores a name it has no
 * branch for. The connection and preference windows also lend the module a callback for as long as
 * they run.
 */
#include "editor/app/dialog_opener.h"

#include "editor/app/admin_windows.h"
#include "editor/app/connection_window.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/admin/named_lists.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/special_character_dialog.h"
#include "editor/ui/rich_editor.h"
#include "richtext/edit/vellum_edit.h"

namespace lumen {
namespace {

// A name handled by a new branch in Open must be added here too, or Missing reports it as not
// built. Named lists need no entry, because the lookup at the end finds them.
bool Built(const std::string& name) {
  static const char* const kBuilt[] = {"TFSetConnection", "TFUsers",           "TFNewPsw",
                                       "TFSiteRegisteredUsers", "TFSQLTableCreator", "TFPreference", "TFCSSChoice",
                                       "TFWebTalking",
                                       "TFSpecialCharacter",
                                       // opened by the frames that refer to pictures
                                       "TFLoadTriPict",
                                       // opened by the text frames
                                       "TFLoadTextTemplate", "TFLoadBackground"};
  for (const char* b : kBuilt) {
    if (name == b) return true;
  }
  return FindNamedListUse(name) != nullptr;
}

}  // namespace

TXnDialogOpener::TXnDialogOpener(TDM& dm, TXnPromptService& prompt, TCheckIniFile& ini, TXnSCoder& scoder,
                                 QWidget* parent)
    : dm_(dm), prompt_(prompt), ini_(ini), scoder_(scoder), parent_(parent) {}

std::string TXnDialogOpener::Missing(const std::string& name) const {
  if (Built(name)) return std::string();
  return "The dialog " + name + " is not built yet.";
}

// Blocks until the dialog closes, which is what allows Open to keep each one as a local variable.
// The result code is dropped.
void TXnDialogOpener::Exec(QDialog& dialog) { dialog.exec(); }

void TXnDialogOpener::Open(const std::string& name) {
  // Most dialogs get the module's ini file; the connection window gets the ini_ passed to the
  // constructor instead.
  TCheckIniFile* ini = &dm_.CheckIniFile;
  if (const TXnNamedListUse* use = FindNamedListUse(name)) {
    TFNamedList dialog(*use, dm_.XnRun, dm_.XnUsed, prompt_, &dm_.XnParamsStore, ini, parent_);
    // One class serves all the named lists, so the requested name is what tells their windows
    // apart.
    dialog.setObjectName(QString::fromStdString(name));
    Exec(dialog);
  } else if (name == "TFSetConnection") {
    TFSetConnection window(ini_, scoder_, prompt_, parent_);
    window.setObjectName(QString::fromStdString(name));
    window.ModifWarn = &dm_.XnModifWarn;
    // The callback refers to the local window, so it may be called only while Exec runs. It is
    // cleared before the window goes out of scope, since a later call would reach a destroyed
    // object.
    dm_.Frames.SaveConnection = [&window] { return window.AButSave(); };
    Exec(window);
    dm_.Frames.SaveConnection = nullptr;
  } else if (name == "TFUsers") {
    TFUsers dialog(dm_.XnRun, dm_.XnUsed, prompt_, ini, parent_);
    dialog.setObjectName(QString::fromStdString(name));
    Exec(dialog);
  } else if (name == "TFNewPsw") {
    // Declared before the dialog that takes it, so it is destroyed after the dialog.
    TXnEditorUsers users(dm_.XnRun, prompt_);
    TFNewPsw dialog(users, dm_.XnAuthorization.UserId(), parent_);
    dialog.setObjectName(QString::fromStdString(name));
    Exec(dialog);
  } else if (name == "TFSiteRegisteredUsers") {
    TFSiteRegisteredUsers dialog(dm_.XnRun, dm_.XnUsed, dm_.XnTagUtils, prompt_, ini, parent_);
    dialog.setObjectName(QString::fromStdString(name));
    Exec(dialog);
  } else if (name == "TFSQLTableCreator") {
    TFSQLTableCreator dialog(prompt_, ini, parent_);
    dialog.setObjectName(QString::fromStdString(name));
    Exec(dialog);
  } else if (name == "TFCSSChoice") {
    TFCSSChoice dialog(dm_, prompt_, ini, parent_);
    Exec(dialog);
  } else if (name == "TFSpecialCharacter") {
    // Inserts into the innermost editor of the text frame shown (a table
    // cell being edited, else the text itself); nothing without one.
    TXnRichEditor* rich = dm_.Dialogs.TopLevelEditor ? dm_.Dialogs.TopLevelEditor() : dm_.Frames.rve;
    // When the TopLevelEditor hook is set its answer is final: a null from it ends here without
    // trying dm_.Frames.rve.
    if (rich == nullptr) return;
    TFSpecialCharacter dialog(dm_, parent_);
    dialog.SetVellumEdit(rich->Vellum().GetTopLevelEditor());
    Exec(dialog);
  } else if (name == "TFWebTalking") {
    TFWebTalking window(dm_, prompt_, parent_);
    Exec(window);
  } else if (name == "TFPreference") {
    TXnDataFrameManager manager;
    WirePreferenceManager(manager, dm_.XnRun, dm_.XnTagUtils, dm_.XnBlobDataExchange, dm_.PartitionString,
                          dm_.XnModifWarn);
    TFPreference dialog(manager, dm_.XnTagUtils, prompt_, ini, parent_);
    dialog.setObjectName(QString::fromStdString(name));
    dialog.SetIniCodePage(dm_.Languages.IniCodePage);
    // The module reads the site's languages and size limit afresh.
    dialog.OnApplied = [this] { dm_.AM.Execute("AGetLangList"); };
    // Lent like SaveConnection above: it refers to the local dialog and is reset once Exec
    // returns.
    dm_.Frames.ApplyPreferences = [&dialog] { return dialog.AApply(); };
    Exec(dialog);
    dm_.Frames.ApplyPreferences = nullptr;
  }
}

}  // namespace lumen
