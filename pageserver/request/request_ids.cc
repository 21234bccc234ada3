/*
 * Checks request text before use as an id or language; ids are parsed and printed again, so "007"
 * becomes "7".
 */
#include "pageserver/request/request_ids.h"

#include <charconv>

#include "foundation/field_language.h"
#include "platform/web/web_fields.h"

namespace lumen {

std::optional<int64_t> ParseRequestId(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Parsing stops at the first non-digit, so "12a" leaves end short; overflow sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string RequestIdText(const WebFields& fields, std::string_view name) {
  std::optional<int64_t> id = ParseRequestId(fields.Value(name));
  return id ? std::to_string(*id) : std::string();
}

bool IsLanguageCode(const std::string& code) {
  // The size test guards the indexing; xnflDefault counts as unknown.
  return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z' &&
         XnFieldStringToLanguage(code) != xnflDefault;
}

}  // namespace lumen
