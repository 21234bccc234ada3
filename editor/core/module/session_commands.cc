/*
 * Puts the window and the action list into the logged-in or logged-out state. The site lookup sets
 * ctx_.currentSiteNum, which the tree fills read, together with the window header. The rights pass
 * enables the administration commands from the user's rights, and the rest shows or hides the tool
 * panel and writes status texts. A missing window skips the window work, but the site number is
 * still kept.
 */
#include "editor/core/module/session_commands.h"

#include "editor/core/base/run_rows.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/module/dm_host.h"
#include "foundation/authorization.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Commands an administrator may use, with the right that enables each for
// other users.
struct AdminCommand {
  const char* action;
  const char* right;
};
constexpr AdminCommand kAdminCommands[] = {
    {"ASiteRegisteredUsers", "siteuser"}, {"ASiteRegisteredUserGroups", "siteusergroup"},
    {"ASynchronizing", "sitepublish"},    {"AMPref", "sitepref"},
    {"AEditStyle", "sitecss"},            {"AContextsList", "sitecontx"},
};

constexpr const char* kNoSite = "Site Not Found";

}  // namespace

// The handlers capture this, so the object must stay alive as long as the action list can run
// them.
void TDmSession::BindActions() {
  TXnActionList& am = *ctx_.AM;
  am.SetHandler("AEnableCurrentSiteInfo", [this] { AEnableCurrentSiteInfo(); });
  am.SetHandler("ADisableCurrentSiteInfo", [this] { ADisableCurrentSiteInfo(); });
  am.SetHandler("AEnableAdmin", [this] { AEnableAdmin(); });
  am.SetHandler("ADisableAdmin", [this] { ADisableAdmin(); });
  am.SetHandler("AEnableTools", [this] { AEnableTools(); });
  am.SetHandler("ADisableTools", [this] { ADisableTools(); });
}

void TDmSession::AEnableCurrentSiteInfo() {
  // No run counts as no site row. None and several rows both take the disable branch, so a current
  // site is set only when the choice is unambiguous.
  TXnRows rows = ctx_.XnRun ? SelectRows(*ctx_.XnRun, "select id,name from rtree where type = 'site'") : TXnRows{};
  if (rows.size() == 1) {
    ctx_.currentSiteNum = StringToInt(rows[0][0]);
    if (ctx_.Window) ctx_.Window->SetHeader("Site: \"" + rows[0][1] + "\"");
  } else {
    ADisableCurrentSiteInfo();
  }
}

void TDmSession::ADisableCurrentSiteInfo() {
  ctx_.currentSiteNum = 0;
  if (ctx_.Window) ctx_.Window->SetHeader(kNoSite);
}

void TDmSession::AEnableAdmin() {
  TXnActionList& am = *ctx_.AM;
  const TXnAdml* adml = ctx_.XnAdml;
  // Without a rights object every right is denied.
  auto allowed = [adml](const char* right) { return adml != nullptr && adml->Allowed(right, 0); };
  am.Get("ACurrentUserPass").SetEnabled(true);
  // Each command is set from its own right, on or off, so a state left by an earlier user does not
  // carry over.
  for (const AdminCommand& c : kAdminCommands) am.Get(c.action).SetEnabled(allowed(c.right));
  const bool admin = allowed("adm");
  am.Get("AMUsers").SetEnabled(admin);
  // The adm right overrides the single rights: a user with adm but not sitecss still gets
  // AEditStyle.
  if (admin) {
    for (const AdminCommand& c : kAdminCommands) am.Get(c.action).SetEnabled(true);
  }
}

void TDmSession::ADisableAdmin() {
  for (const char* name :
       {"AMUsers", "ACurrentUserPass", "ASiteRegisteredUsers", "ASiteRegisteredUserGroups", "AContextsList"}) {
    ctx_.AM->Get(name).SetEnabled(false);
  }
}

void TDmSession::AEnableTools() {
  if (ctx_.Window == nullptr) return;
  ctx_.Window->SetBackPanelVisible(true);
  ctx_.Window->ToolsInit();
}

void TDmSession::ADisableTools() {
  if (ctx_.Window) ctx_.Window->SetBackPanelVisible(false);
}

void TDmSession::ASetMain(const std::string& connection_name, const std::string& user_name) {
  if (ctx_.Window == nullptr) return;
  ctx_.Window->SetStatusText(1, "Connection: \"" + connection_name + "\"");
  ctx_.Window->SetStatusText(3, "User: \"" + user_name + "\"");
}

void TDmSession::XnTimeConnectionTimer(const std::string& clock_text) {
  if (ctx_.Window) ctx_.Window->SetStatusText(2, clock_text);
}

void TDmSession::ClearStatusBar() {
  // Panels 1 to 3 lose what ASetMain and the clock tick wrote.
  if (ctx_.Window == nullptr) return;
  ctx_.Window->SetStatusText(0, "");
  ctx_.Window->SetStatusText(1, "No Connection");
  ctx_.Window->SetStatusText(2, "Timer: STOP");
  ctx_.Window->SetStatusText(3, "User Unknown");
}

}  // namespace lumen
