#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

// An ordered list of name/value pairs as a request carries them (query,
// body or cookies). Names repeat freely; lookups by name ignore ASCII case and
// find the first pair, order of arrival is kept for callers that walk them.
class WebFields {
 public:
  void Add(std::string name, std::string value);
  void Clear() { fields_.clear(); }

  int Count() const { return static_cast<int>(fields_.size()); }
  bool Empty() const { return fields_.empty(); }
  // Name and value of pair `index`; `index` must be in [0, Count()).
  const std::string& Name(int index) const { return fields_[static_cast<size_t>(index)].first; }
  const std::string& ValueAt(int index) const { return fields_[static_cast<size_t>(index)].second; }

  // The value of the first pair named `name` (ASCII case ignored); "" when
  // there is none.
  std::string Value(std::string_view name) const;
  // Whether a pair named `name` is present (an empty value counts).
  bool Has(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// Decodes one URL-encoded component: "+" becomes a space and "%XX" (either
// case of hex digit) the byte XX. A "%" not followed by two hex digits is kept
// as it stands, so malformed input decodes to something instead of failing.
std::string UrlDecode(std::string_view text);

// Appends the pairs of an "a=1&b=2" text to `fields`, decoding names and
// values with UrlDecode. A part without "=" is a name with an empty value;
// empty parts ("&&") are skipped.
void ParseUrlEncoded(std::string_view text, WebFields& fields);

// Appends the pairs of a Cookie header ("a=1; b=2") to `fields`, trimming
// the blanks around each pair and URL-decoding names and values (replies
// encode them the same way).
void ParseCookieHeader(std::string_view header, WebFields& fields);

// URL-encodes `text` for a cookie name or value: letters, digits and "-_.*"
// stay, a space becomes "+", every other byte "%XX" with upper-case digits.
std::string UrlEncodeCookie(std::string_view text);

}  // namespace lumen
