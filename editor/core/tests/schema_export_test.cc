/*
 * Generates the table scripts for the local and the server side and runs them on a scratch MariaDB
 * database, so the SQL is judged by whether it works and not just by its text. A caller sets
 * Options and the ChooseFile callback; Generate then obtains a file name, writes the script and
 * reports the outcome as a message. The scripted prompt supplies the dialog answers and keeps what
 * was asked.
 */
#include "editor/core/admin/schema_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>
#include "editor/testing/scripted_prompt.h"
#include "testing/mariadb_fixture.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  // Binary mode hands back the line ends as they were written, which the check for "\r\n" depends
  // on.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SchemaExportTest : public ::testing::Test {
 protected:
  testing::ScratchDir scratch_{"lumen-export-"};
  // Must stay below scratch_, because members are initialised in the order they are declared and
  // this one reads the other's path.
  fs::path dir_ = scratch_.path();
  testing::ScriptedPrompt prompt;
};

TEST_F(SchemaExportTest, LocalScriptWithAGeneratedPasswordRunsAndThatPasswordIsStored) {
  TXnSchemaExport ex(SchemaSide::kLocal, prompt);
  ex.Options.ticked = SchemaTableEntries(SchemaSide::kLocal);
  std::string suggested;
  ex.ChooseFile = [&](const std::string& s) -> std::optional<std::string> {
    suggested = s;
    return (dir_ / "local.sql").string();
  };
  EXPECT_EQ(ex.Validate(), "");
  // The answer is queued before Generate, since the question comes up inside that call. It is the
  // only question asked, and its text holds the generated password.
  prompt.Answer(kIdOk);
  EXPECT_EQ(ex.Generate(), "Operation Complete!");
  EXPECT_EQ(suggested, "sqlscript");
  ASSERT_EQ(prompt.Asked().size(), 1u);
  const std::string password = ex.WrittenPassword();
  ASSERT_EQ(password.size(), 12u);
  EXPECT_NE(prompt.Asked()[0].text.find(password), std::string::npos);
  EXPECT_NE(password, std::string(kDefaultEditorPassword));

  const std::string script = ReadFile(dir_ / "local.sql");
  EXPECT_NE(script.find("\r\n"), std::string::npos);
  testing::ScratchDatabase db;
  testing::RunSchemaScript(db, script);
  // The row holds the scrambled form, so the password from WrittenPassword() is scrambled the same
  // way before the two are compared.
  EXPECT_EQ(db.Scalar("select psw from empl where id = 1"), ScrambledEditorPassword(password));
}

TEST_F(SchemaExportTest, ChosenPasswordIsNotShownAndCancelWritesNothing) {
  TXnSchemaExport ex(SchemaSide::kLocal, prompt);
  ex.Options.ticked = {"Empl", "Adml"};
  ex.DefaultPassword = "chosen1";
  // An empty optional is how a cancelled file choice is reported; it gives a message of its own,
  // different from the one for a failed write.
  ex.ChooseFile = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(ex.Generate(), "Operation Terminated by User!");
  ex.ChooseFile = [&](const std::string&) -> std::optional<std::string> { return (dir_ / "a.sql").string(); };
  EXPECT_EQ(ex.Generate(), "Operation Complete!");
  EXPECT_TRUE(prompt.Asked().empty());
  EXPECT_NE(ReadFile(dir_ / "a.sql").find(ScrambledEditorPassword("chosen1")), std::string::npos);
  // The parent directory does not exist, so the file can not be opened for writing.
  ex.ChooseFile = [&](const std::string&) -> std::optional<std::string> { return (dir_ / "no/such/dir.sql").string(); };
  EXPECT_EQ(ex.Generate(), "Error!");
}

TEST_F(SchemaExportTest, ServerScriptWithSuffixRunsOnMariaDB) {
  TXnSchemaExport ex(SchemaSide::kServer, prompt);
  ex.Options.ticked = SchemaTableEntries(SchemaSide::kServer);
  ex.Options.use_suffix = true;
  ex.Options.suffix = "_s1";
  std::string suggested;
  ex.ChooseFile = [&](const std::string& s) -> std::optional<std::string> {
    suggested = s;
    return (dir_ / "server.sql").string();
  };
  EXPECT_EQ(ex.Generate(), "Operation Complete!");
  EXPECT_EQ(suggested, "sqlscript__s1");  // "_" then the suffix as typed
  testing::ScratchDatabase db;
  testing::RunSchemaScript(db, ReadFile(dir_ / "server.sql"));
  // The suffix is joined to the table name as it stands: "back" and "_s1" give "back_s1".
  EXPECT_EQ(db.Scalar("select count(*) from information_schema.tables where table_schema = database() and "
                      "table_name = 'back_s1'"),
            "1");
  // ChooseFile still returns a usable path, so it is the blank in the suffix that makes Generate
  // fail. Validate gives the reason, Generate just the general error.
  ex.Options.suffix = "a b";
  EXPECT_EQ(ex.Validate(), "Restricted Symbol!");
  EXPECT_EQ(ex.Generate(), "Error!");
}

}  // namespace
}  // namespace lumen
