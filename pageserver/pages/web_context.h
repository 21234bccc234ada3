#pragma once

#include "pageserver/pages/tag_expander.h"
#include "pageserver/request/request_context.h"

namespace lumen {

// What the web module's collaborators (page assembly, search, publishing,
// the widgets' page parts) work with: the request's context and the
// placeholder vocabulary that expands its pages. The module owns one and
// hands it to them in place of itself, so none of them depends on the
// action table or on the module's request loop. Not copyable: the expander
// and the runners hold pointers into it.
class TWebContext : public TRequestContext {
 public:
  TWebContext() = default;

  // The placeholder vocabulary and its widgets (tag_expander.h).
  TTagExpander& Expander() { return expander_; }

 private:
  // Made once the request's context is complete: it installs handlers on
  // the context's replacers, and as the first to go removes them again.
  TTagExpander expander_{*this};
};

}  // namespace lumen
