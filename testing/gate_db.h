#pragma once

#include <string>

#include "testing/mariadb_fixture.h"
#include "testing/run_fixture.h"  // ConnectParamsTo, for the runners of these tests

namespace lumen {

// Section "params" of a lumgate.ini that points at `db`; `port` overrides
// the server's port (a closed one stands for a server that is down).
inline std::string GateIniParams(const testing::ScratchDatabase& db, unsigned port = 0) {
  const testing::DbEndpoint& ep = db.endpoint();
  return "[params]\r\ndatabase=" + db.name() + "\r\nhostname=" + ep.host + "\r\nuser_name=" + ep.user +
         "\r\npassword=" + ep.password + "\r\nport=" + std::to_string(port ? port : ep.port) + "\r\n";
}

}  // namespace lumen
