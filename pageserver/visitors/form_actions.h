#pragma once

#include <string>

#include "pageserver/visitors/account_operations.h"

namespace lumen {

class TRequestContext;
class WebRequest;
class WebResponse;

// "/action": runs the form-action definition named by the submitted field
// "a" over the submitted fields: mail them ("a" items), save them ("b"),
// answer with a page ("c"), run a visitor-account operation ("r"), with the
// page of the "l" item shown when mailing fails.
//
// The fields are the query's when the query has any, else the body's; "a"
// must be a number (anything else gets the empty reply, as does a
// definition without items). Pages are rendered through `render`, with the
// submitted fields available to "#queryvalue" and the visitor of the login
// cookies.
//
// Holds references only; `context` must outlive it.
class TFormActions {
 public:
  TFormActions(TRequestContext& context, TPageRenderer render) : m_(context), render_(std::move(render)) {}

  void Run(const WebRequest& request, WebResponse& response);

 private:
  TRequestContext& m_;
  TPageRenderer render_;
};

}  // namespace lumen
