/*
 * Relays bytes between test clients and a loopback server on one background thread, parsing only
 * the client's side into packets so that a chosen command can be kept from the server. The public
 * methods set atomics and wake the poll; Run reads them, owns every connection and does all the
 * closing.
 */
#include "testing/db_cut_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumen::testing {
namespace {

// Loops because send may take only part of the data; MSG_NOSIGNAL makes a closed peer an error
// return instead of a signal that ends the process.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// One client and its connection to the server. The client's bytes are
// relayed packet by packet so that a statement can be held back whole.
struct Pair {
  // Owned descriptors, -1 while unset; dropping the Pair is what closes both ends.
  int client = -1;
  int server = -1;
  std::string held;      // client bytes not yet relayed (an incomplete header)
  size_t remaining = 0;  // bytes of the current client packet still to relay
  ~Pair() {
    if (client >= 0) ::close(client);
    if (server >= 0) ::close(server);
  }
};

}  // namespace

DbCutProxy::DbCutProxy(unsigned target_port) : target_(target_port) {
  // Started in the body, when every member Run uses is already initialised.
  thread_ = std::thread([this] { Run(); });
}

DbCutProxy::~DbCutProxy() {
  // Set before the wake so that the woken loop sees it; the join keeps listener_ alive until Run
  // has returned.
  stop_ = true;
  listener_.Wake();
  thread_.join();
}

void DbCutProxy::CutAt(int n) {
  drop_only_ = false;
  seen_ = 0;
  cut_at_ = n <= 0 ? -1 : n;
  if (n <= 0) down_ = true;
  listener_.Wake();
}

void DbCutProxy::DropOnly(int n) {
  drop_only_ = true;
  seen_ = 0;
  cut_at_ = n <= 0 ? 1 : n;
  down_ = false;
  listener_.Wake();
}

void DbCutProxy::Up() {
  drop_only_ = false;
  cut_at_ = -1;
  seen_ = 0;
  down_ = false;
  listener_.Wake();
}

void DbCutProxy::Run() {
  std::vector<std::unique_ptr<Pair>> pairs;
  char buffer[65536];
  while (!stop_) {
    if (down_) pairs.clear();
    // Slots 0 and 1 are the wake and listening sockets, so pair i sits at 2 + 2i (client) and 3 +
    // 2i (server).
    std::vector<pollfd> fds = {{listener_.WakeFd(), POLLIN, 0}, {listener_.Fd(), POLLIN, 0}};
    for (const auto& p : pairs) {
      fds.push_back({p->client, POLLIN, 0});
      fds.push_back({p->server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), 1000) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) (void)!::read(listener_.WakeFd(), buffer, sizeof buffer);
    const size_t polled = pairs.size();  // a pair accepted now is polled next round
    if (fds[1].revents & POLLIN) {
      const int client = ::accept(listener_.Fd(), nullptr, nullptr);
      if (client >= 0) {
        auto pair = std::make_unique<Pair>();
        pair->client = client;
        // During an outage server stays -1, so the pair is not kept and its destructor closes the
        // client at once.
        if (!down_) pair->server = ConnectToLoopback(target_);
        if (pair->server >= 0) pairs.push_back(std::move(pair));
      }
    }
    std::vector<Pair*> closed;
    for (size_t i = 0; i < polled; ++i) {
      Pair& p = *pairs[i];
      const pollfd& from_client = fds[2 + 2 * i];
      const pollfd& from_server = fds[3 + 2 * i];
      bool ok = true;
      if (from_server.revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = ::recv(p.server, buffer, sizeof buffer, 0);
        ok = n > 0 && WriteAll(p.client, buffer, static_cast<size_t>(n));
      }
      if (ok && (from_client.revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t n = ::recv(p.client, buffer, sizeof buffer, 0);
        ok = n > 0;
        if (ok) p.held.append(buffer, static_cast<size_t>(n));
        // Relay whole packets' bytes; a new command is counted (and maybe
        // held back for good) once its header and first byte are in.
        while (ok && !p.held.empty()) {
          if (p.remaining > 0) {
            const size_t take = std::min(p.remaining, p.held.size());
            ok = WriteAll(p.server, p.held.data(), take);
            p.held.erase(0, take);
            p.remaining -= take;
            continue;
          }
          if (p.held.size() < 4) break;
          const auto* h = reinterpret_cast<const unsigned char*>(p.held.data());
          // The length is three bytes, lowest first: 2C 01 00 gives 44 + 256 = 300. The fourth
          // byte is the sequence number.
          const size_t length = h[0] | (h[1] << 8) | (h[2] << 16);
          // The command byte decides whether the packet counts, so nothing is relayed until it is
          // in.
          if (h[3] == 0 && length > 0 && p.held.size() < 5) break;
          const bool command = h[3] == 0 && length > 0 && h[4] != 0x01;  // 0x01: the client says goodbye
          if (command) {
            // The held statement is counted too: after CutAt(3) two pass and the third leaves
            // seen_ at 3.
            const int count = ++seen_;
            const int cut = cut_at_.load();
            if (!down_ && cut > 0 && count >= cut && drop_only_) {
              cut_at_ = -1;  // this statement alone: its connection goes
              ok = false;
              break;
            }
            if (down_ || (cut > 0 && count >= cut)) {
              down_ = true;
              ok = false;
              break;
            }
          }
          // The header goes out only after the decision, so a held statement never reaches the
          // server even in part.
          ok = WriteAll(p.server, p.held.data(), 4);
          p.held.erase(0, 4);
          p.remaining = length;
        }
      }
      // Only noted here, since erasing now would shift the pairs against their poll slots.
      if (!ok || down_) closed.push_back(&p);
    }
    // An outage takes idle connections as well, not just the one that reached the cut.
    if (down_) {
      pairs.clear();
      continue;
    }
    std::erase_if(pairs, [&](const std::unique_ptr<Pair>& p) {
      return std::find(closed.begin(), closed.end(), p.get()) != closed.end();
    });
  }
}

}  // namespace lumen::testing
