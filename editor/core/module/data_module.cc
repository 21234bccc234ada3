/*
 * Builds the editor's data module and runs its login and logout. The constructor links the
 * components to each other, fills the shared Context, binds the commands and ends in the setup
 * state. A login goes from XnAuthorizationAction through XnTimeConnection.Start to ASetMain, which
 * prepares keys and languages before it activates the success group; stopping the timer leads to
 * AClearMain, which empties the windows. The flag activated_ ties the two together, so that a
 * login's one-time work is not repeated before the next logout. AAuthorization chains a logout and
 * a new login.
 */
#include "editor/core/module/data_module.h"

#include <cstdio>

#include "editor/core/admin/connection_profiles.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_host.h"
#include "editor/core/trees/tree_view.h"
#include "foundation/schema_keys.h"

namespace lumen {
namespace {

// Trees and lists that the logout empties.
constexpr const char* kTreesToEmpty[] = {"TVTextObjects", "TVImageObjects", "TVMeta",         "TVLinks",
                                         "TVStat",        "TVSearchMachine", "TVWebObjects",  "TVPages",
                                         "TVBack",        "TVTextTmplObjects", "TVGalleryStruc", "TVMisc"};
constexpr const char* kListsToEmpty[] = {"LBMenuTemplate", "LBSearchTemplate", "LBGalleryTmpl",
                                         "CBListMenu",     "CBListSiteStruc",  "CBHtmlListMenu"};

}  // namespace

TDM::TDM(TXnPromptService* prompt, TXnMainWindow* window, TXnTicker* ticker)
    : XnTimeConnection(ticker),
      XNRStyle(XnRun, XnTagUtils, XnUsed),
      AM(XnDmCommandSet()),
      Helpers(Context),
      Session(Context),
      Css(Context, &XNRStyle),
      Frames(Context, Css),
      Trees(Context, XnStatusControl),
      Objects(Context),
      Menus(Context, Frames,
            {&XnWebJSMenuItems, &XnWebSiteStruc, &XnWebSiteStrucLast, &XnHtmlMenuStruc, &XnHtmlMenuStrucLast}),
      Dialogs(Context),
      Pictures(Context),
      Languages(Context, XnFieldListLang) {
  // The wiring comes before the BindActions calls: Css.BindActions, for one, dereferences
  // Context.AM, which WireContext sets.
  WireComponents();
  WireContext(prompt, window);
  Session.BindActions();
  Trees.BindActions();
  Objects.BindActions();
  Menus.BindActions();
  Dialogs.BindActions();
  Css.BindActions();
  Languages.BindActions();
  // These callbacks give a helper what a sibling knows, without a link between the two; the
  // language count is asked for afresh at each call.
  Dialogs.NoSite = [this] { Objects.NoSite(); };
  Dialogs.LanguageCount = [this] { return Languages.Count(); };
  Frames.LanguageCount = [this] { return Languages.Count(); };
  // A frame shows its text as the page before had it: it goes when the
  // site's code page changes (the preferences' questions came first).
  Languages.OnCodePageChanged = [this] { Frames.DeleteCurrentFrame(); };
  BuildDmActionGroups(AM, XnAEM);
  // The rich-text editor control's own commands run on the control a text
  // frame places; the data module has no handler for them.
  for (int i = 0; i < AM.Count(); ++i) {
    if (AM[i].Category().starts_with("XnVellum")) {
      AM[i].SetMissing("A command of the rich-text editor control: no text frame places the editor yet.");
    }
  }
  DataModuleCreate();
}

// Hands one opener to both Dialogs and Menus, then gives each dialog command the message for a
// missing dialog. Without a function for it, that message is the empty string.
void TDM::SetDialogs(std::function<void(const std::string& dialog)> open,
                     const std::function<std::string(const std::string& dialog)>& missing) {
  Dialogs.OpenDialog = open;
  Menus.OpenListDialog = std::move(open);
  for (const TXnDialogCommand& c : XnDialogCommands()) {
    AM.Get(c.Command).SetMissing(missing ? missing(std::string(c.Dialog)) : std::string());
  }
  Dialogs.SetPropertyDialog(Dialogs.PropertyDialog);
}

// Runs before the members are destroyed, so the destructor of Frames already finds this pointer
// null.
TDM::~TDM() { Frames.rve = nullptr; }

void TDM::WireComponents() {
  // Both runners start with the MySQL parameters; XnAuthorizationReadConnectParams may replace
  // them when a connection profile is read.
  for (TXnRun* run : {&XnRun, &XnRunAlt}) {
    run->SetConnectParams(&ConnectParamsMYSQL);
    run->SetUsePackRequest(false);
    run->SetUpperCaseTableName(false);
  }
  XnUsed.SetXnRun(&XnRun);
  XnStatVisitData.SetXnRun(&XnRun);
  XnAdml.SetXnRun(&XnRun);
  XnAdml.SetXnUsed(&XnUsed);
  XnAuthorization.SetXnRun(&XnRun);
  XnAuthorization.SetXnAdml(&XnAdml);
  XnAuthorization.SetConnectParams(&ConnectParamsMYSQL);
  // The result is dereferenced, so a kind added to XnDbKinds also needs a case in
  // ConnectParamsOfKind, which returns null for numbers it does not know.
  for (int kind = 0; kind < static_cast<int>(XnDbKinds().size()); ++kind) FillKindParams(kind, *ConnectParamsOfKind(kind));
  XnFieldListLang.SetXnTagUtils(&XnTagUtils);
  // A change of the sheet's table view goes through the action list to the handler set in
  // WireContext, which refreshes the current text frame.
  XNRStyle.OnTableViewChange = [this] { AM.Execute("ARefreshForTableView"); };
  XnBlobDataExchange.SetXnRun(&XnRun);
  XnBlobDataExchange.SetParamsCollection(StandardBlobPresets());
  SetupDataModuleModifItems(XnModifWarn);
  SetupDataModuleStatusItems(XnStatusControl);
  XnParamsStore.SetCheckIniFile(&CheckIniFile);
  SetupDataModuleViewState(XnParamsStore);

  XnDbObjectService.XnRun = &XnRun;
  XnDbObjectService.XnUsed = &XnUsed;
  XnDbObjectService.XnDragObject = &XnDragObject;
  // Each entry pairs a table with one of its columns, as blb with id_fk_rtree.
  XnDbObjectService.DeleteTables = {"blb=id_fk_rtree", "used=uid"};
  // The service's stop flag arrives by reference, so the answer travels back through it rather
  // than through a return value.
  XnDbObjectService.OnEmptyFolder = [this](TXnDbObjectService&, int count, bool& stop) {
    Objects.OnEmptyFolder(count, stop);
  };
  XnDbObjectService.OnObjectUse = [this](TXnDbObjectService&, const std::vector<std::string>& ids, bool& stop) {
    Objects.OnObjectUse(ids, stop);
  };
  XnDbObjectService.OnReadFailure = [this](TXnDbObjectService&, const std::string& failure) {
    Objects.TellDeleteReadFailed("The rows below the object could not be read:\n" + failure);
  };
  XnDbObjectService.OnWriteFailure = [this](TXnDbObjectService&, const std::string& failure) {
    Objects.TellDeleteFailed(failure);
  };
  XnDbObjectService.OnNewFailure = [this](TXnDbObjectService&, const std::string& failure) {
    Objects.TellNewFailed(failure);
  };
  XnDBTreeViewExpand.XnRun = &XnRun;
  XnDBTreeViewExpand.SetXnRunAlter(&XnRunAlt);
  XnDBTreeViewExpand.XnAdml = &XnAdml;
  XnDBTreeViewExpand.SetSmartPseudo(true);

  // The four structures and the script menu point at the same two members, so a change to either
  // is seen by all of them.
  for (TXnWebSiteStruc* s : {&XnWebSiteStruc, &XnWebSiteStrucLast, &XnHtmlMenuStruc, &XnHtmlMenuStrucLast}) {
    s->PartitionString = &PartitionString;
    s->PatternCount = &PatternCount;
  }
  XnWebJSMenuItems.PartitionString = &PartitionString;
  XnWebJSMenuItems.PatternCount = &PatternCount;

  XnAuthorization.OnAction = [this](TXnAuthorization&, TXnAuthorizationStatus status, const std::string& info,
                                    TXnAuthorizationStage stage) { XnAuthorizationAction(status, info, stage); };
  XnAuthorization.OnReadConnectParams = [this](TXnAuthorization&, int db_type) {
    XnAuthorizationReadConnectParams(db_type);
  };
  // Login and logout hang on the timer: starting it runs ASetMain, stopping it runs AClearMain.
  XnTimeConnection.OnStart = [this](TXnTimeConnection&) { ASetMain(); };
  XnTimeConnection.OnStop = [this](TXnTimeConnection&) { AClearMain(); };
  XnTimeConnection.OnTimer = [this](TXnTimeConnection&, const std::string& text) {
    Session.XnTimeConnectionTimer(text);
  };
  Frames.BindModifWarn(XnModifWarn);
}

// Fills Context with pointers to this object's own members and sets handlers that capture it, so a
// TDM has to stay at one address for as long as they are in use. The prompt and the window come
// from the caller and may be null.
void TDM::WireContext(TXnPromptService* prompt, TXnMainWindow* window) {
  TDmContext& c = Context;
  c.XnRun = &XnRun;
  c.XnRunAlt = &XnRunAlt;
  c.XnUsed = &XnUsed;
  c.XnAdml = &XnAdml;
  c.XnTagUtils = &XnTagUtils;
  c.XnBlobDataExchange = &XnBlobDataExchange;
  c.XnModifWarn = &XnModifWarn;
  c.XnParamsStore = &XnParamsStore;
  c.Prompt = prompt;
  c.AM = &AM;
  c.XnAEM = &XnAEM;
  c.Window = window;
  c.XnDbObjectService = &XnDbObjectService;
  c.XnDBTreeViewExpand = &XnDBTreeViewExpand;
  c.XnDragObject = &XnDragObject;
  c.DeleteCurrentFrame = [this] { return Frames.DeleteCurrentFrame(); };
  c.ClearStatus = [this](int index) { Trees.ClearStatusControl(index); };
  XnModifWarn.SetPromptService(prompt);
  // Without a window the hook stays unset. With one, the plain pointer is captured, so the window
  // has to outlive the hook's use.
  if (window != nullptr) Frames.OnMenuChange = [window](bool text) { window->SetTextMenu(text); };
  AM.SetHandler("AClearMain", [this] { AClearMain(); });
  AM.SetHandler("ASetMain", [this] { ASetMain(); });
  AM.SetHandler("AAuthorization", [this] { AAuthorization(); });
  // The tree is looked up when the command runs, since Context may hold none, or a different one,
  // by then; the list command below does the same.
  AM.SetHandler("ASelectObject", [this] {
    if (Context.TreeView) Frames.ASelectObject(*Context.TreeView);
  });
  AM.SetHandler("ASelectObjectList", [this] {
    if (Context.SelectedList) Frames.ASelectObjectList(*Context.SelectedList);
  });
  AM.SetHandler("AClearCSS", [this] { Css.ClearSheet(); });
  AM.SetHandler("ALoadCSS", [] {});
  // Flips the view of whichever sheet Css holds at that moment, and does nothing without one.
  AM.SetHandler("ATableCellView", [this] {
    if (TXnStyleSheet* sheet = Css.Sheet()) sheet->SetTableView(!sheet->TableView());
  });
  AM.SetHandler("ARefreshForTableView", [this] {
    const TXnLUMGATEFrame kind = Frames.CurrentLUMGATEFrame();
    // Only text and text template frames are refreshed; with another kind, or with no frame open,
    // the command does nothing.
    if ((kind == xnlumgateOBJECTTEXT || kind == xnlumgateOBJECTTEXTTMPL) && Frames.CurrentFrame()) {
      Frames.CurrentFrame()->RefreshFromCache();
    }
  });
}

// The case numbers are the db_type values that the authorization passes in and that the fill loop
// in WireComponents counts through. The record returned is a member of this object, so the caller
// must not free it; a number outside 0 to 5 gives null.
TConnectParams* TDM::ConnectParamsOfKind(int db_type) {
  switch (db_type) {
    case 0: return &ConnectParamsDB2;
    case 1: return &ConnectParamsMYSQL;
    case 2: return &ConnectParamsMSSQL;
    case 3: return &ConnectParamsINTERBASE;
    case 4: return &ConnectParamsORACLE;
    case 5: return &ConnectParamsINFORMIX;
    default: return nullptr;
  }
}

// XnAuthorization gets the record of whichever kind was chosen, but the runners get one only for
// type 1. For type 4 they get null and login_refusal_ names the database type; a type without a
// name is shown by its number.
void TDM::XnAuthorizationReadConnectParams(int db_type) {
  TConnectParams* params = ConnectParamsOfKind(db_type);
  XnAuthorization.SetConnectParams(params);
  TConnectParams* runner = db_type == 1 ? params : nullptr;
  XnRun.SetConnectParams(runner);
  XnRunAlt.SetConnectParams(runner);
  // Emptied on each read, so that the refusal of an earlier profile does not outlive a change to
  // MySQL.
  login_refusal_.clear();
  if (runner == nullptr) {
    const std::string kind = TXnAuthorization::DBTypeNameOf(db_type);
    login_refusal_ = "Database Type \"" + (kind.empty() ? std::to_string(db_type) : kind) +
                     "\" is not supported: lumdesk works with MySQL databases only.";
  }
}

// The stage picks the dialog page, and the status bits decide whether its input is reset.
// LoginDialog may be null; then the only effect left is starting the timer at the OK stage.
void TDM::XnAuthorizationAction(TXnAuthorizationStatus status, const std::string& info,
                                TXnAuthorizationStage stage) {
  TXnLoginDialog* dialog = LoginDialog;
  auto has = [status](TXnAuthorizationStatusItem item) { return (status & XnStatusBit(item)) != 0; };
  switch (stage) {
    case xnastgLogin:
      // A page is reset when the stage switches to it; staying on it keeps the input unless the
      // status reports it as wrong.
      if (dialog && dialog->Page() == 1) {
        dialog->SetPage(0);
        dialog->ResetLoginPage();
      }
      if (dialog && (has(xnasBadLogin) || has(xnasAccessDenied))) dialog->ResetLoginPage();
      break;
    case xnastgPassword:
      if (dialog && dialog->Page() == 0) {
        dialog->SetPage(1);
        dialog->ResetPasswordPage();
      }
      if (dialog && has(xnasBadPassword)) dialog->ResetPasswordPage();
      break;
    case xnastgOK:
      // Shown before Start, because that call runs ASetMain with its key creation and language
      // loading.
      if (dialog) dialog->ShowInfo(info);
      XnTimeConnection.Start();
      // The dialog object has to survive its own Close, since ShowInfo is called on it once more
      // after the switch.
      if (dialog) dialog->Close();
      break;
  }
  // A profile of a kind the runners cannot speak fails its connection: the
  // dialog says why.
  if (dialog) dialog->ShowInfo(has(xnasNotConnection) && !login_refusal_.empty() ? login_refusal_ : info);
}

// Leaves activated_ false, so that the first ASetMain does its one-time work.
void TDM::DataModuleCreate() {
  XnAEM.Activate(xndgSetup);
  activated_ = false;
}

void TDM::ASetMain() {
  // Runs at every start of the timer, while the block below waits for a logout before it runs
  // again.
  Session.ASetMain(XnAuthorization.ConnectionName(), XnAuthorization.Fio());
  if (!activated_) {
    // A database made before the editor's reads had their keys gets them
    // now, before the trees read it. A user who may not alter tables works
    // on without them, only slower.
    for (const std::string& refused : AddMissingEditorKeys(XnRun).failed)
      std::fprintf(stderr, "lumdesk: a key was not added (the editor works on, slower): %s\n", refused.c_str());
    // Site text crosses into the windows from here on: the code page the
    // site's languages call for comes first.
    Languages.AGetLangList();
    XnAEM.Activate(xndgSuccessAuthor);
    activated_ = true;
    // The code page warning is raised last, when the success group has already run and the flag is
    // set.
    const TXnSiteCodePage& page = Languages.SiteCodePage();
    if (!page.Warning.empty() && Context.Prompt != nullptr)
      Context.Prompt->MessageBox(page.Summary + "\r\n" + page.Warning, "Warning!", kMbOk | kMbIconWarning);
  }
}

// Reached by the AClearMain command as well as by the timer's stop, so it has to work when nobody
// is logged in.
void TDM::AClearMain() {
  Frames.DeleteCurrentFrame();
  for (const char* name : kTreesToEmpty) {
    // A name for which Context has no tree is skipped, and the lists below are treated alike.
    if (TXnTreeView* tree = Context.Tree(name)) tree->Clear();
  }
  for (const char* name : kListsToEmpty) {
    if (TXnListControl* list = Context.List(name)) list->Clear();
  }
  XnStatusControl.SetStatusAll(xnisNone);
  if (Context.Window) Context.Window->ShowFirstPages();
  Session.ClearStatusBar();
  // The setup group is activated only if a login had completed; clearing the flag lets the next
  // ASetMain do its one-time work again.
  if (activated_) XnAEM.Activate(xndgSetup);
  activated_ = false;
}

void TDM::AAuthorization() {
  // An edit whose save did not complete keeps the user logged in with it.
  if (!Frames.DeleteCurrentFrame()) return;
  XnTimeConnection.Stop();  // its stop runs the logout clean-up
  // Cleared after the stop, so the logout clean-up still runs with the old login's data in place.
  XnAuthorization.Clear();
  XnAdml.Clear();
  XnAEM.Activate(xndgSetup);
  if (RunLoginDialog) RunLoginDialog();
  // The stop left activated_ false, so it is true here only if the dialog led to ASetMain. This
  // needs RunLoginDialog to return after the login is finished; a cancelled dialog leaves the
  // editor in the setup state.
  if (activated_ && XnAdml.UserId() > 0) {
    XnAEM.Activate(xndgSuccessAuthor);
    Trees.AGetToolsViewState();
  }
}

}  // namespace lumen
