#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/loopback_listener.h"

namespace lumen::testing {

// How the relay spoils the request it was told to spoil.
enum class HttpFault {
  kStatus500,   // answers "500 Internal Server Error" itself; the server never sees the request
  kGarbage,     // answers "200 OK" with bytes that mean nothing; the server never sees it
  kCutReply,    // the server handles the request; its reply is cut off halfway and the connection closed
  kNoAnswer,    // reads the request and never answers; the connection stays open until the client leaves
};

// An HTTP/1.0 relay on loopback in front of a test web server (one request
// per connection, as the publishing client speaks). Every request goes to
// 127.0.0.1:`target_port` with its Host line made that server's own address,
// so that the server sees the request a client addressed to it directly,
// until one matching request is spoiled with a chosen fault.
//
// The relay runs on a thread of its own; every method may be called from the
// test's thread. Not copyable; the thread ends on destruction.
class HttpFaultRelay {
 public:
  explicit HttpFaultRelay(unsigned target_port);
  ~HttpFaultRelay();
  HttpFaultRelay(const HttpFaultRelay&) = delete;
  HttpFaultRelay& operator=(const HttpFaultRelay&) = delete;

  unsigned Port() const { return listener_.Port(); }

  // Spoils the `nth` (from 1) request, counted from now, whose path starts
  // with `path` and whose body holds `body_part`; only that one.
  void FaultAt(HttpFault fault, const std::string& path, const std::string& body_part, int nth = 1);
  // No request is spoiled any more.
  void Heal();
  // The body of the spoiled request ("" while none was).
  std::string SpoiledBody() const;
  // Requests relayed or spoiled so far.
  int Seen() const { return seen_.load(); }
  // Every request so far, in the order they came: its path, a blank and
  // its body.
  std::vector<std::string> Requests() const;

 private:
  struct Fault {
    bool armed = false;
    HttpFault kind = HttpFault::kStatus500;
    std::string path, body_part;
    int left = 0;
  };
  void Run();
  void Serve(int client);

  unsigned target_ = 0;
  LoopbackListener listener_{"HttpFaultRelay"};
  std::atomic<bool> stop_{false};
  std::atomic<int> seen_{0};
  mutable std::mutex mutex_;  // guards fault_, spoiled_body_ and requests_
  Fault fault_;
  std::string spoiled_body_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace lumen::testing
