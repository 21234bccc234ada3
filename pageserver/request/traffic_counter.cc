/*
 * Adds a byte count to an hourly traffic row with a single insert-or-update statement, built apart
 * from the code that runs it.
 */
#include "pageserver/request/traffic_counter.h"

#include "foundation/run.h"

namespace lumen {

std::string TTrafficCounter::TrafficStatement(const std::string& table, const std::string& suffix,
                                              int64_t bytes) {
  std::string n = std::to_string(bytes);
  // The update branch is taken only if a unique key covers date and time.
  return "insert into " + table + suffix +
         " (date,time,traffic) values (curdate(), hour(curtime()), " + n +
         ") on duplicate key update traffic = traffic + " + n;
}

bool TTrafficCounter::AddTraffic(const std::string& table, const std::string& suffix, int64_t bytes) {
  if (bytes < 0) return false;
  return run_.ExecSQL(TrafficStatement(table, suffix, bytes));
}

}  // namespace lumen
