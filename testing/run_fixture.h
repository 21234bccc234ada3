#pragma once

#include "foundation/connect_params.h"
#include "testing/mariadb_fixture.h"

namespace lumen::testing {

// Points a runner's connection parameters at `db` on the shared test server.
inline void ConnectParamsTo(TConnectParams& params, const ScratchDatabase& db) {
  const DbEndpoint& ep = db.endpoint();
  params.Clear(false, true);
  params.AddParameter("database", db.name());
  params.AddParameter("hostname", ep.host);
  params.AddParameter("user_name", ep.user);
  params.AddParameter("password", ep.password);
  params.AddParameter("port", std::to_string(ep.port));
}

}  // namespace lumen::testing
