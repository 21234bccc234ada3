#pragma once

#include <string>

#include "foundation/connect_params.h"
#include "testing/mariadb_fixture.h"

namespace lumen {

// Section "params" of a lumgate.ini that points at `db`; `port` overrides
// the server's port (a closed one stands for a server that is down).
inline std::string GateIniParams(const testing::ScratchDatabase& db, unsigned port = 0) {
  const testing::DbEndpoint& ep = db.endpoint();
  return "[params]\r\ndatabase=" + db.name() + "\r\nhostname=" + ep.host + "\r\nuser_name=" + ep.user +
         "\r\npassword=" + ep.password + "\r\nport=" + std::to_string(port ? port : ep.port) + "\r\n";
}

// Connection parameters of `db` for a runner.
inline void ConnectTo(TConnectParams& params, const testing::ScratchDatabase& db) {
  const testing::DbEndpoint& ep = db.endpoint();
  params.Clear(false, true);
  params.AddParameter("database", db.name());
  params.AddParameter("hostname", ep.host);
  params.AddParameter("user_name", ep.user);
  params.AddParameter("password", ep.password);
  params.AddParameter("port", std::to_string(ep.port));
}

}  // namespace lumen
