#pragma once

#include <string>
#include <vector>

#include "testing/free_port.h"
#include "testing/scratch_dir.h"

namespace lumen::testing {

// One HTTP exchange as the client saw it.
struct HttpReply {
  long status = 0;       // 0 when the request failed before any answer
  std::string headers;   // the raw header lines of the answer
  std::string body;      // the body bytes
  std::string error;     // libcurl's message when status is 0

  // The value of the first header `name` (ASCII case ignored), "" if absent.
  std::string Header(const std::string& name) const;
};

// How to send one request.
struct HttpRequest {
  std::string method = "GET";    // "GET" or "POST" (or any other verb)
  std::string path = "/";        // path and query, e.g. "/page?id=5"
  std::string body;              // sent when method is not GET
  // Extra header lines; "Host: x" sets the Host, "Host:" sends none.
  std::vector<std::string> headers;
  bool http10 = false;           // HTTP/1.0 (no Host is then legal)
  // Generous: sanitizer builds of lumgate under a parallel test run are slow,
  // and a hang still ends here.
  long timeout_seconds = 120;
};

// lighttpd with mod_cgi on a free loopback port, serving `cgi_binary` at the
// web root "/" (testing/lighttpd.sh). The program runs in a private working
// directory that holds the given lumgate.ini. Started by the constructor,
// stopped by the destructor (tests keep one per suite). Request methods are
// safe to call from several threads at once.
class LighttpdServer {
 public:
  // `ini_text` is written as lumgate.ini; nullptr starts without one.
  LighttpdServer(const std::string& cgi_binary, const char* ini_text);
  ~LighttpdServer();
  LighttpdServer(const LighttpdServer&) = delete;
  LighttpdServer& operator=(const LighttpdServer&) = delete;

  unsigned port() const { return port_; }
  std::string BaseUrl() const;
  // The program's working directory.
  std::string RunDir() const { return dir_.path() + "/run"; }

  // Replaces lumgate.ini (the next request reads it); nullptr removes it.
  void SetIni(const char* ini_text);
  // Environment variables ("NAME=value", the value taken literally) that
  // the program gets from its next run on, in place of the ones set before.
  void SetCgiEnvironment(const std::vector<std::string>& assignments);

  HttpReply Send(const HttpRequest& request) const;
  HttpReply Get(const std::string& path, std::vector<std::string> headers = {}) const;
  HttpReply Post(const std::string& path, const std::string& body,
                 std::vector<std::string> headers = {}) const;
  // Writes `bytes` as they stand to a new connection and returns everything
  // the server answers until it closes the connection (or `timeout_seconds`
  // pass): for requests no well-behaved client sends.
  std::string SendRaw(const std::string& bytes, int timeout_seconds = 30) const;

  // What the sanitizers of the CGI processes reported so far ("" when
  // nothing), and lighttpd's error log followed by what the CGI processes
  // wrote to their standard error.
  std::string SanitizerReports() const;
  std::string ErrorLog() const;

 private:
  ScratchDir dir_;
  unsigned port_ = 0;
};

}  // namespace lumen::testing
