// The demo's editor side.
//   lumen_demo_editor schema PASSWORD
//       writes the editor database's script (every local table, charset
//       latin1) whose user "webmaster" has PASSWORD
//   lumen_demo_editor profile INI NAME HOST PORT DATABASE USER [PASSWORD]
//       writes connection profile NAME into the editor's ini file INI, makes
//       it the default and switches every band of the main window on
//   lumen_demo_editor site DEMO_DIR HOST PORT DATABASE USER DOMAIN
//       writes the demo site into the editor database DATABASE (which holds
//       the schema and no site), publishing to lumgate at DOMAIN; the
//       pictures come from DEMO_DIR/pictures, the database password from the
//       environment variable LUMEN_DB_PASSWORD (none when unset)
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "demo/demo_site.h"
#include "editor/core/admin/connection_profiles.h"
#include "editor/core/module/tree_commands.h"
#include "foundation/connect_params.h"
#include "foundation/ini_file.h"
#include "foundation/params_store.h"
#include "foundation/schema_scripts.h"
#include "foundation/scrambler.h"

namespace {

int Schema(const std::string& password) {
  lumen::SchemaScriptOptions options;
  options.charset = "latin1";
  options.ticked = lumen::SchemaTableEntries(lumen::SchemaSide::kLocal);
  options.default_password = password;
  std::cout << lumen::GenerateSchemaScript(lumen::SchemaSide::kLocal, options);
  return std::cout.good() ? 0 : 1;
}

int Profile(char** a, int n) {
  const std::string ini_path = a[0];
  lumen::TXnSCoder coder;
  coder.SetCoder(lumen::xnctCosCode);
  lumen::IniFile ini(ini_path);
  lumen::IniDocument doc = ini.Load();
  // Values in the order of the MySQL kind: host, database, user, password, port.
  lumen::SaveProfile(doc, a[1], {1, {a[2], a[4], a[5], n > 6 ? a[6] : "", a[3]}}, coder);
  lumen::SetDefaultConnection(doc, a[1]);
  ini.Save(doc);

  const size_t slash = ini_path.rfind('/');
  lumen::TCheckIniFile check;
  check.SetIniFileCatalog(slash == std::string::npos ? "." : ini_path.substr(0, slash));
  check.SetIniFileName(slash == std::string::npos ? ini_path : ini_path.substr(slash + 1));
  lumen::TXnParamsStore store;
  lumen::SetupDataModuleViewState(store);
  store.SetCheckIniFile(&check);
  for (int i = 0; i < store.ParamItems().Count(); ++i) {
    lumen::TXnParamItem& item = store.ParamItems().GetItem(i);
    if (item.ParamKind() == lumen::xnpkBoolean) item.SetValue(true);
  }
  store.SetStoreParameters();
  return 0;
}

int Site(char** a) {
  lumen::TConnectParams params;
  params.AddParameter("hostname", a[1]);
  params.AddParameter("port", a[2]);
  params.AddParameter("database", a[3]);
  params.AddParameter("user_name", a[4]);
  const char* password = std::getenv("LUMEN_DB_PASSWORD");
  params.AddParameter("password", password ? password : "");
  lumen::WriteDemoSite(params, {a[5], "", std::string(a[0]) + "/pictures"});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "schema" && argc == 3) return Schema(argv[2]);
    if (command == "profile" && (argc == 8 || argc == 9)) return Profile(argv + 2, argc - 2);
    if (command == "site" && argc == 8) return Site(argv + 2);
  } catch (const std::exception& e) {
    std::cerr << "lumen_demo_editor: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: lumen_demo_editor schema PASSWORD\n"
               "       lumen_demo_editor profile INI NAME HOST PORT DATABASE USER [PASSWORD]\n"
               "       lumen_demo_editor site DEMO_DIR HOST PORT DATABASE USER DOMAIN\n";
  return 2;
}
