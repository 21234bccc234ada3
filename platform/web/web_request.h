#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>

#include "platform/web/web_fields.h"

namespace lumen {

// The CGI variables of one request, by name (REQUEST_METHOD, PATH_INFO, ...).
using CgiEnvironment = std::map<std::string, std::string>;

// The environment of this process as a CgiEnvironment.
CgiEnvironment EnvironmentFromProcess();

// Methods an action item can be bound to; kAny accepts every method.
enum class WebMethod { kAny, kGet, kPost, kHead, kPut, kOther };

// The method named by a REQUEST_METHOD value (exact upper-case spelling);
// anything unknown is kOther.
WebMethod ParseWebMethod(const std::string& name);

// Largest request body read into memory unless the caller sets another.
inline constexpr int64_t kDefaultMaxContentLength = 32 * 1024 * 1024;

// One HTTP request as a CGI program receives it. Built once by ReadCgiRequest
// (or by tests field by field) and read-only afterwards.
class WebRequest {
 public:
  // REQUEST_METHOD as received ("GET", "POST", ...) and its kind.
  std::string method;
  WebMethod method_kind = WebMethod::kOther;
  // The path below the program, "/" when the server gave none.
  std::string path_info = "/";
  std::string query;         // QUERY_STRING, undecoded
  std::string content_type;  // CONTENT_TYPE
  // CONTENT_LENGTH as a number; -1 when absent or not a valid length.
  int64_t content_length = -1;
  // The body bytes read (at most content_length of them; fewer when the
  // input ended early).
  std::string content;
  // Set when content_length exceeded the limit: the body was not read and
  // the request must not be dispatched.
  bool content_refused = false;
  // Set when the body claims a form encoding it does not follow (a
  // multipart body without its boundary or its closing delimiter): the
  // request must not be dispatched.
  bool content_unreadable = false;

  std::string host;          // HTTP_HOST, "" when absent
  std::string from;          // HTTP_FROM
  std::string referer;       // HTTP_REFERER
  std::string user_agent;    // HTTP_USER_AGENT
  std::string remote_host;   // REMOTE_HOST
  std::string remote_addr;   // REMOTE_ADDR
  std::string derived_from;  // HTTP_DERIVED_FROM

  WebFields query_fields;    // decoded pairs of `query`
  WebFields content_fields;  // decoded pairs of a form-encoded or multipart body
  WebFields cookie_fields;   // decoded pairs of HTTP_COOKIE
};

// Builds the request from `env` and reads its body from `body`: exactly
// CONTENT_LENGTH bytes (or what arrives before the input ends), nothing when
// the length is absent or malformed. A length above `max_content_length` is
// not read and sets content_refused. The body is parsed into content_fields
// when its content type is empty or application/x-www-form-urlencoded, or
// multipart/form-data (content_unreadable when it does not parse).
WebRequest ReadCgiRequest(const CgiEnvironment& env, std::istream& body,
                          int64_t max_content_length = kDefaultMaxContentLength);

}  // namespace lumen
