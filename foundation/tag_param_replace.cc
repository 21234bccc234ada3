#include "foundation/tag_param_replace.h"

#include <cstring>
#include <map>
#include <string_view>

#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// text.find(what, from). Pages hold many '<' and look for placeholders that
// all start "<#": a plain find stops at every '<', memmem skips through.
size_t FindExact(const std::string& text, std::string_view what, size_t from) {
  if (from > text.size() || what.size() > text.size() - from) return std::string::npos;
  if (what.empty()) return from;
  const void* at = memmem(text.data() + from, text.size() - from, what.data(), what.size());
  return at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : std::string::npos;
}

size_t Find(const std::string& text, const std::string& what, size_t from, bool ignore_case) {
  if (!ignore_case) return FindExact(text, what, from);
  if (what.empty() || what.size() > text.size()) return std::string::npos;
  // Pages are searched for many placeholders in turn: jump from one copy of
  // the first character (either case) to the next instead of comparing at
  // every position.
  const char firsts[] = {LowerAsciiChar(what[0]), UpperAsciiChar(what[0])};
  const std::string_view first(firsts, firsts[0] == firsts[1] ? 1 : 2);
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    i = first.size() == 1 ? text.find(first[0], i) : text.find_first_of(first, i);
    if (i == std::string::npos || i + what.size() > text.size()) return std::string::npos;
    size_t k = 0;
    while (k < what.size() && LowerAsciiChar(text[i + k]) == LowerAsciiChar(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::string::npos;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The copies of `what` that ReplaceText would replace.
size_t CountCopies(const std::string& text, const std::string& what, TXnReplaceFlags flags) {
  size_t n = 0;
  for (size_t at = Find(text, what, 0, flags.ignore_case); at != std::string::npos;
       at = Find(text, what, at + what.size(), flags.ignore_case)) {
    ++n;
    if (!flags.replace_all) break;
  }
  return n;
}

}  // namespace

int ReplaceText(std::string& text, const std::string& from, const std::string& to,
                TXnReplaceFlags flags) {
  if (from.empty()) return 0;
  std::string out;
  size_t pos = 0;
  int n = 0;
  while (true) {
    size_t at = Find(text, from, pos, flags.ignore_case);
    if (at == std::string::npos) break;
    out.append(text, pos, at - pos);
    out += to;
    pos = at + from.size();
    ++n;
    if (!flags.replace_all) break;
  }
  if (n == 0) return 0;
  out.append(text, pos, std::string::npos);
  text = std::move(out);
  return n;
}

void TXnTagParamReplace::SetTagName(const std::string& Value) {
  if (Value == tag_name_ && !prefix_.empty()) return;
  tag_name_ = Value;
  prefix_ = "<" + tag_name_ + "=";
}

int TXnTagParamReplace::GetAddr(const std::string& Str, const std::string& Tg, int TagPosition) {
  SetTagName(Tg);
  if (TagPosition < 1) return -1;
  size_t at = std::string::npos;
  for (int k = 0; k < TagPosition; ++k) {
    at = Str.find(prefix_, at == std::string::npos ? 0 : at + prefix_.size());
    if (at == std::string::npos) return -1;
  }
  const size_t start = at + prefix_.size();
  const size_t end = Str.find('>', start);
  const std::string number = Str.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return ParseInteger(number).value_or(-1);
}

void TXnTagParamReplace::DoTagReplace(std::string& S, const std::string& AddrId,
                                      const std::string& Tg, int Count) {
  if (!on_tag_replace_) {
    stop_ = true;
    return;
  }
  on_tag_replace_(*this, S, AddrId, Tg, Count);
  stop_ = false;
}

void TXnTagParamReplace::ReplaceTag(const std::string& Data, const std::string& TagName,
                                    std::string& Result) {
  SetTagName(TagName);
  ReplaceTags(Data, Result);
}

void TXnTagParamReplace::ReplaceTags(const std::string& Data, std::string& Result) {
  if (prefix_.empty()) SetTagName(tag_name_);
  // Most placeholders are not on a given page: no copy for those.
  if (FindExact(Data, prefix_, 0) == std::string::npos) {
    if (&Result != &Data) Result = Data;
    return;
  }
  std::string work = Data;
  std::string S;
  int count = 0;
  // How often each tag text (lower-cased) was expanded in this call.
  std::map<std::string, int> expanded;
  while (work.size() <= kMaxTextSize) {
    size_t at = FindExact(work, prefix_, 0);
    if (at == std::string::npos) break;
    size_t param_from = at + prefix_.size();
    size_t close = work.find('>', param_from);
    if (close == std::string::npos) break;
    std::string param = work.substr(param_from, close - param_from);
    std::string tag = work.substr(at, close + 1 - at);

    int& times = expanded[LowerAscii(tag)];
    if (times >= kMaxExpansionsPerTag) {
      // It keeps coming back: the replacements include it again. Drop it.
      if (ReplaceText(work, tag, "", flags_) == 0) work.erase(at, tag.size());
      continue;
    }
    ++times;

    std::string addr_id;
    for (char c : param) {
      if (c != '"') addr_id.push_back(c);
    }
    ++count;
    DoTagReplace(S, addr_id, tag_name_, count);
    if (stop_) return;
    // A replacement holding several copies of its own tag multiplies them
    // each round: stop before the text would pass the limit, not after.
    if (S.size() > tag.size() &&
        work.size() + CountCopies(work, tag, flags_) * (S.size() - tag.size()) > kMaxTextSize) {
      break;
    }
    // The found copy is the first exact one; with ignore-case alone another
    // case variant may be replaced first, which the per-tag bound covers.
    ReplaceText(work, tag, S, flags_);
  }
  Result = std::move(work);
}

void TXnTagParamReplace::AddFormValidation(const std::string& Data,
                                           std::vector<std::string>& Restrictions,
                                           std::string& Result) {
  static const std::string kToken = "<#restr";
  Restrictions.clear();
  std::string work = Data;
  // Every round removes at least one token, so the text shrinks each time
  // (a removal may join a new token out of the text around it).
  while (true) {
    size_t at = work.find(kToken);
    if (at == std::string::npos) break;
    size_t eq = work.find('=', at + kToken.size());
    if (eq == std::string::npos) break;
    size_t close = work.find('>', eq + 1);
    if (close == std::string::npos) break;
    std::string name = work.substr(at + kToken.size(), eq - at - kToken.size());
    std::string rule = work.substr(eq + 1, close - eq - 1);
    Restrictions.push_back(name + "=" + rule);
    if (ReplaceText(work, work.substr(at, close + 1 - at), "", flags_) == 0) {
      work.erase(at, close + 1 - at);
    }
  }

  std::string args;
  for (const std::string& line : Restrictions) {
    size_t eq = line.find('=');
    if (!args.empty()) args += ",";
    args += Quoted(line.substr(0, eq)) + "," + Quoted("") + "," + Quoted(line.substr(eq + 1));
  }
  std::string click = "onClick=\"XN_validateForm(" + args + ");return document.XN_returnValue\"";
  TXnReplaceFlags every{true, true};
  ReplaceText(work, "type=\"submit\"", "type=\"submit\" " + click, every);
  ReplaceText(work, "type=\"image\"", "type=\"image\" " + click, every);
  Result = std::move(work);
}

}  // namespace lumen
