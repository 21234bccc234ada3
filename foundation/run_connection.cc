/*
 * Drops a request's shared connection once its server has hung up.
 */
#include "foundation/run_connection.h"

namespace lumen {

std::shared_ptr<MysqlClient> TXnSharedConnection::Current() {
  if (client_ && client_->ServerHungUp()) client_.reset();
  return client_;
}

}  // namespace lumen
