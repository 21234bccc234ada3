/*
 * Routes a request to the first item in table order that matches it and whose handler keeps it.
 * The first pass filters by handler, method and path; the second offers whatever is left to the
 * default item regardless of its path and method. All handlers share one response, so what a
 * declining handler wrote into it is still there for the next one.
 */
#include "platform/web/web_dispatcher.h"

#include "platform/common/ascii_text.h"

namespace lumen {
namespace {

bool Accepts(const WebActionItem& item, const WebRequest& request) {
  if (!item.handler) return false;
  // The kinds must be equal unless the item takes any method, so an item bound to kGet does not
  // receive HEAD requests.
  if (item.method != WebMethod::kAny && item.method != request.method_kind) return false;
  return EqualsIgnoreCase(item.path, request.path_info);
}

bool Run(const WebActionItem& item, const WebRequest& request, WebResponse& response) {
  if (!item.handler) return false;
  bool handled = true;
  item.handler(request, response, handled);
  return handled;
}

}  // namespace

void WebDispatcher::AddItem(WebActionItem item) { items_.push_back(std::move(item)); }

bool WebDispatcher::SetHandler(const std::string& name, WebActionHandler handler) {
  for (auto& item : items_) {
    if (item.name == name) {
      item.handler = std::move(handler);
      return true;
    }
  }
  return false;
}

// The returned pointer refers to an element of items_, so a later AddItem may invalidate it.
const WebActionItem* WebDispatcher::Dispatch(const WebRequest& request, WebResponse& response) const {
  for (const auto& item : items_) {
    if (Accepts(item, request) && Run(item, request, response)) return &item;
  }
  for (const auto& item : items_) {
    // A default item that already declined in the first pass is run a second time here.
    if (item.is_default && Run(item, request, response)) return &item;
  }
  return nullptr;
}

}  // namespace lumen
