#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/mysql_result.h"

struct st_mysql;

namespace lumen {

// Where and as whom to connect. "localhost" makes the client library use its
// Unix socket (the default one, or `socket` when given); any other host is
// reached over TCP at `port`.
struct MysqlConnectOptions {
  std::string host = "localhost";
  unsigned port = 3306;
  std::string user;
  std::string password;
  std::string database;
  std::string socket;                   // empty: the library's default
  unsigned connect_timeout_seconds = 4;
  // Longest wait for the server to answer (read) or take (write) a
  // statement; 0 waits as long as the server takes.
  unsigned read_timeout_seconds = 0;
  unsigned write_timeout_seconds = 0;
};

// One client connection to a MySQL-protocol server.
//
// Every session speaks the character set latin1 (bytes pass unchanged, so the
// single-byte site texts are stored exactly) and runs with an empty sql_mode:
// the statements of this system rely on truncation instead of rejection and
// on backslash escapes in string literals.
//
// Failures are values: Connect and Query answer false and LastError() holds
// the server's or library's message. Not copyable; the connection is closed on
// destruction.
class MysqlClient {
 public:
  MysqlClient();
  ~MysqlClient();
  MysqlClient(const MysqlClient&) = delete;
  MysqlClient& operator=(const MysqlClient&) = delete;

  // Opens the connection (closing one that is open). False when the server
  // cannot be reached, refuses the login or the session cannot be set up.
  bool Connect(const MysqlConnectOptions& options);
  bool Connected() const { return mysql_ != nullptr; }

  // True when the connection is open but the server has closed its end or
  // sent something unasked (a shutdown or kill notice): a statement sent now
  // would fail. Looks at the socket only; nothing is sent.
  bool ServerHungUp() const;

  // Sends one statement of exactly sql.size() bytes and discards any rows.
  // True when the server accepted it.
  bool Query(std::string_view sql);

  // Sends one statement and copies the rows it returned into an owned result.
  // Answers null when the statement returned no result set (an UPDATE, for
  // example) or was rejected; `success` (when given) receives whether the
  // server accepted the statement.
  std::unique_ptr<MysqlResult> QueryStored(std::string_view sql, bool* success = nullptr);

  // Rows changed by the last accepted statement, and the last id it generated
  // or set through LAST_INSERT_ID(expr). 0 without a connection.
  uint64_t AffectedRows() const;
  uint64_t InsertId() const;

  // Message and code of the last failure; empty / 0 after a success.
  const std::string& LastError() const { return last_error_; }
  unsigned LastErrno() const { return last_errno_; }

  void Close();

 private:
  void RecordError();
  void ClearError();

  st_mysql* mysql_ = nullptr;
  std::string last_error_;
  unsigned last_errno_ = 0;
};

}  // namespace lumen
