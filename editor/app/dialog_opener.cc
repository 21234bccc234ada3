#include "editor/app/dialog_opener.h"

#include <cctype>
#include <map>

#include "editor/app/admin_windows.h"
#include "editor/app/connection_window.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/admin/named_lists.h"
#include "editor/core/module/data_module.h"

namespace lumen {
namespace {

// Dialogs of other parts of the editor that are not built yet, and what
// each one is.
const std::map<std::string, std::string, std::less<>>& NotBuilt() {
  static const std::map<std::string, std::string, std::less<>> kNotBuilt = {
      {"TFSpecialCharacter", "the special-character dialog"},
      {"TFLoadTextTemplate", "the text-template picker"},
      {"TFLoadBackground", "the background picker"},
  };
  return kNotBuilt;
}

bool Built(const std::string& name) {
  static const char* const kBuilt[] = {"TFSetConnection", "TFUsers",           "TFNewPsw",
                                       "TFSiteRegisteredUsers", "TFSQLTableCreator", "TFPreference", "TFCSSChoice",
                                       "TFWebTalking",
                                       // opened by the frames that refer to pictures
                                       "TFLoadTriPict"};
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
  auto it = NotBuilt().find(name);
  const std::string what = it != NotBuilt().end() ? it->second : "the dialog " + name;
  std::string text = what + " is not built yet.";
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

void TXnDialogOpener::Exec(QDialog& dialog) { dialog.exec(); }

void TXnDialogOpener::Open(const std::string& name) {
  TCheckIniFile* ini = &dm_.CheckIniFile;
  if (const TXnNamedListUse* use = FindNamedListUse(name)) {
    TFNamedList dialog(*use, dm_.XnRun, dm_.XnUsed, prompt_, &dm_.XnParamsStore, ini, parent_);
    dialog.setObjectName(QString::fromStdString(name));
    Exec(dialog);
  } else if (name == "TFSetConnection") {
    TFSetConnection window(ini_, scoder_, prompt_, parent_);
    window.setObjectName(QString::fromStdString(name));
    window.ModifWarn = &dm_.XnModifWarn;
    dm_.Frames.SaveConnection = [&window] { window.AButSave(); };
    Exec(window);
    dm_.Frames.SaveConnection = nullptr;
  } else if (name == "TFUsers") {
    TFUsers dialog(dm_.XnRun, dm_.XnUsed, prompt_, ini, parent_);
    dialog.setObjectName(QString::fromStdString(name));
    Exec(dialog);
  } else if (name == "TFNewPsw") {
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
  } else if (name == "TFWebTalking") {
    TFWebTalking window(dm_, prompt_, parent_);
    Exec(window);
  } else if (name == "TFPreference") {
    TXnDataFrameManager manager;
    WirePreferenceManager(manager, dm_.XnRun, dm_.XnTagUtils, dm_.XnBlobDataExchange, dm_.PartitionString,
                          dm_.XnModifWarn);
    TFPreference dialog(manager, dm_.XnTagUtils, prompt_, ini, parent_);
    dialog.setObjectName(QString::fromStdString(name));
    // The module reads the site's languages and size limit afresh.
    dialog.OnApplied = [this] { dm_.AM.Execute("AGetLangList"); };
    dm_.Frames.ApplyPreferences = [&dialog] { dialog.AApply(); };
    Exec(dialog);
    dm_.Frames.ApplyPreferences = nullptr;
  }
}

}  // namespace lumen
