/*
 * Brings an existing editor database up to the keys its reads use. One query fetches the tables
 * and keys that are present, the difference from the fixed list is worked out in memory, and each
 * table that lacks keys gets a single ALTER through the runner.
 */
#include "foundation/schema_keys.h"

#include <memory>
#include <set>
#include <utility>

#include "foundation/run.h"

namespace lumen {

const std::vector<TXnTableKey>& EditorReadKeys() {
  static const std::vector<TXnTableKey> keys = {
      {"used", "did", "`did`,`label`"},
      {"used", "uid", "`uid`,`label`"},
      {"blb", "id_fk_rtree", "`id_fk_rtree`,`label`"},
      {"blb", "label", "`label`"},
      {"rtree", "id_fk_rtree", "`id_fk_rtree`,`label`,`type`"},
      {"rtree", "type", "`type`,`label`"},
  };
  return keys;
}

TXnKeysReport AddMissingEditorKeys(TXnRun& run) {
  TXnKeysReport report;
  std::set<std::string> tables;
  for (const TXnTableKey& k : EditorReadKeys()) tables.insert(k.table);
  std::string names;
  // Gives 'blb','rtree','used' for the IN clauses; the set has sorted the names and dropped the
  // repeats.
  for (const std::string& t : tables) names += (names.empty() ? "'" : ",'") + t + "'";
  // Table names compare without case: a server on a case-blind file system
  // may list them either way, and UpperCaseTableName writes them upper-case.
  std::unique_ptr<MysqlResult> rows = run.ReadRows(
      "select lower(table_name), index_name from information_schema.statistics where table_schema = database() "
      "and lower(table_name) in (" + names + ") union select lower(table_name), '' from information_schema.tables "
      "where table_schema = database() and lower(table_name) in (" + names + ")");
  // Without a result both lists of the report stay empty, just as when no key is missing.
  if (!rows) return report;
  std::set<std::pair<std::string, std::string>> present;  // (table, key); key "" for the table itself
  for (size_t r = 0; r < rows->RowCount(); ++r) present.emplace(rows->Value(r, 0), rows->Value(r, 1));
  // One statement a table: MyISAM copies the table for each ALTER.
  for (const std::string& table : tables) {
    // The second half of the union gives each existing table a row with an empty key name; no such
    // row means there is no table to alter.
    if (!present.contains({table, ""})) continue;
    std::string adds;
    std::vector<std::string> names_added;
    for (const TXnTableKey& k : EditorReadKeys()) {
      if (k.table != table || present.contains({table, k.name})) continue;
      adds += std::string(adds.empty() ? " " : ", ") + "add key `" + k.name + "` (" + k.columns + ")";
      names_added.push_back(table + "." + k.name);
    }
    if (adds.empty()) continue;
    const bool done = run.ExecSQLWithCounts("alter table `" + run.GetUpperCaseTableName(table) + "`" + adds).executed;
    // The keys of a table went out in one statement, so they share its outcome and its error text.
    for (const std::string& what : names_added) {
      if (done)
        report.added.push_back(what);
      else
        report.failed.push_back(what + ": " + run.LastError());
    }
  }
  return report;
}

}  // namespace lumen
