#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lumen {

// A cookie of a reply. Without `expires` it lasts for the browser session.
struct WebCookie {
  std::string name;
  std::string value;
  std::optional<std::chrono::sys_seconds> expires;
  // Hidden from the page's scripts.
  bool http_only = false;
};

// The reply of one request, written as a CGI response (header lines, blank
// line, body) to the stream given at construction. It starts as the empty
// reply: status 200, content type "text/html", no body. The reply is sent at
// most once; later sends are ignored, so a handler may send early and the
// framework's final send does nothing.
class WebResponse {
 public:
  // `out` must outlive the response; nothing is written before SendResponse.
  explicit WebResponse(std::ostream& out) : out_(&out) {}
  WebResponse(const WebResponse&) = delete;
  WebResponse& operator=(const WebResponse&) = delete;

  int status() const { return status_; }
  void SetStatus(int status) { status_ = status; }

  const std::string& content_type() const { return content_type_; }
  void SetContentType(std::string type) { content_type_ = std::move(type); }

  // The body: text or any bytes (zeros included).
  const std::string& content() const { return content_; }
  void SetContent(std::string content) { content_ = std::move(content); }

  const std::optional<std::chrono::sys_seconds>& last_modified() const { return last_modified_; }
  void SetLastModified(std::chrono::sys_seconds when) { last_modified_ = when; }

  // Cache-Control value; none is sent when empty.
  const std::string& cache_control() const { return cache_control_; }
  void SetCacheControl(std::string value) { cache_control_ = std::move(value); }

  // A reply to HEAD: every header as for GET (Content-Length included), no
  // body bytes.
  bool head_only() const { return head_only_; }
  void SetHeadOnly(bool value) { head_only_ = value; }

  const std::vector<WebCookie>& cookies() const { return cookies_; }
  void AddCookie(WebCookie cookie) { cookies_.push_back(std::move(cookie)); }

  // Back to the empty reply (status, type, body, date, cache control and
  // cookies); does nothing to a reply already sent.
  void Reset();

  bool Sent() const { return sent_; }
  // Writes the reply; returns false (writing nothing) when it was sent before.
  bool SendResponse();

  // The bytes SendResponse writes for the current state (header and body).
  std::string Render() const;

 private:
  std::ostream* out_;
  int status_ = 200;
  std::string content_type_ = "text/html";
  std::string content_;
  std::optional<std::chrono::sys_seconds> last_modified_;
  std::string cache_control_;
  std::vector<WebCookie> cookies_;
  bool head_only_ = false;
  bool sent_ = false;
};

// The reason phrase of an HTTP status code ("OK", "Not Found", ...).
const char* HttpReasonPhrase(int status);

}  // namespace lumen
