#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace lumen {

// Console output plus the real time per iteration of each benchmark by its
// full name, for the ratios a benchmark program prints at the end. With
// repetitions the median stands for the benchmark, so the ratios are also
// printed when only aggregates are reported. A warm-up time is left out of
// the name: it changes when a case is timed, not what it times.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      benchmark::BenchmarkName name = r.run_name;
      name.min_warmup_time.clear();
      if (r.run_type == Run::RT_Iteration) times[name.str()] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") times[name.str()] = r.GetAdjustedRealTime();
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
