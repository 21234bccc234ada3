#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>

namespace lumen {
namespace {

constexpr char kUserAgent[] = "Mozilla/3.0 (compatible)";
constexpr char kAccept[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
constexpr long kMaxRedirections = 5;
constexpr int kWaitSliceMs = 20;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

curl_slist* Append(curl_slist* list, const char* line) {
  curl_slist* next = curl_slist_append(list, line);
  if (next == nullptr) {
    curl_slist_free_all(list);
    throw std::bad_alloc();
  }
  return next;
}

// "HTTP/1.1 404 Not Found" -> status 404, reason "Not Found".
void ParseStatusLine(std::string_view line, int& status, std::string& reason) {
  size_t sp = line.find(' ');
  status = 0;
  reason.clear();
  if (sp == std::string_view::npos) return;
  std::string_view rest = line.substr(sp + 1);
  size_t i = 0;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
    status = status * 10 + (rest[i] - '0');
    ++i;
  }
  if (i < rest.size() && rest[i] == ' ') reason.assign(rest.substr(i + 1));
}

// Progress of a transfer: a non-zero answer makes curl end it.
int CancelledInTransfer(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Scheme, host and port of `url` (the port filled in from the scheme), or
// nothing when it does not parse.
std::optional<std::string> Origin(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  std::string origin;
  for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* text = nullptr;
    if (curl_url_get(u.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
    origin += text;
    origin += '|';
    curl_free(text);
  }
  for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return origin;
}

}  // namespace

// The handles live as long as the client: libcurl keeps its connections,
// resolved names and TLS sessions with them, so the next request to the same
// server skips what it can (a server that keeps the connection open is not
// dialled again).
struct HttpClient::Handles {
  std::unique_ptr<CURL, EasyDeleter> easy{curl_easy_init()};
  // Requests with a wait hook run through it.
  std::unique_ptr<CURLM, MultiDeleter> multi{curl_multi_init()};
  char error_text[CURL_ERROR_SIZE] = {0};
};

HttpClient::HttpClient() {
  InitCurlOnce();
  handles_ = std::make_unique<Handles>();
}
HttpClient::~HttpClient() = default;

void HttpClient::SetProxy(const HttpProxy& proxy) {
  std::lock_guard lock(state_mutex_);
  proxy_ = proxy;
}

void HttpClient::ClearProxy() {
  std::lock_guard lock(state_mutex_);
  proxy_ = HttpProxy{};
}

void HttpClient::SetConnectTimeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(state_mutex_);
  connect_timeout_ = timeout;
}

void HttpClient::SetTimeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(state_mutex_);
  timeout_ = timeout;
}

std::string HttpClient::Post(const std::string& url, std::string_view body) {
  return Perform(url, &body);
}

std::string HttpClient::Get(const std::string& url) { return Perform(url, nullptr); }

int HttpClient::StatusCode() const {
  std::lock_guard lock(state_mutex_);
  return last_.status_code;
}

std::string HttpClient::ReasonPhrase() const {
  std::lock_guard lock(state_mutex_);
  return last_.reason_phrase;
}

std::vector<std::string> HttpClient::ReceivedHeader() const {
  std::lock_guard lock(state_mutex_);
  return last_.header_lines;
}

size_t HttpClient::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<HttpClient*>(self);
  size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirection or an interim 100): keep only the
    // last one's lines.
    client->current_ = Received{};
    ParseStatusLine(line, client->current_.status_code,
                    client->current_.reason_phrase);
  }
  if (!line.empty()) client->current_.header_lines.emplace_back(line);
  return n;
}

size_t HttpClient::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<HttpClient*>(self);
  client->body_.append(data, size * count);
  return size * count;
}

