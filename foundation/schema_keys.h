#pragma once

#include <string>
#include <vector>

namespace lumen {

class TXnRun;

// A key that a table of the editor's database needs for the editor's reads
// beside the ones it was first made with.
struct TXnTableKey {
  const char* table;    // lower-case table name
  const char* name;     // the key's name
  const char* columns;  // its columns, as they go between the parentheses
};

// The keys that the editor's reads by owner, by link and by kind use: the
// links of an owner (used.did) or of a used object (used.uid), the parts of
// an object (blb.id_fk_rtree) or of a kind (blb.label: the site record), the
// objects of a folder (rtree.id_fk_rtree) and of a kind (rtree.type). The
// local schema script makes every one of them; databases made before it have
// them added when the editor opens them (AddMissingEditorKeys).
const std::vector<TXnTableKey>& EditorReadKeys();

// What AddMissingEditorKeys did.
struct TXnKeysReport {
  std::vector<std::string> added;   // "table.key"
  // "table.key: why" for each key the server refused (no ALTER or INDEX
  // right, a full disk, ...).
  std::vector<std::string> failed;
};

// Adds to the database `run` reaches every key of EditorReadKeys() whose
// table exists and lacks a key of that name. A key changes no row, and
// nothing that reads the tables reads them differently, only faster. One
// read of the database's keys when nothing is missing. A refusal is left
// in the runner's error record and the report; it never stops the caller:
// the editor works without the keys, only slower.
TXnKeysReport AddMissingEditorKeys(TXnRun& run);

}  // namespace lumen
