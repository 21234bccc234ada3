#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/mail/mime_message.h"

namespace lumen {

// Where and how to deliver. No authentication and no TLS: the mail settings
// name a relay that accepts the site's mail as it is.
struct SmtpSettings {
  std::string host;       // name or address of the server; required
  int port = 25;
  std::string helo_name;  // name sent with EHLO/HELO; empty: this machine's name
  std::chrono::milliseconds connect_timeout{10000};
  std::chrono::milliseconds timeout{60000};  // whole conversation
};

// Delivers `message` (complete bytes with CR LF lines, as MimeMessage::Build
// writes them) over SMTP from `envelope_from` (empty: the null sender "<>")
// to every address of `recipients`. Raises MailError on any failure: a bad
// setting or address (checked before connecting), no connection, a timeout,
// or a refusal of the sender, of any recipient or of the data.
void SendSmtpMail(const SmtpSettings& settings, const std::string& envelope_from,
                  const std::vector<std::string>& recipients, const std::string& message);

}  // namespace lumen
