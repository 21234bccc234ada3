// lighttpd as the web tests run it (testing/lighttpd.sh), serving a shell
// script in place of lumgate that shows what a CGI program finds when it
// starts: its folder, its environment and where its standard error goes.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/scratch_dir.h"
#include "testing/web_fixture.h"

namespace lumen::testing {
namespace {

// Prints the folder it runs in, its ini file, the variables the tests set
// and the sanitizer options; says "seen on stderr" on its standard error.
constexpr const char* kProbe =
    "#!/bin/sh\n"
    "echo 'Content-Type: text/plain'\n"
    "echo\n"
    "echo \"folder=$(pwd)\"\n"
    "echo \"ini=$(cat lumgate.ini 2>/dev/null)\"\n"
    "echo \"probe=${LUMEN_PROBE-unset}\"\n"
    "echo \"asan=${ASAN_OPTIONS-unset}\"\n"
    "echo 'seen on stderr' >&2\n";

class WebFixtureTest : public ::testing::Test {
 protected:
  WebFixtureTest() {
    const std::string probe = dir_.Write("probe.sh", kProbe);
    ::chmod(probe.c_str(), 0755);
    server_ = std::make_unique<LighttpdServer>(probe, "[params]\r\n");
  }
  std::string Shown() {
    const HttpReply reply = server_->Get("/page?id=1");
    EXPECT_EQ(reply.status, 200) << reply.error;
    return reply.body;
  }

  ScratchDir dir_;
  std::unique_ptr<LighttpdServer> server_;
};

TEST_F(WebFixtureTest, TheProgramRunsInItsFolderWithItsIniAndSanitizerLog) {
  const std::string shown = Shown();
  EXPECT_NE(shown.find("folder=" + server_->RunDir() + "\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ini=[params]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("log_path="), std::string::npos) << shown;
  EXPECT_NE(shown.find("probe=unset\n"), std::string::npos) << shown;
}

TEST_F(WebFixtureTest, WhatTheProgramWritesToStandardErrorIsInTheErrorLog) {
  Shown();
  EXPECT_NE(server_->ErrorLog().find("seen on stderr"), std::string::npos) << server_->ErrorLog();
}

// Variables reach the program from its next run on, exactly as given, and
// are gone again once the tests set none.
TEST_F(WebFixtureTest, VariablesSetReachTheNextRunsUntilNoneAreSet) {
  server_->SetCgiEnvironment({"LUMEN_PROBE=two words 'quoted' $HOME"});
  EXPECT_NE(Shown().find("probe=two words 'quoted' $HOME\n"), std::string::npos);
  server_->SetCgiEnvironment({"LUMEN_PROBE=other"});
  EXPECT_NE(Shown().find("probe=other\n"), std::string::npos);
  server_->SetCgiEnvironment({});
  const std::string shown = Shown();
  EXPECT_NE(shown.find("probe=unset\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("folder=" + server_->RunDir() + "\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace lumen::testing
