#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace lumen {

// Console output plus the real time per iteration of each benchmark by its
// full name, for the ratios a benchmark program prints at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;

  // The time of the first benchmark whose full name starts with `prefix`
  // (names carry their arguments), or null.
  const double* TimeOf(const std::string& prefix) const {
    for (const auto& [name, time] : times)
      if (name.rfind(prefix, 0) == 0) return &time;
    return nullptr;
  }
};

}  // namespace lumen
