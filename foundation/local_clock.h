#pragma once

#include <chrono>
#include <functional>

#include "foundation/date_time_sql.h"

namespace lumen {

// The local wall-clock time as every component reads it. A component that
// needs the time takes a TLocalClock (the page server's module owns one), so
// that tests pin it; the clock it starts with is SystemLocalTime.
using TLocalClock = std::function<CivilDateTime()>;

// The system clock now, in the server's time zone (milliseconds 0).
CivilDateTime SystemLocalTime();

// The moment a local civil time names in the server's time zone, for the
// times a reply writes in GMT (cookie expiry).
std::chrono::sys_seconds LocalTimeToSys(const CivilDateTime& local);

}  // namespace lumen
