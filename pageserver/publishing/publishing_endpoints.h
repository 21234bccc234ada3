#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pageserver/publishing/publishing_kinds.h"

namespace lumen {

class TWebContext;
class WebRequest;
class WebResponse;

// The publishing endpoints that check the site password, list, delete and
// set the index page. Every field comes from the form-encoded body; a refused
// password, a table name without a kind, or a value that is not what the
// field must hold (an id that is not a number, an unknown language) changes
// nothing. Each action reads the request, writes at most the reply text into
// `response`, and uses the context's runner, configuration and frame.

// "/ps": "PSW" when the field "ps" is the site password of the request's
// Host, else "FAILED". No table suffix, no traffic.
void PublishPassAction(TWebContext& context, const WebRequest& request, WebResponse& response);

// "/sel": the listing records of the table named in "id" (with "mime" and
// "lg" where the kind needs them); no reply on a refused password, a table
// without a kind, or a language code that names no language.
void PublishSelectAction(TWebContext& context, const WebRequest& request, WebResponse& response);

// "/del": deletes by "t", "mode", "id" and "queue", then cleans the search
// rows and page links of deleted pages and texts. "Delete OK" only when
// every delete statement ran; "Delete Error" when one failed or a needed id
// or part number is not a number. No reply on a refused password or a table
// without a kind.
void PublishDeleteAction(TWebContext& context, const WebRequest& request, WebResponse& response);

// "/setindex": "t" "indexpage" (with "id" and the language number "lg") or
// "favicon" (with "id") sets the single index row. "Set Index OK" when the
// statement ran, "Index Not Set" when it failed or a number is not one; no
// reply for any other "t" or a refused password.
void PublishSetIndexAction(TWebContext& context, const WebRequest& request, WebResponse& response);

// The delete statements of "/del" for the context's table suffix, in running
// order; nullopt when the mode needs an id or part number that is missing.
// `kind` must be GetTableKind(table) and not kKindNone.
std::optional<std::vector<std::string>> DeleteStatements(TWebContext& context, TTableKind kind,
                                                         const std::string& table,
                                                         const std::string& mode,
                                                         std::optional<int64_t> id,
                                                         std::optional<int64_t> queue);

}  // namespace lumen
