#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

class TWebContext;
class WebRequest;
class WebResponse;
class WebFields;

// True when the posted site password `ps` (the editor's scrambled form,
// already form-decoded) deciphers to the [sitepass] value of `host` exactly.
// An empty `ps` or `host` never matches, nor does a host without a
// [sitepass] line. The Host is taken as received: an empty one is not
// replaced by "localhost". Loads the configuration when needed.
bool CheckSitePass(TWebContext& context, const std::string& ps, const std::string& host);

// The preamble of every publishing endpoint except "/ps": the configuration,
// the request's host and table suffix, the incoming traffic of the host, and
// the site-password check on the body field "ps". False when the password
// is refused: the caller then ends without a reply.
bool BeginPublishing(TWebContext& context, const WebRequest& request);

// Sets `reply` as the response content and adds its length to the host's
// outgoing traffic when the host counts it.
void ReplyCounted(TWebContext& context, WebResponse& response, std::string reply);

// The body field `name` as a number (an optional "-" and decimal digits,
// nothing else); nullopt when it is missing or anything else. Every id and
// number of a publishing request reaches SQL only through this.
std::optional<int64_t> NumberField(const WebFields& fields, std::string_view name);

// `code` when it is the two-letter code of a language of the language list,
// written as the list writes it ("en"); nullopt otherwise.
std::optional<std::string> LanguageCodeField(const WebFields& fields, std::string_view name);

}  // namespace lumen
