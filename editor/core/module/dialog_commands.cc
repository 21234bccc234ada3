/*
 * Binds the commands that open dialogs, insert page objects, add links or quit to handlers on the
 * action list, and reports which commands depend on which dialog. Two tables drive most of it: one
 * maps a command to a dialog's class name, the other maps an insert command to a page-object kind.
 * An insert command stores its kind in `IndexObject`, which `AOpenForm` then reads and passes to
 * the property dialog. `ctx_.AM` must be set before `BindActions` or `SetPropertyDialog` runs,
 * since both dereference it, whereas an empty hook is skipped.
 */
#include "editor/core/module/dialog_commands.h"

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/module/menu_commands.h"

namespace lumen {
namespace {

// Commands that only open their dialog; those that ask about unsaved
// changes first say so.
struct DialogCommand {
  const char* action;
  const char* dialog;
  // True runs the unsaved-changes prompt before the dialog opens; its result is not checked, so
  // the dialog opens whatever the answer.
  bool ask_first;
};
// Rows here get one generic handler in `BindActions` and are reported by `XnDialogCommands`. A
// command that does more than prompt and open needs its own handler and a row in `more` instead.
constexpr DialogCommand kDialogCommands[] = {
    {"AConnections", "TFSetConnection", false},
    {"AMUsers", "TFUsers", true},
    {"ACurrentUserPass", "TFNewPsw", false},
    {"ASiteRegisteredUsers", "TFSiteRegisteredUsers", false},
    {"ASiteRegisteredUserGroups", "TFListOfGroups", false},
    {"AContextsList", "TFListContexts", false},
    {"ADataLanguage", "TFSQLTableCreator", false},
};

// Insert commands of the text frames and the page-object kind each opens.
struct InsertCommand {
  const char* action;
  int kind;
};
// One row serves three places: `BindActions` binds the command, `XnPropertyDialogCommands` lists
// it, and `SetPropertyDialog` enables it when the dialog has a page for its kind.
constexpr InsertCommand kInsertCommands[] = {
    {"AAddFieldText", xnpoFieldText},         {"AAddFieldHidden", xnpoFieldHidden},
    {"AAddFieldTextarea", xnpoFieldTextarea}, {"AAddFieldCheckbox", xnpoFieldCheckbox},
    {"AAddFieldRadio", xnpoFieldRadio},       {"AAddFieldList", xnpoFieldList},
    {"AAddFieldMenu", xnpoFieldMenu},         {"AAddFieldImage", xnpoFieldImage},
    {"AAddFieldFile", xnpoFieldFile},         {"AAddFieldButton", xnpoFieldButton},
    {"AAddEditArea", xnpoEditArea},           {"AAddObjImage", xnpoObjImage},
    {"AAddObjectSearch", xnpoObjectSearch},   {"AAddObjectSearchResult", xnpoObjectSearchResult},
    {"AAddObjText", xnpoObjText},             {"AAddHtmlCode", xnpoHtmlCode},
    {"AAddShockwaveFlash", xnpoShockwaveFlash}, {"AAddAnchor", xnpoAnchor},
    {"AAddHorizontalRule", xnpoHorizontalRule}, {"AAddGallery", xnpoGallery},
    {"AAddContainer", xnpoContainer},         {"AAddAnnonce", xnpoAnnonce},
    {"AAddCounter", xnpoCounter},             {"AAddVirtualPath", xnpoVirtualPath},
    {"AAddVotes", xnpoVotes},                 {"AAddVotesResult", xnpoVotesResult},
    {"AAddHtmlMenu", xnpoHtmlMenu},           {"AAddCurrentVisitor", xnpoCurrentVisitor},
    {"AAddLogout", xnpoLogout},               {"AAddUserProfile", xnpoUserProfile},
    {"AAddNavigation", xnpoNavigation},       {"AAddQueryField", xnpoQueryField},
};

}  // namespace

// The result holds views, not copies. Those built here point at string literals, so they stay
// valid after the local array `more` is gone.
std::vector<TXnDialogCommand> XnDialogCommands() {
  std::vector<TXnDialogCommand> out;
  for (const DialogCommand& c : kDialogCommands) out.push_back({c.action, c.dialog});
  // These commands have their own handlers or work inside the dialog, so the table above cannot
  // supply them and they are paired by hand. Several may name the same dialog, as the style
  // commands do.
  const TXnDialogCommand more[] = {
      {"AMPref", "TFPreference"},          {"ASynchronizing", "TFWebTalking"},
      {"ACssStyleChoice", "TFCSSChoice"},  {"AEditStyle", "TFCSSChoice"},
      {"ACssStyleApply", "TFCSSChoice"},   {"ACssStyleDone", "TFCSSChoice"},
      {"ANewStyleFolder", "TFCSSChoice"},  {"AInsertSymbol", "TFSpecialCharacter"},
      {"AFillTVTriPict", "TFLoadTriPict"}, {"AFillTVTextTemplateList", "TFLoadTextTemplate"},
      {"AFillTVBackgroundList", "TFLoadBackground"},
  };
  out.insert(out.end(), std::begin(more), std::end(more));
  for (const TXnDialogCommand& c : XnMenuDialogCommands()) out.push_back(c);
  return out;
}

// The two commands added by hand have no fixed page-object kind, so they are not in the insert
// table.
std::vector<std::string_view> XnPropertyDialogCommands() {
  std::vector<std::string_view> out = {"AOpenForm", "AAddHtmlLink"};
  for (const InsertCommand& c : kInsertCommands) out.push_back(c.action);
  return out;
}

// Handlers capture `this`, so this object must stay in place for as long as the action list can
// run them. The hooks are looked up when a command runs, so they may be assigned after binding.
void TDmDialogs::BindActions() {
  TXnActionList& am = *ctx_.AM;
  for (const DialogCommand& c : kDialogCommands) {
    am.SetHandler(c.action, [this, c] {
      if (c.ask_first && ctx_.XnModifWarn) ctx_.XnModifWarn->Activate();
      if (OpenDialog) OpenDialog(c.dialog);
    });
  }
  am.SetHandler("AMPref", [this] {
    if (ctx_.XnModifWarn) ctx_.XnModifWarn->Activate();
    if (OpenDialog) OpenDialog("TFPreference");
    // `OpenDialog` is modal, so this runs once the preferences are closed and acts on the state
    // they leave behind.
    ctx_.AM->Execute("AEnableCurrentSiteInfo");
  });
  for (const InsertCommand& c : kInsertCommands) {
    am.SetHandler(c.action, [this, c] {
      // The kind must be stored before `AOpenForm` reads it. It also stays set afterwards, so a
      // later plain "AOpenForm" command reuses the last kind.
      IndexObject = c.kind;
      AOpenForm();
    });
  }
  am.SetHandler("AOpenForm", [this] { AOpenForm(); });
  am.SetHandler("AAddHtmlLink", [this] { AAddHtmlLink(); });
  am.SetHandler("AClearHtmlLink", [] {});
  am.SetHandler("AInsertSymbol", [this] {
    if (OpenDialog) OpenDialog("TFSpecialCharacter");
  });
  am.SetHandler("AQuit", [this] { AQuit(); });
  am.SetHandler("ASynchronizing", [this] { ASynchronizing(); });
  am.SetHandler("ACssStyleChoice", [this] { ACssStyleChoice(); });
}

// Can be called again with another dialog or null; each call recomputes the missing reason of
// every command involved. An empty reason marks the command as available.
void TDmDialogs::SetPropertyDialog(TXnPropertyDialog* dialog) {
  PropertyDialog = dialog;
  const std::string none = "The page-object property dialog is not built yet.";
  TXnActionList& am = *ctx_.AM;
  // Depends only on the dialog being there, because the kind it will show is not known until the
  // command runs.
  am.Get("AOpenForm").SetMissing(dialog == nullptr ? none : "");
  am.Get("AAddHtmlLink").SetMissing(dialog == nullptr ? none : dialog->PageMissing(xnpoHyperlink));
  for (const InsertCommand& c : kInsertCommands) {
    am.Get(c.action).SetMissing(dialog == nullptr ? none : dialog->PageMissing(c.kind));
  }
}

// Hands over kind, excluded object, insert mode and editor before the modal call, which blocks
// until the dialog closes. With no text frame shown, the editor step is skipped and the dialog
// still opens.
void TDmDialogs::AOpenForm() {
  if (PropertyDialog == nullptr) return;
  PropertyDialog->SetKind(IndexObject);
  PropertyDialog->SetExcludeObject(ExcludeObjectId);
  PropertyDialog->SetInsert(true);
  if (TopLevelEditor) {
    if (TXnRichEditor* editor = TopLevelEditor()) PropertyDialog->SetVellumEdit(editor);
  }
  PropertyDialog->ShowModal();
}

void TDmDialogs::AAddHtmlLink() {
  if (PropertyDialog == nullptr) return;
  TXnRichEditor* editor = TopLevelEditor ? TopLevelEditor() : nullptr;
  if (editor != nullptr) {
    std::string css_class = LinkClass ? LinkClass() : std::string();
    // "--NoStyle--" stands for no class, so it becomes an empty string rather than reaching the
    // link as a class name.
    if (css_class == "--NoStyle--") css_class.clear();
    PropertyDialog->SetLinkClass(css_class);
    PropertyDialog->SetHtmlLink(editor);
  }
  PropertyDialog->ShowModal();
}

// Bindings are released before the prompt, and the window closes last, only if the prompt did not
// refuse.
void TDmDialogs::AQuit() {
  if (ReleasePropertyDialog) ReleasePropertyDialog();
  // A save confirmed here that did not complete keeps the program open.
  if (ctx_.XnModifWarn && !ctx_.XnModifWarn->Activate()) return;
  if (CloseMainWindow) CloseMainWindow();
}

void TDmDialogs::ASynchronizing() {
  // An unset `LanguageCount` hook counts as no languages and leads to the question below.
  if (LanguageCount && LanguageCount() > 0) {
    if (OpenDialog) OpenDialog("TFWebTalking");
    return;
  }
  if (ctx_.Prompt != nullptr &&
      ctx_.Prompt->MessageBox("Necessary to Define the language of the site first!\nOpen Preferences?",
                              "No Site Language!", kMbYesNo | kMbIconWarning) == kIdYes) {
    // Goes through the action rather than the dialog hook, so the unsaved-changes prompt and the
    // site refresh of "AMPref" run too. Synchronizing does not resume afterwards; the user starts
    // it again.
    ctx_.AM->Execute("AMPref");
  }
}

void TDmDialogs::ACssStyleChoice() {
  if (ctx_.currentSiteNum <= 0) {
    if (NoSite) NoSite();
    return;
  }
  // Must come before the dialog opens, so that whatever this action sets up is in place when the
  // chooser appears.
  ctx_.AM->Execute("ACreateIfNoTabStyle");
  if (OpenDialog) OpenDialog("TFCSSChoice");
}

}  // namespace lumen
