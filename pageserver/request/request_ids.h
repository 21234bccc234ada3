#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

class WebFields;

// A numeric id taken from a request: an optional "-" and decimal digits that
// fit 64 bits, nothing else (no blanks, no "+", no letters). Anything else is
// no id. Ids are only ever placed into SQL through this.
std::optional<int64_t> ParseRequestId(std::string_view text);

// The canonical decimal text of ParseRequestId(fields.Value(name)); "" when
// the field is missing or not a number.
std::string RequestIdText(const WebFields& fields, std::string_view name);

// Whether `code` can be a language of a request: the two lower-case letters
// of a known language.
bool IsLanguageCode(const std::string& code);

}  // namespace lumen
