#pragma once

// A MariaDB server of the test's own (testing/mariadb.sh in a temp dir), for
// tests that stop, restart or choke the database: the server the other
// tests share must never be touched that way.

#include <signal.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/mysql_client.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"
#include "testing/web_fixture.h"

namespace lumen::testing {

// Started by the constructor (one database, `kDatabase`, created empty),
// stopped and removed by the destructor. Not copyable.
class PrivateMariaDb {
 public:
  static constexpr const char* kDatabase = "lf";

  PrivateMariaDb() : dir_(scratch_.path()), port_(FreeLoopbackPort()) {
    Start();
    Exec("create database " + std::string(kDatabase) + " character set latin1", false);
  }
  ~PrivateMariaDb() {
    Thaw();
    Stop();
  }
  PrivateMariaDb(const PrivateMariaDb&) = delete;
  PrivateMariaDb& operator=(const PrivateMariaDb&) = delete;

  unsigned port() const { return port_; }
  const std::string& dir() const { return dir_; }

  // Starts the server on its port (again); throws when it does not come up.
  void Start() {
    if (std::system((Script() + " start '" + dir_ + "' " + std::to_string(port_) + " >/dev/null").c_str()) != 0) {
      throw std::runtime_error("private MariaDB did not start in " + dir_);
    }
  }
  // Shuts the server down cleanly (waits for it).
  void Stop() { [[maybe_unused]] int rc = std::system((Script() + " stop '" + dir_ + "'").c_str()); }
  // Freezes the server process (SIGSTOP): connections are taken by the
  // kernel but nothing answers. Thaw resumes it.
  void Freeze() { Signal(SIGSTOP); }
  void Thaw() { Signal(SIGCONT); }

  // Runs one statement in the test database (or without one); throws with
  // the server's message when it fails.
  void Exec(const std::string& sql, bool in_database = true) const { Run(sql, in_database); }
  std::vector<std::vector<std::string>> Query(const std::string& sql) const {
    std::vector<std::vector<std::string>> rows;
    std::unique_ptr<MysqlResult> result = Run(sql, true);
    if (!result) return rows;
    for (size_t r = 0; r < result->RowCount(); ++r) {
      std::vector<std::string> row;
      for (size_t f = 0; f < result->FieldCount(); ++f) row.push_back(result->Value(r, static_cast<int>(f)));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  std::string Scalar(const std::string& sql) const {
    auto rows = Query(sql);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
  }

  // Every page-server table with `suffix`, as the editor's server script
  // creates them.
  void LoadServerSchema(const std::string& suffix) const {
    RunSchemaScript([this](const std::string& sql) { Exec(sql); }, ServerSchemaScript(suffix));
  }

  // Section "params" of a lumgate.ini for this server.
  std::string IniParams() const {
    return "[params]\r\ndatabase=" + std::string(kDatabase) + "\r\nhostname=127.0.0.1\r\nuser_name=root\r\n"
           "password=\r\nport=" + std::to_string(port_) + "\r\n";
  }

 private:
  static std::string Script() { return RepoRoot() + "/testing/mariadb.sh"; }

  void Signal(int sig) const {
    std::error_code ec;
    if (!std::filesystem::exists(dir_ + "/mysqld.pid", ec)) return;
    std::string pid;
    if (FILE* f = std::fopen((dir_ + "/mysqld.pid").c_str(), "r")) {
      char buf[32] = {};
      if (std::fgets(buf, sizeof buf, f)) pid = buf;
      std::fclose(f);
    }
    const long n = std::strtol(pid.c_str(), nullptr, 10);
    if (n > 0) ::kill(static_cast<pid_t>(n), sig);
  }

  std::unique_ptr<MysqlResult> Run(const std::string& sql, bool in_database) const {
    MysqlClient client;
    MysqlConnectOptions o;
    o.host = "127.0.0.1";
    o.port = port_;
    o.user = "root";
    if (in_database) o.database = kDatabase;
    if (!client.Connect(o)) throw std::runtime_error("private MariaDB: " + client.LastError());
    bool ok = false;
    std::unique_ptr<MysqlResult> result = client.QueryStored(sql, &ok);
    if (!ok) throw std::runtime_error("private MariaDB: " + client.LastError() + " in: " + sql.substr(0, 200));
    return result;
  }

  ScratchDir scratch_{"lumen-private-db-"};  // removed after the server stops
  std::string dir_;
  unsigned port_ = 0;
};

}  // namespace lumen::testing
