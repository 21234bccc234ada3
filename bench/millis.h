#pragma once

#include <chrono>
#include <utility>

namespace lumen {

// Wall-clock milliseconds one call of `f` takes: for the latency figures
// (p50, p99) that Google Benchmark's per-iteration means do not give.
template <class F>
double Millis(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  std::forward<F>(f)();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace lumen
