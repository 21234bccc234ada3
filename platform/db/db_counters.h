#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace lumen {

// Process-wide counts of what the MySQL client layer did, for tests and
// benchmarks that must see how many round trips a piece of work costs.
// Counting is atomic, so readers on other threads see consistent totals.
struct DbCounters {
  uint64_t connect_attempts = 0;  // every Connect call
  uint64_t connections = 0;       // connects that succeeded
  uint64_t statements = 0;        // statements sent to a server
};

// The totals since the process started.
DbCounters ReadDbCounters();

// Difference of two snapshots (later minus earlier), field by field.
DbCounters operator-(const DbCounters& later, const DbCounters& earlier);

// Test hook: when set, receives the exact text of every statement this
// process sends, before it is sent. Statements may carry secrets, so only
// tests and benchmarks set it. An empty function removes it.
using DbStatementObserver = std::function<void(std::string_view sql)>;
void SetDbStatementObserver(DbStatementObserver observer);

namespace db_counters_internal {
void CountConnectAttempt();
void CountConnection();
void CountStatement(std::string_view sql);
}  // namespace db_counters_internal

}  // namespace lumen
