#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumen {

// Small text operations of the web module that several actions share (ids
// from requests: request_ids.h).

// `count` bytes of `stream` from `position` (all the rest when count <= 0 or
// when fewer remain), escaped as the runner escapes values (MysqlEscape). A
// position past the end gives "".
std::string StreamToSQLText(std::string_view stream, size_t position, int64_t count);

// Replaces, ignoring case and in this order, "&quot;", "&amp;", "&lt;",
// "&nbsp;" and "&gt;" by the characters they stand for.
void DecodeHtmlEntities(std::string& text);

// "h:m:s" with every part written with two digits ("9:5:3" gives
// "09:05:03"); a text that is not three numbers separated by ":" is returned
// unchanged.
std::string FormatTime(std::string_view time_text);

// Decimal `number` with leading zeros up to `width` digits; longer numbers
// stay as they are.
std::string ZeroPad(int64_t number, int width);

// The 32-bit number `text` spells; `def` when it is empty or not a number.
int StrToIntDef(std::string_view text, int def);

// `text` without its first three bytes ("" when shorter).
std::string DropFirstThree(std::string_view text);

// Appends the first `length` bytes of `data` to `stream`; nothing when
// length <= 0. Lengths beyond data.size() are cut to it.
void WriteToStream(std::string_view data, int64_t length, std::string& stream);

// The text between the first "<" + tag + ">" and the first "</" + tag + ">"
// after it, in `text` trimmed of blanks and control characters at both
// ends; "" when either is missing.
std::string GetEditArea(std::string_view area_tag, std::string_view text);

}  // namespace lumen
