#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumen {

// Where one element of a data string lies, as 0-based byte offsets into the
// text: [start, open_end) is the opening tag up to and including its first
// ">", [open_end, data_end) the data, [start, end) the whole element with its
// closing tag. An element whose name has no closing tag in the searched text
// ends right before the next "<" (or at the end of the text).
struct TXnTagSpan {
  size_t start = 0;
  size_t open_end = 0;
  size_t data_end = 0;
  size_t end = 0;
};

// A data string with an index of its elements, filled on demand and kept for
// the life of the object, so that reading every element of a name by position
// costs about one pass over the text instead of one pass per element.
//
// Find gives exactly what the rescanning reader gives: the n-th element of a
// name is the first one left after stepping over the n-1 before it, each step
// continuing behind the end of the element stepped over; a tag inside an
// element takes part in matching only when its closing tag occurs in the text
// still to be searched.
//
// Owns its copy of the text, which never changes. Copyable. Not safe for
// concurrent use, not even through const methods (the index fills lazily).
class TXnTagText {
 public:
  TXnTagText() = default;
  explicit TXnTagText(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }

  // The `position`-th element named `name` (1-based; below 1 acts as 1), or
  // nullopt when the text holds fewer, when an element on the way has no ">"
  // or nests directly inside one of its own name, or when `name` is empty or
  // begins with "/". Names compare exactly.
  std::optional<TXnTagSpan> Find(std::string_view name, int position) const;

 private:
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // What is known about one element name.
  struct NameIndex {
    std::vector<size_t> starts;     // every "<name " and "<name>", in text order
    size_t count = 0;               // non-overlapping matches of each form, summed
    std::vector<TXnTagSpan> chain;  // elements 1..k found so far by stepping
    bool chain_ended = false;       // there is no element k+1
  };

  NameIndex& IndexFor(std::string_view name) const;
  // True when "</" + name + ">" occurs at `from` or later. `plain`: the name
  // is known to hold no blank or ">".
  bool CloseOccursFrom(std::string_view name, size_t from, bool plain) const;

  std::string text_;
  mutable bool closes_built_ = false;
  // Start of the last "</x>" for every short x free of blanks and ">".
  mutable std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> last_close_;
  // Starts of the "</x>" with longer x, by the length of x, ascending.
  mutable std::unordered_map<size_t, std::vector<size_t>> long_closes_;
  mutable std::unordered_map<std::string, NameIndex, StringHash, std::equal_to<>> names_;
};

// The number of `name` elements at the first level of `src`: on a copy of the
// text the first such element is removed (with everything inside it) and
// counted, as long as one can be removed. 0 for an empty text or name.
int CountFirstLevelTags(std::string_view src, std::string_view name);

// The value of attribute `name` in `opening_tag` (an opening tag up to its
// first ">"): the first " " + name followed by a blank or "=", the value after
// the next "=" and any blanks, read to its closing quote (double or single)
// or, unquoted, to the next blank; never past the first ">". Empty when the
// name or the "=" is missing. Names compare exactly (callers lower-case).
std::string FindTagAttr(std::string_view opening_tag, std::string_view name);

// The distinct element names of `src` in order of first appearance: each "<"
// not followed by "/" or "!" starts a name that runs to the next ">" or blank
// (a "/" right before the ">" belongs to it). Names equal ignoring ASCII case
// count once; empty names and names holding a "<" are not listed; a name the
// text cuts off ends the list.
std::vector<std::string> ListTagNames(std::string_view src);

// Strips the elements named in `names` from `text`, name by name in order:
// while "<" + name occurs (case-sensitive), the opening tag found there (to
// its ">") is removed wherever it occurs, ignoring ASCII case; then every
// "</" + name + ">" (ignoring case) becomes one blank. An opening tag without
// ">" cannot be removed and ends the work on that name.
void ClearTagsFromText(std::string& text, const std::vector<std::string>& names);

}  // namespace lumen
