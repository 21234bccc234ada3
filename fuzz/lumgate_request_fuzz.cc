// One whole lumgate request, from the CGI environment and body to the reply,
// with the database unreachable: every action's parsing of the query, the
// body and the cookies, the site-password preamble of the publishing
// endpoints, and the answers when no row can be read. The reply must be one
// well-formed CGI reply whatever the request.
//
// Input parts: REQUEST_METHOD, PATH_INFO, QUERY_STRING, CONTENT_TYPE,
// CONTENT_LENGTH, HTTP_COOKIE, HTTP_HOST, HTTP_REFERER, HTTP_USER_AGENT,
// REMOTE_ADDR; the rest is the body. The configured hosts are "fuzz.test"
// and "localhost" (see gate_sandbox.h).

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "fuzz/gate_sandbox.h"
#include "pageserver/module/web_module.h"
#include "platform/web/web_request.h"

namespace lumen {
namespace {

const char* const kVariables[] = {"REQUEST_METHOD", "PATH_INFO",  "QUERY_STRING",   "CONTENT_TYPE",
                                  "CONTENT_LENGTH", "HTTP_COOKIE", "HTTP_HOST",      "HTTP_REFERER",
                                  "HTTP_USER_AGENT", "REMOTE_ADDR"};

// One header block of known lines, no line split by a value, and a
// Content-Length that matches the body.
void CheckReply(const std::string& reply, bool for_head) {
  size_t end = reply.find("\r\n\r\n");
  LUMEN_FUZZ_CHECK(end != std::string::npos);
  const std::string head = reply.substr(0, end + 2);
  const size_t body_size = reply.size() - end - 4;
  size_t from = 0;
  int lengths = 0, statuses = 0;
  while (from < head.size()) {
    size_t eol = head.find("\r\n", from);
    LUMEN_FUZZ_CHECK(eol != std::string::npos);
    const std::string line = head.substr(from, eol - from);
    for (unsigned char c : line) LUMEN_FUZZ_CHECK(c >= 32 && c != 127);
    bool known = false;
    for (const char* name :
         {"Status: ", "Content-Type: ", "Content-Length: ", "Set-Cookie: ", "Last-Modified: ", "Cache-Control: "}) {
      if (line.rfind(name, 0) == 0) known = true;
    }
    LUMEN_FUZZ_CHECK(known);
    if (line.rfind("Status: ", 0) == 0) ++statuses;
    if (line.rfind("Content-Length: ", 0) == 0) {
      // A reply to HEAD gives the length of the body it leaves out.
      LUMEN_FUZZ_CHECK(for_head ? body_size == 0 : line == "Content-Length: " + std::to_string(body_size));
      ++lengths;
    }
    from = eol + 2;
  }
  LUMEN_FUZZ_CHECK(lengths == 1 && statuses == 1);
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::InGateFolder in_gate;
  fuzz::FuzzInput in(data, size);
  CgiEnvironment env;
  for (const char* name : kVariables) {
    if (in.Done()) break;
    std::string value = in.Text();
    if (value != "\x7f") env[name] = value;
  }
  std::istringstream body{std::string(in.Rest())};

  TWebM module;
  module.Context().SetClock([] { return CivilDateTime{2024, 2, 29, 23, 59, 58, 0}; });
  module.Context().Expander().SetClock([] { return CivilDateTime{2024, 2, 29, 23, 59, 58, 0}; });
  std::ostringstream out, log, diagnostics;
  std::streambuf* saved = std::cerr.rdbuf(diagnostics.rdbuf());
  int rc = module.Run(env, body, out, log);
  std::cerr.rdbuf(saved);
  LUMEN_FUZZ_CHECK(rc == 0);
  CheckReply(out.str(), ParseWebMethod(env["REQUEST_METHOD"]) == WebMethod::kHead);
  // No secret of the configuration reaches the reply or a log, unless the
  // request itself carried it.
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  for (const char* secret : {fuzz::kDbPassword, fuzz::kSitePassword}) {
    if (request.find(secret) != std::string_view::npos) continue;
    LUMEN_FUZZ_CHECK(out.str().find(secret) == std::string::npos);
    LUMEN_FUZZ_CHECK(log.str().find(secret) == std::string::npos);
    LUMEN_FUZZ_CHECK(diagnostics.str().find(secret) == std::string::npos);
  }
  return 0;
}
