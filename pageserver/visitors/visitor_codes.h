#pragma once

#include <string>

#include "foundation/date_time_sql.h"

namespace lumen {

// 10 characters drawn uniformly from "0".."9", "A".."Z", "a".."z" with the
// operating system's random source: new passwords of the password reminder
// and the seed of confirmation codes, so they must not be guessable. Throws
// std::runtime_error when the random source cannot be read (there is no
// weaker fallback).
std::string RandomText();

// The 64-hex-digit part of a confirmation code: the upper-case hex MD5 of a
// RandomText followed by that of the date and time `now` as text.
std::string MakeUniqCode(const CivilDateTime& now);

}  // namespace lumen
