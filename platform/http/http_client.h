#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// A request that could not be completed: no connection, a name that does not
// resolve, a timeout, too many redirections or an error status (400 and up)
// from the server. `StatusCode` is 0 when no status line arrived.
class HttpError : public std::runtime_error {
 public:
  HttpError(const std::string& message, int status_code)
      : std::runtime_error(message), status_code_(status_code) {}
  int StatusCode() const { return status_code_; }

 private:
  int status_code_;
};

// Raised by a request that Cancel ended.
class HttpCancelled : public HttpError {
 public:
  HttpCancelled() : HttpError("the request was stopped", 0) {}
};

// Raised by a client that is still busy with another request.
class HttpBusyError : public HttpError {
 public:
  HttpBusyError() : HttpError("HTTP client is busy with another request", 0) {}
};

// Proxy settings. An empty host means no proxy (also none from the
// environment). User and password are sent only when the user is not empty.
struct HttpProxy {
  std::string host;
  std::string port = "80";
  std::string user;
  std::string password;
};

// A small synchronous HTTP client over libcurl for the publishing
// conversation. Every request is sent as HTTP/1.0 with the agent
// "Mozilla/3.0 (compatible)", the fixed image-friendly Accept list and
// no-cache; posts carry "application/x-www-form-urlencoded" bodies exactly as
// given. Redirections are followed, at most 5, and only to the same scheme,
// host and port: one elsewhere raises HttpError, so a posted password never
// leaves the server it was meant for. 301, 302 and 303 continue as a get,
// 307 and 308 post the body again.
//
// One request at a time: a call made while another call on the same client is
// running (from another thread, or from the wait hook) raises HttpBusyError at
// once instead of waiting. The status, reason phrase and header lines of the last request stay
// readable after it, also after a failure, for messages and logs. Settings
// may be changed between requests. Not copyable.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void SetProxy(const HttpProxy& proxy);
  void ClearProxy();
  // Time allowed to establish the connection, and for the whole request
  // (zero: no limit). Defaults: 30 s and 300 s.
  void SetConnectTimeout(std::chrono::milliseconds timeout);
  void SetTimeout(std::chrono::milliseconds timeout);
  // Run repeatedly, on the calling thread, while a request waits for the
  // network (at least every 20 ms, and whenever the connection moves): a
  // window processes its events there so that it answers during a request.
  // The request goes on as soon as the network is ready, not at the end of
  // a slice. Empty: the request just blocks.
  void SetOnWait(std::function<void()> wait);
  // A request is running.
  bool Busy() const;
  // Ends the request that is running as soon as possible, from any thread
  // or from the wait hook: it raises HttpCancelled. A request that starts
  // later is not affected; without one running, nothing happens.
  void Cancel();

  // Posts `body` to `url` and returns the reply body. Raises HttpError when
  // the request cannot be completed.
  std::string Post(const std::string& url, std::string_view body);
  // Gets `url` and returns the reply body; raises like Post.
  std::string Get(const std::string& url);

  // From the last request (empty / 0 before the first one). With
  // redirections these describe the last response received.
  int StatusCode() const;
  std::string ReasonPhrase() const;
  std::vector<std::string> ReceivedHeader() const;

 private:
  struct Received {
    int status_code = 0;
    std::string reason_phrase;
    std::vector<std::string> header_lines;
  };

  std::string Perform(const std::string& url, const std::string_view* post_body);
  // One transfer of the prepared handle, through the wait hook when set.
  int Transfer(void* handle);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);

  struct Handles;
  std::unique_ptr<Handles> handles_;  // kept between requests
  std::atomic<bool> busy_{false};  // set for the whole of one request
  std::atomic<bool> cancel_{false};  // Cancel asked to end the running request
  std::function<void()> on_wait_;
  mutable std::mutex state_mutex_;  // guards the settings and last_
  HttpProxy proxy_;
  std::chrono::milliseconds connect_timeout_{30000};
  std::chrono::milliseconds timeout_{300000};
  Received last_;

  // Filled while a request runs; only touched by the thread that set busy_.
  Received current_;
  std::string body_;
};

}  // namespace lumen
