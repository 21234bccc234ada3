#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pageserver/request/request_frame.h"  // the login cookies' names

namespace lumen {

class TXnRun;
class TXnStringsList;

// The element `name` of a visitor's further data (the "data" column) holding
// `value` as the visitor typed it. The value is written HTML-escaped, so that
// no value can close its own element and open others.
std::string VisitorDataElement(const std::string& name, const std::string& value);
// The value as typed of an element's data that VisitorDataElement wrote.
// Data stored before values were coded reads back unchanged unless it holds
// an entity.
std::string VisitorDataValue(std::string_view data);

// One registered visitor as the current-visitor block shows it.
struct TVisitorInfo {
  std::string login;
  bool active = false;  // status is "y"
  std::string first_name, middle_name, last_name;
};

// Lookups of a site's registered visitors in users + suffix and
// usergroups + suffix. Every value from a request reaches SQL escaped and
// quoted by the runner; ids are numbers.
//
// Holds references only: `run` and `lists` (the module's named string lists,
// for "UserGroups" and "profilelist") must outlive it.
class TVisitorAccounts {
 public:
  TVisitorAccounts(TXnRun& run, TXnStringsList& lists, std::string suffix)
      : run_(run), lists_(lists), suffix_(std::move(suffix)) {}

  // The id of the one visitor matching `value1` and `value2` in `mode`:
  // 0 login; 1 login and password code (also remembers the row's version);
  // 2 confirmation code; 3 e-mail; 4 login, password code, active and logged
  // in; 5 login and password code (also fills "profilelist"); 6 login,
  // password code and active; 7 login, e-mail and active. -1 when no row or
  // several rows match, the mode is unknown or the database cannot be asked.
  int64_t FindUser(const std::string& value1, const std::string& value2, int mode);
  // The version the last mode-1 lookup found; -1 when none or not a number.
  int64_t Version() const { return version_; }

  // Fills "UserGroups" with the visitor's group ids, each once, in row
  // order; true when there was at least one.
  bool LoadUserGroups(int64_t id);
  // The visitor's login, names and whether the status is "y"; false when
  // there is no such visitor.
  bool GetUserInfo(int64_t id, TVisitorInfo& info);
  // The stored e-mail address of the visitor; "" when there is none.
  std::string GetUserEmail(int64_t id);

 private:
  TXnRun& run_;
  TXnStringsList& lists_;
  std::string suffix_;
  int64_t version_ = -1;
};

}  // namespace lumen
