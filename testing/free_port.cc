/*
 * Asks the kernel for an unused loopback port by binding a socket, reads the number back and
 * releases it.
 */
#include "testing/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace lumen::testing {

unsigned FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // Reached with or without a socket, as any of the three calls may have failed.
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free loopback port");
  }
  unsigned port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

}  // namespace lumen::testing
