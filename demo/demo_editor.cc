/*
 * Prepares what the editor needs to work on the demo: the SQL script of its local schema, and an
 * ini file with the connection profile and the parameter store's settings. The profile goes in
 * through a load, change and save of the whole ini document; the parameters follow through a store
 * that finds the same file by folder and name.
 */
#include <string>

#include "demo/demo_site.h"
#include "editor/core/admin/connection_profiles.h"
#include "editor/core/module/tree_commands.h"
#include "foundation/ini_file.h"
#include "foundation/params_store.h"
#include "foundation/schema_scripts.h"
#include "foundation/scrambler.h"

namespace lumen {

std::string DemoEditorSchema(const std::string& password) {
  SchemaScriptOptions options;
  options.charset = "latin1";
  options.ticked = SchemaTableEntries(SchemaSide::kLocal);
  options.default_password = password;
  return GenerateSchemaScript(SchemaSide::kLocal, options);
}

void WriteDemoProfile(const std::string& ini_path, const std::string& name, const DemoConnection& connection) {
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  IniFile ini(ini_path);
  IniDocument doc = ini.Load();
  // Values in the order of the MySQL kind: host, database, user, password, port.
  SaveProfile(doc, name,
              {1, {connection.host, connection.database, connection.user, connection.password, connection.port}},
              coder);
  SetDefaultConnection(doc, name);
  // Saved before the store below is pointed at the same file, so the two writers take turns.
  ini.Save(doc);

  // "/tmp/demo/ed.ini" gives folder "/tmp/demo" and name "ed.ini"; a path without a slash means
  // the working directory.
  const size_t slash = ini_path.rfind('/');
  TCheckIniFile check;
  check.SetIniFileCatalog(slash == std::string::npos ? "." : ini_path.substr(0, slash));
  check.SetIniFileName(slash == std::string::npos ? ini_path : ini_path.substr(slash + 1));
  TXnParamsStore store;
  SetupDataModuleViewState(store);
  store.SetCheckIniFile(&check);
  for (int i = 0; i < store.ParamItems().Count(); ++i) {
    TXnParamItem& item = store.ParamItems().GetItem(i);
    if (item.ParamKind() == xnpkBoolean) item.SetValue(true);
  }
  store.SetStoreParameters();
}

}  // namespace lumen
