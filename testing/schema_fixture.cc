/*
 * Generates the server or local schema and loads it into a scratch database, and fills connection
 * parameters for that database. The load functions build a script through SchemaScript, then
 * RunSchemaScript cuts it into statements and passes them one by one to a callback, which here is
 * ScratchDatabase::Exec. An exception from the callback ends the run, with the earlier statements
 * already carried out.
 */
#include "testing/schema_fixture.h"

#include "foundation/connect_params.h"
#include "foundation/schema_scripts.h"
#include "platform/common/ascii_text.h"

namespace lumen::testing {

void FillConnectParams(TConnectParams& params, const ScratchDatabase& db) {
  const DbEndpoint& ep = db.endpoint();
  // A set that declares a parameter already (the editor's kind sets do)
  // gets its value there: the runner reads the first of a name.
  auto set = [&params](const std::string& name, const std::string& value) {
    TConParams& list = params.ConParameters();
    for (int i = 0; i < list.Count(); ++i) {
      if (EqualsIgnoreCase(list.GetItem(i).ParamName(), name)) {
        list.GetItem(i).SetParameter(value);
        return;
      }
    }
    params.AddParameter(name, value);
  };
  set("hostname", ep.host);
  set("database", db.name());
  set("user_name", ep.user);
  set("password", ep.password);
  set("port", std::to_string(ep.port));
}

void RunSchemaScript(const ScratchDatabase& db, std::string_view script) {
  RunSchemaScript([&db](const std::string& sql) { db.Exec(sql); }, script);
}

void RunSchemaScript(const std::function<void(const std::string& sql)>& exec, std::string_view script) {
  std::string statement;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t nl = script.find('\n', pos);
    // On the last line without a newline nl is npos, which substr takes as the rest of the script.
    std::string_view line = script.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    pos = nl == std::string_view::npos ? script.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank and comment lines are skipped only between statements; inside one they are kept as
    // part of its text.
    if (statement.empty() && (line.empty() || line.starts_with("/*"))) continue;
    statement.append(line).append("\n");
    // Only a semicolon at the very end of a line closes a statement: "a; b;" on one line goes out
    // as one, and a semicolon in mid-line splits nothing.
    if (!line.empty() && line.back() == ';') {
      exec(statement);
      statement.clear();
    }
  }
  // Text after the last closing semicolon still runs as a statement.
  if (!statement.empty()) exec(statement);
}

namespace {

std::string SchemaScript(SchemaSide side, SchemaScriptOptions options) {
  options.charset = "latin1";
  // The entries must come from the same side as the script generated from them.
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
