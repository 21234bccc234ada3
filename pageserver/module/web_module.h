#pragma once

#include <istream>
#include <ostream>

#include "pageserver/pages/web_context.h"
#include "platform/web/web_dispatcher.h"
#include "platform/web/web_request.h"

namespace lumen {

// The page server's web module: created once per process, it owns the
// context its collaborators work with (web_context.h) and the action table,
// and answers the one request of the process.
//
// It is a facade: configuration (TGateConfig), traffic (TTrafficCounter),
// the frame (TRequestFrame), the string lists (page_lists.h), the table of
// actions (action_table.cc) and the shared text tools (module_tools.h) live
// in their own files; the actions hand Context() to the classes that do the
// work. Every action is defined in this folder, one file per family, so the
// parts below never include the module. Not copyable.
class TWebM {
 public:
  TWebM();
  TWebM(const TWebM&) = delete;
  TWebM& operator=(const TWebM&) = delete;

  // Reads the request from `env` and `in`, runs its action and writes the
  // reply to `out`; failures are detailed on `log` only. Returns the exit
  // code.
  int Run(const CgiEnvironment& env, std::istream& in, std::ostream& out, std::ostream& log);
  // The search index of `host`'s site made again from its search table, with
  // lumgate.ini read as for a request; 0 when it was.
  int RebuildSearchIndex(const std::string& host, std::ostream& out, std::ostream& log);

  // What the actions hand their collaborators.
  TWebContext& Context() { return context_; }
  WebDispatcher& Dispatcher() { return dispatcher_; }

  // --- actions ---------------------------------------------------------
  // "/": the default item; the index page (page_assembly.h).
  void WebMindexAction(const WebRequest& request, WebResponse& response, bool& handled);
  // Pages, objects and scripts (page_assembly.h, object_actions.h); defined
  // in page_actions.cc.
  void WebMpageAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMimgAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMwobjAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMjsmenucomAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMjsmenutmplAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMcssAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMScriptsAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMFaviconAction(const WebRequest& request, WebResponse& response, bool& handled);
  // The site search (search_action.h); defined in search_actions.cc.
  void WebMsearchAction(const WebRequest& request, WebResponse& response, bool& handled);
  // The publishing conversation (publishing_endpoints.h, object_upload.h,
  // stat_download.h, traffic_download.h); defined in publishing_actions.cc.
  void WebMpassAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMselectAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMdeleteAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMsetindexpageAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMinputhttpAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMinputhttpwAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMStatisticAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMUsersAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMTrafficAction(const WebRequest& request, WebResponse& response, bool& handled);
  // Visitor forms, accounts and polls (form_actions.h, visitor_actions.h,
  // vote_action.h); defined in visitor_handlers.cc.
  void WebMformactionAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMVotesAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMConfirmAction(const WebRequest& request, WebResponse& response, bool& handled);
  void WebMlogoutAction(const WebRequest& request, WebResponse& response, bool& handled);

 private:
  TWebContext context_;
  WebDispatcher dispatcher_;
};

// Registers the module's action table on its dispatcher, in dispatch order.
void RegisterActions(TWebM& module);

}  // namespace lumen
