/*
 * Builds the SQL text that creates the tables of either side, from the table scripts compiled in
 * through schema_tables.inc. GenerateSchemaScript validates the options first, then collects
 * lines: the optional database statements, followed by the text of each ticked table. The
 * scrambled password goes in table by table, while charset and suffix are filled in once over the
 * joined script. SchemaTableScript hands out one table's lines by a shorter path that fills in the
 * password alone. Nothing here talks to a server; unusable options come back as a message or as an
 * exception.
 */
#include "foundation/schema_scripts.h"

#include <stdexcept>

#include "foundation/hex_runtime.h"
#include "foundation/scrambler.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

#include "foundation/schema_tables.inc"

// GenerateSchemaScript compares these exactly: "latin1" passes, "Latin1" is refused.
const char* const kCharsets[] = {
    "big5", "dec8", "cp850", "hp8", "koi8r", "latin1", "latin2", "swe7", "ascii", "ujis",
    "sjis", "hebrew", "tis620", "euckr", "koi8u", "gb2312", "greek", "cp1250", "gbk", "latin5",
    "armscii8", "utf8", "ucs2", "cp866", "keybcs2", "macce", "macroman", "cp852", "latin7",
    "cp1251", "cp1256", "cp1257", "binary", "geostd8", "cp932", "eucjpms",
};

// Entries must be lower-case: IsReservedWord lowers only the name it is given, so an entry with a
// capital would never match.
const char* const kReservedWords[] = {
    "add", "all", "alter", "analyze", "and", "as", "asc", "asensitive", "before", "between",
    "bigint", "binary", "blob", "both", "by", "call", "cascade", "case", "change", "char",
    "character", "check", "collate", "column", "condition", "connection", "constraint", "continue",
    "convert", "create", "cross", "current_date", "current_time", "current_timestamp",
    "current_user", "cursor", "database", "databases", "day_hour", "day_microsecond", "day_minute",
    "day_second", "dec", "decimal", "declare", "default", "delayed", "delete", "desc", "describe",
    "deterministic", "distinct", "distinctrow", "div", "double", "drop", "dual", "each", "else",
    "elseif", "enclosed", "escaped", "exists", "exit", "explain", "false", "fetch", "float",
    "float4", "float8", "for", "force", "foreign", "from", "fulltext", "goto", "grant", "group",
    "having", "high_priority", "hour_microsecond", "hour_minute", "hour_second", "if", "ignore",
    "in", "index", "infile", "inner", "inout", "insensitive", "insert", "int", "int1", "int2",
    "int3", "int4", "int8", "integer", "interval", "into", "is", "iterate", "join", "key", "keys",
    "kill", "label", "leading", "leave", "left", "like", "limit", "lines", "load", "localtime",
    "localtimestamp", "lock", "long", "longblob", "longtext", "loop", "low_priority", "match",
    "mediumblob", "mediumint", "mediumtext", "middleint", "minute_microsecond", "minute_second",
    "mod", "modifies", "natural", "not", "no_write_to_binlog", "null", "numeric", "on", "optimize",
    "option", "optionally", "or", "order", "out", "outer", "outfile", "precision", "primary",
    "procedure", "purge", "raid0", "read", "reads", "real", "references", "regexp", "release",
    "rename", "repeat", "replace", "require", "restrict", "return", "revoke", "right", "rlike",
    "schema", "schemas", "second_microsecond", "select", "sensitive", "separator", "set", "show",
    "smallint", "soname", "spatial", "specific", "sql", "sqlexception", "sqlstate", "sqlwarning",
    "sql_big_result", "sql_calc_found_rows", "sql_small_result", "ssl", "starting",
    "straight_join", "table", "terminated", "then", "tinyblob", "tinyint", "tinytext", "to",
    "trailing", "trigger", "true", "undo", "union", "unique", "unlock", "unsigned", "update",
    "upgrade", "usage", "use", "using", "utc_date", "utc_time", "utc_timestamp", "values",
    "varbinary", "varchar", "varcharacter", "varying", "when", "where", "while", "with", "write",
    "x509", "xor", "year_month", "zerofill",
};

// Looked for with a case-sensitive find before it is replaced, so a table text must spell it
// exactly like this.
constexpr std::string_view kPasswordPlaceholder = "<#defaultpsw>";

// A template because arrays of different length are different types; N is deduced from the side's
// table array.
template <size_t N>
const TableScript* FindTable(const TableScript (&tables)[N], std::string_view entry) {
  for (const TableScript& t : tables)
    if (LowerAscii(t.entry) == LowerAscii(entry)) return &t;
  return nullptr;
}

const TableScript* FindTable(SchemaSide side, std::string_view entry) {
  return side == SchemaSide::kLocal ? FindTable(kLocalTables, entry)
                                    : FindTable(kServerTables, entry);
}

// Gives at least one line, even for empty text. A closing line feed yields an empty last line:
// "a\nb\n" becomes "a", "b" and "".
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (true) {
    size_t nl = text.find('\n', pos);
    lines.emplace_back(text.substr(pos, nl == std::string_view::npos ? nl : nl - pos));
    if (nl == std::string_view::npos) return lines;
    pos = nl + 1;
  }
}

// Blank, ",", ".", ":", ";" and bytes 192..255 break the statements the
// names go into; control characters and the back quote would end a line or
// a quoted table name early.
bool HasRestrictedSymbol(std::string_view name) {
  for (char ch : name) {
    // Where char is signed, bytes from 128 up would be negative and count as below 32, so 128..191
    // would be refused too. As it stands, a UTF-8 name with any non-ASCII letter still fails,
    // because its lead byte is 194 or more.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127 || c >= 192 || c == ',' || c == '.' || c == ':' || c == ';' ||
        c == '`' || c == ' ')
      return true;
  }
  return false;
}

