// The web module's page, object and script actions: each hands the request
// to the class that builds its reply.
#include "pageserver/publishing/object_actions.h"
#include "pageserver/pages/page_assembly.h"
#include "pageserver/request/web_module.h"

namespace lumen {

// The assembly object is a temporary for this one call, so its own missing-page mark starts as
// false each time. The state it shares with other steps lives in the module and the expander,
// which it only refers to. The bool parameter is unnamed and never written, so the caller's value
// stays as it was.
void TWebM::WebMpageAction(const WebRequest& request, WebResponse& response, bool&) {
  TPageAssembly(*this, expander_).PageAction(request, response);
}

// The object actions are likewise built for one call from the module and the expander, and nothing
// of the temporary remains once the reply is filled in.
void TWebM::WebMimgAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(*this, expander_).Img(request, response);
}

void TWebM::WebMwobjAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(*this, expander_).Wobj(request, response);
}

void TWebM::WebMjsmenucomAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(*this, expander_).MenuCommand(request, response);
}

void TWebM::WebMjsmenutmplAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(*this, expander_).MenuTemplate(request, response);
}

void TWebM::WebMcssAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(*this, expander_).Css(request, response);
}

void TWebM::WebMScriptsAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(*this, expander_).Scripts(request, response);
}

void TWebM::WebMFaviconAction(const WebRequest& request, WebResponse& response, bool&) {
  TObjectActions(*this, expander_).Favicon(request, response);
}

}  // namespace lumen
