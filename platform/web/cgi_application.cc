/*
 * Turns one CGI request into one reply and an exit code. Run reads the request, answers a refused
 * or unreadable body itself, and passes the rest to the dispatcher. Error pages are only set on
 * the response; the single SendResponse call at the end sends whatever the chosen branch left
 * there.
 */
#include "platform/web/cgi_application.h"

#include <exception>
#include <string>

namespace lumen {

void CgiApplication::SetErrorReply(WebResponse& response, int status) {
  // Reset comes first so that nothing a handler had already set ends up in the error page.
  response.Reset();
  response.SetStatus(status);
  response.SetContentType("text/html");
  std::string title = std::to_string(status) + " " + HttpReasonPhrase(status);
  response.SetContent("<html><head><title>" + title + "</title></head><body><h1>" + title +
                      "</h1></body></html>\r\n");
}

int CgiApplication::Run(const CgiEnvironment& env, std::istream& in, std::ostream& out,
                        std::ostream& log) const {
  WebResponse response(out);
  WebRequest request = ReadCgiRequest(env, in, max_content_length_);
  response.SetHeadOnly(request.method_kind == WebMethod::kHead);
  if (request.content_refused) {
    log << "request body of " << request.content_length << " bytes refused (limit "
        << max_content_length_ << ")\n";
    SetErrorReply(response, 413);
  } else if (request.content_unreadable) {
    log << "request body refused: not the multipart form its content type names\n";
    SetErrorReply(response, 400);
  } else {
    try {
      if (!dispatcher_.Dispatch(request, response)) SetErrorReply(response, 404);
    } catch (const std::exception& e) {
      log << "error answering " << request.method << " " << request.path_info << ": " << e.what()
          << "\n";
      // Once the handler has sent its reply, a 500 can no longer replace it, so the exception is
      // only logged.
      if (!response.Sent()) SetErrorReply(response, 500);
    } catch (...) {
      log << "error answering " << request.method << " " << request.path_info
          << ": unknown exception\n";
      if (!response.Sent()) SetErrorReply(response, 500);
    }
  }
  response.SendResponse();
  log.flush();
  // The exit code reflects the output stream alone: a 404 or 500 page that was written still
  // returns 0.
  return out.good() ? 0 : 1;
}

}  // namespace lumen
