#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/check_ini_file.h"
#include "foundation/connect_params.h"
#include "foundation/ini_file.h"
#include "foundation/params_store.h"
#include "pageserver/request/charset_convert.h"

namespace lumen {

// The page server's configuration: lumgate.ini in the working directory,
// read only, never created. Section "params" holds the connection and
// clock settings; the sections "segment", "sitepass", "traffin", "traffout",
// "redir", "deflang" and "filefolder" one key per request host; "servpath"
// the key "servpath"; "formvalid" keys LANG:N. Missing keys read as empty
// (integers as 0).
//
// Outside a request every lookup reads the file as it is now. Between
// HoldFile and ReleaseFile (one request) the file is read once, on the first
// lookup, and every lookup reads that copy: a changed or broken file is seen
// by the next request.
//
// The file holds a database password: keep it outside the document root,
// readable only by the server's user.
class TGateConfig {
 public:
  // Item positions of the "params" store.
  enum ParamItem { kDatabase, kHostname, kUserName, kPassword, kDbType, kKeyPass, kGmt,
                   kCharSource, kCharDest, kPort, kParamItemCount };

  TGateConfig();
  TGateConfig(const TGateConfig&) = delete;
  TGateConfig& operator=(const TGateConfig&) = delete;

  // Keeps the file's text for the lookups that follow, from the first of
  // them until ReleaseFile.
  void HoldFile() { hold_ = true; }
  void ReleaseFile() {
    hold_ = false;
    held_.reset();
  }

  // Reads section "params", fills `connect_params` from the template
  // (driver settings copied, then the parameters "database", "hostname",
  // "user_name", "password" in this order, and "port" when the file names
  // one) and sets the configured flag.
  void LoadConfig(TConnectParams& connect_params);
  bool Configured() const { return configured_; }

  // Values of section "params" as the last LoadConfig read them.
  std::string Param(ParamItem item) const;
  // [params] gmt read afresh from the file (from the held copy in a request).
  int64_t ReadGmt();
  TXnCharsetEncodingType CharSource() const { return CharsetFromName(Param(kCharSource)); }
  TXnCharsetEncodingType CharDest() const { return CharsetFromName(Param(kCharDest)); }

  // Value of `key` in [section]; empty when missing, and for an empty key.
  std::string GetHostParam(const std::string& section, const std::string& key);
  // [servpath] servpath.
  std::string GetServerPath() { return GetHostParam("servpath", "servpath"); }
  // [filefolder] host.
  std::string GetFileFolder(const std::string& host) { return GetHostParam("filefolder", host); }
  // [deflang] host, or "en" when that is empty.
  std::string GetDefaultLang(const std::string& host);
  // The table suffix of a request host: [segment] host, "localhost" standing
  // for an empty host.
  std::string GetSuffix(const std::string& host);
  // Whether any host section ([segment], [sitepass], [traffin], [traffout],
  // [redir], [deflang], [filefolder]) names `host` (ASCII case ignored);
  // nullopt when none of them names any host.
  std::optional<bool> IsNamedHost(const std::string& host);
  // Whether [traffin] (direction 0) or [traffout] (1) of the host
  // ("localhost" for an empty one) is exactly "on".
  bool IsTrafficOn(int direction, const std::string& host);

  // The code page a charsource/chardest name selects: "none", "866",
  // "koi8r", "koi8u", "cp1251", "iso88592", "cp1250" ignoring case; any
  // other name is none.
  static TXnCharsetEncodingType CharsetFromName(const std::string& name);

  // The connection template whose driver settings LoadConfig copies.
  TConnectParams& ConnectParamsMYSQL() { return connect_params_mysql_; }

 private:
  // The file's text: the held copy, or a fresh read outside a request.
  const IniDocument& File();

  TCheckIniFile check_ini_file_{TCheckIniFile::Program::kPageServer};
  bool hold_ = false;
  std::optional<IniDocument> held_;  // read on the first lookup while held
  IniDocument fresh_;                // the last read outside a request
  TXnParamsStore params_store_;  // section "params"
  TXnParamsStore host_store_;    // one item; section and key set per lookup
  TConnectParams connect_params_mysql_;
  bool configured_ = false;
};

}  // namespace lumen
