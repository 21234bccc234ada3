/*
 * Carries out a submitted form: its stored definition decides what is mailed, saved, shown or done
 * to a visitor account. Run fills the request frame with host, language and visitor before
 * anything is rendered, then joins the definition, splits it and takes the items in order. A
 * failed mail is recorded and saved and later items still run, while an account operation that
 * answers the request ends the run.
 */
#include "pageserver/visitors/form_actions.h"

#include <optional>
#include <vector>

#include "pageserver/request/page_lists.h"
#include "pageserver/request/request_context.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/visitors/form_action_items.h"
#include "pageserver/visitors/form_mail.h"
#include "pageserver/visitors/visitor_accounts.h"

namespace lumen {

void TFormActions::Run(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  TRequestFrame& f = m_.Frame();
  TXnStringsList& lists = m_.XnStringsList();
  f.host = request.host;
  f.server_path = m_.GetServerPath();

  const WebFields& fields = request.query_fields.Empty() ? request.content_fields : request.query_fields;
  const std::string action = fields.Value("a");
  const std::string lang = fields.Value("lg");
  // Written into pages and links: only a plain code is taken.
  f.language = IsLanguageCode(lang) ? lang : m_.GetDefaultLang(f.host);

  TVisitorAccounts accounts(m_.XnRun(), lists, f.suffix);
  // Mode 4 accepts only visitors whose status and auth are both 'y'; for others the id is -1 and
  // no groups are loaded.
  f.visitor_id = accounts.FindUser(request.cookie_fields.Value(kLoginCookieName),
                                   request.cookie_fields.Value(kPasswordCookieName), 4);
  if (f.visitor_id >= 0) accounts.LoadUserGroups(f.visitor_id);

  std::optional<int64_t> action_id = ParseRequestId(action);
  if (!action_id) return;
  const std::string id = std::to_string(*action_id);
  std::string definition;
  // Rows are joined in queue order before splitting, so an item may begin in one row and end in
  // the next.
  if (auto rows = m_.XnRun().ReadRows("select formaction from formaction" + f.suffix + " where id = " + id +
                                      " order by queue")) {
    for (size_t r = 0; r < rows->RowCount(); ++r) definition += rows->Value(r, 0);
  }
  const std::vector<std::string> items = SplitFormActionItems(definition);
  if (items.empty()) return;
  const std::string failure_page = GetFailurePageId(items);

  TFormMail mail(m_.XnRun(), f.suffix);
  for (const std::string& item : items) {
    std::string parameter;
    const char step = ParseFormActionItem(item, parameter);
    const std::string table = FormValuesTable(fields);
    // Gives each step a list holding just the submitted fields, whatever an earlier step left in
    // it.
    lists.Clear(kQueryFields);
    for (int i = 0; i < fields.Count(); ++i) lists.Add(kQueryFields, fields.Name(i) + "=" + fields.ValueAt(i));
    switch (step) {
      case 'a':
        try {
          mail.SendMail(parameter, table, "");
        } catch (const std::exception& e) {
          m_.RecordFailure("form mail of link " + parameter + " not sent: " + e.what());
          // Filed under the mail link's id, whereas a "b" item files under the action's id.
          mail.SaveForm(parameter, "[Sendmail Error:] \r\n" + table);
          if (failure_page != "0") response.SetContent(render_(failure_page, f.language));
        }
        break;
      case 'b':
        mail.SaveForm(id, table);
        break;
      case 'c':
        response.SetContent(render_(parameter, f.language));
        break;
      case 'r':
        if (TAccountOperations(m_, render_, request, response).Run(parameter, table)) return;
        break;
      default:
        break;
    }
  }
}

}  // namespace lumen
