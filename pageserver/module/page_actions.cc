// The web module's page, object and script actions: each hands the request
// to the class that builds its reply.
#include "pageserver/module/web_module.h"
#include "pageserver/pages/page_assembly.h"
#include "pageserver/publishing/object_actions.h"

namespace lumen {

// The assembly object lives for this one call, so whatever must outlast it has to be in the
// context or the response. The unnamed bool is the handled flag, which these actions leave as they
// got it.
void TWebM::WebMpageAction(const WebRequest& request, WebResponse& response, bool&) {
  TPageAssembly(context_, context_.Expander()).PageAction(request, response);
}

// Each object action makes its own TObjectActions; the actions share state only through the
// context and its expander, not through members of that class.
void TWebM::WebMimgAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(context_, context_.Expander()).Img(request, response);
}

void TWebM::WebMwobjAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(context_, context_.Expander()).Wobj(request, response);
}

void TWebM::WebMjsmenucomAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(context_, context_.Expander()).MenuCommand(request, response);
}

// Bound to "/jsmt", while the menu command above answers "/mm"; both accept any method.
void TWebM::WebMjsmenutmplAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(context_, context_.Expander()).MenuTemplate(request, response);
}

void TWebM::WebMcssAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(context_, context_.Expander()).Css(request, response);
}

void TWebM::WebMScriptsAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(context_, context_.Expander()).Scripts(request, response);
}

void TWebM::WebMFaviconAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(context_, context_.Expander()).Favicon(request, response);
}

}  // namespace lumen
