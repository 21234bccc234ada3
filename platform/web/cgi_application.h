#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "platform/web/web_dispatcher.h"
#include "platform/web/web_request.h"

namespace lumen {

// Runs one CGI request: reads it from the environment and the body stream,
// dispatches it, and writes exactly one reply.
// - A body longer than the limit is refused with 413 before any dispatch, a
//   form body that does not parse with 400.
// - A request that no item handles gets 404.
// - An exception out of a handler gets a generic 500 page that tells nothing
//   of the cause; the cause goes to `log` (the server's error log).
// - A reply the handler did not send is sent when it returns.
// - A reply to HEAD carries the headers only.
class CgiApplication {
 public:
  // `dispatcher` must outlive the application.
  explicit CgiApplication(const WebDispatcher& dispatcher,
                          int64_t max_content_length = kDefaultMaxContentLength)
      : dispatcher_(dispatcher), max_content_length_(max_content_length) {}

  // Returns the process exit code (0 unless the reply could not be written).
  int Run(const CgiEnvironment& env, std::istream& in, std::ostream& out, std::ostream& log) const;

  // The generic reply of a failed request.
  static void SetErrorReply(WebResponse& response, int status);

 private:
  const WebDispatcher& dispatcher_;
  int64_t max_content_length_;
};

}  // namespace lumen
