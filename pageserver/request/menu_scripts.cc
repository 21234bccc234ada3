#include "pageserver/request/menu_scripts.h"

namespace lumen {

// The texts of menu_command.js and menu_service.js, embedded at build time
// (cmake/EmbedText.cmake). Kept in plain ES5 without non-ASCII bytes: pages
// are served in many single-byte charsets and in old browsers.
extern const char kMenuCommandJs[];
extern const char kMenuServiceJs[];

const std::string& MenuCommandScript() {
  static const std::string script(kMenuCommandJs);
  return script;
}

const std::string& MenuServiceScript() {
  static const std::string script(kMenuServiceJs);
  return script;
}

}  // namespace lumen