std::string HttpClient::Perform(const std::string& url,
                                const std::string_view* post_body) {
  // A flag rather than a lock: a request started from the wait hook runs on
  // the same thread and must be refused too.
  if (busy_.exchange(true)) throw HttpBusyError();
  struct Release {
    std::atomic<bool>& flag;
    ~Release() { flag = false; }
  } release{busy_};

  HttpProxy proxy;
  std::chrono::milliseconds connect_timeout, timeout;
  {
    std::lock_guard lock(state_mutex_);
    proxy = proxy_;
    connect_timeout = connect_timeout_;
    timeout = timeout_;
  }
  current_ = Received{};
  body_.clear();
  cancel_ = false;

  CURL* h = handles_->easy.get();
  if (h == nullptr) throw HttpError("cannot start an HTTP request", 0);
  // Options of the last request go; its connections stay.
  curl_easy_reset(h);
  char* error_text = handles_->error_text;
  error_text[0] = '\0';

  curl_slist* raw_headers = nullptr;
  raw_headers = Append(raw_headers, kAccept);
  raw_headers = Append(raw_headers, "Pragma: no-cache");
  raw_headers = Append(raw_headers, "Cache-Control: no-cache");
  if (post_body != nullptr) {
    raw_headers = Append(raw_headers, "Content-Type: application/x-www-form-urlencoded");
    // Large posts would otherwise wait for a "100 Continue" the server may
    // never send.
    raw_headers = Append(raw_headers, "Expect:");
  }
  std::unique_ptr<curl_slist, ListDeleter> headers(raw_headers);
  // The handle must not keep pointers to this call's header list and body.
  struct Forget {
    CURL* h;
    ~Forget() { curl_easy_reset(h); }
  } forget{h};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);  // small posts leave at once
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // Redirections are followed by hand below, to keep them on the server
  // the request was meant for.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HttpClient::OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpClient::OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
  // A blocking request (no wait hook) sees Cancel here.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CancelledInTransfer);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancel_);
  // An empty proxy string switches off proxies from the environment too.
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.host.c_str());
  if (!proxy.host.empty()) {
    curl_easy_setopt(h, CURLOPT_NOPROXY, "");  // the settings win over no_proxy
    curl_easy_setopt(h, CURLOPT_PROXYPORT,
                     static_cast<long>(std::strtol(proxy.port.c_str(), nullptr, 10)));
    if (!proxy.user.empty()) {
      curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
      curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
    }
  }
  if (post_body != nullptr) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, post_body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(post_body->size()));
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  const std::optional<std::string> origin = Origin(url);
  CURLcode rc = static_cast<CURLcode>(Transfer(h));
  for (long hops = 0; rc == CURLE_OK && current_.status_code >= 300 && current_.status_code < 400; ++hops) {
    char* location = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
    if (location == nullptr) break;
    const std::string next = location;
    {
      std::lock_guard lock(state_mutex_);
      last_ = current_;
    }
    if (hops >= kMaxRedirections) {
      throw HttpError("too many redirections", current_.status_code);
    }
    // Another scheme, host or port would get the body (the site password)
    // and the proxy credentials.
    if (!origin || Origin(next) != origin) {
      throw HttpError("redirection to another server refused: " + next, current_.status_code);
    }
    // As browsers do: only 307 and 308 repeat a post.
    if (post_body != nullptr && current_.status_code != 307 && current_.status_code != 308) {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(h, CURLOPT_URL, next.c_str());
    body_.clear();
    rc = static_cast<CURLcode>(Transfer(h));
  }
  {
    std::lock_guard lock(state_mutex_);
    last_ = current_;
  }
  if (rc == CURLE_ABORTED_BY_CALLBACK && cancel_) throw HttpCancelled();
  if (rc != CURLE_OK) {
    std::string message = error_text[0] != '\0' ? error_text : curl_easy_strerror(rc);
    throw HttpError(message, current_.status_code);
  }
  if (current_.status_code >= 400) {
    throw HttpError("HTTP " + std::to_string(current_.status_code) + " " +
                        current_.reason_phrase,
                    current_.status_code);
  }
  return std::move(body_);
}

int HttpClient::Transfer(void* handle) {
  CURL* h = handle;
  std::function<void()> wait;
  {
    std::lock_guard lock(state_mutex_);
    wait = on_wait_;
  }
  if (!wait) return curl_easy_perform(h);
  CURLM* multi = handles_->multi.get();
  if (multi == nullptr || curl_multi_add_handle(multi, h) != CURLM_OK) {
    throw HttpError("cannot start an HTTP request", 0);
  }
  struct Detach {
    CURLM* multi;
    CURL* h;
    ~Detach() { curl_multi_remove_handle(multi, h); }
  } detach{multi, h};
  int running = 0;
  CURLMcode mc = curl_multi_perform(multi, &running);
  while (mc == CURLM_OK && running > 0) {
    wait();
    // Stopped from the hook (a window's button): no need to wait for
    // curl's next progress call.
    if (cancel_) return CURLE_ABORTED_BY_CALLBACK;
    // Returns as soon as the connection is ready or curl's own timer is
    // due; the slice only bounds how long the caller's events wait.
    mc = curl_multi_poll(multi, nullptr, 0, kWaitSliceMs, nullptr);
    if (mc == CURLM_OK) mc = curl_multi_perform(multi, &running);
  }
  if (mc != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode rc = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) rc = msg->data.result;
  }
  return rc;
}

void HttpClient::SetOnWait(std::function<void()> wait) {
  std::lock_guard lock(state_mutex_);
  on_wait_ = std::move(wait);
}

bool HttpClient::Busy() const { return busy_; }

void HttpClient::Cancel() {
  if (busy_) cancel_ = true;
}


}  // namespace lumen
