/*
 * Forwards each page part to the component that produces it: galleries, titles, structures and
 * menus to the site widget functions, polls to the vote block, and visitor questions to the
 * visitor accounts. The class keeps no state of its own, so whatever a call needs or leaves behind
 * is in the context passed to it.
 */
#include "pageserver/pages/page_widgets.h"

#include "pageserver/pages/site_widgets.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "pageserver/widgets/vote_action.h"

namespace lumen {

std::string TPageWidgets::Gallery(TWebContext& context, const TGalleryCall& call) { return RenderGallery(context, call); }

std::string TPageWidgets::PageTitle(TWebContext& context, int64_t structure_id) {
  return RenderPageTitle(context, structure_id);
}

std::string TPageWidgets::SiteStructure(TWebContext& context, const TStructureCall& call) {
  return RenderSiteStructure(context, call);
}

std::string TPageWidgets::HtmlMenu(TWebContext& context, const TStructureCall& call) { return RenderHtmlMenu(context, call); }

std::string TPageWidgets::Votes(TWebContext& context, const TVotesCall& call) { return VotesBlock(context, call); }

int64_t TPageWidgets::FindUser(TWebContext& context, const std::string& value1, const std::string& value2, int mode) {
  // The accounts object is built per call around the context's runner, lists and table suffix, so
  // the frame must already hold the request's suffix.
  return TVisitorAccounts(context.XnRun(), context.XnStringsList(), context.Frame().suffix)
      .FindUser(value1, value2, mode);
}

bool TPageWidgets::LoadUserGroups(TWebContext& context, int64_t visitor_id) {
  return TVisitorAccounts(context.XnRun(), context.XnStringsList(), context.Frame().suffix).LoadUserGroups(visitor_id);
}

bool TPageWidgets::GetUserInfo(TWebContext& context, int64_t visitor_id, TVisitorInfo& info) {
  return TVisitorAccounts(context.XnRun(), context.XnStringsList(), context.Frame().suffix)
      .GetUserInfo(visitor_id, info);
}

}  // namespace lumen
