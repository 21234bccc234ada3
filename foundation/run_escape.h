#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumen {

// The runner's escaping of a value for a MySQL string literal (without the
// quotes): a backslash goes before double quote, single quote and backslash;
// NUL, tab, line feed and carriage return become \0, \t, \n and \r; every
// other byte stays. Stored part lengths depend on exactly this form.
std::string MysqlEscape(std::string_view value);

// Length in bytes of MysqlEscape(value), without building it.
size_t MysqlEscapedLength(std::string_view value);

// As MysqlEscape, and "%" and "_" are escaped too (\% and \_) and a
// backslash is written four times, so that the value matches itself
// literally inside a LIKE pattern.
std::string MysqlEscapeLike(std::string_view value);

}  // namespace lumen
