/*
 * Builds a schema script, writes it to the chosen file and reports each outcome, exceptions
 * included, as a status line. Generate works on a copy of Options, so a random password never
 * enters them and the next run draws another.
 */
#include "editor/core/admin/schema_export.h"

#include <random>

#include "editor/core/base/prompt_service.h"
#include "platform/common/file_replace.h"

namespace lumen {

std::string RandomEditorPassword(size_t length) {
  static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device rd;
  // Both bounds are included: sizeof counts the closing null, so 58 gives indexes 0 to 56.
  std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
  std::string s;
  for (size_t i = 0; i < length; ++i) s += kChars[pick(rd)];
  return s;
}

std::string TXnSchemaExport::Generate() {
  try {
    SchemaScriptOptions options = Options;
    bool generated = false;
    if (side_ == SchemaSide::kLocal) {
      options.default_password = DefaultPassword;
      if (options.default_password.empty()) {
        options.default_password = RandomEditorPassword();
        generated = true;
      }
    }
    const std::string script = GenerateSchemaScript(side_, options);
    if (!ChooseFile) return "Error!";
    const std::optional<std::string> file = ChooseFile(SuggestedSchemaFileName(side_, options));
    if (!file) return "Operation Terminated by User!";
    // The script may carry the editor user's password.
    ReplaceFileContents(*file, script, FileAccess::kOwnerOnly);
    // Set only after the file was written; a cancelled or failed run keeps the earlier password.
    written_password_ = options.default_password;
    // Without `empl` in the script there is no login to announce.
    if (generated && script.find("`empl`") != std::string::npos)
      prompt_.MessageBox("The editor user \"webmaster\" logs in with the password\n" + written_password_ +
                             "\nNote it now: it is not shown again.",
                         std::string(CAPTINFORMATION), kMbOk | kMbIconInformation);
    return "Operation Complete!";
  } catch (const std::exception&) {
    return "Error!";
  }
}

}  // namespace lumen
