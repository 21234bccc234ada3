// lumgate: the page server, started by the web server once per request.
#include <iostream>

#include "pageserver/module/web_module.h"
#include "platform/web/web_request.h"

int main() {
  std::ios::sync_with_stdio(false);
  lumen::TWebM module;
  return module.Run(lumen::EnvironmentFromProcess(), std::cin, std::cout, std::cerr);
}
