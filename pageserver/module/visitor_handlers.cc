// The web module's handlers of visitor forms, accounts and polls: each sets
// up its action with a page renderer bound to the request.
#include "pageserver/module/web_module.h"
#include "pageserver/pages/page_assembly.h"
#include "pageserver/request/page_lists.h"
#include "pageserver/visitors/form_actions.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "pageserver/visitors/visitor_actions.h"
#include "pageserver/widgets/vote_action.h"

namespace lumen {
namespace {

// Rendering a page empties the working lists; the submitted fields must
// survive it for the page's "#queryvalue" placeholders.
class KeepList {
 public:
  KeepList(TXnStringsList& lists, int index) : item_(lists.StrsItems().GetItem(index)), was_(item_.Constant()) {
    item_.SetConstant(true);
  }
  ~KeepList() { item_.SetConstant(was_); }
  KeepList(const KeepList&) = delete;
  KeepList& operator=(const KeepList&) = delete;

 private:
  TXnStringsListItem& item_;
  bool was_;
};

// Renders pages for the reply of `request` with the module's page assembly:
// the request's host and suffix, the visitor of the request frame, the
// submitted fields kept, the reply marked as a page.
TPageRenderer ActionRenderer(TWebContext& m, const WebRequest& request, WebResponse& response) {
  return [&m, &request, &response](const std::string& page_id, const std::string& lang) {
    TRequestFrame& f = m.Frame();
    m.Expander().SetLoginCookies(request.cookie_fields.Value(kLoginCookieName),
                                 request.cookie_fields.Value(kPasswordCookieName));
    KeepList keep(m.XnStringsList(), kQueryFields);
    std::string page = TPageAssembly(m, m.Expander()).RenderPage(request, f.suffix, f.host, lang, page_id);
    m.MarkPageReply(request, response);
    return page;
  };
}

}  // namespace

void TWebM::WebMformactionAction(const WebRequest& request, WebResponse& response, bool&) {
  TFormActions(context_, ActionRenderer(context_, request, response)).Run(request, response);
}

void TWebM::WebMVotesAction(const WebRequest& request, WebResponse& response, bool&) {
  TVoteAction(context_, ActionRenderer(context_, request, response)).Run(request, response);
}

void TWebM::WebMConfirmAction(const WebRequest& request, WebResponse& response, bool&) {
  TVisitorActions(context_, ActionRenderer(context_, request, response)).Confirm(request, response);
}

void TWebM::WebMlogoutAction(const WebRequest& request, WebResponse& response, bool&) {
  TVisitorActions(context_, ActionRenderer(context_, request, response)).Logout(request, response);
}

}  // namespace lumen
