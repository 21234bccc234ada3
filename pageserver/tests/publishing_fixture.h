#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/http_coder.h"
#include "foundation/scrambler.h"
#include "testing/gate_db.h"
#include "pageserver/module/web_module.h"
#include "temp_cwd.h"
#include "testing/schema_fixture.h"

namespace lumen {

// Two sites in one database, each with its own site password; site a counts
// its traffic both ways. Every request runs in a fresh web module, as every
// request runs in a process of its own.
class PublishingDbTest : public ::testing::Test {
 protected:
  static constexpr const char* kPasswordA = "open sesame";
  static constexpr const char* kPasswordB = "other-site";

  void SetUp() override {
    testing::LoadServerSchema(db_, "_a");
    testing::LoadServerSchema(db_, "_b");
    cwd_.WriteIni(GateIniParams(db_) +
                  "[segment]\r\na.example=_a\r\nb.example=_b\r\nc.example=_a\r\n"
                  "[sitepass]\r\na.example=open sesame\r\nb.example=other-site\r\n"
                  "[traffin]\r\na.example=on\r\n[traffout]\r\na.example=on\r\n");
  }

  // The "ps" value the editor sends for `typed`: scrambled, form-encoded.
  static std::string Ps(const std::string& typed) {
    TXnSCoder coder;
    coder.SetCoder(xnctCosCode);
    return TXnHttpCoder().HttpEncoder(coder.Encrypt(typed));
  }
  static std::string Enc(const std::string& value) { return TXnHttpCoder().HttpEncoder(value); }

  // The reply body of a form post of `body` to `path` on `host` ("" sends
  // no Host); `method` may be any verb. `setup` runs on the module first.
  std::string Request(const std::string& method, const std::string& path, const std::string& body,
                      const std::string& host = "a.example", const std::function<void(TWebContext&)>& setup = {}) {
    TWebM module;
    if (setup) setup(module.Context());
    const size_t q = path.find('?');
    CgiEnvironment env{{"REQUEST_METHOD", method},
                       {"PATH_INFO", path.substr(0, q)},
                       {"QUERY_STRING", q == std::string::npos ? "" : path.substr(q + 1)},
                       {"CONTENT_LENGTH", std::to_string(body.size())},
                       {"CONTENT_TYPE", "application/x-www-form-urlencoded"}};
    if (!host.empty()) env["HTTP_HOST"] = host;
    std::istringstream in(body);
    std::ostringstream out, log;
    module.Run(env, in, out, log);
    const std::string reply = out.str();
    const size_t head_end = reply.find("\r\n\r\n");
    EXPECT_NE(reply.find("Status: 500"), 0u) << log.str();
    return head_end == std::string::npos ? std::string() : reply.substr(head_end + 4);
  }
  std::string Post(const std::string& path, const std::string& body, const std::string& host = "a.example") {
    return Request("POST", path, body, host);
  }
  // `fields` + "&ps=" + site a's password.
  std::string PostA(const std::string& path, const std::string& fields) {
    return Post(path, fields + "&ps=" + Ps(kPasswordA));
  }

  std::vector<std::vector<std::string>> Rows(const std::string& sql) const { return db_.Query(sql); }
  int64_t Count(const std::string& sql) const { return std::stoll(db_.Scalar(sql)); }
  int64_t Traffic(const std::string& table) const {
    return std::stoll(db_.Scalar("select coalesce(sum(traffic), 0) from " + table));
  }

  // Checksums of every table of the database: equal snapshots mean nothing
  // changed.
  std::vector<std::vector<std::string>> Snapshot() const {
    std::string tables;
    for (const auto& row : db_.Query("select table_name from information_schema.tables where "
                                     "table_schema = database() and table_name not like 'traffic%' "
                                     "order by table_name")) {
      tables += (tables.empty() ? "`" : ", `") + row[0] + "`";
    }
    return db_.Query("checksum table " + tables);
  }

  testing::ScratchDatabase db_;
  TempCwd cwd_;
};

// Hex text of `bytes` as the server writes it: two upper-case digits each.
inline std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

}  // namespace lumen
