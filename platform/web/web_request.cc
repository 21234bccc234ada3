/*
 * Builds a WebRequest from CGI variables and a body stream. The variables are copied first and the
 * query and cookies parsed from them; then the declared length decides whether the body is
 * refused, skipped or read, and the content type decides how the read bytes become fields.
 * Problems with the body are reported through flags on the returned request, so callers must look
 * at content_refused and content_unreadable before dispatching it.
 */
#include "platform/web/web_request.h"

#include <algorithm>
#include <limits>

#include "platform/common/ascii_text.h"
#include "platform/web/multipart_form.h"

// Declared outside the namespace so that it names the global POSIX variable and not a separate one
// inside lumen.
extern char** environ;

namespace lumen {
namespace {

// An absent variable and one set to an empty value look the same to the caller.
std::string Get(const CgiEnvironment& env, const char* name) {
  auto it = env.find(name);
  return it == env.end() ? std::string() : it->second;
}

// A content length is a plain run of decimal digits; anything else (signs,
// blanks, overflow) is no length at all.
int64_t ParseContentLength(const std::string& text) {
  if (text.empty()) return -1;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t v = 0;
  // Once v has reached the maximum it stays there for the remaining digits, but a later character
  // that is no digit still makes the whole text invalid.
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    // Saturate: a well-formed but absurd length is still "too large".
    v = v > (kMax - 9) / 10 ? kMax : v * 10 + (c - '0');
  }
  return v;
}

bool IsFormContent(const std::string& content_type) {
  // Testing just the prefix lets parameters follow the type, such as "; charset=utf-8". A missing
  // type counts as a form.
  return content_type.empty() || StartsWithIgnoreCase(content_type, "application/x-www-form-urlencoded");
}

bool IsMultipartContent(const std::string& content_type) {
  return StartsWithIgnoreCase(content_type, "multipart/form-data");
}

}  // namespace

CgiEnvironment EnvironmentFromProcess() {
  CgiEnvironment env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    // Splits at the first "=", so a value may itself contain that character.
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    // emplace does not overwrite, so when a name occurs twice the first entry is kept.
    env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return env;
}

WebMethod ParseWebMethod(const std::string& name) {
  if (name == "GET") return WebMethod::kGet;
  if (name == "POST") return WebMethod::kPost;
  if (name == "HEAD") return WebMethod::kHead;
  if (name == "PUT") return WebMethod::kPut;
  return WebMethod::kOther;
}

WebRequest ReadCgiRequest(const CgiEnvironment& env, std::istream& body, int64_t max_content_length) {
  WebRequest r;
  r.method = Get(env, "REQUEST_METHOD");
  r.method_kind = ParseWebMethod(r.method);
  r.path_info = Get(env, "PATH_INFO");
  if (r.path_info.empty()) r.path_info = "/";
  r.query = Get(env, "QUERY_STRING");
  r.content_type = Get(env, "CONTENT_TYPE");
  r.content_length = ParseContentLength(Get(env, "CONTENT_LENGTH"));
  r.host = Get(env, "HTTP_HOST");
  r.from = Get(env, "HTTP_FROM");
  r.referer = Get(env, "HTTP_REFERER");
  r.user_agent = Get(env, "HTTP_USER_AGENT");
  r.remote_host = Get(env, "REMOTE_HOST");
  r.remote_addr = Get(env, "REMOTE_ADDR");
  r.derived_from = Get(env, "HTTP_DERIVED_FROM");

  ParseUrlEncoded(r.query, r.query_fields);
  ParseCookieHeader(Get(env, "HTTP_COOKIE"), r.cookie_fields);

  // Checked after the variables, query and cookies are filled in, so a refused request still
  // carries them. A length exactly at the limit is read.
  if (r.content_length > max_content_length) {
    r.content_refused = true;
    return r;
  }
  if (r.content_length > 0) {
    // Read in slices so that a short input never makes us allocate the
    // whole declared length up front.
    constexpr size_t kSlice = 64 * 1024;
    char buf[kSlice];
    int64_t left = r.content_length;
    while (left > 0 && body) {
      // A length of 150000 is read as 65536, 65536 and 18928 bytes; the cap also keeps each read
      // within buf.
      size_t want = static_cast<size_t>(std::min<int64_t>(left, kSlice));
      body.read(buf, static_cast<std::streamsize>(want));
      // gcount gives the bytes that really arrived: a read cut short by the end of input sets the
      // stream's failure state, yet its partial data must still be appended before the loop ends.
      std::streamsize got = body.gcount();
      if (got <= 0) break;
      r.content.append(buf, static_cast<size_t>(got));
      left -= got;
    }
    // Parsing works on what was received, even if that is shorter than the declared length. Other
    // content types leave content_fields empty and the bytes in content.
    if (IsFormContent(r.content_type)) {
      ParseUrlEncoded(r.content, r.content_fields);
    } else if (IsMultipartContent(r.content_type)) {
      r.content_unreadable = !ParseMultipartForm(r.content, MultipartBoundary(r.content_type), r.content_fields);
    }
  }
  return r;
}

}  // namespace lumen
