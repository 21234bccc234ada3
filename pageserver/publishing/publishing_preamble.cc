/*
 * Admits a publishing request by its site password and gives the endpoints shared helpers for
 * replies and body fields. BeginPublishing must run before an endpoint's own work, because it
 * prepares the context and decides whether to go on.
 */
#include "pageserver/publishing/publishing_preamble.h"

#include "foundation/field_language.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

// Compares without stopping at the first difference, so the reply time
// tells nothing about how much of a guess was right.
bool SameSecret(std::string_view a, std::string_view b) {
  // Unequal lengths set diff at once, and the loop covers just the common length, so no index
  // passes the end of the shorter text: "ab" against "abc" finds no differing byte but still gives
  // false.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

}  // namespace

bool CheckSitePass(TWebContext& context, const std::string& ps, const std::string& host) {
  if (!context.Config().Configured()) context.LoadConfig();
  if (ps.empty() || host.empty()) return false;
  TXnSCoder& coder = context.XnSCoder();
  coder.SetDefaultCryptTable();
  const std::string typed = coder.Decrypt(ps);
  const std::string stored = context.GetHostParam("sitepass", host);
  // Without this test, a posted text that deciphers to nothing would match a host that has no
  // stored password.
  if (stored.empty()) return false;
  return SameSecret(typed, stored);
}

bool BeginPublishing(TWebContext& context, const WebRequest& request) {
  context.BeginRequest(request);
  // Runs before the password check, so a refused request is counted as well.
  context.CountTrafficIn(request);
  return CheckSitePass(context, request.content_fields.Value("ps"), request.host);
}

void ReplyCounted(TWebContext& context, WebResponse& response, std::string reply) {
  // The size is read before the move, which leaves `reply` with unspecified content.
  context.CountTrafficOut(static_cast<int64_t>(reply.size()));
  response.SetContent(std::move(reply));
}

std::optional<int64_t> NumberField(const WebFields& fields, std::string_view name) {
  return ParseRequestId(fields.Value(name));
}

std::optional<std::string> LanguageCodeField(const WebFields& fields, std::string_view name) {
  const std::string code = fields.Value(name);
  const TXnFieldLanguage language = XnFieldStringToLanguage(code);
  // The code must survive the round trip unchanged, so a spelling that parses but is written
  // differently in the list is refused.
  if (language == xnflDefault || XnFieldLanguageToString(language) != code) return std::nullopt;
  return code;
}

}  // namespace lumen
