// Linked into every test program of keyboard and focus tests (target
// lumen_testing_x): the program's QApplication is made on the X server
// before its first test, so that a fixture written for the offscreen tests
// (one that asks for testing::OffscreenApp()) gets it too and every test of
// the program types into real windows. Where the test command started no X
// server, every test of the program fails with the reason.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "testing/x_server.h"

namespace lumen::testing {
namespace {

class XServerEnvironment : public ::testing::Environment {
 public:
  // Not an assertion: GoogleTest reports the tests after a failed set-up
  // as skipped, and CTest counts a skipped test as no failure.
  void SetUp() override {
    const ::testing::AssertionResult app = XServerApp();
    if (app) return;
    std::fprintf(stderr, "FAILED: %s\n", app.message());
    std::exit(1);
  }
};

[[maybe_unused]] ::testing::Environment* const kXServer =
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

}  // namespace
}  // namespace lumen::testing
