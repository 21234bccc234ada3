#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/scratch_dir.h"

namespace lumen {

// A fresh temp directory made the working directory for the test's lifetime
// (the page server reads lumgate.ini from there).
class TempCwd {
 public:
  TempCwd() : old_(std::filesystem::current_path()), dir_(scratch_.path()) {
    std::filesystem::current_path(dir_);
  }
  ~TempCwd() { std::filesystem::current_path(old_); }
  TempCwd(const TempCwd&) = delete;
  TempCwd& operator=(const TempCwd&) = delete;

  void WriteIni(const std::string& text) const {
    std::ofstream(dir_ / "lumgate.ini", std::ios::binary) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  testing::ScratchDir scratch_{"lumen-gate-"};
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace lumen
