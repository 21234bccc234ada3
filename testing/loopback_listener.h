#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace lumen::testing {

// A socket listening on 127.0.0.1 at a port the system picks, and a pipe
// whose byte wakes the thread that polls both (state changed, stop). The
// relays of the tests stand on it.
class LoopbackListener {
 public:
  explicit LoopbackListener(const std::string& owner) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error(owner + ": no socket");
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe(wake_) != 0) {
      ::close(fd_);
      throw std::runtime_error(owner + ": cannot listen");
    }
    port_ = ntohs(addr.sin_port);
  }
  ~LoopbackListener() {
    ::close(fd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Fd() const { return fd_; }
  int WakeFd() const { return wake_[0]; }
  unsigned Port() const { return port_; }
  void Wake() const {
    const char b = 's';
    (void)!::write(wake_[1], &b, 1);
  }

 private:
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  unsigned port_ = 0;
};

// A connection to 127.0.0.1:`port` that sends small writes at once (a relay
// passes on what it reads as it reads it), or -1 when none could be made.
inline int ConnectToLoopback(unsigned port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace lumen::testing
