#pragma once

#include <string>
#include <vector>

namespace lumen::testing {

// Where the test MariaDB server listens. Tests always use TCP on 127.0.0.1.
struct DbEndpoint {
  std::string host = "127.0.0.1";
  unsigned port = 0;
  std::string user = "root";
  std::string password;
};

// The server shared by one test run. When the test command started one it
// exports LUMEN_TEST_DB_PORT and that server is used; otherwise (a test binary
// run by hand) a private server is started on first use and stopped when the
// process exits.
const DbEndpoint& SharedServer();

// A fresh, empty database on the shared server, dropped on destruction.
// Not copyable: the name is owned by this object.
class ScratchDatabase {
 public:
  ScratchDatabase();
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::string& name() const { return name_; }
  const DbEndpoint& endpoint() const { return SharedServer(); }

  // Runs one statement in this database; throws std::runtime_error with the
  // server's message when it fails.
  void Exec(const std::string& sql) const;
  // Runs a select and returns its rows, NULL as "" (bytes kept exactly).
  std::vector<std::vector<std::string>> Query(const std::string& sql) const;
  // First field of the first row, or "" when there is none.
  std::string Scalar(const std::string& sql) const;

 private:
  std::string name_;
};

}  // namespace lumen::testing
