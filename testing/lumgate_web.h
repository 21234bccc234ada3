#pragma once

// The base of the tests that talk to the built lumgate over HTTP: one
// lighttpd serving it per test suite, and after every test the check that
// lumgate reported no sanitizer fault. The test program defines
// LUMEN_LUMGATE_BINARY, the path of the lumgate it runs.
#include <gtest/gtest.h>

#include "testing/web_fixture.h"

namespace lumen::testing {

class LumgateWebTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LighttpdServer(LUMEN_LUMGATE_BINARY, nullptr); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void TearDown() override { EXPECT_EQ(server_->SanitizerReports(), "") << "lumgate reported a fault"; }

  inline static LighttpdServer* server_ = nullptr;
};

}  // namespace lumen::testing
