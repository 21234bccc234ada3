#pragma once

// Private folders under /tmp for tests, fixtures, benchmarks and fuzz
// targets. Header-only, so that programs built without the test libraries
// (the fuzz targets) use the same one.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace lumen::testing {

// Makes a new empty folder "/tmp/<prefix>XXXXXX" (mode 0700) and answers its
// path. The caller owns the folder and removes it. Throws
// std::runtime_error when none can be made.
inline std::string MakeScratchDir(const std::string& prefix) {
  std::string name = "/tmp/" + prefix + "XXXXXX";
  if (!::mkdtemp(name.data())) throw std::runtime_error("cannot create a scratch directory " + name);
  return name;
}

// A new folder under /tmp, removed with everything in it on destruction.
// Not copyable: the folder is owned by this object.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "lumen-test-") : path_(MakeScratchDir(prefix)) {}
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `content` byte for byte into the file `name` of the folder and
  // returns the file's path.
  std::string Write(const std::string& name, const std::string& content) const {
    std::string file = path_ + "/" + name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::string path_;
};

}  // namespace lumen::testing
