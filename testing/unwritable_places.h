#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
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

// A full disk for this process alone while it lives: no file it writes may
// grow (a write fails with EFBIG instead of ending the process). Another
// process, such as the database server, is not touched.
class FullDisk {
 public:
  FullDisk() {
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit none{0, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &old_); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_{};
};

// Sets or clears the immutable flag of the folder `path` (root only, and
// only where the file system keeps the flag); false when it could not.
bool SetFolderImmutable(const std::string& path, bool on);

// While it lives, no file can be made in, removed from or renamed into the
// folder `path`, by anyone: its mode says read-only, and for root, whom a
// mode does not stop, the folder is made immutable too. The files already
// in it stay writable in place. Works() says whether the file system could
// do it (a folder left writable would make a test prove nothing).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    using std::filesystem::perms;
    std::filesystem::permissions(path_, perms::owner_read | perms::owner_exec);
    if (::geteuid() == 0) immutable_ = SetFolderImmutable(path_, true);
  }
  ~ReadOnlyFolder() {
    if (immutable_) SetFolderImmutable(path_, false);
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Works() const {
    const std::string probe = path_ + "/.probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

 private:
  std::string path_;
  bool immutable_ = false;
};

}  // namespace lumen::testing
