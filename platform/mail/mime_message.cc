/*
 * Writes a mail as the bytes that go to an SMTP server, and reads the address texts that feed it.
 * Build checks the addresses first, since they enter the headers unescaped, then settles one
 * charset label and appends the headers, an empty line and the body. Display names pass through
 * Mailbox and Phrase to EncodeHeaderText, which the subject reaches directly; the body goes
 * through EncodeQuotedPrintable. Text is never converted between charsets: the label only states
 * which one the bytes are already in.
 */
#include "platform/mail/mime_message.h"

#include "platform/common/ascii_text.h"
#include "platform/common/rfc1123_date.h"

namespace lumen {
namespace {

constexpr char kCrLf[] = "\r\n";
constexpr size_t kMaxEncodedWord = 75;
constexpr size_t kMaxQpLine = 76;

bool IsPrintableAscii(unsigned char c) { return c >= 32 && c < 127; }

bool AllPrintableAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (!IsPrintableAscii(c)) return false;
  }
  return true;
}

// A charset label can only name a charset when it is a plain token; anything
// else would break the encoded word or the Content-Type line.
std::string SafeCharset(std::string_view label) {
  if (label.empty()) return "iso-8859-1";
  for (char c : label) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.' || c == ':';
    if (!ok) return "iso-8859-1";
  }
  return std::string(label);
}

// One byte left over gives two digits and "==", two give three digits and "=". With E0 E7 left, v
// is 0xE0E700, its digits 56, 14 and 28 give "4Oc", and "=" fills the group. The casts matter: a
// sign-extended byte would set the bits of its neighbours in v.
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

void AppendHex(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '=';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// A display name as a header phrase: encoded words when not ASCII, a quoted
// string when it holds specials, else as it stands.
std::string Phrase(std::string_view name, std::string_view charset) {
  std::string flat(name);
  for (char& c : flat) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  // This test comes before the quoting because RFC 2047 allows no encoded word inside a quoted
  // string.
  if (!AllPrintableAscii(flat)) return EncodeHeaderText(flat, charset);
  bool plain = true;
  for (char c : flat) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
          c == '!' || c == '#' || c == '$' || c == '%' || c == '&' || c == '\'' || c == '*' ||
          c == '+' || c == '-' || c == '/' || c == '=' || c == '?' || c == '^' || c == '_' ||
          c == '`' || c == '{' || c == '|' || c == '}' || c == '~')) {
      plain = false;
    }
  }
  if (plain) return flat;
  std::string q = "\"";
  // Quotes and backslashes get a backslash in front, so the name cannot end the quoted string
  // early.
  for (char c : flat) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string Mailbox(const MailAddress& box, std::string_view charset) {
  std::string name(TrimBlanks(box.name));
  if (name.empty()) return "<" + box.address + ">";
  return Phrase(name, charset) + " <" + box.address + ">";
}

}  // namespace

bool IsSafeMailAddress(std::string_view address, size_t max_length) {
  if (address.empty() || address.size() > max_length) return false;
  size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  if (address.find('@', at + 1) != std::string_view::npos) return false;
  for (unsigned char c : address) {
    if (c < 33 || c == 127 || c == '<' || c == '>' || c == ',' || c == ';') return false;
  }
  return true;
}

MailAddress ParseMailbox(std::string_view text) {
  MailAddress box;
  text = TrimBlanks(text);
  size_t open = text.rfind('<');
  size_t close = open == std::string_view::npos ? open : text.find('>', open);
  if (open != std::string_view::npos && close != std::string_view::npos) {
    box.address = std::string(TrimBlanks(text.substr(open + 1, close - open - 1)));
    text = TrimBlanks(text.substr(0, open));
  } else if (text.find('@') != std::string_view::npos && text.find(' ') == std::string_view::npos &&
             text.find('\t') == std::string_view::npos) {
    box.address = std::string(text);
    return box;
  }
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  box.name = std::string(TrimBlanks(text));
  return box;
}

std::vector<std::string> SplitRecipientList(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(",;", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    // Line breaks between entries count as blanks.
    while (!item.empty() && (IsAsciiBlank(item.front()) || item.front() == '\r' || item.front() == '\n'))
      item.remove_prefix(1);
    while (!item.empty() && (IsAsciiBlank(item.back()) || item.back() == '\r' || item.back() == '\n'))
      item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
    start = end + 1;
  }
  return out;
}

