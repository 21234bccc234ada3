#pragma once

#include <string>

#include "pageserver/visitors/visitor_accounts.h"

namespace lumen {

// The current-visitor block of a "<#curuser=...>" placeholder. `parameter`
// is the placeholder's parameter already decoded from hex:
// TEMPLATE;ANONTEXT;USERPAGE;ANONPAGE;MODE. TEMPLATE holds "<#culink>" (the
// visitor's name or ANONTEXT) and "<#culinkid>" (USERPAGE or ANONPAGE +
// "&lg=" + `language`).
//
// `visitor` is null for a request without a logged-in visitor. With a
// visitor, `found` says whether the visitor's record was read; when it was
// not the template comes back unchanged. MODE (0 to 6, 2 when missing or
// out of range) chooses which names make up the shown name; a name of only
// blanks and commas shows the login. Visitors type their own names, so the
// shown name is HTML-escaped.
std::string VisitorBlock(const std::string& parameter, const std::string& language,
                         const TVisitorInfo* visitor, bool found);

// `text` with "&", "<", ">", '"' and "'" written as entities.
std::string EscapeHtml(const std::string& text);

}  // namespace lumen
