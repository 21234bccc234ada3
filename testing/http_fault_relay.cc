/*
 * Accepts one connection at a time on a loopback port, reads a whole HTTP request, records it, and
 * either passes it to the target server or spoils the answer. The constructor starts the thread
 * that runs Run, which hands each accepted socket to Serve and closes it afterwards. FaultAt arms
 * a single fault that Serve matches, counts down and disarms; both threads share that state under
 * mutex_. Waits for incoming bytes are cut into short polls so that stop_ soon ends them.
 */
#include "testing/http_fault_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace lumen::testing {
namespace {

// One send may take only part of the bytes, so the loop goes on from where it stopped.
// MSG_NOSIGNAL turns a write to a closed peer into a false result instead of a SIGPIPE.
bool WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Waits up to `ms` for `fd` to be readable; false on a timeout.
bool Readable(int fd, int ms) {
  // A hang-up also counts as readable, so the recv that follows sees the end of the stream; a
  // failed poll looks like a timeout.
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The value of header `name` (lower case) in `head`, "" when absent.
std::string HeaderValue(const std::string& head, const std::string& name) {
  const std::string lower = Lower(head);
  // The leading CRLF ties the match to a line start, so the first line is never taken for a
  // header. The 3 below skips CRLF and the colon.
  const size_t at = lower.find("\r\n" + name + ":");
  if (at == std::string::npos) return "";
  size_t from = at + 3 + name.size();
  const size_t end = head.find("\r\n", from);
  while (from < end && head[from] == ' ') ++from;
  return head.substr(from, end - from);
}

// `head` (lines joined by CRLF, without the blank line) without header
// `name`, with `replacement` appended when not empty.
std::string ReplaceHeader(const std::string& head, const std::string& name, const std::string& replacement) {
  std::string out;
  size_t from = 0;
  bool first = true;
  while (from <= head.size()) {
    size_t end = head.find("\r\n", from);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(from, end - from);
    // The request or status line is kept whatever it holds; a later line is dropped when it starts
    // with the name and a colon, in any case of letters.
    if (first || Lower(line).rfind(name + ":", 0) != 0) out += (first ? "" : "\r\n") + line;
    first = false;
    from = end + 2;
  }
  if (!replacement.empty()) out += "\r\n" + replacement;
  return out;
}

}  // namespace

HttpFaultRelay::HttpFaultRelay(unsigned target_port) : target_(target_port) {
  thread_ = std::thread([this] { Run(); });
}

HttpFaultRelay::~HttpFaultRelay() {
  // stop_ is set before the wake byte so that Run finds it when poll returns; the join keeps the
  // members alive until the thread is done with them.
  stop_ = true;
  listener_.Wake();
  thread_.join();
}

void HttpFaultRelay::FaultAt(HttpFault fault, const std::string& path, const std::string& body_part, int nth) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Replaces any fault still armed. An nth below 1 counts as 1, since the countdown in Serve fires
  // only on reaching exactly 0.
  fault_ = Fault{true, fault, path, body_part, std::max(nth, 1)};
  spoiled_body_.clear();
}

void HttpFaultRelay::Heal() {
  const std::lock_guard<std::mutex> lock(mutex_);
  fault_.armed = false;
}

std::vector<std::string> HttpFaultRelay::Requests() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::string HttpFaultRelay::SpoiledBody() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return spoiled_body_;
}

void HttpFaultRelay::Run() {
  while (!stop_) {
    pollfd fds[2] = {{listener_.WakeFd(), POLLIN, 0}, {listener_.Fd(), POLLIN, 0}};
    if (::poll(fds, 2, 1000) < 0 && errno != EINTR) return;
    if (stop_) return;
    if (fds[1].revents & POLLIN) {
      const int client = ::accept(listener_.Fd(), nullptr, nullptr);
      if (client < 0) continue;
      Serve(client);
      ::close(client);
    }
  }
}

// One request per connection: the client speaks HTTP/1.0 and waits for the
// answer before it sends the next, so connections are served in turn.
void HttpFaultRelay::Serve(int client) {
  std::string request;
  char buffer[65536];
  size_t head_end = std::string::npos;
  size_t wanted = 0;
  while (!stop_) {
    if (head_end == std::string::npos) {
      head_end = request.find("\r\n\r\n");
      if (head_end != std::string::npos) {
        const std::string length = HeaderValue(request.substr(0, head_end), "content-length");
        // A 100-byte head with Content-Length 5 wants 100 + 4 + 5 = 109 bytes, the 4 being the
        // CRLFCRLF after the head.
        wanted = head_end + 4 + (length.empty() ? 0 : std::stoul(length));
      }
    }
    if (head_end != std::string::npos && request.size() >= wanted) break;
    if (!Readable(client, 200)) continue;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  if (stop_) return;
  ++seen_;
  const std::string head = request.substr(0, head_end);
  const std::string body = request.substr(head_end + 4);
  const size_t space = head.find(' ');
  const std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);

  bool spoil = false;
  HttpFault kind = HttpFault::kStatus500;
  {
    // The lock is dropped before any answer is sent or awaited, so a test can call Heal or
    // Requests while a connection is held open.
    const std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(path + " " + body);
    // The countdown comes last in the condition, so only matching requests lower it: with nth 2
    // the first match goes from 2 to 1 and is relayed, the second reaches 0 and is spoiled.
    if (fault_.armed && path.rfind(fault_.path, 0) == 0 && body.find(fault_.body_part) != std::string::npos &&
        --fault_.left == 0) {
      spoil = true;
      kind = fault_.kind;
      fault_.armed = false;
      spoiled_body_ = body;
    }
  }
  if (spoil && kind == HttpFault::kStatus500) {
    WriteAll(client, "HTTP/1.0 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n\r\nbroken");
    return;
  }
  if (spoil && kind == HttpFault::kGarbage) {
    // The explicit length keeps the bytes after the embedded zero, where a plain C string would
    // end.
    const std::string junk = std::string("\x01\xfe<#no>|;Z7Y\0\x80 garbage\r\n", 22);
    WriteAll(client, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(junk.size()) +
                         "\r\n\r\n" + junk);
    return;
  }
  if (spoil && kind == HttpFault::kNoAnswer) {
    // Holds the connection until the client gives up (or the relay ends).
    while (!stop_) {
      if (!Readable(client, 200)) continue;
      if (::recv(client, buffer, sizeof buffer, 0) <= 0) return;
    }
    return;
  }

  const int server = ConnectToLoopback(target_);
  if (server < 0) return;
  WriteAll(server, ReplaceHeader(head, "host", "Host: 127.0.0.1:" + std::to_string(target_)) + "\r\n\r\n" + body);
  std::string reply;
  while (!stop_) {
    if (!Readable(server, 200)) continue;
    const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
  ::close(server);
  if (!spoil) {
    WriteAll(client, reply);
    return;
  }
  // kCutReply: the reply announces more than arrives before the close.
  const size_t reply_head_end = reply.find("\r\n\r\n");
  if (reply_head_end == std::string::npos) return;
  const std::string reply_body = reply.substr(reply_head_end + 4);
  // A 100-byte body is announced as 164 bytes and 50 are sent. The extra 64 makes even an empty
  // body fall short.
  const std::string reply_head = ReplaceHeader(reply.substr(0, reply_head_end), "content-length",
                                               "Content-Length: " + std::to_string(reply_body.size() + 64));
  WriteAll(client, reply_head + "\r\n\r\n" + reply_body.substr(0, reply_body.size() / 2));
}

}  // namespace lumen::testing
