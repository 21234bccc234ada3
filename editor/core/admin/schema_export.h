#pragma once

#include <functional>
#include <optional>
#include <string>

#include "foundation/schema_scripts.h"

namespace lumen {

class TXnPromptService;

// The work of the two export dialogs: validation after every change, and
// Generate, which builds the script and writes it to the file the user
// chooses. The built-in editor user's password is asked for rather than a
// fixed one: an empty field makes a random one, shown once.
class TXnSchemaExport {
 public:
  // Asks for the file to write (the suggested name given); nullopt when the
  // user cancels.
  using TChooseFile = std::function<std::optional<std::string>(const std::string& suggested)>;

  TXnSchemaExport(SchemaSide side, TXnPromptService& prompt) : side_(side), prompt_(prompt) {}

  SchemaSide Side() const { return side_; }
  SchemaScriptOptions Options;
  // Local side: the default user's password ("" to generate one).
  std::string DefaultPassword;
  TChooseFile ChooseFile;

  // "" when Generate may run, else the information line.
  std::string Validate() const { return ValidateSchemaScript(side_, Options); }
  // The final information line: "Operation Complete!", "Operation Terminated
  // by User!" or "Error!".
  std::string Generate();
  // The password the last local Generate wrote ("" before).
  const std::string& WrittenPassword() const { return written_password_; }

 private:
  SchemaSide side_;
  TXnPromptService& prompt_;
  std::string written_password_;
};

// A random password of `length` letters and digits.
std::string RandomEditorPassword(size_t length = 12);

}  // namespace lumen
