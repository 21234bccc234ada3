/*
 * Builds the full address of a page server path, posts requests there and puts their failures into
 * words.
 */
#include "editor/publishing/publishing_address.h"

namespace lumen {

PublishingAddress::PublishingAddress(std::string_view domain, std::string_view server_path) {
  SetDomain(domain);
  SetServerPath(server_path);
}

void PublishingAddress::SetDomain(std::string_view domain) {
  domain_ = domain.empty() ? std::string_view("localhost") : domain;
}

void PublishingAddress::SetServerPath(std::string_view server_path) {
  if (server_path.starts_with('/')) server_path.remove_prefix(1);
  server_path_ = server_path;
}

std::string PublishingAddress::Url(std::string_view path_name) const {
  std::string url(Protocol());
  url += domain_;
  url += '/';
  if (!server_path_.empty()) {
    url += server_path_;
    url += '/';
  }
  url += path_name;
  return url;
}

std::string PostRequest(HttpClient& client, const PublishingAddress& address,
                        const PublishingRequest& request) {
  return client.Post(address.Url(request.path), request.body);
}

std::string RequestFailureReason(const HttpClient& client, const HttpError& error) {
  if (error.StatusCode() >= 400) {
    const std::string phrase = client.ReasonPhrase();
    // An error status that came without a phrase falls back to the exception's own text.
    if (!phrase.empty()) return phrase;
  }
  return error.what();
}

}  // namespace lumen
