// Publishing conversation: reading a listing reply and comparing versions,
// each against the straightforward approach measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/publishing/reply_records.h"
#include "editor/publishing/version_list.h"
#include "foundation/hex_runtime.h"
#include "foundation/partition_string.h"
#include "foundation/pattern_count.h"
#include "foundation/text_helpers.h"

namespace {

using namespace lumen;

// One object of a listing. The parsers fill it from a reply and MakeSides makes it up. In a parsed
// one, an id or version of -1 stands for a field that did not read as a number.
struct Listed {
  int32_t id;
  std::string name;
  int32_t version;
};

// A "/sel" reply of `count` object records with names of 8 to 40 bytes.
std::string ListingReply(int count) {
  // The seed is fixed, so each call with the same count builds the same reply and both parsers are
  // timed on identical bytes.
  std::mt19937 rng(12345);
  std::string reply;
  for (int i = 0; i < count; ++i) {
    std::string name(8 + rng() % 33, ' ');
    // Bytes run from 32 to 255, so a name can itself hold an "X" or a "Y". Only its hex form goes
    // into the reply, which keeps those two letters free as separators.
    for (char& c : name) c = static_cast<char>(32 + rng() % 224);
    // A record reads id, X, name in hex, X, version, Y: the first starts with "100000X" and ends
    // in a version from 0 to 49 and "Y".
    reply += std::to_string(100000 + i) + "X" + TXnHexRuntime::StringToHex(name) + "X" +
             std::to_string(rng() % 50) + "Y";
  }
  return reply;
}

// Splits the reply into records once, then reads each field by record and field number, both
// counted from 0. The order of the records is kept, which CheckSameResults relies on.
std::vector<Listed> ParseOnePass(const std::string& reply) {
  ReplyRecords records(reply);
  std::vector<Listed> out;
  out.reserve(records.Count());
  for (size_t r = 0; r < records.Count(); ++r) {
    out.push_back({records.IntegerField(r, 0, -1), records.HexField(r, 1),
                   records.IntegerField(r, 2, -1)});
  }
  return out;
}

// Reference: count the "Y"s, then cut record i and its fields out of the
// whole reply again for every record.
std::vector<Listed> ParseRescanning(const std::string& reply) {
  TPatternCount pattern;
  TPartitionString partition;
  std::vector<Listed> out;
  // Every record ends in "Y", so the number of "Y"s is the number of records.
  int count = pattern.GetPatternCount(reply, "Y");
  // Parts are counted from 1 here, unlike the fields in ParseOnePass: part 1 of a record is the
  // id, 2 the name in hex, 3 the version.
  for (int i = 1; i <= count; ++i) {
    std::string record = partition.GetPartString(reply, i, "Y");
    out.push_back({StringToInteger(partition.GetPartString(record, 1, "X"), -1),
                   TXnHexRuntime::HexToString(partition.GetPartString(record, 2, "X")),
                   StringToInteger(partition.GetPartString(record, 3, "X"), -1)});
  }
  return out;
}

void BM_ParseListing(benchmark::State& state) {
  const std::string reply = ListingReply(10000);
  for (auto _ : state) benchmark::DoNotOptimize(ParseOnePass(reply));
  // Gives records per second; the 10000 must stay equal to the count passed to ListingReply.
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_ParseListingRescanning(benchmark::State& state) {
  const std::string reply = ListingReply(10000);
  for (auto _ : state) benchmark::DoNotOptimize(ParseRescanning(reply));
  state.SetItemsProcessed(state.iterations() * 10000);
}

// Two sides of 20,000 objects; half of each side's ids are on the other side,
// in another order.
struct Sides {
  std::vector<Listed> a, b;
};

// With a count of 20,000, side a gets ids 0 to 19,999 and side b 10,000 to 29,999, so 10,000 to
// 19,999 are on both. Versions run from 0 to 4, so shared ids come out equal, older and newer.
Sides MakeSides(int count) {
  std::mt19937 rng(777);
  Sides s;
  for (int i = 0; i < count; ++i) s.a.push_back({i, "a" + std::to_string(i), int32_t(rng() % 5)});
  for (int i = count / 2; i < count + count / 2; ++i) {
    s.b.push_back({i, "b" + std::to_string(i), int32_t(rng() % 5)});
  }
  // Only b is shuffled: a comparison that walked both sides in step would not find the pairs.
  std::shuffle(s.b.begin(), s.b.end(), rng);
  return s;
}

// Action uses the numbers of the version list's own result: 0 same version, 1 only on the first
// side, 2 newer on the first, 3 only on the second, 4 newer on the second.
struct RefResult {
  int32_t id;
  int action;
};

// Reference: the comparison with a linear search of the other side's key
// lines for every object.
std::vector<RefResult> CompareLinear(const std::vector<std::string>& first,
                                     const std::vector<std::string>& second) {
  // Lines read "id=version". The key is a view into the line, so the lists must stay unchanged
  // while it is in use.
  auto key_of = [](const std::string& line) {
    return std::string_view(line).substr(0, line.find('='));
  };
  auto vers_of = [](const std::string& line) {
    return StringToInteger(std::string_view(line).substr(line.find('=') + 1), -1);
  };
  // Returns the first line with this key, or -1 after going through all of them. This scan, run
  // once for each object, is what makes the reference quadratic.
  auto index_of = [&](const std::vector<std::string>& lines, std::string_view key) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (key_of(lines[i]) == key) return static_cast<int>(i);
    }
    return -1;
  };
  std::vector<RefResult> out;
  for (const std::string& line : first) {
    std::string_view key = key_of(line);
    int c = index_of(second, key);
    int action = 1;
    if (c >= 0) {
      int a = vers_of(line), b = vers_of(second[c]);
      // Versions 3 against 1 give 2, 1 against 3 give 4, and equal ones give 0.
      action = b < a ? 2 : a == b ? 0 : 4;
    }
    out.push_back({StringToInteger(key, 0), action});
  }
  // Objects found only on the second side come after all of the first side's, in the second side's
  // order. CheckSameResults compares by position, so this order is part of the result.
  for (const std::string& line : second) {
    std::string_view key = key_of(line);
    if (index_of(first, key) < 0) out.push_back({StringToInteger(key, 0), 3});
  }
  return out;
}

