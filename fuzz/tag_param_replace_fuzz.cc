// The placeholder matcher: one tag name over a hostile text, with handlers
// whose replacements bring the tag back (directly, through each other, or
// by joining pieces of the text), plus the form-validation tokens and the
// plain text replacement.
//
// Input parts: flags (first byte: bit 0 replace all, bit 1 ignore case,
// bit 2 no handler, bit 3 handler appends to S), tag name, text, then the
// replacements the handler answers in turn.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "foundation/tag_param_replace.h"

namespace lumen {
namespace {

// Thrown by the handler past the time budget.
struct OverBudget {};

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// What ReplaceText must do, written the slow and obvious way.
std::string NaiveReplace(const std::string& text, const std::string& from, const std::string& to,
                         TXnReplaceFlags flags, int* count) {
  const std::string hay = flags.ignore_case ? Lower(text) : text;
  const std::string needle = flags.ignore_case ? Lower(from) : from;
  std::string out;
  size_t i = 0;
  *count = 0;
  while (!needle.empty() && i + needle.size() <= hay.size()) {
    if (hay.compare(i, needle.size(), needle) == 0 && (flags.replace_all || *count == 0)) {
      out += to;
      i += needle.size();
      ++*count;
    } else {
      out += text[i++];
    }
  }
  out.append(text, i, std::string::npos);
  return out;
}

size_t Copies(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// No complete tag may be left: the scan ends only when the prefix is gone or
// has no ">" after it.
bool NoTagLeft(const std::string& text, const std::string& tag_name) {
  size_t at = text.find("<" + tag_name + "=");
  return at == std::string::npos || text.find('>', at + tag_name.size() + 2) == std::string::npos;
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const std::string tag_name = in.Text();
  const std::string text = in.Text();
  std::vector<std::string> answers;
  while (!in.Done()) answers.push_back(in.Text());

  TXnReplaceFlags replace_flags{(flags & 1) != 0, (flags & 2) != 0};
  TXnTagParamReplace matcher;
  matcher.SetReplaceFlags(replace_flags);
  int calls = 0;
  // Replacements that keep bringing their tag back in ways the guard below
  // misses (by joining with the text around them) can still make seconds of
  // work; past a time budget the handler gives up, like a handler that
  // fails, and the input proves nothing.
  const auto start = std::chrono::steady_clock::now();
  if (!(flags & 4)) {
    matcher.SetOnTagReplace([&](TXnTagParamReplace&, std::string& S, const std::string& addr_id,
                                const std::string& tg, int count) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) throw OverBudget{};
      LUMEN_FUZZ_CHECK(tg == tag_name);
      LUMEN_FUZZ_CHECK(addr_id.find('"') == std::string::npos);
      LUMEN_FUZZ_CHECK(count == ++calls);
      std::string answer = answers.empty() ? addr_id : answers[static_cast<size_t>(count - 1) % answers.size()];
      if (flags & 8) {
        S += answer;
      } else {
        S = answer;
      }
    });
  }
  // Answers that hold the tag's prefix twice (or once, when appended to
  // each other) multiply its copies every round, so the text grows to the
  // size limit: correct but seconds of work under the sanitizers. The
  // limit itself is covered by the matcher's unit tests.
  const std::string prefix = Lower("<" + tag_name + "=");
  for (const std::string& a : answers) {
    if (Copies(Lower(a), prefix) >= ((flags & 8) ? 1u : 2u)) return 0;
  }

  std::string result = "(unwritten)";
  try {
    matcher.ReplaceTag(text, tag_name, result);
  } catch (const OverBudget&) {
    return 0;
  }
  if (flags & 4) {
    const bool has_tag = !NoTagLeft(text, tag_name);
    LUMEN_FUZZ_CHECK(has_tag ? result == "(unwritten)" : result == text);
  } else {
    LUMEN_FUZZ_CHECK(result.size() <= TXnTagParamReplace::kMaxTextSize);
    // Answers without "<" add no tag copies, so the size limit is never
    // reached and the scan must run until no tag is left.
    bool plain_answers = !(flags & 8);
    for (const std::string& a : answers) plain_answers = plain_answers && a.find('<') == std::string::npos;
    if (plain_answers) LUMEN_FUZZ_CHECK(NoTagLeft(result, tag_name));
  }

  // The same matcher again, in place (Result aliasing Data).
  std::string in_place = text;
  calls = 0;
  try {
    matcher.ReplaceTags(in_place, in_place);
  } catch (const OverBudget&) {
    return 0;
  }

  std::vector<std::string> restrictions;
  std::string validated;
  matcher.AddFormValidation(text, restrictions, validated);
  for (const std::string& r : restrictions) LUMEN_FUZZ_CHECK(r.find('=') != std::string::npos);
  if (restrictions.empty()) LUMEN_FUZZ_CHECK(validated.size() >= text.size());

  const std::string from = answers.empty() ? tag_name : answers.front();
  std::string replaced = text;
  int n = ReplaceText(replaced, from, tag_name, replace_flags);
  int naive_count = 0;
  std::string naive = NaiveReplace(text, from, tag_name, replace_flags, &naive_count);
  LUMEN_FUZZ_CHECK(n == naive_count);
  LUMEN_FUZZ_CHECK(replaced == naive);
  return 0;
}
