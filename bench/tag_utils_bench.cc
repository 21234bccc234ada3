// Reading every element by position from a 5,000-element data string: the
// plain rescanning reader (each read counts the name in the whole text, then
// steps over every element before the one wanted, checking each closing tag
// by searching the text) against TXnTagUtils, through a plain text and through
// a TXnTagText built once.
//
// Before timing, the program checks that both readers find the same elements
// in that text and in many random malformed ones, and stops if they differ.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tag_utils.h"

namespace lumen {
namespace {

// --- The rescanning reader, as plain as it reads ---
namespace rescan {

constexpr size_t npos = std::string_view::npos;

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s.append(p);
  return s;
}

struct Found {
  size_t start, open_end, data_end, end;
};

size_t Count(std::string_view s, const std::string& pattern) {
  size_t n = 0;
  for (size_t p = s.find(pattern); p != npos; p = s.find(pattern, p + pattern.size())) ++n;
  return n;
}

// The earlier of the first "<name " and the first "<name>" of `w`, found in
// one search: two separate searches would each run to the end of the text
// whenever one form is absent, which makes every read cost the whole text
// per element stepped over (about 13 s for 1,000 elements, half an hour for
// 5,000); the reference is timed without that handicap.
size_t FirstOpening(std::string_view w, const std::string& name) {
  const std::string open = Cat({"<", name});
  for (size_t p = w.find(open); p != npos; p = w.find(open, p + 1)) {
    const size_t after = p + open.size();
    if (after < w.size() && (w[after] == ' ' || w[after] == '>')) return p;
  }
  return npos;
}

// The first element of `name` in the working copy `w`.
std::optional<Found> First(std::string_view w, const std::string& name) {
  const size_t start = FirstOpening(w, name);
  if (start == npos) return std::nullopt;
  const size_t gt = w.find('>', start + 1 + name.size());
  if (gt == npos) return std::nullopt;
  Found f{start, gt + 1, 0, 0};
  if (w.find(Cat({"</", name, ">"})) == npos) {
    const size_t lt = w.find('<', gt + 1);
    f.data_end = f.end = lt == npos ? w.size() : lt;
    return f;
  }
  std::vector<std::string> stack{name};
  for (size_t pos = gt + 1;;) {
    const size_t lt = w.find('<', pos);
    if (lt == npos) return std::nullopt;
    const size_t e = w.find_first_of("> ", lt + 1);
    if (e == npos) return std::nullopt;
    const std::string tag(w.substr(lt + 1, e - lt - 1));
    const bool closing = !tag.empty() && tag[0] == '/';
    const std::string bare = closing ? tag.substr(1) : tag;
    if (w.find(Cat({"</", bare, ">"})) != npos) {
      if (closing) {
        if (bare == stack.back()) {
          stack.pop_back();
          if (stack.empty()) {
            f.data_end = lt;
            const size_t g = w.find('>', e);
            f.end = g == npos ? w.size() : g + 1;
            return f;
          }
        }
      } else {
        if (tag == stack.back()) return std::nullopt;
        stack.push_back(tag);
      }
    }
    pos = lt + 1;
  }
}

std::optional<Found> Find(const std::string& src, const std::string& name, int position) {
  if (src.empty() || name.empty() || name[0] == '/') return std::nullopt;
  const size_t n = position < 1 ? 1 : static_cast<size_t>(position);
  if (Count(src, Cat({"<", name, " "})) + Count(src, Cat({"<", name, ">"})) < n)
    return std::nullopt;
  const std::string work = src;  // the working copy of each read
  size_t removed = 0;            // cut from its front so far
  for (size_t k = 1; k < n; ++k) {
    const std::optional<Found> f = First(std::string_view(work).substr(removed), name);
    if (!f) return std::nullopt;
    removed += f->end;
  }
  std::optional<Found> f = First(std::string_view(work).substr(removed), name);
  if (!f) return std::nullopt;
  return Found{f->start + removed, f->open_end + removed, f->data_end + removed, f->end + removed};
}

std::string GetTagData(const std::string& src, const std::string& name, int position) {
  const std::optional<Found> f = Find(src, name, position);
  return f ? src.substr(f->open_end, f->data_end - f->open_end) : std::string();
}

}  // namespace rescan

std::string Document(int elements) {
  std::string s;
  for (int i = 1; i <= elements; ++i) {
    const std::string n = std::to_string(i);
    s += rescan::Cat({"<item i=\"", n, "\" n=\"name ", n, "\"><t>text ", n, "</t><v c=\"2\">value ",
                      n, "</v></item>"});
  }
  return s;
}

const std::string& Doc() {
  static const std::string doc = Document(5000);
  return doc;
}

bool SameSpan(const std::optional<rescan::Found>& a, const std::optional<TXnTagSpan>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->start == b->start && a->open_end == b->open_end && a->data_end == b->data_end &&
                a->end == b->end);
}

[[noreturn]] void Mismatch(const std::string& text, const std::string& name, int pos) {
  std::fprintf(stderr, "readers differ: name '%s' position %d in text:\n%s\n", name.c_str(), pos,
               text.c_str());
  std::abort();
}

void CheckSameResults() {
  const std::string& doc = Doc();
  const TXnTagText indexed(doc);
  for (int pos = 5001; pos >= 0; --pos) {
    if (!SameSpan(rescan::Find(doc, "item", pos), indexed.Find("item", pos))) {
      Mismatch("(the 5,000-element text)", "item", pos);
    }
  }
  static const char* kPieces[] = {"<",    ">",     "/",  " ",   "=",    "\"",  "'",   "a",
                                  "b",    "ab",    "<a", "<a>", "</a>", "<a ", "<b>", "</b>",
                                  "<ab>", "</ab>", "<#", "<!",  "/>",   "</",  "A",   "x=\"1\""};
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  const std::string names[] = {"a", "b", "ab", "a b"};
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    for (int i = length(rng); i > 0; --i) text += kPieces[piece(rng)];
    for (const std::string& name : names) {
      const TXnTagText once(text);
      for (int pos = 6; pos >= 0; --pos) {
        if (!SameSpan(rescan::Find(text, name, pos), once.Find(name, pos))) {
          Mismatch(text, name, pos);
        }
      }
    }
  }
}

void BM_ReadAllRescanning(benchmark::State& state) {
  const std::string& doc = Doc();
  for (auto _ : state) {
    size_t bytes = 0;
    for (int pos = 1; pos <= 5000; ++pos) bytes += rescan::GetTagData(doc, "item", pos).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadAllRescanning)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadAllPlainText(benchmark::State& state) {
  const std::string& doc = Doc();
  for (auto _ : state) {
    TXnTagUtils tu;
    size_t bytes = 0;
    for (int pos = 1; pos <= 5000; ++pos) bytes += tu.GetTagData(doc, "item", pos).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadAllPlainText)->Unit(benchmark::kMillisecond);

void BM_ReadAllIndexed(benchmark::State& state) {
  const std::string& doc = Doc();
  for (auto _ : state) {
    TXnTagUtils tu;
    const TXnTagText text(doc);  // built inside the timing
    size_t bytes = 0;
    for (int pos = 1; pos <= 5000; ++pos) bytes += tu.GetTagData(text, "item", pos).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadAllIndexed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  lumen::CheckSameResults();
  std::printf("readers agree on the 5,000-element text and 50,000 random texts\n");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