bool IsReservedWord(std::string_view name) {
  // The whole name is compared: "Select" is reserved, "selected" is not.
  const std::string lower = LowerAscii(name);
  for (const char* w : kReservedWords)
    if (lower == w) return true;
  return false;
}

// Compares exactly, unlike FindTable: "adml" does not tick the entry "Adml".
bool IsTicked(const SchemaScriptOptions& options, std::string_view entry) {
  for (const std::string& t : options.ticked)
    if (t == entry) return true;
  return false;
}

}  // namespace

// Both lists are built once, on the first call, and live until the program ends, so the returned
// reference stays valid.
const std::vector<std::string>& SchemaTableEntries(SchemaSide side) {
  static const std::vector<std::string> local = [] {
    std::vector<std::string> v;
    for (const TableScript& t : kLocalTables) v.emplace_back(t.entry);
    return v;
  }();
  static const std::vector<std::string> server = [] {
    std::vector<std::string> v;
    for (const TableScript& t : kServerTables) v.emplace_back(t.entry);
    return v;
  }();
  return side == SchemaSide::kLocal ? local : server;
}

std::vector<std::string> SchemaTableScript(SchemaSide side, std::string_view entry) {
  const TableScript* t = FindTable(side, entry);
  if (!t) return {};
  std::string text = t->text;
  if (text.find(kPasswordPlaceholder) != std::string::npos)
    text = ReplaceIgnoringCase(text, kPasswordPlaceholder,
                               ScrambledEditorPassword(kDefaultEditorPassword));
  return SplitLines(text);
}

const std::vector<std::string>& SchemaCharsets() {
  static const std::vector<std::string> v(std::begin(kCharsets), std::end(kCharsets));
  return v;
}

const std::vector<std::string>& SchemaReservedWords() {
  static const std::vector<std::string> v(std::begin(kReservedWords), std::end(kReservedWords));
  return v;
}

std::string ValidateSchemaScript(SchemaSide side, const SchemaScriptOptions& options) {
  if (options.create_database) {
    // An empty name would pass both checks below, so it has to be caught first.
    if (options.database_name.empty()) return "Empty Database Name!";
    if (IsReservedWord(options.database_name)) return "Reserved Word!";
    if (HasRestrictedSymbol(options.database_name)) return "Restricted Symbol!";
  }
  // The local side ignores the suffix, so a bad one left in the options does no harm there. An
  // empty suffix passes because it has no byte to object to.
  if (side == SchemaSide::kServer && options.use_suffix && HasRestrictedSymbol(options.suffix))
    return "Restricted Symbol!";
  return "";
}

// No offsets are set, so the result rests on the defaults of a new TXnSCoder. Changing those, or
// the mode or table chosen here, would make new values differ from passwords already stored.
std::string ScrambledEditorPassword(std::string_view password) {
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  coder.SetDefaultCryptTable();
  return TXnHexRuntime::StringToHex(coder.Encrypt(password));
}

std::string GenerateSchemaScript(SchemaSide side, const SchemaScriptOptions& options) {
  // Checked again here, so a caller that skipped ValidateSchemaScript gets an exception instead of
  // a broken script.
  if (std::string msg = ValidateSchemaScript(side, options); !msg.empty())
    throw std::invalid_argument("schema script: " + msg);
  bool known_charset = false;
  for (const char* c : kCharsets) known_charset = known_charset || options.charset == c;
  if (!known_charset) throw std::invalid_argument("schema script: unknown character set");

  std::vector<std::string> lines;
  if (options.create_database) {
    lines.push_back("CREATE DATABASE IF NOT EXISTS " + options.database_name + ";");
    lines.push_back("USE " + options.database_name + ";");
  }
  // Walking the side's own list, not options.ticked, fixes the order, drops unknown entries and
  // writes an entry ticked twice only once. It also means that FindTable below cannot return null.
  for (const std::string& entry : SchemaTableEntries(side)) {
    if (!IsTicked(options, entry)) continue;
    std::string text = FindTable(side, entry)->text;
    // The password is examined only if a ticked table holds the placeholder; otherwise even an
    // empty one is accepted. At the limit of 16 bytes the hex form has 32 digits.
    if (text.find(kPasswordPlaceholder) != std::string::npos) {
      const std::string& psw = options.default_password;
      if (psw.empty() || psw.size() > kMaxEditorPasswordBytes ||
          psw.find('\0') != std::string::npos)
        throw std::invalid_argument("schema script: unusable default password");
      text = ReplaceIgnoringCase(text, kPasswordPlaceholder, ScrambledEditorPassword(psw));
    }
    lines.emplace_back();
    lines.push_back("/* " + entry + " */");
    for (std::string& l : SplitLines(text)) lines.push_back(std::move(l));
  }

  std::string script;
  for (const std::string& l : lines) script += l + "\r\n";
  // Done on the joined script, so one pass covers all tables. The password is already in place as
  // hex digits, which cannot form a placeholder.
  script = ReplaceIgnoringCase(script, "<#charset>", options.charset);
  if (side == SchemaSide::kServer)
    script = ReplaceIgnoringCase(script, "<#suffix>", options.use_suffix ? options.suffix : "");
  return script;
}

// Database "shop" with suffix "eu" gives "shop_eu" on the server side and "shop" on the local
// side; no extension is added.
std::string SuggestedSchemaFileName(SchemaSide side, const SchemaScriptOptions& options) {
  std::string name = options.create_database ? options.database_name : "sqlscript";
  if (side == SchemaSide::kServer && options.use_suffix) name += "_" + options.suffix;
  return name;
}

}  // namespace lumen
