#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace lumen {

// A fresh temp directory made the working directory for the test's lifetime
// (the page server reads lumgate.ini from there).
class TempCwd {
 public:
  TempCwd() : old_(std::filesystem::current_path()) {
    char tmpl[] = "/tmp/lumen-gate-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
  }
  ~TempCwd() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempCwd(const TempCwd&) = delete;
  TempCwd& operator=(const TempCwd&) = delete;

  void WriteIni(const std::string& text) const {
    std::ofstream(dir_ / "lumgate.ini", std::ios::binary) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace lumen
