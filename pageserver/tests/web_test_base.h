#pragma once

// The base of the web tests: the built lumgate served by one lighttpd per
// test suite, and, where a suite mails, one SMTP sink. After every test,
// lumgate must not have reported a sanitizer fault.
#include <gtest/gtest.h>

#include "testing/smtp_sink.h"
#include "testing/web_fixture.h"

namespace lumen {

class WebTestBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new testing::LighttpdServer(LUMEN_LUMGATE_BINARY, nullptr); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void TearDown() override { EXPECT_EQ(server_->SanitizerReports(), "") << "lumgate reported a fault"; }

  inline static testing::LighttpdServer* server_ = nullptr;
};

class MailWebTestBase : public WebTestBase {
 protected:
  static void SetUpTestSuite() {
    WebTestBase::SetUpTestSuite();
    sink_ = new testing::SmtpSink();
  }
  static void TearDownTestSuite() {
    delete sink_;
    sink_ = nullptr;
    WebTestBase::TearDownTestSuite();
  }

  inline static testing::SmtpSink* sink_ = nullptr;
};

}  // namespace lumen
