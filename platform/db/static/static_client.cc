// Compiled only into programs that link the static MySQL client
// (CMakeLists.txt), whose OpenSSL copy therefore serves that client alone.
#include "platform/db/static/static_client.h"

#include <mysql.h>
#include <openssl/crypto.h>

namespace lumen::db_internal {

void PrepareStaticClient() {
  // A set default port keeps the library from reading the services database
  // (NSS configuration, its modules, /etc/services) at start; a connect that
  // asks for port 0 gets the library's answer from MysqlClient::Connect.
  mysql_port = MYSQL_PORT;
  // No connect of ours asks for TLS (the connection settings have no TLS
  // parameters), so the system's OpenSSL configuration, which only shapes
  // TLS, need not be parsed at every start. OpenSSL reads its configuration
  // once per process: this call settles it before the client starts.
  // Its tables live until the process ends, which frees them anyway:
  // tearing them down one by one at exit cost a short program (a page view)
  // as much as building them.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
}

}  // namespace lumen::db_internal
