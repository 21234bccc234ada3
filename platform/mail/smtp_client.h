#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mime_message.h"

namespace lumen {

// Where and how to deliver. By default no authentication and no TLS: the
// site's mail settings name a relay that accepts its mail as it is.
struct SmtpSettings {
  std::string host;       // name or address of the server; required
  int port = 25;
  std::string helo_name;  // name sent with EHLO/HELO; empty: this machine's name
  std::chrono::milliseconds connect_timeout{10000};
  std::chrono::milliseconds timeout{60000};  // whole conversation
  // A login for servers that ask for one (used when user is not empty).
  std::string user;
  std::string password;
  bool tls_when_offered = false;  // STARTTLS when the server offers it
  // Each reply line of the server as it arrives; the login exchange is
  // never reported. Called on the sending thread.
  std::function<void(std::string_view line)> on_reply;
  // Polled while the conversation runs (also while connecting): true ends
  // it with MailError.
  std::function<bool()> cancelled;
};

// Delivers `message` (complete bytes with CR LF lines, as MimeMessage::Build
// writes them) over SMTP from `envelope_from` (empty: the null sender "<>")
// to every address of `recipients`. Raises MailError on any failure: a bad
// setting or address (checked before connecting), no connection, a timeout,
// or a refusal of the sender, of any recipient or of the data.
void SendSmtpMail(const SmtpSettings& settings, const std::string& envelope_from,
                  const std::vector<std::string>& recipients, const std::string& message);

}  // namespace lumen