std::string EncodeHeaderText(std::string_view text, std::string_view charset) {
  std::string flat(text);
  for (char& c : flat) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  if (AllPrintableAscii(flat)) return flat;
  std::string label = SafeCharset(charset);
  const bool utf8 = EqualsIgnoreCase(label, "utf-8");
  const size_t overhead = label.size() + 7;  // "=?" label "?B?" ... "?="
  // With "windows-1251" the overhead is 12 + 7 = 19, which leaves 56 characters, 14 groups or 42
  // bytes, and a full word is exactly 75 long. Under a very long label the fallback of 3 bytes
  // keeps the subtraction from wrapping and the loop below moving.
  const size_t room = kMaxEncodedWord > overhead + 4 ? (kMaxEncodedWord - overhead) / 4 * 3 : 3;
  std::string out;
  size_t pos = 0;
  while (pos < flat.size()) {
    size_t n = std::min(room, flat.size() - pos);
    // A UTF-8 character must not be split between two words.
    if (utf8 && pos + n < flat.size()) {
      // flat[pos + cut] is the first byte of the next word; while it is a continuation byte
      // (10xxxxxx) the cut moves back towards the character's start. With two-byte characters and
      // room for 45 bytes, the word takes 44. Stopping at 1 lets text that is not valid UTF-8
      // still advance.
      size_t cut = n;
      while (cut > 1 && (static_cast<unsigned char>(flat[pos + cut]) & 0xC0) == 0x80) --cut;
      n = cut;
    }
    if (!out.empty()) out += "\r\n ";
    out += "=?" + label + "?B?" + Base64(std::string_view(flat).substr(pos, n)) + "?=";
    pos += n;
  }
  return out;
}

std::string EncodeQuotedPrintable(std::string_view body) {
  std::string out;
  out.reserve(body.size() + body.size() / 8);
  size_t pos = 0;
  while (pos <= body.size()) {
    size_t end = body.find_first_of("\r\n", pos);
    bool last = end == std::string_view::npos;
    if (last) end = body.size();
    std::string_view line = body.substr(pos, end - pos);
    size_t width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(line[i]);
      std::string token;
      bool at_end = i + 1 == line.size();
      if ((c >= 33 && c <= 126 && c != '=') || (IsAsciiBlank(static_cast<char>(c)) && !at_end)) {
        token.assign(1, static_cast<char>(c));
      } else {
        AppendHex(token, c);
      }
      // Keep room for the "=" of a soft break.
      if (width + token.size() > kMaxQpLine - 1) {
        out += "=\r\n";
        width = 0;
      }
      out += token;
      width += token.size();
    }
    // A body that ends in a break has already left the loop below, so an empty last line means an
    // empty body, which gives no output.
    if (last) {
      if (!line.empty()) out += kCrLf;
      break;
    }
    out += kCrLf;
    pos = end + 1;
    if (body[end] == '\r' && pos < body.size() && body[pos] == '\n') ++pos;
    if (pos == body.size()) break;
  }
  return out;
}

std::string MimeMessage::Build() const {
  if (recipients_.empty()) throw MailError("mail has no recipient");
  for (const std::string& r : recipients_) {
    if (!IsSafeMailAddress(r)) throw MailError("unusable recipient address");
  }
  if (!from_.address.empty() && !IsSafeMailAddress(from_.address)) {
    throw MailError("unusable sender address");
  }
  // One checked label serves the encoded words and Content-Type alike, so the two cannot disagree.
  const std::string charset = SafeCharset(charset_);
  std::string h;
  const std::chrono::sys_seconds date =
      has_date_ ? date_ : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  h += "Date: " + FormatRfc1123Date(date, "+0000") + kCrLf;
  h += "From: " + Mailbox(from_, charset) + kCrLf;
  // An unsafe Sender address drops the header without an error, whereas an unsafe From address has
  // raised one above.
  if (!sender_.address.empty() && IsSafeMailAddress(sender_.address)) {
    h += "Sender: " + Mailbox(sender_, charset) + kCrLf;
  }
  h += "To: ";
  for (size_t i = 0; i < recipients_.size(); ++i) {
    if (i > 0) h += ",\r\n ";
    // The conditional yields a temporary copy in both cases, and binding it to the reference keeps
    // it alive for the loop pass.
    const std::string& name = i < recipient_names_.size() ? recipient_names_[i] : std::string();
    h += name.empty() ? recipients_[i] : Mailbox({name, recipients_[i]}, charset);
  }
  h += kCrLf;
  h += "Subject: " + EncodeHeaderText(subject_, charset) + kCrLf;
  // Settings count from 0 and the header from 1: 0 is written as 1, while 17 falls back to 2 and
  // is written as 3.
  int priority = priority_ >= 0 && priority_ <= 4 ? priority_ : kNormalPriority;
  h += "X-Priority: " + std::to_string(priority + 1) + kCrLf;
  h += "MIME-Version: 1.0\r\n";
  std::string type = content_type_.empty() ? "text/plain" : content_type_;
  // A ";" is replaced too, so that the type cannot bring parameters of its own before the charset.
  for (char& c : type) {
    if (!IsPrintableAscii(static_cast<unsigned char>(c)) || c == ';') c = '_';
  }
  h += "Content-Type: " + type + "; charset=" + charset + kCrLf;
  h += "Content-Transfer-Encoding: quoted-printable\r\n";
  h += kCrLf;
  h += EncodeQuotedPrintable(body_);
  return h;
}

}  // namespace lumen
