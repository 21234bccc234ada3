#include "pageserver/request/unique_counter.h"

#include "foundation/run.h"

namespace lumen {

std::optional<uint64_t> NextUniqueNumber(TXnRun& run, const std::string& suffix) {
  const std::string table = "uniquenum" + suffix;
  // A request that finds the table empty races others to insert the first
  // row; the loser takes the next number from the winner's row. The insert
  // tests for an empty table itself: a plain insert of 1 succeeds again once
  // the winner's row has moved on to 2, and a second row doubles every
  // number after it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    TXnExecCount raised = run.ExecSQLWithCounts("update " + table + " set id = last_insert_id(id + 1)");
    if (!raised.executed) return std::nullopt;
    if (raised.affected_rows > 0) return raised.last_insert_id;
    const TXnExecCount first = run.ExecSQLWithCounts("insert into " + table +
                                                     " (id) select 1 from dual where not exists (select * from " +
                                                     table + ")");
    if (first.executed && first.affected_rows == 1) return 1;
  }
  return std::nullopt;
}

}  // namespace lumen
