#pragma once

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// Any failure of building or sending a mail: a bad address, no server, a
// refusal by the server.
class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A display name and an address; either may be empty.
struct MailAddress {
  std::string name;
  std::string address;
};

// Longest address accepted: the width of the address columns that feed mails.
inline constexpr size_t kMaxMailAddressLength = 255;

// True when `address` can go to an SMTP server as it stands: not empty, at
// most `max_length` bytes, one "@" with text on both sides, and no control
// byte, blank, "<", ">", "," or ";" (nothing that could add a command line,
// a header line or a second recipient).
bool IsSafeMailAddress(std::string_view address, size_t max_length = kMaxMailAddressLength);

// Reads "Name <address>", "address" or a bare name. Text that holds an "@"
// and no blank is an address; anything else without "<...>" is a name.
// Surrounding blanks and double quotes around the name are dropped.
MailAddress ParseMailbox(std::string_view text);

// The entries of a recipient list separated by "," or ";", blanks trimmed,
// empty entries skipped. Entries are not checked.
std::vector<std::string> SplitRecipientList(std::string_view text);

// `text` as RFC 2047 encoded words ("=?charset?B?...?=", at most 75 bytes
// each, joined by CR LF and a blank) when it holds a byte outside printable
// ASCII; otherwise unchanged. CR and LF in `text` become blanks first.
std::string EncodeHeaderText(std::string_view text, std::string_view charset);

// Quoted-printable body (RFC 2045): line breaks of the input (CR LF, LF or CR)
// become CR LF, every other byte outside printable ASCII, "=" and blanks at
// line ends are escaped, and soft breaks keep every line at most 76 bytes.
std::string EncodeQuotedPrintable(std::string_view body);

// One single-part mail: headers and a body of one content type, written as
// the bytes an SMTP server receives (CR LF lines, quoted-printable body).
// Values are plain texts in `Charset`; the builder encodes what needs it.
class MimeMessage {
 public:
  // Priorities as numbered by the mail settings: 0 highest to 4 lowest.
  static constexpr int kNormalPriority = 2;

  MimeMessage() = default;

  // Back to an empty message (no recipients, normal priority, "text/plain",
  // charset "iso-8859-1", date of sending).
  void Clear() { *this = MimeMessage(); }

  // Author (From) and, when it has an address, the transmitting agent
  // (Sender).
  void SetFrom(MailAddress from) { from_ = std::move(from); }
  const MailAddress& From() const { return from_; }
  void SetSender(MailAddress sender) { sender_ = std::move(sender); }
  const MailAddress& Sender() const { return sender_; }

  void SetSubject(std::string subject) { subject_ = std::move(subject); }
  // Addresses of the To header; checked by Build.
  void AddRecipient(std::string address) { AddRecipient(MailAddress{"", std::move(address)}); }
  // A recipient shown in To with its display name.
  void AddRecipient(MailAddress recipient) {
    recipients_.push_back(std::move(recipient.address));
    recipient_names_.push_back(std::move(recipient.name));
  }
  const std::vector<std::string>& Recipients() const { return recipients_; }

  // Values outside 0..4 count as normal.
  void SetPriority(int priority) { priority_ = priority; }
  void SetCharset(std::string label) { charset_ = std::move(label); }
  const std::string& Charset() const { return charset_; }
  void SetContentType(std::string type) { content_type_ = std::move(type); }
  void SetBody(std::string body) { body_ = std::move(body); }

  // The Date header; unset means the moment Build runs.
  void SetDate(std::chrono::sys_seconds when) { date_ = when; has_date_ = true; }

  // The whole message. Raises MailError when a recipient or the From
  // address is unsafe (IsSafeMailAddress) or there is no recipient.
  std::string Build() const;

 private:
  MailAddress from_;
  MailAddress sender_;
  std::string subject_;
  std::vector<std::string> recipients_;
  std::vector<std::string> recipient_names_;  // one per recipient, "" for none
  int priority_ = kNormalPriority;
  std::string charset_ = "iso-8859-1";
  std::string content_type_ = "text/plain";
  std::string body_;
  std::chrono::sys_seconds date_{};
  bool has_date_ = false;
};

}  // namespace lumen
