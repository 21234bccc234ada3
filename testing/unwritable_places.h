#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/scratch_dir.h"

namespace lumen::testing {

// Places a write can not go. Tests run as root here, for whom a file's
// mode does not refuse a write: the read-only file is then one the kernel
// refuses to anyone.
struct BadPlace {
  const char* name;
  std::function<std::string(const ScratchDir&)> path;
};

inline const std::vector<BadPlace>& BadPlaces() {
  static const std::vector<BadPlace> places = {
      {"missing folder", [](const ScratchDir& dir) { return dir.path() + "/no/such/folder/out.bin"; }},
      {"a folder", [](const ScratchDir& dir) { return dir.path(); }},
      {"read-only file",
       [](const ScratchDir& dir) {
         if (::geteuid() == 0) return std::string("/proc/version");
         const std::string file = dir.Write("locked.bin", "old");
         std::filesystem::permissions(file, std::filesystem::perms::owner_read);
         return file;
       }},
      {"full disk", [](const ScratchDir&) { return std::string("/dev/full"); }},
  };
  return places;
}

}  // namespace lumen::testing
