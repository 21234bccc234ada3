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
#include "foundation/connect_params.h"

namespace {

int Schema(const std::string& password) {
  std::cout << lumen::DemoEditorSchema(password);
  return std::cout.good() ? 0 : 1;
}

int Profile(char** a, int n) {
  lumen::WriteDemoProfile(a[0], a[1], {a[2], a[3], a[4], a[5], n > 6 ? a[6] : ""});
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
