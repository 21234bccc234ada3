#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

class SitePassword;

// One request of the publishing conversation: the path name it is posted to
// ("ps", "sel", "in", ...; see PublishingAddress) and its form body, fields in
// the order the page server's peers have always sent them.
struct PublishingRequest {
  std::string path;
  std::string body;
};

// The builders below take the password field ready-made (SitePassword) and
// send ids, numbers, table names, language codes and mode words unencoded.
// `lang_code` and `mode` are left out of the body when empty.

// "/ps": ps
PublishingRequest PasswordCheckRequest(const SitePassword& password);

// "/sel": id=table [&lg] &ps [&mime]
PublishingRequest ListRequest(std::string_view table, std::string_view lang_code,
                              const SitePassword& password, std::string_view mime);
// "/sel" of the index row: id=indexpage&ps / id=favicon&ps
PublishingRequest IndexPageListRequest(const SitePassword& password);
PublishingRequest FaviconListRequest(const SitePassword& password);

// "/del" of one object: id [&mode] &queue &t [&ps]. A null `password` sends
// no password field (families that switch it off). Queue 0 deletes the whole
// object; queue n keeps its parts 1 to n.
PublishingRequest DeleteObjectRequest(std::string_view table, int64_t id,
                                      std::string_view mode, int64_t queue,
                                      const SitePassword* password);
// "/del" of a whole family: mode=command &t [&ps]
PublishingRequest DeleteAllRequest(std::string_view table, std::string_view command,
                                   const SitePassword* password);
// "/del" posted before an upload to drop surplus parts:
// t [&lg] &ps &id [&mode] &queue
PublishingRequest DeleteBeforeRequest(std::string_view table, std::string_view lang_code,
                                      const SitePassword& password, int64_t id,
                                      std::string_view mode, int64_t queue);

// "/setindex": t=indexpage&id&lg&ps (language number) / t=favicon&id&ps
PublishingRequest SetIndexPageRequest(int64_t page_id, int lang_number,
                                      const SitePassword& password);
PublishingRequest SetFaviconRequest(int64_t favicon_id, const SitePassword& password);

// "/stat": mode [&start] &ps. Modes "cv", "cr", "cf", "tbs", "tbr", "tbf",
// "dv0".."dv3", "dr", "df".
PublishingRequest StatRequest(std::string_view mode, std::optional<int64_t> start,
                              const SitePassword& password);

// "/users"
PublishingRequest UsersCountRequest(const SitePassword& password);                // mode=count&ps
PublishingRequest UsersNewRequest(int64_t start, const SitePassword& password);   // mode=new&start&ps
PublishingRequest UsersSelectRequest(int64_t id, const SitePassword& password);   // mode=sel&id&ps
PublishingRequest UsersDeleteGroupsRequest(const SitePassword& password);         // mode=del&ps
// mode=ins&t=usergroups&ps&idf&id
PublishingRequest UsersInsertGroupRequest(int64_t idf, int64_t group_id,
                                          const SitePassword& password);

// "/traf": mode=period&ps&y [&m [&d]]. A year period sends only the year, a
// month period year and month, a day period all three.
enum class TrafficPeriod { kYear = 0, kMonth = 1, kDay = 2 };
PublishingRequest TrafficRequest(TrafficPeriod period, const SitePassword& password,
                                 int year, int month, int day);

}  // namespace lumen
