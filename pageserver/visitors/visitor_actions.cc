#include "pageserver/visitors/visitor_actions.h"

#include <optional>

#include "pageserver/request/request_context.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "pageserver/visitors/visitor_block.h"

namespace lumen {
namespace {

// The page id at part `index` of a confirmation code "FAIL" Y "OK" Y code;
// "0" when the part is missing or not a number.
std::string CodePage(const std::string& code, int index) {
  size_t from = 0;
  for (int i = 0; i < index; ++i) {
    size_t y = code.find('Y', from);
    if (y == std::string::npos) return "0";
    from = y + 1;
  }
  size_t end = code.find('Y', from);
  std::optional<int64_t> id = ParseRequestId(code.substr(from, end == std::string::npos ? end : end - from));
  return id ? std::to_string(*id) : "0";
}

}  // namespace

void TVisitorActions::Confirm(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  TRequestFrame& f = m_.Frame();
  f.host = request.host;
  f.server_path = m_.GetServerPath();
  f.visitor_id = -1;
  const std::string code = request.query_fields.Value("reg");
  const std::string lang = request.query_fields.Value("lg");
  f.language = IsLanguageCode(lang) ? lang : m_.GetDefaultLang(f.host);

  TVisitorAccounts accounts(m_.XnRun(), m_.XnStringsList(), f.suffix);
  int64_t id = code.empty() ? -1 : accounts.FindUser(code, "", 2);
  std::string page = CodePage(code, 0);
  if (id >= 0) {
    // The code stays: mail scanners open links before people do, and the
    // person's own click must still confirm and show the success page.
    m_.XnRun().ExecSQL("update users" + f.suffix + " set status = 'y' where id = " + std::to_string(id));
    page = CodePage(code, 1);
  }
  response.SetContent(render_(page, f.language));
}

void TVisitorActions::Logout(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  TRequestFrame& f = m_.Frame();
  TVisitorAccounts accounts(m_.XnRun(), m_.XnStringsList(), f.suffix);
  int64_t current = accounts.FindUser(request.cookie_fields.Value(kLoginCookieName),
                                      request.cookie_fields.Value(kPasswordCookieName), 1);
  const std::string uid = request.query_fields.Value("uid");
  // The Host header is the visitor's text: escaped for the attribute.
  response.SetContent("<meta http-equiv=\"refresh\" content=\"0;URL=http://" + EscapeHtml(request.host) + "\">");
  if (uid == std::to_string(current)) {
    m_.XnRun().ExecSQL("update users" + f.suffix + " set auth = 'n' where id = " + std::to_string(current));
    response.AddCookie(WebCookie{kLoginCookieName, "", std::nullopt, true});
    response.AddCookie(WebCookie{kPasswordCookieName, "", std::nullopt, true});
  }
  response.SendResponse();
}

}  // namespace lumen
