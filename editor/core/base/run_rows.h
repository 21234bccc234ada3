#pragma once

#include <string>
#include <vector>

namespace lumen {

class TXnRun;

// Rows of one select through a runner, copied out so that the caller may
// run further statements on the same runner while walking them. NULL reads
// as "". A failed statement gives no rows (the runner's rules). The select
// replaces the runner's kept result, and the kept result is closed after
// the copy (the runner's select handler, if any, sees the rows).
using TXnRows = std::vector<std::vector<std::string>>;
TXnRows SelectRows(TXnRun& run, const std::string& sql);

// The same rows read on a connection of the runner's own (TXnRun::ReadRows):
// the runner's kept result stays as it is, so a caller that walks it may
// look rows up in between. NULL reads as "", a failed statement gives no
// rows (the runner records why).
TXnRows SelectRowsAside(TXnRun& run, const std::string& sql);

// The first field of the first row read as an integer (StringToInt: not a number reads as 0);
// `fallback` when there is no row.
int SelectInt(TXnRun& run, const std::string& sql, int fallback);

// Decimal text of an id list joined with ",", for "in (...)" conditions.
std::string JoinIds(const std::vector<int>& ids, size_t begin, size_t end);

}  // namespace lumen
