/*
 * Sends an HTML mail through the relay that a stored mail link describes, and stores submitted
 * forms as rows. SendMail joins the link's text from the database, ParseMailLink turns it into
 * settings, and CharsetLabelAt maps the charset number to a label before the message is built and
 * handed to SMTP. Failure is reported in two ways: SendMail throws, while SaveForm turns
 * exceptions into false.
 */
#include "pageserver/form_mail.h"

#include <optional>
#include <vector>

#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "pageserver/module_tools.h"
#include "pageserver/page_lists.h"
#include "pageserver/tag_param_replace.h"
#include "platform/mail/mime_message.h"
#include "platform/mail/smtp_client.h"

namespace lumen {
namespace {

// The own name of the mails this server writes.
const char kMailerName[] = "Lumenforge";
constexpr int kDefaultCharset = 29;

}  // namespace

std::string EscapeInsertValue(const TXnRun& run, const std::string& value) {
  std::string escaped = run.GetEscapeString(value);
  // This must follow GetEscapeString: done earlier, the added backslash could itself be escaped.
  ReplaceText(escaped, "id.nextval", "id\\.nextval", TXnReplaceFlags{true, false});
  return escaped;
}

TMailLink ParseMailLink(const std::string& link_text) {
  TXnTagUtils tags;
  TMailLink link;
  link.from = tags.GetTagAttr(link_text, "link", 1, "from");
  link.subject = tags.GetTagAttr(link_text, "link", 1, "subject");
  // The numbers 0, 29 and 25 passed below equal the initial values in TMailLink, so change both
  // together.
  link.priority = tags.SetFieldInteger(link_text, "link", 0, 1, "priority");
  link.charset = tags.SetFieldInteger(link_text, "link", kDefaultCharset, 1, "charset");
  link.smtp_host = tags.GetTagAttr(link_text, "link", 1, "smtphost");
  link.smtp_port = tags.SetFieldInteger(link_text, "link", 25, 1, "smtpport");
  link.sign = tags.GetTagAttr(link_text, "link", 1, "sign");
  link.recipients = tags.GetTagData(link_text, "link", 1);
  return link;
}

std::string CharsetLabelAt(int index) {
  const std::vector<std::string>& labels = CharsetShortNames();
  // An index of -1, or one equal to the list size, gives entry 29. With fewer than 30 labels, at()
  // throws instead of reading past the end.
  if (index < 0 || static_cast<size_t>(index) >= labels.size()) return labels.at(kDefaultCharset);
  return labels[static_cast<size_t>(index)];
}

void TFormMail::SendMail(const std::string& link_id, const std::string& body, const std::string& recipients) {
  std::optional<int64_t> id = ParseRequestId(link_id);
  if (!id) throw MailError("no mail link");
  std::string text;
  if (auto rows = run_.ReadRows("select links from links" + suffix_ + " where id = " + std::to_string(*id))) {
    // Rows are joined with nothing between them, so a tag split across two rows is whole again
    // before parsing.
    for (size_t r = 0; r < rows->RowCount(); ++r) text += rows->Value(r, 0);
  }
  // A query without a result, one without rows and rows of empty text all end here.
  if (text.empty()) throw MailError("no mail link");
  TMailLink link = ParseMailLink(text);

  MimeMessage message;
  MailAddress from = ParseMailbox(link.from);
  message.SetFrom(from);
  message.SetSender(MailAddress{kMailerName, from.address});
  message.SetSubject(link.subject);
  // A passed recipient is taken whole as one address; only the link's own list is split.
  std::vector<std::string> to = recipients.empty() ? SplitRecipientList(link.recipients)
                                                   : std::vector<std::string>{recipients};
  for (const std::string& r : to) message.AddRecipient(r);
  message.SetPriority(link.priority);
  message.SetCharset(CharsetLabelAt(link.charset));
  message.SetContentType("text/html");
  message.SetBody(body);
  // Building comes before any SMTP work, so a message that cannot be built throws before the relay
  // is contacted.
  const std::string bytes = message.Build();  // checks every address

  SmtpSettings smtp;
  smtp.host = link.smtp_host;
  smtp.port = link.smtp_port;
  smtp.helo_name = link.sign;
  // A page request must not hang on a slow relay.
  smtp.connect_timeout = std::chrono::seconds(10);
  smtp.timeout = std::chrono::seconds(30);
  SendSmtpMail(smtp, from.address, to, bytes);
}

bool TFormMail::SaveForm(const std::string& idf, const std::string& forms) {
  try {
    std::optional<int64_t> id = ParseRequestId(idf);
    if (!id) return false;
    // Success is judged by LastError below, so an error left by an earlier statement would make a
    // good insert report false.
    run_.ClearLastError();
    run_.SetInsertMode("savedforms" + suffix_, "id",
                       "insert into savedforms" + suffix_ + " (id,idf,dat,time,forms) values(id.nextval," +
                           std::to_string(*id) + ",curdate(),curtime()," + EscapeInsertValue(run_, forms) + ")");
    return run_.LastError().empty();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace lumen
