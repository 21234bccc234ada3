/*
 * Runs a lighttpd for the tests through lighttpd.sh and talks to it over libcurl or a bare socket.
 * The constructor hands the script a private directory, a port, the CGI program and an ini file;
 * the destructor stops the server through the same script. SetCgiEnvironment and SetIni change
 * files under that directory while the server runs, replacing by rename what a request may be
 * using. Get and Post fill a request for Send, which reports a failed transfer in the reply's
 * error text instead of throwing.
 */
#include "testing/web_fixture.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "platform/common/ascii_text.h"

namespace lumen::testing {
namespace {

// curl's global setup is to run once per process, however many servers the tests create and from
// whichever thread.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Serves for both body and headers. curl aborts the transfer when the count returned differs from
// the bytes it handed over.
size_t Append(char* data, size_t size, size_t n, void* target) {
  static_cast<std::string*>(target)->append(data, size * n);
  return size * n;
}

std::string Script() { return std::string(LUMEN_SOURCE_DIR) + "/testing/lighttpd.sh"; }

// Quotes for the shell: inside single quotes nothing is expanded, so $HOME stays as written. A
// single quote closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string HttpReply::Header(const std::string& name) const {
  std::istringstream lines(headers);
  std::string line;
  while (std::getline(lines, line)) {
    size_t colon = line.find(':');
    // The status line has no colon and is passed over here.
    if (colon == std::string::npos || !EqualsIgnoreCase(std::string_view(line).substr(0, colon), name)) continue;
    std::string_view v = std::string_view(line).substr(colon + 1);
    // getline cuts at LF and leaves the CR of the line end behind.
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    return std::string(TrimBlanks(v));
  }
  return {};
}

LighttpdServer::LighttpdServer(const std::string& cgi_binary, const char* ini_text)
    : dir_("lumen-lighttpd-") {
  InitCurlOnce();
  std::string ini = dir_.path() + "/lumgate.ini.src";
  // With a null `ini_text` no file is made, yet its path is still passed to the script.
  if (ini_text) std::ofstream(ini, std::ios::binary) << ini_text;
  // A port can be taken between the probe and the bind: try a few.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreeLoopbackPort();
    std::string cmd = Script() + " start " + Quote(dir_.path()) + " " + std::to_string(port_) + " " +
                      Quote(cgi_binary) + " " + Quote(ini);
    if (std::system(cmd.c_str()) == 0) return;
    // Clears what the failed start may have left, since the next attempt uses the same directory
    // with another port.
    std::system((Script() + " stop " + Quote(dir_.path()) + " >/dev/null 2>&1").c_str());
  }
  throw std::runtime_error("could not start lighttpd for " + cgi_binary);
}

LighttpdServer::~LighttpdServer() {
  std::system((Script() + " stop " + Quote(dir_.path())).c_str());
}

std::string LighttpdServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LighttpdServer::SetCgiEnvironment(const std::vector<std::string>& assignments) {
  std::string text;
  for (const std::string& a : assignments) {
    // The first "=" splits, so "A=b=c" sets A to "b=c".
    size_t eq = a.find('=');
    // Thrown before anything is written, so the earlier environment stays in force.
    if (eq == std::string::npos) throw std::invalid_argument("not NAME=value: " + a);
    text += "export " + a.substr(0, eq) + "=" + Quote(a.substr(eq + 1)) + "\n";
  }
  // Written before the link is switched, so that the wrapper script finds the new variables on its
  // first run.
  std::ofstream(dir_.path() + "/cgi.env", std::ios::binary | std::ios::trunc) << text;
  // The server runs the program itself, or, while there are variables, the
  // shell script that sets them first (lighttpd.sh). The link is replaced
  // whole: a request that arrives meanwhile runs the one or the other.
  const std::string link = RunDir() + "/lumgate";
  // A relative target is resolved from the folder that holds the link, here the parent of
  // RunDir(). The new link needs a name of its own because create_symlink fails on an existing
  // one.
  std::filesystem::create_symlink(text.empty() ? "../program" : "../program-with-env", link + ".next");
  std::filesystem::rename(link + ".next", link);
}

void LighttpdServer::SetIni(const char* ini_text) {
  std::string path = RunDir() + "/lumgate.ini";
  if (!ini_text) {
    std::filesystem::remove(path);
    return;
  }
  std::string tmp = path + ".tmp";
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the rename shows them.
  std::ofstream(tmp, std::ios::binary) << ini_text;
  std::filesystem::rename(tmp, path);
}

HttpReply LighttpdServer::Send(const HttpRequest& request) const {
  HttpReply reply;
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.error = "curl_easy_init failed";
    return reply;
  }
  std::string url = BaseUrl() + request.path;
  curl_slist* headers = nullptr;
  for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  // No "Expect: 100-continue" round trip for larger bodies.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeout_seconds);
  // "*" bypasses proxies for all hosts, including one set in the environment.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
  if (request.http10) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps the pointer and makes no copy, so request.body must live until the transfer ends.
    // The size given next lets the body hold NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) {
    // An HTTP error such as 404 also arrives here, with its status set and `error` left empty.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  } else {
    reply.error = curl_easy_strerror(rc);
  }
  // The list must outlive curl_easy_perform, as curl does not copy it.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

HttpReply LighttpdServer::Get(const std::string& path, std::vector<std::string> headers) const {
  HttpRequest r;
  r.path = path;
  r.headers = std::move(headers);
  return Send(r);
}

HttpReply LighttpdServer::Post(const std::string& path, const std::string& body,
                               std::vector<std::string> headers) const {
  HttpRequest r;
  r.method = "POST";
  r.path = path;
  r.body = body;
  r.headers = std::move(headers);
  return Send(r);
}

std::string LighttpdServer::SendRaw(const std::string& bytes, int timeout_seconds) const {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  // The limit holds for each single send or recv, not for the whole exchange.
  timeval tv{timeout_seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  std::string answer;
  // A refused connection yields "", the same as a server that answers nothing.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
      // would end the test program.
      ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      // A server may answer and close before it has read everything, so the answer is still
      // collected below.
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char buf[4096];
    while (true) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      // 0 is the server's close and -1 an error or timeout; either way what has arrived so far is
      // returned.
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

std::string LighttpdServer::SanitizerReports() const {
  std::string all;
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives an empty range and so an empty report.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() + "/sanitizer", ec)) {
    all += "== " + entry.path().filename().string() + "\n" + ReadFile(entry.path());
  }
  return all;
}

std::string LighttpdServer::ErrorLog() const {
  // A log that does not exist reads as "".
  return ReadFile(dir_.path() + "/error.log") + ReadFile(dir_.path() + "/cgi-stderr.log");
}

}  // namespace lumen::testing
