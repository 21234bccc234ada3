/*
 * Forwards each widget call, with its arguments unchanged, to the code that does the work and
 * returns that result as it is. The page blocks go to render functions, the visitor lookups to
 * TVisitorAccounts.
 */
#include "pageserver/widgets/page_widgets.h"

#include "pageserver/widgets/site_widgets.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "pageserver/widgets/vote_action.h"
#include "pageserver/request/web_context.h"

namespace lumen {

std::string TPageWidgets::Gallery(TWebContext& module, const TGalleryCall& call) { return RenderGallery(module, call); }

std::string TPageWidgets::PageTitle(TWebContext& module, int64_t structure_id) {
  return RenderPageTitle(module, structure_id);
}

std::string TPageWidgets::SiteStructure(TWebContext& module, const TStructureCall& call) {
  return RenderSiteStructure(module, call);
}

std::string TPageWidgets::HtmlMenu(TWebContext& module, const TStructureCall& call) { return RenderHtmlMenu(module, call); }

std::string TPageWidgets::Votes(TWebContext& module, const TVotesCall& call) { return VotesBlock(module, call); }

// The TVisitorAccounts here and in the two methods below is a temporary, built from the module's
// runner, string list and frame suffix and gone when the call returns. The suffix is read again
// each time, so a changed one applies from the next call.
int64_t TPageWidgets::FindUser(TWebContext& module, const std::string& value1, const std::string& value2, int mode) {
  return TVisitorAccounts(module.XnRun(), module.XnStringsList(), module.Frame().suffix)
      .FindUser(value1, value2, mode);
}

bool TPageWidgets::LoadUserGroups(TWebContext& module, int64_t visitor_id) {
  return TVisitorAccounts(module.XnRun(), module.XnStringsList(), module.Frame().suffix).LoadUserGroups(visitor_id);
}

bool TPageWidgets::GetUserInfo(TWebContext& module, int64_t visitor_id, TVisitorInfo& info) {
  return TVisitorAccounts(module.XnRun(), module.XnStringsList(), module.Frame().suffix)
      .GetUserInfo(visitor_id, info);
}

}  // namespace lumen
