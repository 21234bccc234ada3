#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace lumen {

enum TXnSearchMachineFilterType { xnsmfExact, xnsmfNot, xnsmfLikeStart, xnsmfLikeEnd, xnsfLikeMiddle };

// One condition of a search: a word, or all words as a phrase.
struct TXnSearchFilterItem {
  std::string FilterValue;
  bool Phrase = false;
  TXnSearchMachineFilterType FilterType = xnsfLikeMiddle;
};

// A window of a text around hits: bytes [start, end). State 0 new, 1 being
// merged, 2 merged window, 3 used.
struct TXnFoundItem {
  size_t start = 0;
  size_t end = 0;
  int state = 0;
};

// What FindSearchHits learned about one text.
struct TXnHits {
  // The text's own spelling of each word hit, once each, in order found.
  std::vector<std::string> forms;
  // Merged windows, ordered by start, not overlapping.
  std::vector<TXnFoundItem> windows;
};

// Finds every filter value in `text`, left to right without overlaps,
// comparing lower-cased copies (windows-1251 rules) unless `case_sensitive`.
// Each hit of a word filter (not a phrase) adds the text's bytes at that
// place to the forms; each hit of any filter adds a window from `context`
// bytes before it to `context` bytes after it, within the text. Windows
// that overlap or touch are merged. Empty filter values find nothing.
TXnHits FindSearchHits(const std::vector<TXnSearchFilterItem>& filters, const std::string& text,
                       bool case_sensitive, int context);

// How a text is highlighted.
struct THighlightSettings {
  // Forms outside [min_length, max_length] bytes are not marked.
  size_t min_length = 3;
  size_t max_length = 0;
  // Class of the span around each marked form; none when empty.
  std::string css_class;
  // Escapes a piece of stored text for HTML; it must escape '&', '<', '>'
  // and '"'.
  std::function<std::string(const std::string&)> escape;
};

// `text` with every exact-case occurrence of the forms of `hits` wrapped in
// a span, longer forms first and no occurrence marked twice; the text
// around and inside the spans is escaped by `settings.escape`, so the only
// markup is the spans.
//
// Title mode (`snippet` false): the whole text, marked; escaped but unmarked
// when there is no window. Snippet mode: for each window its bytes, marked,
// with " ..." before it when it starts after the text's start and "... "
// after it when it ends before the text's end; empty without windows.
std::string HighlightSearchText(const std::string& text, const TXnHits& hits, bool snippet,
                                const THighlightSettings& settings);

// '"', '&', '<' and '>' as entities; every other byte as it is.
std::string SearchMnemo(const std::string& text);

}  // namespace lumen
