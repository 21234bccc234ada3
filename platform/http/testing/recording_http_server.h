#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace lumen::testing {

// One request as it arrived: the request line's parts, the header lines in
// order and the body bytes.
struct RecordedRequest {
  std::string method;
  std::string target;  // as sent: a path, or an absolute URL through a proxy
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // Value of the first header of that name (compared ignoring ASCII case);
  // empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

// What the server answers. The reply is sent after `delay`, or not at all when
// the server is stopped meanwhile.
struct ScriptedReply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::string> headers;  // extra "Name: value" lines
  std::string body;
  std::chrono::milliseconds delay{0};
};

// A recording HTTP/1.0 server on 127.0.0.1 with an ephemeral port, for tests of
// the client side. One thread serves one connection at a time and closes it
// after the reply. Bounded: a request larger than 16 MiB or idle for more than
// 5 s is dropped; destruction stops the thread promptly, also during a delay.
// The handler runs on the server thread. Not copyable.
class RecordingHttpServer {
 public:
  using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

  // Answers every request with 200 "OK" and an empty body.
  RecordingHttpServer();
  explicit RecordingHttpServer(Handler handler);
  ~RecordingHttpServer();
  RecordingHttpServer(const RecordingHttpServer&) = delete;
  RecordingHttpServer& operator=(const RecordingHttpServer&) = delete;

  unsigned short Port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string BaseUrl() const;

  void SetHandler(Handler handler);
  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();
  // True once `count` requests have been recorded, false after `timeout`.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

 private:
  void Serve();
  void ServeConnection(int fd);
  bool ReadRequest(int fd, RecordedRequest& request);
  bool WaitStop(std::chrono::milliseconds delay);

  int listen_fd_ = -1;
  unsigned short port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stop_ = false;
  Handler handler_;
  std::vector<RecordedRequest> requests_;
  std::thread thread_;
};

}  // namespace lumen::testing
