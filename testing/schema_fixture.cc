#include "testing/schema_fixture.h"

#include "editor/core/schema_scripts.h"

namespace lumen::testing {

void RunSchemaScript(const ScratchDatabase& db, std::string_view script) {
  std::string statement;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t nl = script.find('\n', pos);
    std::string_view line = script.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    pos = nl == std::string_view::npos ? script.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (statement.empty() && (line.empty() || line.starts_with("/*"))) continue;
    statement.append(line).append("\n");
    if (!line.empty() && line.back() == ';') {
      db.Exec(statement);
      statement.clear();
    }
  }
  if (!statement.empty()) db.Exec(statement);
}

namespace {

void LoadSchema(const ScratchDatabase& db, SchemaSide side, SchemaScriptOptions options) {
  options.charset = "latin1";
  options.ticked = SchemaTableEntries(side);
  RunSchemaScript(db, GenerateSchemaScript(side, options));
}

}  // namespace

void LoadServerSchema(const ScratchDatabase& db, std::string_view suffix) {
  SchemaScriptOptions options;
  options.use_suffix = !suffix.empty();
  options.suffix = std::string(suffix);
  LoadSchema(db, SchemaSide::kServer, std::move(options));
}

void LoadLocalSchema(const ScratchDatabase& db, std::string_view default_password) {
  SchemaScriptOptions options;
  options.default_password = std::string(default_password);
  LoadSchema(db, SchemaSide::kLocal, std::move(options));
}

}  // namespace lumen::testing