// The third argument of AddItem names the side: 0 for a, 1 for b.
TXnVersionList FilledList(const Sides& s) {
  TXnVersionList list;
  for (const Listed& o : s.a) list.AddItem(o.name, o.id, 0, o.version);
  for (const Listed& o : s.b) list.AddItem(o.name, o.id, 1, o.version);
  return list;
}

// The list is filled once before the loop, so the time is that of Activate alone.
void BM_CompareVersions(benchmark::State& state) {
  const Sides sides = MakeSides(20000);
  TXnVersionList list = FilledList(sides);
  for (auto _ : state) {
    list.Activate();
    benchmark::DoNotOptimize(list.ResultList().data());
  }
}

// Takes its lines from the same kind of list as BM_CompareVersions but does not activate it; only
// the filled sides are needed.
void BM_CompareVersionsLinear(benchmark::State& state) {
  const Sides sides = MakeSides(20000);
  TXnVersionList list = FilledList(sides);
  for (auto _ : state) benchmark::DoNotOptimize(CompareLinear(list.AList(), list.BList()));
}

BENCHMARK(BM_ParseListing)->Unit(benchmark::kMillisecond);
// A fixed iteration count keeps the slow references short, and also becomes part of the
// benchmark's name ("/iterations:3"). The names given to PrintRatio in main must change with it.
BENCHMARK(BM_ParseListingRescanning)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompareVersions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareVersionsLinear)->Unit(benchmark::kMillisecond)->Iterations(2);

// Both ways must agree before their times mean anything.
void CheckSameResults() {
  // Smaller inputs than the timed ones, since the references grow with the square of the size.
  const std::string reply = ListingReply(2000);
  auto fast = ParseOnePass(reply);
  auto slow = ParseRescanning(reply);
  if (fast.size() != 2000 || fast.size() != slow.size()) throw std::logic_error("record count");
  for (size_t i = 0; i < fast.size(); ++i) {
    if (fast[i].id != slow[i].id || fast[i].name != slow[i].name ||
        fast[i].version != slow[i].version) {
      throw std::logic_error("listing parse differs");
    }
  }
  Sides sides = MakeSides(3000);
  TXnVersionList list = FilledList(sides);
  list.Activate();
  auto ref = CompareLinear(list.AList(), list.BList());
  // Sides of 3,000 give 4,500 results: 3,000 for the first side and 1,500 found only on the
  // second. The sizes are compared first so that the loop can index both.
  if (ref.size() != list.ResultList().size()) throw std::logic_error("result count");
  for (size_t i = 0; i < ref.size(); ++i) {
    if (ref[i].id != list.ResultList()[i].ItemId ||
        ref[i].action != static_cast<int>(list.ResultList()[i].Action)) {
      throw std::logic_error("comparison differs");
    }
  }
}

// Keeps each run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Keyed by the full name, arguments and iteration suffix included. Passing the runs on to the
    // base class keeps the usual console table.
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const char* what, const std::string& fast, const std::string& slow) const {
    auto f = times_.find(fast), s = times_.find(slow);
    // A benchmark left out by a filter has no entry, and then no ratio is printed. Both times must
    // be in the same unit, here milliseconds.
    if (f == times_.end() || s == times_.end() || f->second <= 0) return;
    std::printf("%s: reference / ours = %.1fx\n", what, s->second / f->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // A disagreement throws, and nothing here catches it, so the program ends before it times
  // anything.
  CheckSameResults();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("parse 10,000-record listing", "BM_ParseListing",
                      "BM_ParseListingRescanning/iterations:3");
  reporter.PrintRatio("compare 20,000 x 20,000", "BM_CompareVersions",
                      "BM_CompareVersionsLinear/iterations:2");
  benchmark::Shutdown();
  return 0;
}
