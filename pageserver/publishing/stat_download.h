#pragma once

#include <cstdint>
#include <string>

namespace lumen {

class TWebContext;
class WebRequest;
class WebResponse;

// The downloads of recorded visits, search requests, saved forms and
// registered visitors. Both run the publishing preamble (a refused password
// ends with an empty body) and read every field from the form-encoded body.
// Text fields of the records are upper-case hex; dates travel as the hex of
// YYYY-MM-DD, times as the hex of hh:mm:ss.

// "/stat": by "mode" the newest row ("cv", "cr", "cf"), a package from
// "start" (100 ids for "tbs" and "tbr", 10 for "tbf", both ends included),
// or a deletion ("dv0" to "dv3", "dr", "df"). Any other mode answers empty.
// The reply counts as outgoing traffic, an empty one too.
void StatisticAction(TWebContext& context, const WebRequest& request, WebResponse& response);

// "/users" (any method): "count" (the number of visitors), "new" (the
// visitors with ids from "start" to "start" + 100), "sel" (visitor "id"),
// "del" (every group assignment) and "ins" with "t" "usergroups" (the
// assignment of visitor "idf" to group "id"). "OK" only when the statement
// ran, else "Not OK". No outgoing traffic.
void UsersAction(TWebContext& context, const WebRequest& request, WebResponse& response);

// YYYY-MM-DD of the day `days` days after 1990-01-01; "" for an empty or
// non-numeric text (a NULL date).
std::string DateFromDayCount(const std::string& days);

}  // namespace lumen
