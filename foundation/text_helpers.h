#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The ASCII case helpers (LowerAscii, UpperAscii, EqualsIgnoreCase, ...) live
// with the platform layers, which need them too.
#include "platform/common/ascii_text.h"

namespace lumen {

// Substring helpers with 1-based positions; all are total (never throw) and
// clamp out-of-range arguments to the text.

// The first `count` bytes of `s` (all of it when shorter; empty for count <= 0).
std::string LeftString(std::string_view s, int count);
// The last `count` bytes of `s` (all of it when shorter; empty for count <= 0).
std::string RightString(std::string_view s, int count);
// `count` bytes from 1-based position `start`; a start below 1 counts from 1.
std::string MiddleString(std::string_view s, int start, int count);
// 1-based position of the first `sub` in `s` starting at `offset` or later;
// 0 when there is none, when `sub` is empty or when offset < 1.
int PositEx(std::string_view sub, std::string_view s, int offset);
// The first `length` bytes of `buffer` as text; empty for a null buffer.
std::string BufferToStr(const char* buffer, int length);

// `text` with every occurrence of `from` (ASCII case ignored) replaced by
// `to`, scanning left to right; unchanged for an empty `from`.
std::string ReplaceIgnoringCase(std::string_view text, std::string_view from, std::string_view to);

// The lines of `text`, split at CR LF, LF or CR; a last line break ends
// the last line without starting an empty one.
std::vector<std::string> SplitTextLines(std::string_view text);

// The 32-bit integer that `str` spells (optional sign, decimal digits, nothing
// else); `def` when it is empty, malformed or out of the 32-bit range.
int32_t StringToInteger(std::string_view str, int32_t def);
// The same, or nothing when `str` is not such an integer.
std::optional<int32_t> ParseInteger(std::string_view str);
// As StringToInteger with default 0.
int32_t StringToInt(std::string_view str);
int32_t StringToInt(std::string_view str, int32_t def);
// The number `str` spells in the C locale ("." as decimal separator, whatever
// the process locale is); 0 when it is not a number or out of double range.
double StringToFloat(std::string_view str);

// `s` without the blanks and control characters at both ends.
std::string TrimBlanksAndControls(std::string_view s);

// The items of a list whose items each end with `separator`, the last one
// with or without it, as the stored data writes id and parameter lists:
// "3;5;" and "3;5" give 3 and 5, "3;;5" gives 3, "" and 5, "" gives none.
std::vector<std::string> SplitList(std::string_view text, char separator = ';');

}  // namespace lumen
