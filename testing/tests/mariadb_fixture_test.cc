/*
 * Checks that a ScratchDatabase is separate from others, keeps bytes exactly, is dropped with its
 * object and reports server errors as std::runtime_error.
 */
#include "testing/mariadb_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lumen::testing {
namespace {

TEST(MariaDbFixture, ServesAFreshDatabase) {
  ScratchDatabase db;
  db.Exec("CREATE TABLE t (id INT PRIMARY KEY, v BLOB)");
  db.Exec("INSERT INTO t VALUES (1, 'a\\0b')");
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM t"), "1");
  // The server turns the \0 of the SQL literal into a NUL byte; the length 3 keeps std::string
  // from stopping at it.
  EXPECT_EQ(db.Scalar("SELECT v FROM t"), std::string("a\0b", 3));
  EXPECT_EQ(db.Scalar("SELECT DATABASE()"), db.name());
}

TEST(MariaDbFixture, DatabasesAreIsolatedAndDropped) {
  std::string first;
  {
    ScratchDatabase a;
    ScratchDatabase b;
    // Copied, because the name is needed after `a` is gone.
    first = a.name();
    EXPECT_NE(a.name(), b.name());
    a.Exec("CREATE TABLE only_here (x INT)");
    EXPECT_THROW(b.Exec("SELECT * FROM only_here"), std::runtime_error);
  }
  ScratchDatabase probe;
  EXPECT_EQ(probe.Scalar("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '" + first + "'"), "0");
}

TEST(MariaDbFixture, ServerErrorsSurfaceAsExceptions) {
  ScratchDatabase db;
  EXPECT_THROW(db.Exec("THIS IS NOT SQL"), std::runtime_error);
}

}  // namespace
}  // namespace lumen::testing
