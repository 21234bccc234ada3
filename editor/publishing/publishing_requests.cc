/*
 * Builds the path and form body of each request posted to the page server; nothing is sent from
 * here. A builder adds its fields to a local FormBody in wire order, lets SitePassword append the
 * password field at that request's place for it, and hands the body to Make with the path name.
 * The builders share no state and can be called in any order. The password's position differs
 * between requests, so moving an Add or AppendTo call changes the body that goes out.
 */
#include "editor/publishing/publishing_requests.h"

#include "editor/publishing/form_body.h"
#include "editor/publishing/site_password.h"

namespace lumen {
namespace {

// Takes the text out of the body through Release, so each builder calls this last, after its
// fields are added.
PublishingRequest Make(std::string_view path, FormBody& body) {
  return PublishingRequest{std::string(path), body.Release()};
}

// Drops name and value together. The password does not pass through here, so an empty one still
// goes out as a field.
void AddIfSet(FormBody& body, std::string_view name, std::string_view value) {
  if (!value.empty()) body.Add(name, value);
}

}  // namespace

PublishingRequest PasswordCheckRequest(const SitePassword& password) {
  FormBody body;
  password.AppendTo(body);
  return Make("ps", body);
}

// The table name travels in "id" here, whereas DeleteObjectRequest puts it in "t" and uses "id"
// for the object.
PublishingRequest ListRequest(std::string_view table, std::string_view lang_code,
                              const SitePassword& password, std::string_view mime) {
  FormBody body;
  body.Add("id", table);
  AddIfSet(body, "lg", lang_code);
  password.AppendTo(body);
  AddIfSet(body, "mime", mime);
  return Make("sel", body);
}

PublishingRequest IndexPageListRequest(const SitePassword& password) {
  return ListRequest("indexpage", "", password, "");
}

PublishingRequest FaviconListRequest(const SitePassword& password) {
  return ListRequest("favicon", "", password, "");
}

PublishingRequest DeleteObjectRequest(std::string_view table, int64_t id,
                                      std::string_view mode, int64_t queue,
                                      const SitePassword* password) {
  FormBody body;
  body.Add("id", id);
  AddIfSet(body, "mode", mode);
  // The queue is sent even when it is 0, because 0 has a meaning of its own: it removes the whole
  // object, while 3 would keep parts 1 to 3.
  body.Add("queue", queue).Add("t", table);
  // Null leaves the field out, whereas a default-constructed SitePassword still sends it with an
  // empty value.
  if (password != nullptr) password->AppendTo(body);
  return Make("del", body);
}

// The command takes the "mode" field and is sent even when empty, unlike the mode of a one-object
// delete.
PublishingRequest DeleteAllRequest(std::string_view table, std::string_view command,
                                   const SitePassword* password) {
  FormBody body;
  body.Add("mode", command).Add("t", table);
  if (password != nullptr) password->AppendTo(body);
  return Make("del", body);
}

PublishingRequest DeleteBeforeRequest(std::string_view table, std::string_view lang_code,
                                      const SitePassword& password, int64_t id,
                                      std::string_view mode, int64_t queue) {
  FormBody body;
  body.Add("t", table);
  AddIfSet(body, "lg", lang_code);
  password.AppendTo(body);
  body.Add("id", id);
  AddIfSet(body, "mode", mode);
  body.Add("queue", queue);
  return Make("del", body);
}

PublishingRequest SetIndexPageRequest(int64_t page_id, int lang_number,
                                      const SitePassword& password) {
  FormBody body;
  body.Add("t", "indexpage").Add("id", page_id).Add("lg", lang_number);
  password.AppendTo(body);
  return Make("setindex", body);
}

PublishingRequest SetFaviconRequest(int64_t favicon_id, const SitePassword& password) {
  FormBody body;
  body.Add("t", "favicon").Add("id", favicon_id);
  password.AppendTo(body);
  return Make("setindex", body);
}

PublishingRequest StatRequest(std::string_view mode, std::optional<int64_t> start,
                              const SitePassword& password) {
  FormBody body;
  body.Add("mode", mode);
  // Tests presence, not value, so a start of 0 is still sent.
  if (start) body.Add("start", *start);
  password.AppendTo(body);
  return Make("stat", body);
}

PublishingRequest UsersCountRequest(const SitePassword& password) {
  FormBody body;
  body.Add("mode", "count");
  password.AppendTo(body);
  return Make("users", body);
}

PublishingRequest UsersNewRequest(int64_t start, const SitePassword& password) {
  FormBody body;
  body.Add("mode", "new").Add("start", start);
  password.AppendTo(body);
  return Make("users", body);
}

PublishingRequest UsersSelectRequest(int64_t id, const SitePassword& password) {
  FormBody body;
  body.Add("mode", "sel").Add("id", id);
  password.AppendTo(body);
  return Make("users", body);
}

PublishingRequest UsersDeleteGroupsRequest(const SitePassword& password) {
  FormBody body;
  body.Add("mode", "del");
  password.AppendTo(body);
  return Make("users", body);
}

PublishingRequest UsersInsertGroupRequest(int64_t idf, int64_t group_id,
                                          const SitePassword& password) {
  FormBody body;
  body.Add("mode", "ins").Add("t", "usergroups");
  password.AppendTo(body);
  body.Add("idf", idf).Add("id", group_id);
  return Make("users", body);
}

PublishingRequest TrafficRequest(TrafficPeriod period, const SitePassword& password,
                                 int year, int month, int day) {
  FormBody body;
  // The enumerator's number is the wire value, so renumbering TrafficPeriod would change the
  // request.
  body.Add("mode", static_cast<int64_t>(period));
  password.AppendTo(body);
  body.Add("y", year);
  // For 2024, 5, 17 a month period sends y=2024 and m=5 and ignores the day.
  if (period != TrafficPeriod::kYear) body.Add("m", month);
  if (period == TrafficPeriod::kDay) body.Add("d", day);
  return Make("traf", body);
}

}  // namespace lumen
