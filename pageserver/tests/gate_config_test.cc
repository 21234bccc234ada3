/*
 * Checks how TGateConfig answers from lumgate.ini: per-host lookups, connection parameters,
 * character sets and the time offset. The fixture writes one sample file that its tests query, and
 * some of them rewrite it midway to see when a change shows. Without a hold, a rewrite shows at
 * the next read; between HoldFile and ReleaseFile, lookups keep the text that the first of them
 * read. The tests outside the fixture start with no file, or need none.
 */
#include "pageserver/request/gate_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_cwd.h"

namespace lumen {
namespace {

// Several lines are odd on purpose: mixed case in a host, an empty key, a capital in a switch
// value, a blank before a line end, and a value with its own '=' and ';'. Tidying them would leave
// the tests below with nothing to tell apart.
const char* const kIni =
    "[params]\r\n"
    "database=sitedb\r\n"
    "hostname=db.local\r\n"
    "user_name=gate\r\n"
    "password=p=w;d\r\n"
    "dbType=1\r\n"
    "gmt=-3\r\n"
    "charsource=CP1251\r\n"
    "chardest=koi8r\r\n"
    "[segment]\r\n"
    "a.example=_a\r\n"
    "B.Example=_b\r\n"
    "localhost=_local\r\n"
    "=_emptykey\r\n"
    "Param_0=_param0\r\n"
    "[traffin]\r\n"
    "a.example=on\r\n"
    "b.example=On\r\n"
    "localhost=on\r\n"
    "[traffout]\r\n"
    "a.example=on \r\n"
    "localhost=on\r\n"
    "[redir]\r\n"
    "a.example=http://elsewhere/\r\n"
    "localhost=http://local/\r\n"
    "=http://empty/\r\n"
    "[deflang]\r\n"
    "a.example=ru\r\n"
    "localhost=de\r\n"
    "[filefolder]\r\n"
    "a.example=http://files/a/\r\n"
    "[sitepass]\r\n"
    "localhost=secret\r\n"
    "[servpath]\r\n"
    "servpath=/cgi/\r\n"
    "[formvalid]\r\n"
    "ru:3=error three\r\n";

class GateConfigTest : public ::testing::Test {
 protected:
  // Runs after config_ is constructed, so the tests also rely on the constructor not fixing what
  // later lookups return.
  void SetUp() override { cwd_.WriteIni(kIni); }
  TempCwd cwd_;
  TGateConfig config_;
};

// GetHostParam is the plain lookup, with no fallback to localhost. An empty key gives "" even
// though [segment] and [redir] each hold a line with an empty key.
TEST_F(GateConfigTest, HostLookups) {
  struct Case {
    const char* name;
    std::string section, key, want;
  } cases[] = {
      {"suffix of a host", "segment", "a.example", "_a"},
      {"host keys ignore case", "segment", "b.example", "_b"},
      {"unknown host", "segment", "c.example", ""},
      {"empty key finds nothing", "segment", "", ""},
      {"redir of a host", "redir", "a.example", "http://elsewhere/"},
      {"redir with empty host", "redir", "", ""},
      {"sitepass with empty host", "sitepass", "", ""},
      {"formvalid key", "formvalid", "ru:3", "error three"},
      {"missing section", "nosuch", "a.example", ""},
      {"value kept as written", "params", "password", "p=w;d"},
  };
  for (const Case& c : cases) EXPECT_EQ(config_.GetHostParam(c.section, c.key), c.want) << c.name;
}

TEST_F(GateConfigTest, EmptyHostRules) {
  // [segment], [traffin] and [traffout] read "localhost" for an empty Host;
  // [redir], [deflang], [filefolder] and [sitepass] find nothing.
  EXPECT_EQ(config_.GetSuffix(""), "_local");
  EXPECT_EQ(config_.GetSuffix("a.example"), "_a");
  EXPECT_EQ(config_.GetSuffix("c.example"), "") << "no [segment] line: bare table names";
  EXPECT_TRUE(config_.IsTrafficOn(0, ""));
  EXPECT_TRUE(config_.IsTrafficOn(1, ""));
  // [deflang] has a localhost line with "de", so "en" here is the built-in default and not a value
  // from the file.
  EXPECT_EQ(config_.GetDefaultLang(""), "en");
  EXPECT_EQ(config_.GetFileFolder(""), "");
  EXPECT_EQ(config_.GetHostParam("redir", ""), "");
  EXPECT_EQ(config_.GetHostParam("sitepass", ""), "");
}

// The first argument picks the section: 0 reads [traffin], 1 reads [traffout]. So a.example is on
// for 0, but off for 1, where its value ends in a blank.
TEST_F(GateConfigTest, TrafficSwitchIsExactlyOn) {
  EXPECT_TRUE(config_.IsTrafficOn(0, "a.example"));
  EXPECT_FALSE(config_.IsTrafficOn(0, "b.example")) << "On is not on";
  EXPECT_FALSE(config_.IsTrafficOn(1, "a.example")) << "a trailing blank is not on";
  EXPECT_FALSE(config_.IsTrafficOn(1, "b.example"));
}

TEST_F(GateConfigTest, DefaultLanguageServerPathAndFileFolder) {
  EXPECT_EQ(config_.GetDefaultLang("a.example"), "ru");
  EXPECT_EQ(config_.GetDefaultLang("b.example"), "en");
  EXPECT_EQ(config_.GetServerPath(), "/cgi/");
  EXPECT_EQ(config_.GetFileFolder("a.example"), "http://files/a/");
}

TEST_F(GateConfigTest, LoadConfigFillsTheConnectionParameters) {
  TConnectParams params;
  // Must be gone after LoadConfig: the count of 4 below holds only if the list is emptied before
  // it is filled.
  params.AddParameter("stale", "x");
  // Set before LoadConfig, which copies the driver name into the caller's parameters.
  config_.ConnectParamsMYSQL().DriverName = "MySQL";
  EXPECT_FALSE(config_.Configured());
  config_.LoadConfig(params);
  EXPECT_TRUE(config_.Configured());
  EXPECT_EQ(params.DriverName, "MySQL");
  ASSERT_EQ(params.ConParameters().Count(), 4);
  const char* names[] = {"database", "hostname", "user_name", "password"};
  const char* values[] = {"sitedb", "db.local", "gate", "p=w;d"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(params.ConParameters().GetItem(i).ParamName(), names[i]);
    EXPECT_EQ(params.ConParameters().GetItem(i).Parameter(), values[i]);
  }
  // The default comes from the caller: LoadConfig adds no port entry when the file has no such
  // key.
  EXPECT_EQ(params.GetParameterForName("port", "3306"), "3306") << "no port key: the default port";
  EXPECT_EQ(config_.Param(TGateConfig::kDbType), "1");
  EXPECT_EQ(config_.CharSource(), TXnCharsetEncodingType::xncetCp1251);
  EXPECT_EQ(config_.CharDest(), TXnCharsetEncodingType::xncetKoi8r);
  EXPECT_EQ(config_.ReadGmt(), -3);
}

TEST_F(GateConfigTest, PortKeyIsPassedOn) {
  cwd_.WriteIni("[params]\ndatabase=d\nhostname=127.0.0.1\nport=23306\n");
  TConnectParams params;
  config_.LoadConfig(params);
  // The four standard entries plus port. This file has no user_name or password, so those two are
  // added even when their keys are missing.
  EXPECT_EQ(params.ConParameters().Count(), 5);
  EXPECT_EQ(params.GetParameterForName("port", ""), "23306");
}

TEST_F(GateConfigTest, GmtIsReadAfresh) {
  EXPECT_EQ(config_.ReadGmt(), -3);
  cwd_.WriteIni("[params]\ngmt=5\n");
  EXPECT_EQ(config_.ReadGmt(), 5);
  cwd_.WriteIni("[params]\ngmt=five\n");
  // The last good number stays in the object, so the fallback is 5 here and 0 in a new object
  // reading the same file.
  EXPECT_EQ(config_.ReadGmt(), 5) << "not a number keeps the value read before";
  TGateConfig fresh;
  EXPECT_EQ(fresh.ReadGmt(), 0) << "and a fresh module reads 0";
}

TEST_F(GateConfigTest, HeldFileIsReadOnceUntilReleased) {
  config_.HoldFile();
  TConnectParams params;
  // The first read under the hold, which fixes the text. Rewriting the file before this line would
  // make the lookups below see the new values.
  config_.LoadConfig(params);
  // Rewritten mid-request: the request keeps the text it started with.
  cwd_.WriteIni("[params]\ngmt=5\n[segment]\na.example=_new\n[deflang]\nc.example=fr\n");
  EXPECT_EQ(config_.ReadGmt(), -3);
  EXPECT_EQ(config_.GetSuffix("a.example"), "_a");
  EXPECT_EQ(config_.GetDefaultLang("c.example"), "en");
  EXPECT_EQ(config_.IsNamedHost("c.example"), std::optional<bool>(false));
  config_.ReleaseFile();
  // The next request sees the file as it is now.
  EXPECT_EQ(config_.ReadGmt(), 5);
  EXPECT_EQ(config_.GetSuffix("a.example"), "_new");
  EXPECT_EQ(config_.GetDefaultLang("c.example"), "fr");
  // The new file names c.example in [deflang] alone, so a host needs no [segment] line to count as
  // named.
  EXPECT_EQ(config_.IsNamedHost("c.example"), std::optional<bool>(true));
}

// HoldFile only starts the hold; the first lookup loads the text. Had HoldFile read at once, it
// would have kept the absence of a file and the suffix would be empty.
TEST(GateConfigHeldFile, FirstLookupReadsTheFileNotHoldFile) {
  TempCwd cwd;
  TGateConfig config;
  config.HoldFile();
  cwd.WriteIni("[segment]\nlocalhost=_late\n");
  EXPECT_EQ(config.GetSuffix(""), "_late") << "written after HoldFile, before the first lookup";
  std::filesystem::remove(cwd.dir() / "lumgate.ini");
  EXPECT_EQ(config.GetSuffix(""), "_late") << "a file gone mid-request changes nothing in it";
}

TEST(GateConfigMissingIni, EverythingReadsEmptyAndNothingIsCreated) {
  TempCwd cwd;
  TGateConfig config;
  TConnectParams params;
  config.LoadConfig(params);
  // Configured tells that LoadConfig has run, not that it found a file.
  EXPECT_TRUE(config.Configured());
  // The entry exists with an empty value, so the caller's default "x" is not used, unlike the port
  // entry, which is left out when its key is missing.
  EXPECT_EQ(params.GetParameterForName("database", "x"), "");
  EXPECT_EQ(params.GetParameterForName("hostname", "x"), "");
  EXPECT_EQ(config.GetSuffix(""), "");
  EXPECT_FALSE(config.IsTrafficOn(0, ""));
  EXPECT_EQ(config.GetDefaultLang("a"), "en");
  EXPECT_EQ(config.ReadGmt(), 0);
  EXPECT_FALSE(std::filesystem::exists(cwd.dir() / "lumgate.ini"));
  EXPECT_TRUE(std::filesystem::is_empty(cwd.dir())) << "the page server never writes its directory";
}

// Case is ignored but spelling is not: "KOI8R" matches while "koi8-r" does not. Unknown names give
// the same xncetNone as "none", so a caller cannot tell a misspelling from a deliberate choice.
TEST(GateConfig, CharsetNames) {
  using P = TXnCharsetEncodingType;
  struct Case {
    const char* name;
    P page;
  } cases[] = {{"none", P::xncetNone},     {"866", P::xncet866},       {"KOI8R", P::xncetKoi8r},
               {"koi8u", P::xncetKoi8u},   {"Cp1251", P::xncetCp1251}, {"iso88592", P::xncetIso88592},
               {"cp1250", P::xncetCp1250}, {"koi8-r", P::xncetNone},   {"", P::xncetNone},
               {"utf8", P::xncetNone}};
  for (const Case& c : cases) EXPECT_EQ(TGateConfig::CharsetFromName(c.name), c.page) << c.name;
}

}  // namespace
}  // namespace lumen
