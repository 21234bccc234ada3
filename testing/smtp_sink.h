#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "testing/scratch_dir.h"

namespace lumen::testing {

// One mail as the sink received it.
struct SinkMail {
  std::string helo;                     // name the client greeted with
  std::string mail_from;                // envelope sender
  std::vector<std::string> recipients;  // envelope recipients
  std::string data;                     // the message bytes (headers and body)

  // Value of the first header `name` (ASCII case ignored) with folded lines
  // joined; "" when absent.
  std::string Header(const std::string& name) const;
  // The body after the blank line that ends the headers.
  std::string Body() const;
  // The body decoded from quoted-printable (soft breaks removed, =XX
  // decoded, CR LF kept).
  std::string DecodedBody() const;
};

// An SMTP server on 127.0.0.1 (testing/smtp_sink.py over aiosmtpd) that
// accepts every mail and keeps it in a private directory; recipients whose
// address starts with "reject" are refused. Started by the constructor on a
// free port, stopped by the destructor; Stop and Start take it down and up
// again on the same port, for tests of a server that is away. Tests keep one
// per suite and call Clear between cases.
class SmtpSink {
 public:
  SmtpSink();
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  unsigned port() const { return port_; }
  bool Running() const { return pid_ > 0; }

  void Stop();
  // Starts again on the same port; throws std::runtime_error when it cannot.
  void Start();

  // Forgets every mail received so far.
  void Clear();
  // The mails received so far, in order of arrival.
  std::vector<SinkMail> Mails() const;
  // Waits up to `timeout_ms` for at least `count` mails and returns them all.
  std::vector<SinkMail> WaitForMails(size_t count, int timeout_ms = 5000) const;

 private:
  void Launch(unsigned port);

  ScratchDir dir_;
  unsigned port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace lumen::testing
