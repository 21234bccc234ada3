// CGI request parsing: the environment and body of one request, read and
// dispatched by the CGI layer, with a handler that echoes hostile request
// data into the reply's header and body.
//
// Input parts (0x1F between them): REQUEST_METHOD, PATH_INFO, QUERY_STRING,
// CONTENT_TYPE, CONTENT_LENGTH, HTTP_COOKIE, HTTP_HOST, HTTP_REFERER,
// HTTP_USER_AGENT, REMOTE_ADDR; the rest is the body on standard input.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/web/cgi_application.h"
#include "platform/web/web_dispatcher.h"
#include "platform/web/web_fields.h"
#include "platform/web/web_request.h"

namespace lumen {
namespace {

constexpr int64_t kLimit = 1 << 20;

const char* const kVariables[] = {"REQUEST_METHOD", "PATH_INFO",  "QUERY_STRING",   "CONTENT_TYPE",
                                  "CONTENT_LENGTH", "HTTP_COOKIE", "HTTP_HOST",      "HTTP_REFERER",
                                  "HTTP_USER_AGENT", "REMOTE_ADDR"};

void CheckFields(const WebFields& fields) {
  for (int i = 0; i < fields.Count(); ++i) {
    LUMEN_FUZZ_CHECK(fields.Has(fields.Name(i)));
    // Cookie encoding is what replies use; it must read back exactly.
    LUMEN_FUZZ_CHECK(UrlDecode(UrlEncodeCookie(fields.ValueAt(i))) == fields.ValueAt(i));
    LUMEN_FUZZ_CHECK(UrlDecode(UrlEncodeCookie(fields.Name(i))) == fields.Name(i));
  }
}

void Echo(const WebRequest& request, WebResponse& response, bool&) {
  if (request.query_fields.Has("throw")) throw std::runtime_error(request.query_fields.Value("throw"));
  response.SetContentType(request.query_fields.Value("type"));
  std::string body;
  for (const WebFields* f : {&request.query_fields, &request.content_fields, &request.cookie_fields}) {
    for (int i = 0; i < f->Count(); ++i) {
      response.AddCookie(WebCookie{f->Name(i), f->ValueAt(i), std::nullopt, (i & 1) != 0});
      body += f->Name(i) + "=" + f->ValueAt(i) + "\n";
    }
  }
  response.SetContent(body + request.content);
  if (request.query_fields.Has("status")) response.SetStatus(404);
}

// The header of a reply: known names only, no line that a value could have
// split, and a Content-Length that matches the body.
void CheckReply(const std::string& reply, bool for_head) {
  size_t end = reply.find("\r\n\r\n");
  LUMEN_FUZZ_CHECK(end != std::string::npos);
  std::string head = reply.substr(0, end + 2);
  size_t body_size = reply.size() - end - 4;
  size_t from = 0;
  bool saw_length = false;
  while (from < head.size()) {
    size_t eol = head.find("\r\n", from);
    LUMEN_FUZZ_CHECK(eol != std::string::npos);
    std::string line = head.substr(from, eol - from);
    for (unsigned char c : line) LUMEN_FUZZ_CHECK(c >= 32 && c != 127);
    bool known = false;
    for (const char* name : {"Status: ", "Content-Type: ", "Content-Length: ", "Set-Cookie: "}) {
      if (line.rfind(name, 0) == 0) known = true;
    }
    LUMEN_FUZZ_CHECK(known);
    if (line.rfind("Content-Length: ", 0) == 0) {
      // A reply to HEAD gives the length of the body it leaves out.
      LUMEN_FUZZ_CHECK(for_head ? body_size == 0 : line == "Content-Length: " + std::to_string(body_size));
      saw_length = true;
    }
    from = eol + 2;
  }
  LUMEN_FUZZ_CHECK(saw_length);
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::FuzzInput in(data, size);
  CgiEnvironment env;
  for (const char* name : kVariables) {
    if (in.Done()) break;
    std::string value = in.Text();
    // An absent variable differs from an empty one: "\x7f" alone drops it.
    if (value != "\x7f") env[name] = value;
  }
  std::string body(in.Rest());

  std::istringstream body_stream(body);
  WebRequest request = ReadCgiRequest(env, body_stream, kLimit);
  if (request.content_refused) {
    LUMEN_FUZZ_CHECK(request.content_length > kLimit && request.content.empty());
  } else if (request.content_length > 0) {
    LUMEN_FUZZ_CHECK(request.content.size() ==
                     std::min<uint64_t>(static_cast<uint64_t>(request.content_length), body.size()));
    LUMEN_FUZZ_CHECK(body.compare(0, request.content.size(), request.content) == 0);
  } else {
    LUMEN_FUZZ_CHECK(request.content.empty());
  }
  LUMEN_FUZZ_CHECK(!request.path_info.empty());
  CheckFields(request.query_fields);
  CheckFields(request.content_fields);
  CheckFields(request.cookie_fields);

  WebDispatcher dispatcher;
  dispatcher.AddItem(WebActionItem{"echo", "/echo", WebMethod::kAny, Echo, false});
  dispatcher.AddItem(WebActionItem{"post", "/post", WebMethod::kPost, Echo, false});
  dispatcher.AddItem(WebActionItem{"none", "/none", WebMethod::kAny, nullptr, false});
  if (request.cookie_fields.Has("default")) {
    dispatcher.AddItem(WebActionItem{"default", "/", WebMethod::kAny, Echo, true});
  }
  CgiApplication app(dispatcher, kLimit);
  std::istringstream again(body);
  std::ostringstream out, log;
  app.Run(env, again, out, log);
  CheckReply(out.str(), request.method_kind == WebMethod::kHead);
  return 0;
}
