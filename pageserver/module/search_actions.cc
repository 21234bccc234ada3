// The web module's search action: it hands the request to the search.
#include "pageserver/module/web_module.h"
#include "pageserver/search/search_action.h"

namespace lumen {

void TWebM::WebMsearchAction(const WebRequest& request, WebResponse& response, bool&) {
  TSearchAction(context_).Run(request, response);
}

}  // namespace lumen
