/*
 * Finds or starts the MariaDB server the tests share and gives each ScratchDatabase a database of
 * its own on it. The first call that needs the server reaches StartOrFind through SharedServer;
 * later calls reuse the endpoint. Exec and Query open a new connection each time, so session state
 * such as variables or temporary tables does not carry over from one call to the next.
 */
#include "testing/mariadb_fixture.h"

#include <mysql.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>

#include "testing/free_port.h"
#include "testing/scratch_dir.h"

namespace lumen::testing {
namespace {

std::string g_private_dir;  // set when this process started its own server

void StopPrivateServer() {
  // Makes the call harmless when no private server was started or it has been stopped already.
  if (g_private_dir.empty()) return;
  std::string cmd = std::string(LUMEN_SOURCE_DIR) + "/testing/mariadb.sh stop '" + g_private_dir + "'";
  [[maybe_unused]] int rc = std::system(cmd.c_str());
  std::filesystem::remove_all(g_private_dir);
  g_private_dir.clear();
}

DbEndpoint StartOrFind() {
  DbEndpoint ep;
  if (const char* port = std::getenv("LUMEN_TEST_DB_PORT"); port && *port) {
    ep.port = static_cast<unsigned>(std::strtoul(port, nullptr, 10));
    return ep;
  }
  g_private_dir = MakeScratchDir("lumen-mariadb-");
  ep.port = FreeLoopbackPort();
  std::string cmd = std::string(LUMEN_SOURCE_DIR) + "/testing/mariadb.sh start '" + g_private_dir +
                    "' " + std::to_string(ep.port);
  // A failed start may leave a process or files behind, so the same cleanup runs before the throw;
  // the exit handler is registered only after success.
  if (std::system(cmd.c_str()) != 0) {
    StopPrivateServer();
    throw std::runtime_error("could not start a private MariaDB server");
  }
  std::atexit(StopPrivateServer);
  return ep;
}

struct MysqlCloser {
  void operator()(MYSQL* m) const { mysql_close(m); }
};
using Conn = std::unique_ptr<MYSQL, MysqlCloser>;

Conn Connect(const std::string& db) {
  const DbEndpoint& ep = SharedServer();
  MYSQL* m = mysql_init(nullptr);
  unsigned timeout = 5;
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "latin1");
  if (!mysql_real_connect(m, ep.host.c_str(), ep.user.c_str(), ep.password.c_str(),
                          db.empty() ? nullptr : db.c_str(), ep.port, nullptr, 0)) {
    std::string err = mysql_error(m);
    mysql_close(m);
    throw std::runtime_error("test database connect failed: " + err);
  }
  return Conn(m);
}

void Run(MYSQL* m, const std::string& sql) {
  if (mysql_real_query(m, sql.data(), sql.size()) != 0)
    throw std::runtime_error("test SQL failed: " + std::string(mysql_error(m)) + " in: " + sql.substr(0, 200));
}

}  // namespace

const DbEndpoint& SharedServer() {
  // If StartOrFind throws, call_once leaves the flag unset, so the next caller tries again.
  static std::once_flag once;
  static DbEndpoint ep;
  std::call_once(once, [] { ep = StartOrFind(); });
  return ep;
}

ScratchDatabase::ScratchDatabase() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  // The process id keeps test programs running side by side apart, the counter keeps objects
  // within one process apart, and the random part guards against a name left by an earlier process
  // with the same id.
  name_ = "lt_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
          std::to_string(rd() % 1000000);
  Conn c = Connect("");
  Run(c.get(), "CREATE DATABASE `" + name_ + "` CHARACTER SET latin1");
}

ScratchDatabase::~ScratchDatabase() {
  try {
    Conn c = Connect("");
    Run(c.get(), "DROP DATABASE IF EXISTS `" + name_ + "`");
  } catch (...) {
    // A server that went away takes its databases with it.
  }
}

void ScratchDatabase::Exec(const std::string& sql) const {
  Conn c = Connect(name_);
  Run(c.get(), sql);
}

std::vector<std::vector<std::string>> ScratchDatabase::Query(const std::string& sql) const {
  Conn c = Connect(name_);
  Run(c.get(), sql);
  std::vector<std::vector<std::string>> rows;
  MYSQL_RES* res = mysql_store_result(c.get());
  // A statement that yields no result set, such as an insert, ends here with no rows.
  if (!res) return rows;
  unsigned nf = mysql_num_fields(res);
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    unsigned long* lens = mysql_fetch_lengths(res);
    std::vector<std::string> r;
    // The lengths are needed because a value may hold zero bytes; a null pointer stands for SQL
    // NULL.
    for (unsigned i = 0; i < nf; ++i) r.emplace_back(row[i] ? std::string(row[i], lens[i]) : std::string());
    rows.push_back(std::move(r));
  }
  mysql_free_result(res);
  return rows;
}

std::string ScratchDatabase::Scalar(const std::string& sql) const {
  auto rows = Query(sql);
  return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

}  // namespace lumen::testing
