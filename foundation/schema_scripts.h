#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// The SQL scripts that set up both databases. Neither program creates
// tables at run time: the editor writes these scripts and the administrator
// runs them (the editor only adds keys that an older database lacks,
// schema_keys.h). They sit with the shared services because the
// tables are the one data model of both programs (the login component reads
// `empl`, the page server every server table), and the tests of each layer
// build their databases from them.
//
// Each side carries one script per table ("CREATE TABLE IF NOT EXISTS ...
// ENGINE=MyISAM DEFAULT CHARSET=<#charset>;", some followed by INSERTs of
// default rows). Server table names are followed by "<#suffix>", the site's
// segment of a shared database.
enum class SchemaSide { kLocal, kServer };

// The table entries of a side in list order ("Adml", "Blb", ...): 12 local,
// 42 server. An entry names its script by its lower-case text.
const std::vector<std::string>& SchemaTableEntries(SchemaSide side);

// The script of one table, lines without line ends, with the placeholders
// still in it; empty when the side has no table of that (lower-case) name.
// The local `empl` script holds the default user's row with the scrambled
// password of `kDefaultEditorPassword`.
std::vector<std::string> SchemaTableScript(SchemaSide side, std::string_view entry);

// The character sets offered for the script, in list order.
const std::vector<std::string>& SchemaCharsets();

// The reserved words a database name must not be (compared whole with the
// lower-case name).
const std::vector<std::string>& SchemaReservedWords();

// The default editor user's initial password, a setting with this default.
inline constexpr std::string_view kDefaultEditorPassword = "webmaster";
// Longest password the `empl.psw` column holds whole (two hex digits a byte).
inline constexpr size_t kMaxEditorPasswordBytes = 16;

struct SchemaScriptOptions {
  bool create_database = false;  // 'Use "CREATE DATABASE" in SQL File'
  std::string database_name;     // "Database Name"
  std::string charset = "latin1";
  bool use_suffix = false;       // "Suffix in Tables Names" (server side only)
  std::string suffix;
  // The ticked entries; the script follows list order whatever order these
  // are in. Unknown entries are ignored.
  std::vector<std::string> ticked;
  // Local side: the default user's initial password, scrambled and written
  // as hex into the `empl` row.
  std::string default_password = std::string(kDefaultEditorPassword);
};

// "" when the options may generate a script, else the message to show:
// "Empty Database Name!", "Reserved Word!" or "Restricted Symbol!" for the
// database name (checked only with create_database), "Restricted Symbol!"
// for the suffix (server side, with use_suffix; an empty suffix is valid).
// Restricted: blank, ",", ".", ":", ";", the back quote, control characters
// and every byte from 192 to 255.
std::string ValidateSchemaScript(SchemaSide side, const SchemaScriptOptions& options);

// The script text: optional "CREATE DATABASE IF NOT EXISTS name;" and
// "USE name;", then for each ticked entry in list order an empty line, the
// comment "/* Entry */" and the table's lines; every line ends in CR LF.
// "<#charset>" becomes the charset and, on the server side, "<#suffix>" the
// suffix (or nothing without use_suffix); both ignoring case.
// Throws std::invalid_argument when ValidateSchemaScript fails, when the
// charset is not one of SchemaCharsets(), or when the local script needs
// the default password and it is empty, longer than kMaxEditorPasswordBytes
// or holds the byte 0 (a stored password must never be cut).
std::string GenerateSchemaScript(SchemaSide side, const SchemaScriptOptions& options);

// The file name the save dialog suggests: the database name with
// create_database, else "sqlscript"; the server side adds "_" + suffix when
// use_suffix is on.
std::string SuggestedSchemaFileName(SchemaSide side, const SchemaScriptOptions& options);

// The stored `empl.psw` form of an editor password: upper-case hex of the
// cosine-mode scramble with the default table.
std::string ScrambledEditorPassword(std::string_view password);

}  // namespace lumen
