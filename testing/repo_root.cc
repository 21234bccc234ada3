/*
 * Returns the source tree path compiled in as LUMEN_SOURCE_DIR.
 */
#include "testing/repo_root.h"

namespace lumen::testing {

std::string RepoRoot() { return LUMEN_SOURCE_DIR; }

}  // namespace lumen::testing
