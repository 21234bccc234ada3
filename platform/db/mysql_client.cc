/*
 * Wraps one handle of the MySQL C library. Connect prepares a fresh handle and stores it in mysql_
 * only after the login succeeds, so a non-null mysql_ means that a connection was opened and not
 * yet closed here. Statements pass through QueryStored, which copies the rows into memory of their
 * own and frees the library's result before it returns. Connect and each statement clear the
 * previous error first, then leave their own if they fail.
 */
#include "platform/db/mysql_client.h"

#include <errmsg.h>
#include <mysql.h>
#include <netdb.h>
#include <poll.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/db/db_counters.h"
#include "platform/db/static/static_client.h"

namespace lumen {
namespace {

// Pinned session state; see the class comment.
constexpr const char kSessionCharset[] = "latin1";
constexpr const char kSessionInit[] = "SET SESSION sql_mode = ''";

// The port the client library would use for port 0: the environment's
// MYSQL_TCP_PORT, else the services database, else 3306. Looked up only when
// asked for: the static client's start skips it (static/static_client.cc), because
// reading the services database costs more than the rest of the start.
unsigned DefaultPort() {
  // Each later source overrides the one before, so the environment wins over the services entry.
  unsigned port = MYSQL_PORT;
  // s_port is in network byte order: on a little-endian machine 3306 (0x0CEA) reads as 0xEA0C
  // until ntohs swaps it.
  if (const servent* s = getservbyname("mysql", "tcp")) port = ntohs(static_cast<uint16_t>(s->s_port));
  if (const char* env = std::getenv("MYSQL_TCP_PORT")) port = static_cast<unsigned>(std::atoi(env));
  return port;
}

// mysql_library_init is not thread-safe, so it must finish before any thread calls mysql_init;
// call_once makes late arrivals wait for it.
void InitLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (db_internal::PrepareStaticClient) db_internal::PrepareStaticClient();
    mysql_library_init(0, nullptr, nullptr);
  });
}

// TEXT columns count as blobs here too, since the protocol reports them with the blob types.
bool IsBlobColumn(const MYSQL_FIELD& f) {
  if (f.flags & BLOB_FLAG) return true;
  switch (f.type) {
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      return true;
    default:
      return false;
  }
}

// Leaves `res` for the caller to free; nothing in the copy points into it.
std::unique_ptr<MysqlResult> CopyResult(MYSQL_RES* res) {
  unsigned field_count = mysql_num_fields(res);
  MYSQL_FIELD* defs = mysql_fetch_fields(res);
  std::vector<MysqlField> fields(field_count);
  for (unsigned i = 0; i < field_count; ++i) {
    fields[i].name.assign(defs[i].name, defs[i].name_length);
    fields[i].type = defs[i].type;
    fields[i].flags = defs[i].flags;
    fields[i].is_blob = IsBlobColumn(defs[i]);
  }
  std::vector<MysqlResult::Row> rows;
  rows.reserve(mysql_num_rows(res));
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    // The lengths hold for the current row only and must be fetched anew after each
    // mysql_fetch_row. Values may contain NUL bytes, so their ends cannot be found by scanning.
    unsigned long* lengths = mysql_fetch_lengths(res);
    MysqlResult::Row r;
    r.values.resize(field_count);
    r.nulls.resize(field_count);
    for (unsigned i = 0; i < field_count; ++i) {
      if (row[i] == nullptr) {
        // The value stays an empty string, so only this flag tells NULL from ''.
        r.nulls[i] = true;
      } else {
        r.values[i].assign(row[i], lengths[i]);
      }
    }
    rows.push_back(std::move(r));
  }
  return std::make_unique<MysqlResult>(std::move(fields), std::move(rows));
}

}  // namespace

MysqlClient::MysqlClient() = default;

MysqlClient::~MysqlClient() { Close(); }

