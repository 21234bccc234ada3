#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "testing/mariadb_fixture.h"

namespace lumen {
class TConnectParams;
}

namespace lumen::testing {

// Creates every table of the page server's database in `db` from the
// generated server script (charset latin1); `suffix` follows every table
// name ("" for bare names). Throws std::runtime_error with the server's
// message when a statement fails.
void LoadServerSchema(const ScratchDatabase& db, std::string_view suffix = "");

// Creates every table of the editor's local database in `db` from the
// generated local script (charset latin1), default rows included: the user
// "webmaster" (id 1) with `default_password` and the privileges "authent",
// "adm", "sitepref" and "sitecss".
void LoadLocalSchema(const ScratchDatabase& db, std::string_view default_password = "webmaster");

// Runs every statement of a generated script in `db`. Statements end with a
// ";" at the end of a line; comment lines and empty lines are skipped.
void RunSchemaScript(const ScratchDatabase& db, std::string_view script);
// The same with each statement given to `exec` (a server of the test's own).
void RunSchemaScript(const std::function<void(const std::string& sql)>& exec, std::string_view script);

// Sets the runner parameters "hostname", "database", "user_name",
// "password" and "port" that reach `db` on the shared server (a parameter
// the set declares already takes the value; names compare without case).
void FillConnectParams(TConnectParams& params, const ScratchDatabase& db);

// The server script that LoadServerSchema runs.
std::string ServerSchemaScript(std::string_view suffix = "");

}  // namespace lumen::testing
