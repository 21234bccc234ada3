#pragma once

// A runner and an exchange on a scratch database holding table blb.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/blob_exchange.h"
#include "foundation/connect_params.h"
#include "foundation/run.h"
#include "testing/mariadb_fixture.h"

namespace lumen::blob_testing {

// Configured as the editor configures its runners.
inline void ConnectRunner(TXnRun& run, TConnectParams& params, const testing::ScratchDatabase& db) {
  const testing::DbEndpoint& server = db.endpoint();
  params.AddParameter("hostname", server.host);
  params.AddParameter("port", std::to_string(server.port));
  params.AddParameter("user_name", server.user);
  params.AddParameter("password", server.password);
  params.AddParameter("database", db.name());
  run.SetConnectParams(&params);
  run.SetUsePackRequest(false);
  run.SetUpperCaseTableName(false);
}

inline std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

class BlobTableTest : public ::testing::Test {
 protected:
  BlobTableTest() {
    // A blob column holds at most 65535 bytes, so an oversized part would be
    // cut short by the server and show up as a failed round trip.
    db_.Exec(
        "create table blb (id int not null primary key, label varchar(32) not null,"
        " id_fk_rtree int not null, blb blob, queue int not null)");
    ConnectRunner(run_, params_, db_);
    exchange_.SetXnRun(&run_);
    exchange_.SetParamsCollection(StandardBlobPresets());
  }

  // (queue, label, length of blb) of the owner's rows, ordered by queue.
  std::vector<std::vector<std::string>> Parts(int owner) const {
    return db_.Query("select queue, label, length(blb) from blb where id_fk_rtree = " +
                     std::to_string(owner) + " order by queue");
  }
  std::vector<std::string> Ids(int owner) const {
    std::vector<std::string> ids;
    for (const auto& row : db_.Query("select id from blb where id_fk_rtree = " + std::to_string(owner) +
                                     " order by queue")) {
      ids.push_back(row[0]);
    }
    return ids;
  }
  std::string Selected(int owner) const {
    return "select * from blb where id_fk_rtree = " + std::to_string(owner) + " order by queue";
  }

  testing::ScratchDatabase db_;
  TConnectParams params_;
  TXnRun run_;
  TXnBlobDataExchange exchange_;
};

}  // namespace lumen::blob_testing
