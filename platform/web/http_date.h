#pragma once

#include <chrono>
#include <string>

namespace lumen {

// A moment written as an HTTP date in GMT, e.g. "Sun, 06 Nov 1994 08:49:37 GMT"
// (the form Last-Modified and cookie expiry use). Seconds are truncated.
std::string FormatHttpDate(std::chrono::sys_seconds when);

// The moment that the civil date and time names when read as GMT. Values out
// of range roll over as calendar arithmetic does (month 13 is next January).
std::chrono::sys_seconds CivilToSysSeconds(int year, int month, int day, int hour, int minute,
                                           int second);

}  // namespace lumen
