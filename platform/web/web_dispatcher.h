#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/web/web_request.h"
#include "platform/web/web_response.h"

namespace lumen {

// Handles one request. `handled` enters true; a handler that leaves it false
// passes the request on to the next item that accepts it.
using WebActionHandler = std::function<void(const WebRequest& request, WebResponse& response,
                                            bool& handled)>;

// One entry of the action table: requests whose path equals `path` (ASCII
// case ignored) and whose method is `method` (kAny: every method) go to
// `handler`. An item without handler accepts nothing.
struct WebActionItem {
  std::string name;
  std::string path;
  WebMethod method = WebMethod::kAny;
  WebActionHandler handler;
  // The default item also receives every request that no item accepts.
  bool is_default = false;
};

// Chooses the action item of a request. Items are tried in the order they
// were added; when none accepts the request, the default item handles it
// (a path no item names, a method an item does not take, an item without
// handler).
class WebDispatcher {
 public:
  // Appends `item`; at most one item should be the default.
  void AddItem(WebActionItem item);
  // Replaces the handler of the item named `name`; false when there is none.
  bool SetHandler(const std::string& name, WebActionHandler handler);

  const std::vector<WebActionItem>& items() const { return items_; }

  // Runs the first accepting item, then the default one if nothing handled
  // the request. Returns the item that handled it, nullptr when none did.
  const WebActionItem* Dispatch(const WebRequest& request, WebResponse& response) const;

 private:
  std::vector<WebActionItem> items_;
};

}  // namespace lumen
