#include "platform/common/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

namespace lumen {
namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
  throw std::runtime_error("Cannot write file \"" + path + "\": " + reason);
}

[[noreturn]] void Refuse(const std::string& path, int error) { Refuse(path, std::strerror(error)); }

// The file a write to `path` lands in: a link is followed to the file it
// names, so that the rename replaces that file and not the link.
std::string Target(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;  // nothing there yet (or a link to nothing)
  std::string out(real);
  std::free(real);
  return out;
}

// A name beside `target` that no file has yet is found by trying: six
// letters or digits drawn at random, as mkstemp does, but created with the
// mode the caller asks for rather than mkstemp's fixed 0600.
std::string TemporaryName(const std::string& target) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
  std::string name = target + ".";
  for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
  return name + "~";
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes, FileAccess access) {
  if (path.empty()) Refuse(path, ENOENT);
  const std::string target = Target(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) Refuse(path, errno);
  if (exists) {
    // A folder or a device has no contents a rename could keep whole.
    if (S_ISDIR(old.st_mode)) Refuse(path, EISDIR);
    if (!S_ISREG(old.st_mode)) Refuse(path, "not a regular file");
    // A file the user may not write is not replaced behind their back by
    // way of its folder.
    if (::access(target.c_str(), W_OK) != 0) Refuse(path, errno);
  }

  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = TemporaryName(target);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                access == FileAccess::kOwnerOnly ? 0600 : 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) Refuse(path, errno);
  }

  bool ok = true;
  if (access == FileAccess::kOwnerOnly) {
    ok = ::fchmod(fd, 0600) == 0;
  } else if (exists) {
    // Owner first: a change of owner may clear the mode's set-id bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Only the superuser may give a file away; the mode still holds.
    }
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    Refuse(path, error);
  }
}

}  // namespace lumen
