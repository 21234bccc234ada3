#pragma once

#include <string>

namespace lumen {

struct TDmContext;

// The data module's commands of the logged-in state that need no login
// dialog: the site header, the tool panel, the administration rights and
// the status bar texts. The context must outlive this object.
class TDmSession {
 public:
  explicit TDmSession(TDmContext& context) : ctx_(context) {}

  // Binds the commands below to the command set.
  void BindActions();

  // With exactly one site row: header "Site: " + its name in double quotes
  // and currentSiteNum = its id; otherwise "Site Not Found" and 0.
  void AEnableCurrentSiteInfo();
  void ADisableCurrentSiteInfo();
  // The administration commands enabled by the user's rights ("adm" grants
  // all of them).
  void AEnableAdmin();
  void ADisableAdmin();
  void AEnableTools();
  void ADisableTools();
  // Status panels 1 and 3 at the connection clock's start.
  void ASetMain(const std::string& connection_name, const std::string& user_name);
  // Status panel 2 on each tick of the connection clock.
  void XnTimeConnectionTimer(const std::string& clock_text);
  // The status bar of the logged-out state.
  void ClearStatusBar();

 private:
  TDmContext& ctx_;
};

}  // namespace lumen
