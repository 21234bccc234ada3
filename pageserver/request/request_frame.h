#pragma once

#include <cstdint>
#include <string>

namespace lumen {

// Names of the two login cookies: the visitor's login and the upper-case hex
// MD5 of the password.
inline constexpr char kLoginCookieName[] = "77D5A69E619FE879570689243B675A93";
inline constexpr char kPasswordCookieName[] = "6C4FE14F336532F77487BFB6A177AB91";

// The per-request values that the web module's actions share. One process
// serves one request, so they start empty (numbers 0) and are filled by the
// actions that need them.
struct TRequestFrame {
  // The request's Host as received ("" when absent); every action sets it.
  std::string request_host;
  // lumgate.ini [segment] value of the host: the suffix of every table name.
  std::string suffix;
  // The host as received, remembered by actions that render pages.
  std::string host;
  // [servpath] servpath: the prefix of the server's own paths in pages.
  std::string server_path;
  // Id of the page shown, as the canonical decimal text of a parsed number.
  std::string page_id;
  // Two-letter language code of the page.
  std::string language;
  // Gallery and menu values of "/page".
  std::string gid, gtmpl, gskip, pm, vs, cgal, idfn;
  // The logged-in visitor, -1 when none.
  int64_t visitor_id = 0;
  // The visitor whose profile list is loaded.
  int64_t profile_visitor = 0;
  // Rollover images written so far.
  int rollover_count = 0;
  // Own text of the last text object read that uses a template.
  std::string area_text;
  // The search result HTML for "#outputsearch".
  std::string search_output;
  // A HEAD request: its reply has no body, so nothing is recorded for it
  // (no visit, no counter step, no traffic).
  bool head_only = false;
  // The page shows what depends on who asks (visitor block, profile,
  // group-restricted text): no shared cache may keep it.
  bool personal = false;
};

}  // namespace lumen
