#pragma once

// The base of the web tests: the built lumgate served by one lighttpd per
// test suite (testing/lumgate_web.h), and, where a suite mails, one SMTP
// sink. After every test, lumgate must not have reported a sanitizer fault.
#include <gtest/gtest.h>

#include "testing/lumgate_web.h"
#include "testing/smtp_sink.h"
#include "testing/web_fixture.h"

namespace lumen {

using WebTestBase = testing::LumgateWebTest;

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
