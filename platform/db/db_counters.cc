/*
 * Keeps process-wide totals in atomics and passes statement text to an optional observer. The flag
 * g_observed spares CountStatement the mutex while no observer is set; the mutex guards the
 * function object itself.
 */
#include "platform/db/db_counters.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace lumen {
namespace {

std::atomic<uint64_t> g_connect_attempts{0};
std::atomic<uint64_t> g_connections{0};
std::atomic<uint64_t> g_statements{0};
std::atomic<bool> g_observed{false};
std::mutex g_observer_mutex;
DbStatementObserver g_observer;  // guarded by g_observer_mutex

}  // namespace

DbCounters ReadDbCounters() {
  DbCounters c;
  c.connect_attempts = g_connect_attempts.load(std::memory_order_relaxed);
  c.connections = g_connections.load(std::memory_order_relaxed);
  c.statements = g_statements.load(std::memory_order_relaxed);
  return c;
}

// The fields are unsigned, so snapshots given in the wrong order wrap: 3 - 5 yields 2^64 - 2.
DbCounters operator-(const DbCounters& later, const DbCounters& earlier) {
  DbCounters d;
  d.connect_attempts = later.connect_attempts - earlier.connect_attempts;
  d.connections = later.connections - earlier.connections;
  d.statements = later.statements - earlier.statements;
  return d;
}

void SetDbStatementObserver(DbStatementObserver observer) {
  std::lock_guard<std::mutex> lock(g_observer_mutex);
  g_observer = std::move(observer);
  g_observed.store(static_cast<bool>(g_observer));
}

namespace db_counters_internal {
void CountConnectAttempt() { g_connect_attempts.fetch_add(1, std::memory_order_relaxed); }
void CountConnection() { g_connections.fetch_add(1, std::memory_order_relaxed); }
void CountStatement(std::string_view sql) {
  g_statements.fetch_add(1, std::memory_order_relaxed);
  if (g_observed.load()) {
    std::lock_guard<std::mutex> lock(g_observer_mutex);
    // Tested again because the observer may have been removed between the flag check and the lock.
    // It runs with the mutex held, so an observer that sends a statement or replaces itself would
    // deadlock.
    if (g_observer) g_observer(sql);
  }
}
}  // namespace db_counters_internal

}  // namespace lumen
