// lumgate: the page server, started by the web server once per request.
//   lumgate --rebuild-search-index HOST   rebuilds the search index and the
//   key of the galleries its texts show of the site that HOST names in
//   lumgate.ini (the working directory's), once, for a site published
//   before they existed.
#include <cstring>
#include <iostream>

#include "pageserver/module/web_module.h"
#include "platform/web/web_request.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  lumen::TWebM module;
  if (argc > 1 && std::strcmp(argv[1], "--rebuild-search-index") == 0) {
    if (argc != 3) {
      std::cerr << "usage: lumgate --rebuild-search-index HOST\n";
      return 2;
    }
    return module.RebuildSearchIndex(argv[2], std::cout, std::cerr);
  }
  return module.Run(lumen::EnvironmentFromProcess(), std::cin, std::cout, std::cerr);
}
