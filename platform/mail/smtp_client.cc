/*
 * Delivers one finished mail through libcurl in a single blocking call. SendSmtpMail checks the
 * settings and addresses before it loads the library, then builds the recipient list, sets the
 * options on a fresh handle and runs it. During the run libcurl calls back: ReadUpload feeds it
 * the message, DebugReply passes on the server's replies and Progress asks whether to stop. The
 * callbacks reach the caller's settings and message by pointer, so both have to stay unchanged
 * until the call returns.
 */
#include "platform/mail/smtp_client.h"

#include <cstring>
#include <memory>

#include "platform/mail/curl_library.h"

namespace lumen {
namespace {

struct Upload {
  const std::string* data;
  size_t offset = 0;
};

// Hands out the message piece by piece: 100 bytes through a 64-byte buffer go as 64 and 36, and a
// further call returns 0, which means the end of the data.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  Upload* up = static_cast<Upload*>(user);
  size_t room = size * count;
  size_t left = up->data->size() - up->offset;
  size_t n = left < room ? left : room;
  std::memcpy(buffer, up->data->data() + up->offset, n);
  up->offset += n;
  return n;
}

// A host goes into the URL: anything that could change the URL's meaning is
// refused rather than escaped.
bool IsSafeHost(const std::string& host) {
  // A ":" is allowed for IPv6 addresses, so the port has to come from settings.port and not from
  // this text.
  if (host.empty() || host.size() > 253) return false;
  for (unsigned char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '.' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The URL path is libcurl's greeting name; it is percent-decoded there.
std::string PathEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Server replies for on_reply: whole lines, without the login's challenges
// (334) that could carry what is being asked for.
int DebugReply(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  // The other types include the commands sent, and with them the login, so only incoming reply
  // lines go on.
  if (type != CURLINFO_HEADER_IN) return 0;
  const SmtpSettings* settings = static_cast<const SmtpSettings*>(user);
  std::string_view text(data, size);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.substr(0, 3) != "334") settings->on_reply(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const SmtpSettings* settings = static_cast<const SmtpSettings*>(user);
  // A nonzero result makes easy_perform give up with an error, which SendSmtpMail turns into
  // MailError.
  return settings->cancelled() ? 1 : 0;
}

struct CurlDeleter {
  const CurlLibrary* lib;
  void operator()(CURL* c) const { lib->easy_cleanup(c); }
};
struct SlistDeleter {
  const CurlLibrary* lib;
  void operator()(curl_slist* l) const { lib->slist_free_all(l); }
};

}  // namespace

void SendSmtpMail(const SmtpSettings& settings, const std::string& envelope_from,
                  const std::vector<std::string>& recipients, const std::string& message) {
  if (!IsSafeHost(settings.host)) throw MailError("no usable SMTP host");
  if (settings.port <= 0 || settings.port > 65535) throw MailError("SMTP port out of range");
  // PathEncode alone would not do here: libcurl decodes the path again, and a line break in the
  // name would end the greeting command early.
  for (unsigned char c : settings.helo_name) {
    if (c < 33 || c == 127) throw MailError("unusable SMTP greeting name");
  }
  if (!envelope_from.empty() && !IsSafeMailAddress(envelope_from)) {
    throw MailError("unusable sender address");
  }
  if (recipients.empty()) throw MailError("mail has no recipient");
  for (const std::string& r : recipients) {
    if (!IsSafeMailAddress(r)) throw MailError("unusable recipient address");
  }

  const CurlLibrary& lib = LoadCurlLibrary();
  std::unique_ptr<curl_slist, SlistDeleter> rcpt(nullptr, SlistDeleter{&lib});
  for (const std::string& r : recipients) {
    curl_slist* next = lib.slist_append(rcpt.get(), ("<" + r + ">").c_str());
    if (!next) throw MailError("out of memory");
    // The returned head may be the same pointer as the old one, so ownership is let go first;
    // reset alone would free the list just extended. When the append fails, rcpt still owns the
    // old list and frees it.
    rcpt.release();
    rcpt.reset(next);
  }

  // Declared after rcpt, the handle is cleaned up before the list it points to is freed; libcurl
  // does not copy that list.
  std::unique_ptr<CURL, CurlDeleter> curl(lib.easy_init(), CurlDeleter{&lib});
  if (!curl) throw MailError("cannot start an SMTP session");
  std::string host = settings.host.find(':') != std::string::npos ? "[" + settings.host + "]" : settings.host;
  std::string url = "smtp://" + host + ":" + std::to_string(settings.port) + "/" + PathEncode(settings.helo_name);
  std::string from = "<" + envelope_from + ">";
  Upload upload{&message};
  char error[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  lib.easy_setopt(c, CURLOPT_URL, url.c_str());
  lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  lib.easy_setopt(c, CURLOPT_PROXY, "");
  lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // easy_setopt is variadic, so each number must have exactly the type libcurl reads: long here,
  // curl_off_t for the size below.
  lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
  lib.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.count()));
  lib.easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  lib.easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  // Without this libcurl would not send a message but ask the server to verify the recipient.
  lib.easy_setopt(c, CURLOPT_UPLOAD, 1L);
  lib.easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  lib.easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
  lib.easy_setopt(c, CURLOPT_READDATA, &upload);
  lib.easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  if (!settings.user.empty()) {
    lib.easy_setopt(c, CURLOPT_USERNAME, settings.user.c_str());
    lib.easy_setopt(c, CURLOPT_PASSWORD, settings.password.c_str());
  }
  if (settings.tls_when_offered) lib.easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  if (settings.on_reply) {
    lib.easy_setopt(c, CURLOPT_DEBUGFUNCTION, DebugReply);
    lib.easy_setopt(c, CURLOPT_DEBUGDATA, &settings);
    lib.easy_setopt(c, CURLOPT_VERBOSE, 1L);
  }
  if (settings.cancelled) {
    lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    lib.easy_setopt(c, CURLOPT_XFERINFODATA, &settings);
    // libcurl leaves the progress callback uncalled unless this is 0.
    lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  CURLcode rc = lib.easy_perform(c);
  if (rc != CURLE_OK) {
    // error starts zeroed, so a first byte still 0 means libcurl left no text of its own.
    throw MailError(std::string("SMTP delivery failed: ") + (error[0] ? error : lib.easy_strerror(rc)));
  }
}

}  // namespace lumen
