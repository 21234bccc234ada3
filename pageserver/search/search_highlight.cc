/*
 * Finds where search filters hit a text and writes the text as HTML with the hits in spans. The
 * finding step compares lower-cased copies but records the spelling and positions of the original
 * text. The highlighting step takes that result and looks the recorded spellings up again, exact
 * in case, instead of reusing the hit positions. Both steps must therefore be given the same text.
 */
#include "pageserver/search/search_highlight.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "pageserver/request/charset_convert.h"

namespace lumen {
namespace {

void AddForm(std::vector<std::string>& forms, std::string_view form) {
  if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.emplace_back(form);
}

std::vector<TXnFoundItem> MergeWindows(std::vector<TXnFoundItem> windows) {
  // Windows of the same start merge into one whatever their order: no need
  // for a stable sort (and its buffer).
  std::sort(windows.begin(), windows.end(),
            [](const TXnFoundItem& a, const TXnFoundItem& b) { return a.start < b.start; });
  std::vector<TXnFoundItem> merged;
  for (const TXnFoundItem& w : windows) {
    // Touching windows join as well: [0,10) and [10,15) become [0,15), while [11,15) would stay
    // apart. The larger end is kept because a later window can lie inside the earlier one, as
    // [5,8) does in [0,20).
    if (!merged.empty() && w.start <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, w.end);
    } else {
      merged.push_back({w.start, w.end, 2});
    }
  }
  return merged;
}

// Appends `piece` escaped, with the forms marked: longest first, each place
// once; `open` is the span's opening tag.
void Mark(std::string_view piece, const std::vector<const std::string*>& forms,
          const std::string& open, const THighlightSettings& settings, std::string& out) {
  // One flag for each byte of the piece. With the forms "search" and "arch" in "search arch", the
  // first takes bytes 0 to 5, so "arch" is refused at 2 and marked at 7.
  std::vector<bool> taken(piece.size(), false);
  std::vector<std::pair<size_t, size_t>> spans;
  for (const std::string* form : forms) {
    const size_t n = form->size();
    size_t from = 0;
    // An empty form would match without moving forward and loop for ever, hence the check on n.
    while (n > 0 && from + n <= piece.size()) {
      const size_t at = piece.find(*form, from);
      if (at == std::string_view::npos) break;
      if (std::any_of(taken.begin() + static_cast<std::ptrdiff_t>(at),
                      taken.begin() + static_cast<std::ptrdiff_t>(at + n), [](bool t) { return t; })) {
        from = at + 1;
        continue;
      }
      std::fill(taken.begin() + static_cast<std::ptrdiff_t>(at), taken.begin() + static_cast<std::ptrdiff_t>(at + n),
                true);
      spans.emplace_back(at, at + n);
      from = at + n;
    }
  }
  // The spans were collected form by form and must be in text order for the copying below. The
  // flags keep them from overlapping, so begin is never below done.
  std::sort(spans.begin(), spans.end());
  size_t done = 0;
  for (const auto& [begin, end] : spans) {
    // Escaping comes after the matching, piece by piece; in text escaped beforehand, the form
    // "amp" would match inside an entity.
    out += settings.escape(std::string(piece.substr(done, begin - done)));
    out += open;
    out += settings.escape(std::string(piece.substr(begin, end - begin)));
    out += "</span>";
    done = end;
  }
  out += settings.escape(std::string(piece.substr(done)));
}

}  // namespace

TXnHits FindSearchHits(const std::vector<TXnSearchFilterItem>& filters, const std::string& text,
                       bool case_sensitive, int context) {
  TXnHits hits;
  std::string haystack = text;
  if (!case_sensitive) TXnCharsetConvert::LowerCaseText(haystack);
  const size_t around = context > 0 ? static_cast<size_t>(context) : 0;
  std::vector<TXnFoundItem> windows;
  for (const TXnSearchFilterItem& filter : filters) {
    std::string needle = filter.FilterValue;
    if (needle.empty()) continue;
    if (!case_sensitive) TXnCharsetConvert::LowerCaseText(needle);
    // Positions in the lower-cased copy are used on the original text, which relies on
    // lower-casing keeping every byte in its place.
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size())) {
      if (!filter.Phrase) AddForm(hits.forms, std::string_view(text).substr(at, needle.size()));
      const size_t end = at + needle.size();
      // The check stops the unsigned start from wrapping: a 5-byte hit at 10 with a context of 30
      // gives [0,45), cut to the text's length.
      windows.push_back({at > around ? at - around : 0, std::min(text.size(), end + around), 0});
    }
  }
  hits.windows = MergeWindows(std::move(windows));
  return hits;
}

std::string HighlightSearchText(const std::string& text, const TXnHits& hits, bool snippet,
                                const THighlightSettings& settings) {
  if (hits.windows.empty()) return snippet ? std::string() : settings.escape(text);
  std::vector<const std::string*> forms;
  for (const std::string& form : hits.forms) {
    // With the default max_length of 0 no form passes, so the caller has to set it to get any
    // spans.
    if (form.size() >= settings.min_length && form.size() <= settings.max_length) forms.push_back(&form);
  }
  // Mark gives a contested place to the form that comes first, so this order is what lets longer
  // forms win.
  std::stable_sort(forms.begin(), forms.end(),
                   [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
  const std::string open =
      settings.css_class.empty() ? "<span>" : "<span class=\"" + settings.css_class + "\">";
  std::string out;
  if (!snippet) {
    Mark(text, forms, open, settings, out);
    return out;
  }
  for (const TXnFoundItem& w : hits.windows) {
    if (w.start >= text.size()) continue;
    const size_t end = std::min(w.end, text.size());
    // A window [5,20) of a 30-byte text gets both ellipses, one of [0,30) neither.
    if (w.start > 0) out += " ...";
    Mark(std::string_view(text).substr(w.start, end - w.start), forms, open, settings, out);
    if (end < text.size()) out += "... ";
  }
  return out;
}

std::string SearchMnemo(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A single pass over the input never sees its own output, so the ampersand of a new entity is
  // not escaped again.
  for (char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace lumen
