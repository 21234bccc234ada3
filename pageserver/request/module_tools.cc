/*
 * Offers stateless text helpers that cut, pad, decode and reformat strings. Input that does not
 * fit yields an empty string, the unchanged text or a default instead of an error.
 */
#include "pageserver/request/module_tools.h"

#include <charconv>
#include <vector>

#include "foundation/run_escape.h"
#include "foundation/tag_param_replace.h"
#include "foundation/text_helpers.h"

namespace lumen {

std::string StreamToSQLText(std::string_view stream, size_t position, int64_t count) {
  // Also keeps substr from throwing on a position past the end.
  if (position >= stream.size()) return {};
  std::string_view rest = stream.substr(position);
  if (count > 0 && static_cast<uint64_t>(count) < rest.size()) rest = rest.substr(0, static_cast<size_t>(count));
  // Escaping comes after the cut, so the result can be longer than `count` but no escape sequence
  // is split.
  return MysqlEscape(rest);
}

void DecodeHtmlEntities(std::string& text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&quot;", "\""}, {"&amp;", "&"}, {"&lt;", "<"}, {"&nbsp;", " "}, {"&gt;", ">"}};
  // The order shows in the result: "&amp;lt;" first becomes "&lt;" and then "<", while
  // "&amp;quot;" stays at "&quot;" because quotes were handled before.
  for (const auto& [entity, ch] : kEntities) ReplaceText(text, entity, ch, TXnReplaceFlags{true, true});
}

std::string FormatTime(std::string_view time_text) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  while (true) {
    size_t p = time_text.find(':', from);
    parts.push_back(time_text.substr(from, p == std::string_view::npos ? std::string_view::npos : p - from));
    if (p == std::string_view::npos) break;
    from = p + 1;
  }
  // "9:5" has two parts and "9:5:3:" four, the last one empty, so both come back unchanged.
  if (parts.size() != 3) return std::string(time_text);
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    int v = 0;
    auto [end, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), v);
    // The number must fill its part, so "5a" and " 5" are refused. Ranges are not checked:
    // "99:99:99" passes.
    if (parts[i].empty() || ec != std::errc() || end != parts[i].data() + parts[i].size() || v < 0) {
      return std::string(time_text);
    }
    if (i) out.push_back(':');
    out += ZeroPad(v, 2);
  }
  return out;
}

std::string ZeroPad(int64_t number, int width) {
  // Negating as unsigned keeps the smallest int64_t defined.
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  std::string digits = std::to_string(magnitude);
  // The sign is not counted in the width: -5 with width 2 gives "-05".
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return number < 0 ? "-" + digits : digits;
}

int StrToIntDef(std::string_view text, int def) { return StringToInteger(text, def); }

std::string DropFirstThree(std::string_view text) {
  return text.size() <= 3 ? std::string() : std::string(text.substr(3));
}

void WriteToStream(std::string_view data, int64_t length, std::string& stream) {
  if (length <= 0) return;
  size_t n = static_cast<uint64_t>(length) < data.size() ? static_cast<size_t>(length) : data.size();
  stream.append(data.data(), n);
}

std::string GetEditArea(std::string_view area_tag, std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  std::string open = "<" + std::string(area_tag) + ">";
  std::string close = "</" + std::string(area_tag) + ">";
  size_t start = text.find(open);
  if (start == std::string_view::npos) return {};
  start += open.size();
  // The search starts behind the opening tag, so an earlier closing tag is ignored. Tags match
  // byte for byte, without attributes.
  size_t end = text.find(close, start);
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(start, end - start));
}

}  // namespace lumen
