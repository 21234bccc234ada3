/*
 * Carries out the account operation that a registration template asks for: login, registration,
 * password reminder, profile change or password change. Run reads the template, collects the
 * posted values under the field names it gives, and hands both to one handler chosen by the
 * operation number. Handlers work on the tables with the suffix of the current frame and end by
 * sending either a page named in the template or a fixed message. All except Login first forget
 * the current visitor. Mail problems are caught and recorded inside the handlers, so a failed mail
 * still leads to a reply.
 */
#include "pageserver/visitors/account_operations.h"

#include <optional>
#include <vector>

#include "foundation/hex_runtime.h"
#include "foundation/tag_param_replace.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "pageserver/request/md5_digest.h"
#include "pageserver/request/page_lists.h"
#include "pageserver/request/request_context.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/visitors/form_mail.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "pageserver/visitors/visitor_codes.h"
#include "platform/mail/mime_message.h"

namespace lumen {

// These replies are stored as windows-1251 bytes, matching the charset SendMessage declares. Text
// in another encoding would show up garbled.
const char kReplyPasswordMismatch[] = "\xED\xE5 \xF1\xEE\xE2\xEF\xE0\xE4\xE0\xE5\xF2 \xEF\xE0\xF0\xEE\xEB\xFC";
const char kReplyUserExists[] =
    "\xED\xE5\xF3\xE4\xE0\xF7\xED\xE0\xFF \xEF\xEE\xEF\xFB\xF2\xEA\xE0 - "
    "\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2";
const char kReplyMailFailed[] =
    "\xED\xE5\xF3\xE4\xE0\xF7\xED\xE0\xFF \xEF\xEE\xEF\xFB\xF2\xEA\xE0 - "
    "\xED\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xEE\xF2\xEF\xF0\xE0\xE2\xE8\xF2\xFC \xE5\xEC\xE5\xE9\xEB";
const char kReplyDatabaseError[] =
    "\xED\xE5\xF3\xE4\xE0\xF7\xED\xE0\xFF \xEF\xEE\xEF\xFB\xF2\xEA\xE0 - "
    "\xEE\xF8\xE8\xE1\xEA\xE0 \xE1\xE0\xE7\xFB \xE4\xE0\xED\xED\xFB\xF5";

namespace {

// The password column, the lookups and the login cookie all use this code and not the password
// itself. Changing how it is made would lock out every account stored so far.
std::string PasswordCode(const std::string& password) { return MD5DigestHex(MD5String(password)); }

// A Host header goes into a mailed link only when it is a plain host name,
// address or host:port.
bool IsPlainHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (unsigned char c : host) {
    // Colon and square brackets are there for ports and IPv6 addresses. A slash, space, quote or
    // line break is refused, so the value cannot add a path or further text to the link.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '.' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

std::string ReplaceConfirm(std::string text, const std::string& by) {
  ReplaceText(text, "<#confirm>", by, TXnReplaceFlags{true, true});
  return text;
}

}  // namespace

// Settings are numbered attributes of the first data element. Those ending in _field hold the
// names of form fields, not values; Run uses them to look up what was posted.
TRegTemplate ParseRegTemplate(const std::string& text) {
  TXnTagUtils tags;
  TRegTemplate t;
  auto str = [&](const char* n) { return tags.GetTagAttr(text, "data", 1, n); };
  auto num = [&](const char* n) { return tags.SetFieldInteger(text, "data", 0, 1, n); };
  auto flag = [&](const char* n) { return tags.SetFieldBoolean(text, "data", 1, n); };
  t.login_field = str("1");
  t.password_field = str("2");
  t.email_field = str("3");
  t.first_name_field = str("4");
  t.middle_name_field = str("5");
  t.last_name_field = str("6");
  t.old_password_field = str("7");
  t.extra_fields = str("8");
  t.confirm_by_mail = flag("9");
  t.operation = num("10");
  // The mail text is kept as hex because it may contain quotes and tags that would end the
  // attribute early.
  t.mail_text = TXnHexRuntime::HexToString(str("11"));
  t.failure_page = num("12");
  t.success_page = num("13");
  t.mail_link = num("14");
  t.repeat_field = str("15");
  t.active_at_once = flag("17");
  t.group_ids = str("18");
  t.reminder_asks_login = flag("19");
  return t;
}

struct TAccountOperations::Values {
  std::string login, password, email, first_name, middle_name, last_name, old_password, repeat;
  std::string extra_data;  // the further fields as elements, CR LF between them
};

// True means a handler has run and sent a reply, even if the operation itself failed. False means
// the operation number is unknown and nothing has been sent, so answering is left to the caller.
bool TAccountOperations::Run(const std::string& template_id, const std::string& values_table) {
  // An id that does not parse is treated like an empty template and does not stop the request
  // here.
  std::optional<int64_t> id = ParseRequestId(template_id);
  const TRegTemplate t = ParseRegTemplate(id ? m_.GetTemplateText(*id) : std::string());
  const WebFields& body = request_.content_fields;
  // A field the template leaves unnamed gives an empty value without searching the body.
  auto field = [&](const std::string& name) { return name.empty() ? std::string() : body.Value(name); };
  Values v;
  v.login = field(t.login_field);
  v.password = field(t.password_field);
  v.email = field(t.email_field);
  v.first_name = field(t.first_name_field);
  v.middle_name = field(t.middle_name_field);
  v.last_name = field(t.last_name_field);
  v.old_password = field(t.old_password_field);
  v.repeat = field(t.repeat_field);
  for (const std::string& name : SplitList(t.extra_fields)) {
    std::string value = field(name);
    // Fields left blank are skipped before the separator is added. With a, b and c posted and b
    // blank, the result is two elements with a single CR LF between them.
    if (value.empty()) continue;
    if (!v.extra_data.empty()) v.extra_data += "\r\n";
    v.extra_data += VisitorDataElement(name, value);
  }
  switch (t.operation) {
    case 0: Login(t, v); return true;
    case 1: Register(t, v, template_id, values_table); return true;
    case 2: RemindPassword(t, v); return true;
    case 3: ChangeProfile(t, v); return true;
    case 4: ChangePassword(t, v); return true;
    default: return false;
  }
}

void TAccountOperations::Login(const TRegTemplate& t, const Values& v) {
  TRequestFrame& f = m_.Frame();
  TVisitorAccounts accounts(m_.XnRun(), m_.XnStringsList(), f.suffix);
  const std::string code = PasswordCode(v.password);
  // A negative id stands for no matching account, here and in the other handlers.
  int64_t id = accounts.FindUser(v.login, code, 6);
  if (id < 0) {
    SendPage(t.failure_page);
    return;
  }
  m_.XnRun().ExecSQL("update users" + f.suffix + " set auth = 'y' where id = " + std::to_string(id));
  // Both cookies have to be added before SendPage, which sends the response along with its
  // headers. The second one carries the password's code, so the typed password does not go back to
  // the browser.
  response_.AddCookie(WebCookie{kLoginCookieName, v.login, std::nullopt, true});
  response_.AddCookie(WebCookie{kPasswordCookieName, code, std::nullopt, true});
  SendPage(t.success_page);
}

void TAccountOperations::Register(const TRegTemplate& t, const Values& v, const std::string& template_id,
                                  const std::string& values_table) {
  // Done before anything can fail, so that even the refusals below are answered without the
  // earlier visitor in the frame.
  ForgetVisitor();
  TRequestFrame& f = m_.Frame();
  TXnRun& run = m_.XnRun();
  // An empty password is refused even when the repeat is empty too, since the two would otherwise
  // compare as equal.
  if (v.password.empty() || v.password != v.repeat) {
    SendMessage(kReplyPasswordMismatch);
    return;
  }
  // Any row counts: a login held twice is taken as well.
  auto taken = [&](const char* column, const std::string& value) {
    auto rows = run.ReadRows("select id from users" + f.suffix + " where " + column + " = " +
                             run.GetEscapeString(value));
    // A query that fails gives no rows and reads as not taken. The condition in the insert below
    // then decides.
    return rows && rows->RowCount() > 0;
  };
  // The email has to be unique only when it is used for confirmation; otherwise several accounts
  // may share one.
  if (taken("login", v.login) || (t.confirm_by_mail && taken("email", v.email))) {
    SendMessage(kReplyUserExists);
    return;
  }
  // Confirmation by mail wins over immediate activation: with both switched on, the account still
  // starts as n.
  const std::string status = t.confirm_by_mail ? "n" : (t.active_at_once ? "y" : "n");
  // The code carries both page ids in front of its unique part. Failure page 12 and success page
  // 13 give 12Y13Y followed by the unique text, so the confirmation link brings them along.
  const std::string code =
      std::to_string(t.failure_page) + "Y" + std::to_string(t.success_page) + "Y" + MakeUniqCode(m_.Now());
  std::string values;
  // The order must match the column list passed to InsertWithNewId. Each of these nine values ends
  // with a comma, and the 1 added there fills the tenth column, v.
  for (const std::string& value : {status, v.login, PasswordCode(v.password), v.first_name, v.middle_name,
                                   v.last_name, v.email, v.extra_data, code}) {
    values += run.GetEscapeString(value) + ",";
  }
  // The checks above again, in the insert itself: of two registrations at
  // the same time only one gets the login.
  std::string unless = "login = " + run.GetEscapeString(v.login);
  if (t.confirm_by_mail) unless += " or email = " + run.GetEscapeString(v.email);
  // The error text is what separates two outcomes that both give no id: empty means the condition
  // found an existing account, anything else means the database failed. A message left by an
  // earlier statement would blur that, hence the reset.
  run.ClearLastError();
  const std::optional<int64_t> id = InsertWithNewId(
      run, "users" + f.suffix, "status,login,password,firstname,middlename,lastname,email,data,uniqcode,v",
      values + "1", unless);
  if (!id) {
    SendMessage(run.LastError().empty() ? kReplyUserExists : kReplyDatabaseError);
    return;
  }
  if (!AddNewUserGroups(*id, t.group_ids)) {
    SendMessage(kReplyDatabaseError);
    return;
  }
  if (t.confirm_by_mail) {
    try {
      // Thrown instead of answered on the spot, so an unusable host takes the same path as a
      // failed delivery: recorded, form saved, message sent.
      if (!IsPlainHost(request_.host)) throw MailError("no usable host for the confirmation link");
      // The link must lead to this site: where the ini names its hosts, a
      // Host it does not name gets no mail.
      if (!m_.Config().IsNamedHost(request_.host).value_or(true)) {
        throw MailError("the request's host is not one of the site's hosts");
      }
      std::string link = "http://" + request_.host + f.server_path + "/confirm?reg=" + code;
      if (!f.language.empty()) link += "&lg=" + f.language;
      TFormMail(run, f.suffix).SendMail(std::to_string(t.mail_link), ReplaceConfirm(t.mail_text, link), v.email);
    } catch (const std::exception& e) {
      m_.RecordFailure("confirmation mail of a registration not sent: " + std::string(e.what()));
      // Stored before the reply goes out: the web server may end the
      // program once it has the whole reply.
      TFormMail(run, f.suffix).SaveForm(template_id, "[Sendmail Error:] \r\n" + values_table);
      SendMessage(kReplyMailFailed);
      return;
    }
  }
  SendPage(t.success_page);
}

// Entries that are not valid ids are skipped without failing: from 3, x and 5 come two rows. The
// first insert that fails ends the loop, and rows already written stay.
bool TAccountOperations::AddNewUserGroups(int64_t id, const std::string& group_ids) {
  for (const std::string& group : SplitList(group_ids)) {
    std::optional<int64_t> gid = ParseRequestId(group);
    if (!gid) continue;
    if (!m_.XnRun().ExecSQL("insert into usergroups" + m_.Frame().suffix + " (idf,groupid) values (" +
                            std::to_string(id) + "," + std::to_string(*gid) + ")")) {
      return false;
    }
  }
  return true;
}

void TAccountOperations::RemindPassword(const TRegTemplate& t, const Values& v) {
  ForgetVisitor();
  TRequestFrame& f = m_.Frame();
  TVisitorAccounts accounts(m_.XnRun(), m_.XnStringsList(), f.suffix);
  // Depending on the template, the visitor must give a login and email that belong together, or
  // just the email. The last argument selects the kind of lookup and has to fit the values passed.
  int64_t id = t.reminder_asks_login ? accounts.FindUser(v.login, v.email, 7) : accounts.FindUser(v.email, "", 3);
  if (id < 0) {
    SendPage(t.failure_page);
    return;
  }
  // The stored address, never the typed one: a look-alike text can match
  // the row under the column's collation.
  const std::string address = accounts.GetUserEmail(id);
  const std::string password = RandomText();
  try {
    // Mailing comes before storing. In the other order, a failed delivery would leave the account
    // with a password its owner has never seen.
    TFormMail(m_.XnRun(), f.suffix).SendMail(std::to_string(t.mail_link), ReplaceConfirm(t.mail_text, password),
                                             address);
  } catch (const std::exception& e) {
    m_.RecordFailure("password reminder not sent: " + std::string(e.what()));
    // The old password stays valid: nobody would learn a new one.
    SendPage(t.failure_page);
    return;
  }
  TXnRun& run = m_.XnRun();
  bool stored = run.ExecSQL("update users" + f.suffix + " set password = " +
                            run.GetEscapeString(PasswordCode(password)) + " where id = " + std::to_string(id));
  // Success needs both steps: the mail has gone out by now, and the update must also have worked.
  SendPage(stored ? t.success_page : t.failure_page);
}

void TAccountOperations::ChangeProfile(const TRegTemplate& t, const Values& v) {
  ForgetVisitor();
  TRequestFrame& f = m_.Frame();
  TXnRun& run = m_.XnRun();
  if (v.password.empty()) {
    SendPage(t.failure_page);
    return;
  }
  TVisitorAccounts accounts(run, m_.XnStringsList(), f.suffix);
  // The login and current password are asked for again with each profile change; the visitor known
  // to the request is not used.
  int64_t id = accounts.FindUser(v.login, PasswordCode(v.password), 1);
  if (id < 0) {
    SendPage(t.failure_page);
    return;
  }
  // Clearing uniqcode also gives the statement a first assignment, so the later ones can all begin
  // with a comma and the SQL stays valid when no field was filled in.
  std::string sql = "update users" + f.suffix + " set uniqcode = null";
  const std::pair<const char*, const std::string*> columns[] = {{"firstname", &v.first_name},
                                                                {"middlename", &v.middle_name},
                                                                {"lastname", &v.last_name},
                                                                {"email", &v.email},
                                                                {"data", &v.extra_data}};
  for (const auto& [column, value] : columns) {
    // A blank field leaves its column as it is, so this form can change a value but not empty it.
    if (!value->empty()) sql += "\r\n, " + std::string(column) + " = " + run.GetEscapeString(*value);
  }
  // The version is asked for after FindUser has run on the same object, and is raised by one: 4
  // becomes 5.
  sql += "\r\n, v = " + std::to_string(accounts.Version() + 1);
  sql += "\r\n where id = " + std::to_string(id);
  // One statement over several lines: ExecSQL sends it whole.
  SendPage(run.ExecSQL(sql) ? t.success_page : t.failure_page);
}

void TAccountOperations::ChangePassword(const TRegTemplate& t, const Values& v) {
  ForgetVisitor();
  TRequestFrame& f = m_.Frame();
  TXnRun& run = m_.XnRun();
  // Checked before any query, so incomplete or mismatched input never reaches the database.
  if (v.login.empty() || v.old_password.empty() || v.password.empty() || v.password != v.repeat) {
    SendPage(t.failure_page);
    return;
  }
  TVisitorAccounts accounts(run, m_.XnStringsList(), f.suffix);
  int64_t id = accounts.FindUser(v.login, PasswordCode(v.old_password), 1);
  // The order of the two conditions matters: the update runs only after a row was found, so a
  // negative id never gets into the statement.
  if (id < 0 || !run.ExecSQL("update users" + f.suffix + " set password = " +
                             run.GetEscapeString(PasswordCode(v.password)) + " where id = " + std::to_string(id))) {
    SendPage(t.failure_page);
    return;
  }
  // The notice is sent after the new password is stored and only if an email was posted. The mail
  // text goes out as it stands, with no placeholder filled in.
  if (!v.email.empty()) {
    try {
      TFormMail(run, f.suffix).SendMail(std::to_string(t.mail_link), t.mail_text, v.email);
    } catch (const std::exception& e) {
      // The notice is a courtesy; the change stands.
      m_.RecordFailure("password change notice not sent: " + std::string(e.what()));
    }
  }
  SendPage(t.success_page);
}

// Sends a fixed text without rendering a page. The charset is set here because the texts are raw
// windows-1251 bytes.
void TAccountOperations::SendMessage(const char* text) {
  response_.SetContentType("text/html; charset=windows-1251");
  response_.SetContent(text);
  response_.SendResponse();
}

// Rendering uses the frame's language, and the response goes out at once, so cookies and changes
// to the frame must come before this call.
void TAccountOperations::SendPage(int page_id) {
  response_.SetContent(render_(std::to_string(page_id), m_.Frame().language));
  response_.SendResponse();
}

// The id and the group list are reset together, since groups left behind would still describe the
// earlier visitor. Handlers call this first, so the page they finally render no longer finds that
// visitor in the frame.
void TAccountOperations::ForgetVisitor() {
  m_.Frame().visitor_id = -1;
  m_.XnStringsList().Clear(kUserGroups);
}

}  // namespace lumen
