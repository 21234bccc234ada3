/*
 * Formats a reply as CGI text and writes it to the stream at most once. Setters only change the
 * stored state; Render turns that state into bytes without altering it, and SendResponse is the
 * step that writes them. Values pass through a filter or an encoder on their way into a header, so
 * the stored fields keep exactly what the caller set.
 */
#include "platform/web/web_response.h"

#include "platform/web/http_date.h"
#include "platform/web/web_fields.h"

namespace lumen {
namespace {

// Header values come partly from stored data (content types of objects);
// dropping control characters keeps such a value from starting new header
// lines.
std::string HeaderSafe(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    // Drops the codes below 32, which include CR, LF and tab, and 127; bytes from 128 up pass
    // unchanged.
    if (c >= 32 && c != 127) out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace

const char* HttpReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // For a status not listed here the reply still carries the right number, followed by this
    // word.
    default: return "Unknown";
  }
}

// Leaves head_only_ as it was, so a reply to HEAD that is reset and filled again still goes out
// without a body.
void WebResponse::Reset() {
  if (sent_) return;
  status_ = 200;
  content_type_ = "text/html";
  content_.clear();
  last_modified_.reset();
  cache_control_.clear();
  cookies_.clear();
}

std::string WebResponse::Render() const {
  std::string h;
  h += "Status: " + std::to_string(status_) + " " + HttpReasonPhrase(status_) + "\r\n";
  h += "Content-Type: " + HeaderSafe(content_type_) + "\r\n";
  // Counts the stored body even when head_only_ later suppresses it, which is what a HEAD reply
  // has to announce.
  h += "Content-Length: " + std::to_string(content_.size()) + "\r\n";
  if (last_modified_) h += "Last-Modified: " + FormatHttpDate(*last_modified_) + "\r\n";
  if (!cache_control_.empty()) h += "Cache-Control: " + HeaderSafe(cache_control_) + "\r\n";
  for (const WebCookie& c : cookies_) {
    // Encoding turns ";", "=" and line breaks into "%XX", so cookie data cannot end the pair, add
    // attributes or start a new header line.
    h += "Set-Cookie: " + UrlEncodeCookie(c.name) + "=" + UrlEncodeCookie(c.value);
    if (c.expires) h += "; expires=" + FormatHttpDate(*c.expires);
    if (c.http_only) h += "; HttpOnly";
    h += "\r\n";
  }
  h += "\r\n";
  if (!head_only_) h += content_;
  return h;
}

bool WebResponse::SendResponse() {
  if (sent_) return false;
  // Set before writing, so a write that throws does not lead to a second, partly duplicated reply.
  sent_ = true;
  std::string bytes = Render();
  // Writes by explicit length, so zero bytes in the body are kept.
  out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out_->flush();
  return true;
}

}  // namespace lumen
