#pragma once

#include <memory>

#include "platform/db/mysql_client.h"

namespace lumen {

// The one database connection that the page server's runners of a request
// share (TXnRun::SetSharedConnection): the first step that needs the server
// opens it, every later step of the request reuses it, and Close ends it when
// the reply has been sent. A request therefore pays for one handshake, not
// one per step, and session state such as LAST_INSERT_ID() stays on the
// connection that set it.
//
// Single-threaded, like the runners that use it. Not copyable; the
// connection is closed on destruction at the latest.
class TXnSharedConnection {
 public:
  TXnSharedConnection() = default;
  ~TXnSharedConnection() = default;
  TXnSharedConnection(const TXnSharedConnection&) = delete;
  TXnSharedConnection& operator=(const TXnSharedConnection&) = delete;

  // The open connection, or null when there is none. A connection whose
  // server has hung up since its last statement is closed here and null is
  // answered, so that the caller opens a fresh one instead of sending a
  // statement into a dead socket.
  std::shared_ptr<MysqlClient> Current();

  // Keeps `client` (open) as the request's connection.
  void Adopt(std::shared_ptr<MysqlClient> client) { client_ = std::move(client); }

  // Closes the connection (a statement lost it, or the request is done);
  // the next step opens a new one.
  void Close() { client_.reset(); }
  bool IsOpen() const { return client_ != nullptr; }

 private:
  std::shared_ptr<MysqlClient> client_;
};

}  // namespace lumen
