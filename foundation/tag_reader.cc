#include "foundation/tag_reader.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/text_helpers.h"

namespace lumen {

namespace {

constexpr size_t npos = std::string_view::npos;

// Closing-tag names longer than this are indexed by their length only, and a
// lookup compares the few of that length. Real names are short; the cap keeps
// the index small for text made of long runs without ">" or blanks.
constexpr size_t kMaxIndexedName = 128;

// The first ">" or blank at `from` or later; npos when there is none.
size_t FindGtOrBlank(std::string_view t, size_t from) {
  for (size_t i = from; i < t.size(); ++i) {
    if (t[i] == '>' || t[i] == ' ') return i;
  }
  return npos;
}

// `lead` + name + `tail`.
std::string Wrap(std::string_view lead, std::string_view name, std::string_view tail) {
  std::string s;
  s.reserve(lead.size() + name.size() + tail.size());
  s.append(lead);
  s.append(name);
  s.append(tail);
  return s;
}

std::string CloseTag(std::string_view name) { return Wrap("</", name, ">"); }

// Calls visit(p, x) for every "</x>" of `t` that starts in [from, to) and
// whose x holds no blank or ">". The end of each name is remembered between
// matches, so a run without ">" or blanks is walked once.
template <class Visit>
void ForEachClose(std::string_view t, size_t from, size_t to, const Visit& visit) {
  // A "</" starting before `to` lies inside the first to + 1 bytes.
  const std::string_view head = t.substr(0, std::min(t.size(), to + 1));
  size_t stop = npos;
  for (size_t p = head.find("</", from); p != npos; p = head.find("</", p + 1)) {
    if (stop == npos || stop < p + 2) {
      stop = FindGtOrBlank(t, p + 2);
      if (stop == npos) return;
    }
    if (t[stop] == '>') visit(p, t.substr(p + 2, stop - p - 2));
  }
}

// Finds the end of the element whose opening "<" + name stands at `start` of
// `t`. close_occurs(x, plain) tells whether "</x>" occurs in the searched text
// (the part of `t` that the search may use); `plain` says that x is known to
// hold no blank or ">", as tag names cut from the text never do.
// The walk keeps a stack of open names and ends at the closing tag that
// empties it; a tag whose closing form does not occur is passed over, a
// closing tag that is not the innermost open name is ignored, and a name
// opened directly inside itself breaks the format (no end).
template <class CloseOccurs>
std::optional<TXnTagSpan> Locate(std::string_view t, size_t start, std::string_view name,
                                 const CloseOccurs& close_occurs) {
  const size_t gt = t.find('>', start + 1 + name.size());
  if (gt == npos) return std::nullopt;
  TXnTagSpan span;
  span.start = start;
  span.open_end = gt + 1;
  if (!close_occurs(name, false)) {
    const size_t next = t.find('<', span.open_end);
    span.data_end = span.end = next == npos ? t.size() : next;
    return span;
  }
  std::vector<std::string_view> open{name};
  size_t stop = npos;
  for (size_t lt = t.find('<', span.open_end); lt != npos; lt = t.find('<', lt + 1)) {
    if (stop == npos || stop < lt + 1) {
      stop = FindGtOrBlank(t, lt + 1);
      if (stop == npos) return std::nullopt;
    }
    const std::string_view tag = t.substr(lt + 1, stop - lt - 1);
    const bool closing = !tag.empty() && tag.front() == '/';
    const std::string_view bare = closing ? tag.substr(1) : tag;
    if (!close_occurs(bare, true)) continue;
    if (!closing) {
      if (tag == open.back()) return std::nullopt;
      open.push_back(tag);
      continue;
    }
    if (bare != open.back()) continue;
    open.pop_back();
    if (open.empty()) {
      span.data_end = lt;
      const size_t close_gt = t.find('>', stop);
      span.end = close_gt == npos ? t.size() : close_gt + 1;
      return span;
    }
  }
  return std::nullopt;
}

// The first "<" + name + " " or "<" + name + ">" at `from` or later.
size_t FindOpening(std::string_view t, std::string_view name, size_t from) {
  const std::string open = Wrap("<", name, "");
  for (size_t p = t.find(open, from); p != npos; p = t.find(open, p + 1)) {
    const size_t after = p + open.size();
    if (after >= t.size()) return npos;
    if (t[after] == ' ' || t[after] == '>') return p;
  }
  return npos;
}

// How often each "</x>" occurs in a text that changes by cutting out ranges.
// Long names are counted by length only: a lookup searches the text, and
// only when a closing tag of that length is there at all.
class CloseCounts {
 public:
  // Adds `delta` for every "</x>" starting in [from, to) of `t`.
  void Update(std::string_view t, size_t from, size_t to, int delta) {
    ForEachClose(t, from, to, [&](size_t, std::string_view x) {
      if (x.size() > kMaxIndexedName) {
        long_lengths_[x.size()] += delta;
        return;
      }
      auto it = counts_.find(x);
      if (it == counts_.end()) it = counts_.emplace(std::string(x), 0).first;
      it->second += delta;
    });
  }
  bool Occurs(std::string_view t, std::string_view x, bool plain) const {
    if (!plain && x.find_first_of("> ") != npos) return t.find(CloseTag(x)) != npos;
    if (x.size() > kMaxIndexedName) {
      auto it = long_lengths_.find(x.size());
      return it != long_lengths_.end() && it->second > 0 && t.find(CloseTag(x)) != npos;
    }
    auto it = counts_.find(x);
    return it != counts_.end() && it->second > 0;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> counts_;
  std::unordered_map<size_t, int> long_lengths_;
};

}  // namespace

TXnTagText::NameIndex& TXnTagText::IndexFor(std::string_view name) const {
  auto it = names_.find(name);
  if (it != names_.end()) return it->second;
  NameIndex index;
  const std::string open = Wrap("<", name, "");
  // Counted like a left-to-right search for each form that resumes behind
  // each match, while `starts` keeps every match for the stepping.
  size_t next_blank = 0;
  size_t next_gt = 0;
  for (size_t p = text_.find(open); p != npos; p = text_.find(open, p + 1)) {
    const size_t after = p + open.size();
    if (after >= text_.size()) break;
    size_t* next = text_[after] == ' ' ? &next_blank : text_[after] == '>' ? &next_gt : nullptr;
    if (!next) continue;
    index.starts.push_back(p);
    if (p >= *next) {
      ++index.count;
      *next = after + 1;
    }
  }
  return names_.emplace(std::string(name), std::move(index)).first->second;
}

bool TXnTagText::CloseOccursFrom(std::string_view name, size_t from, bool plain) const {
  if (!plain && name.find_first_of("> ") != npos) {
    return text_.find(CloseTag(name), from) != npos;
  }
  if (!closes_built_) {
    ForEachClose(text_, 0, text_.size(), [&](size_t p, std::string_view x) {
      if (x.size() > kMaxIndexedName) {
        long_closes_[x.size()].push_back(p);
      } else {
        last_close_.insert_or_assign(std::string(x), p);
      }
    });
    closes_built_ = true;
  }
  if (name.size() > kMaxIndexedName) {
    auto it = long_closes_.find(name.size());
    if (it == long_closes_.end()) return false;
    for (auto p = it->second.rbegin(); p != it->second.rend() && *p >= from; ++p) {
      if (text_.compare(*p + 2, name.size(), name) == 0) return true;
    }
    return false;
  }
  auto it = last_close_.find(name);
  return it != last_close_.end() && it->second >= from;
}

std::optional<TXnTagSpan> TXnTagText::Find(std::string_view name, int position) const {
  if (name.empty() || name.front() == '/') return std::nullopt;
  const size_t wanted = position < 1 ? 1 : static_cast<size_t>(position);
  NameIndex& index = IndexFor(name);
  if (index.count < wanted) return std::nullopt;
  while (index.chain.size() < wanted && !index.chain_ended) {
    // Everything before the end of the last element stepped over is gone
    // from the searched text.
    const size_t from = index.chain.empty() ? 0 : index.chain.back().end;
    auto first = std::lower_bound(index.starts.begin(), index.starts.end(), from);
    std::optional<TXnTagSpan> span;
    if (first != index.starts.end()) {
      span = Locate(text_, *first, name, [&](std::string_view x, bool plain) {
        return CloseOccursFrom(x, from, plain);
      });
    }
    if (span) {
      index.chain.push_back(*span);
    } else {
      index.chain_ended = true;
    }
  }
  if (index.chain.size() < wanted) return std::nullopt;
  return index.chain[wanted - 1];
}

int CountFirstLevelTags(std::string_view src, std::string_view name) {
  if (src.empty() || name.empty() || name.front() == '/') return 0;
  std::string text(src);
  CloseCounts closes;
  closes.Update(text, 0, text.size(), +1);
  int count = 0;
  // No opening of the name starts before `from`: cutting an element out can
  // only form a new one across the cut.
  size_t from = 0;
  for (;;) {
    const size_t start = FindOpening(text, name, from);
    if (start == npos) break;
    const std::optional<TXnTagSpan> span =
        Locate(text, start, name,
               [&](std::string_view x, bool plain) { return closes.Occurs(text, x, plain); });
    if (!span) break;
    // Closing tags whose text reaches into the cut are recounted: those
    // starting after the last ">" or blank before it.
    const size_t last = start == 0 ? npos : text.find_last_of("> ", start - 1);
    const size_t recount = last == npos ? 0 : last + 1;
    closes.Update(text, recount, span->end, -1);
    text.erase(start, span->end - start);
    closes.Update(text, recount, start, +1);
    ++count;
    from = start > name.size() ? start - name.size() - 1 : 0;
  }
  return count;
}

std::string FindTagAttr(std::string_view opening_tag, std::string_view name) {
  if (name.empty()) return {};
  // The first " name " or " name=", in one pass over the blanks: a template
  // is read for some seventy attributes of one long tag.
  size_t at = npos;
  for (size_t p = opening_tag.find(' '); p != npos; p = opening_tag.find(' ', p + 1)) {
    const size_t after = p + 1 + name.size();
    if (after >= opening_tag.size()) break;
    if ((opening_tag[after] == ' ' || opening_tag[after] == '=') &&
        opening_tag.compare(p + 1, name.size(), name) == 0) {
      at = p;
      break;
    }
  }
  if (at == npos) return {};
  const size_t equals = opening_tag.find('=', at + 1 + name.size());
  if (equals == npos) return {};
  size_t begin = equals + 1;
  while (begin < opening_tag.size() && opening_tag[begin] == ' ') ++begin;
  char stop = ' ';
  if (begin < opening_tag.size() && (opening_tag[begin] == '"' || opening_tag[begin] == '\'')) {
    stop = opening_tag[begin];
    ++begin;
  }
  size_t end = begin;
  while (end < opening_tag.size() && opening_tag[end] != stop && opening_tag[end] != '>') ++end;
  return std::string(opening_tag.substr(begin, end - begin));
}

std::vector<std::string> ListTagNames(std::string_view src) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;  // lower-cased
  size_t stop = npos;
  for (size_t lt = src.find('<'); lt != npos; lt = src.find('<', lt + 1)) {
    if (lt + 1 < src.size() && (src[lt + 1] == '/' || src[lt + 1] == '!')) continue;
    if (stop == npos || stop < lt + 1) {
      stop = FindGtOrBlank(src, lt + 1);
      if (stop == npos) break;
    }
    const std::string_view name = src.substr(lt + 1, stop - lt - 1);
    // A "<" inside means the first one was text: the later one starts the
    // name. Listing both would make the list grow with the square of a run
    // of "<".
    if (name.empty() || name.find('<') != npos) continue;
    if (seen.insert(LowerAscii(name)).second) names.emplace_back(name);
  }
  return names;
}

void ClearTagsFromText(std::string& text, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string open = Wrap("<", name, "");
    // Each round removes at least the tag it found, so the text shrinks.
    for (size_t at = text.find(open); at != npos; at = text.find(open)) {
      const size_t gt = text.find('>', at);
      if (gt == npos) break;
      const std::string tag = text.substr(at, gt - at + 1);
      text = ReplaceIgnoringCase(text, tag, "");
    }
    text = ReplaceIgnoringCase(text, CloseTag(name), " ");
  }
}

}  // namespace lumen
