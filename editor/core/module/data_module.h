#pragma once

#include <functional>
#include <memory>

#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/content/web_menu_items.h"
#include "editor/core/content/web_site_struc.h"
#include "editor/core/module/css_commands.h"
#include "editor/core/module/dialog_commands.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/module/dm_helpers.h"
#include "editor/core/module/dm_host.h"
#include "editor/core/module/dm_style_sheet.h"
#include "editor/core/module/frame_dispatch.h"
#include "editor/core/module/menu_commands.h"
#include "editor/core/module/object_commands.h"
#include "editor/core/module/picture_commands.h"
#include "editor/core/module/session_commands.h"
#include "editor/core/module/site_languages.h"
#include "editor/core/module/tree_commands.h"
#include "editor/core/stats/stat_visit_data.h"
#include "editor/core/status/status_control.h"
#include "editor/core/status/time_connection.h"
#include "editor/core/trees/db_object_service.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view_expand.h"
#include "foundation/authorization.h"
#include "foundation/blob_exchange.h"
#include "foundation/connect_params.h"
#include "foundation/params_store.h"
#include "foundation/partition_string.h"
#include "foundation/pattern_count.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_list.h"
#include "richtext/model/field_style.h"
#include "richtext/model/html_link.h"
#include "foundation/field_language.h"

namespace lumen {

// The editor's data module `DM`: the shared components every other unit of
// the editor reaches, the command set with its action groups, and a small
// facade over the controllers that carry its commands (session, trees and
// frames, object commands, menu commands, style commands, helpers).
//
// The prompt service, the main window and the ticker are not owned and must
// outlive the module; the window and the ticker may be null (no display).
// Single-threaded: everything runs on the GUI thread.
class TDM {
 public:
  TDM(TXnPromptService* prompt, TXnMainWindow* window, TXnTicker* ticker = nullptr);
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  // --- Shared components ----------------------------------------------------
  // One parameter set per database kind, as profiles keep them; only the
  // MySQL set ever reaches the runners (see XnAuthorizationReadConnectParams).
  TConnectParams ConnectParamsMYSQL, ConnectParamsMSSQL, ConnectParamsDB2, ConnectParamsINTERBASE,
      ConnectParamsORACLE, ConnectParamsINFORMIX;
  TXnRun XnRun, XnRunAlt;
  TXnUsed XnUsed;
  TXnAdml XnAdml;
  TXnAuthorization XnAuthorization;
  TXnTagUtils XnTagUtils;
  TXnBlobDataExchange XnBlobDataExchange;
  TXnModifWarn XnModifWarn;
  TXnStatusControl XnStatusControl;
  TCheckIniFile CheckIniFile;
  TXnParamsStore XnParamsStore;
  TXnDragObject XnDragObject;
  TXnDbObjectService XnDbObjectService;
  TXnDBTreeViewExpand XnDBTreeViewExpand;
  TPartitionString PartitionString;
  TPatternCount PatternCount;
  TXnWebJSMenuItems XnWebJSMenuItems;
  TXnWebSiteStruc XnWebSiteStruc, XnWebSiteStrucLast, XnHtmlMenuStruc, XnHtmlMenuStrucLast;
  TXnTimeConnection XnTimeConnection;
  // Downloaded visits, search requests and forms on their way to the local tables.
  TXnStatVisitData XnStatVisitData;
  // The site's languages (loaded at login) and the rich-text style sheet.
  TXnFieldList XnFieldListLang;
  // What the page-object property dialog edits for one item: its field
  // style, language, events, option list, hyperlink and pop-up window.
  // The dialog binds them at every showing and clears them after a commit.
  TXnFieldStyle XnFieldStyle;
  TXnFieldLang XnFieldLang;
  TXnFieldHtmlEvents XnFieldHtmlEvents;
  TXnFieldList XnFieldList;
  TXnHtmlLink XnHtmlLinkComponent;
  TXnPageOutParams XnPageOutParams;
  TDmStyleSheet XNRStyle;
  TXnActionList AM;
  TXnActionEnableManage XnAEM;

  // --- Shared state and controllers -------------------------------------------
  TDmContext Context;
  TDmHelpers Helpers;
  TDmSession Session;
  TDmCssCommands Css;
  TDmFrames Frames;
  TDmTrees Trees;
  TDmObjectCommands Objects;
  TDmMenuCommands Menus;
  TDmDialogs Dialogs;
  TDmPictures Pictures;
  TDmLanguages Languages;

  bool bActivated() const { return activated_; }

  // The editor's dialogs by class name: `open` shows one modally; `missing`
  // answers "" for a dialog it can open and otherwise why not. Every command
  // that needs a dialog `missing` names stays disabled with that reason, and
  // so does every command of the page-object property dialog while there is
  // none. Called once, by the program's construction.
  void SetDialogs(std::function<void(const std::string& dialog)> open,
                  const std::function<std::string(const std::string& dialog)>& missing);

  // Runs the login dialog modally (the login component's stages drive it);
  // returns when it closes.
  std::function<void()> RunLoginDialog;
  // The login dialog while it is shown (set and cleared by the dialog).
  TXnLoginDialog* LoginDialog = nullptr;

  // The login component's reports: the dialog's pages by stage; at stage OK
  // the connection clock starts (the logged-in state) and the dialog closes.
  void XnAuthorizationAction(TXnAuthorizationStatus status, const std::string& info, TXnAuthorizationStage stage);

  // TDM.DataModuleCreate: the logged-out state from start-up on.
  void DataModuleCreate();
  // AAuthorization: logs out, runs the login dialog and, when the password
  // stage succeeded, enters the logged-in state and restores the bands.
  void AAuthorization();
  // The connection clock's start: status bar, and the logged-in group once.
  void ASetMain();
  // Logout clean-up (also the connection clock's stop).
  void AClearMain();
  void ClearStatusControl(int index) { Trees.ClearStatusControl(index); }
  // The parameter set of a database kind (0 DB2, 1 MySQL, 2 MSSQL, 3
  // Interbase, 4 Oracle, 5 Informix; any other kind has none) for the login
  // component, which reads the profile's values into it. The runners speak
  // the MySQL protocol only: they get the MySQL set, and for any other kind
  // none, so that such a profile is refused (LoginRefusal says why) rather
  // than tried with another kind's parameters.
  void XnAuthorizationReadConnectParams(int db_type);
  // Why the profile chosen last cannot log in ("" when it can).
  const std::string& LoginRefusal() const { return login_refusal_; }
  TConnectParams* ConnectParamsOfKind(int db_type);

 private:
  void WireContext(TXnPromptService* prompt, TXnMainWindow* window);
  void WireComponents();

  bool activated_ = false;
  std::string login_refusal_;
};

}  // namespace lumen
