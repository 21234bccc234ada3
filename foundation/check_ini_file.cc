/*
 * Finds the path of a program's ini file, creates an empty file if asked to, and opens it with
 * access that depends on the kind of program. The program path is read once at construction and
 * feeds the path rule. Open uses whatever path was computed last, so Activate or SetIniFile has to
 * run before it.
 */
#include "foundation/check_ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace lumen {
namespace {

std::string ChangeExtension(const std::string& file, const std::string& ext) {
  size_t slash = file.rfind('/');
  size_t dot = file.rfind('.');
  // A dot counts only behind the last slash: "/opt/app.d/tool" becomes "/opt/app.d/tool.ini", not
  // "/opt/app.ini".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    return file.substr(0, dot) + ext;
  return file + ext;
}

std::string SelfExePath() {
  char buf[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

TCheckIniFile::TCheckIniFile(Program program) : program_(program), program_path_(SelfExePath()) {}

void TCheckIniFile::SetIniFile() {
  if (program_ == Program::kPageServer) {
    char buf[4096];
    std::string cwd = ::getcwd(buf, sizeof buf) ? buf : ".";
    ini_file_ = cwd + "/" + kPageServerIniName;
    return;
  }
  const std::string& p = program_path_;
  size_t slash = p.rfind('/');
  // The folder keeps its slash, "/opt/app/tool" giving "/opt/app/" and "tool", so a name can be
  // appended directly; the catalog branches add their own.
  std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  if (ini_file_catalog_.empty() && ini_file_name_.empty()) {
    const char* over = std::getenv(kOverrideVariable);
    ini_file_ = over && *over ? std::string(over) : ChangeExtension(p, ".ini");
  } else if (ini_file_catalog_.empty()) {
    ini_file_ = folder + ini_file_name_;
  } else if (ini_file_name_.empty()) {
    ini_file_ = ini_file_catalog_ + "/" + ChangeExtension(file, ".ini");
  } else {
    ini_file_ = ini_file_catalog_ + "/" + ini_file_name_;
  }
}

void TCheckIniFile::Activate() {
  SetIniFile();
  if (program_ == Program::kPageServer) return;
  struct stat st;
  if (::stat(ini_file_.c_str(), &st) == 0) {
    exist_ = true;
    return;
  }
  exist_ = false;
  if (if_not_exist_ != ieCreate) return;
  // With O_EXCL the call succeeds only if it creates the file itself.
  int fd = ::open(ini_file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    exist_ = true;
  }
}

IniFile TCheckIniFile::Open() const {
  return lumen::IniFile(ini_file_, program_ == Program::kPageServer ? IniFile::Access::kReadOnly
                                                                    : IniFile::Access::kReadWrite);
}

}  // namespace lumen
