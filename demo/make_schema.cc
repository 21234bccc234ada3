// Writes the page server's schema script to standard output: every server
// table, charset latin1, table names without suffix.
//   lumen_make_schema [SUFFIX]
#include <iostream>
#include <stdexcept>

#include "foundation/schema_scripts.h"

int main(int argc, char** argv) {
  lumen::SchemaScriptOptions options;
  options.charset = "latin1";
  options.ticked = lumen::SchemaTableEntries(lumen::SchemaSide::kServer);
  if (argc > 1) {
    options.use_suffix = true;
    options.suffix = argv[1];
  }
  try {
    std::cout << lumen::GenerateSchemaScript(lumen::SchemaSide::kServer, options);
  } catch (const std::exception& e) {
    std::cerr << "lumen_make_schema: " << e.what() << "\n";
    return 1;
  }
  return std::cout.good() ? 0 : 1;
}
