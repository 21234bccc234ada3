#pragma once

#include <regex>
#include <string>
#include <vector>

#include "testing/web_fixture.h"

namespace lumen::testing {

// The pages of the demo, as a visitor asks for them.
inline const std::vector<std::string>& DemoPaths() {
  static const std::vector<std::string> kPaths = {
      "/", "/page?id=1&lg=en", "/page?id=2&lg=en", "/page?id=3&lg=en", "/page?id=4&lg=en", "/css?s=21",
      "/jsmt?m=41&t=42&l=en", "/img?n=61", "/img?n=62", "/search?tml=72&lg=en&search=demo"};
  return kPaths;
}

// What `server` answers at `path` for `host`, with the times of day its
// footer's clock shows masked (they may turn between two visits).
inline std::string ServedWithoutClock(const LighttpdServer& server, const std::string& host, const std::string& path,
                                      long* status = nullptr) {
  const HttpReply reply = server.Get(path, {"Host: " + host});
  if (status != nullptr) *status = reply.status;
  return std::regex_replace(reply.body, std::regex(R"(\d\d:\d\d(:\d\d)?)"), "hh:mm");
}

}  // namespace lumen::testing
