#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lumen {

// Where tests leave files for people to look at (screenshots and pictures):
// $LUMEN_TEST_OUTPUT_DIR, or test-output/ in the working directory (the
// test's build folder). Created when missing.
inline std::string TestOutputDir() {
  const char* env = std::getenv("LUMEN_TEST_OUTPUT_DIR");
  std::string dir =
      (env && *env) ? env : (std::filesystem::current_path() / "test-output").string();
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace lumen
