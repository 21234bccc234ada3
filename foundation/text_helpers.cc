/*
 * Cuts, searches, parses, replaces and splits text held as bytes, without any state between calls.
 * The substring functions take 1-based positions, turn them into 0-based offsets and check the
 * range before calling the standard library. Unusable input gives an empty string, 0, no value or
 * the caller's default rather than an exception. The integer functions all end in ParseInteger,
 * which alone decides what counts as a number.
 */
#include "foundation/text_helpers.h"

#include <charconv>
#include <limits>
#include <optional>

namespace lumen {

std::string LeftString(std::string_view s, int count) {
  if (count <= 0) return {};
  // substr cuts an overlong count down to the text, so no upper check is needed here.
  return std::string(s.substr(0, static_cast<size_t>(count)));
}

std::string RightString(std::string_view s, int count) {
  if (count <= 0) return {};
  size_t n = static_cast<size_t>(count);
  // This must come before the subtraction below, which is unsigned and would wrap for a count
  // longer than the text.
  if (n >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - n));
}

std::string MiddleString(std::string_view s, int start, int count) {
  if (count <= 0) return {};
  if (start < 1) start = 1;
  size_t from = static_cast<size_t>(start - 1);
  // substr throws for an offset beyond the end, so such a start is answered here.
  // MiddleString("abcdef", 2, 3) has from = 1 and gives "bcd".
  if (from >= s.size()) return {};
  return std::string(s.substr(from, static_cast<size_t>(count)));
}

int PositEx(std::string_view sub, std::string_view s, int offset) {
  if (sub.empty() || offset < 1) return 0;
  size_t from = static_cast<size_t>(offset - 1);
  // PositEx("b", "abcb", 3) searches from offset 2, finds offset 3 and returns 4.
  if (from > s.size()) return 0;
  size_t p = s.find(sub, from);
  return p == std::string_view::npos ? 0 : static_cast<int>(p + 1);
}

std::string BufferToStr(const char* buffer, int length) {
  if (!buffer || length <= 0) return {};
  // The length alone decides the end, so zero bytes inside are kept and `buffer` must hold at
  // least `length` readable bytes.
  return std::string(buffer, static_cast<size_t>(length));
}

std::optional<int32_t> ParseInteger(std::string_view str) {
  if (str.empty()) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (str[0] == '+' || str[0] == '-') {
    neg = str[0] == '-';
    i = 1;
  }
  // A sign with no digits after it is not a number.
  if (i == str.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < str.size(); ++i) {
    char c = str[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // The limit is one above the maximum, so that 2147483648 gets through for "-2147483648"; the
    // check after the loop rejects it when there is no minus. Testing at each digit also keeps `v`
    // from overflowing on long input.
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return std::nullopt;
  return static_cast<int32_t>(v);
}

int32_t StringToInteger(std::string_view str, int32_t def) { return ParseInteger(str).value_or(def); }

int32_t StringToInt(std::string_view str) { return StringToInteger(str, 0); }
int32_t StringToInt(std::string_view str, int32_t def) { return StringToInteger(str, def); }

double StringToFloat(std::string_view str) {
  // from_chars ignores the process locale (the editor's toolkit switches it to
  // the user's), so "." stays the decimal separator everywhere. The character
  // filter keeps out what from_chars would also take: "inf", "nan", blanks.
  if (str.empty()) return 0;
  for (char c : str) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return 0;
  }
  std::string_view body = str;
  bool neg = false;
  // from_chars takes a leading minus but no plus, so the sign is removed here and applied at the
  // end.
  if (body.front() == '+' || body.front() == '-') {
    neg = body.front() == '-';
    body.remove_prefix(1);
  }
  // A second sign right after the first ("+-1") is not a number.
  if (body.empty() || body.front() == '+' || body.front() == '-') return 0;
  double v = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  // The whole text must be consumed: "1.2.3" stops after 1.2 and therefore gives 0.
  if (ec != std::errc() || end != body.data() + body.size()) return 0;
  return neg ? -v : v;
}

std::string ReplaceIgnoringCase(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  // Matches are found in the lowered copies but the output is cut from `text` at the same offsets,
  // so lowering must keep each byte in its place.
  const std::string lower_text = LowerAscii(text);
  const std::string lower_from = LowerAscii(from);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = lower_text.find(lower_from, pos);
    // After the last match `hit` is npos, which as a length means the rest of the text.
    out.append(text.substr(pos, hit == std::string::npos ? hit : hit - pos));
    if (hit == std::string::npos) return out;
    out.append(to);
    // The search resumes after the match in the source, so inserted text is never searched again:
    // replacing "a" by "aa" ends normally.
    pos = hit + from.size();
  }
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    // A plain scan: find_first_of tests each byte against the set in turn.
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // Only CR followed by LF counts as one break: "a\r\n\nb" gives "a", "" and "b".
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// The unsigned casts matter where char is signed: bytes from 0x80 up would be negative, compare
// below the blank and be trimmed, which would damage UTF-8 text.
std::string TrimBlanksAndControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> items;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find(separator, from);
    if (end == std::string_view::npos) end = text.size();
    items.emplace_back(text.substr(from, end - from));
    // For the last item without a separator this steps one past the size, which ends the loop.
    from = end + 1;
  }
  return items;
}

}  // namespace lumen
