#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace lumen {

// A moment written as an internet date, e.g. "Sun, 06 Nov 1994 08:49:37 GMT":
// English day and month names, the time of day in UTC, seconds truncated,
// then `zone` as given ("GMT" in HTTP headers, "+0000" in mail headers).
std::string FormatRfc1123Date(std::chrono::sys_seconds when, std::string_view zone);

}  // namespace lumen
