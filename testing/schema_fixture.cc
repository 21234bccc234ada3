#include "testing/schema_fixture.h"

#include "foundation/connect_params.h"
#include "foundation/schema_scripts.h"

namespace lumen::testing {

void FillConnectParams(TConnectParams& params, const ScratchDatabase& db) {
  const DbEndpoint& ep = db.endpoint();
  params.AddParameter("hostname", ep.host);
  params.AddParameter("database", db.name());
  params.AddParameter("user_name", ep.user);
  params.AddParameter("password", ep.password);
  params.AddParameter("port", std::to_string(ep.port));
}

void RunSchemaScript(const ScratchDatabase& db, std::string_view script) {
  RunSchemaScript([&db](const std::string& sql) { db.Exec(sql); }, script);
}

void RunSchemaScript(const std::function<void(const std::string& sql)>& exec, std::string_view script) {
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
      exec(statement);
      statement.clear();
    }
  }
  if (!statement.empty()) exec(statement);
}

namespace {

std::string SchemaScript(SchemaSide side, SchemaScriptOptions options) {
  options.charset = "latin1";
  options.ticked = SchemaTableEntries(side);
  return GenerateSchemaScript(side, options);
}

}  // namespace

std::string ServerSchemaScript(std::string_view suffix) {
  SchemaScriptOptions options;
  options.use_suffix = !suffix.empty();
  options.suffix = std::string(suffix);
  return SchemaScript(SchemaSide::kServer, std::move(options));
}

void LoadServerSchema(const ScratchDatabase& db, std::string_view suffix) {
  RunSchemaScript(db, ServerSchemaScript(suffix));
}

void LoadLocalSchema(const ScratchDatabase& db, std::string_view default_password) {
  SchemaScriptOptions options;
  options.default_password = std::string(default_password);
  RunSchemaScript(db, SchemaScript(SchemaSide::kLocal, std::move(options)));
}

}  // namespace lumen::testing
