#pragma once

#include <string>

namespace lumen::testing {

// The absolute path of the source tree, as the build configured it. Not
// taken from __FILE__: a compiler cache may hand the compiler paths relative
// to the build folder, which mean something else in a test's working
// folder.
std::string RepoRoot();

}  // namespace lumen::testing
