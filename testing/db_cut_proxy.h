#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "testing/loopback_listener.h"

namespace lumen::testing {

// A loopback TCP relay in front of the test MariaDB server that can stage an
// outage at a chosen moment: a program pointed at Port() works as usual
// until the relay is told to cut, then the statement that reaches the cut
// never arrives, every open connection is closed and new ones are closed
// right after they are accepted, until Up().
//
// Statements are counted in the client's stream: every packet that starts
// a command (sequence number 0) except the one that says goodbye. The
// session set-up statements a client sends after its login count as well,
// so a sweep over the counts reaches every step of a read.
//
// The relay runs on a thread of its own; every method may be called from
// the test's thread. Not copyable; the thread ends on destruction.
class DbCutProxy {
 public:
  // Relays 127.0.0.1:Port() to 127.0.0.1:`target_port`.
  explicit DbCutProxy(unsigned target_port);
  ~DbCutProxy();
  DbCutProxy(const DbCutProxy&) = delete;
  DbCutProxy& operator=(const DbCutProxy&) = delete;

  unsigned Port() const { return listener_.Port(); }

  // The `n`-th statement counted from now (1 for the next) starts the
  // outage; 0 starts it at once.
  void CutAt(int n);
  // A blip instead of an outage: the `n`-th statement counted from now (1
  // for the next) never arrives and its connection is closed, while every
  // other statement, before and after, passes. A step that reads and the
  // steps that act on what it read can so fail apart.
  void DropOnly(int n);
  // Ends the outage (or a pending cut); statements pass again.
  void Up();
  // Whether the outage has started.
  bool Down() const { return down_.load(); }
  // Statements relayed since the last CutAt or Up.
  int Seen() const { return seen_.load(); }

 private:
  void Run();

  unsigned target_ = 0;
  LoopbackListener listener_{"DbCutProxy"};
  std::atomic<bool> stop_{false};
  std::atomic<bool> down_{false};
  std::atomic<int> cut_at_{-1};  // -1: no cut pending
  std::atomic<bool> drop_only_{false};  // the cut takes one statement, not the server
  std::atomic<int> seen_{0};
  std::thread thread_;
};

}  // namespace lumen::testing
