#pragma once

#include <string>
#include <string_view>

#include "editor/publishing/publishing_requests.h"
#include "platform/http/http_client.h"

namespace lumen {

// Where the page server answers the publishing paths: protocol + domain +
// "/" + server path + "/" + path name. The domain may carry a port
// ("127.0.0.1:8080"); an empty domain means "localhost". The server path is
// kept without one leading "/"; when it is empty the path name follows the
// domain directly, so no doubled "/" is sent.
class PublishingAddress {
 public:
  PublishingAddress() = default;
  PublishingAddress(std::string_view domain, std::string_view server_path);

  void SetDomain(std::string_view domain);
  void SetServerPath(std::string_view server_path);
  void SetHttps(bool https) { https_ = https; }

  const std::string& Domain() const { return domain_; }
  const std::string& ServerPath() const { return server_path_; }
  // "http://" or "https://"
  std::string_view Protocol() const { return https_ ? "https://" : "http://"; }

  // The address of one path name ("sel", "in", ...).
  std::string Url(std::string_view path_name) const;

 private:
  std::string domain_ = "localhost";
  std::string server_path_;
  bool https_ = false;
};

// Posts `request` to its path at `address` through `client` and returns the
// reply text. Raises HttpError (or HttpBusyError) as the client does; the
// client then still holds the reason phrase and header lines.
std::string PostRequest(HttpClient& client, const PublishingAddress& address,
                        const PublishingRequest& request);

// Why a request raised `error`, in words for the user: the server's reason
// phrase for an error status, otherwise the client's own account (a refused
// connection, a time limit, a reply cut short after a "200 OK").
std::string RequestFailureReason(const HttpClient& client, const HttpError& error);

}  // namespace lumen
