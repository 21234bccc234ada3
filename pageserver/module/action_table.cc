/*
 * Fills the module's dispatcher from a constant table that ties each path and request method to a
 * member function of TWebM. RegisterActions walks the table once, in order, and wraps each member
 * pointer in a callable that forwards to the module it was given. The index entry is the only one
 * marked as default.
 */
#include "pageserver/module/web_module.h"

namespace lumen {
namespace {

using Handler = void (TWebM::*)(const WebRequest&, WebResponse&, bool&);

struct ActionEntry {
  const char* name;
  const char* path;
  WebMethod method;
  Handler handler;  // null: the default item answers
  bool is_default;
};

constexpr WebMethod kAny = WebMethod::kAny;
constexpr WebMethod kPost = WebMethod::kPost;

// In dispatch order. Items whose actions are not built yet carry no handler,
// so the default item answers them; "login" never has one.
constexpr ActionEntry kActions[] = {
    {"index", "/", kAny, &TWebM::WebMindexAction, true},
    {"page", "/page", kAny, &TWebM::WebMpageAction, false},
    {"img", "/img", kAny, &TWebM::WebMimgAction, false},
    {"wobj", "/wobj", kAny, &TWebM::WebMwobjAction, false},
    {"inputhttp", "/in", kPost, &TWebM::WebMinputhttpAction, false},
    {"select", "/sel", kPost, &TWebM::WebMselectAction, false},
    {"delete", "/del", kPost, &TWebM::WebMdeleteAction, false},
    {"inputhttpw", "/inw", kPost, &TWebM::WebMinputhttpwAction, false},
    {"setindexpage", "/setindex", kPost, &TWebM::WebMsetindexpageAction, false},
    {"jsmenucom", "/mm", kAny, &TWebM::WebMjsmenucomAction, false},
    {"jsmenutmpl", "/jsmt", kAny, &TWebM::WebMjsmenutmplAction, false},
    {"search", "/search", kAny, &TWebM::WebMsearchAction, false},
    {"pass", "/ps", kPost, &TWebM::WebMpassAction, false},
    {"css", "/css", kAny, &TWebM::WebMcssAction, false},
    {"Statistic", "/stat", kPost, &TWebM::WebMStatisticAction, false},
    {"Traffic", "/traf", kPost, &TWebM::WebMTrafficAction, false},
    {"formaction", "/action", kAny, &TWebM::WebMformactionAction, false},
    {"Scripts", "/scr", kAny, &TWebM::WebMScriptsAction, false},
    {"Votes", "/vote", kPost, &TWebM::WebMVotesAction, false},
    {"Favicon", "/favicon.ico", kAny, &TWebM::WebMFaviconAction, false},
    {"Users", "/users", kAny, &TWebM::WebMUsersAction, false},
    {"Confirm", "/confirm", kAny, &TWebM::WebMConfirmAction, false},
    {"login", "/login", kAny, nullptr, false},
    {"logout", "/logout", kAny, &TWebM::WebMlogoutAction, false},
};

}  // namespace

// Runs from the constructor of TWebM, whose dispatcher member already exists by then. A second
// call would pass every entry to AddItem again.
void RegisterActions(TWebM& module) {
  for (const ActionEntry& a : kActions) {
    WebActionHandler handler;
    // For "login" the handler stays empty, yet the entry is still added with its path.
    if (a.handler) {
      Handler h = a.handler;
      // The module is captured by reference, so it must outlive its dispatcher; as the dispatcher
      // is its member, it does. A copied module would carry callables that still reach the first
      // one, which is why TWebM forbids copying.
      handler = [&module, h](const WebRequest& rq, WebResponse& rs, bool& handled) {
        (module.*h)(rq, rs, handled);
      };
    }
    module.Dispatcher().AddItem({a.name, a.path, a.method, std::move(handler), a.is_default});
  }
}

}  // namespace lumen