bool MysqlClient::Connect(const MysqlConnectOptions& options) {
  // The old connection goes first, so a failed Connect leaves the client disconnected even if it
  // was connected before.
  Close();
  ClearError();
  InitLibraryOnce();
  db_counters_internal::CountConnectAttempt();
  MYSQL* m = mysql_init(nullptr);
  if (m == nullptr) {
    last_error_ = "out of memory for a MySQL connection";
    last_errno_ = CR_OUT_OF_MEMORY;
    return false;
  }
  unsigned timeout = options.connect_timeout_seconds;
  // Options take effect only when set before mysql_real_connect.
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  unsigned read_timeout = options.read_timeout_seconds;
  unsigned write_timeout = options.write_timeout_seconds;
  if (read_timeout > 0) mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &read_timeout);
  if (write_timeout > 0) mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &write_timeout);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, kSessionCharset);
  mysql_options(m, MYSQL_INIT_COMMAND, kSessionInit);
  // Null, unlike an empty string, leaves the socket path to the library.
  const char* socket = options.socket.empty() ? nullptr : options.socket.c_str();
  const char* database = options.database.empty() ? nullptr : options.database.c_str();
  const unsigned port = options.port != 0 ? options.port : DefaultPort();
  if (mysql_real_connect(m, options.host.c_str(), options.user.c_str(), options.password.c_str(),
                         database, port, socket, 0) == nullptr) {
    // The message lives inside the handle, so it is copied before mysql_close frees it.
    last_error_ = mysql_error(m);
    last_errno_ = mysql_errno(m);
    mysql_close(m);
    return false;
  }
  mysql_ = m;
  db_counters_internal::CountConnection();
  return true;
}

bool MysqlClient::ServerHungUp() const {
  // A client without a connection is not reported as hung up; callers tell that case by
  // Connected().
  if (mysql_ == nullptr) return false;
  pollfd p{};
  p.fd = mysql_get_socket(mysql_);
  p.events = POLLIN | POLLRDHUP;
  // poll ignores a negative descriptor and would report silence, so this case is answered here.
  if (p.fd < 0) return true;
  // Between statements the server sends nothing: anything readable is its
  // farewell or the end of the stream.
  return ::poll(&p, 1, 0) != 0;
}

bool MysqlClient::Query(std::string_view sql) {
  bool success = false;
  // Rows are still fetched in full, because the connection takes no new statement while a result
  // is pending.
  QueryStored(sql, &success);
  return success;
}

std::unique_ptr<MysqlResult> MysqlClient::QueryStored(std::string_view sql, bool* success) {
  if (success) *success = false;
  ClearError();
  if (mysql_ == nullptr) {
    last_error_ = "not connected";
    last_errno_ = CR_SERVER_GONE_ERROR;
    return nullptr;
  }
  // Counted before sending, so a rejected statement counts, while one tried without a connection
  // does not.
  db_counters_internal::CountStatement(sql);
  if (mysql_real_query(mysql_, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
    RecordError();
    return nullptr;
  }
  MYSQL_RES* res = mysql_store_result(mysql_);
  if (res == nullptr) {
    // A null result is ambiguous: the column count is 0 after an UPDATE, but nonzero when a
    // SELECT's rows were lost on the way.
    if (mysql_field_count(mysql_) != 0) {  // rows were due but could not be read
      RecordError();
      return nullptr;
    }
    if (success) *success = true;
    return nullptr;
  }
  std::unique_ptr<MysqlResult> copy = CopyResult(res);
  mysql_free_result(res);
  if (success) *success = true;
  return copy;
}

uint64_t MysqlClient::AffectedRows() const {
  if (mysql_ == nullptr) return 0;
  my_ulonglong n = mysql_affected_rows(mysql_);
  // The library reports an error as -1, which unsigned would read as 18446744073709551615 rows.
  return n == static_cast<my_ulonglong>(-1) ? 0 : n;
}

uint64_t MysqlClient::InsertId() const { return mysql_ == nullptr ? 0 : mysql_insert_id(mysql_); }

void MysqlClient::Close() {
  if (mysql_ != nullptr) {
    mysql_close(mysql_);
    // Resetting the pointer makes a second Close, such as the destructor's, do nothing.
    mysql_ = nullptr;
  }
}

// Needs a non-null mysql_, and must run before another call on the handle overwrites its error.
void MysqlClient::RecordError() {
  last_error_ = mysql_error(mysql_);
  last_errno_ = mysql_errno(mysql_);
}

void MysqlClient::ClearError() {
  last_error_.clear();
  last_errno_ = 0;
}

}  // namespace lumen
