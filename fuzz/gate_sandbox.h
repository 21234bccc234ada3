#pragma once

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "testing/scratch_dir.h"

namespace lumen::fuzz {

// The configuration the page-server targets run with: its database is on a
// loopback port where nothing listens, so every statement fails at once and
// reads find no rows; the hosts "fuzz.test" and "localhost" have a table
// suffix, a site password, traffic counting, a redirection host, a default
// language and a file folder.
// Secrets of the configuration, which no reply or log line may show.
inline const char kDbPassword[] = "Db-Pw-7q9z";
inline const char kSitePassword[] = "s3cr3t-Site";

inline const char kGateIni[] =
    "[params]\n"
    "database=fuzz\n"
    "hostname=127.0.0.1\n"
    "port=1\n"
    "user_name=fuzz\n"
    "password=Db-Pw-7q9z\n"
    "gmt=2\n"
    "charsource=cp1251\n"
    "chardest=koi8r\n"
    "[segment]\n"
    "localhost=_f\n"
    "fuzz.test=_f\n"
    "[sitepass]\n"
    "fuzz.test=s3cr3t-Site\n"
    "localhost=s3cr3t-Site\n"
    "[traffin]\n"
    "fuzz.test=on\n"
    "[traffout]\n"
    "fuzz.test=on\n"
    "[redir]\n"
    "redir.test=http://fuzz.test/page?id=1\n"
    "[deflang]\n"
    "fuzz.test=ru\n"
    "[filefolder]\n"
    "fuzz.test=/files\n"
    "[servpath]\n"
    "servpath=/s\n"
    "[formvalid]\n"
    "ru:3=Field <b>\"%s\"</b>\n";

// A private folder holding lumgate.ini (made once per process), and a scope
// that makes it the working directory, as the web server does for the CGI
// program. The previous directory comes back when the scope ends, so that
// libFuzzer's own relative paths keep working between inputs.
inline const std::string& GateFolder() {
  static const std::string folder = [] {
    std::string made = testing::MakeScratchDir("lumen-fuzz-gate-");
    std::ofstream(made + "/lumgate.ini") << kGateIni;
    return made;
  }();
  return folder;
}

class InGateFolder {
 public:
  InGateFolder() {
    if (!getcwd(previous_, sizeof previous_) || chdir(GateFolder().c_str()) != 0) std::abort();
  }
  ~InGateFolder() {
    if (chdir(previous_) != 0) std::abort();
  }
  InGateFolder(const InGateFolder&) = delete;
  InGateFolder& operator=(const InGateFolder&) = delete;

 private:
  char previous_[PATH_MAX];
};

}  // namespace lumen::fuzz
