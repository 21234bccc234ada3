#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumen {

class TXnRun;

// Hands out the site's unique numbers from the one-row table uniquenum +
// `suffix`: the stored number plus one, stored back. Every request is a
// process of its own, so the step is one statement that raises the stored
// value and reads it back on the same connection; two requests never get the
// same number. The first number of an empty table is 1.
//
// Returns nothing when the database cannot be reached or refuses. `run` is
// not owned.
std::optional<uint64_t> NextUniqueNumber(TXnRun& run, const std::string& suffix);

}  // namespace lumen
