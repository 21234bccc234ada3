#pragma once

#include "pageserver/visitors/account_operations.h"

namespace lumen {

class TRequestContext;
class WebRequest;
class WebResponse;

// The visitor endpoints outside the form actions.
//
// Holds references only; `context` must outlive it.
class TVisitorActions {
 public:
  TVisitorActions(TRequestContext& context, TPageRenderer render) : m_(context), render_(std::move(render)) {}

  // "/confirm?reg=CODE&lg=LANG": activates the visitor whose confirmation
  // code is CODE and shows the success page named in the code; a code that
  // matches nobody shows the code's failure page. A code works once: it is
  // cleared when used, so a visitor the site owner deactivates later cannot
  // activate again with the old link.
  void Confirm(const WebRequest& request, WebResponse& response);

  // "/logout?uid=ID": when ID is the visitor of the login cookies, marks the
  // visitor logged out and empties both cookies; always answers a refresh to
  // the host's home page.
  void Logout(const WebRequest& request, WebResponse& response);

 private:
  TRequestContext& m_;
  TPageRenderer render_;
};

}  // namespace lumen
