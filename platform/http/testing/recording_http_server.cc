#include "platform/http/testing/recording_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/common/ascii_text.h"

namespace lumen::testing {
namespace {

constexpr size_t kMaxRequestBytes = 16u << 20;
constexpr auto kIdleLimit = std::chrono::seconds(5);
constexpr int kTickMs = 20;

void SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  for (const auto& header : headers) {
    if (EqualsIgnoreCase(header.first, name)) return true;
  }
  return false;
}

RecordingHttpServer::RecordingHttpServer()
    : RecordingHttpServer([](const RecordedRequest&) { return ScriptedReply{}; }) {}

RecordingHttpServer::RecordingHttpServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RecordingHttpServer::~RecordingHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  ::close(listen_fd_);
}

std::string RecordingHttpServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void RecordingHttpServer::SetHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<RecordedRequest> RecordingHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RecordingHttpServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

bool RecordingHttpServer::WaitForRequests(size_t count,
                                          std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool RecordingHttpServer::WaitStop(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, delay, [&] { return stop_; });
}

void RecordingHttpServer::Serve() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, kTickMs) <= 0) continue;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ServeConnection(fd);
    ::close(fd);
  }
}

void RecordingHttpServer::ServeConnection(int fd) {
  RecordedRequest request;
  if (!ReadRequest(fd, request)) return;
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    handler = handler_;
  }
  changed_.notify_all();
  ScriptedReply reply = handler(request);
  if (reply.delay.count() > 0 && WaitStop(reply.delay)) return;
  std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " " + reply.reason +
                     "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
  for (const std::string& line : reply.headers) head += line + "\r\n";
  head += "Connection: close\r\n\r\n";
  SendAll(fd, head);
  SendAll(fd, reply.body);
  ::shutdown(fd, SHUT_WR);
}

bool RecordingHttpServer::ReadRequest(int fd, RecordedRequest& request) {
  std::string data;
  size_t head_end = std::string::npos;
  size_t body_length = 0;
  auto deadline = std::chrono::steady_clock::now() + kIdleLimit;
  char buffer[65536];
  for (;;) {
    if (head_end != std::string::npos && data.size() >= head_end + 4 + body_length) break;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return false;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kTickMs) <= 0) continue;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.append(buffer, static_cast<size_t>(n));
    deadline = std::chrono::steady_clock::now() + kIdleLimit;
    if (data.size() > kMaxRequestBytes) return false;
    if (head_end != std::string::npos) continue;
    head_end = data.find("\r\n\r\n");
    if (head_end == std::string::npos) continue;

    std::string_view head(data.data(), head_end);
    size_t line_end = head.find("\r\n");
    std::string_view line = head.substr(0, line_end);
    size_t sp1 = line.find(' ');
    size_t sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return false;
    request.method.assign(line.substr(0, sp1));
    request.target.assign(line.substr(sp1 + 1, sp2 - sp1 - 1));
    request.version.assign(line.substr(sp2 + 1));
    std::string_view rest =
        line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
    while (!rest.empty()) {
      size_t eol = rest.find("\r\n");
      std::string_view header = rest.substr(0, eol);
      rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 2);
      size_t colon = header.find(':');
      if (colon == std::string_view::npos) continue;
      request.headers.emplace_back(std::string(TrimBlanks(header.substr(0, colon))),
                                   std::string(TrimBlanks(header.substr(colon + 1))));
    }
    std::string length = request.Header("Content-Length");
    try {
      body_length = length.empty() ? 0 : std::stoul(length);
    } catch (const std::exception&) {
      return false;
    }
    if (body_length > kMaxRequestBytes) return false;
  }
  request.body = data.substr(head_end + 4, body_length);
  return true;
}

}  // namespace lumen::testing
