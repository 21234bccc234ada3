#pragma once

#include <cstdint>
#include <string>

#include "foundation/ini_file.h"

namespace lumen {

enum TIfNotExist : uint8_t { ieCreate = 0, ieNotCreate = 1 };

// Works out where a program's ini file lives and, in the editor, creates it
// when it is missing.
//
// Editor (Program::kEditor): Activate computes IniFile by the path rule of
// SetIniFile and sets Exist. The program's path is /proc/self/exe unless set
// with SetProgramPath. With neither IniFileCatalog nor IniFileName set, the
// environment variable LUMDESK_INI, when set and not empty, names the file
// instead of the program path (installs whose program folder is read-only,
// and tests).
// Page server (Program::kPageServer): Activate only sets IniFile to
// "lumgate.ini" in the current working directory; it never creates the file,
// never sets Exist, and Open gives a read-only IniFile.
class TCheckIniFile {
 public:
  enum class Program { kEditor, kPageServer };
  static constexpr const char* kOverrideVariable = "LUMDESK_INI";
  static constexpr const char* kPageServerIniName = "lumgate.ini";

  explicit TCheckIniFile(Program program = Program::kEditor);

  Program GetProgram() const { return program_; }

  // Setters only store the value; nothing changes until the next Activate.
  const std::string& IniFileName() const { return ini_file_name_; }
  void SetIniFileName(std::string value) { ini_file_name_ = std::move(value); }
  const std::string& IniFileCatalog() const { return ini_file_catalog_; }
  void SetIniFileCatalog(std::string value) { ini_file_catalog_ = std::move(value); }
  TIfNotExist IfNotExist() const { return if_not_exist_; }
  void SetIfNotExist(TIfNotExist value) { if_not_exist_ = value; }

  // The full path found by the last Activate (empty before the first).
  const std::string& IniFile() const { return ini_file_; }
  // Whether the file existed, or was just created, at the last Activate.
  bool Exist() const { return exist_; }

  const std::string& ProgramPath() const { return program_path_; }
  void SetProgramPath(std::string path) { program_path_ = std::move(path); }

  // Computes IniFile and sets Exist; with ieCreate an empty file (mode 0600)
  // is created when missing. A file that cannot be created only leaves Exist
  // false. Page server: see the class comment.
  void Activate();
  // The path rule (P the program path, D its folder with "/", F its name):
  // neither set: P with its extension replaced by ".ini";
  // only IniFileName: D + IniFileName;
  // only IniFileCatalog: IniFileCatalog + "/" + F with extension ".ini";
  // both: IniFileCatalog + "/" + IniFileName.
  void SetIniFile();

  // An ini file object on the current IniFile; read-only for the page server.
  lumen::IniFile Open() const;

 private:
  Program program_;
  std::string ini_file_name_;
  std::string ini_file_catalog_;
  TIfNotExist if_not_exist_ = ieCreate;
  std::string ini_file_;
  bool exist_ = false;
  std::string program_path_;
};

}  // namespace lumen
